// Plays the game's page in the system's Chromium for the web tests and benchmarks: serves the
// page on the loopback address, loads it in a headless browser, and carries out commands that
// arrive as JSON lines on a socket, answering each with one JSON line.
//
//   node driver.mjs SITE-FOLDER SOCKET-FD [DEVICE-SCALE]
//
// Commands ({"cmd": ...}): "start", "title", "grab", "down", "move", "up", "dialogs",
// "errors", "cpu", "blank", "frames", "quit". Pointer points are in canvas pixels and may lie
// outside the canvas. Every answer has "ok"; a failed command answers "ok": false and "error".
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { PNG } from 'pngjs';
import puppeteer from 'puppeteer-core';

import { serve } from '../../tools/web/serve.mjs';

const [site, fdText, scaleText = '1'] = process.argv.slice(2);
if (!site || !/^\d+$/.test(fdText ?? '') || !(Number(scaleText) > 0)) {
  console.error('usage: node driver.mjs SITE-FOLDER SOCKET-FD [DEVICE-SCALE]');
  process.exit(2);
}
const deviceScale = Number(scaleText);
const chromium = process.env.KOSTIBAL_CHROMIUM || '/usr/bin/chromium';
// KOSTIBAL_WEB_DEBUG=1 prints every command and everything the page logs, on standard error.
const debug = process.env.KOSTIBAL_WEB_DEBUG === '1';
const here = dirname(fileURLToPath(import.meta.url));

const channel = new Socket({ fd: Number(fdText), readable: true, writable: true });
const profile = mkdtempSync(join(tmpdir(), 'kostibal-chromium-'));
let server;
let browser;
let page;
let canvas;  // the canvas's top-left corner in CSS pixels of the page
const dialogs = [];
const errors = [];

async function launch() {
  server = await serve(resolve(site));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    // The machine has no network but the loopback: nothing of Chromium's own may go out.
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
      '--disable-default-apps', '--disable-extensions', '--mute-audio',
      // No GPU here: WebGL runs on Chromium's software rasteriser, which it asks to be let in.
      '--enable-unsafe-swiftshader'],
    defaultViewport: { width: 640, height: 720, deviceScaleFactor: deviceScale },
  });
  page = (await browser.pages())[0] ?? (await browser.newPage());
  // A player answers the box as soon as it shows; what it said is kept for the tests.
  page.on('dialog', async (dialog) => {
    dialogs.push({ type: dialog.type(), message: dialog.message() });
    if (debug) {
      console.error(`driver: ${dialog.type()} ${JSON.stringify(dialog.message())}`);
    }
    await dialog.accept();
  });
  page.on('pageerror', (error) => errors.push(String(error.message ?? error)));
  page.on('console', (message) => {
    if (debug) {
      console.error(`page ${message.type()}: ${message.text()}`);
    }
    if (message.type() === 'error') {
      errors.push(message.text());
    }
  });
}

async function start() {
  await page.goto(server.url, { waitUntil: 'load' });
  const box = await page.$eval('#canvas', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  canvas = box;
  return { canvas: box, scale: deviceScale };
}

// The pixels of the canvas's area of the page as the screen shows them, in device pixels.
async function grab() {
  const png = await page.screenshot({
    type: 'png',
    clip: { x: canvas.x, y: canvas.y, width: canvas.width, height: canvas.height },
  });
  const image = PNG.sync.read(Buffer.from(png));
  const rgb = Buffer.alloc(image.width * image.height * 3);
  for (let i = 0, j = 0; i < image.data.length; i += 4, j += 3) {
    rgb[j] = image.data[i];
    rgb[j + 1] = image.data[i + 1];
    rgb[j + 2] = image.data[i + 2];
  }
  return { width: image.width, height: image.height, rgb: rgb.toString('base64') };
}

const at = (point) => [canvas.x + point[0], canvas.y + point[1]];

// CPU seconds (user and system) of the browser and every process below it.
function browserCpuSeconds() {
  const ticksPerSecond = 100;
  const parents = new Map();
  const cpu = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) {
      continue;
    }
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      cpu.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch {
      // The process ended while it was being looked at.
    }
  }
  const root = browser.process().pid;
  let total = 0;
  for (const [pid, ticks] of cpu) {
    for (let p = pid; p > 1; p = parents.get(p) ?? 0) {
      if (p === root) {
        total += ticks;
        break;
      }
    }
  }
  return total / ticksPerSecond;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Animation frames from the move that starts a slide to the title's change: the button is
