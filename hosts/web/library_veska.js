// The page's side of the web host: what the C++ code calls (declared extern "C" there). Linked
// into the generated script with --js-library; the page itself (page/veska.js) provides
// Module.veskaPage for what touches the document.

mergeInto(LibraryManager.library, {
  // ---- Lasting storage: /data lives in IndexedDB. One copy at a time; a copy asked for while
  // one runs starts when it ends, so the last state always reaches the disk.
  $VeskaSync: {
    running: false,
    again: false,
    run: function() {
      if (VeskaSync.running) {
        VeskaSync.again = true;
        return;
      }
      VeskaSync.running = true;
      FS.syncfs(false, function(err) {
        if (err) console.warn('veska: could not save to the browser storage: ' + err);
        VeskaSync.running = false;
        if (VeskaSync.again) {
          VeskaSync.again = false;
          VeskaSync.run();
        } else if (Module.veskaPage) {
          Module.veskaPage.synced();
        }
      });
    },
    idle: function() { return !VeskaSync.running && !VeskaSync.again; },
  },
  veska_sync_files__deps: ['$VeskaSync'],
  veska_sync_files: function() {
    Module.veskaSyncIdle = VeskaSync.idle;
    VeskaSync.run();
  },

  // ---- Sound: Web Audio, decoding the same MP3 files from the unpacked assets.
  $VeskaAudio: {
    ctx: null,
    buffers: {},    // path -> AudioBuffer, or a pending decode
    playing: [],
    context: function() {
      if (!VeskaAudio.ctx) {
        var Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return null;
        VeskaAudio.ctx = new Ctx();
        Module.veskaAudioContext = VeskaAudio.ctx;
      }
      return VeskaAudio.ctx;
    },
    start: function(buffer, loop, volume) {
      var ctx = VeskaAudio.ctx;
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      var gain = ctx.createGain();
      gain.gain.value = volume;
      source.connect(gain);
      gain.connect(ctx.destination);
      VeskaAudio.playing.push(source);
      source.onended = function() {
        var i = VeskaAudio.playing.indexOf(source);
        if (i >= 0) VeskaAudio.playing.splice(i, 1);
      };
      source.start();
    },
  },
  veska_audio_play__deps: ['$VeskaAudio'],
  veska_audio_play: function(pathPtr, loop, volume) {
    var ctx = VeskaAudio.context();
    if (!ctx) return 0;
    var path = UTF8ToString(pathPtr);
    var known = VeskaAudio.buffers[path];
    if (known instanceof AudioBuffer) {
      VeskaAudio.start(known, !!loop, volume);
      return 1;
    }
    if (known) return 1;  // still decoding: this one is heard when it is ready, if soon
    var asked = performance.now();
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return 0;
    }
    var decoding = ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset,
                                                          bytes.byteOffset + bytes.byteLength));
    VeskaAudio.buffers[path] = decoding;
    decoding.then(function(buffer) {
      VeskaAudio.buffers[path] = buffer;
      if (performance.now() - asked < 300) VeskaAudio.start(buffer, !!loop, volume);
    }, function() {
      console.warn('veska: cannot decode the sound ' + path);
    });
    return 1;
  },
  veska_audio_pause__deps: ['$VeskaAudio'],
  veska_audio_pause: function(paused) {
    var ctx = VeskaAudio.ctx;
    if (!ctx) return;
    if (paused) ctx.suspend(); else ctx.resume();
  },
  veska_audio_stop__deps: ['$VeskaAudio'],
  veska_audio_stop: function() {
    VeskaAudio.playing.slice().forEach(function(s) {
      try { s.stop(); } catch (e) {}
    });
    VeskaAudio.playing = [];
  },

  // ---- Host services.
  veska_open_link: function(url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },
  veska_share: function(text, url) {
    Module.veskaPage.share(UTF8ToString(text), UTF8ToString(url));
  },
  veska_choose_photo: function() {
    Module.veskaPage.choosePhoto();
  },
  veska_notify: function(text) {
    var body = UTF8ToString(text);
    if (!('Notification' in window)) return;
    var show = function() {
      try { new Notification('Veskaband', {body: body, icon: 'icons/icon-192.png'}); } catch (e) {}
    };
    if (Notification.permission === 'granted') {
      show();
    } else if (Notification.permission === 'default') {
      Notification.requestPermission().then(function(p) { if (p === 'granted') show(); },
                                             function() {});
    }
  },
  veska_notice: function(text) {
    Module.veskaPage.notice(UTF8ToString(text));
  },
  veska_video_countdown: function(seconds) {
    Module.veskaPage.video(seconds);
  },
  veska_first_frame: function() {
    Module.veskaPage.firstFrame();
  },
  veska_keyboard: function(attached, x, y, w, h) {
    Module.veskaPage.keyboard(!!attached, x, y, w, h);
  },
});
