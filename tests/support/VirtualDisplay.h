// A private X server for one test: Xvfb on a display number it picks itself, and our own
// connection to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Process.h"
#include "XTypes.h"

namespace kostibal::e2e {

// Starts Xvfb with a 1024x768 screen of 24-bit colour, no TCP listener, on the first free
// display; stops it again on destruction.
class VirtualDisplay {
public:
    // Throws std::runtime_error when the server does not come up. serverArguments go to Xvfb
    // after the usual ones ("-fp", "built-ins" for a server without core fonts, say); screen is
    // its size and depth.
    explicit VirtualDisplay(const std::vector<std::string>& serverArguments = {},
                            const std::string& screen = "1024x768x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", the value for DISPLAY.
    const std::string& Name() const { return name_; }
    // Our own connection, for reading windows and sending them requests.
    XConnection* Connection() const { return connection_; }
    // This process's environment with DISPLAY pointing at the server.
    Environment ClientEnvironment() const;
    // Loads resources ("Xft.dpi:\t192\n", say) into the server's resource database, as a
    // desktop's xrdb does, replacing what it held.
    void SetResources(const std::string& resources);

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
    XConnection* connection_ = nullptr;
};

// A display name that no server answers on, for starting a client that must fail to connect.
std::string UnusedDisplayName();

}  // namespace kostibal::e2e
