// The browser build in a real browser (make test-web): Chromium headless with WebGL2 on SwiftShader
// opens the served page with an autoplayed race, the race's frame is shot and checked like the
// desktop's screenshots, the race results are read from the console, and a reload must start at the
// level the won race unlocked (the preferences kept in the browser's storage); the race is heard. A phone's device
// pixel ratio must give a drawing buffer of that many pixels. Prints the download size, the time to
// the first frame and the race's frame rate; bench/web/page.bench.mjs holds them against the budgets.
//   node tests/web/page.test.mjs [PAGE_DIR]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  Console, collectFrames, downloadBytes, launchBrowser, median, percentile, servePage, soundPeak, startFrameProbe,
} from '../../tools/web/browser.mjs';

const dir = process.argv[2] || 'build-web';
const out = path.join(dir, 'test-web');
fs.mkdirSync(out, { recursive: true });
const failures = [];
let passed = 0;
function check(name, ok, detail = '') {
  console.log(`  ${name}: ${ok ? 'ok' : 'FAIL'}${detail ? ` (${detail})` : ''}`);
  if (ok) ++passed;
  else failures.push(name);
}

const RaceLine = /^race (\d+): level (\d+), place (\d+), ([\d.]+) s(?:, frame \d+)?$/;
const LevelStart = /^analytics: Level_Start .*"CurrentLevel":(\d+)/;
// A race at the game's pace takes 10 to 20 s; the autoplayer wins most of the first levels.
const RaceTimeoutMs = 150000;
const MaxRacesToAWin = 4;

