// Plays the game's page in the system's Chromium or Firefox for the web tests and benchmarks:
// serves the page on the loopback address, loads it in a headless browser, and carries out
// commands that arrive as JSON lines on a socket, answering each with one JSON line.
//
//   node driver.mjs SITE-FOLDER SOCKET-FD [DEVICE-SCALE [WIDTHxHEIGHT [phone]]]
//
// The viewport is 640 × 720 CSS pixels unless given; "phone" makes it a mobile one with a
// touch screen (Firefox has no mobile viewport to emulate: there a phone is its screen's size
// and density, with touch). KOSTIBAL_WEB_BROWSER names the browser: the file of browsers that
// browser.mjs started, where the page opens in a browser context of its own in one of them
// (nothing of it is seen by the others: storage, caches, workers, emulation), or chromium or
// firefox, which the driver starts a browser of its own of; Chromium where it is not set.
//
// Commands ({"cmd": ...}): the page: "start", "title", "layout", "screen", "evaluate",
// "grab", "dialogs", "errors"; its animation frames: "holdFrames", "stepFrames",
// "releaseFrames"; the pointer: "down", "move", "up", "lose", "touch"; offline and
// installed: "worker", "reload", "offline", "serve", "update", "leave", "manifest",
// "insecure"; the host: "moduleType"; the benchmarks: "cpu", "blank", "frames", "firstVisit";
// and "quit". Pointer and touch points are in board pixels (start's "board" gives the board's
// size) and may lie outside the canvas. Every answer has "ok"; a failed command answers "ok":
// false and "error". The first answer, once the page's browser is there, names the browser.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { createInterface } from 'node:readline';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

import { PNG } from 'pngjs';

import { serve } from '../../tools/web/serve.mjs';
import { browserNamed, browsers, connectBrowser, insecureHost, launchBrowser, puppeteerLimits, stretched,
  watchEnd } from './browsers.mjs';
import { firstVisit as measureFirstVisit } from './first-visit.mjs';

const [site, fdText, scaleText = '1', sizeText = '640x720', kind = 'desktop'] =
  process.argv.slice(2);
if (!site || !/^\d+$/.test(fdText ?? '') || !(Number(scaleText) > 0) ||
    !/^\d+x\d+$/.test(sizeText) || !['desktop', 'phone'].includes(kind)) {
  console.error('usage: node driver.mjs SITE-FOLDER SOCKET-FD [DEVICE-SCALE [WIDTHxHEIGHT [phone]]]');
  process.exit(2);
}
const deviceScale = Number(scaleText);
const [viewWidth, viewHeight] = sizeText.split('x').map(Number);
const phone = kind === 'phone';
// The shared browsers' file, or the name of the browser to start.
const asked = process.env.KOSTIBAL_WEB_BROWSER || 'chromium';
const sharedFile = Object.hasOwn(browsers, asked) ? null : asked;
const sharedBrowsers = sharedFile ? readShared(sharedFile) : null;
const browserName = sharedBrowsers?.name ?? asked;
// The shared browser this driver takes: Chromium's one takes every driver; of Firefox's, the
// one ctest gave this test (its resource of type firefox, by id).
const sharedBrowser = sharedBrowsers && pickShared(sharedBrowsers);
const shared = sharedBrowser ? sharedFile : null;
const chromium = browserName === 'chromium';
const { title: browserTitle, program } = browserNamed(browserName);
// KOSTIBAL_WEB_DEBUG=1 prints every command and everything the page logs, on standard error.
const debug = process.env.KOSTIBAL_WEB_DEBUG === '1';
const here = dirname(fileURLToPath(import.meta.url));

function readShared(file) {
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch (error) {
    console.error(`KOSTIBAL_WEB_BROWSER (${file}) is neither chromium, firefox nor a file that ` +
      `browser.mjs wrote: ${error.message}`);
    process.exit(2);
  }
}

// ctest names the resource it gave a test in CTEST_RESOURCE_GROUP_0_FIREFOX, as "id:2,slots:1".
// Run without ctest's resources, a driver in a browser of one session starts its own.
function pickShared({ name, browsers }) {
  if (browserNamed(name).sessions > 1) {
    return browsers[0];
  }
  const given = /(?:^|,)id:(\d+)(?:,|$)/.exec(process.env[`CTEST_RESOURCE_GROUP_0_${
    name.toUpperCase()}`] ?? '');
  return given ? browsers[Number(given[1])] ?? null : null;
}

