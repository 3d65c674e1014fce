// The browser build played in headless Chromium at a phone's size (390 × 844
// CSS pixels, device pixel ratio 3, touch): the page loads with no console
// error, the world is drawn, a finger on the stick walks the avatar while
// another taps the button that places the first person, a save survives a
// reload, the canvas follows a turn to landscape, and the second load works
// with the server gone.
// usage: node web_test.mjs WEB_DIR ARTEFACT_DIR PNG_CHECK
import {execFileSync} from 'node:child_process';
import {mkdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {Browser} from './Browser.mjs';
import {serve} from './Server.mjs';

const [webDir, artefacts, pngCheck] = process.argv.slice(2);
mkdirSync(artefacts, {recursive: true});
let failed = 0;
const ok = (line) => console.log(`ok: ${line}`);
const fail = (line) => { console.log(`FAIL: ${line}`); failed++; };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = await serve(webDir);
const origin = `http://127.0.0.1:${server.address().port}/`;
const browser = await Browser.launch();
let page;
try {
  page = await browser.newPage();
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', {width: 390, height: 844, deviceScaleFactor: 3, mobile: true});
  await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});

  const probe = async (q) => JSON.parse(await page.evaluate(`Module.ccall('ffProbe', 'string', ['string'], [${JSON.stringify(q)}])`));
  const started = async (what) => {
    await page.waitFor(`typeof Module !== 'undefined' && Module.ffFirstFrameMs !== undefined`, 60000, what);
    return page.waitFor(`(() => { try { const s = JSON.parse(Module.ccall('ffProbe', 'string', ['string'], ['state'])); return s.started && s.frame > 30 && s; } catch (e) { return false; } })()`, 60000, what);
  };
  // Screen pixels (origin bottom left) to the page's CSS pixels.
  const toCss = (s, x, y) => [x * 390 / s.width, (s.height - y) * 844 / s.height];
  const shot = async (name) => {
    const file = join(artefacts, `${name}.png`);
    writeFileSync(file, await page.screenshot());
    return file;
  };

  await page.send('Page.navigate', {url: `${origin}?seed=7`});
  let state = await started('the first load');
  ok(`first frame at ${(await page.evaluate('Module.ffFirstFrameMs')).toFixed(0)} ms; canvas ${state.width} x ${state.height}`);
  const first = await shot('first');
  try {
    console.log(execFileSync(pngCheck, ['world', first]).toString().trim());
    ok('the world is drawn');
  } catch {
    fail('the sea and land colours are not both on the page');
  }

  // Finger 1 holds the stick at its centre (no push yet), finger 2 taps the tile's button.
  const base = await probe('button Stick');
  const stick = toCss(state, base.x + base.w / 2, base.y + base.h / 2);
  await page.touch('touchStart', [[1, ...stick]]);
  const check = await probe('button Check');
  if (!check.shown) {
    fail('the button that places the first person is not shown at the start');
  } else {
    const at = toCss(state, check.x + check.w / 2, check.y + check.h / 2);
    await page.touch('touchStart', [[1, ...stick], [2, ...at]]);
    await sleep(100);
    await page.touch('touchEnd', [[2, ...at]]);
    await sleep(300);
    const people = (await probe('state')).people;
    if (people > 0) ok(`a tap placed the first person while another finger held the stick (${people} people)`);
    else fail('the tap on the tile button placed nobody');
  }
  const before = await probe('state');
  for (let i = 1; i <= 10; ++i) {
    await page.touch('touchMove', [[1, stick[0] + 3 * i, stick[1] - 4 * i]]);
    await sleep(30);
  }
  await sleep(500);
  await page.touch('touchEnd', []);
  await sleep(500); // the avatar comes to rest before the save
  const after = await probe('state');
  const moved = Math.hypot(after.avatar[0] - before.avatar[0], after.avatar[2] - before.avatar[2]);
  if (moved > 1) ok(`dragging the stick walked the avatar ${moved.toFixed(1)} units`);
  else fail(`the avatar stayed put under a dragged stick (${moved.toFixed(2)})`);
  await shot('walked');

  // A desktop browser's keys walk too.
  const still = await probe('state');
  await page.send('Input.dispatchKeyEvent', {type: 'keyDown', code: 'KeyW', key: 'w', windowsVirtualKeyCode: 87});
  await sleep(400);
  await page.send('Input.dispatchKeyEvent', {type: 'keyUp', code: 'KeyW', key: 'w', windowsVirtualKeyCode: 87});
  await sleep(300);
  const walked = await probe('state');
  const keyed = Math.hypot(walked.avatar[0] - still.avatar[0], walked.avatar[2] - still.avatar[2]);
  if (keyed > 0.5) ok(`holding W walked the avatar ${keyed.toFixed(1)} units`);
  else fail(`the avatar stayed put while W was held (${keyed.toFixed(2)})`);

  // The system menu's save, then a reload.
  const syncs = await page.evaluate('Module.ffSyncs || 0');
  const tap = async (name) => {
    const s = await probe('state');
    const b = await probe(`button ${name}`);
    if (!b.shown) {
      console.log(`the ${name} button is not shown`);
      return false;
    }
    const at = toCss(s, b.x + b.w / 2, b.y + b.h / 2);
    await page.touch('touchStart', [[3, ...at]]);
    await sleep(50);
    await page.touch('touchEnd', [[3, ...at]]);
    await sleep(400);
    return true;
  };
  // The gear, its save, then the confirmation's はい.
  if (!(await tap('System')) || !(await tap('Save')) || !(await tap('Confirm')))
    fail('the system menu, its save button or the confirmation is not shown');
  await page.waitFor(`(Module.ffSyncs || 0) > ${syncs}`, 10000, 'the save to reach the browser storage');
  const saved = await probe('state');
  await shot('saved');
  // Another seed: only the saved world can bring the same one back.
  await page.send('Page.navigate', {url: `${origin}?seed=99`});
  await sleep(500);
  state = await started('the reload');
  if (state.continents === saved.continents && state.altitudes === saved.altitudes && state.tiles === saved.tiles) {
    ok(`the reload brought back the same world (${state.continents} continents, ${state.tiles} tiles, altitudes ${state.altitudes})`);
  } else {
    fail(`the reload made another world: ${JSON.stringify(saved)} then ${JSON.stringify(state)}`);
  }
  if (state.people > 0) ok(`its ${state.people} people came back too`);
  else fail('the saved people did not come back');
  await shot('reloaded');

  // Turned to landscape, the picture follows at the same pixel ratio.
  await page.send('Emulation.setDeviceMetricsOverride', {width: 844, height: 390, deviceScaleFactor: 3, mobile: true,
                                                        screenOrientation: {type: 'landscapePrimary', angle: 90}});
  await sleep(500);
  const turned = await probe('state');
  if (turned.width === 2 * 844 && turned.height === 2 * 390) ok(`turned to landscape, the canvas is ${turned.width} x ${turned.height}`);
  else fail(`turned to landscape, the canvas stayed ${turned.width} x ${turned.height}`);
  await shot('landscape');
  await page.send('Emulation.setDeviceMetricsOverride', {width: 390, height: 844, deviceScaleFactor: 3, mobile: true});

  // Offline: the server is gone, the service worker answers.
  // Debian's Node 18 waits in close() for the browser's keep-alive
  // connections to go idle, which the open page can put off for minutes.
  const closed = new Promise((r) => server.close(r));
  server.closeAllConnections();
  await closed;
  await page.send('Page.reload');
  await sleep(500);
  try {
    await started('the offline load');
    ok('the page starts again with the server gone');
  } catch (e) {
    fail(`offline: ${e.message}`);
  }
  await shot('offline');

  if (page.errors.length === 0) ok('no console error');
  else fail(`console errors:\n  ${page.errors.join('\n  ')}`);
} catch (e) {
  fail(e.stack || String(e));
} finally {
  if (page) writeFileSync(join(artefacts, 'console.txt'), page.console.map((c) => `${c.type}: ${c.text}`).join('\n') + '\n');
  await browser.close();
  server.close();
}
console.log(failed ? `web test: ${failed} failed` : 'web test: all passed');
process.exit(failed ? 1 : 0);
