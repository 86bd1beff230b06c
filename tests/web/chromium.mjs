// How the web tests start the system's Chromium: one place for its flags, whether a driver
// starts a browser of its own or a run of the tests shares one (browser.mjs).
import puppeteer from 'puppeteer-core';

export const chromium = process.env.KOSTIBAL_CHROMIUM || '/usr/bin/chromium';

// A headless Chromium with its profile in userDataDir; other options go to puppeteer as they are.
export function launchChromium(userDataDir, options = {}) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir,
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