const channel = new Socket({ fd: Number(fdText), readable: true, writable: true });
const profile = shared ? null : mkdtempSync(join(tmpdir(), `kostibal-${browserName}-`));
let server;
let browser;
let context;  // this driver's own in a shared browser
let page;
let cdp;     // Chromium's: the page's own DevTools session, for raw pointer and touch input
let canvas;  // the canvas's box in CSS pixels of the page
let backing = { width: 1, height: 1 };  // the canvas's own pixels
let density = 1;  // device pixels per CSS pixel
let board = [1, 1];  // the board's own size, in the pixels the commands' points are in
let buttons = 0;  // the mouse buttons held, as MouseEvent.buttons counts them
let pointer = [0, 0];
// Firefox's: WebDriver's mouse, which is a new one after a release the page never saw (see
// "lose"), and the fingers on the screen by their ids.
let mouseSource = 0;
const fingers = new Map();
const dialogs = [];
const errors = [];
// A browser that ends before the driver is done with it: how it ended, and what it said on its
// standard error, for every command that fails afterwards (see launch).
let ended = null;
let stopping = false;
let closingBrowser = () => {};

async function launch() {
  server = await serve(resolve(site));
  const defaultViewport = { width: viewWidth, height: viewHeight, deviceScaleFactor: deviceScale,
    isMobile: phone, hasTouch: phone };
  if (shared) {
    const { host } = sharedBrowsers;
    // Only the contexts this driver makes are its own: the other tests' pages are left alone.
    browser = await connectHeld(() => connectBrowser(browserName, sharedBrowser.endpoint, {
      defaultViewport, targetFilter: (target) => target.browserContext().id !== undefined }));
    browser.on('disconnected', () => {
      if (!stopping) {
        ended ??= sharedBrowserEnd(host);
      }
    });
    context = await browser.createBrowserContext();
    page = await context.newPage();
  } else {
    browser = await launchBrowser(browserName, profile, { defaultViewport });
    const end = watchEnd(browser.process(), browserTitle);
    closingBrowser = end.closing;
    browser.on('disconnected', () => {
      if (!stopping) {
        ended ??= end.ended;
      }
    });
    // A page the browser opened itself is not one puppeteer made: the viewport is set on it.
    page = (await browser.pages())[0] ?? (await browser.newPage());
    await page.setViewport(defaultViewport);
  }
  await prepare(page);
}

// A connection to a browser of one session, which may still be held by the driver of the test
// before, stopped at its time limit: that driver ends the session as it goes (see the signals
// at the end), and is waited for as long as it may take.
async function connectHeld(connect) {
  for (const limit = Date.now() + stretched(20000); ; await sleep(100)) {
    try {
      return await connect();
    } catch (error) {
      if (!/Maximum number of active sessions/.test(error.message) || Date.now() > limit) {
        throw error;
      }
    }
  }
}

// The shared browser's host notes in its log how the browser ended, then ends itself.
async function sharedBrowserEnd(host) {
  const log = `${shared}.log`;
  for (const limit = Date.now() + stretched(15000); Date.now() < limit; await sleep(50)) {
    try {
      process.kill(host, 0);
    } catch {
      break;
    }
  }
  try {
    return `the shared browser went away; its host's log (${log}):\n${readFileSync(log, 'utf8')}`;
  } catch (error) {
    return `the shared browser went away, and its host's log cannot be read: ${error.message}`;
  }
}

