// One window per user and display: the first window listens on a local
// socket in the user's runtime folder, and a later start hands its files to
// it and ends, so that fifty files opened from a file manager make one
// window, not fifty. Only the user's own processes may speak to the socket,
// and only in one bounded shape: a list of absolute paths, which the window
// then treats as a drop of them.
#pragma once

#include <QObject>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace zorvik {

// The socket's full path for the user `uid` on display `display` (a key made
// by DisplayKey), inside `runtimeFolder` (XDG_RUNTIME_DIR). Empty, with the
// reason in `why`, when the folder is not set, not a folder, or not the
// user's alone (another owner, or open to the group or others): a socket
// there could be taken over by someone else.
std::string InstanceSocketPath(const char* runtimeFolder, uid_t uid, std::string_view display,
                               std::string* why = nullptr);

// The display the window shows on, as a name safe in a file name: the X11
// display for "xcb", the Wayland one for "wayland", else the platform's own
// name ("offscreen"), so that windows on two displays stay apart.
std::string DisplayKey(std::string_view platformName, const char* x11Display, const char* waylandDisplay);

// The files given on the command line, in their order, each made absolute
// against `currentFolder` as a drop would name it; empty arguments are left
// out. Every argument is a file: a file manager may hand over one whose name
// begins with a dash.
std::vector<std::string> CommandLineFiles(const std::vector<std::string>& arguments,
                                          const std::string& currentFolder);

// The paths of one start, as the socket carries them: a fixed opening, the
// payload's length in four bytes (big-endian), then each path followed by a
// zero byte. No paths asks the window to come forward.
inline constexpr std::string_view OpenMessageMagic = "ZORVIK-OPEN 1\n";
inline constexpr std::size_t OpenMessageHeader = OpenMessageMagic.size() + 4;
// More than any command line can carry (Linux bounds one at a few megabytes).
inline constexpr std::size_t MaxOpenPayload = 8U << 20U;
// A path longer than Linux's PATH_MAX opens nothing.
inline constexpr std::size_t MaxOpenPath = 4096;

// The message for `paths`, each absolute; nullopt when it would be refused
// (a path empty, relative, too long or holding a zero byte, or too many).
std::optional<std::string> OpenMessage(const std::vector<std::string>& paths);

// What the bytes received so far make.
struct OpenMessageRead {
    enum class State { Incomplete, Complete, Malformed } state = State::Incomplete;
    std::vector<std::string> paths;  // when Complete
};
OpenMessageRead ReadOpenMessage(std::string_view bytes);

// The window's side: accepts the messages of the user's own processes and
// hands each one's paths on.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    // Only peers of user `allowedUid` are heard (the process's own user
    // unless a test says otherwise).
    explicit InstanceServer(uid_t allowedUid, QObject* parent = nullptr);
    ~InstanceServer() override;
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Listens at `socketPath`, taking the place of whatever socket is there:
    // call it once nobody answers on it (a crashed window's), as
    // StartInstance does. False, with the reason, when it cannot.
    bool Listen(const std::string& socketPath, std::string* error);

signals:
    // A well-formed message came: its paths, in their order (none: come
    // forward).
    void opened(const std::vector<std::string>& paths);

private:
    void Accept();
    void Read(QLocalSocket* client);

    const uid_t allowedUid_;
    QLocalServer* server_;
};

// How handing the files to a window already open went.
enum class Handover {
    Delivered,   // the window took them: this start is done
    NoInstance,  // nobody listens (none, or a stale socket): open a window
    Failed,      // a window listens but did not take them
};
// Sends `paths` (absolute) to the window listening at `socketPath` and waits
// for its answer.
Handover HandToRunningInstance(const std::string& socketPath, const std::vector<std::string>& paths,
                               std::string* error);

// A start of the window's program with `paths` (absolute): either they went
// to the window already open (`server` empty), or this start opens the
// window and listens (`server`, unless listening failed, as `error` says:
// the window then works alone). A lock beside the socket keeps two starts at
// the same moment from both opening a window.
struct InstanceStart {
    bool handedOver = false;
    bool failed = false;  // a window listens but refused them
    std::unique_ptr<InstanceServer> server;
    std::string error;
};
InstanceStart StartInstance(const std::string& socketPath, const std::vector<std::string>& paths);

}  // namespace zorvik
