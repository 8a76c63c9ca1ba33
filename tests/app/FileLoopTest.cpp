// The shared file loop under faults: threads that cannot start, callbacks
// that throw, errors among files that write the same outputs, a folder whose
// "Zorvik" sub-folder cannot be made, and a small memory budget. Whatever
// happens, the run ends, and its outputs are those of a plain run on one
// thread of the files it processed.
#include "TestFormats.h"
#include "TestSupport.h"
#include "app/FileLoop.h"
#include "app/Pipeline.h"
#include "app/SourceLoading.h"
#include "app/SourceMemory.h"
#include "app/ZorvikMain.h"
#include "codecs/MyJpeg.h"
#include "formats/ZorvikFrame.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

using namespace zorvik;
namespace fs = std::filesystem;

namespace {

using test::PanelFormat;

const std::vector<OutputFormat> Formats = {PanelFormat("S", "40"), PanelFormat("N", "96"),
                                           PanelFormat("B", "128")};

std::string MakeJpeg(const std::string& path, int width, int height)
{
    fs::create_directories(fs::path(path).parent_path());
    TJpegImage jpeg;
    jpeg.Assign(test::Gradient(width, height));
    jpeg.SaveToFile(path);
    return path;
}

// A gray-ramp JPEG written by libjpeg itself, 4:2:0 as its defaults are,
// in its simple progression when asked: our encoder writes single scans only.
std::string MakeLibjpegJpeg(const std::string& path, int width, int height, bool progressive)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<JSAMPLE>((i / 3 + info.next_scanline) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::free(bytes);
    jpeg_destroy_compress(&info);
    return path;
}

// Every file of a tree below `root`, by its path relative to it, with its bytes.
std::map<std::string, std::string> Tree(const std::string& root)
{
    std::map<std::string, std::string> files;
    if (!fs::exists(root))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = test::ReadFile(entry.path().string());
    return files;
}

// `count` photos of a few sizes in `folder`.
std::vector<std::string> Photos(const std::string& folder, int count)
{
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i)
        files.push_back(MakeJpeg(folder + "/p" + std::to_string(10 + i) + ".jpg", 160 + 8 * i, 120 + 4 * i));
    return files;
}

LoopPolicy Threads(int threads)
{
    LoopPolicy policy;
    policy.threads = threads;
    return policy;
}

}  // namespace

// Helper threads that cannot be created (a process limit) leave the work to
// those that did start, the calling one at least: same outputs, no hang.
TEST(FileLoop, ThreadsThatCannotStartLeaveTheWorkToTheOthers)
{
    test::TempDir dir;
    const std::vector<std::string> reference = Photos(dir.Path("one"), 6);
    RunFileLoop(Formats, reference, Threads(1), {});
    const auto expected = Tree(dir.Path("one/Zorvik"));
    ASSERT_EQ(expected.size(), 18u);

    // Creation fails at the first, the second or the last helper.
    for (const int started : {0, 1, 3}) {
        SCOPED_TRACE(started);
        const std::string folder = dir.Path("run" + std::to_string(started));
        const std::vector<std::string> files = Photos(folder, 6);
        LoopPolicy policy = Threads(5);
        int calls = 0;
        policy.startThread = [&](std::function<void()> work) {
            if (calls++ == started)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return std::jthread(std::move(work));
        };
        const LoopTotals totals = RunFileLoop(Formats, files, policy, {});
        EXPECT_EQ(totals.threads, started + 1);
        EXPECT_EQ(totals.done, 6);
        EXPECT_EQ(totals.failed, 0);
        EXPECT_TRUE(Tree(folder + "/Zorvik") == expected);
    }
}

