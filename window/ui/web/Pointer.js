// The pointer on a web page, its buttons kept as the player really holds them: runs before the
// program starts, ahead of SDL's own listeners. (A touch the system takes over needs nothing
// here: SDL ends the drag on the cancel as on a lift, and leaves the cancel to the browser.)
//
// SDL hears a press on the canvas and a release anywhere on the page. A release made while the
// browser's alert holds the page reaches neither: SDL goes on believing the button held, and
// would take the button's next press for no change and drop it. Every press and move carries
// the buttons really held, so one that shows a button up that SDL was last told is down hands
// SDL the missed release first, where the pointer is, as if it had just been made.
(function () {
  var canvas = Module['canvas'];
  // MouseEvent.buttons has its own order: primary 1, secondary 2, auxiliary 4.
  var heldBit = [1, 4, 2];
  // 1 << button for each button whose press SDL heard and whose release it did not.
  var told = 0;

  canvas.addEventListener('mousedown', function (e) { told |= 1 << e.button; });
  document.addEventListener('mouseup', function (e) { told &= ~(1 << e.button); });

  function releaseMissed(e, pressed) {
    for (var button = 0; button < heldBit.length; ++button) {
      var held = button !== pressed && (e.buttons & heldBit[button]) !== 0;
      if ((told & (1 << button)) !== 0 && !held) {
        document.dispatchEvent(new MouseEvent('mouseup', {
          button: button, buttons: e.buttons, clientX: e.clientX, clientY: e.clientY,
          screenX: e.screenX, screenY: e.screenY,
        }));
      }
    }
  }
  // Capturing on the document, so that this runs before SDL's listener on the canvas.
  document.addEventListener('mousedown', function (e) { releaseMissed(e, e.button); }, true);
  document.addEventListener('mousemove', function (e) { releaseMissed(e, -1); }, true);
})();
