// One window per user and display: the socket's place, the message, and the
// window's side against real clients on a real socket.
#include "QtTestApplication.h"
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zorvik {
namespace {

// Initialised before main, so that the application is registered before gtest runs any test; the
// server tests need its event loop.
const ::testing::Environment* const qtApp = test::RegisterQtApplication<QCoreApplication>();

using State = OpenMessageRead::State;

// The magic, then the payload's size in four bytes, highest first: 7 becomes 00 00 00 07. The size
// is a parameter of its own so that a test can announce a length it never sends.
std::string Header(std::uint32_t size)
{
    std::string header(OpenMessageMagic);
    for (const unsigned shift : {24U, 16U, 8U, 0U})
        header += static_cast<char>((size >> shift) & 0xFFU);
    return header;
}

// Gives the payload its true length, so that in the refusal tests the payload itself is what is
// wrong.
std::string Message(const std::string& payload)
{
    return Header(static_cast<std::uint32_t>(payload.size())) + payload;
}

TEST(OpenMessage, ReadsBackThePathsInTheirOrder)
{
    // A space, a non-ASCII letter and a leading dash need no quoting, because a zero byte ends
    // each path in the payload.
    const std::vector<std::string> paths = {"/home/u/b.jpg", "/home/u/a dir/é.png", "/-dash.gif"};
    const std::optional<std::string> message = OpenMessage(paths);
    ASSERT_TRUE(message);
    const OpenMessageRead read = ReadOpenMessage(*message);
    EXPECT_EQ(read.state, State::Complete);
    EXPECT_EQ(read.paths, paths);
    // Every shorter part of it is still waiting for the rest.
    for (std::size_t size = 0; size < message->size(); ++size)
        EXPECT_EQ(ReadOpenMessage(std::string_view(*message).substr(0, size)).state, State::Incomplete)
            << size;
}

TEST(OpenMessage, NoPathsAsksTheWindowToComeForward)
{
    // An empty list is a request in its own right, not a refusal: there is a message, and it reads
    // back as complete with no paths.
    const std::optional<std::string> message = OpenMessage({});
    ASSERT_TRUE(message);
    const OpenMessageRead read = ReadOpenMessage(*message);
    EXPECT_EQ(read.state, State::Complete);
    EXPECT_TRUE(read.paths.empty());
}

TEST(OpenMessage, RefusesPathsNoWindowCouldOpen)
{
    // The string with a zero inside is given its length of 8, as a plain literal would end at the
    // zero. The last row holds MaxOpenPayload / 1000 + 1 paths of 1000 bytes each, which is more
    // than the payload's bound whatever that bound is.
    const std::vector<std::vector<std::string>> refused = {
        {"relative.jpg"},
        {"/a.jpg", ""},
        {std::string("/a\0b.jpg", 8)},
        {"/" + std::string(MaxOpenPath, 'x')},
        std::vector<std::string>(MaxOpenPayload / 1000 + 1, "/" + std::string(999, 'p')),
    };
    for (const auto& paths : refused)
        EXPECT_FALSE(OpenMessage(paths)) << paths.front().substr(0, 20);
    // The slash and MaxOpenPath - 1 letters make exactly MaxOpenPath bytes, the longest path that
    // passes; the row above with one byte more is refused.
    EXPECT_TRUE(OpenMessage({"/" + std::string(MaxOpenPath - 1, 'x')}));
}

TEST(OpenMessage, MalformedBytesAreRefused)
{
    // Each row must be Malformed and not Incomplete, which would mean waiting for more bytes. The
    // two oversized lengths come as bare headers, so they have to be refused before any payload
    // arrives. The four zero bytes after the other version are a valid length of 0, which leaves
    // the version as the only fault.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"another opening", "GET / HTTP/1.1\r\n\r\n"},
        {"another version", "ZORVIK-OPEN 2\n" + std::string(4, '\0')},
        {"a payload beyond the bound", Header(MaxOpenPayload + 1)},
        {"a length of four gigabytes", Header(0xFFFFFFFFU)},
        {"bytes after the payload", Message(std::string("/a.jpg\0", 7)) + "x"},
        {"no zero after the last path", Message("/a.jpg")},
        {"an empty path", Message(std::string("/a.jpg\0\0", 8))},
        {"a relative path", Message(std::string("a.jpg\0", 6))},
        {"a path beyond PATH_MAX", Message("/" + std::string(MaxOpenPath, 'x') + '\0')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadOpenMessage(c.bytes).state, State::Malformed) << c.what;
}

TEST(CommandLineFiles, MadeAbsoluteInTheirOrder)
{
    // The empty argument is dropped, and one that looks like an option is still taken as a file
    // name.
    EXPECT_EQ(
        CommandLineFiles({"b.jpg", "/x/a.jpg", "", "sub/-c.png", "--help"}, "/home/u"),
        (std::vector<std::string>{"/home/u/b.jpg", "/x/a.jpg", "/home/u/sub/-c.png", "/home/u/--help"}));
    // The root folder already ends in a slash, so joining must not give //a.jpg.
    EXPECT_EQ(CommandLineFiles({"a.jpg"}, "/"), std::vector<std::string>{"/a.jpg"});
    EXPECT_TRUE(CommandLineFiles({}, "/home/u").empty());
}

TEST(DisplayKey, OneNameForEachDisplay)
{
    // The platform decides which display name counts, and a null one stands for a variable that is
    // not set. An X11 screen number is cut off, so :0 and :0.1 share a key, but dots in the host
    // name stay. Colons and slashes become underscores because the key goes into a file name:
    // /run/w/sock must not lead into other folders.
    const struct {
        const char* platform;
        const char* x11;
        const char* wayland;
        std::string key;
    } cases[] = {
        {"xcb", ":0", "wayland-0", "x11-_0"},
        {"xcb", ":0.1", nullptr, "x11-_0"},
        {"xcb", ":1", nullptr, "x11-_1"},
        {"xcb", "host.example:10.0", nullptr, "x11-host.example_10"},
        {"xcb", "../../x", nullptr, "x11-.._.._x"},
        {"wayland", ":0", "wayland-1", "wayland-wayland-1"},
        {"wayland-egl", nullptr, "/run/w/sock", "wayland-_run_w_sock"},
        {"offscreen", ":0", nullptr, "offscreen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayKey(c.platform, c.x11, c.wayland), c.key)
            << c.platform << " " << (c.x11 ? c.x11 : "");
}

TEST(InstanceSocketPath, OnlyInAFolderOfTheUsersAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    const std::string file = base + "/file";
    // If creat fails it returns -1, and close then fails too, so this one check covers both calls.
    ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);
    ASSERT_EQ(chmod(base.c_str(), 0700), 0);
    std::string why;
    EXPECT_EQ(InstanceSocketPath(base.c_str(), getuid(), "x11-_0", &why),
              base + "/zorvik-" + std::to_string(getuid()) + "-x11-_0.socket");

    // The last row asks on behalf of a different uid instead of changing the folder's owner, which
    // would need privileges. 0701 shows that even a lone search bit for others is enough to
    // refuse.
    const struct {
        const char* what;
        const char* folder;
        mode_t mode;
        uid_t uid;
    } refused[] = {
        {"not set", nullptr, 0700, getuid()},
        {"relative", "run", 0700, getuid()},
        {"not a folder", file.c_str(), 0700, getuid()},
        {"missing", "/nonexistent-zorvik-runtime", 0700, getuid()},
        {"open to the group", base.c_str(), 0750, getuid()},
        {"open to others", base.c_str(), 0701, getuid()},
        {"another user's", base.c_str(), 0700, getuid() + 1},
    };
    for (const auto& c : refused) {
        ASSERT_EQ(chmod(base.c_str(), c.mode), 0);
        // Cleared for each row, so that a reason left by the row before cannot pass for this
        // one's.
        why.clear();
        EXPECT_EQ(InstanceSocketPath(c.folder, c.uid, "x11-_0", &why), "") << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    ASSERT_EQ(chmod(base.c_str(), 0700), 0);
}

// A client of our own, on a raw socket on a thread of its own, so that the
// server's event loop runs meanwhile on this one.
struct RawClient {
    std::string sent;
    std::string received;
    // Stays false when the connection could not be made, so a test can tell being cut off from
    // never having reached the server.
    bool closedByServer = false;
};

void Talk(const std::string& path, RawClient& client)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and the copy stops one byte short of the array, so the name
    // always ends in a zero.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return;
    }
    // A peer that closes early may make a later write fail: what was read is
    // what counts.
    (void)send(fd, client.sent.data(), client.sent.size(), MSG_NOSIGNAL);
    char buffer[64];
    ssize_t got = 0;
    // The client never shuts down its sending side, so this loop ends only when the server closes
    // the connection or an error occurs.
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0)
        client.received.append(buffer, static_cast<std::size_t>(got));
    // A server that closes with bytes still unread makes the client see a reset instead of a
    // normal end; both count as closed. errno is looked at before close(), which could change it.
    client.closedByServer = got == 0 || errno == ECONNRESET;
    close(fd);
}

// Runs `work` on a thread while this thread's event loop runs, up to 10 s.
void WhileServing(const std::function<void()>& work)
{
    // Written by the worker and read by the loop below, hence atomic. Results that the work leaves
    // in ordinary variables may be read only after the join.
    std::atomic<bool> done{false};
    std::thread thread([&] {
        work();
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    thread.join();
    // One more pass for events that were still queued when the work ended.
    QCoreApplication::processEvents();
}

// Each test has its own folder and socket path. A test calls Listen first, then Send, and looks in
// opened_ for the paths the server handed on, one entry for each signal.
class InstanceServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // A short name, because the whole path has to fit into sun_path, which holds only about a
        // hundred bytes.
        path_ = dir_.filePath(QStringLiteral("s.socket")).toStdString();
    }
    void Listen(InstanceServer& server)
    {
        std::string error;
        ASSERT_TRUE(server.Listen(path_, &error)) << error;
        // The connection captures the fixture, which outlives the servers since they are locals of
        // the test bodies.
        QObject::connect(&server, &InstanceServer::opened,
                         [this](const std::vector<std::string>& paths) { opened_.push_back(paths); });
    }
    RawClient Send(const std::string& bytes)
    {
        RawClient client{bytes, {}, false};
        // The client blocks until it is answered or cut off, and the server can do either only
        // while this thread's event loop runs.
        WhileServing([&] { Talk(path_, client); });
        return client;
    }

    QTemporaryDir dir_;
    std::string path_;
    std::vector<std::vector<std::string>> opened_;
};

TEST_F(InstanceServerTest, AWellFormedMessageIsAnsweredAndHandedOn)
{
    InstanceServer server(getuid());
    Listen(server);
    const RawClient client = Send(*OpenMessage({"/p/b.jpg", "/p/a.jpg"}));
    EXPECT_EQ(client.received, "Y");
    ASSERT_EQ(opened_.size(), 1U);
    EXPECT_EQ(opened_[0], (std::vector<std::string>{"/p/b.jpg", "/p/a.jpg"}));
}

TEST_F(InstanceServerTest, MalformedClientsAreCutOffAndTheNextIsHeard)
{
    InstanceServer server(getuid());
    Listen(server);
    // The second entry sends a little of a payload announced as four gigabytes: the server must
    // close at once instead of waiting for the rest.
    const std::string refused[] = {
        "GET / HTTP/1.1\r\n\r\n",
        Header(0xFFFFFFFFU) + std::string(1000, 'x'),
        Message(std::string("../a.jpg\0", 9)),
        Message(std::string("/a.jpg\0", 7)) + "more",
    };
    for (const std::string& bytes : refused) {
        const RawClient client = Send(bytes);
        EXPECT_EQ(client.received, "") << bytes.substr(0, 16);
        EXPECT_TRUE(client.closedByServer) << bytes.substr(0, 16);
    }
    EXPECT_TRUE(opened_.empty());
    // The same server object must still answer after four refusals, so a bad client may end its
    // own connection but not the listening.
    EXPECT_EQ(Send(*OpenMessage({"/ok.jpg"})).received, "Y");
    ASSERT_EQ(opened_.size(), 1U);
    EXPECT_EQ(opened_[0], std::vector<std::string>{"/ok.jpg"});
}

TEST_F(InstanceServerTest, AnotherUsersMessageIsNotHeard)
{
    // The peer is this process's user; a server for another refuses it.
    InstanceServer server(getuid() + 1);
    Listen(server);
    // The message is well formed, so the user is the only reason left for refusing it.
    const RawClient client = Send(*OpenMessage({"/p/a.jpg"}));
    EXPECT_EQ(client.received, "");
    EXPECT_TRUE(client.closedByServer);
    EXPECT_TRUE(opened_.empty());
}

// A socket file nobody listens on, as a crashed window leaves it.
void MakeStaleSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Closing the descriptor does not remove the file that bind made, and with no listener a later
    // connect is refused.
    close(fd);
}

