// The browser build against its budgets (make bench-web), five runs, each in a fresh browser profile
// so every run is a first visit: the download as the server sends it (gzip; brotli computed beside
// it), the time from the start of the page's navigation to its first presented frame, and the frame
// rate of an autoplayed race at 540 x 960, beside a bare WebGL2 page (tools/web/baseline.html)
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
const RaceSeconds = 10;
const Budget = { downloadMB: 8, firstFrameMs: 3000, fps: 50 };
const Viewport = { width: 540, height: 960 };
const LevelStart = /^analytics: Level_Start /;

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

// One page in a fresh profile: its first frame, then its frame intervals over `seconds`, from
// `ready` (a console line) on.
async function measure(browser, url, { ready, seconds }) {
  const context = await browser.newContext({ viewport: Viewport, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const log = new Console(page);
  try {
    await page.goto(url);
    const first = await log.waitFor(/^web: first frame at (\d+) ms/, { what: `the first frame of ${url}` });
    if (ready) await log.waitFor(ready, { what: `${ready} on ${url}` });
    // The race is under way (the countdown and the first throw are past).
    await page.waitForTimeout(2000);
    await startFrameProbe(page);
    await page.waitForTimeout(seconds * 1000);
    const frames = await collectFrames(page);
    return { firstFrameMs: Number(first.match[1]), frames };
  } finally {
    await context.close();
  }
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
const game = { firstFrameMs: [], fps: [], p95: [], downloadMB: [] };
const bare = { firstFrameMs: [], fps: [] };
try {
  for (let run = 1; run <= Runs; ++run) {
    const empty = await measure(browser, `${base}baseline.html`, { seconds: RaceSeconds / 2 });
    bare.firstFrameMs.push(empty.firstFrameMs);
    bare.fps.push(1000 / median(empty.frames));

    site.reset();
    const race = await measure(browser, `${base}?autoplay=1&seed=1&print-analytics=1`,
      { ready: LevelStart, seconds: RaceSeconds });
    game.downloadMB.push(downloadBytes(site.bytesSent) / 1e6);
    game.firstFrameMs.push(race.firstFrameMs);
    game.fps.push(1000 / median(race.frames));
    game.p95.push(percentile(race.frames, 95));
    console.log(`run ${run}: first frame ${race.firstFrameMs} ms (bare page ${empty.firstFrameMs} ms), ` +
      `race ${(1000 / median(race.frames)).toFixed(1)} fps over ${race.frames.length} frames ` +
      `(bare page ${(1000 / median(empty.frames)).toFixed(1)} fps)`);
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
console.log(`  race: ${spread(game.fps)} fps, 95th percentile frame ${spread(game.p95)} ms; ` +
  `bare WebGL2 page ${spread(bare.fps)} fps`);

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
