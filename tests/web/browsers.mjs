// How the web tests start the system's Chromium: one place for its flags, whether a driver
// starts a browser of its own or a run of the tests shares one (browser.mjs).
import puppeteer from 'puppeteer-core';

export const chromium = process.env.KOSTIBAL_CHROMIUM || '/usr/bin/chromium';

// A time limit stretched as the harness stretches all of its own (tests/support/Poll.h): by
// KOSTIBAL_TEST_TIME_FACTOR, which the tests' side passes on with the build's factor in it.
// A limit only stops a hang; nothing is timed by it.
const timeFactor = Number(process.env.KOSTIBAL_TEST_TIME_FACTOR || '1');
if (!(timeFactor >= 1 && timeFactor <= 1000)) {
  console.error(`KOSTIBAL_TEST_TIME_FACTOR must be a number from 1 to 1000, not "${
    process.env.KOSTIBAL_TEST_TIME_FACTOR}"`);
  process.exit(2);
}
export const stretched = (ms) => Math.round(ms * timeFactor);
// Puppeteer's own limits, for starting the browser and for each DevTools call, likewise.
export const puppeteerLimits = { timeout: stretched(30000), protocolTimeout: stretched(180000) };

// A headless Chromium with its profile in userDataDir; other options go to puppeteer as they are.
export function launchChromium(userDataDir, options = {}) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir,
    ...puppeteerLimits,
    // The machine has no network but the loopback: nothing of Chromium's own may go out.
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
      '--disable-default-apps', '--disable-extensions', '--mute-audio',
      // No GPU here: WebGL runs on Chromium's software rasteriser, which it asks to be let in.
      '--enable-unsafe-swiftshader',
      // Headless, no one sees the browser's own pages: the address bar's popup, made ahead of
      // time for each new window, would only take turns with the page on the processor.
      '--disable-features=PreloadTopChromeWebUI,WebUIOmniboxPopup,WebUIOmniboxAimPopup,' +
        'WebUIOmniboxFullPopup'],
    ...options,
  });
}

// How the browser ends, should it end before it is closed: resolves to a report of its exit
// status and the last of what it wrote on its standard error, which is otherwise lost (puppeteer
// keeps it to itself), or to null once closing() has been called before it ended.
export function watchEnd(browser) {
  const child = browser.process();
  let said = '';
  child.stderr?.on('data', (chunk) => {
    said = (said + chunk).slice(-20000);
  });
  let closing = false;
  const ended = new Promise((done) => {
    child.once('exit', (code, signal) => {
      done(closing ? null : `Chromium (pid ${child.pid}) ended early with ${
        signal ? `signal ${signal}` : `exit code ${code}`}; its standard error:\n${said}`);
    });
  });
  return { ended, closing: () => { closing = true; } };
}
