/*
 * Joins a later start of the program to a window already open, over a local socket. The starting
 * side builds one length-prefixed message from its paths, sends it and waits for a single answer
 * byte; the listening side checks the peer's user, collects bytes until the message is whole,
 * answers and emits the paths. Writer and reader share one path check, so what one refuses the
 * other refuses too. StartInstance ties the sides together under a lock file: it tries to hand
 * over first, and listens only when nobody could be reached.
 */
#include "app/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zorvik {

namespace {

// A client has this long to send its whole message, and a start this long
// to hear the window's answer: a hung peer holds up neither side for good.
constexpr int ReadTimeoutMs = 5000;
constexpr int ConnectTimeoutMs = 2000;
// Applies to each wait, not to the whole exchange, and also bounds the wait for the lock in
// StartInstance.
constexpr int AnswerTimeoutMs = 10000;
// What the window answers once it has taken the paths.
constexpr char Accepted = 'Y';

// Replaces byte by byte, so a slash cannot lead out of the folder and a UTF-8 letter of two bytes
// becomes two underscores. Text already made of the plain characters comes back unchanged.
std::string FileNameSafe(std::string_view text)
{
    std::string safe;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        safe += plain ? c : '_';
    }
    return safe;
}

// ":0" and ":0.0" are one display: the screen after the dot is left out.
std::string_view WithoutScreen(std::string_view display)
{
    const std::size_t colon = display.rfind(':');
    // Searching from the last colon keeps the dots of a host name: "my.host:10.0" gives
    // "my.host:10".
    const std::size_t dot = display.find('.', colon == std::string_view::npos ? 0 : colon);
    return colon == std::string_view::npos || dot == std::string_view::npos ? display
                                                                            : display.substr(0, dot);
}

// The rule for one path on both sides of the socket. A zero byte is refused because it ends a path
// in the payload.
bool PathFits(std::string_view path)
{
    return !path.empty() && path.front() == '/' && path.size() <= MaxOpenPath &&
           path.find('\0') == std::string_view::npos;
}

// The user the process at the other end of `descriptor` runs as, or nullopt
// when the system does not say.
std::optional<uid_t> PeerUid(qintptr descriptor)
{
#ifdef SO_PEERCRED
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // The kernel records these credentials when the connection is made; the peer does not send
    // them itself.
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (getpeereid(static_cast<int>(descriptor), &uid, &gid) != 0)
        return std::nullopt;
    return uid;
#endif
}

// Closes at once, discarding unsent data. Deletion waits for the event loop because this can run
// inside one of the client's own signals.
void Drop(QLocalSocket* client)
{
    client->abort();
    client->deleteLater();
}

}  // namespace

std::string InstanceSocketPath(const char* runtimeFolder, uid_t uid, std::string_view display,
                               std::string* why)
{
    const auto refuse = [why](std::string reason) {
        if (why)
            *why = std::move(reason);
        return std::string();
    };
    if (!runtimeFolder || runtimeFolder[0] != '/')
        return refuse("XDG_RUNTIME_DIR is not set to an absolute path");
    struct stat status {};
    if (stat(runtimeFolder, &status) != 0 || !S_ISDIR(status.st_mode))
        return refuse(std::string(runtimeFolder) + " is not a folder");
    // Mode 0700 passes, 0750 does not: a single group or other bit is enough to refuse.
    if (status.st_uid != uid || (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return refuse(std::string(runtimeFolder) + " is not the user's alone");
    std::string path = runtimeFolder;
    if (path.back() != '/')
        path += '/';
    // For "/run/user/1000", user 1000 and key "x11-_0" this gives
    // "/run/user/1000/zorvik-1000-x11-_0.socket".
    return path + "zorvik-" + std::to_string(uid) + "-" + FileNameSafe(display) + ".socket";
}

std::string DisplayKey(std::string_view platformName, const char* x11Display, const char* waylandDisplay)
{
    // ":0.0" loses its screen and then its colon, giving "x11-_0".
    if (platformName == "xcb")
        return "x11-" + FileNameSafe(WithoutScreen(x11Display ? x11Display : ""));
    // Comparing only the first seven characters also takes in variants such as "wayland-egl". With
    // no display named, the key falls back on "wayland-0".
    if (platformName.substr(0, 7) == "wayland")
        return "wayland-" + FileNameSafe(waylandDisplay ? waylandDisplay : "wayland-0");
    return FileNameSafe(platformName);
}

std::vector<std::string> CommandLineFiles(const std::vector<std::string>& arguments,
                                          const std::string& currentFolder)
{
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        if (argument.empty())
            continue;
        std::string file;
        // With an empty current folder a relative name stays relative, and OpenMessage then
        // refuses it.
        if (argument.front() != '/' && !currentFolder.empty()) {
            file = currentFolder;
            if (file.back() != '/')
                file += '/';
        }
        file += argument;
        files.push_back(std::move(file));
    }
    return files;
}

// For "/a" and "/bc" the payload is 3 + 4 = 7 bytes, the length bytes are 0, 0, 0, 7, and the
// message is 14 + 4 + 7 = 25 bytes long.
std::optional<std::string> OpenMessage(const std::vector<std::string>& paths)
{
    std::string payload;
    for (const std::string& path : paths) {
        if (!PathFits(path))
            return std::nullopt;
        payload += path;
        payload += '\0';
    }
    if (payload.size() > MaxOpenPayload)
        return std::nullopt;
    std::string message(OpenMessageMagic);
    const auto size = static_cast<std::uint32_t>(payload.size());
    for (const int shift : {24, 16, 8, 0})
        message += static_cast<char>((size >> static_cast<unsigned>(shift)) & 0xFFU);
    return message + payload;
}

OpenMessageRead ReadOpenMessage(std::string_view bytes)
{
    using State = OpenMessageRead::State;
    // Compares only as much of the opening as has come, so a wrong first byte is refused at once
    // while an empty input counts as incomplete.
    const std::string_view opening = bytes.substr(0, OpenMessageMagic.size());
    if (opening != OpenMessageMagic.substr(0, opening.size()))
        return {State::Malformed, {}};
    if (bytes.size() < OpenMessageHeader)
        return {State::Incomplete, {}};
    std::uint32_t size = 0;
    for (std::size_t i = OpenMessageMagic.size(); i < OpenMessageHeader; ++i)
        size = (size << 8U) | static_cast<unsigned char>(bytes[i]);
    // The announced size is checked before the payload is waited for, which bounds what Read
    // collects. Bytes beyond the announced end are refused as well.
    if (size > MaxOpenPayload || bytes.size() > OpenMessageHeader + size)
        return {State::Malformed, {}};
    if (bytes.size() < OpenMessageHeader + size)
        return {State::Incomplete, {}};
    std::string_view payload = bytes.substr(OpenMessageHeader);
    OpenMessageRead read{State::Complete, {}};
    while (!payload.empty()) {
        const std::size_t end = payload.find('\0');
        // Every path needs its closing zero byte, the last one too. An empty payload skips the
        // loop and is complete with no paths.
        if (end == std::string_view::npos || !PathFits(payload.substr(0, end)))
            return {State::Malformed, {}};
        read.paths.emplace_back(payload.substr(0, end));
        payload.remove_prefix(end + 1);
    }
    return read;
}

InstanceServer::InstanceServer(uid_t allowedUid, QObject* parent)
    : QObject(parent), allowedUid_(allowedUid), server_(new QLocalServer(this))
{
    // Must be set before listening, since it decides the access rights the socket is created with.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::Accept);
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const std::string& socketPath, std::string* error)
{
    const QString name = QString::fromLocal8Bit(socketPath);
    // A socket file left by a crashed window would otherwise make listen fail.
    QLocalServer::removeServer(name);
    if (server_->listen(name))
        return true;
    if (error)
        *error = socketPath + ": " + server_->errorString().toStdString();
    return false;
}

void InstanceServer::Accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        const std::optional<uid_t> peer = PeerUid(client->socketDescriptor());
        if (!peer || *peer != allowedUid_) {
            Drop(client);
            continue;
        }
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { Read(client); });
        // The client is the timer's context: if it is deleted earlier, the timer never fires on
        // it.
        QTimer::singleShot(ReadTimeoutMs, client, [client] { Drop(client); });
        // Bytes that came before readyRead was connected may raise no further signal, so they are
        // read here.
        if (client->bytesAvailable() > 0)
            Read(client);
    }
}