// What a caller's report throws (a memory shortage in a handler or in the
// progress) is that file's error, on one thread and on several: never a
// terminate or a hang.
TEST(FileLoop, ACallbackThatThrowsFailsItsFileOnly)
{
    test::TempDir dir;
    for (const int threads : {1, 4}) {
        for (const bool inProgress : {false, true}) {
            SCOPED_TRACE(std::to_string(threads) + (inProgress ? " progress" : " fileDone"));
            const std::string folder = dir.Path(std::to_string(threads) + (inProgress ? "progress" : "done"));
            const std::vector<std::string> files = Photos(folder, 5);
            LoopCallbacks callbacks;
            int calls = 0;
            const auto throwOnSecond = [&] {
                if (++calls == 2)
                    throw std::bad_alloc();
            };
            if (inProgress)
                callbacks.progress = [&](int, int) { throwOnSecond(); };
            else
                callbacks.fileDone = [&](const FileOutcome&) { throwOnSecond(); };
            const LoopTotals totals = RunFileLoop(Formats, files, Threads(threads), callbacks);
            EXPECT_EQ(totals.done, 5);
            EXPECT_EQ(totals.failed, 1);
            EXPECT_EQ(totals.firstError, FileError::Of(std::bad_alloc().what()));
            EXPECT_EQ(totals.outputs, 15);
        }
    }
}

// Under the window's rule, files run in the drop's order: no file after the
// first failing one starts, every file before it is processed, and a later
// file writing the same outputs only waits for the earlier one.
TEST(FileLoop, AnErrorStopsWhatFollowsItInTheListNamesakesIncluded)
{
    struct Case {
        const char* name;
        std::vector<const char*> files;  // "!" before a name: text, not a picture
        std::vector<const char*> processed;
        const char* failed;
    };
    const std::vector<Case> cases = {
        {"a namesake after the error", {"a.jpg", "!b.jpg", "a.jpeg"}, {"a.jpg"}, "b.jpg"},
        {"a file between namesakes, the second broken",
         {"a.jpg", "b.jpg", "!a.jpeg"},
         {"a.jpg", "b.jpg"},
         "a.jpeg"},
        {"namesakes in another case", {"c.jpg", "A.JPG", "!d.jpg", "a.jpg"}, {"c.jpg", "A.JPG"}, "d.jpg"},
    };
    test::TempDir dir;
    int run = 0;
    for (const Case& c : cases)
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            const std::string folder = dir.Path("run" + std::to_string(run++));
            std::vector<std::string> files;
            std::vector<std::string> processed;
            for (const char* name : c.files) {
                const bool broken = name[0] == '!';
                const std::string path = folder + "/" + (broken ? name + 1 : name);
                if (broken)
                    test::WriteFile(path, "this is text, not a picture");
                else
                    MakeJpeg(path, 200 + 40 * static_cast<int>(files.size()), 150);
                files.push_back(path);
            }
            LoopPolicy policy = Threads(threads);
            policy.stopAtFirstError = true;
            policy.largestFirst = false;
            LoopCallbacks callbacks;
            callbacks.fileDone = [&](const FileOutcome& outcome) {
                if (!outcome.error.Failed())
                    processed.push_back(fs::path(outcome.file).filename().string());
            };
            const LoopTotals totals = RunFileLoop(Formats, files, policy, callbacks);
            EXPECT_NE(totals.firstError.message.find(c.failed), std::string::npos)
                << totals.firstError.message;
            // Every file before the failing one is processed; on one thread
            // nothing after it is, on several only what had started.
            std::vector<std::string> expected(c.processed.begin(), c.processed.end());
            for (const std::string& name : expected)
                EXPECT_NE(std::find(processed.begin(), processed.end(), name), processed.end()) << name;
            if (threads == 1) {
                EXPECT_EQ(processed.size(), expected.size());
            }
            // The outputs are those of the processed files one after the
            // other in the list's order, the last of namesakes winning.
            const std::string alone = dir.Path("alone" + std::to_string(run));
            for (const std::string& path : files) {
                const std::string name = fs::path(path).filename().string();
                if (std::find(processed.begin(), processed.end(), name) == processed.end())
                    continue;
                fs::create_directories(alone);
                fs::copy_file(path, alone + "/" + name);
                ASSERT_EQ(ProcessDroppedFile(Formats, alone + "/" + name).outputs, 3);
            }
            EXPECT_TRUE(Tree(folder + "/Zorvik") == Tree(alone + "/Zorvik"));
        }
}

