// The game's data folder (/data: the preferences) kept in the browser's IndexedDB. Before the
// program starts, the saved copy is read back into /data; the program calls
// Module.kunaiStorage.persist() after every save, which writes /data out again. Writes never
// overlap: one asked for while another runs follows it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('kunai-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('storage: the saved data could not be read (' + error + '); starting afresh');
    removeRunDependency('kunai-data');
  });
});

Module.kunaiStorage = (function () {
  var writing = false;
  var again = false;
  function write() {
    writing = true;
    again = false;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) {
        console.warn('storage: the preferences could not be saved in the browser (' + error + ')');
      } else {
        console.log('storage: saved');
      }
      if (again) write();
    });
  }
  return {
    persist: function () {
      if (writing) {
        again = true;
      } else {
        write();
      }
    },
  };
})();