// Runs once per arrival and parses everything received so far from the start, so a message may
// come in pieces of any size.
void InstanceServer::Read(QLocalSocket* client)
{
    // What came before is kept on the socket itself, which goes with it.
    QByteArray received = client->property("zorvikReceived").toByteArray() + client->readAll();
    const OpenMessageRead read = ReadOpenMessage(std::string_view(received.constData(), received.size()));
    switch (read.state) {
    case OpenMessageRead::State::Incomplete: client->setProperty("zorvikReceived", received); return;
    case OpenMessageRead::State::Malformed: Drop(client); return;
    case OpenMessageRead::State::Complete:
        client->setProperty("zorvikReceived", QByteArray());
        client->write(&Accepted, 1);
        // Unlike abort, this lets the answer byte go out before the connection closes. The answer
        // therefore says the message was well-formed, not that the files could be opened.
        client->disconnectFromServer();
        emit opened(read.paths);
        return;
    }
}

Handover HandToRunningInstance(const std::string& socketPath, const std::vector<std::string>& paths,
                               std::string* error)
{
    const auto fail = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return Handover::Failed;
    };
    QLocalSocket socket;
    socket.connectToServer(QString::fromLocal8Bit(socketPath));
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return Handover::NoInstance;
    // Built only once connected: with no window open, paths that do not fit are no error here and
    // the caller can still open a window.
    const std::optional<std::string> message = OpenMessage(paths);
    if (!message)
        return fail(
            "the files cannot be handed to the open window: each path must be absolute and "
            "at most 4096 bytes long, 8 MB in all");
    socket.write(message->data(), static_cast<qint64>(message->size()));
    // The wait itself drives the writing, so this works before an event loop runs.
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(AnswerTimeoutMs))
            return fail("the open window does not take the files: " + socket.errorString().toStdString());
    char answer = 0;
    if (!socket.waitForReadyRead(AnswerTimeoutMs) || socket.read(&answer, 1) != 1 || answer != Accepted)
        return fail("the open window did not answer");
    return Handover::Delivered;
}

InstanceStart StartInstance(const std::string& socketPath, const std::vector<std::string>& paths)
{
    InstanceStart start;
    // Held until this start listens, so that a second start at the same
    // moment finds it listening rather than taking the socket's place too. A
    // lock left by a crashed start is taken over (QLockFile sees its process
    // gone); one held past the wait is passed by, which at worst opens a
    // second window.
    QLockFile lock(QString::fromLocal8Bit(socketPath + ".lock"));
    lock.tryLock(AnswerTimeoutMs);
    switch (HandToRunningInstance(socketPath, paths, &start.error)) {
    case Handover::Delivered: start.handedOver = true; return start;
    case Handover::Failed: start.failed = true; return start;
    case Handover::NoInstance: break;
    }
    start.server = std::make_unique<InstanceServer>(getuid());
    // Here both flags stay false and `error` holds the reason, which tells this case from a
    // refused handover, where `failed` is set.
    if (!start.server->Listen(socketPath, &start.error))
        start.server.reset();
    return start;
}

}  // namespace zorvik