TEST_F(InstanceServerTest, AStaleSocketGivesWayToANewWindow)
{
    MakeStaleSocket(path_);
    struct stat status {};
    // Makes sure the file is there and is a socket, so that NoInstance below comes from the
    // refused connection and not from a missing file.
    ASSERT_EQ(stat(path_.c_str(), &status), 0);
    ASSERT_TRUE(S_ISSOCK(status.st_mode));
    std::string error;
    EXPECT_EQ(HandToRunningInstance(path_, {"/a.jpg"}, &error), Handover::NoInstance);

    // Can run on this thread without an event loop, because no window is there whose answer it
    // would have to wait for.
    InstanceStart first = StartInstance(path_, {"/a.jpg"});
    EXPECT_FALSE(first.handedOver);
    EXPECT_FALSE(first.failed);
    ASSERT_TRUE(first.server) << first.error;
    QObject::connect(first.server.get(), &InstanceServer::opened,
                     [this](const std::vector<std::string>& paths) { opened_.push_back(paths); });

    // The next start finds the new window and hands over.
    InstanceStart second;
    // This start waits for an answer from the first window, whose server lives on this thread;
    // called directly, it would keep that server from ever replying.
    WhileServing([&] { second = StartInstance(path_, {"/b.jpg", "/c.jpg"}); });
    EXPECT_TRUE(second.handedOver) << second.error;
    EXPECT_FALSE(second.server);
    ASSERT_EQ(opened_.size(), 1U);
    EXPECT_EQ(opened_[0], (std::vector<std::string>{"/b.jpg", "/c.jpg"}));
}

TEST_F(InstanceServerTest, AWindowThatDoesNotAnswerFailsTheHandover)
{
    // Listening, but never reading: the start must not wait for good.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections into this queue without an accept, so the client connects
    // and only the answer is missing.
    ASSERT_EQ(listen(fd, 4), 0);
    std::string error;
    // Failed and not NoInstance, because somebody does hold the socket; NoInstance is the result
    // that lets a new window take the place over.
    EXPECT_EQ(HandToRunningInstance(path_, {"/a.jpg"}, &error), Handover::Failed);
    EXPECT_FALSE(error.empty());
    close(fd);
}

}  // namespace
}  // namespace zorvik
