/*
 * Checks how batch files are grouped, reported and ordered, by calling the runner's functions
 * directly instead of starting the program. The grouping test needs real folders and a link, since
 * paths are compared by where they lead, while the message tests work on fixed values alone. The
 * last test runs RunBatchFiles and learns the order of the files from its failure callback.
 */
#include "TestSupport.h"
#include "cli/BatchRunner.h"
#include "cli/Progress.h"
#include "formats/ZorvikFrame.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zorvik;

// Files belong together when their folder, once resolved, and their name without its last
// extension are the same. Groups come in the order of their first file, and the files inside keep
// the order given, which decides whose outputs stay.
TEST(BatchRunner, FilesSharingOutputNamesShareAGroupInTheirOrder)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir.Path("p/q"));
    std::filesystem::create_directory_symlink(dir.Path("p"), dir.Path("link"));
    const std::string p = dir.Path("p/");
    // p/q/../beach.JPEG leads back to p and joins beach.jpg, while p/q/beach.jpg is in another
    // folder and stays alone. Only the last extension is dropped, so a.b.ico and a.b.jpg share
    // a.b, and a.jpg is apart.
    const std::vector<std::string> files = {
        p + "beach.jpg", p + "sun.jpg", p + "beach.bmp", p + "q/beach.jpg",        p + "q/../beach.JPEG",
        p + "a.b.ico",   p + "a.b.jpg", p + "a.jpg",     dir.Path("link/sun.bmp"),
    };
    const std::vector<std::vector<std::string>> expected = {
        {p + "beach.jpg", p + "beach.bmp", p + "q/../beach.JPEG"},
        {p + "sun.jpg", dir.Path("link/sun.bmp")},
        {p + "q/beach.jpg"},
        {p + "a.b.ico", p + "a.b.jpg"},
        {p + "a.jpg"},
    };
    EXPECT_EQ(GroupBySharedOutputs(files), expected);

    EXPECT_EQ(SharedOutputsText(expected[1]), "zorvik-batch: " + p + "sun.jpg and " +
                                                  dir.Path("link/sun.bmp") +
                                                  " make outputs of the same names; those of " +
                                                  dir.Path("link/sun.bmp") + ", written last, stay");
    EXPECT_EQ(SharedOutputsText(expected[0]),
              "zorvik-batch: " + p + "beach.jpg, " + p + "beach.bmp and " + p +
                  "q/../beach.JPEG make outputs of the same names; those of " + p +
                  "q/../beach.JPEG, written last, stay");
}

TEST(BatchRunner, FailureMessageNamesThePathOnce)
{
    struct Case {
        const char* reason;
        const char* message;
    };
    // The path is put in front unless the reason already begins with it and a colon. /p/a.jpgx
    // begins with the same letters but is another file, so the path is still added.
    const Case cases[] = {
        {"/p/a.jpg: Not a JPEG file", "/p/a.jpg: Not a JPEG file"},
        {"Error writing file \"/p/Zorvik/a-S.jpg\". No space",
         "/p/a.jpg: Error writing file \"/p/Zorvik/a-S.jpg\". No space"},
        {"/p/a.jpgx: other file", "/p/a.jpg: /p/a.jpgx: other file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureMessage("/p/a.jpg", c.reason), c.message);
}

TEST(BatchRunner, ProgressAndSummaryTexts)
{
    // With no file done and no time passed there is no rate to work out, so only the count is
    // shown.
    EXPECT_EQ(ProgressText(0, 12, 0.0), "0/12 files");
    // 3 files in 1.5 s is 2.0 files/s; the 9 left need 4.5 s, shown as 0:05.
    EXPECT_EQ(ProgressText(3, 12, 1.5), "3/12 files, 2.0 files/s, 0:05 left");
    // 10 files in 4 s is 2.5 files/s; the 240 left need 96 s, which is 1:36.
    EXPECT_EQ(ProgressText(10, 250, 4.0), "10/250 files, 2.5 files/s, 1:36 left");
    // A count of one takes the singular. 0.25 is an exact tie and comes out as 0.2, not 0.3.
    EXPECT_EQ(SummaryText(1, 1, 0, 0, 0, 0.25), "1 file, 1 output written, 0 skipped, 0 failed, 0.2 s");
    EXPECT_EQ(SummaryText(12, 33, 2, 1, 0, 3.46), "12 files, 33 outputs written, 2 skipped, 1 failed, 3.5 s");
    // The part about warnings appears only when their count is not zero, as the line above shows.
    EXPECT_EQ(SummaryText(12, 33, 2, 1, 3, 3.46),
              "12 files, 33 outputs written, 2 skipped, 1 failed, 3 with warnings, 3.5 s");
}

// The order does not change zorvik-batch's result, so it starts the largest
// files first: a big photo taken last would leave the other threads idle at
// the end. Seen on one thread, where each file ends before the next starts;
// the files are no pictures, so that each fails, in the order tried.
TEST(BatchRunner, TheLargestFilesStartFirst)
{
    test::TempDir dir;
    const std::string p = dir.Path("p/");
    // The sizes follow neither the names nor the order given, so b, c, a can come only from
    // sorting by size, largest first.
    const std::pair<const char*, std::size_t> given[] = {{"a.jpg", 10}, {"b.jpg", 4000}, {"c.jpg", 300}};
    std::vector<std::string> files;
    for (const auto& [name, bytes] : given) {
        files.push_back(p + name);
        test::PutFile(files.back(), std::string(bytes, 'z'));
    }
    TZKFormatFrame frame("S");
    frame.SetTitleChecked(true);
    frame.SetWidthText("40");
    std::vector<std::string> failed;
    BatchCallbacks callbacks;
    callbacks.failure = [&](const std::string& message) {
        // A failure message starts with the file's path and a colon, so cutting at the first one
        // leaves the path.
        failed.push_back(message.substr(0, message.find(": ")));
    };
    const BatchTotals totals = RunBatchFiles({frame.Format()}, files, 1, callbacks);
    EXPECT_EQ(totals.failed, 3);
    EXPECT_EQ(failed, (std::vector<std::string>{p + "b.jpg", p + "c.jpg", p + "a.jpg"}));
}
