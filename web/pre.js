// Runs before the program starts: the settings store's folder lives in the
// browser's IndexedDB. It is mounted and read back first, so main finds the
// saved world as a desktop run finds its file.
performance.mark('script');
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  performance.mark('program compiled, data unpacked');
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('saved-world');
  FS.syncfs(true, function (err) {
    if (err) console.error('the saved world could not be read from the browser storage: ' + err);
    performance.mark('store read');
    removeRunDependency('saved-world');
  });
});
