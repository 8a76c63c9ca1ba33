// What the desktop session asks of the program before its window exists.
#pragma once

#include <string>

namespace zorvik {

// The environment variables that decide it; nullptr for one that is not set.
struct SessionEnvironment {
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* sessionType = nullptr;     // XDG_SESSION_TYPE
    const char* display = nullptr;         // DISPLAY
    const char* qtPlatform = nullptr;      // QT_QPA_PLATFORM
};

// The Qt platform the window should start on: "xcb" in a Wayland session
// that also offers X11 (XWayland), where a window may keep itself above the
// others, which Wayland compositors do not let a client ask for; empty (Qt's
// own choice) when the user chose a platform or there is no X11 to go to.
std::string PlatformForStayingOnTop(const SessionEnvironment& environment);

// The environment of this process.
SessionEnvironment CurrentSessionEnvironment();

}  // namespace zorvik
