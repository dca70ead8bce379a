// The page around the game: loads the assets (the first screen's pictures first, with a
// progress bar; the rest follow), mounts the player's folder from IndexedDB, starts the wasm
// game, and carries the browser's events and services to it: the back gesture, rotation,
// connectivity, the photo chooser, the keyboard for text fields, sharing, notices and the
// stand-in video. Installs the service worker that keeps the game playable offline.
'use strict';

(function() {
  var $ = function(id) { return document.getElementById(id); };
  var show = function(id, on) { $(id).classList.toggle('shown', !!on); };
  var errors = [];

  function fail(text) {
    show('loading', false);
    $('failed').textContent = text;
    show('failed', true);
  }

  // WebGL first: without it nothing else is worth loading.
  var probe = document.createElement('canvas');
  if (!(probe.getContext('webgl') || probe.getContext('experimental-webgl'))) {
    fail('Veskaband needs WebGL, which this browser has switched off or does not have. ' +
         'Turn on hardware acceleration or open the game in another browser.');
    return;
  }

  // Reads a pack: a little-endian header length, a JSON list of [name, size], the bytes.
  function fetchPack(url, onProgress) {
    return fetch(url).then(function(response) {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      var total = Number(response.headers.get('Content-Length')) || 0;
      var reader = response.body.getReader();
      var parts = [], got = 0;
      function pump() {
        return reader.read().then(function(r) {
          if (r.done) return;
          parts.push(r.value);
          got += r.value.length;
          if (total) onProgress(Math.min(1, got / total));
          return pump();
        });
      }
      return pump().then(function() {
        var all = new Uint8Array(got), at = 0;
        parts.forEach(function(p) { all.set(p, at); at += p.length; });
        var headerLength = new DataView(all.buffer).getUint32(0, true);
        var list = JSON.parse(new TextDecoder().decode(all.subarray(4, 4 + headerLength)));
        var files = [], offset = 4 + headerLength;
        list.forEach(function(entry) {
          files.push([entry[0], all.subarray(offset, offset + entry[1])]);
          offset += entry[1];
        });
        return files;
      });
    });
  }

  function unpack(files) {
    var FS = Module.FS;
    files.forEach(function(f) {
      var parts = ('/assets/' + f[0]).split('/');
      for (var i = 2; i < parts.length; ++i) {
        var dir = parts.slice(0, i).join('/');
        try { FS.mkdir(dir); } catch (e) {}
      }
      FS.writeFile('/assets/' + f[0], f[1]);
    });
  }

  // The first screen's pictures, then the rest. A new player starts as soon as the first pack
  // is in; a returning one (whose screen may show another avatar or sound switch) waits for
  // both, which the offline copy answers at once.
  var returning = false;
  var restProgress = function() {};
  var firstPack = fetchPack('assets/first.pack', function(p) {
    $('loadbar').style.width = Math.round(p * (returning ? 50 : 100)) + '%';
  });
  var restPack = firstPack.then(function() {
    return fetchPack('assets/rest.pack', function(p) { restProgress(p); });
  });
  restProgress = function(p) {
    if (returning) $('loadbar').style.width = Math.round(50 + p * 50) + '%';
  };

  var page = {
    synced: function() {},
    firstFrame: function() {
      show('loading', false);
      orientation();
      window.veska.firstFrameAt = performance.now();
      if (!window.veska.ready) loadRest();
      if ('serviceWorker' in navigator && location.protocol !== 'file:') {
        navigator.serviceWorker.register('sw.js').catch(function(e) {
          console.warn('veska: no offline copy: ' + e);
        });
      }
    },
    notice: function(text) {
      var n = $('notice');
      n.textContent = text;
      show('notice', true);
      clearTimeout(page.noticeTimer);
      page.noticeTimer = setTimeout(function() { show('notice', false); }, 3000);
    },
    video: function(seconds) {
      show('video', seconds >= 0);
      if (seconds >= 0) $('videocount').textContent = String(seconds);
    },
    share: function(text, url) {
      if (navigator.share) {
        navigator.share({title: 'Veskaband', text: text, url: url}).catch(function() {});
        return;
      }
      var line = text + ': ' + url;
      var copied = navigator.clipboard ? navigator.clipboard.writeText(line)
                                       : Promise.reject(new Error('no clipboard'));
      copied.then(function() {
        page.notice('The game\u2019s link is on the clipboard: paste it to share');
      }, function() {
        page.notice('Share the game: ' + url);
      });
    },
    choosePhoto: function() {
      $('photo').value = '';
      $('photo').click();
    },
    keyboard: function(attached, x, y, w, h) {
      var input = $('textin');
      if (!attached) {
        input.style.display = 'none';
        input.blur();
        return;
      }
      var r = $('canvas').getBoundingClientRect();
      input.style.left = (r.left + x * r.width) + 'px';
      input.style.top = (r.top + y * r.height) + 'px';
      input.style.width = Math.max(40, w * r.width) + 'px';
      input.style.height = Math.max(20, h * r.height) + 'px';
      input.style.display = 'block';
      // One invisible character, so a phone's delete key always has something to delete.
      input.value = '\u200b';
      input.focus();
      input.setSelectionRange(1, 1);
    },
  };

  // Text for the focused field: each typed piece goes to the game, the box stays empty.
  $('textin').addEventListener('beforeinput', function(e) {
    e.preventDefault();
    if (e.inputType === 'deleteContentBackward') {
      Module._veska_text_delete();
    } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      Module.ccall('veska_text_insert', null, ['string'], ['\n']);
    } else if (e.data) {
      Module.ccall('veska_text_insert', null, ['string'], [e.data]);
    }
  });
  $('textin').addEventListener('keydown', function(e) {
    if (e.key === 'Enter') {
      e.preventDefault();
      Module.ccall('veska_text_insert', null, ['string'], ['\n']);
    }
  });

  var photos = 0;
  $('photo').addEventListener('change', function() {
    var file = $('photo').files[0];
    if (!file) return;
    file.arrayBuffer().then(function(buffer) {
      var path = '/tmp/chosen-' + (photos++);
      Module.FS.writeFile(path, new Uint8Array(buffer));
      Module.ccall('veska_photo_chosen', null, ['string'], [path]);
    });
  });

  $('videoclose').addEventListener('click', function() { Module._veska_video_close(); });

  function orientation() {
    show('turn', window.innerHeight > window.innerWidth);
  }
  window.addEventListener('resize', orientation);

  // The browser's back gesture is the back key: a history entry of our own catches it.
  function guardBack() { history.pushState({veska: true}, ''); }
  window.addEventListener('popstate', function() {
    guardBack();
    if (Module._veska_back) Module._veska_back();
  });

  window.addEventListener('online', function() { if (started) Module._veska_set_online(1); });
  window.addEventListener('offline', function() { if (started) Module._veska_set_online(0); });

  // Browsers start sound muted until the player touches the page.
  function wakeAudio() {
    if (Module.veskaAudioContext && Module.veskaAudioContext.state === 'suspended')
      Module.veskaAudioContext.resume();
  }
  ['touchend', 'mousedown', 'keydown'].forEach(function(type) {
    window.addEventListener(type, wakeAudio, true);
  });

  // The rest of the assets, while the first screen shows; taps wait until they are in.
  function loadRest() {
    show('more', true);
    show('busy', true);
    restProgress = function(p) { $('morebar').style.width = Math.round(p * 100) + '%'; };
    restPack.then(function(files) {
      unpack(files);
      show('more', false);
      show('busy', false);
      window.veska.ready = true;
    }, function(e) {
      show('more', false);
      fail('The game could not load all of its pictures (' + e.message + '). Reload to try again.');
    });
  }

  var started = false;
  var Module = window.Module = {
    canvas: $('canvas'),
    veskaPage: page,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    veskaFail: function(why) {
      if (why === 'no-webgl')
        fail('Veskaband could not start WebGL here. Turn on hardware acceleration or open ' +
             'the game in another browser.');
    },
    onAbort: function(what) { fail('Veskaband stopped: ' + what + '. Reload to start again.'); },
    preRun: [function() {
      var FS = Module.FS;
      FS.mkdir('/assets');
      FS.mkdir('/data');
      FS.mount(FS.filesystems.IDBFS, {}, '/data');
      Module.addRunDependency('veska-data');
      FS.syncfs(true, function(err) {
        if (err) console.warn('veska: the saved game could not be read: ' + err);
        returning = FS.analyzePath('/data/settings.veska').exists;
        var packs = returning ? Promise.all([firstPack, restPack]) : firstPack.then(function(f) {
          return [f];
        });
        packs.then(function(all) {
          all.forEach(unpack);
          if (all.length === 2) window.veska.ready = true;
          Module.removeRunDependency('veska-data');
        }, function(e) {
          fail('The game could not load (' + e.message + '). Reload to try again.');
        });
      });
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
    }],
    onRuntimeInitialized: function() {
      started = true;
      guardBack();
    },
  };

  // What tests and curious players can read (never change) of the running game.
  window.veska = {
    errors: errors,
    ready: false,
    firstFrameAt: 0,
    dump: function() { return JSON.parse(Module.UTF8ToString(Module._veska_dump_json())); },
    design: function() { return JSON.parse(Module.UTF8ToString(Module._veska_design_json())); },
    frame: function() { return JSON.parse(Module.UTF8ToString(Module._veska_frame_json())); },
    time: function() { return Module._veska_game_seconds(); },
    settings: function() {
      return JSON.parse(Module.UTF8ToString(Module._veska_settings_json()));
    },
    saved: function() { return !Module.veskaSyncIdle || Module.veskaSyncIdle(); },
  };

  // One game per store: a second tab of the game would write the same store and journal as the
  // first, each losing the other's saves. The page holds a lock for as long as it lives (the
  // browser lets it go when the tab is closed or ended); a second tab says so, and starts once
  // the first one is gone, reading what it saved. Without the lock service (a page not served
  // from a secure address) the game starts as it is.
  function whenAlone(start) {
    if (!navigator.locks) {
      start();
      return;
    }
    var forEver = new Promise(function() {});
    navigator.locks.request('veska-store', {ifAvailable: true}, function(lock) {
      if (lock) {
        start();
        return forEver;
      }
      fail('Veskaband is already open in another tab. Play there, or close it: the game ' +
           'starts here as soon as it is closed.');
      navigator.locks.request('veska-store', function() {
        show('failed', false);
        show('loading', true);
        start();
        return forEver;
      });
    });
  }

  whenAlone(function() {
    var script = document.createElement('script');
    script.src = 'veska-web.js';
    script.onerror = function() { fail('The game could not load. Reload to try again.'); };
    document.body.appendChild(script);
  });
})();
