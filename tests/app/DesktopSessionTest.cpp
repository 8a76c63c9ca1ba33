#include "app/DesktopSession.h"

#include <gtest/gtest.h>

using namespace zorvik;

// The window starts on XWayland only in a Wayland session that has X11 too,
// and only when the user has not chosen a platform.
TEST(DesktopSession, XWaylandIsChosenOnlyWhereItKeepsTheWindowOnTop)
{
    struct Case {
        const char* waylandDisplay;
        const char* sessionType;
        const char* display;
        const char* qtPlatform;
        const char* expected;
    };
    const Case cases[] = {
        {"wayland-0", "wayland", ":0", nullptr, "xcb"},
        {"wayland-0", nullptr, ":0", nullptr, "xcb"},
        {nullptr, "wayland", ":0", nullptr, "xcb"},      // Qt finds the compositor by the session type too
        {"wayland-0", "wayland", ":0", "wayland", ""},   // the user's choice stands
        {"wayland-0", "wayland", ":0", "xcb", ""},       // already there
        {"wayland-0", "wayland", nullptr, nullptr, ""},  // no XWayland: Qt's choice, nothing said
        {"wayland-0", "wayland", "", nullptr, ""},
        {nullptr, "x11", ":0", nullptr, ""},  // an X11 session
        {nullptr, nullptr, ":0", nullptr, ""},
        {"", "tty", ":0", "", ""},
        {nullptr, nullptr, nullptr, nullptr, ""},
        {"wayland-0", "wayland", ":0", "", "xcb"},  // set but empty is not a choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.waylandDisplay ? c.waylandDisplay : "-") << ' '
                     << (c.sessionType ? c.sessionType : "-") << ' ' << (c.display ? c.display : "-") << ' '
                     << (c.qtPlatform ? c.qtPlatform : "-"));
        EXPECT_EQ(PlatformForStayingOnTop({c.waylandDisplay, c.sessionType, c.display, c.qtPlatform}),
                  c.expected);
    }
}
