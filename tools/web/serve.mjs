// A static web server for the game's page folder, on the loopback address only.
//
//   node tools/web/serve.mjs FOLDER [PORT]
//
// Serves FOLDER on http://127.0.0.1:PORT/ (8080 unless given; 0 picks a free port) until
// stopped, as a static host would: gzip-compressed where the browser takes it, and with a
// validator that spares the body of a file asked for again unchanged. Also imported by the web
// tests, which start it on a free port of their own.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  // Browsers compile a module while it downloads only when it comes with this type.
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.data': 'application/octet-stream',
  // The page's manifest and icons, for installing it.
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// What is worth compressing: everything but the icons, which PNG compresses already.
const Compressible = new Set(['.html', '.js', '.wasm', '.txt', '.data', '.webmanifest']);

// folder as an absolute path; throws when it is no folder.
async function folderPath(folder) {
  const root = resolve(folder);
  const info = await stat(root).catch(() => null);
  if (!info || !info.isDirectory()) {
    throw new Error(`${folder} is not a folder`);
  }
  return root;
}

// Starts serving folder; resolves to the server once it listens, with its URL, with
// serveFolder(other), which serves another folder from then on at the same address: the port
// is held throughout, so that nothing else on the machine can take it in between, and with
// sendAs(extension, type), which sends the files of that extension under another type from then
// on, as a host that does not know them does.
export async function serve(folder, port = 0) {
  let root = await folderPath(folder);
  const types = { ...Types };
  const compressed = new Map();  // gzipped bodies by their files' tags
  const server = createServer(async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad request\n');
      return;
    }
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    if (path.endsWith('/')) {
      file = join(file, 'index.html');
    }
    try {
      const body = await readFile(file);
      // A validator, so that asking again (the service worker, a reload) costs no body while
      // the file is unchanged; weak, as it stands for the compressed body too.
      const tag = `W/"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
      const headers = {
        'Content-Type': types[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: tag,
        Vary: 'Accept-Encoding',
      };
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      // Compressed, as static hosts send it, wherever the browser takes it.
      let sent = body;
      if (Compressible.has(extname(file)) &&
          /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
        sent = compressed.get(tag) ?? gzipSync(body, { level: 9 });
        compressed.set(tag, sent);
        headers['Content-Encoding'] = 'gzip';
      }
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : sent);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  await new Promise((resolveListen, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolveListen);
  });
  server.url = `http://127.0.0.1:${server.address().port}/`;
  server.serveFolder = async (other) => {
    root = await folderPath(other);
  };
  server.sendAs = (extension, type) => {
    types[extension] = type;
  };
  return server;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port = '8080'] = process.argv.slice(2);
  if (!folder || !/^\d+$/.test(port)) {
    console.error('usage: node tools/web/serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port)).then(
    (server) => console.log(`Serving ${folder} on ${server.url} (Ctrl+C stops it)`),
    (error) => {
      console.error(`serve: ${error.message}`);
      process.exit(1);
    },
  );
}