const site = await servePage(dir);
const browser = await launchBrowser();
const base = `http://127.0.0.1:${site.port}/`;
try {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const log = new Console(page);
  try {
    console.log('web test: the autoplayed race');
    await page.goto(`${base}?autoplay=1&seed=1&print-analytics=1`);
    const first = await log.waitFor(/^web: first frame at (\d+) ms/, { what: 'the first frame' });
    const firstFrameMs = Number(first.match[1]);
    // A first visit's files, before the reload fetches them again.
    const downloaded = downloadBytes(site.bytesSent);
    const sentFiles = [...site.bytesSent];
    const start = await log.waitFor(LevelStart, { what: 'the first level start' });
    check('a new visitor starts at level 1', start.match[1] === '1', `level ${start.match[1]}`);
    await startFrameProbe(page);

    // The race's sound reaches the speakers (throws, hits, music), audible and below clipping.
    const peak = await soundPeak(page, 3000);
    check('the race is audible', peak > 0.01 && peak <= 1, `peak ${peak.toFixed(3)}`);

    // Well into the first race: sky, track, racers and the HUD.
    await page.waitForTimeout(3000);
    const shot = path.join(out, 'race.png');
    await page.screenshot({ path: shot });
    let shows = true;
    try {
      console.log(execFileSync('python3', ['tools/check_screenshot.py', shot], { encoding: 'utf8' }).trimEnd());
    } catch (error) {
      console.log(String(error.stdout || error.message).trimEnd());
      shows = false;
    }
    check('the screenshot shows the race', shows, shot);

    // Races until the player wins one (that one moves the level on).
    let race = null;
    let from = 0;
    for (let n = 1; n <= MaxRacesToAWin; ++n) {
      const found = await log.waitFor(RaceLine, { from, timeoutMs: RaceTimeoutMs, what: `race ${n}'s result` });
      from = found.index + 1;
      const [, number, level, place, seconds] = found.match.map(Number);
      console.log(`  ${found.line.text}`);
      check(`race ${n}'s result reads right`, number === n && level >= 1 && place >= 1 && place <= 5 && seconds > 2,
        found.line.text);
      if (place === 1) {
        race = { level, index: found.index };
        break;
      }
    }
    const frames = await collectFrames(page);
    await page.screenshot({ path: path.join(out, 'after-race.png') });
    check(`the player wins within ${MaxRacesToAWin} races`, race !== null);

    if (race) {
      // The win's save reaches the browser's storage, then a reload starts at the next level.
      await log.waitFor(/^storage: saved$/, { from: race.index - 3 > 0 ? race.index - 3 : 0, what: 'the save' });
      const beforeReload = log.length;
      await page.reload();
      const again = await log.waitFor(LevelStart, { from: beforeReload, what: 'the level start after the reload' });
      check('a reload keeps the level', Number(again.match[1]) === race.level + 1,
        `won level ${race.level}, started at ${again.match[1]}`);
      const firstRunAgain = log.lines.slice(beforeReload).some((line) => line.text.startsWith('analytics: FirstRun'));
      check('a reload is not a first run', !firstRunAgain);
    }

    const interval = median(frames);
    console.log('web test: figures');
    console.log(`  download: ${(downloaded / 1e6).toFixed(2)} MB compressed (${sentFiles
      .map(([file, bytes]) => `${file} ${(bytes / 1e3).toFixed(0)} kB`).join(', ')})`);
    console.log(`  first frame: ${firstFrameMs} ms after the page began loading`);
    const mean = (1000 * frames.length) / frames.reduce((sum, ms) => sum + ms, 0);
    console.log(`  race: ${(1000 / interval).toFixed(1)} fps median, ${mean.toFixed(1)} on average (${interval.toFixed(1)} ms a frame, ` +
      `95th percentile ${percentile(frames, 95).toFixed(1)} ms, ${frames.length} frames) at 540 x 960`);
  } finally {
    fs.writeFileSync(path.join(out, 'console.txt'), log.text());
    await context.close();
  }

  // A phone: 360 x 640 points at three pixels a point.
  console.log('web test: a phone screen');
  const phone = await browser.newContext({
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const phonePage = await phone.newPage();
  const phoneLog = new Console(phonePage);
  try {
    await phonePage.goto(`${base}?seed=1&mute=1&print-analytics=1`);
    await phoneLog.waitFor(/^web: first frame at/, { what: 'the first frame on the phone' });
    // Past the frames in which the race ignores a press (GameManager::StartFrameThreshold).
    await phonePage.waitForTimeout(2000);
    const startedBeforeTap = phoneLog.lines.some((line) => LevelStart.test(line.text));
    const canvas = await phonePage.evaluate(() => {
      const c = document.getElementById('canvas');
      const box = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: box.width, cssHeight: box.height };
    });
    check('the canvas fills the portrait screen', canvas.cssWidth === 360 && canvas.cssHeight === 640,
      `${canvas.cssWidth} x ${canvas.cssHeight} points`);
    check('the drawing buffer has the device pixels', canvas.width === 1080 && canvas.height === 1920,
      `${canvas.width} x ${canvas.height} pixels`);
    await phonePage.screenshot({ path: path.join(out, 'phone.png') });
    // The race waits for the first press: a finger on the screen starts it.
    await phonePage.touchscreen.tap(180, 480);
    const tapped = await phoneLog
      .waitFor(LevelStart, { timeoutMs: 10000, what: 'the race started by a tap' })
      .then(() => true, () => false);
    check('a tap starts the race', !startedBeforeTap && tapped);
    await phonePage.waitForTimeout(1500);
    await phonePage.screenshot({ path: path.join(out, 'phone-tapped.png') });
  } finally {
    fs.writeFileSync(path.join(out, 'console-phone.txt'), phoneLog.text());
    await phone.close();
  }

  // A desktop browser: a mouse press starts the race likewise.
  console.log('web test: a mouse');
  const desktop = await browser.newContext({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 });
  const desktopPage = await desktop.newPage();
  const desktopLog = new Console(desktopPage);
  try {
    await desktopPage.goto(`${base}?seed=1&mute=1&print-analytics=1`);
    await desktopLog.waitFor(/^web: first frame at/, { what: 'the first frame on the desktop' });
    await desktopPage.waitForTimeout(2000);
    const column = await desktopPage.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      return { x: box.x, width: box.width, height: box.height };
    });
    // A wide screen shows a portrait column at full height.
    check('a wide screen shows a portrait column', column.height === 800 && Math.abs(column.width - 450) <= 1,
      `${column.width} x ${column.height} points`);
    const startedBeforeClick = desktopLog.lines.some((line) => LevelStart.test(line.text));
    await desktopPage.mouse.click(column.x + column.width / 2, column.height / 2);
    const clicked = await desktopLog
      .waitFor(LevelStart, { timeoutMs: 10000, what: 'the race started by a click' })
      .then(() => true, () => false);
    check('a mouse press starts the race', !startedBeforeClick && clicked);
  } finally {
    fs.writeFileSync(path.join(out, 'console-desktop.txt'), desktopLog.text());
    await desktop.close();
  }
} finally {
  await browser.close();
  site.server.close();
}

console.log(`web: ${passed} passed, ${failures.length} failed`);
if (failures.length) {
  console.log(`web test: FAILED: ${failures.join('; ')} (console and screenshots in ${out})`);
  process.exit(1);
}
console.log(`web test: passed (screenshots and console in ${out})`);