// When the "Zorvik" sub-folder of a folder cannot be made, the folder's
// other pictures are not tried again: they fail the same way, told once.
TEST(FileLoop, AFolderThatCannotTakeOutputsIsTriedOnce)
{
    test::TempDir dir;
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const std::string blocked = dir.Path("blocked" + std::to_string(threads));
        std::vector<std::string> files = Photos(blocked, 4);
        test::WriteFile(blocked + "/Zorvik", "a file where the folder would go");
        test::WriteFile(blocked + "/notes.txt", "not a picture");
        files.insert(files.begin() + 2, blocked + "/notes.txt");
        const std::vector<std::string> open = Photos(dir.Path("open" + std::to_string(threads)), 2);
        files.insert(files.end(), open.begin(), open.end());

        LoopPolicy policy = Threads(threads);
        policy.largestFirst = false;
        std::vector<FileOutcome> outcomes;
        LoopCallbacks callbacks;
        callbacks.fileDone = [&](const FileOutcome& outcome) { outcomes.push_back(outcome); };
        const LoopTotals totals = RunFileLoop(Formats, files, policy, callbacks);
        EXPECT_EQ(totals.outputs, 6);
        int tried = 0;
        int notTried = 0;
        for (const FileOutcome& outcome : outcomes) {
            if (outcome.file.starts_with(blocked) && outcome.file.ends_with(".jpg")) {
                EXPECT_TRUE(outcome.folderFailed) << outcome.file;
                (outcome.folderFailedBefore ? notTried : tried) += 1;
            } else {
                EXPECT_FALSE(outcome.folderFailed) << outcome.file;
            }
        }
        // On several threads more than one file may meet the folder at once.
        EXPECT_GE(tried, 1);
        EXPECT_LE(tried, threads);
        EXPECT_EQ(tried + notTried, 4);
    }
}

// A small budget of decoded bytes keeps files waiting while it is spent; one
// file always runs, and the outputs are those of an unbounded run.
TEST(FileLoop, AMemoryBudgetBoundsTheFilesLoadedAtOnce)
{
    test::TempDir dir;
    const std::vector<std::string> reference = Photos(dir.Path("free"), 8);
    RunFileLoop(Formats, reference, Threads(4), {});
    const auto expected = Tree(dir.Path("free/Zorvik"));
    ASSERT_EQ(expected.size(), 24u);

    // Room for two of the smallest: never three files at once.
    std::size_t smallest = SIZE_MAX;
    for (const std::string& file : reference)
        smallest = std::min(smallest, EstimatedSourceBytes(file, 128));
    ASSERT_GT(smallest, 0u);
    for (const auto& [budget, most] : {std::pair{std::size_t{1}, 1}, std::pair{2 * smallest, 2}}) {
        SCOPED_TRACE(budget);
        const std::string folder = dir.Path("budget" + std::to_string(budget));
        const std::vector<std::string> files = Photos(folder, 8);
        LoopPolicy policy = Threads(4);
        policy.memoryBudget = budget;
        const LoopTotals totals = RunFileLoop(Formats, files, policy, {});
        EXPECT_GE(totals.peakFiles, 1);
        EXPECT_LE(totals.peakFiles, most);
        EXPECT_TRUE(totals.peakFiles == 1 || totals.peakBytes <= budget);
        EXPECT_EQ(totals.failed, 0);
        EXPECT_TRUE(Tree(folder + "/Zorvik") == expected);
    }
}

