// Where the settings live on a fresh account, and what happens to a settings
// file the user linked or protected.
#include "MainWindowFixture.h"

#include <QFile>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace zorvik::test {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A change made in the window, saved at close and read at the next start.
void ChangeAndReopen(const std::function<std::unique_ptr<TZKMainForm>()>& open,
                     const std::function<TZKFormatFrameUi*(TZKMainForm&)>& frameOf)
{
    {
        auto window = open();
        frameOf(*window)->Model().SetTitleChecked(true);
        frameOf(*window)->Model().SetWidthText("777");
        window->close();
    }
    auto again = open();
    EXPECT_TRUE(frameOf(*again)->Model().Enabled());
    EXPECT_EQ(frameOf(*again)->Model().LongSide(), 777);
}

}  // namespace

// A new account has no configuration folder at all: the window makes every
// missing level (private ones for the configuration folder), shows no box,
// and keeps its settings from one start to the next.
TEST_F(MainWindowTest, AFirstStartWithoutAConfigurationFolderSavesItsSettings)
{
    struct Case {
        const char* what;
        bool useHome;            // $HOME without .config, no $XDG_CONFIG_HOME
        std::string configHome;  // below the test's folder
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME two levels missing", false, "fresh/config"},
        {"HOME without .config", true, ".config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        TempDir home;
        ScopedEnvironment homeVariable("HOME", home.Path());
        ScopedEnvironment configVariable(
            "XDG_CONFIG_HOME",
            c.useHome ? std::nullopt : std::optional<std::string>(home.Path(c.configHome)));
        const std::string configFolder = home.Path(c.configHome);
        ASSERT_FALSE(FolderExists(configFolder));

        ChangeAndReopen([this] { return OpenWindow(); }, [](TZKMainForm& w) { return Frame(w, "N"); });
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_TRUE(FolderExists(configFolder + "/BrellixInfo"));
        EXPECT_EQ(ModeOf(configFolder), 0700u);
        if (!c.useHome) {
            EXPECT_EQ(ModeOf(home.Path("fresh")), 0700u);
        }
    }
}

// Something that is not a folder where the configuration folder belongs is
// still the start-up error box.
TEST_F(MainWindowTest, AFileInTheWayOfTheConfigurationFolderIsStillAnError)
{
    TempDir home;
    WriteFile(home.Path("config"), "not a folder");
    ScopedEnvironment configVariable("XDG_CONFIG_HOME", home.Path("config/deeper"));
    auto window = OpenWindow();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Cannot create the settings folder"), std::string::npos) << errors[0];
    EXPECT_TRUE(window->isVisible());
}

// A settings file kept elsewhere through a link: the link stays, the file it
// names gets the new settings and keeps its mode.
TEST_F(MainWindowTest, ALinkedSettingsFileStaysALink)
{
    fs::create_directories(SettingsFolder());
    TempDir elsewhere;
    const std::string real = elsewhere.Path("my-zorvik.ini");
    WriteFile(real, "[S]\r\nEnabled=0\r\nWidth=160\r\n\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    fs::create_symlink(real, SettingsPath());

    ChangeAndReopen([this] { return OpenWindow(); }, [](TZKMainForm& w) { return Frame(w, "S"); });
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(fs::is_symlink(SettingsPath()));
    EXPECT_NE(ReadFile(real).find("Width=777"), std::string::npos) << ReadFile(real);
    EXPECT_EQ(ModeOf(real), 0640u);
}

// A settings file the user made read-only is not replaced: the error box at
// close names it, and the file stays as it was.
TEST_F(MainWindowTest, AReadOnlySettingsFileIsAnErrorAtClose)
{
    const std::string text = "[S]\r\nEnabled=1\r\nWidth=160\r\n\r\n";
    WriteSettings(text);
    ASSERT_EQ(::chmod(SettingsPath().c_str(), 0444), 0);
    auto window = OpenWindow();
    EXPECT_EQ(Frame(*window, "S")->Model().LongSide(), 160);
    Frame(*window, "S")->Model().SetWidthText("320");
    EXPECT_TRUE(window->close());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(SettingsPath()), std::string::npos) << errors[0];
    EXPECT_EQ(ReadFile(SettingsPath()), text);
    EXPECT_EQ(ModeOf(SettingsPath()), 0444u);
}

}  // namespace zorvik::test
