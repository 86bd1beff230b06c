// The page's static server (tools/web/serve.mjs) as a browser and a static host's clients meet
// it: files compressed where asked, a file asked for again unchanged answered without a body,
// nothing outside its folder, a malformed address refused without bringing it down, and files
// sent under another type where asked.
//
//   node ServeTest.mjs
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { gunzipSync } from 'node:zlib';

import { serve } from '../../tools/web/serve.mjs';

const folder = mkdtempSync(join(tmpdir(), 'kostibal-serve-'));
const page = '<!doctype html><title>Kostibal</title>'.repeat(50);
writeFileSync(join(folder, 'index.html'), page);
mkdirSync(join(folder, 'icons'));
const icon = Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);
writeFileSync(join(folder, 'icons', 'kostibal-192.png'), icon);
const server = await serve(folder);
const port = server.address().port;

// One raw request, so that the address goes out exactly as written.
function get(path, headers = {}) {
  return new Promise((done, fail) => {
    const asked = request({ host: '127.0.0.1', port, path, headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(parts) }));
    });
    asked.on('error', fail);
    asked.end();
  });
}

test('a page is sent compressed to a browser that takes gzip, and as it is to one that does not', async () => {
  const compressed = await get('/', { 'Accept-Encoding': 'gzip, deflate' });
  assert.equal(compressed.status, 200);
  assert.equal(compressed.headers['content-encoding'], 'gzip');
  assert.equal(compressed.headers['content-type'], 'text/html; charset=utf-8');
  assert.ok(compressed.body.length < page.length / 4, `${compressed.body.length} bytes`);
  assert.equal(gunzipSync(compressed.body).toString(), page);
  const plain = await get('/index.html');
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.equal(plain.body.toString(), page);
});

test('an icon, compressed already, goes as it is', async () => {
  const reply = await get('/icons/kostibal-192.png', { 'Accept-Encoding': 'gzip' });
  assert.equal(reply.status, 200);
  assert.equal(reply.headers['content-type'], 'image/png');
  assert.equal(reply.headers['content-encoding'], undefined);
  assert.deepEqual(reply.body, icon);
});

test('a file asked for again unchanged costs no body, and a changed one is sent whole', async () => {
  const first = await get('/index.html', { 'Accept-Encoding': 'gzip' });
  const tag = first.headers.etag;
  assert.ok(tag, 'no validator');
  const again = await get('/index.html', { 'Accept-Encoding': 'gzip', 'If-None-Match': tag });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  writeFileSync(join(folder, 'index.html'), `${page}<!-- changed -->`);
  const changed = await get('/index.html', { 'If-None-Match': tag });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.etag, tag);
  assert.ok(changed.body.toString().endsWith('<!-- changed -->'));
});

test('nothing outside the folder is served, and a malformed address is refused', async () => {
  assert.equal((await get('/../../etc/passwd')).status, 404);
  assert.equal((await get('/%2e%2e/%2e%2e/etc/passwd')).status, 404);
  assert.equal((await get('/%E0%A4%A')).status, 400);
  assert.equal((await get('/missing.js')).status, 404);
  // Still serving.
  assert.equal((await get('/')).status, 200);
});

test('another folder served takes the place of the first at the same address', async () => {
  const other = mkdtempSync(join(tmpdir(), 'kostibal-serve-'));
  try {
    writeFileSync(join(other, 'index.html'), '<!doctype html><title>Next</title>');
    await server.serveFolder(other);
    assert.equal(server.address().port, port);
    const next = await get('/');
    assert.equal(next.status, 200);
    assert.equal(next.body.toString(), '<!doctype html><title>Next</title>');
    // Nothing of the first folder is left to be served.
    assert.equal((await get('/icons/kostibal-192.png')).status, 404);
    await assert.rejects(server.serveFolder(join(other, 'missing')), /is not a folder/);
    assert.equal((await get('/')).body.toString(), '<!doctype html><title>Next</title>');
  } finally {
    await server.serveFolder(folder);
    rmSync(other, { recursive: true, force: true });
  }
  assert.deepEqual((await get('/icons/kostibal-192.png')).body, icon);
});

test('files sent under another type keep it, even when asked for again unchanged', async () => {
  const first = await get('/icons/kostibal-192.png');
  assert.equal(first.headers['content-type'], 'image/png');
  server.sendAs('.png', 'application/octet-stream');
  try {
    const other = await get('/icons/kostibal-192.png');
    assert.equal(other.headers['content-type'], 'application/octet-stream');
    assert.deepEqual(other.body, icon);
    const again = await get('/icons/kostibal-192.png', { 'If-None-Match': other.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.headers['content-type'], 'application/octet-stream');
    // The others keep theirs.
    assert.equal((await get('/')).headers['content-type'], 'text/html; charset=utf-8');
  } finally {
    server.sendAs('.png', 'image/png');
  }
  assert.equal((await get('/icons/kostibal-192.png')).headers['content-type'], 'image/png');
});

test.after(() => {
  server.close();
  rmSync(folder, { recursive: true, force: true });
});