TEST(FileLoop, EstimatesComeFromTheHeaderAtTheDecodingScale)
{
    test::TempDir dir;
    const std::string photo = MakeJpeg(dir.Path("big.jpg"), 1600, 1200);
    EXPECT_EQ(EstimatedSourceBytes(photo, 0), 2u * 3 * 1600 * 1200);
    EXPECT_EQ(EstimatedSourceBytes(photo, 1600), 2u * 3 * 1600 * 1200);
    EXPECT_EQ(EstimatedSourceBytes(photo, 400), 2u * 3 * 400 * 300);  // a quarter
    EXPECT_EQ(EstimatedSourceBytes(photo, 100), 2u * 3 * 200 * 150);  // an eighth
    // Metadata before the frame header is stepped over.
    EXPECT_EQ(EstimatedSourceBytes(test::TestData("photos/orient-6.jpg"), 0),
              EstimatedSourceBytes(test::TestData("photos/orient-1.jpg"), 0));
    EXPECT_EQ(EstimatedSourceBytes(test::TestData("photos/orient-6.jpg"), 0), 2u * 3 * 144 * 224);
    // Qt's reader holds its own 32-bit picture besides.
    const std::string png = test::TestData("kinds/rgb.png");  // 40 x 30
    EXPECT_EQ(EstimatedSourceBytes(png, 0), 2u * 3 * 40 * 30 + 4 * 40 * 30);
    EXPECT_GE(DefaultMemoryBudget(), std::size_t{64} << 20);
}

// libjpeg keeps a progressive picture's coefficients whole, at full size
// whatever the scale it decodes at (two bytes for each of a block's 64, by
// each component's sampling): the gate is charged them, or a few large
// progressive photos on all cores pass a control group's limit together.
TEST(FileLoop, AProgressiveJpegIsChargedItsWholeCoefficients)
{
    test::TempDir dir;
    const std::string baseline = MakeLibjpegJpeg(dir.Path("baseline.jpg"), 1600, 1200, false);
    const std::string progressive = MakeLibjpegJpeg(dir.Path("progressive.jpg"), 1600, 1200, true);
    // 4:2:0: luma in 200 x 150 blocks, each chroma in 100 x 75.
    constexpr std::size_t Coefficients = (200 * 150 + 2 * 100 * 75) * 64 * 2;
    for (const int32_t requested : {0, 400, 100}) {
        SCOPED_TRACE(requested);
        const std::size_t pixels = EstimatedSourceBytes(baseline, requested);
        EXPECT_EQ(pixels, requested == 0     ? 2u * 3 * 1600 * 1200
                          : requested == 400 ? 2u * 3 * 400 * 300
                                             : 2u * 3 * 200 * 150);
        EXPECT_EQ(EstimatedSourceBytes(progressive, requested), pixels + Coefficients);
    }
}

// Every kind is charged what its reader holds, from its header, not a guess
// from the file's size (a few kilobytes of HEIF can decode to gigabytes);
// one its reader refuses before decoding is charged next to nothing.
TEST(FileLoop, EveryKindIsChargedFromItsHeader)
{
    for (const char* name : {"kinds/lossy.webp", "kinds/photo.heic", "kinds/photo.avif", "kinds/photo.jxl",
                             "kinds/rgb.tif", "kinds/animated.gif"}) {
        SCOPED_TRACE(name);
        const std::string file = test::TestData(name);
        const std::optional<DecodeCost> cost = SourceDecodeCost(file, 0);
        ASSERT_TRUE(cost.has_value());
        EXPECT_EQ(EstimatedSourceBytes(file, 0),
                  static_cast<std::size_t>(2 * 3 * cost->width * cost->height + cost->readerBytes));
    }
    // A picture misnamed is charged by what it holds.
    test::TempDir dir;
    const std::string misnamed = dir.Path("photo.png");
    std::filesystem::copy_file(test::TestData("kinds/photo.heic"), misnamed);
    EXPECT_EQ(EstimatedSourceBytes(misnamed, 0), EstimatedSourceBytes(test::TestData("kinds/photo.heic"), 0));
    // 38 bytes claiming 16383 x 16383 pixels: refused at once when loaded.
    EXPECT_LE(EstimatedSourceBytes(test::TestData("kinds/bomb-lossless.webp"), 0), std::size_t{1} << 20);
}

