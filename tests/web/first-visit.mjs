// A first visit to a page on a phone, in a browser context of its own so that nothing is
// cached: what the web benchmark measures of the game's page and of its floor, the bare page.
//
// The first frame is the animation frame after the page's first WebGL draw, which is when the
// browser shows what the draw made. Times are in milliseconds from the navigation, on the
// page's own clock; with them come the page's performance marks (its steps of the start), when
// each of its files came in, and the bytes its requests took on the wire.
import { puppeteerLimits, stretched } from './browsers.mjs';

// Runs in the page ahead of its own scripts: marks when the program's module is first asked to
// be compiled and when it has been instantiated, and notes the first draw and the frame that
// shows it.
function watchStart() {
  for (const name of ['compileStreaming', 'compile', 'instantiateStreaming', 'instantiate']) {
    const call = WebAssembly[name];
    WebAssembly[name] = function (...args) {
      if (performance.getEntriesByName('wasm:compiling').length === 0) {
        performance.mark('wasm:compiling');
      }
      const result = call.apply(this, args);
      if (name.startsWith('instantiate')) {
        performance.mark('wasm:instantiating');
        result.then(() => performance.mark('wasm:instantiated'), () => {});
      } else {
        result.then(() => performance.mark('wasm:compiled'), () => {});
      }
      return result;
    };
  }
  for (const name of ['drawArrays', 'drawElements']) {
    const draw = WebGLRenderingContext.prototype[name];
    WebGLRenderingContext.prototype[name] = function (...args) {
      if (window.kostibalFirstDraw === undefined) {
        window.kostibalFirstDraw = performance.now();
        requestAnimationFrame(() => { window.kostibalFirstFrame = performance.now(); });
      }
      return draw.apply(this, args);
    };
  }
}

export async function firstVisit(browser, url, phone) {
  const context = await browser.createBrowserContext();
  try {
    const visit = await context.newPage();
    visit.setDefaultTimeout(puppeteerLimits.timeout);
    await visit.setViewport({ width: phone.width, height: phone.height,
      deviceScaleFactor: phone.density, isMobile: true, hasTouch: true });
    await visit.evaluateOnNewDocument(watchStart);
    const network = await visit.createCDPSession();
    await network.send('Network.enable');
    let wire = 0;
    network.on('Network.loadingFinished', (e) => { wire += e.encodedDataLength; });
    await visit.goto(url, { waitUntil: 'load' });
    await visit.waitForFunction(() => window.kostibalFirstFrame !== undefined, { timeout: stretched(60000) });
    const timeline = await visit.evaluate(() => ({
      firstDrawMs: window.kostibalFirstDraw,
      firstFrameMs: window.kostibalFirstFrame,
      // The last of each name: a step made more than once (a face, a label) ends at its last.
      marks: Object.fromEntries(performance.getEntriesByType('mark')
        .map((mark) => [mark.name, mark.startTime])),
      files: Object.fromEntries(performance.getEntriesByType('resource')
        .map((file) => [new URL(file.name).pathname,
          { startMs: file.startTime, endMs: file.responseEnd }])),
    }));
    await visit.close();
    return { ...timeline, wire };
  } finally {
    await context.close();
  }
}
