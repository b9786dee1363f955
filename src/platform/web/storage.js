// The page's storage for the game's folder (page_storage.h): before the program starts, the
// folder /vellicor is made its working directory and filled from localStorage (small files:
// the profile, the settings) and IndexedDB (replays/*.vrep); Module.vellicorStorage.sync()
// mirrors changes back. Any storage error (quota, a private window, storage switched off) is
// caught: the game keeps its files in memory and plays on.
(function () {
  var DIR = '/vellicor';
  var REPLAYS = DIR + '/replays';
  var PREFIX = 'vellicor/';
  var DB_NAME = 'vellicor';
  var STORE = 'replays';
  var known = {};    // path -> the text or mtime last mirrored
  var warned = false;

  function warn(what, error) {
    if (!warned) console.warn('vellicor: ' + what + ' not kept in the browser: ' + error);
    warned = true;
  }

  function local() {
    try {
      return typeof localStorage !== 'undefined' ? localStorage : null;
    } catch (e) {
      return null;  // storage switched off: reading the property throws
    }
  }

  function openDb(then) {
    try {
      if (typeof indexedDB === 'undefined') return then(null);
      var request = indexedDB.open(DB_NAME, 1);
      request.onupgradeneeded = function () { request.result.createObjectStore(STORE); };
      request.onsuccess = function () { then(request.result); };
      request.onerror = function () { then(null); };
      request.onblocked = function () { then(null); };
    } catch (e) {
      then(null);
    }
  }

  var db = null;

  // A file name the game writes for itself; its temporary files are never mirrored.
  function isKept(name) {
    return name.indexOf('.tmp-') < 0 && name !== '.' && name !== '..';
  }

  function restore() {
    FS.mkdirTree(REPLAYS);
    FS.chdir(DIR);
    var store = local();
    if (store) {
      try {
        for (var i = 0; i < store.length; i++) {
          var key = store.key(i);
          if (key.indexOf(PREFIX) !== 0) continue;
          var name = key.substring(PREFIX.length);
          if (!name || name.indexOf('/') >= 0) continue;
          var text = store.getItem(key);
          FS.writeFile(DIR + '/' + name, text);
          known[DIR + '/' + name] = text;
        }
      } catch (e) {
        warn('the profile', e);
      }
    }
    addRunDependency('vellicor-replays');
    openDb(function (opened) {
      db = opened;
      if (!db) return removeRunDependency('vellicor-replays');
      try {
        var tx = db.transaction(STORE, 'readonly');
        var cursor = tx.objectStore(STORE).openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return;
          var path = REPLAYS + '/' + c.key;
          try {
            FS.writeFile(path, new Uint8Array(c.value));
            known[path] = FS.stat(path).mtime.getTime();
          } catch (e) {}
          c.continue();
        };
        tx.oncomplete = tx.onerror = tx.onabort = function () {
          removeRunDependency('vellicor-replays');
        };
      } catch (e) {
        removeRunDependency('vellicor-replays');
      }
    });
  }

  function files(dir) {
    var out = [];
    try {
      FS.readdir(dir).forEach(function (name) {
        if (!isKept(name)) return;
        var path = dir + '/' + name;
        if (FS.isFile(FS.stat(path).mode)) out.push(name);
      });
    } catch (e) {}
    return out;
  }

  function sync() {
    var store = local();
    var seen = {};
    files(DIR).forEach(function (name) {
      var path = DIR + '/' + name;
      seen[path] = true;
      var text;
      try {
        text = FS.readFile(path, {encoding: 'utf8'});
      } catch (e) {
        return;
      }
      if (known[path] === text || !store) return;
      try {
        store.setItem(PREFIX + name, text);
        known[path] = text;
      } catch (e) {
        warn(name, e);  // quota: the file stays in memory
      }
    });
    files(REPLAYS).forEach(function (name) {
      var path = REPLAYS + '/' + name;
      seen[path] = true;
      var mtime = FS.stat(path).mtime.getTime();
      if (known[path] === mtime || !db) return;
      try {
        var bytes = FS.readFile(path);
        var tx = db.transaction(STORE, 'readwrite');
        tx.objectStore(STORE).put(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length), name);
        tx.oncomplete = function () { known[path] = mtime; };
        tx.onerror = tx.onabort = function () { warn(name, tx.error); };
        known[path] = mtime;  // not retried every half second while a put is under way
      } catch (e) {
        warn(name, e);
      }
    });
    Object.keys(known).forEach(function (path) {
      if (seen[path]) return;
      delete known[path];
      try {
        if (path.indexOf(REPLAYS + '/') === 0) {
          if (db) db.transaction(STORE, 'readwrite').objectStore(STORE).delete(path.substring(REPLAYS.length + 1));
        } else if (store) {
          store.removeItem(PREFIX + path.substring(DIR.length + 1));
        }
      } catch (e) {}
    });
  }

  // The replays folder's files, newest first: [{name, mtime}].
  function replays() {
    return files(REPLAYS).map(function (name) {
      return {name: name, mtime: FS.stat(REPLAYS + '/' + name).mtime.getTime()};
    }).sort(function (a, b) { return b.mtime - a.mtime; });
  }

  // A replay's bytes for the page to offer as a download; null when there is none by that name.
  function replayBytes(name) {
    try {
      return FS.readFile(REPLAYS + '/' + name);
    } catch (e) {
      return null;
    }
  }

  // A .vrep file the player chose or dropped, kept beside the game's own. Refused (false): a
  // name that is no plain file name, or more bytes than any replay has (replay_file.h).
  var MAX_REPLAY_BYTES = 8 * 1024 * 1024;
  function sameBytes(path, bytes) {
    try {
      var had = FS.readFile(path);
      if (had.length !== bytes.length) return false;
      for (var i = 0; i < had.length; i++) if (had[i] !== bytes[i]) return false;
      return true;
    } catch (e) {
      return false;
    }
  }

  // Copies a chosen or dropped file into the replays; a name already taken by other bytes gets
  // -2, -3, ... before the extension, as the game names its own, so no kept replay is ever
  // written over. The name it was kept under, or false.
  function importReplay(name, bytes) {
    if (!/^[A-Za-z0-9._-]+\.vrep$/.test(name) || bytes.length > MAX_REPLAY_BYTES) return false;
    var stem = name.slice(0, -'.vrep'.length);
    try {
      for (var n = 1; n < 1000; n++) {
        var kept = n === 1 ? name : stem + '-' + n + '.vrep';
        var path = REPLAYS + '/' + kept;
        if (FS.analyzePath(path).exists) {
          if (sameBytes(path, bytes)) return kept;  // already there: nothing to write
          continue;
        }
        FS.writeFile(path, bytes);
        sync();
        return kept;
      }
    } catch (e) {
      // A full or refused store: the file is not imported, nothing else changes.
    }
    return false;
  }

  var lastNewest = null;
  function announce() {
    var list = replays();
    var newest = list.length ? list[0].name : null;
    if (newest !== lastNewest && typeof window !== 'undefined') {
      lastNewest = newest;
      window.dispatchEvent(new CustomEvent('vellicor-replays', {detail: {newest: newest}}));
    }
  }

  Module['vellicorStorage'] = {
    sync: function () { sync(); announce(); },
    dir: DIR,
    replays: replays,
    replayBytes: replayBytes,
    importReplay: importReplay,
  };
  Module['preRun'] = [].concat(Module['preRun'] || [], [restore]);
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.hidden) sync();
    });
    window.addEventListener('pagehide', sync);
  }
})();
