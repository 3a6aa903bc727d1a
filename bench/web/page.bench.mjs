// The browser build against its budgets (make bench-web), five runs, each in a fresh browser profile
// so every run is a first visit: the download as the server sends it (gzip; brotli computed beside
// it), the time from the start of the page's navigation to its first presented frame, and the frame
// rate of an autoplayed race at 540 x 960 from its start to its finish, beside a bare WebGL2 page (tools/web/baseline.html)
// measured in the same run, which is what the browser itself costs on this machine.
//   node bench/web/page.bench.mjs [PAGE_DIR]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {
  Console, collectFrames, downloadBytes, launchBrowser, median, percentile, servePage, startFrameProbe,
} from '../../tools/web/browser.mjs';

const dir = process.argv[2] || 'build-web';
const Runs = 5;
const BareSeconds = 5;
const Budget = { downloadMB: 8, firstFrameMs: 3000, fps: 50 };
const Viewport = { width: 540, height: 960 };
const LevelStart = /^analytics: Level_Start /;
const RaceLine = /^race 1: /;

// The page's files as a server would send them, compressed both ways.
function compressedSizes() {
  let gzip = 0;
  let brotli = 0;
  let raw = 0;
  for (const name of ['index.html', 'kunai-race.js', 'kunai-race.wasm', 'kunai-race.data']) {
    const body = fs.readFileSync(path.join(dir, name));
    raw += body.length;
    gzip += zlib.gzipSync(body, { level: 9 }).length;
    brotli += zlib.brotliCompressSync(body, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length },
    }).length;
  }
  return { raw, gzip, brotli };
}

// One page in a fresh profile: its first frame, then its frame intervals from `ready` (a console
// line) on, until `until` (a console line) or for `seconds`.
async function measure(browser, url, { ready, until, seconds }) {
  const context = await browser.newContext({ viewport: Viewport, deviceScaleFactor: 1 });
  // How long each frame callback runs on the page's main thread: the game's own frame (the
  // WebAssembly and the GL calls it queues), apart from the drawing, which the GPU process does.
  await context.addInitScript(() => {
    const request = window.requestAnimationFrame.bind(window);
    // The frame probe's own callbacks are not timed.
    window.kunaiUntimedFrameRequest = request;
    window.kunaiCallbackMs = [];
    window.requestAnimationFrame = (callback) => request((time) => {
      const start = performance.now();
      try {
        callback(time);
      } finally {
        window.kunaiCallbackMs.push(performance.now() - start);
      }
    });
  });
  const page = await context.newPage();
  const log = new Console(page);
  try {
    await page.goto(url);
    const first = await log.waitFor(/^web: first frame at (\d+) ms/, { what: `the first frame of ${url}` });
    if (ready) await log.waitFor(ready, { what: `${ready} on ${url}` });
    await startFrameProbe(page);
    await page.evaluate(() => window.kunaiCallbackMs.splice(0));
    if (until) {
      await log.waitFor(until, { timeoutMs: 150000, what: `${until} on ${url}` });
    } else {
      await page.waitForTimeout(seconds * 1000);
    }
    const frames = await collectFrames(page);
    const callbacks = await page.evaluate(() => window.kunaiCallbackMs.splice(0));
    return { firstFrameMs: Number(first.match[1]), frames, callbackMs: median(callbacks) };
  } finally {
    await context.close();
  }
}

// Frames a second over the whole span (what a median interval hides: the slow frames).
function meanFps(frames) {
  return (1000 * frames.length) / frames.reduce((sum, interval) => sum + interval, 0);
}

function spread(values, digits = 1) {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${median(sorted).toFixed(digits)} (min ${sorted[0].toFixed(digits)}, ` +
    `max ${sorted[sorted.length - 1].toFixed(digits)})`;
}

const sizes = compressedSizes();
const site = await servePage(dir);
const browser = await launchBrowser();
const base = `http://127.0.0.1:${site.port}/`;
const game = { firstFrameMs: [], fps: [], meanFps: [], p95: [], callbackMs: [], downloadMB: [] };
const bare = { firstFrameMs: [], fps: [] };
try {
  for (let run = 1; run <= Runs; ++run) {
    const empty = await measure(browser, `${base}baseline.html`, { seconds: BareSeconds });
    bare.firstFrameMs.push(empty.firstFrameMs);
    bare.fps.push(1000 / median(empty.frames));

    site.reset();
    const race = await measure(browser, `${base}?autoplay=1&seed=1&print-analytics=1`,
      { ready: LevelStart, until: RaceLine });
    game.downloadMB.push(downloadBytes(site.bytesSent) / 1e6);
    game.firstFrameMs.push(race.firstFrameMs);
    game.fps.push(1000 / median(race.frames));
    game.meanFps.push(meanFps(race.frames));
    game.p95.push(percentile(race.frames, 95));
    game.callbackMs.push(race.callbackMs);
    console.log(`run ${run}: first frame ${race.firstFrameMs} ms (bare page ${empty.firstFrameMs} ms), ` +
      `race ${(1000 / median(race.frames)).toFixed(1)} fps median, ${meanFps(race.frames).toFixed(1)} mean ` +
      `over ${race.frames.length} frames (bare page ${(1000 / median(empty.frames)).toFixed(1)} fps)`);
  }
} finally {
  await browser.close();
  site.server.close();
}

const mb = (bytes) => (bytes / 1e6).toFixed(2);
console.log(`\nweb bench: ${Runs} runs at ${Viewport.width} x ${Viewport.height}, each a first visit`);
console.log(`  download: ${mb(sizes.raw)} MB as files, ${mb(sizes.gzip)} MB gzip, ${mb(sizes.brotli)} MB brotli; ` +
  `sent by the server (gzip) ${spread(game.downloadMB, 2)} MB`);
console.log(`  first frame: ${spread(game.firstFrameMs, 0)} ms; bare WebGL2 page ${spread(bare.firstFrameMs, 0)} ms`);
console.log(`  race (from its start to the finish): ${spread(game.fps)} fps from the median frame, ` +
  `${spread(game.meanFps)} fps on average, 95th percentile frame ${spread(game.p95)} ms; ` +
  `bare WebGL2 page ${spread(bare.fps)} fps`);
console.log(`  the game's frame on the page's main thread: ${spread(game.callbackMs, 2)} ms (the rest of a ` +
  'frame is the drawing, in the GPU process: on this machine, software on the CPU)');

const missed = [];
if (sizes.gzip / 1e6 > Budget.downloadMB) missed.push(`download over ${Budget.downloadMB} MB`);
if (median(game.firstFrameMs) > Budget.firstFrameMs) missed.push(`first frame later than ${Budget.firstFrameMs} ms`);
if (median(game.fps) < Budget.fps) missed.push(`race under ${Budget.fps} fps`);
if (missed.length) {
  console.log(`web bench: over budget: ${missed.join('; ')}`);
  process.exit(1);
}
console.log(`web bench: within budget (download <= ${Budget.downloadMB} MB, first frame <= ` +
  `${Budget.firstFrameMs} ms, race >= ${Budget.fps} fps)`);
