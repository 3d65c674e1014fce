// The browser build's bench: loads ?bench=N in headless Chromium at a
// phone's size and prints the game's own frame-time line, the first frame's
// time and what the page downloads, compressed. With --store FILE the world
// is that settings file's (a lived-in world from firstfolk-sim --save).
// --gl llvmpipe draws with Mesa's software GL, the one the desktop bench
// uses, instead of Chromium's SwiftShader. --calls counts the WebGL calls of
// each frame the game draws and prints the median frame's, by name: what the
// browser's GPU process has to check and translate (the count slows the
// page's own work, so it is a run of its own). --gpu-trace records three
// seconds of Chromium's own trace once the bench's frames are paced and
// prints where the GPU process spent each frame: replaying the draw calls,
// the other calls, and the wait for the rasteriser at the read-back (a run
// of its own too: the trace slows every call).
// usage: node bench.mjs WEB_DIR [--frames N] [--seed N] [--store FILE] [--gl swiftshader|llvmpipe] [--screenshot FILE] [--calls] [--gpu-trace]
import {readFileSync, writeFileSync} from 'node:fs';
import {gzipSync} from 'node:zlib';
import {join} from 'node:path';
import {Browser} from './Browser.mjs';
import {serve} from './Server.mjs';

const args = process.argv.slice(2);
const webDir = args[0];
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const frames = Number(option('--frames', 300));
const seed = Number(option('--seed', 7));
const store = option('--store', null);
const screenshot = option('--screenshot', null);
const gl = option('--gl', 'swiftshader');
const countCalls = args.includes('--calls');
const gpuTrace = args.includes('--gpu-trace');

// Every WebGL2 call between two browser frames counts towards the frame the
// game drew in between (the bench draws one every few browser frames).
const CALL_COUNTER = `(() => {
  const P = WebGL2RenderingContext.prototype;
  let frame = {};
  window.ffCalls = [];
  for (const name of Object.getOwnPropertyNames(P)) {
    const d = Object.getOwnPropertyDescriptor(P, name);
    if (typeof d.value !== 'function') continue;
    const call = d.value;
    P[name] = function (...a) { frame[name] = (frame[name] || 0) + 1; return call.apply(this, a); };
  }
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    callback(t);
    if (Object.keys(frame).length) window.ffCalls.push(frame);
    frame = {};
  });
})();`;

function printCalls(frames) {
  const total = (f) => Object.values(f).reduce((a, b) => a + b, 0);
  const sorted = [...frames].sort((a, b) => total(a) - total(b));
  const median = sorted[Math.floor(sorted.length / 2)];
  const names = Object.entries(median).sort((a, b) => b[1] - a[1]).map(([n, c]) => `${n} ${c}`);
  console.log(`webgl calls a frame (${gl}): median ${total(median)}, min ${total(sorted[0])}, ` +
              `max ${total(sorted[sorted.length - 1])} over ${frames.length} frames; the median frame's: ${names.join(', ')}`);
}

// Each frame of the trace from the page's read-back (the frame's end): the
// GPU process's time in the frame's draw calls, in its other calls up to the
// last draw, and from there to the end of that task (the rasteriser drawing
// the picture, then the pixel read back).
function printGpuTrace(events) {
  const threads = new Map();
  for (const e of events)
    if (e.ph === 'M' && e.name === 'thread_name') threads.set(`${e.pid}/${e.tid}`, e.args.name);
  const on = (name) => events.filter((e) => threads.get(`${e.pid}/${e.tid}`) === name).sort((a, b) => a.ts - b.ts);
  const page = on('CrRendererMain'), gpu = on('CrGpuMain');
  const reads = page.filter((e) => e.ph === 'X' && e.name === 'GLES2::ReadPixels');
  const tasks = gpu.filter((e) => e.ph === 'X' && e.name === 'WebGL');
  // Draws come as begin/end pairs, or whole.
  const draws = [];
  let open = null;
  for (const e of gpu) {
    if (e.name !== 'kDrawElements' && e.name !== 'kDrawArrays') continue;
    if (e.ph === 'X') draws.push([e.ts, e.ts + e.dur]);
    else if (e.ph === 'b') open = e.ts;
    else if (e.ph === 'e' && open !== null) { draws.push([open, e.ts]); open = null; }
  }
  const rows = [];
  for (let i = 1; i < reads.length; ++i) {
    const from = reads[i - 1].ts + reads[i - 1].dur, to = reads[i].ts + reads[i].dur;
    const mine = draws.filter(([a]) => a >= from && a <= to);
    if (!mine.length) continue;
    const last = Math.max(...mine.map(([, b]) => b));
    const holding = tasks.find((t) => t.ts <= last && last <= t.ts + t.dur);
    if (!holding) continue;
    const busy = tasks.filter((t) => t.ts >= from && t.ts < last)
                     .reduce((sum, t) => sum + Math.min(t.ts + t.dur, last) - t.ts, 0);
    const drawing = mine.reduce((sum, [a, b]) => sum + b - a, 0);
    rows.push({draws: mine.length, drawing, other: busy - drawing, readBack: holding.ts + holding.dur - last,
               wait: reads[i].dur});
  }
  if (!rows.length) { console.log('gpu trace: no frame found'); return; }
  const median = (key) => { const v = rows.map((r) => r[key]).sort((a, b) => a - b); return v[Math.floor(v.length / 2)]; };
  const ms = (us) => (us / 1000).toFixed(2);
  console.log(`gpu trace (${gl}), medians of ${rows.length} frames: the page waits ${ms(median('wait'))} ms at its read-back; ` +
              `the GPU process replays ${median('draws')} draws in ${ms(median('drawing'))} ms ` +
              `(${(median('drawing') / median('draws')).toFixed(0)} us a draw), the other calls in ${ms(median('other'))} ms, ` +
              `then ${ms(median('readBack'))} ms until the picture is drawn and read back`);
}

