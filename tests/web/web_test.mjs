// The browser build in Debian's Chromium, headless, as a phone held sideways (915 x 412 CSS
// pixels, device scale 2.6, touch). Every tap is a real touch event on the canvas; where to tap
// comes from the page's read-only hook, which returns the same node dump as the headless
// driver.
//
//   node web_test.mjs --site build-web/site [--case NAME] [--shots DIR]
//
// Each case runs in a fresh browser context (empty storage). --shots saves the main screen and
// the table at the phone size instead of testing.
import fs from 'node:fs';
import {chromium} from 'playwright-core';
import {serve} from './serve.mjs';
import {decodePng, encodePng} from './png.mjs';
import {find, hand, playWholeGame, playersTurn} from './bot.mjs';

const PHONE = {viewport: {width: 915, height: 412}, deviceScaleFactor: 2.6, hasTouch: true,
               isMobile: true};
// Debian's Chromium draws WebGL headless only with software GL allowed; without
// --disable-dev-shm-usage the page can crash.
const CHROMIUM_ARGS = ['--no-sandbox', '--disable-dev-shm-usage', '--use-angle=swiftshader',
                       '--enable-unsafe-swiftshader'];

class Failure extends Error {}
function check(ok, what) {
  if (!ok) throw new Failure(what);
}

// ---- The game in a page --------------------------------------------------------------------

async function openGame(context, url) {
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => {
    // A missing picture is drawn as a placeholder: as bad as an error for the packaging.
    if (m.type() === 'error' || /cannot load/.test(m.text())) problems.push(m.text());
  });
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(url);
  await ready(page);
  return {page, problems};
}

async function ready(page) {
  await page.waitForFunction(() => window.veska && window.veska.firstFrameAt > 0 &&
                                   window.veska.ready, null, {timeout: 60000});
}

const dump = (page) => page.evaluate(() => window.veska.dump());
const settings = (page) => page.evaluate(() => window.veska.settings());
const setting = async (page, key) => ((await settings(page))[key] || {}).value;

// A real touch at a point of the design area (y up), through the canvas's box on the page.
async function tap(page, x, y) {
  const {width, height} = await page.evaluate(() => window.veska.design());
  const box = await page.locator('#canvas').boundingBox();
  await page.touchscreen.tap(box.x + (x / width) * box.width,
                             box.y + ((height - y) / height) * box.height);
}
async function tapNode(page, what) {
  const node = find(await dump(page), what);
  check(node, `nothing shows "${what}" on ${(await dump(page)).scene}`);
  await tap(page, (node.box[0] + node.box[2]) / 2, (node.box[1] + node.box[3]) / 2);
}

async function waitFor(page, what, test, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const d = await dump(page);
    if (await test(d)) return d;
    if (Date.now() > end) {
      const texts = d.nodes.filter((n) => n.shown && n.opacity > 0 && n.text).map((n) => n.text);
      throw new Failure(`waited in vain for ${what} (on ${d.scene}, showing ` +
                        `${JSON.stringify(texts.slice(0, 12))})`);
    }
    await page.waitForTimeout(100);
  }
}
const showing = (what) => (d) => find(d, what) !== null;
const onScreen = (name) => (d) => d.scene === name && d.stack.length > 0;
// Whether the game on the table is decided: the result sentence is written (it shows a moment
// later, and the result popup follows by itself).
const decided = (d) => d.nodes.some((n) => /Veska and \d+ Hands/.test(n.text || ''));

// The bot's view of a page.
const player = (page) => ({
  dump: () => dump(page),
  tap: (x, y) => tap(page, x, y),
  pause: (ms) => page.waitForTimeout(ms),
});

// What the table shows at rest: every card face and back and every text, and where its centre
// is (the hidden card lying at a seat spins for ever: its box never rests). At rest is unchanged
// over five seconds of the game's own time, longer than the table ever stands still while the
// computer players play on (at most 2.5 s, after a trump is declared). Game time, not the wall
// clock's: a loaded machine gives the page few frames, each moving the game a quarter second at
// most, and a wall-clock second then holds less than the second a computer player's card waits
// at the seat before it flies. A page whose game time stands still is never at rest.
async function tableAtRest(page) {
  const look = async () => {
    const {d, t} = await page.evaluate(() => ({d: window.veska.dump(), t: window.veska.time()}));
    return {t, shown: JSON.stringify(
      d.nodes.filter((n) => n.shown && n.opacity > 0 && (/^PA_Card/.test(n.file) || n.text !== ''))
        .map((n) => [n.file || n.text, Math.round((n.box[0] + n.box[2]) / 2),
                     Math.round((n.box[1] + n.box[3]) / 2)]))};
  };
  const first = await look();
  const end = Date.now() + 60000;
  for (let since = first;;) {
    await page.waitForTimeout(250);
    const now = await look();
    if (now.shown !== since.shown) since = now;
    else if (now.t - since.t >= 5) return JSON.parse(now.shown);
    if (Date.now() > end) {
      const moved = now.t - first.t;
      throw new Failure(moved < 5 ? `the game's time moved ${moved.toFixed(2)} s in a minute`
                                  : 'the table never came to rest');
    }
  }
}

