// The options dialog's preview: the picture small with the format's window
// drawn over it, the copy beside it at its own size, its size and length.
// Each change of the options asks for a new preview, made on another thread
// (MakeFormatPreview); a request made while one is under way replaces any
// that waits, and a preview that is no longer the latest asked is not shown.
#pragma once

#include "app/FormatPreview.h"
#include "formats/OutputFormat.h"

#include <QFutureWatcher>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zorvik {

// What the window gives each options dialog: the last picture dropped and
// the formats as a drop would take them now.
struct PreviewSource {
    std::string picture;
    std::vector<OutputFormat> formats;
};

class FormatPreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit FormatPreviewPane(PreviewSource source, QWidget* parent = nullptr);

    // The format previewed, as the dialog's options make it; it takes the
    // place of the window's format of the same name.
    void SetFormat(const OutputFormat& format);
    // Another picture, as the button chooses one.
    void SetPicture(const std::string& picture);
    // Asks for the picture the button offers; empty: none chosen.
    using PictureChooser = std::function<std::string(QWidget* parent)>;
    void SetPictureChooser(PictureChooser chooser) { chooser_ = std::move(chooser); }

    // A preview is under way or waits.
    bool Busy() const { return watcher_.isRunning() || pending_.has_value(); }
    // The preview shown, and what it was made for.
    const FormatPreview& Shown() const { return shown_; }
    const PreviewRequest& ShownRequest() const { return shownRequest_; }

    QPushButton* ChooseButton() const { return choose_; }
    QLabel* PictureLabel() const { return picture_; }
    QLabel* CopyLabel() const { return copy_; }
    QLabel* Numbers() const { return numbers_; }

signals:
    // The preview of the latest request is shown.
    void shown();

private:
    // The file dialog, on the kinds Zorvik reads.
    static std::string ChoosePicture(QWidget* parent);
    void Request();
    void Start(PreviewRequest request);
    void Finished();
    void Show(const FormatPreview& preview);

    PreviewSource source_;
    OutputFormat format_;
    PictureChooser chooser_;
    QFutureWatcher<FormatPreview> watcher_;
    PreviewRequest running_;
    std::optional<PreviewRequest> pending_;
    FormatPreview shown_;
    PreviewRequest shownRequest_;
    QPushButton* choose_ = nullptr;
    QLabel* picture_ = nullptr;
    QScrollArea* copyArea_ = nullptr;
    QLabel* copy_ = nullptr;
    QLabel* numbers_ = nullptr;
};

}  // namespace zorvik