// Runs in every page before its own scripts: the page's animation frames pass through
// window.requestAnimationFrame, which the driver can hold (a callback that comes due waits
// instead of running), let through one frame at a time, and release. The game's loop makes one
// pass per frame, so that while they are held the page takes input in and does nothing with it.
// Plain script, no DevTools call: any browser that puppeteer drives runs it alike.
function holdableFrames() {
  if (window.kostibalFrames) {
    return;
  }
  const request = window.requestAnimationFrame.bind(window);
  const cancel = window.cancelAnimationFrame.bind(window);
  const frames = { held: false, last: 0, pending: new Map(), waiting: [] };
  window.kostibalFrames = frames;
  window.requestAnimationFrame = (callback) => {
    const id = ++frames.last;
    frames.pending.set(id, request((time) => {
      frames.pending.delete(id);
      if (frames.held) {
        frames.waiting.push({ id, callback });
      } else {
        callback(time);
      }
    }));
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    if (frames.pending.has(id)) {
      cancel(frames.pending.get(id));
      frames.pending.delete(id);
    }
    frames.waiting = frames.waiting.filter((w) => w.id !== id);
  };
  // count frames, each a real one of the browser's, in which the callbacks that had come due
  // run; resolves to how many ran in each and how many the page has asked for since.
  frames.step = async (count) => {
    const ran = [];
    for (let i = 0; i < count; ++i) {
      ran.push(await new Promise((done) => {
        request((time) => {
          const due = frames.waiting.splice(0);
          for (const w of due) {
            w.callback(time);
          }
          done(due.length);
        });
      }));
    }
    return { ran, asked: frames.pending.size + frames.waiting.length };
  };
  frames.release = () => {
    frames.held = false;
    for (const { id, callback } of frames.waiting.splice(0)) {
      frames.pending.set(id, request((time) => {
        frames.pending.delete(id);
        callback(time);
      }));
    }
  };
}

// A new page, made ready for the tests before anything loads in it.
async function prepare(page) {
  page.setDefaultTimeout(puppeteerLimits.timeout);
  await page.evaluateOnNewDocument(holdableFrames);
  watch(page);
}

// What a page shows and reports is kept for the tests.
function watch(page) {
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

// The canvas's box and where it leaves the page to scroll, once the game has sized it. Points
// are mapped onto the canvas where it is now.
async function layout() {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    const c = document.getElementById('caption').getBoundingClientRect();
    const root = document.documentElement;
    return {
      canvas: { x: r.left, y: r.top, width: r.width, height: r.height },
      backing: { width: document.getElementById('canvas').width,
        height: document.getElementById('canvas').height },
      caption: { x: c.left, y: c.top, width: c.width, height: c.height,
        text: document.getElementById('caption').textContent },
      viewport: { width: window.innerWidth, height: window.innerHeight,
        layoutWidth: root.clientWidth, scrollWidth: root.scrollWidth },
      scroll: { x: window.scrollX, y: window.scrollY },
      zoom: window.visualViewport ? window.visualViewport.scale : 1,
      density: window.devicePixelRatio,
    };
  });
  canvas = box.canvas;
  backing = box.backing;
  density = box.density;
  return box;
}

// The screen changes under the page: a window resized or moved to a denser screen, a phone
// turned. Answers once the page has laid itself out and drawn anew.
async function screen(command) {
  await page.setViewport({ width: command.width, height: command.height,
    deviceScaleFactor: command.density, isMobile: command.phone, hasTouch: command.phone });
  viewport = { width: command.width, height: command.height };
  await page.evaluate(() => new Promise((done) => {
    requestAnimationFrame(() => requestAnimationFrame(done));
  }));
  return layout();
}

// Runs in every page before its own scripts where the page is to have no WebGL: no canvas
// gives a WebGL context, as in a browser that trusts no GPU there.
function withoutWebGL() {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    return /^(experimental-)?webgl/.test(type) ? null : getContext.call(this, type, ...rest);
  };
}
// Whether the page may have WebGL, as the first start said; and the pages that were kept from it.
let webGL = true;
const withoutWebGLPages = new WeakSet();

async function start(command) {
  board = command.board ?? [1, 1];
  webGL = command.webgl ?? webGL;
  if (!webGL && !withoutWebGLPages.has(page)) {
    await page.evaluateOnNewDocument(withoutWebGL);
    withoutWebGLPages.add(page);
  }
  cdp = chromium ? await page.createCDPSession() : null;
  await page.goto(server.url, { waitUntil: 'load' });
  // The program has started once the page's loading line has gone (it goes once the board's
  // first frame is shown, or gives way to what the program says went wrong).
  await page.waitForFunction(() => document.getElementById('status').textContent !== 'Načítá se…',
    { timeout: stretched(60000) });
  return { ...(await layout()), scale: deviceScale };
}

