// The two Xlib types the harness's headers name, declared without Xlib: its macros (None, Bool,
// Status) clash with GoogleTest, so Xlib itself is included by .cpp files only.
#pragma once

struct _XDisplay;

namespace kostibal::e2e {

using XConnection = ::_XDisplay;  // Xlib's Display
using WindowId = unsigned long;   // Xlib's Window, an XID

}  // namespace kostibal::e2e
