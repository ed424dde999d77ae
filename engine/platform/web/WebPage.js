// The page's side of the game: its command line, the player's files in the browser's storage,
// full screen, and the moments tests and players look at (run before the game's module starts).
(function() {
  var home = '/home/web_user';
  var params = new URLSearchParams(window.location.search);

  // The words of the address's `args` parameter are the game's command line
  // (index.html?args=--replay+replays/short.replay).
  var words = (params.get('args') || '').split(/\s+/).filter(function(word) { return word.length > 0; });
  Module['arguments'] = words;

  // Everything the game prints reaches the console, line by line.
  Module['print'] = function(line) { console.log(line); };
  Module['printErr'] = function(line) { console.error(line); };

  // The player's files (scores, replays, settings) live in the home folder, kept in the
  // browser's IndexedDB: read before the game starts, written after every change. Syncs run one
  // at a time; another tab's saves are read in as soon as it says it made them, so that a save
  // of this tab starts from the other's table and neither loses a score.
  var syncing = false;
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
      if (error) console.error('The browser\'s storage could not be read: ' + error + ' (the game keeps no scores)');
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
    }
    Module['framesShown'] = (Module['framesShown'] || 0) + 1;
  };
  Module['onExit'] = function(status) { Module['exitStatus'] = status; };
})();
