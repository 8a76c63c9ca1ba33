// The drop controller without a window: drops in turn, each with the formats
// of its start; Stop and Abandon; messages handed out one at a time, each once,
// never from inside the slot that answers the one before, and the drop's end
// after them.
#include "MainWindowFixture.h"
#include "app/DropController.h"
#include "app/FileNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace zorvik;
using namespace zorvik::test;

namespace {

OutputFormat Format(const char* name, int32_t longSide)
{
    OutputFormat format;
    format.name = name;
    format.enabled = true;
    format.longSide = longSide;
    format.shortSide = ShortSideFor(longSide);
    format.quality = 90;
    return format;
}

// Every signal of a controller, in the order they came.
struct Recorder {
    explicit Recorder(DropController& drops)
    {
        QObject::connect(&drops, &DropController::started, [this] { events.push_back("started"); });
        QObject::connect(&drops, &DropController::message, [this](const std::string& text) {
            events.push_back("message");
            messages.push_back(text);
            if (onMessage)
                onMessage();
        });
        QObject::connect(&drops, &DropController::progress, [this](int done, int) { lastDone = done; });
        QObject::connect(&drops, &DropController::finished, [this](const DropResult& result, bool writes) {
            events.push_back("finished");
            results.push_back(result);
            formatsWrite.push_back(writes);
        });
    }

    std::vector<std::string> events;
    std::vector<std::string> messages;
    std::vector<DropResult> results;
    std::vector<bool> formatsWrite;
    int lastDone = -1;
    std::function<void()> onMessage;
};

// Runs the event loop for a while, whatever comes.
void Spin(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class DropControllerTest : public MainWindowTest {
protected:
    // Two folders whose "Zorvik" cannot be made (a file is in the way), with
    // two pictures each, then a picture that can be written.
    std::vector<std::string> BlockedDrop()
    {
        std::vector<std::string> drop;
        for (const char* folder : {"one", "two"}) {
            for (const char* name : {"/a.jpg", "/b.jpg"})
                drop.push_back(MakeJpeg(folder + std::string(name), 64, 48));
            WriteFile(WorkPath(std::string(folder) + "/Zorvik"), "a file where the folder would go");
        }
        drop.push_back(MakeJpeg("free/c.jpg", 64, 48));
        return drop;
    }
};

}  // namespace

// A drop queued while another runs starts after the other's end, with the
// formats as they stand then; nothing starts before the caller's event
// returns. Of two sources writing the same names, the later drop's stays.
TEST_F(DropControllerTest, DropsRunInTurnEachWithTheFormatsOfItsStart)
{
    const std::string first = MakeJpeg("beach.jpg", 1600, 1200, qRgb(0, 0, 255));
    const std::string second = MakeBmp("beach.bmp", 64, 48, qRgb(255, 0, 0));
    std::vector<std::vector<OutputFormat>> formatsOfDrop = {{Format("S", 40), Format("N", 640)},
                                                            {Format("S", 40)}};
    int asked = 0;
    DropController drops([&] { return formatsOfDrop[static_cast<std::size_t>(asked++)]; }, 2);
    Recorder recorder(drops);

    drops.Queue({first});
    drops.Queue({second});
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(drops.Busy());
    ASSERT_TRUE(WaitFor([&] { return !drops.Busy(); }));

    EXPECT_EQ(asked, 2);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "finished", "started", "finished"}));
    ASSERT_EQ(recorder.results.size(), 2u);
    EXPECT_EQ(recorder.results[0].outputs, 2);
    EXPECT_EQ(recorder.results[1].outputs, 1);  // only S: the formats of its own start
    EXPECT_FALSE(recorder.results[0].error.Failed()) << recorder.results[0].error.message;
    EXPECT_GT(JpegCentre(WorkPath("Zorvik/beach-S.jpg")).red(), 240);
    EXPECT_LT(JpegCentre(WorkPath("Zorvik/beach-N.jpg")).red(), 16);
}