let total = 0;
for (const f of ['index.html', 'firstfolk.js', 'firstfolk.wasm', 'firstfolk.data', 'sw.js', 'manifest.webmanifest', 'icon.svg']) {
  const raw = readFileSync(join(webDir, f));
  const packed = gzipSync(raw, {level: 9}).length;
  total += packed;
  console.log(`download: ${f} ${raw.length} bytes, ${packed} gzipped`);
}
console.log(`download: ${(total / 1e6).toFixed(2)} MB gzipped in all`);

const server = await serve(webDir);
const origin = `http://127.0.0.1:${server.address().port}/`;
const browser = await Browser.launch({gl});
const open = async () => {
  const page = await browser.newPage();
  await page.send('Runtime.enable');
  await page.send('Emulation.setDeviceMetricsOverride', {width: 390, height: 844, deviceScaleFactor: 3, mobile: true});
  await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  return page;
};
try {
  if (store) {
    // The store goes in while a page runs, then that page is killed before
    // it could save its own world over it on the way out.
    const page = await open();
    await page.send('Page.navigate', {url: `${origin}?seed=${seed}`});
    await page.waitFor(`typeof Module !== 'undefined' && Module.ffFirstFrameMs !== undefined`, 60000);
    const text = readFileSync(store, 'utf8');
    await page.evaluate(`new Promise((done) => { Module.FS.writeFile('/save/settings.txt', ${JSON.stringify(text)}); Module.FS.syncfs(false, done); })`);
    // A crashed page answers nothing, not even this.
    page.send('Page.crash').catch(() => {});
    await new Promise((r) => setTimeout(r, 1000));
  }
  const page = await open();
  if (countCalls) {
    await page.send('Page.enable');
    await page.send('Page.addScriptToEvaluateOnNewDocument', {source: CALL_COUNTER});
  }
  await page.send('Page.navigate', {url: `${origin}?seed=${seed}&bench=${frames}`});
  await page.waitFor(`typeof Module !== 'undefined' && Module.ffFirstFrameMs !== undefined`, 60000);
  console.log(`first frame at ${(await page.evaluate('Module.ffFirstFrameMs')).toFixed(0)} ms after the page started loading`);
  // Where the start's time went: each file's fetch, then the page's own marks.
  const steps = await page.evaluate(`[
    ...performance.getEntriesByType('resource').map((r) => [r.responseEnd, 'fetched ' + r.name.split('/').pop()]),
    ...performance.getEntriesByType('mark').map((m) => [m.startTime, m.name]),
  ].sort((a, b) => a[0] - b[0])`);
  for (const [at, step] of steps) console.log(`start: ${at.toFixed(0).padStart(5)} ms ${step}`);
  if (gpuTrace) {
    // Past the unpaced warm-up (300 frames at 60 a second), then three
    // seconds; the decoder's category has the GPU process trace each draw.
    const events = [];
    let complete;
    const completed = new Promise((r) => { complete = r; });
    browser.on((m) => {
      if (m.method === 'Tracing.dataCollected') events.push(...m.params.value);
      else if (m.method === 'Tracing.tracingComplete') complete();
    });
    await new Promise((r) => setTimeout(r, 7000));
    await browser.send('Tracing.start', {
      traceConfig: {includedCategories: ['gpu', 'disabled-by-default-gpu.service', 'disabled-by-default-gpu.decoder']}, transferMode: 'ReportEvents'});
    await new Promise((r) => setTimeout(r, 3000));
    await browser.send('Tracing.end');
    await completed;
    printGpuTrace(events);
  }
  const until = Date.now() + 600000;
  for (;;) {
    // The phases' line comes last.
    if (page.console.some((c) => c.text.startsWith('bench phases'))) {
      for (const c of page.console.filter((c) => c.text.startsWith('bench'))) console.log(`web (${gl}) ${c.text}`);
      // The bench's own frames: the last `frames` the game drew.
      if (countCalls) printCalls((await page.evaluate('window.ffCalls')).slice(-frames));
      if (screenshot) {
        // Two picture pixels a CSS pixel, as the game draws.
        const {data} = await page.send('Page.captureScreenshot',
                                       {format: 'png', clip: {x: 0, y: 0, width: 390, height: 844, scale: 2 / 3}});
        writeFileSync(screenshot, Buffer.from(data, 'base64'));
      }
      break;
    }
    if (Date.now() > until) throw new Error('no bench line');
    await new Promise((r) => setTimeout(r, 200));
  }
  if (page.errors.length) console.log(`console errors: ${page.errors.join(' | ')}`);
} finally {
  await browser.close();
  server.close();
}
