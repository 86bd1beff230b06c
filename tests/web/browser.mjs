// One Chromium for a whole run of the web tests, which ctest starts before them and stops after
// them; each test's driver gets a browser context of its own in it (driver.mjs).
//
//   node browser.mjs start FILE    starts the browser and writes where it listens to FILE
//   node browser.mjs stop FILE     closes the browser that FILE names
//
// Starting a browser for each test took longer than many tests themselves. The browser lives in
// a process of its own, apart from the one ctest ran to start it; it goes when stopped, and at
// the latest once the process that started it (ctest) is gone, so that an interrupted run
// leaves nothing behind.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, openSync, readFileSync, renameSync, rmSync,
  writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

import { chromium, launchChromium, puppeteerLimits, stretched, watchEnd } from './chromium.mjs';

const [command, file, watchedText] = process.argv.slice(2);
if (!['start', 'stop', 'host'].includes(command) || !file) {
  console.error('usage: node browser.mjs start|stop FILE');
  process.exit(2);
}

const StartLimit = stretched(60000);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
};
const named = () => JSON.parse(readFileSync(file, 'utf8'));

// The browser FILE names closed, and its host gone; throws when there is none to close. Counts
// the contexts that the drivers left open in it.
async function stopBrowser() {
  const { endpoint, host } = named();
  // Nothing of any page is needed to count the contexts.
  const browser = await puppeteer.connect({ browserWSEndpoint: endpoint, defaultViewport: null,
    targetFilter: () => false, protocolTimeout: puppeteerLimits.protocolTimeout });
  // The default context is the browser's own.
  const left = browser.browserContexts().length - 1;
  await browser.disconnect();
  // The host closes it, knowing then that the browser's end was asked for.
  process.kill(host, 'SIGTERM');
  for (const limit = Date.now() + stretched(15000); alive(host); await sleep(50)) {
    if (Date.now() > limit) {
      process.kill(host, 'SIGKILL');
      throw new Error(`the browser's host (pid ${host}) did not end`);
    }
  }
  rmSync(file, { force: true });
  return left;
}

async function start() {
  if (existsSync(file)) {
    // A run that was cut short may have left its browser running (its host ends it soon
    // anyway): it goes before another takes its place.
    await stopBrowser().catch(() => {});
    rmSync(file, { force: true });
  }
  const log = `${file}.log`;
  const output = openSync(log, 'w');
  const host = spawn(process.execPath, [fileURLToPath(import.meta.url), 'host', file,
    String(process.ppid)], { detached: true, stdio: ['ignore', output, output] });
  let ended = null;
  host.on('exit', (code, signal) => { ended = signal ?? `exit code ${code}`; });
  for (const limit = Date.now() + StartLimit; !existsSync(file); await sleep(50)) {
    if (ended || Date.now() > limit) {
      console.error(`cannot start Chromium (${chromium}): ${ended ?? 'no answer'}`);
      console.error(readFileSync(log, 'utf8'));
      if (!ended) {
        host.kill('SIGKILL');
      }
      process.exit(1);
    }
  }
  const { endpoint, browser } = named();
  console.log(`Chromium (pid ${browser}) listens on ${endpoint}`);
  host.unref();
  process.exit(0);
}

// Runs in the process start spawned: holds the browser until it is closed or the watched
// process ends.
async function hold() {
  const watched = Number(watchedText);
  const profile = mkdtempSync(join(tmpdir(), 'kostibal-chromium-'));
  let browser;
  let end;
  let finishing = false;
  const finish = async (code) => {
    if (finishing) {
      return;
    }
    finishing = true;
    end?.closing();
    await browser?.close().catch(() => {});
    // Once a browser has been killed, its helper processes may still write there a moment.
    rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    try {
      if (named().host === process.pid) {
        rmSync(file, { force: true });
      }
    } catch {
      // Gone already: stop removes it too.
    }
    process.exit(code);
  };
  for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
    process.on(signal, () => finish(1));
  }
  try {
    // The drivers make their own pages; this connection attaches to none of them.
    browser = await launchChromium(profile, { defaultViewport: null, waitForInitialPage: false,
      targetFilter: () => false });
  } catch (error) {
    console.error(error.message);
    await finish(1);
    return;
  }
  // A browser that ends by itself (it crashed, it was killed) is reported in the log, which
  // the drivers and stop show (see ended in driver.mjs).
  end = watchEnd(browser);
  browser.on('disconnected', async () => {
    const report = finishing ? null : await end.ended;
    if (report) {
      console.error(report);
    }
    finish(report ? 1 : 0);
  });
  setInterval(() => {
    if (!alive(watched)) {
      console.error(`process ${watched} has ended: the browser goes with it`);
      finish(0);
    }
  }, 1000);
  const ready = `${file}.${process.pid}`;
  writeFileSync(ready, JSON.stringify({ endpoint: browser.wsEndpoint(), host: process.pid,
    browser: browser.process().pid }));
  renameSync(ready, file);
}

if (command === 'start') {
  await start();
} else if (command === 'stop') {
  try {
    const left = await stopBrowser();
    if (left > 0) {
      console.error(`${left} browser context(s) were left open by the tests' drivers`);
      process.exit(1);
    }
  } catch (error) {
    console.error(`no browser to stop: ${error.message}`);
    // How the browser ended, where its host could tell.
    try {
      console.error(readFileSync(`${file}.log`, 'utf8'));
    } catch {
      // No log: the browser was never started.
    }
    process.exit(1);
  }
} else {
  await hold();
}