// Waits until the game's clock has moved on by `seconds`: an animation that long is over,
// however few frames a loaded machine gives the page.
async function gameWait(page, seconds) {
  const from = await page.evaluate(() => window.veska.time());
  await page.waitForFunction((until) => window.veska.time() >= until, from + seconds,
                             {polling: 100, timeout: 60000});
}

// What of the list `a` is not in `b` (each entry counted as often as it occurs).
function without(a, b) {
  const left = b.map((e) => JSON.stringify(e));
  return a.map((e) => JSON.stringify(e)).filter((e) => {
    const i = left.indexOf(e);
    if (i < 0) return true;
    left.splice(i, 1);
    return false;
  });
}

// Game time in the context's pages runs `times` as fast as the wall clock: the game steps by
// the time each frame reports (never more than a quarter second at once), so a game plays the
// same, only sooner. `pace(page, times)` changes it from then on.
async function quicken(context, times) {
  await context.addInitScript((k) => {
    const wall = performance.now.bind(performance);
    let from = 0, at = 0;  // the game's time `at` was reached at the wall's `from`
    performance.now = () => at + (wall() - from) * k;
    window.veskaTestPace = (times) => {
      at = performance.now();
      from = wall();
      k = times;
    };
  }, times);
}
const pace = (page, times) => page.evaluate((k) => window.veskaTestPace(k), times);

// What the page's copies to the browser's storage leave there, as the storage keeps them: after
// each transaction that is kept, what the settings say of the open game and which game the
// open journal holds (window.veskaCopies).
async function watchCopies(context) {
  await context.addInitScript(() => {
    const text = (v) => (v && v.contents ? new TextDecoder().decode(v.contents) : null);
    const held = {};  // path -> its text, as the storage holds it
    const copies = window.veskaCopies = [];
    const pending = new Map();  // transaction -> [path, text or undefined when removed]
    const note = (store, path, value) => {
      const t = store.transaction;
      if (!pending.has(t)) {
        pending.set(t, []);
        t.addEventListener('complete', () => {
          for (const [p, v] of pending.get(t)) {
            if (v === undefined) delete held[p]; else held[p] = v;
          }
          pending.delete(t);
          const store = held['/data/settings.veska'];
          const journal = held['/data/journals/open.journal'];
          const number = (re, s) => (s && re.test(s) ? Number(s.match(re)[1]) : null);
          copies.push({open: number(/"JOURNALGAME" (\d+)/, store),
                       journal: number(/(?:^|\n)game (\d+) /, journal)});
        });
        t.addEventListener('abort', () => pending.delete(t));
      }
      pending.get(t).push([path, value]);
    };
    const put = IDBObjectStore.prototype.put;
    const remove = IDBObjectStore.prototype.delete;
    IDBObjectStore.prototype.put = function(value, path) {
      note(this, path, text(value));
      return put.call(this, value, path);
    };
    IDBObjectStore.prototype.delete = function(path) {
      note(this, path, undefined);
      return remove.call(this, path);
    };
  });
}

// Another page of the site, opened before the game's so that the game's page stays in front
// (a page behind another is in the background, where the game's time stands still): hold()
// keeps the game's storage busy with a long transaction of its own, as a slow phone's storage
// can be, until release().
async function storageHolder(context, url) {
  const page = await context.newPage();
  await page.goto(url + 'manifest.webmanifest');
  return {
    hold: () => page.evaluate(() => new Promise((held, failed) => {
      const open = indexedDB.open('/data');
      open.onerror = () => failed(String(open.error));
      open.onsuccess = () => {
        const t = open.result.transaction(['FILE_DATA'], 'readwrite');
        const store = t.objectStore('FILE_DATA');
        window.holding = true;
        const spin = () => {
          if (window.holding) store.get('').onsuccess = spin;
        };
        spin();
        window.released = new Promise((done) => {
          t.oncomplete = () => {
            open.result.close();
            done();
          };
        });
        held();
      };
    })),
    release: () => page.evaluate(() => {
      window.holding = false;
      return window.released;
    }),
  };
}

