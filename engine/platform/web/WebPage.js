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
  // browser's IndexedDB: read before the game starts, written after every change. Syncs run one
  // at a time; another tab's saves are read in as soon as it says it made them, so that a save
  // of this tab starts from the other's table and neither loses a score.
  var syncing = false;
  var storageRefused = false;
  var describe = function(error) {
    var text = error && error.message ? error.message : String(error);
    return text.replace(/[.\s]+$/, '');
  };
  var wanted = [];  // the directions asked for while a sync ran: true reads, false writes
  var channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel('trundlebeak-files') : null;
  function runSyncs() {
    if (syncing || wanted.length === 0) return;
    var populate = wanted.shift();
    syncing = true;
    FS.syncfs(populate, function(error) {
      syncing = false;
      if (error) console.error('The browser\'s storage could not be ' + (populate ? 'read' : 'written') + ': ' + error);
      else if (!populate && channel) channel.postMessage('saved');
      if (!populate) Module['savedFiles'] = (Module['savedFiles'] || 0) + 1;
      runSyncs();
    });
  }
  function sync(populate) {
    // One pending write covers every change made before it starts.
    if (!populate && wanted.indexOf(false) >= 0) return;
    wanted.push(populate);
    runSyncs();
  }
  if (channel) channel.onmessage = function() { sync(true); };

  function watchWrites() {
    var inHome = function(path) { return typeof path === 'string' && path.indexOf(home) === 0; };
    var wrap = function(name, pathOf) {
      var original = FS[name];
      FS[name] = function() {
        var result = original.apply(FS, arguments);
        if (inHome(pathOf.apply(null, arguments))) setTimeout(function() { sync(false); }, 0);
        return result;
      };
    };
    wrap('close', function(stream) { return stream && (stream.flags & 3) !== 0 ? stream.path : null; });
    wrap('rename', function(from) { return from; });
    wrap('unlink', function(path) { return path; });
    wrap('rmdir', function(path) { return path; });
    wrap('mkdir', function(path) { return path; });
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    // The browser lists empty pad slots as null, which SDL's emulation counts as pads.
    var listPads = SDL.getGamepads;
    SDL.getGamepads = function() {
      return Array.prototype.map.call(listPads() || [], function(pad) { return pad || undefined; });
    };
    if (!FS.analyzePath(home).exists) FS.mkdirTree(home);
    FS.mount(IDBFS, {}, home);
    addRunDependency('trundlebeak-files');
    syncing = true;
    FS.syncfs(true, function(error) {
      syncing = false;
      if (error) {
        // The browser refuses its storage (a private window, storage blocked for the site): the
        // home folder becomes read-only, so that the game tells of every save it cannot keep as
        // it does on a write-protected disk, and plays on.
        console.error('The browser\'s storage could not be read: ' + error + ' (the game keeps no scores)');
        page.note('storage', 'This browser keeps nothing for this page (' + describe(error) +
                  '): scores, replays and settings are not kept.');
        FS.chmod(home, 365);  // 0555
        storageRefused = true;
        Module['storageRefused'] = true;
        removeRunDependency('trundlebeak-files');
        return;
      }
      watchWrites();
      removeRunDependency('trundlebeak-files');
      runSyncs();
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