// The pixels of the canvas's area of the page as the screen shows them, in device pixels.
// The canvas starts where its CSS position rounds to in device pixels. The picture is taken from
// the viewport's corner, a whole device pixel in every browser: Firefox draws a picture clipped
// at a fractional device pixel anew, resampled, so that the canvas's pixels are not the
// screen's.
async function grab() {
  // Within the viewport: Chromium takes a picture beyond it by resizing the page for it, which
  // the page answers as a player's resize.
  const png = await page.screenshot({
    type: 'png',
    clip: { x: 0, y: 0, width: Math.ceil(canvas.x + canvas.width),
      height: Math.ceil(canvas.y + canvas.height) },
    captureBeyondViewport: false,
  });
  const image = PNG.sync.read(Buffer.from(png));
  const left = Math.round(canvas.x * density);
  const top = Math.round(canvas.y * density);
  // The canvas's own pixels are the screen's, but where the page draws without WebGL, at the
  // board's own size (see window/ui/web/Platform.cpp), and the browser scales them up.
  const device = (css, own) => (own >= css * density - 1 ? own : Math.floor(css * density));
  const width = Math.min(image.width - left, device(canvas.width, backing.width));
  const height = Math.min(image.height - top, device(canvas.height, backing.height));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0, j = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x, j += 3) {
      const i = ((top + y) * image.width + left + x) * 4;
      rgb[j] = image.data[i];
      rgb[j + 1] = image.data[i + 1];
      rgb[j + 2] = image.data[i + 2];
    }
  }
  return { width, height, rgb: rgb.toString('base64') };
}

const at = (point) => [canvas.x + (point[0] * canvas.width) / board[0],
  canvas.y + (point[1] * canvas.height) / board[1]];

// Firefox's WebDriver refuses a point outside the viewport, which Chromium's takes: there a
// point beyond the viewport's edge is taken to the edge, still off the canvas, as a hand that
// leaves the window passes over it.
function inViewport([x, y]) {
  if (chromium) {
    return { x, y };
  }
  const within = (v, size) => Math.min(Math.max(v, 0), size - 1);
  return { x: within(x, viewport.width), y: within(y, viewport.height) };
}
let viewport = { width: viewWidth, height: viewHeight };

async function actions(sources) {
  await page.mainFrame().browsingContext.performActions(sources);
}

// Raw mouse input, so that a release the page never saw can be left out (see "lose").
const ButtonBits = { left: 1, right: 2, middle: 4 };
const ButtonNumbers = { left: 0, middle: 1, right: 2 };
async function mouse(type, button) {
  if (chromium) {
    const [x, y] = pointer;
    await cdp.send('Input.dispatchMouseEvent',
      { type, x, y, button, buttons, clickCount: type === 'mouseMoved' ? 0 : 1 });
    return;
  }
  const action = {
    mouseMoved: () => ({ type: 'pointerMove', ...inViewport(pointer) }),
    mousePressed: () => ({ type: 'pointerDown', button: ButtonNumbers[button] }),
    mouseReleased: () => ({ type: 'pointerUp', button: ButtonNumbers[button] }),
  }[type]();
  await actions([{ type: 'pointer', id: `mouse-${mouseSource}`,
    parameters: { pointerType: 'mouse' }, actions: [action] }]);
}

// One touch event with the fingers now on the screen: [{id, at}], none for the last lift.
async function touch(command) {
  const points = command.points ?? [];
  if (chromium) {
    const touchPoints = points.map((p) => {
      const [x, y] = at(p.at);
      return { x, y, id: p.id, radiusX: 1, radiusY: 1, force: 1 };
    });
    await cdp.send('Input.dispatchTouchEvent', { type: command.type, touchPoints });
    return;
  }
  // WebDriver's touch actions: each finger a touch pointer of its own, put down, moved and
  // lifted. It has no touch that the system takes over.
  if (command.type === 'touchCancel') {
    throw new Error("Firefox's WebDriver has no cancelled touch");
  }
  const now = new Map(points.map((p) => [p.id, inViewport(at(p.at))]));
  const sources = [];
  const source = (id, steps) => sources.push({ type: 'pointer', id: `finger-${id}`,
    parameters: { pointerType: 'touch' }, actions: steps });
  for (const [id, point] of now) {
    const was = fingers.get(id);
    if (!was) {
      source(id, [{ type: 'pointerMove', ...point }, { type: 'pointerDown', button: 0 }]);
    } else if (was.x !== point.x || was.y !== point.y) {
      source(id, [{ type: 'pointerMove', ...point }]);
    }
  }
  for (const id of fingers.keys()) {
    if (!now.has(id)) {
      source(id, [{ type: 'pointerUp', button: 0 }]);
    }
  }
  fingers.clear();
  for (const [id, point] of now) {
    fingers.set(id, point);
  }
  await actions(sources);
}

