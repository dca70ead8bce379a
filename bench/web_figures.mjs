// Figures of the browser build (a benchmark, not a test):
//   - transfer sizes: the game's script and .wasm gzipped, the page, and the assets (the first
//     screen's pack against the rest);
//   - time from navigation to the first frame on 127.0.0.1, median of 10 loads, each in a fresh
//     profile (nothing cached, no service worker yet);
//   - frame time of the table mid-deal in Chromium (software GL), from the browser's own timing:
//     requestAnimationFrame intervals, and the main thread's task time per frame from the
//     DevTools performance metrics.
//
//   node bench/web_figures.mjs [build-web/site]     (after cmake --build --preset web)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import url from 'node:url';

const here = path.dirname(url.fileURLToPath(import.meta.url));
const {chromium} = await import(path.join(here, '../tests/web/node_modules/playwright-core/index.mjs'));
const {serve} = await import(path.join(here, '../tests/web/serve.mjs'));

const site = path.resolve(process.argv[2] || path.join(here, '../build-web/site'));
const kb = (n) => (n / 1024).toFixed(1) + ' KB';
const gz = (file) => zlib.gzipSync(fs.readFileSync(path.join(site, file)), {level: 9}).length;
const raw = (file) => fs.statSync(path.join(site, file)).size;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

console.log('Transfer (gzip -9):');
const game = gz('veska-web.wasm') + gz('veska-web.js');
console.log(`  veska-web.wasm + veska-web.js  ${kb(game)}  (raw ${kb(raw('veska-web.wasm') + raw('veska-web.js'))})`);
const page = ['index.html', 'veska.js', 'manifest.webmanifest', 'sw.js'].reduce((t, f) => t + gz(f), 0);
console.log(`  page, manifest, worker         ${kb(page)}`);
const first = gz('assets/first.pack'), rest = gz('assets/rest.pack');
console.log(`  assets: first screen           ${kb(first)}  (raw ${kb(raw('assets/first.pack'))})`);
console.log(`  assets: the rest               ${kb(rest)}  (raw ${kb(raw('assets/rest.pack'))})`);
console.log(`  first screen's share of assets ${(100 * first / (first + rest)).toFixed(0)} %`);
console.log(`  before the first frame         ${kb(game + page + first)}`);

const PHONE = {viewport: {width: 915, height: 412}, deviceScaleFactor: 2.6, hasTouch: true,
               isMobile: true};
const {server, url: address} = await serve(site);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-dev-shm-usage', '--use-angle=swiftshader',
         '--enable-unsafe-swiftshader']});
try {
  const loads = [];
  for (let i = 0; i < 10; ++i) {
    const context = await browser.newContext(PHONE);
    const p = await context.newPage();
    await p.goto(address);
    await p.waitForFunction(() => window.veska && window.veska.firstFrameAt > 0, null,
                            {timeout: 60000});
    loads.push(await p.evaluate(() => window.veska.firstFrameAt));  // since navigation start
    await context.close();
  }
  console.log('Navigation to first frame (127.0.0.1, fresh profile each):');
  console.log(`  median ${median(loads).toFixed(0)} ms  (min ${Math.min(...loads).toFixed(0)}, ` +
              `max ${Math.max(...loads).toFixed(0)}, 10 loads)`);

  // The table mid-deal: through the main screen with real taps, as a player does.
  const context = await browser.newContext(PHONE);
  const p = await context.newPage();
  await p.goto(address);
  await p.waitForFunction(() => window.veska && window.veska.ready, null, {timeout: 60000});
  const tapOn = async (what) => {
    for (let i = 0; i < 100; ++i) {
      const hit = await p.evaluate((w) => {
        const d = window.veska.dump(), size = window.veska.design();
        const n = d.nodes.filter((x) => x.shown && x.opacity > 0 && x.box[2] - x.box[0] > 1 &&
                                        (x.text === w || x.file === w)).pop();
        return n && {x: (n.box[0] + n.box[2]) / 2 / size.width,
                     y: 1 - (n.box[1] + n.box[3]) / 2 / size.height};
      }, what);
      if (hit) {
        await p.waitForTimeout(500);
        const box = await p.locator('#canvas').boundingBox();
        await p.touchscreen.tap(box.x + hit.x * box.width, box.y + hit.y * box.height);
        return;
      }
      await p.waitForTimeout(100);
    }
    throw new Error('no ' + what);
  };
  const scene = () => p.evaluate(() => window.veska.dump().scene);
  const tapInto = async (what, target) => {
    for (let i = 0; i < 5 && (await scene()) !== target; ++i) {
      await tapOn(what);
      await p.waitForTimeout(1200);
    }
    if ((await scene()) !== target) throw new Error('tapping ' + what + ' did not open ' + target);
  };
  await tapOn('Skip');
  await p.waitForTimeout(800);
  await tapInto('MS_DSBtn1.png', 'LevelScreen');
  await tapInto('MS_LS_Play.png', 'PlayArea');
  await p.waitForTimeout(300);  // the deal has begun
  const cdp = await context.newCDPSession(p);
  await cdp.send('Performance.enable');
  const metric = async () => Object.fromEntries(
    (await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  const intervals = await p.evaluate(() => new Promise((resolve) => {
    const out = [];
    let last = 0;
    const step = (t) => {
      if (last) out.push(t - last);
      last = t;
      if (out.length < 120) requestAnimationFrame(step); else resolve(out);
    };
    requestAnimationFrame(step);
  }));
  const after = await metric();
  const frames = intervals.length;
  const task = (after.TaskDuration - before.TaskDuration) * 1000 / frames;
  const script = (after.ScriptDuration - before.ScriptDuration) * 1000 / frames;
  console.log('The table mid-deal, 120 frames (software GL):');
  console.log(`  frame interval median ${median(intervals).toFixed(1)} ms, ` +
              `slowest ${Math.max(...intervals).toFixed(1)} ms`);
  console.log(`  main-thread task time per frame ${task.toFixed(1)} ms ` +
              `(script ${script.toFixed(1)} ms)`);
  await context.close();
} finally {
  await browser.close();
  server.close();
}