// Names that differ only in case write the same files on a memory card's
// file system (FAT, exFAT): such files run one after the other in the order
// given, so the result is that of one thread on every run.
TEST(FileLoop, NamesDifferingOnlyInCaseRunInTheirOrder)
{
    test::TempDir dir;
    for (const bool largestFirst : {true, false})
        for (int run = 0; run < 5; ++run) {
            SCOPED_TRACE(std::string(largestFirst ? "largest first" : "in order") + ", run " +
                         std::to_string(run));
            const std::string folder = dir.Path(std::to_string(largestFirst) + "-" + std::to_string(run));
            // The first takes far longer: on their own, the second would finish first.
            const std::vector<std::string> files = {MakeJpeg(folder + "/IMG_1.jpg", 1600, 1200),
                                                    MakeJpeg(folder + "/img_1.JPEG", 40, 30)};
            LoopPolicy policy = Threads(2);
            policy.largestFirst = largestFirst;
            std::vector<std::string> finished;
            LoopCallbacks callbacks;
            callbacks.fileDone = [&](const FileOutcome& outcome) { finished.push_back(outcome.file); };
            RunFileLoop(Formats, files, policy, callbacks);
            EXPECT_EQ(finished, files);
        }
}

// The order files start in, seen on one thread, where each finishes before
// the next starts. Largest first (zorvik-batch), by the bytes of each group
// of files that write the same outputs: the group whole, in the order given,
// and files of equal bytes in the order given. In the order given (the
// window): the list as it came. The files are not pictures of any kind, so
// that their bytes are exactly those asked; each fails alone.
TEST(FileLoop, FilesStartInTheOrderThePolicySays)
{
    struct Case {
        const char* what;
        bool largestFirst;
        std::vector<std::pair<const char*, std::size_t>> files;  // name and bytes, as given
        std::vector<const char*> started;
    };
    const Case cases[] = {
        {"largest first",
         true,
         {{"a.jpg", 10}, {"b.jpg", 3000}, {"c.jpg", 200}},
         {"b.jpg", "c.jpg", "a.jpg"}},
        {"in order", false, {{"a.jpg", 10}, {"b.jpg", 3000}, {"c.jpg", 200}}, {"a.jpg", "b.jpg", "c.jpg"}},
        {"equal bytes in the order given",
         true,
         {{"a.jpg", 50}, {"b.jpg", 900}, {"c.jpg", 50}, {"d.jpg", 50}},
         {"b.jpg", "a.jpg", "c.jpg", "d.jpg"}},
        // x and X write the same copies: 600 + 500 bytes come before 1000,
        // the smaller first as it was given first.
        {"namesakes by their sum, in their order",
         true,
         {{"m.jpg", 1000}, {"x.jpg", 500}, {"s.jpg", 20}, {"X.bmp", 600}},
         {"x.jpg", "X.bmp", "m.jpg", "s.jpg"}},
        {"namesakes in order",
         false,
         {{"m.jpg", 1000}, {"x.jpg", 500}, {"X.bmp", 600}},
         {"m.jpg", "x.jpg", "X.bmp"}},
    };
    test::TempDir dir;
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string place = dir.Path("case" + std::to_string(folder++)) + "/";
        std::vector<std::string> files;
        for (const auto& [name, bytes] : c.files) {
            files.push_back(place + name);
            test::PutFile(files.back(), std::string(bytes, 'z'));
        }
        std::vector<std::string> expected;
        for (const char* name : c.started)
            expected.push_back(place + name);
        LoopPolicy policy = Threads(1);
        policy.largestFirst = c.largestFirst;
        std::vector<std::string> finished;
        LoopCallbacks callbacks;
        callbacks.fileDone = [&](const FileOutcome& outcome) { finished.push_back(outcome.file); };
        const LoopTotals totals = RunFileLoop(Formats, files, policy, callbacks);
        EXPECT_EQ(totals.failed, static_cast<int>(files.size()));
        EXPECT_EQ(finished, expected);
    }
}