// The tab ends the way a phone ends one whose memory it needs: its renderer process is killed
// (SIGKILL, by the pid the browser reports), so the page gets no unload, no pagehide and no
// visibilitychange, and nothing has a last chance to save. The browser and the context's
// storage live on. This browser holds only the test's page, so each of its renderers (the
// page's, its service worker's, a spare one) is the tab's.
async function killTab(browser, page) {
  const cdp = await browser.newBrowserCDPSession();
  const {processInfo} = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  const renderers = processInfo.filter((p) => p.type === 'renderer');
  check(renderers.length > 0, 'the browser reports no renderer process');
  const crashed = page.waitForEvent('crash', {timeout: 10000});
  for (const p of renderers) process.kill(p.id, 'SIGKILL');
  await crashed;
}

async function saved(page) {
  await page.waitForFunction(() => window.veska.saved(), null, {timeout: 10000});
}

// Taps `what` until `done` holds: a tap while a screen or popup is still moving in can miss.
async function tapUntil(page, what, done, why) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    await waitFor(page, `"${what}" to show`, showing(what));
    await tapNode(page, what);
    try {
      return await waitFor(page, why, done, 2500);
    } catch (e) {
      if (!(e instanceof Failure)) throw e;
    }
  }
  throw new Failure(`tapping "${what}" never led to ${why}`);
}

const skipTutorialOffer = (page) =>
  tapUntil(page, 'Skip', (d) => !find(d, 'Skip'), 'the tutorial offer closing');

async function toTable(page) {
  await skipTutorialOffer(page);
  await tapUntil(page, 'MS_DSBtn1.png', onScreen('LevelScreen'), 'the level screen');
  await tapUntil(page, 'MS_LS_Play.png', onScreen('PlayArea'), 'the table');
}

async function toProfile(page) {
  await skipTutorialOffer(page);
  await tapUntil(page, 'EditBtn.png', onScreen('Profile'), 'the profile');
  await gameWait(page, 0.6);  // the screen's opening animation
}

// ---- Cases ---------------------------------------------------------------------------------

