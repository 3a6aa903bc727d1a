// What the web test and the web benchmark share: the page folder served on localhost, Debian's
// Chromium started headless with WebGL2 on its software renderer (SwiftShader), a page's console
// read line by line, and the page's frame intervals.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// The browser to drive: $CHROMIUM, else the first of these on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (install it with tools/deps.sh web, or set CHROMIUM)');
}

// The page folder on a free port, with the bare WebGL2 page the benchmark compares against.
export async function servePage(dir) {
  if (!fs.existsSync(path.join(dir, 'index.html')))
    throw new Error(`${dir}/index.html is missing; build the page first (make web)`);
  return serve(dir, { extra: { '/baseline.html': path.join(here, 'baseline.html') } });
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      // WebGL2 without a GPU: ANGLE on SwiftShader.
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--ignore-gpu-blocklist',
      // This machine's network is closed: no background connections that fail by the dozen.
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--no-first-run',
      // Sound may start without a tap (nothing hears it here).
      '--autoplay-policy=no-user-gesture-required',
    ],
  });
}

// A page's console, kept in order with the time each line came (ms since the run started).
export class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    this.start = Date.now();
    page.on('console', (message) => this.add(message.text()));
    page.on('pageerror', (error) => this.add(`pageerror: ${error.message}`));
  }

  add(text) {
    for (const line of text.split('\n')) {
      this.lines.push({ text: line, at: Date.now() - this.start });
      for (const waiter of [...this.waiters]) waiter();
    }
  }

  // Resolves with the first line from index `from` on that matches `pattern` (its match and its
  // index); rejects after `timeoutMs` saying what was waited for.
  waitFor(pattern, { from = 0, timeoutMs = 60000, what = String(pattern) } = {}) {
    return new Promise((resolve, reject) => {
      const look = () => {
        for (let i = from; i < this.lines.length; ++i) {
          const match = this.lines[i].text.match(pattern);
          if (match) {
            finish();
            resolve({ match, index: i, line: this.lines[i] });
            return true;
          }
        }
        return false;
      };
      const timer = setTimeout(() => {
        finish();
        reject(new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`));
      }, timeoutMs);
      const finish = () => {
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== look);
      };
      if (!look()) this.waiters.push(look);
    });
  }

  get length() {
    return this.lines.length;
  }

  text() {
    return this.lines.map((l) => `${(l.at / 1000).toFixed(2)}s ${l.text}`).join('\n') + '\n';
  }
}

// Starts recording the intervals between the page's display frames (the game runs one frame in
// each); collectFrames returns those since the last call.
export async function startFrameProbe(page) {
  await page.evaluate(() => {
    window.kunaiFrameIntervals = [];
    const request = window.kunaiUntimedFrameRequest || window.requestAnimationFrame.bind(window);
    let last;
    const tick = (time) => {
      if (last !== undefined) window.kunaiFrameIntervals.push(time - last);
      last = time;
      request(tick);
    };
    request(tick);
  });
}

export async function collectFrames(page) {
  return page.evaluate(() => window.kunaiFrameIntervals.splice(0));
}

// The loudest sample the game sends to the speakers over `ms` (0 to 1; NaN when the page has no
// sound running): an analyser on SDL's audio node, which the speakers keep playing.
export async function soundPeak(page, ms) {
  return page.evaluate(async (duration) => {
    const sdl = window.Module && Module.SDL2;
    if (!sdl || !sdl.audioContext || sdl.audioContext.state !== 'running' || !sdl.audio) return NaN;
    const analyser = sdl.audioContext.createAnalyser();
    analyser.fftSize = 2048;
    sdl.audio.scriptProcessorNode.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    let peak = 0;
    for (const end = performance.now() + duration; performance.now() < end;) {
      await new Promise((resolve) => setTimeout(resolve, 20));
      analyser.getFloatTimeDomainData(samples);
      for (const sample of samples) peak = Math.max(peak, Math.abs(sample));
    }
    sdl.audio.scriptProcessorNode.disconnect(analyser);
    return peak;
  }, ms);
}

export function median(values) {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

export function percentile(values, p) {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

// The bytes a first visit downloads, compressed as the server sent them.
export function downloadBytes(bytesSent) {
  let total = 0;
  for (const [file, bytes] of bytesSent) if (file !== '/baseline.html') total += bytes;
  return total;
}
