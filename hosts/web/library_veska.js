// The page's side of the web host: what the C++ code calls (declared extern "C" there). Linked
// into the generated script with --js-library; the page itself (page/veska.js) provides
// Module.veskaPage for what touches the document.

mergeInto(LibraryManager.library, {
  // ---- Lasting storage: /data lives in IndexedDB, in the records the page reads it back from
  // at the next start (one per file and folder: its time, mode and bytes).
  //
  // Each copy is the folder as it is at one moment: the files changed since the last copy are
  // read, and the ones gone noted, the moment the copy starts, and all of it is written in one
  // transaction, which the browser keeps whole or drops whole. A tab ended at any moment so
  // leaves the folder of one moment, as a killed process leaves its files: never the settings
  // of one moment beside the journal of another, which the game's order of writes does not
  // allow for. (Listing the folder first and reading the bytes once the store has answered,
  // later, would mix the two.) One copy at a time; a copy asked for while one runs starts when
  // it ends, from the folder as it is then, so the last state always reaches the disk. The
  // page holds the store's lock for as long as it lives, so no other tab writes these records.
  $VeskaSync__deps: ['$IDBFS'],
  $VeskaSync: {
    root: '/data',
    running: false,
    again: false,
    // What the records hold now: path -> the file's node, size and time when it was copied
    // (a file rewritten within the same millisecond is a new node, or of another size, so the
    // time alone would not do). null until the page's first copy, which holds every file.
    copied: null,
    // The folder now, and what of it differs from the records.
    look: function() {
      var now = {}, put = {}, gone = [];
      var copied = VeskaSync.copied;
      var check = [VeskaSync.root];
      while (check.length) {
        var dir = check.pop();
        FS.readdir(dir).forEach(function(name) {
          if (name === '.' || name === '..') return;
          var path = dir + '/' + name;
          var st = FS.stat(path);
          now[path] = st.ino + ' ' + st.size + ' ' + st.mtime.getTime();
          if (FS.isDir(st.mode)) check.push(path);
          if (copied && copied[path] === now[path]) return;
          var entry = {'timestamp': st.mtime, 'mode': st.mode};
          if (FS.isFile(st.mode)) entry['contents'] = FS.readFile(path);
          put[path] = entry;
        });
      }
      if (copied) {
        for (var path in copied)
          if (!(path in now)) gone.push(path);
      }
      return {now: now, put: put, gone: gone, whole: !copied};
    },
    write: function(db, copy, done) {
      var t = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = t.objectStore(IDBFS.DB_STORE_NAME);
      var failure = null;
      t.oncomplete = function() { done(null); };
      t.onabort = function() { done(failure || t.error || 'the copy was dropped'); };
      var send = function(put, gone) {
        try {
          Object.keys(put).sort().forEach(function(path) { store.put(put[path], path); });
          gone.forEach(function(path) { store['delete'](path); });
        } catch (e) {
          failure = e;
          t.abort();  // a copy is kept whole or not at all
        }
      };
      if (!copy.whole) {
        send(copy.put, copy.gone);
        return;
      }
      // The first copy of a page holds every file: what the records hold already (the page
      // read the folder from them, times and all) stays, the rest is written, and records of
      // files no longer in the folder go, in the same transaction.
      var held = {};
      store.index('timestamp').openKeyCursor().onsuccess = function(e) {
        var cursor = e.target.result;
        if (cursor) {
          held[cursor.primaryKey] = cursor.key.getTime();
          cursor['continue']();
          return;
        }
        var put = {};
        for (var path in copy.put)
          if (held[path] !== copy.put[path]['timestamp'].getTime()) put[path] = copy.put[path];
        send(put, Object.keys(held).filter(function(path) { return !(path in copy.now); }));
      };
    },
    run: function() {
      if (VeskaSync.running) {
        VeskaSync.again = true;
        return;
      }
      VeskaSync.running = true;
      var finish = function(err) {
        // A copy dropped leaves the records as the last one kept them: the next one starts
        // from there.
        if (err)
          console.warn('veska: could not save to the browser storage: ' + err);
        else
          VeskaSync.copied = copy.now;
        VeskaSync.running = false;
        if (VeskaSync.again) {
          VeskaSync.again = false;
          VeskaSync.run();
        } else if (Module.veskaPage) {
          Module.veskaPage.synced();
        }
      };
      var copy;
      try {
        copy = VeskaSync.look();
      } catch (e) {
        finish(e);
        return;
      }
      IDBFS.getDB(VeskaSync.root, function(err, db) {
        if (err) return finish(err);
        try {
          VeskaSync.write(db, copy, finish);
        } catch (e) {
          finish(e);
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
