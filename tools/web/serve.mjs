// Serves the web build's page folder on localhost the way a web server would: the right types
// (application/wasm lets the browser compile while it downloads), gzip for clients that take it,
// and nothing outside the folder. Counts the bytes it sent, so a test can tell the download size.
//   node tools/web/serve.mjs [DIR] [PORT]        (make web-serve)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
};

// Starts the server; resolves with { server, port, bytesSent (a Map of path to bytes), reset() }.
// `extra` maps more paths ("/baseline.html") to files elsewhere.
export function serve(dir, { port = 0, host = '127.0.0.1', extra = {} } = {}) {
  const root = path.resolve(dir);
  const compressed = new Map(); // file -> { mtimeMs, size, body }
  const bytesSent = new Map();

  function fileFor(urlPath) {
    if (urlPath in extra) return extra[urlPath];
    const name = urlPath === '/' ? 'index.html' : urlPath.slice(1);
    // Only the folder's own files: no subfolders, no way out of it.
    if (!name || name.includes('/') || name.includes('\\') || name.startsWith('.')) return null;
    return path.join(root, name);
  }

  function gzipped(file, stat) {
    const cached = compressed.get(file);
    if (cached && cached.mtimeMs === stat.mtimeMs && cached.size === stat.size) return cached.body;
    const body = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
    compressed.set(file, { mtimeMs: stat.mtimeMs, size: stat.size, body });
    return body;
  }

  const server = http.createServer((request, response) => {
    let urlPath;
    try {
      urlPath = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const file = fileFor(urlPath);
    let stat = null;
    try {
      stat = file && fs.statSync(file);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile() || !['GET', 'HEAD'].includes(request.method)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
    };
    let body;
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = gzipped(file, stat);
      headers['Content-Encoding'] = 'gzip';
    } else {
      body = fs.readFileSync(file);
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    if (request.method === 'GET') {
      response.end(body);
      bytesSent.set(urlPath, (bytesSent.get(urlPath) || 0) + body.length);
    } else {
      response.end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () =>
      resolve({ server, port: server.address().port, bytesSent, reset: () => bytesSent.clear() }));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`serve: ${dir}/index.html is missing; build the page first (make web)`);
    process.exit(2);
  }
  const { port: bound } = await serve(dir, { port });
  console.log(`Serving ${dir} on http://localhost:${bound}/ (Ctrl+C stops)`);
  console.log(`  autoplayed: http://localhost:${bound}/?autoplay=1&seed=1`);
}
