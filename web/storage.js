// The player's folder lives in the browser's own storage: it is read back
// before the game starts, and every write the game makes is flushed to it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/batu-data');
  FS.mount(IDBFS, {}, '/batu-data');
  addRunDependency('batu-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('saves could not be read back', error);
    removeRunDependency('batu-data');
  });
});

// One flush at a time; a write during a flush asks for one more after it.
(function () {
  var flushing = false, again = false;
  Module.batuFlush = function () {
    if (flushing) { again = true; return; }
    flushing = true;
    FS.syncfs(false, function (error) {
      if (error) console.warn('saves could not be stored', error);
      flushing = false;
      if (again) { again = false; Module.batuFlush(); }
    });
  };
})();
