/*
 * Turns a snapshot of environment variables into a Qt platform name, with reading kept apart from
 * deciding.
 */
#include "app/DesktopSession.h"

#include <cstdlib>
#include <string_view>

namespace zorvik {

namespace {

// An empty variable counts as unset: "QT_QPA_PLATFORM=" does not block "xcb".
bool Given(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::string PlatformForStayingOnTop(const SessionEnvironment& environment)
{
    const bool wayland =
        Given(environment.waylandDisplay) ||
        (Given(environment.sessionType) && std::string_view(environment.sessionType) == "wayland");
    if (!wayland || !Given(environment.display) || Given(environment.qtPlatform))
        return {};
    return "xcb";
}

SessionEnvironment CurrentSessionEnvironment()
{
    // These are getenv's own pointers, so a later setenv may leave them stale.
    return {std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"), std::getenv("DISPLAY"),
            std::getenv("QT_QPA_PLATFORM")};
}

}  // namespace zorvik
