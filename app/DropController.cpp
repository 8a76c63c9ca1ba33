/*
 * Runs queued drops one at a time and reports them through signals on the controller's own thread.
 * Queue() adds a drop, StartNext() makes its DropJob, and the job's callbacks come back through
 * PostFromDrop(), marked with the drop's id. Folder messages are shown one by one, each waiting
 * for MessageAnswered(), and the end of a drop is held in heldEnd_ until the last is answered.
 * Finish() then starts the next drop.
 */
#include "app/DropController.h"

#include <algorithm>
#include <utility>

namespace zorvik {

DropController::DropController(std::function<std::vector<OutputFormat>()> formats, int threads,
                               QObject* parent)
    : QObject(parent), formats_(std::move(formats)), threads_(threads)
{
}

// The job goes first, while the members its callbacks reach through `this` still exist.
DropController::~DropController() { running_.reset(); }

void DropController::Queue(std::vector<std::string> paths)
{
    waiting_.push_back(std::move(paths));
    // Starting from the event loop means that no signal is emitted inside Queue(). If a drop is
    // running, StartNext() returns and Finish() calls it again later.
    QMetaObject::invokeMethod(this, &DropController::StartNext, Qt::QueuedConnection);
}

void DropController::Stop()
{
    waiting_.clear();
    if (running_)
        running_->Stop();
}

void DropController::Abandon()
{
    Stop();
    // With running_ empty, actions already posted are dropped by PostFromDrop(), so no finished
    // signal follows.
    running_.reset();
    messages_.clear();
    messageShowing_ = false;
    heldEnd_.reset();
}

bool DropController::Busy() const { return running_ != nullptr || !waiting_.empty() || messageShowing_; }

void DropController::StartNext()
{
    if (running_ || waiting_.empty())
        return;  // a drop waits for the one before it
    std::vector<OutputFormat> formats = formats_();
    // Noted now because the formats are moved into the job, while Finish() needs the answer at the
    // end.
    formatsWrite_ = std::any_of(formats.begin(), formats.end(),
                                [](const OutputFormat& format) { return format.Produces(); });
    const unsigned id = ++runningId_;
    DropEvents events;
    events.folderFailed = [this, id](const std::string& folder) {
        PostFromDrop(id, [this, folder] {
            messages_.push_back(folder);
            if (!messageShowing_)
                ShowNextMessage();
        });
    };
    events.walking = [this, id](int found) { PostFromDrop(id, [this, found] { emit walking(found); }); };
    events.progress = [this, id](int done, int total) {
        PostFromDrop(id, [this, done, total] { emit progress(done, total); });
    };
    events.finished = [this, id](const DropResult& result) {
        PostFromDrop(id, [this, result] { Finish(result); });
    };
    std::vector<std::string> paths = std::move(waiting_.front());
    waiting_.pop_front();
    emit started();
    running_ =
        std::make_unique<DropJob>(std::move(formats), std::move(paths), threads_, std::move(events), copies_);
}

void DropController::PostFromDrop(unsigned id, std::function<void()> action)
{
    QMetaObject::invokeMethod(
        this,
        [this, id, action = std::move(action)] {
            // If drop 1 is abandoned and drop 2 has started, a late action of drop 1 finds
            // runningId_ at 2 and does nothing.
            if (id == runningId_ && running_)
                action();
        },
        Qt::QueuedConnection);
}

void DropController::ShowNextMessage()
{
    messageShowing_ = true;
    const std::string text = std::move(messages_.front());
    messages_.pop_front();
    // Last: a slot may answer, stop or abandon the drop from here.
    emit message(text);
}

void DropController::MessageAnswered()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!messageShowing_)
                return;  // abandoned meanwhile
            if (!messages_.empty()) {
                ShowNextMessage();
                return;
            }
            messageShowing_ = false;
            if (heldEnd_) {
                // Taken out before the reset, since Finish() works on a reference to it.
                const DropResult result = std::move(*heldEnd_);
                heldEnd_.reset();
                Finish(result);
            }
        },
        Qt::QueuedConnection);
}

void DropController::Finish(const DropResult& result)
{
    if (messageShowing_) {
        heldEnd_ = result;  // one message at a time, in the order they came, then the end
        return;
    }
    // Cleared before the signal, so a slot that asks Busy() gets false when no other drop waits.
    running_.reset();  // its thread has ended
    emit finished(result, formatsWrite_);
    StartNext();
}

}  // namespace zorvik