const CASES = {
  async FirstFrameWithoutConsoleErrors({context, url}) {
    const {page, problems} = await openGame(context, url);
    await page.waitForTimeout(1000);
    check(problems.length === 0, 'console errors: ' + problems.join(' | '));
    // The frame is the game's: many colours over the whole canvas, not a cleared buffer.
    const shot = decodePng(await page.screenshot());
    const colours = new Set();
    for (let gy = 1; gy < 10; ++gy)
      for (let gx = 1; gx < 20; ++gx)
        colours.add(shot.pixel(Math.floor(shot.width * gx / 20), Math.floor(shot.height * gy / 10))
                      .slice(0, 3).join());
    check(colours.size > 20, `the canvas shows only ${colours.size} colours`);
    const size = await page.evaluate(() => [document.getElementById('canvas').width,
                                            document.getElementById('canvas').height]);
    check(size[0] === Math.round(915 * 2.6) && size[1] === Math.round(412 * 2.6),
          `the canvas draws ${size} pixels, not the device's`);
  },

  async TouchTapsPlayAWholeGameAndAReloadKeepsTheCoins({context, url}) {
    await quicken(context, 12);
    const {page, problems} = await openGame(context, url);
    const before = await setting(page, 'TOTALCOINS');
    const result = await playWholeGame(player(page), {maxSteps: 3000});
    check(result.scene === 'LevelComp', 'the game did not reach its result');
    // At rest, the result popup's pictures (on two atlas pages, alternating) take few calls.
    await gameWait(page, 3);
    const frame = await page.evaluate(() => window.veska.frame());
    check(frame.drawCalls >= 1 && frame.drawCalls <= 10,
          `the result popup takes ${frame.drawCalls} draw calls a frame`);
    const coins = await setting(page, 'TOTALCOINS');
    check(coins !== before, `the coins stayed ${before} after a whole game`);
    const counted = await setting(page, 'GAMEPLAYED');
    check(counted === 1, `the game was counted ${counted} times, not once`);
    await saved(page);
    await page.reload();
    await ready(page);
    check(await setting(page, 'TOTALCOINS') === coins, 'the coins changed with the reload');
    await waitFor(page, 'the coins on the main screen', showing(String(coins)));
    check(problems.length === 0, 'console errors: ' + problems.join(' | '));
  },

  async AKilledTabResumesItsGameAsItWas({browser, context, url}) {
    await quicken(context, 12);
    const {page, problems} = await openGame(context, url);
    // The kill comes a few tricks in: three of the player's cards gone from the full hand, face
    // up (the deal, and a hidden card, come before), the game undecided and the table at rest
    // waiting for the player's card. Nothing happens then until the player taps, so the kill
    // surely falls mid-game (a kill while a computer player still thinks would resume a table
    // that goes on to another). A game that reaches its result first (one can be decided
    // within a few tricks) brings the result by itself, which counts it: that one is taken to
    // its result and the next one played.
    let settled = 0, table = null, full = 0;
    const played = (d) => {
      const cards = hand(d);
      if (d.scene !== 'PlayArea' || cards.some((n) => n.file === 'PA_CardBack.png')) return false;
      full = Math.max(full, cards.length);
      return full >= 12 && cards.length <= full - 3;
    };
    while (!table) {
      const d = await playWholeGame(player(page), {maxSteps: 1500,
                                                   until: (d) => decided(d) || played(d)});
      if (d.scene === 'PlayArea' && !decided(d)) {
        const rest = await tableAtRest(page);
        const now = await dump(page);
        if (!decided(now) && playersTurn(now)) table = rest;
        if (!decided(now)) continue;
      }
      check(++settled < 3, `${settled} games in a row ended before a moment to kill came`);
      await waitFor(page, 'the result', onScreen('LevelComp'), 30000);
      await tapUntil(page, 'Next', onScreen('LevelScreen'), 'the next game');
      full = 0;
    }
    const coins = await setting(page, 'TOTALCOINS');
    await saved(page);
    check(await setting(page, 'GAMEPLAYED') === settled && await setting(page, 'JOURNALGAME') > 0,
          'the game on the table is not the open one');
    check(problems.length === 0, 'console errors: ' + problems.join(' | '));
    await killTab(browser, page);

    const again = await openGame(context, url);
    await waitFor(again.page, 'the resume offer', showing('Resume your game?'));
    await tapUntil(again.page, 'Resume', onScreen('PlayArea'), 'the table');
    const back = await tableAtRest(again.page);
    const [gone, come] = [without(table, back), without(back, table)];
    check(gone.length === 0 && come.length === 0,
          `the table came back otherwise: gone ${gone.slice(0, 4).join(' ')}, ` +
          `come ${come.slice(0, 4).join(' ')}`);
    check(await setting(again.page, 'TOTALCOINS') === coins, 'the balance changed with the kill');
    const result = await playWholeGame(player(again.page), {maxSteps: 3000});
    check(result.scene === 'LevelComp', 'the resumed game did not reach its result');
    const counted = (await setting(again.page, 'GAMEPLAYED')) - settled;
    check(counted === 1, `the resumed game was counted ${counted} times, not once`);
    check(again.problems.length === 0, 'console errors: ' + again.problems.join(' | '));
  },

  async EachCopyToTheStorageIsTheFolderOfOneMoment({context, url}) {
    // The result stored, its journal filed and the next game begun while the storage is busy
    // with another page: each transaction the storage keeps must hold the files as they were at
    // one moment, so a kill between any two leaves what a kill of the game's process can leave.
    // (A copy that listed the folder when it was asked for and read the bytes once the storage
    // answered kept the next game's settings beside the last game's open journal: its stake
    // lost, and the game's record in the store pointing at a journal that was not there.)
    await quicken(context, 12);
    await watchCopies(context);
    const storage = await storageHolder(context, url);
    const {page, problems} = await openGame(context, url);
    // The storage is held once the game is decided: nothing is journaled from then to the
    // result, which comes seconds later at the wall clock's pace. Should the result come first
    // all the same (the bot saw the game decided late), the next game is tried.
    let held = false;
    for (let attempt = 1; !held; ++attempt) {
      check(attempt <= 3, 'the result came each time before the storage was held');
      const played = await setting(page, 'GAMEPLAYED');
      const d = await playWholeGame(player(page), {maxSteps: 3000, until: decided});
      if (d.scene === 'PlayArea') {
        await pace(page, 1);
        await saved(page);
        await storage.hold();
        held = true;
        await pace(page, 12);
        if ((await setting(page, 'GAMEPLAYED')) !== played) {
          await storage.release();
          held = false;
        }
      }
      const count = await setting(page, 'JOURNALCOUNT');
      await waitFor(page, 'the result', onScreen('LevelComp'), 30000);
      await tapUntil(page, 'Next', onScreen('LevelScreen'), 'the next game');
      await tapUntil(page, 'MS_LS_Play.png', onScreen('PlayArea'), 'the table');
      await waitFor(page, 'the next game journaled',
                    async () => (await setting(page, 'JOURNALGAME')) === count + 1);
    }
    const before = await page.evaluate(() => window.veskaCopies.length);
    await storage.release();
    await saved(page);
    const copies = await page.evaluate(() => window.veskaCopies);
    check(copies.length > before, 'nothing was copied once the storage was free');
    for (const [i, c] of copies.entries()) {
      check(!c.open || c.journal === c.open,
            `copy ${i + 1} of ${copies.length} holds the settings of game ${c.open} beside ` +
            `the open journal of ${c.journal === null ? 'none' : 'game ' + c.journal}`);
    }
    check(problems.length === 0, 'console errors: ' + problems.join(' | '));
  },

  async ASecondTabWaitsUntilTheFirstIsClosed({context, url}) {
    const first = await openGame(context, url);
    await skipTutorialOffer(first.page);
    await tapUntil(first.page, 'MS_Sound.png', showing('MS_Mute.png'), 'the sound switched off');
    await saved(first.page);

    // The second tab of the same store says so and does not start: its game is never loaded.
    const second = await context.newPage();
    await second.goto(url);
    await second.waitForSelector('#failed', {state: 'visible', timeout: 10000});
    const text = await second.textContent('#failed');
    check(/already open in another tab/.test(text), `the second tab says "${text}"`);
    await second.waitForTimeout(1000);
    check(await second.evaluate(() => !window.Module._veska_dump_json), 'the second tab started');

    // Once the first one is closed, the second starts on what it saved.
    await first.page.close();
    await ready(second);
    check(!(await second.isVisible('#failed')), 'the message stays over the started game');
    check(await setting(second, 'MUSIC') === 0, 'the sound the first tab switched off is on');
    await waitFor(second, 'the sound switched off', showing('MS_Mute.png'));
  },

  async ANameTypedOnTheProfileSurvivesAReload({context, url}) {
    const {page} = await openGame(context, url);
    await toProfile(page);
    await tapNode(page, 'PD_NamePanel.png');
    await page.waitForSelector('#textin', {state: 'visible'});
    for (let i = 0; i < 'Guest'.length; ++i) await page.keyboard.press('Backspace');
    await page.keyboard.type('Mira');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the name stored', async () => (await setting(page, 'PLAYERNAME')) === 'Mira');
    await saved(page);
    await page.reload();
    await ready(page);
    check(await setting(page, 'PLAYERNAME') === 'Mira', 'the name was lost with the reload');
    await waitFor(page, 'the name on the main screen', showing('Mira'));
  },

  async PortraitShowsTheTurnNoticeAndLandscapeTheGame({context, url}) {
    const {page} = await openGame(context, url);
    check(!(await page.isVisible('#turn')), 'the notice shows in landscape');
    await page.setViewportSize({width: 412, height: 915});
    await page.waitForSelector('#turn', {state: 'visible', timeout: 5000});
    await page.setViewportSize({width: 915, height: 412});
    await page.waitForSelector('#turn', {state: 'hidden', timeout: 5000});
    // The drawing buffer followed the rotation back.
    await page.waitForFunction(() => document.getElementById('canvas').width === Math.round(915 * 2.6),
                               null, {timeout: 5000});
  },

  async TheBackGestureOnTheTableOpensTheQuitPopup({context, url}) {
    const {page} = await openGame(context, url);
    await toTable(page);
    await gameWait(page, 0.5);
    check(!find(await dump(page), 'QuitPopY.png'), 'the quit popup shows before the gesture');
    await page.goBack();
    await waitFor(page, 'the quit popup', showing('QuitPopY.png'));
    check(await page.evaluate(() => location.href) === url, 'the gesture left the page');
  },

  async AChosenPictureBecomesThePhotoAndBadFilesChangeNothing({context, url}) {
    const {page} = await openGame(context, url);
    await toProfile(page);
    const choose = async (file) => {
      await tapUntil(page, 'PA_PlayerFrameF.png', showing('Profile_GalBtn.png'), 'the photo panel');
      await gameWait(page, 0.4);  // the panel's opening animation
      const chooser = page.waitForEvent('filechooser', {timeout: 10000});
      await tapNode(page, 'Profile_GalBtn.png');
      const c = await chooser;
      check(c.element && (await c.element().getAttribute('accept')) === 'image/*',
            'the chooser does not ask for pictures');
      await c.setFiles(file);
    };
    await choose({name: 'me.png', mimeType: 'image/png',
                  buffer: encodePng(96, 64, (x, y) => [x * 2, y * 3, 200])});
    await waitFor(page, 'the photo stored', async () =>
      String(await setting(page, 'PLAYERIMAGEPATH')).startsWith('/data/photos/'));
    const photo = await setting(page, 'PLAYERIMAGEPATH');
    await waitFor(page, 'the photo on the profile', showing(photo));

    // A PNG header claiming 60000 x 60000 pixels: refused before any memory is taken.
    const huge = encodePng(1, 1, () => [0, 0, 0]);
    huge.writeUInt32BE(60000, 16);
    huge.writeUInt32BE(60000, 20);
    const bad = [
      {name: 'notes.png', mimeType: 'image/png', buffer: Buffer.from('not a picture at all')},
      {name: 'huge.png', mimeType: 'image/png', buffer: huge},
      {name: 'cut.jpg', mimeType: 'image/jpeg', buffer: Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0, 16])},
    ];
    for (const file of bad) {
      await choose(file);
      await page.waitForSelector('#notice', {state: 'visible', timeout: 5000});
      check(await setting(page, 'PLAYERIMAGEPATH') === photo, `${file.name} changed the photo`);
      check(find(await dump(page), photo), `${file.name} took the photo off the profile`);
      await page.waitForSelector('#notice', {state: 'hidden', timeout: 6000});
    }
  },
};