// CPU seconds (user and system) of the browser and every process below it.
function browserCpuSeconds() {
  if (!browser.process()) {
    throw new Error('a shared browser runs other pages too: its CPU time is not this page\'s');
  }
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
  pointer = at(command.from);
  await mouse('mouseMoved', 'none');
  buttons |= ButtonBits.left;
  await mouse('mousePressed', 'left');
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
  pointer = at(command.to);
  await mouse('mouseMoved', 'none');
  await page.waitForFunction((t) => document.title !== t, { polling: 'raf', timeout: stretched(10000) }, before);
  const elapsed = Date.now() - started;
  const count = await page.evaluate(() => {
    window.kostibalFrames.running = false;
    return window.kostibalFrames.count;
  });
  buttons &= ~ButtonBits.left;
  await mouse('mouseReleased', 'left');
  return { frames: count, ms: elapsed, title: await page.title() };
}

// A first visit on a phone with nothing cached (first-visit.mjs), to the game's page or, where
// the command names another folder, to the page in that folder, served on an address of its
// own; with the bytes of every file of the site, as they are and gzip-compressed, which is what
// a first visit brings over once the service worker has its copies (it asks again for what the
// page fetched, which an unchanged file answers without a body).
const otherServers = new Map();
async function firstVisit(command) {
  let url = server.url;
  let folder = resolve(site);
  if (command.folder) {
    folder = resolve(command.folder);
    if (!otherServers.has(folder)) {
      otherServers.set(folder, await serve(folder));
    }
    url = otherServers.get(folder).url;
  }
  const visit = await measureFirstVisit(browser, url,
    { width: command.width, height: command.height, density: command.density });
  return { ...visit, ...siteBytes(folder) };
}

function siteBytes(folder) {
  let raw = 0;
  let gzip = 0;
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) {
      const inner = siteBytes(path);
      raw += inner.raw;
      gzip += inner.gzip;
    } else if (!entry.name.endsWith('.gz')) {
      const body = readFileSync(path);
      raw += body.length;
      gzip += gzipSync(body, { level: 9 }).length;
    }
  }
  return { raw, gzip };
}

// The page opened afresh in a browser context of its own, so that nothing is cached, with the
// program's module sent under another type, as a host that does not know .wasm sends it.
async function moduleType(command) {
  const fresh = await browser.createBrowserContext();
  const next = await fresh.newPage();
  await prepare(next);
  server.sendAs('.wasm', command.type);
  await page.close();
  await context?.close();
  page = next;
  context = fresh;
  return start({ board });
}

// Chromium tells of its workers' every change of state over DevTools.
async function leaveWatchingWorkers() {
  const workers = await page.createCDPSession();
  const versions = new Map();
  let changed = () => {};
  workers.on('ServiceWorker.workerVersionUpdated', (event) => {
    for (const version of event.versions) {
      versions.set(version.versionId, version.status);
    }
    changed();
  });
  await workers.send('ServiceWorker.enable');
  await page.goto('about:blank');
  const limit = Date.now() + stretched(10000);
  while ([...versions.values()].includes('installed') ||
    ![...versions.values()].includes('activated')) {
    if (Date.now() > limit) {
      throw new Error(`no worker took over: ${JSON.stringify([...versions])}`);
    }
    await new Promise((done) => {
      changed = done;
      setTimeout(done, 100);
    });
  }
  await workers.detach();
  return {};
}

// The tab closed, as a player closes it, and an empty one opened in its place. A tab that only
// went to another address keeps its page in Firefox's back-forward cache, where it stays a page
// of the site that holds a new worker back.
async function closeTab() {
  const next = await (context ?? browser).newPage();
  await prepare(next);
  await page.close();
  page = next;
}

// Firefox tells nothing of its workers to WebDriver: a page of the site, which a 404 of the
// server is, looks at the registration once the tab has been closed, and is closed again while
// the new worker still waits. Each time the last page of the site goes, Firefox tries to let
// the waiting worker take over; a look that comes before it has done so finds it waiting, and
// goes.
async function leaveAndLookBack() {
  const look = new URL('kostibal-no-such-page', server.url).href;
  for (const limit = Date.now() + stretched(10000); ;) {
    await closeTab();
    await page.goto(look);
    const state = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return { waiting: Boolean(registration?.waiting), active: registration?.active?.state };
    });
    if (!state.waiting && state.active === 'activated') {
      await closeTab();
      return {};
    }
    if (Date.now() > limit) {
      throw new Error(`no worker took over: ${JSON.stringify(state)}`);
    }
  }
}

