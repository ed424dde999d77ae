// The page's side of the game: its command line, the player's files in the browser's storage,
// full screen, the sound's hint, how the game ended, and the moments tests and players look at
// (run before the game's module starts; the page around it is engine/platform/web/shell.html).
(function() {
  var home = '/home/web_user';
  var params = new URLSearchParams(window.location.search);
  var page = window.trundlePage || { note: function() {}, showGame: function() {}, end: function() {}, isEnded: function() { return false; } };

  // The words of the address's `args` parameter are the game's command line
  // (index.html?args=--replay+replays/short.replay).
  var words = (params.get('args') || '').split(/\s+/).filter(function(word) { return word.length > 0; });
  Module['arguments'] = words;

  // Everything the game prints reaches the console, line by line; the last lines are kept for
  // the page to show when the game ends.
  var printed = [];
  var errors = [];
  var keep = function(lines, line) {
    lines.push(line);
    if (lines.length > 200) lines.splice(100, 1);  // the first hundred lines and the last ones
  };
  Module['print'] = function(line) { console.log(line); keep(printed, line); };
  Module['printErr'] = function(line) { console.error(line); keep(errors, line); };

  // The player's files (scores, replays, settings) live in the home folder, kept in the
  // browser's IndexedDB (the database of Emscripten's IDBFS, which reads them all in before the
  // game starts). Writing, the page keeps only what changed, path by path, never the whole tree
  // (which would overwrite and delete what another tab of the game saved meanwhile):
  // - every change is first noted in the tab's journal in localStorage, which is written at once,
  //   so that a reload or a closed tab during a write loses nothing: the next start finishes it;
  // - the write takes a lock shared by the game's tabs (Web Locks) and, inside one transaction,
  //   reads the score table stored now and merges it with this tab's before writing it, so that
  //   two tabs saving at the same time keep both scores; the other tabs then read the paths in;
  // - a write that fails (a full quota, storage cleared, a closed connection) or does not finish
  //   is told under the frame, the home folder becomes read-only so that the game tells of its
  //   next save as not kept, and it is tried again, with every change made meanwhile, on a new
  //   connection: no write ever waits behind a dead one.
  var describe = function(error) {
    var text = error && error.message ? error.message : String(error);
    return text.replace(/[.\s]+$/, '');
  };
  var storeName = 'FILE_DATA';  // IDBFS's
  // The score table the tabs share, as the game names it when it starts (ProgramHost::ShareTable).
  var sharedTable = function() { return Module['sharedTable'] || ''; };
  var tab = Math.random().toString(36).slice(2);
  var journalKey = 'trundlebeak-journal ' + tab;
  var dirty = {};        // path -> true: changed since the last write that kept it
  var writing = null;    // the write in flight
  var failures = 0;      // writes failed in a row
  var retryTimer = null;
  var database = null;   // the connection, opened again after a failure
  var watching = false;  // once the stored files are read in
  var readOnly = false;
  var channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel('trundlebeak-files') : null;
  var stallLimit = 10000;  // ms a write may take before it is given up and tried again

  var inHome = function(path) { return typeof path === 'string' && path.indexOf(home + '/') === 0; };
  var exists = function(path) {
    try { return FS.analyzePath(path).exists; } catch (error) { return false; }
  };
  // What IDBFS stores for a path: {timestamp, mode[, contents]}; null when the path is gone.
  var entryOf = function(path) {
    if (!exists(path)) return null;
    var stat = FS.stat(path);
    if (FS.isDir(stat.mode)) return { timestamp: stat.mtime, mode: stat.mode };
    return { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
  };
  var toBase64 = function(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 32768) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    return btoa(text);
  };
  var fromBase64 = function(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  };

  // The tab's journal: every path not yet kept, as it is now (its bytes, a folder, or gone).
  function writeJournal() {
    try {
      var paths = Object.keys(dirty).concat(writing ? writing.paths : []);
      if (paths.length === 0) {
        localStorage.removeItem(journalKey);
        return;
      }
      var noted = {};
      paths.forEach(function(path) {
        var entry = entryOf(path);
        noted[path] = !entry ? null : entry.contents ?
          { mode: entry.mode, bytes: toBase64(entry.contents), merge: path === sharedTable() } : { mode: entry.mode };
      });
      localStorage.setItem(journalKey, JSON.stringify(noted));
    } catch (error) {
      // No localStorage (refused, or full): the write itself still goes on.
    }
  }
  // Changes a tab noted and did not see kept (this page's last run, a tab closed or reloaded
  // during a write): put back into the files, to be written as this tab's own.
  function finishJournals() {
    var keys = [];
    try {
      for (var i = 0; i < localStorage.length; ++i)
        if (localStorage.key(i).indexOf('trundlebeak-journal ') === 0) keys.push(localStorage.key(i));
    } catch (error) {
      return;
    }
    keys.forEach(function(key) {
      var noted = {};
      try { noted = JSON.parse(localStorage.getItem(key)) || {}; } catch (error) {}
      Object.keys(noted).forEach(function(path) {
        if (!inHome(path)) return;
        var entry = noted[path];
        try {
          if (entry === null) {
            if (exists(path) && !FS.isDir(FS.stat(path).mode)) FS.unlink(path);
          } else if (entry.bytes === undefined) {
            if (!exists(path)) FS.mkdirTree(path);
          } else {
            var folder = path.slice(0, path.lastIndexOf('/'));
            if (!exists(folder)) FS.mkdirTree(folder);
            var bytes = fromBase64(entry.bytes);
            if (entry.merge && exists(path)) bytes = mergedScores(FS.readFile(path), bytes);
            FS.writeFile(path, bytes);
          }
          dirty[path] = true;
        } catch (error) {
          console.error('A change of ' + path + ' left by an earlier visit could not be finished: ' + describe(error));
        }
      });
      Module['journalsFinished'] = (Module['journalsFinished'] || 0) + 1;
      try { localStorage.removeItem(key); } catch (error) {}
    });
  }

  // Two score tables (the file's text: name, then score, a line each) as one: every entry of
  // either, an entry the two share counted once, best first, at most ten.
  function mergedScores(ours, theirs) {
    var decode = function(bytes) { return typeof bytes === 'string' ? bytes : new TextDecoder().decode(bytes); };
    var entries = function(text) {
      var words = decode(text).split(/\s+/).filter(function(word) { return word.length > 0; });
      var list = [];
      for (var i = 0; i + 1 < words.length; i += 2) {
        var score = parseInt(words[i + 1], 10);
        if (!isNaN(score) && score >= 0) list.push({ name: words[i], score: score });
      }
      return list;
    };
    var counts = {};
    var count = function(list) {
      var seen = {};
      list.forEach(function(entry) {
        var key = entry.name + '\n' + entry.score;
        seen[key] = (seen[key] || 0) + 1;
      });
      return seen;
    };
    var mine = entries(ours);
    var other = entries(theirs);
    var a = count(mine);
    var b = count(other);
    var merged = mine.slice();
    Object.keys(b).forEach(function(key) {
      for (var extra = b[key] - (a[key] || 0); extra > 0; --extra) {
        var parts = key.split('\n');
        merged.push({ name: parts[0], score: Number(parts[1]) });
      }
    });
    merged = merged.map(function(entry, index) { return { entry: entry, index: index }; });
    merged.sort(function(x, y) { return y.entry.score - x.entry.score || x.index - y.index; });
    var text = merged.slice(0, 10).map(function(item) { return item.entry.name + '\n' + item.entry.score + '\n'; }).join('');
    return new TextEncoder().encode(text);
  }
  var sameBytes = function(x, y) {
    if (!x || !y || x.length !== y.length) return false;
    for (var i = 0; i < x.length; ++i) if (x[i] !== y[i]) return false;
    return true;
  };

  // The home folder read-only while the browser keeps nothing (the game then tells of a save it
  // cannot keep as on a write-protected disk), writable again once it does.
  function setReadOnly(on) {
    if (readOnly === on) return;
    readOnly = on;
    var walk = function(path) {
      if (!exists(path) || !FS.isDir(FS.stat(path).mode)) return;
      FS.chmod(path, on ? 365 : 493);  // 0555, 0755
      FS.readdir(path).forEach(function(name) {
        if (name !== '.' && name !== '..') walk(path + '/' + name);
      });
    };
    walk(home);
  }

  function withLock(work) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('trundlebeak-files', function() {
        return new Promise(function(release) { work(release); });
      }).catch(function() {});
    } else {
      work(function() {});
    }
  }

  function openDatabase(done) {
    if (database) return done(null, database);
    var request;
    try {
      request = indexedDB.open(home, 21);  // IDBFS's database and version
    } catch (error) {
      return done(error);
    }
    request.onupgradeneeded = function() {
      var made = request.result;
      if (!made.objectStoreNames.contains(storeName)) made.createObjectStore(storeName).createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onerror = function() { done(request.error || new Error('the storage cannot be opened')); };
    request.onblocked = function() { done(new Error('another tab holds an older version of the storage')); };
    request.onsuccess = function() {
      var opened = request.result;
      // The storage deleted under the page (cleared by the player or the browser): told, and
      // every file of the game written again from this tab.
      opened.onclose = function() {
        if (database === opened) database = null;
        storageLost('the browser closed the page\'s storage');
      };
      opened.onversionchange = function() {
        opened.close();
        if (database === opened) database = null;
        storageLost('the page\'s storage was deleted');
      };
      database = opened;
      done(null, opened);
    };
  }

  function storageLost(why) {
    console.error('The browser\'s storage of the game\'s files was lost while the page was open: ' + why);
    page.note('storage', 'The browser\'s storage of this page was cleared while the game was open: ' +
              'its scores, replays and settings are written again from this page.');
    Module['storageLost'] = (Module['storageLost'] || 0) + 1;
    markTree(home);
  }
  function markTree(path) {
    if (!exists(path)) return;
    if (path !== home) dirty[path] = true;  // the folder itself is the mount, never stored
    if (FS.isDir(FS.stat(path).mode))
      FS.readdir(path).forEach(function(name) {
        if (name !== '.' && name !== '..') markTree(path + '/' + name);
      });
    schedule(0);
  }

  function schedule(delay) {
    if (retryTimer !== null) return;
    retryTimer = setTimeout(function() {
      retryTimer = null;
      persist();
    }, delay);
  }

  function persist() {
    if (writing || Object.keys(dirty).length === 0) return;
    var attempt = { paths: Object.keys(dirty) };
    dirty = {};
    writing = attempt;
    var finished = false;
    var release = function() {};
    var done = function(error) {
      if (finished) return;
      finished = true;
      clearTimeout(attempt.timer);
      release();
      writing = null;
      if (error) {
        attempt.paths.forEach(function(path) { dirty[path] = true; });
        database = null;  // a new connection for the next try
        failures += 1;
        var wait = Math.min(30000, 1000 * Math.pow(2, failures - 1));
        console.error('The browser did not keep the game\'s files: ' + describe(error) + '; trying again in ' + wait / 1000 + ' s');
        if (!Module['storageLost'] || failures > 1)
          page.note('storage', 'The browser did not keep the last save (' + describe(error) +
                    '): trying again; the game saves nothing new until it can.');
        Module['storageFailures'] = (Module['storageFailures'] || 0) + 1;
        setReadOnly(true);
        writeJournal();
        schedule(wait);
        return;
      }
      if (failures > 0 || Module['storageLost']) page.note('storage', '');
      failures = 0;
      setReadOnly(false);
      Module['savedFiles'] = (Module['savedFiles'] || 0) + 1;
      writeJournal();
      if (channel) channel.postMessage({ paths: attempt.paths });
      if (Object.keys(dirty).length > 0) schedule(0);
    };
    attempt.timer = setTimeout(function() {
      done(new Error('the browser did not finish writing within ' + stallLimit / 1000 + ' s'));
    }, stallLimit);
    withLock(function(unlock) {
      release = unlock;
      if (finished) return unlock();
      openDatabase(function(error, db) {
        if (error) return done(error);
        var transaction;
        try {
          transaction = db.transaction([storeName], 'readwrite');
        } catch (failure) {
          return done(failure);
        }
        var store = transaction.objectStore(storeName);
        transaction.oncomplete = function() { done(null); };
        transaction.onabort = function() { done(transaction.error || new Error('the write was given up')); };
        transaction.onerror = function(event) { event.preventDefault(); };  // the abort follows, and says why
        attempt.paths.forEach(function(path) {
          var entry = entryOf(path);
          if (!entry) {
            store.delete(path);
          } else if (path !== sharedTable()) {
            store.put(entry, path);
          } else {
            // The table as stored now, merged with this tab's, in the same transaction.
            var read = store.get(path);
            read.onsuccess = function() {
              var stored = read.result && read.result.contents;
              if (stored && !sameBytes(stored, entry.contents)) {
                var merged = mergedScores(entry.contents, stored);
                if (!sameBytes(merged, entry.contents)) {
                  FS.writeFile(path, merged);
                  entry = entryOf(path);
                  Module['scoresMerged'] = (Module['scoresMerged'] || 0) + 1;
                }
              }
              store.put(entry, path);
            };
          }
        });
      });
    });
  }

  // A change in the home folder, noted at once and written soon (after the game's own steps).
  function changed(path) {
    if (!watching || !inHome(path)) return;
    dirty[path] = true;
    writeJournal();
    schedule(0);
  }
  function watchWrites() {
    var wrap = function(name, pathsOf) {
      var original = FS[name];
      FS[name] = function() {
        var result = original.apply(FS, arguments);
        pathsOf.apply(null, arguments).forEach(changed);
        return result;
      };
    };
    wrap('close', function(stream) { return stream && (stream.flags & 3) !== 0 ? [stream.path] : []; });
    wrap('rename', function(from, to) { return [from, to]; });
    wrap('unlink', function(path) { return [path]; });
    wrap('rmdir', function(path) { return [path]; });
    wrap('mkdir', function(path) { return [path]; });
    watching = true;
  }

  // Another tab kept paths: read in, unless this tab changed them itself (its own write merges).
  function readIn(paths) {
    openDatabase(function(error, db) {
      if (error) return;
      var transaction = db.transaction([storeName], 'readonly');
      var store = transaction.objectStore(storeName);
      paths.forEach(function(path) {
        if (!inHome(path) || dirty[path] || (writing && writing.paths.indexOf(path) >= 0)) return;
        var read = store.get(path);
        read.onsuccess = function() {
          var entry = read.result;
          watching = false;  // what another tab wrote is not this tab's change
          try {
            if (!entry) {
              if (exists(path) && !FS.isDir(FS.stat(path).mode)) FS.unlink(path);
            } else if (!entry.contents) {
              if (!exists(path)) FS.mkdirTree(path);
            } else {
              var folder = path.slice(0, path.lastIndexOf('/'));
              if (!exists(folder)) FS.mkdirTree(folder);
              FS.writeFile(path, entry.contents);
            }
          } catch (failure) {
            console.error('Another tab\'s save of ' + path + ' could not be read in: ' + describe(failure));
          } finally {
            watching = true;
          }
        };
      });
      transaction.oncomplete = function() { Module['filesReadIn'] = (Module['filesReadIn'] || 0) + 1; };
    });
  }
  if (channel) channel.onmessage = function(event) {
    if (event.data && event.data.paths) readIn(event.data.paths);
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    // The emulation numbers its streams from 0, which C++ reads as no stream (SDL_RWFromConstMem
    // failed), and gives 0 again once every stream is closed: the number is taken here, for
    // good, so that every stream gets one above it.
    if (!SDL.rwops[0]) SDL.rwops[0] = { reserved: true };
    // The browser lists empty pad slots as null, which SDL's emulation counts as pads.
    var listPads = SDL.getGamepads;
    SDL.getGamepads = function() {
      return Array.prototype.map.call(listPads() || [], function(pad) { return pad || undefined; });
    };
    if (!FS.analyzePath(home).exists) FS.mkdirTree(home);
    FS.mount(IDBFS, {}, home);
    addRunDependency('trundlebeak-files');
    FS.syncfs(true, function(error) {
      if (error) {
        // The browser refuses its storage (a private window, storage blocked for the site): the
        // home folder becomes read-only, so that the game tells of every save it cannot keep as
        // it does on a write-protected disk, and plays on.
        console.error('The browser\'s storage could not be read: ' + error + ' (the game keeps no scores)');
        page.note('storage', 'This browser keeps nothing for this page (' + describe(error) +
                  '): scores, replays and settings are not kept.');
        setReadOnly(true);
        Module['storageRefused'] = true;
        removeRunDependency('trundlebeak-files');
        return;
      }
      finishJournals();
      watchWrites();
      removeRunDependency('trundlebeak-files');
      schedule(0);
    });
  });

  // Full screen as the game asks for it (F11): the canvas fills the screen in the frame's shape,
  // its pixels enlarged without smoothing (the page's style sheet).
  Module['requestFullScreen'] = function() {
    var box = document.getElementById('frame') || Module['canvas'];
    if (document.fullscreenElement || !box.requestFullscreen) return;
    box.requestFullscreen().catch(function(error) {
      console.error('Full screen refused by the browser: ' + error.message);
    });
  };

  // The moment the first frame reached the canvas (ms since the page's navigation started).
  // The first frame's pixels are kept for whoever compares them (the page's tests).
  Module['onFrameShown'] = function() {
    if (Module['firstFrameAt'] === undefined) {
      Module['firstFrameAt'] = performance.now();
      var canvas = Module['canvas'];
      Module['firstFrame'] = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      page.showGame();
      watchSound();
    }
    Module['framesShown'] = (Module['framesShown'] || 0) + 1;
  };

  // Sound starts with the player's first key or click (the browser's rule): the page says so
  // under the frame while the browser holds the sound back, and wakes it at every key or click
  // until it runs.
  function watchSound() {
    var context = typeof SDL !== 'undefined' ? SDL.audioContext : null;
    if (!context) return;
    var say = function() {
      page.note('sound', context.state === 'running' || page.isEnded() ? '' : 'Sound starts with the first key or click.');
    };
    var wake = function() {
      if (context.state === 'suspended') context.resume().catch(function() {});
    };
    context.addEventListener('statechange', say);
    document.addEventListener('keydown', wake, true);
    document.addEventListener('pointerdown', wake, true);
    say();
  }

  // How the game ended, said on the page in the frame's place (any key brings the menu back).
  var started = false;
  var lastLines = function(lines) { return lines.slice(-6); };
  Module['onGameStarted'] = function() { started = true; };
  Module['onGameEnded'] = function(status) {
    Module['exitStatus'] = status;
    if (status === 0) page.end('You left the game.', [], false);
    else page.end('The game stopped.', lastLines(errors), false);
  };
  // A program that ends without its loop: a replay played to its end, a command such as
  // --version, or a start that failed.
  Module['postRun'] = Module['postRun'] || [];
  Module['postRun'].push(function() {
    if (started) return;
    var status = typeof EXITSTATUS === 'number' ? EXITSTATUS : 0;
    Module['exitStatus'] = status;
    var replay = words.some(function(word) { return word.indexOf('--replay') === 0; });
    if (status !== 0) page.end('The game could not start.', errors.slice(0, 4), true);
    else if (replay) page.end('The replay has ended.', printed.filter(function(line) { return /^(score|level) /.test(line); }), true);
    else page.end('Done.', lastLines(printed), true);
  });
  var stopped = function(what) {
    Module['exitStatus'] = Module['exitStatus'] === undefined ? 1 : Module['exitStatus'];
    page.end('The game stopped.', lastLines(errors).concat([what]), false);
  };
  Module['onAbort'] = function(what) { stopped(String(what)); };
  window.addEventListener('error', function(event) { stopped(event.message || String(event.error)); });
  window.addEventListener('unhandledrejection', function(event) {
    stopped(event.reason && event.reason.message ? event.reason.message : String(event.reason));
  });
})();