// ---- Screenshots for the docs --------------------------------------------------------------

async function screenshots({context, url}, dir) {
  const {page} = await openGame(context, url);
  await skipTutorialOffer(page);
  await gameWait(page, 0.8);
  await page.screenshot({path: `${dir}/web_phone_main_screen.png`});
  await tapUntil(page, 'MS_DSBtn1.png', onScreen('LevelScreen'), 'the level screen');
  await tapUntil(page, 'MS_LS_Play.png', onScreen('PlayArea'), 'the table');
  // The hand face up: the first-turn draw taken (a tap on a card of the row), the redeal
  // offer, if any, declined.
  let drawn = false;
  await waitFor(page, 'the hand face up', async (d) => {
    if (find(d, 'Cancel')) await tapNode(page, 'Cancel');
    const row = d.nodes.filter((n) => n.shown && n.opacity === 255 && n.box[1] < 400 &&
                                      n.box[0] >= 0 && n.box[2] <= 2048);
    const backs = row.filter((n) => n.file === 'PA_CardBack.png');
    if (backs.length === 13 && !drawn) {
      await gameWait(page, 1.5);  // the deal ends
      await tap(page, backs[6].box[0] + 40, (backs[6].box[1] + backs[6].box[3]) / 2);
      drawn = true;
    }
    return row.filter((n) => /^PA_Card_\d+_\d+\.png$/.test(n.file)).length >= 13 &&
           backs.length === 0;
  }, 40000);
  await gameWait(page, 0.8);
  await page.screenshot({path: `${dir}/web_phone_table.png`});
}

// ---- Running -------------------------------------------------------------------------------

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
};
const site = option('--site');
if (!site) {
  console.error('usage: node web_test.mjs --site DIR [--case NAME] [--shots DIR]');
  process.exit(2);
}
if (!fs.existsSync(`${site}/index.html`)) {
  console.error(`no site in ${site}: build it with cmake --preset web && cmake --build --preset web`);
  process.exit(1);
}
const only = option('--case');
const names = only ? [only] : Object.keys(CASES);
if (only && !CASES[only]) {
  console.error(`no case ${only}; the cases: ${Object.keys(CASES).join(', ')}`);
  process.exit(2);
}

const {server, url} = await serve(site);
const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                       headless: true, args: CHROMIUM_ARGS});
let failed = 0;
try {
  if (option('--shots')) {
    const context = await browser.newContext(PHONE);
    await screenshots({context, url}, option('--shots'));
    await context.close();
  } else {
    for (const name of names) {
      const context = await browser.newContext(PHONE);
      const started = Date.now();
      try {
        await CASES[name]({browser, context, url});
        console.log(`[ OK ] ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
      } catch (e) {
        ++failed;
        console.log(`[FAIL] ${name}: ${e instanceof Failure ? e.message : e.stack}`);
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