const handlers = {
  moduleType,
  firstVisit,
  start,
  title: async () => ({ title: await page.title() }),
  layout,
  screen,
  // A JavaScript expression evaluated in the page; its value as JSON.
  evaluate: async (c) => ({ value: JSON.stringify(await page.evaluate(c.expression)) }),
  grab,
  down: async (c) => {
    pointer = at(c.at);
    await mouse('mouseMoved', 'none');
    buttons |= ButtonBits[c.button];
    await mouse('mousePressed', c.button);
    return {};
  },
  move: async (c) => {
    pointer = at(c.to);
    await mouse('mouseMoved', 'none');
    return {};
  },
  up: async (c) => {
    buttons &= ~ButtonBits[c.button];
    await mouse('mouseReleased', c.button);
    return {};
  },
  // The button goes up where the page cannot see it (on the browser's box, say): no event.
  // WebDriver keeps the button of its mouse held until it is released there, which the page
  // would see: Firefox's page goes on with a mouse of WebDriver's whose buttons are all up.
  lose: async (c) => {
    buttons &= ~ButtonBits[c.button];
    mouseSource += 1;
    return {};
  },
  touch: async (c) => {
    await touch(c);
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
    const blank = await (context ?? browser).newPage();
    await page.close();
    page = blank;
    return {};
  },
  frames,
  // The page's animation frames held, let through one at a time, and released (holdableFrames).
  holdFrames: async () => {
    await page.evaluate(() => {
      window.kostibalFrames.held = true;
    });
    return {};
  },
  stepFrames: async (c) => page.evaluate((count) => window.kostibalFrames.step(count), c.count),
  releaseFrames: async () => {
    await page.evaluate(() => window.kostibalFrames.release());
    return {};
  },
  // Waits for the page's service worker to be active; reloads once when this visit installed
  // it, as it then does not control the page yet.
  worker: async () => {
    const state = () => page.evaluate(async (ms) => {
      const limit = new Promise((_, reject) => setTimeout(
        () => reject(new Error('no service worker became active')), ms));
      const registration = await Promise.race([navigator.serviceWorker.ready, limit]);
      return { controlled: navigator.serviceWorker.controller !== null,
        scope: registration.scope, caches: await caches.keys() };
    }, stretched(10000));
    const first = await state();
    if (first.controlled) {
      return { ...first, reloaded: false };
    }
    await start({ board });
    return { ...(await state()), reloaded: true };
  },
  // The page loaded anew from its address, as start loads it, from wherever the browser now
  // takes it.
  reload: () => start({ board }),
  // The page's server goes away as on a machine gone offline: its socket is closed, the
  // browser's open connections are cut, and a new connection is refused.
  offline: async () => {
    const { port } = server.address();
    const closed = new Promise((done) => server.close(done));
    server.closeAllConnections();
    await closed;
    const refused = await new Promise((done) => {
      const probe = new Socket();
      probe.once('connect', () => {
        probe.destroy();
        done(false);
      });
      probe.once('error', (error) => done(error.code === 'ECONNREFUSED'));
      probe.connect(port, '127.0.0.1');
    });
    return { refused };
  },
  // The server serves another folder (another build of the site) at the same address, the
  // port held throughout; the browser's open connections are cut, so that it asks anew. Once
  // offline, the server listens again on the port it had.
  serve: async (c) => {
    if (server.listening) {
      await server.serveFolder(resolve(c.folder));
      server.closeAllConnections();
    } else {
      server = await serve(resolve(c.folder), Number(new URL(server.url).port));
    }
    return {};
  },
  // The page looks for a new worker (as every visit does) and waits until it is installed,
  // waiting for this page to go.
  update: async () => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing ?? registration.waiting;
    if (worker) {
      await new Promise((done, fail) => {
        const settled = () => {
          if (worker.state === 'installed') {
            done();
          } else if (worker.state === 'redundant') {
            fail(new Error('the new worker failed to install'));
          }
        };
        worker.addEventListener('statechange', settled);
        settled();
      });
    }
    return { waiting: registration.waiting !== null, caches: await caches.keys() };
  }),
  // The player leaves the page (an empty one in the tab): no page of the site stays open, and
  // a worker that waited for that takes over, which this waits for.
  leave: async () => (chromium ? leaveWatchingWorkers() : leaveAndLookBack()),
  // The manifest the page links, as fetched, and in Chromium as it read it, with what keeps
  // the page from being installed (Firefox installs no page), and the head of every icon it
  // names read as a PNG.
  manifest: async () => {
    const fetched = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const response = await fetch(link.href);
      const manifest = await response.json();
      const icons = [];
      for (const icon of manifest.icons ?? []) {
        const url = new URL(icon.src, response.url).href;
        const answer = await fetch(url);
        const head = new Uint8Array(await answer.arrayBuffer()).slice(0, 24);
        icons.push({ src: icon.src, url, status: answer.status,
          type: answer.headers.get('content-type'), head: Array.from(head) });
      }
      return { url: response.url, status: response.status,
        type: response.headers.get('content-type'), manifest, icons };
    });
    const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
    for (const icon of fetched.icons) {
      const head = Buffer.from(icon.head);
      delete icon.head;
      // The signature, then the IHDR chunk: its length, its name, width and height.
      icon.png = head.length === 24 && signature.every((b, i) => head[i] === b) &&
        head.toString('latin1', 12, 16) === 'IHDR';
      icon.width = icon.png ? head.readUInt32BE(16) : 0;
      icon.height = icon.png ? head.readUInt32BE(20) : 0;
    }
    if (!chromium) {
      return fetched;
    }
    const client = await page.createCDPSession();
    const parsed = await client.send('Page.getAppManifest');
    const installable = await client.send('Page.getInstallabilityErrors');
    await client.detach();
    return { ...fetched, parsedUrl: parsed.url,
      parseErrors: parsed.errors.map((e) => e.message),
      installErrors: installable.installabilityErrors.map((e) => e.errorId) };
  },
  // The page under a host name of no local machine over plain http, which the browser does
  // not count as secure (no service workers there); its requests still reach our server:
  // Chromium's sent there by the driver, Firefox's by its own resolver (browsers.mjs).
  insecure: async () => {
    let origin = `http://${insecureHost}/`;
    if (chromium) {
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        const url = request.url();
        request.continue(url.startsWith(origin) ? { url: server.url + url.slice(origin.length) } : {});
      });
    } else {
      origin = `http://${insecureHost}:${server.address().port}/`;
    }
    await page.goto(origin, { waitUntil: 'load' });
    await page.waitForFunction(() => document.getElementById('status').textContent !== 'Načítá se…',
      { timeout: stretched(60000) });
    canvas = (await layout()).canvas;
    return page.evaluate(() => ({ url: location.href, secure: window.isSecureContext,
      workerApi: 'serviceWorker' in navigator }));
  },
};

