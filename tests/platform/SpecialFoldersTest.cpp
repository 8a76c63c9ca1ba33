/*
 * Checks where the settings folder is looked for and how it is created. The lookup tests set
 * XDG_CONFIG_HOME and HOME through scoped objects and compare the resulting path; the creation
 * test works in a temporary folder and compares permission bits, which depend on the umask of the
 * process.
 */
#include "TestSupport.h"
#include "platform/Errors.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>

using namespace zorvik;
using test::ScopedEnvironment;

namespace {

// The mask drops the file type and keeps the permission bits. A path that cannot be examined gives
// 0, which matches none of the modes expected below.
mode_t ModeOf(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST(SpecialFolders, AppDataIsTheConfigurationFolderWithATrailingSlash)
{
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // XDG_CONFIG_HOME wins if it is an absolute path. Unset, empty or relative, it gives way to
    // HOME plus ".config/", and if HOME is no absolute path either, the result is empty. A slash
    // already at the end is not doubled.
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
        // The number 0x1A must lead to the same folder as GetAppDataPath().
        EXPECT_EQ(GetSpecialFolderPath(0x1A), c.expected);
    }
}

TEST(SpecialFolders, OtherFoldersAreUnknown)
{
    // Both variables are valid here, so an empty result comes from the number and not from a
    // missing folder.
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", "/x/conf");
    const ScopedEnvironment home("HOME", "/home/u");
    for (const int csidl : {0x00, 0x05, 0x1C, 0x19, 0x28, -1})
        EXPECT_EQ(GetSpecialFolderPath(csidl), "") << csidl;
}

// The missing levels above the settings folder are private, the folder itself
// has the usual mode; a folder already there is left as it is, and a file in
// the way is an error naming the folder.
TEST(SpecialFolders, CreateSettingsFolderMakesTheMissingLevels)
{
    test::TempDir home;
    const std::string folder = home.Path("fresh/config/BrellixInfo/");
    CreateSettingsFolder(folder);
    EXPECT_EQ(ModeOf(home.Path("fresh")), 0700u);
    EXPECT_EQ(ModeOf(home.Path("fresh/config")), 0700u);
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With a
    // umask of 022 the folder is expected to have mode 0755.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(folder), 0777u & ~mask);

    // 0750 differs from the private mode 0700, so a second call that reset the folder to it would
    // show.
    ASSERT_EQ(::chmod(folder.c_str(), 0750), 0);
    CreateSettingsFolder(folder);
    EXPECT_EQ(ModeOf(folder), 0750u);

    test::WriteFile(home.Path("file"), "not a folder");
    const std::string blocked = home.Path("file/BrellixInfo/");
    try {
        CreateSettingsFolder(blocked);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_NE(std::string(error.what()).find(blocked), std::string::npos) << error.what();
    }
}
