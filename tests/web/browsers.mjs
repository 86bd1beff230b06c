// The browsers the web tests play the page in, and how each is started: one place for their
// flags and settings, whether a driver starts a browser of its own or a run of the tests shares
// one (browser.mjs).
import puppeteer from 'puppeteer-core';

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
// Puppeteer's own limits, for starting the browser and for each protocol call, likewise.
export const puppeteerLimits = { timeout: stretched(30000), protocolTimeout: stretched(180000) };

// The host name a page is opened under to be out of every secure context: no machine's, and
// only Firefox resolves it, to the loopback address (Chromium's pages have their requests for
// it sent to the server by the driver).
export const insecureHost = 'kostibal.test';

// Each browser by the name the tests give it: its program (from the environment, else
// Debian's), what puppeteer speaks to it, and how it is launched.
export const browsers = {
  chromium: {
    title: 'Chromium',
    program: process.env.KOSTIBAL_CHROMIUM || '/usr/bin/chromium',
    protocol: 'cdp',
    // One browser serves any number of drivers at once, each in a context of its own.
    sessions: Infinity,
    launch: (program, userDataDir) => ({
      executablePath: program,
      userDataDir,
      // Chromium's sandbox refuses to run as root (CI's user); anyone else keeps it. The
      // machine has no network but the loopback: nothing of Chromium's own may go out.
      args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
        '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
        '--disable-default-apps', '--disable-extensions', '--mute-audio',
        // No GPU here: WebGL runs on Chromium's software rasteriser, which it asks to be let in.
        '--enable-unsafe-swiftshader',
        // Headless, no one sees the browser's own pages: the address bar's popup, made ahead of
        // time for each new window, would only take turns with the page on the processor.
        '--disable-features=PreloadTopChromeWebUI,WebUIOmniboxPopup,WebUIOmniboxAimPopup,' +
          'WebUIOmniboxFullPopup'],
    }),
  },
  firefox: {
    title: 'Firefox',
    program: process.env.KOSTIBAL_FIREFOX || '/usr/bin/firefox-esr',
    protocol: 'webDriverBiDi',
    // Firefox's remote agent takes one WebDriver session at a time: a run shares several
    // browsers, one driver in each at a time (see browser.mjs).
    sessions: 1,
    launch: (program, userDataDir) => ({
      browser: 'firefox',
      executablePath: program,
      userDataDir,
      // Puppeteer's own preferences already keep Firefox's updates, reports and safe-browsing
      // lists from the network; these add what the tests need.
      extraPrefsFirefox: {
        // Touch events as on a touch screen: without them Firefox turns the WebDriver's touch
        // actions into pointer events alone, and BiDi cannot emulate a touch screen there.
        'dom.w3c_touch_events.enabled': 1,
        'network.dns.localDomains': insecureHost,
        // No GPU here: WebGL runs on Mesa's software rasteriser, which Firefox refuses unless
        // told to take it. Headless, it finds a GL only through EGL (the environment below).
        'webgl.force-enabled': true,
      },
      env: { ...process.env, MOZ_WEBGL_FORCE_EGL: '1' },
    }),
  },
};

// The browser called name; throws, naming the ones there are, for any other.
export function browserNamed(name) {
  const browser = browsers[name];
  if (!browser) {
    throw new Error(`no browser called "${name}": the web tests play in ${
      Object.keys(browsers).join(' and ')}`);
  }
  return browser;
}

// The browser called name, headless, with its profile in userDataDir; other options go to
// puppeteer as they are.
export function launchBrowser(name, userDataDir, options = {}) {
  const browser = browserNamed(name);
  return puppeteer.launch({
    headless: true,
    protocol: browser.protocol,
    ...browser.launch(browser.program, userDataDir),
    ...puppeteerLimits,
    ...options,
  });
}

// A connection to the browser called name that listens on endpoint.
export function connectBrowser(name, endpoint, options = {}) {
  return puppeteer.connect({ browserWSEndpoint: endpoint, protocol: browserNamed(name).protocol,
    protocolTimeout: puppeteerLimits.protocolTimeout, ...options });
}

// How the browser ends, should it end before it is closed: resolves to a report of its exit
// status and the last of what it wrote on its standard error, which is otherwise lost (puppeteer
// keeps it to itself), or to null once closing() has been called before it ended.
export function watchEnd(child, title) {
  let said = '';
  child.stderr?.on('data', (chunk) => {
    said = (said + chunk).slice(-20000);
  });
  let closing = false;
  const ended = new Promise((done) => {
    child.once('exit', (code, signal) => {
      done(closing ? null : `${title} (pid ${child.pid}) ended early with ${
        signal ? `signal ${signal}` : `exit code ${code}`}; its standard error:\n${said}`);
    });
  });
  return { ended, closing: () => { closing = true; } };
}
