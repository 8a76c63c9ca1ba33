/*
 * Checks how the settings folder is worked out from XDG_CONFIG_HOME and HOME, and that other
 * folder numbers give an empty path. Each case sets both variables through ScopedEnvironment
 * objects, so one case does not lean on another's values.
 */
#include "TestSupport.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace zorvik;
using test::ScopedEnvironment;

TEST(SpecialFolders, AppDataIsTheConfigurationFolderWithATrailingSlash)
{
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // An absolute XDG_CONFIG_HOME wins; an empty or relative one is ignored and HOME plus
    // "/.config/" is used. If HOME is not absolute either, the result is empty. A slash already at
    // the end is not doubled.
    const Case cases[] = {
        {"/x/conf", "/home/u", "/x/conf/"},
        {"/x/conf/", "/home/u", "/x/conf/"},
        {"/x/conf", std::nullopt, "/x/conf/"},
        {"/", "/home/u", "/"},
        {std::nullopt, "/home/u", "/home/u/.config/"},
        {std::nullopt, "/home/u/", "/home/u/.config/"},
        {"", "/home/u", "/home/u/.config/"},
        {"relative/conf", "/home/u", "/home/u/.config/"},
        {std::nullopt, "/", "/.config/"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "", ""},
        {std::nullopt, "relative", ""},
        {"relative/conf", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg);
        const ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(GetAppDataPath(), c.expected)
            << "XDG_CONFIG_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
        EXPECT_EQ(GetSpecialFolderPath(0x1A), c.expected);
    }
}

TEST(SpecialFolders, OtherFoldersAreUnknown)
{
    // Both variables are set, so an empty result comes from the number asked for.
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", "/x/conf");
    const ScopedEnvironment home("HOME", "/home/u");
    for (const int csidl : {0x00, 0x05, 0x1C, 0x19, 0x28, -1})
        EXPECT_EQ(GetSpecialFolderPath(csidl), "") << csidl;
}