// pressed first, then a counter of frames runs in the page while the move is made and the
// slide runs.
async function frames(command) {
  const before = await page.title();
  await page.mouse.move(...at(command.from));
  await page.mouse.down({ button: 'left' });
  await page.evaluate(() => {
    window.kostibalFrames = { count: 0, running: true };
    const tick = () => {
      if (window.kostibalFrames.running) {
        window.kostibalFrames.count += 1;
        requestAnimationFrame(tick);
      }
    };
    requestAnimationFrame(tick);
  });
  const started = Date.now();
  await page.mouse.move(...at(command.to));
  await page.waitForFunction((t) => document.title !== t, { polling: 'raf', timeout: 10000 }, before);
  const elapsed = Date.now() - started;
  const count = await page.evaluate(() => {
    window.kostibalFrames.running = false;
    return window.kostibalFrames.count;
  });
  await page.mouse.up({ button: 'left' });
  return { frames: count, ms: elapsed, title: await page.title() };
}

const handlers = {
  start,
  title: async () => ({ title: await page.title() }),
  grab,
  down: async (c) => {
    await page.mouse.move(...at(c.at));
    await page.mouse.down({ button: c.button });
    return {};
  },
  move: async (c) => {
    await page.mouse.move(...at(c.to), { steps: c.steps ?? 1 });
    return {};
  },
  up: async (c) => {
    await page.mouse.up({ button: c.button });
    return {};
  },
  dialogs: async () => ({ dialogs }),
  errors: async () => ({ errors }),
  cpu: async (c) => {
    const before = browserCpuSeconds();
    await sleep(c.ms);
    return { cpuMs: (browserCpuSeconds() - before) * 1000 };
  },
  // The game's tab closed and an empty one in its place, so that nothing of the game's stays
  // behind in the browser (a navigation could keep it cached).
  blank: async () => {
    const blank = await browser.newPage();
    await page.close();
    page = blank;
    return {};
  },
  frames,
};

async function stop() {
  await browser?.close().catch(() => {});
  server?.close();
  rmSync(profile, { recursive: true, force: true });
}

function answer(reply) {
  channel.write(`${JSON.stringify(reply)}\n`);
}

async function main() {
  try {
    await launch();
  } catch (error) {
    answer({ ok: false, error: `cannot start Chromium (${chromium}): ${error.message}` });
    await stop();
    process.exit(1);
  }
  answer({ ok: true, ready: true, driver: here });
  const lines = createInterface({ input: channel });
  for await (const line of lines) {
    let command;
    try {
      command = JSON.parse(line);
    } catch {
      answer({ ok: false, error: `not JSON: ${line}` });
      continue;
    }
    if (command.cmd === 'quit') {
      break;
    }
    if (debug && command.cmd !== 'grab' && command.cmd !== 'title') {
      console.error(`driver: ${line}`);
    }
    const handler = handlers[command.cmd];
    if (!handler) {
      answer({ ok: false, error: `unknown command ${command.cmd}` });
      continue;
    }
    try {
      answer({ ok: true, ...(await handler(command)) });
    } catch (error) {
      answer({ ok: false, error: String(error.message ?? error) });
    }
  }
  // The socket closed (the test ended, or died) or quit was asked: nothing may stay behind.
  await stop();
  channel.end();
  process.exit(0);
}

for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
  process.on(signal, () => stop().then(() => process.exit(1)));
}
main();
