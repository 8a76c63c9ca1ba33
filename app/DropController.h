// The drops made on the window, one after another: each runs as a DropJob
// with the formats as they stand when it starts; its news reaches the
// user-interface thread as signals. The messages a drop has for the user are
// handed out one at a time, each once the one before it has been answered,
// and the drop's end waits for them, so that whoever shows them needs no
// event loop of its own.
#pragma once

#include "app/DropJob.h"
#include "formats/OutputFormat.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorvik {

class DropController : public QObject {
    Q_OBJECT
public:
    // `formats` is asked once at the start of each drop.
    DropController(std::function<std::vector<OutputFormat>()> formats, int threads,
                   QObject* parent = nullptr);
    // Stops the drop running and waits for its files in flight.
    ~DropController() override;
    DropController(const DropController&) = delete;
    DropController& operator=(const DropController&) = delete;

    // Threads the files of the drops started from now on run on.
    void SetThreads(int threads) { threads_ = threads; }
    // Where the copies of the drops started from now on go, and their names.
    void SetCopies(CopyChoice copies) { copies_ = std::move(copies); }

    // The drop starts after the caller's event has returned (a file manager
    // waits for its drop event to return), or after the drops before it.
    void Queue(std::vector<std::string> paths);
    // Drops the waiting drops; the one running starts no more files, and its
    // end still comes.
    void Stop();
    // Stop, then waits for the files in flight and forgets the drop: no more
    // signal comes for it, nor any of its messages.
    void Abandon();

    // A drop waits, runs, or has a message or its end still to hand out.
    bool Busy() const;
    // A message has been handed out and not yet answered.
    bool MessageShowing() const { return messageShowing_; }

    // The user has closed the message last handed out. Safe to call from a
    // slot of `message` itself: what follows comes from the event loop.
    void MessageAnswered();

signals:
    // A drop begins; `started` of the next one comes only after `finished`.
    void started();
    void walking(int found);
    void progress(int done, int total);
    // A message for the user: the "Zorvik" sub-folder `folder` could not be
    // made (once a folder). The next one, and the drop's end, wait for
    // MessageAnswered().
    void message(const std::string& folder);
    // `formatsWrite`: some format of the drop writes copies.
    void finished(const zorvik::DropResult& result, bool formatsWrite);

private:
    void StartNext();
    void ShowNextMessage();
    void Finish(const DropResult& result);
    // Runs `action` here on the user-interface thread, unless drop `id` has
    // been abandoned or another one has begun since.
    void PostFromDrop(unsigned id, std::function<void()> action);

    const std::function<std::vector<OutputFormat>()> formats_;
    int threads_;
    CopyChoice copies_;
    std::deque<std::vector<std::string>> waiting_;
    std::unique_ptr<DropJob> running_;
    unsigned runningId_ = 0;  // of the drop running, or the last one
    bool formatsWrite_ = false;
    std::deque<std::string> messages_;  // not yet handed out
    bool messageShowing_ = false;
    std::optional<DropResult> heldEnd_;  // the drop's end, while its messages are answered
};

}  // namespace zorvik