// Stop ends the running drop after its files in flight, and the waiting ones
// never start; formats that write nothing are told to the end's slot.
TEST_F(DropControllerTest, StopEndsTheRunningDropAndDropsTheWaitingOnes)
{
    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i)
        many.push_back(MakeJpeg("many/p" + std::to_string(i) + ".jpg", 1600, 1200));
    DropController drops([] { return std::vector<OutputFormat>{Format("S", 160), Format("B", 1024)}; }, 1);
    Recorder recorder(drops);
    drops.Queue(many);
    drops.Queue({MakeJpeg("later.jpg", 64, 48)});
    ASSERT_TRUE(WaitFor([&] { return recorder.lastDone >= 1; }));
    drops.Stop();
    ASSERT_TRUE(WaitFor([&] { return !drops.Busy(); }));
    Spin(100);

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "finished"}));
    ASSERT_EQ(recorder.results.size(), 1u);
    EXPECT_TRUE(recorder.results[0].stopped);
    EXPECT_LT(recorder.results[0].done, 30);
    EXPECT_FALSE(FolderExists(WorkPath("Zorvik")));

    // Nothing ticked: the drop runs, and its end says no format writes.
    DropController idle([] { return std::vector<OutputFormat>{Format("S", 0)}; }, 1);
    Recorder idleRecorder(idle);
    idle.Queue({WorkPath("later.jpg")});
    ASSERT_TRUE(WaitFor([&] { return !idle.Busy(); }));
    EXPECT_EQ(idleRecorder.formatsWrite, std::vector<bool>{false});
}

// Each message is handed out once, the next only after the one before is
// answered, and the drop's end only after the last: until then the
// controller is busy, though its files are all done.
TEST_F(DropControllerTest, MessagesComeOneAtATimeAndTheEndWaitsForThem)
{
    const std::vector<std::string> drop = BlockedDrop();
    DropController drops([] { return std::vector<OutputFormat>{Format("S", 40)}; }, 1);
    Recorder recorder(drops);
    drops.Queue(drop);

    ASSERT_TRUE(WaitFor([&] { return FileExists(WorkPath("free/Zorvik/c-S.jpg")); }));
    Spin(200);  // the drop's end has been posted meanwhile
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "message"}));
    EXPECT_TRUE(drops.MessageShowing());
    EXPECT_TRUE(drops.Busy());

    drops.MessageAnswered();
    ASSERT_TRUE(WaitFor([&] { return recorder.messages.size() == 2; }));
    Spin(50);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "message", "message"}));

    drops.MessageAnswered();
    ASSERT_TRUE(WaitFor([&] { return !drops.Busy(); }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "message", "message", "finished"}));
    const std::vector<std::string> expected = {OutputFolder(drop[0]), OutputFolder(drop[2])};
    EXPECT_EQ(recorder.messages, expected);
    EXPECT_EQ(recorder.results.at(0).outputs, 1);
}

// A slot that answers its message from inside itself, after an event loop
// of its own (a box shown with exec()) has let the next message and the
// drop's end come in, is not entered again: the next message comes after it
// has returned.
TEST_F(DropControllerTest, AnAnswerFromInsideTheSlotIsNoReentry)
{
    const std::vector<std::string> drop = BlockedDrop();
    DropController drops([] { return std::vector<OutputFormat>{Format("S", 40)}; }, 1);
    Recorder recorder(drops);
    int depth = 0;
    int deepest = 0;
    recorder.onMessage = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        if (recorder.messages.size() == 1) {
            WaitFor([&] { return FileExists(WorkPath("free/Zorvik/c-S.jpg")); });
            Spin(200);
        }
        drops.MessageAnswered();
        --depth;
    };
    drops.Queue(drop);
    ASSERT_TRUE(WaitFor([&] { return !drops.Busy(); }));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "message", "message", "finished"}));
}

// Abandon, while a message waits for its answer, forgets the drop at once:
// no end comes for it, and an answer that comes late changes nothing.
TEST_F(DropControllerTest, AbandonForgetsTheDropAndItsMessages)
{
    const std::vector<std::string> drop = BlockedDrop();
    DropController drops([] { return std::vector<OutputFormat>{Format("S", 40)}; }, 1);
    Recorder recorder(drops);
    drops.Queue(drop);
    ASSERT_TRUE(WaitFor([&] { return drops.MessageShowing(); }));
    drops.Abandon();
    EXPECT_FALSE(drops.Busy());
    drops.MessageAnswered();
    Spin(200);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "message"}));
    EXPECT_FALSE(drops.Busy());
}