async function stop() {
  stopping = true;
  closingBrowser();
  if (shared) {
    await context?.close().catch(() => {});
    await browser?.disconnect().catch(() => {});
  } else {
    await browser?.close().catch(() => {});
    // Once a browser has been killed, its helper processes may still write there a moment.
    rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
  }
  server?.close();
  for (const other of otherServers.values()) {
    other.close();
  }
}

// A test that ends, however it ends, closes its end of the socket: the driver then goes at once,
// even in the middle of a command, so that no page of a test that is gone holds a browser of
// one session.
channel.on('close', () => stop().then(() => process.exit(0)));

function answer(reply) {
  channel.write(`${JSON.stringify(reply)}\n`);
}

async function main() {
  try {
    await launch();
  } catch (error) {
    answer({ ok: false, error: shared
      ? `cannot open a page in the browser that ${shared} names: ${error.message}`
      : `cannot start ${browserTitle} (${program}): ${error.message}` });
    await stop();
    process.exit(1);
  }
  answer({ ok: true, ready: true, driver: here, browser: browserName });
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
      const end = ended && await ended;
      answer({ ok: false, error: String(error.message ?? error) + (end ? `\n${end}` : '') });
    }
  }
  // The socket closed (the test ended, or died) or quit was asked: nothing may stay behind.
  await stop();
  channel.end();
  process.exit(0);
}

// Sent too when the test dies before the driver (see WebSession): the session is ended, the
// browser's pages closed, but a browser that does not answer is not waited for long.
for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
  process.on(signal, () => {
    setTimeout(() => process.exit(1), stretched(15000)).unref();
    stop().then(() => process.exit(1));
  });
}
main();
