// The browsers for a whole run of the web tests, which ctest starts before them and stops after
// them; each test's driver gets a browser context of its own in one of them (driver.mjs).
//
//   node browser.mjs start FILE NAME [COUNT]   starts COUNT browsers called NAME (chromium,
//                                              firefox; one unless given) and writes where
//                                              they listen to FILE
//   node browser.mjs stop FILE                 closes the browsers that FILE names
//
// Starting a browser for each test took longer than many tests themselves. Chromium takes any
// number of drivers at once; Firefox takes one WebDriver session at a time, so a run starts as
// many as it runs tests at once, and ctest hands each test one of them (a resource of its own,
// see tests/web/CMakeLists.txt). The browsers live in a process of their own, apart from the
// one ctest ran to start them; they go when stopped, and at the latest once the process that
// started them (ctest) is gone, so that an interrupted run leaves nothing behind.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, openSync, readFileSync, renameSync, rmSync,
  writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { browserNamed, connectBrowser, launchBrowser, stretched, watchEnd } from './browsers.mjs';

const [command, file, nameText, countText, watchedText] = process.argv.slice(2);
const usage = () => {
  console.error('usage: node browser.mjs start FILE chromium|firefox [COUNT] | stop FILE');
  process.exit(2);
};
if (!['start', 'stop', 'host'].includes(command) || !file) {
  usage();
}
if (command !== 'stop' && (!nameText || !/^[1-9]\d*$/.test(countText ?? '1'))) {
  usage();
}
if (command !== 'stop') {
  try {
    browserNamed(nameText);
  } catch (error) {
    console.error(error.message);
    process.exit(2);
  }
}
const count = Number(countText ?? '1');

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

// The browsers FILE names closed, and their host gone; throws when there are none to close.
// Counts the contexts that the drivers left open in them.
async function stopBrowsers() {
  const { name, browsers, host } = named();
  let left = 0;
  for (const { endpoint, contexts } of browsers) {
    // Nothing of any page is needed to count the contexts.
    const browser = await connectBrowser(name, endpoint, { defaultViewport: null,
      targetFilter: () => false });
    left += browser.browserContexts().length - contexts;
    await browser.disconnect();
  }
  // The host closes them, knowing then that their end was asked for.
  process.kill(host, 'SIGTERM');
  for (const limit = Date.now() + stretched(15000); alive(host); await sleep(50)) {
    if (Date.now() > limit) {
      process.kill(host, 'SIGKILL');
      throw new Error(`the browsers' host (pid ${host}) did not end`);
    }
  }
  rmSync(file, { force: true });
  return left;
}

async function start() {
  if (existsSync(file)) {
    // A run that was cut short may have left its browsers running (their host ends them soon
    // anyway): they go before others take their place.
    await stopBrowsers().catch(() => {});
    rmSync(file, { force: true });
  }
  const { title, program } = browserNamed(nameText);
  const log = `${file}.log`;
  const output = openSync(log, 'w');
  const host = spawn(process.execPath, [fileURLToPath(import.meta.url), 'host', file, nameText,
    String(count), String(process.ppid)], { detached: true, stdio: ['ignore', output, output] });
  let ended = null;
  host.on('exit', (code, signal) => { ended = signal ?? `exit code ${code}`; });
  for (const limit = Date.now() + StartLimit; !existsSync(file); await sleep(50)) {
    if (ended || Date.now() > limit) {
      console.error(`cannot start ${title} (${program}): ${ended ?? 'no answer'}`);
      console.error(readFileSync(log, 'utf8'));
      if (!ended) {
        host.kill('SIGKILL');
      }
      process.exit(1);
    }
  }
  for (const { endpoint, pid } of named().browsers) {
    console.log(`${title} (pid ${pid}) listens on ${endpoint}`);
  }
  host.unref();
  process.exit(0);
}

// One browser started for the host: its process, what ends it, and the report of an end that
// came before it was asked for.
async function startOne(name) {
  const profile = mkdtempSync(join(tmpdir(), `kostibal-${name}-`));
  let browser;
  try {
    // The drivers make their own pages; this connection attaches to none of them.
    browser = await launchBrowser(name, profile, { defaultViewport: null,
      waitForInitialPage: false, targetFilter: () => false });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    throw error;
  }
  const child = browser.process();
  const endpoint = browser.wsEndpoint();
  const end = watchEnd(child, browserNamed(name).title);
  // The browser's own contexts, which no driver made: Chromium's default one, and Firefox's
  // containers besides.
  const contexts = browser.browserContexts().length;
  // A browser that takes one session at a time is left free for the drivers: the host then
  // knows of its end from its process alone, and closes it through a session of its own.
  const shares = browserNamed(name).sessions > 1;
  if (!shares) {
    await browser.disconnect();
  }
  const close = async () => {
    end.closing();
    const session = shares ? browser : await connectBrowser(name, endpoint,
      { defaultViewport: null, targetFilter: () => false }).catch(() => null);
    await session?.close().catch(() => {});
    if (child.exitCode === null && child.signalCode === null) {
      child.kill('SIGKILL');
    }
    // Once a browser has been killed, its helper processes may still write there a moment.
    rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
  };
  return { endpoint, pid: child.pid, contexts, ended: end.ended, close };
}

// Runs in the process start spawned: holds the browsers until they are closed or the watched
// process ends.
async function hold() {
  const watched = Number(watchedText);
  const started = [];
  let finishing = false;
  const finish = async (code) => {
    if (finishing) {
      return;
    }
    finishing = true;
    await Promise.all(started.map((one) => one.close()));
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
  const starting = Array.from({ length: count }, () => startOne(nameText).then((one) => {
    started.push(one);
    return one;
  }));
  const outcomes = await Promise.allSettled(starting);
  const failed = outcomes.find((outcome) => outcome.status === 'rejected');
  if (failed) {
    console.error(failed.reason?.message ?? String(failed.reason));
    await finish(1);
    return;
  }
  // A browser that ends by itself (it crashed, it was killed) is reported in the log, which
  // the drivers and stop show (see ended in driver.mjs), and the others go with it.
  for (const one of started) {
    one.ended.then((report) => {
      if (report && !finishing) {
        console.error(report);
        finish(1);
      }
    });
  }
  setInterval(() => {
    if (!alive(watched)) {
      console.error(`process ${watched} has ended: the browsers go with it`);
      finish(0);
    }
  }, 1000);
  const ready = `${file}.${process.pid}`;
  writeFileSync(ready, JSON.stringify({ name: nameText, host: process.pid,
    browsers: outcomes.map(({ value }) => ({ endpoint: value.endpoint, pid: value.pid,
      contexts: value.contexts })) }));
  renameSync(ready, file);
}

if (command === 'start') {
  await start();
} else if (command === 'stop') {
  try {
    const left = await stopBrowsers();
    if (left > 0) {
      console.error(`${left} browser context(s) were left open by the tests' drivers`);
      process.exit(1);
    }
  } catch (error) {
    console.error(`no browsers to stop: ${error.message}`);
    // How the browsers ended, where their host could tell.
    try {
      console.error(readFileSync(`${file}.log`, 'utf8'));
    } catch {
      // No log: the browsers were never started.
    }
    process.exit(1);
  }
} else {
  await hold();
}
