// The data folder (preferences, the analytics queue) lives in IndexedDB. It is read in before the
// game starts, and written back a second after a change at the latest, and at once when the tab
// is hidden or closed: a closed tab loses at most the last second of saves.
if (typeof ENVIRONMENT_IS_PTHREAD === "undefined" || !ENVIRONMENT_IS_PTHREAD) {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    var dir = "/data";
    var syncing = false;
    var again = false;
    function persist() {
      if (syncing) {
        again = true;
        return;
      }
      syncing = true;
      FS.syncfs(false, function (err) {
        syncing = false;
        if (err) console.warn("plankrun: saving to IndexedDB failed: " + err);
        if (Module.onPersisted) Module.onPersisted(!err);
        if (again) {
          again = false;
          persist();
        }
      });
    }
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
    ENV.XDG_DATA_HOME = dir;
    addRunDependency("plankrun-data");
    FS.syncfs(true, function (err) {
      if (err) console.warn("plankrun: reading IndexedDB failed, starting fresh: " + err);
      removeRunDependency("plankrun-data");
      setInterval(persist, 1000);
      document.addEventListener("visibilitychange", function () {
        if (document.visibilityState === "hidden") persist();
      });
      window.addEventListener("pagehide", persist);
    });
    Module.persistData = persist;
  });
}
