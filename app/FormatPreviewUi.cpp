/*
 * Shows one format's preview and keeps at most one being made and one waiting. SetFormat and
 * SetPicture both end in Request, which puts the format into a copy of the window's formats; Start
 * hands that request to a pool thread. The watcher's finished signal brings control back to the
 * widget's thread in Finished, which either starts the waiting request or shows the result. The
 * worker gets its own copy of the request, so the members need no lock.
 */
#include "app/FormatPreviewUi.h"

#include "app/SourceLoading.h"
#include "formats/OutputKind.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace zorvik {

namespace {

// Room for the copy beside the picture; a larger copy scrolls.
constexpr int CopyRoomWidth = 420;
constexpr int CopyRoomHeight = 320;

// The trailing copy() gives the returned image pixels of its own, so that it doesn't depend on the
// local bitmap, which is gone at return. An empty bitmap gives a null image, which the callers
// test for.
QImage ToImage(const Bitmap& bitmap)
{
    if (bitmap.Empty())
        return {};
    Bitmap copy = bitmap;
    return copy.View().copy();
}

// The picture with what the cut leaves out darkened and the window outlined.
QPixmap PictureWithWindow(const FormatPreview& preview)
{
    QImage image = ToImage(preview.picture);
    if (image.isNull())
        return {};
    const CutRect& w = preview.window;
    // A window without area leaves the picture as it is, with nothing darkened.
    if (w.width > 0 && w.height > 0) {
        QPainter painter(&image);
        // For a 240 × 160 picture and a 160 × 160 window at x = 40, this leaves two strips:
        // columns 0 to 39 and 200 to 239.
        const QRegion outside = QRegion(image.rect()).subtracted(QRegion(w.x, w.y, w.width, w.height));
        painter.setClipRegion(outside);
        painter.fillRect(image.rect(), QColor(0, 0, 0, 140));
        // The outline lies inside the window, which the clip leaves out: with the clip still on,
        // it wouldn't be drawn.
        painter.setClipping(false);
        painter.setPen(QPen(QColor(255, 220, 0), 1));
        // A one-pixel pen covers one column and one row more than the size given. With x = 40 and
        // width 160, the less one puts the right edge on column 199, the window's last.
        painter.drawRect(w.x, w.y, w.width - 1, w.height - 1);
    }
    return QPixmap::fromImage(image);
}

}  // namespace

FormatPreviewPane::FormatPreviewPane(PreviewSource source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), chooser_(ChoosePicture)
{
    setObjectName(QStringLiteral("FormatPreview"));
    choose_ = new QPushButton(tr("Picture…"), this);
    choose_->setObjectName(QStringLiteral("PreviewPicture"));
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("PreviewCut"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setMinimumSize(PreviewPictureSide, PreviewPictureSide);
    // Made without a parent, since the scroll area takes ownership in setWidget.
    copy_ = new QLabel;
    copy_->setObjectName(QStringLiteral("PreviewCopy"));
    copyArea_ = new QScrollArea(this);
    copyArea_->setWidget(copy_);
    copyArea_->setAlignment(Qt::AlignCenter);
    copyArea_->setMinimumSize(CopyRoomWidth, CopyRoomHeight);
    numbers_ = new QLabel(this);
    numbers_->setObjectName(QStringLiteral("PreviewNumbers"));
    numbers_->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture_, 0, 0, Qt::AlignTop);
    layout->addWidget(copyArea_, 0, 1);
    layout->addWidget(choose_, 1, 0, Qt::AlignLeft);
    layout->addWidget(numbers_, 1, 1);

    // An empty path, as from a cancelled dialog, keeps the present picture and its preview.
    connect(choose_, &QPushButton::clicked, this, [this] {
        if (const std::string picture = chooser_(this); !picture.empty())
            SetPicture(picture);
    });
    connect(&watcher_, &QFutureWatcher<FormatPreview>::finished, this, [this] { Finished(); });
    numbers_->setText(tr("Drop a picture on the window, or choose one, to see its copy here."));
}

std::string FormatPreviewPane::ChoosePicture(QWidget* parent)
{
    // Builds the pattern list the Qt dialog expects: extensions "jpg, png" would give "( *.jpg
    // *.png)".
    QString filter = QStringLiteral("(");
    for (const QString& extension :
         QString::fromStdString(SupportedExtensionsText()).split(QStringLiteral(", "), Qt::SkipEmptyParts))
        filter += QStringLiteral(" *.") + extension;
    filter += QStringLiteral(")");
    return QFileDialog::getOpenFileName(parent, tr("Picture for the preview"), QString(),
                                        tr("Pictures") + QStringLiteral(" ") + filter)
        .toStdString();
}

void FormatPreviewPane::SetFormat(const OutputFormat& format)
{
    // Kept even while there is no picture, so that a later SetPicture previews the options as they
    // are by then.
    format_ = format;
    Request();
}

void FormatPreviewPane::SetPicture(const std::string& picture)
{
    source_.picture = picture;
    Request();
}

void FormatPreviewPane::Request()
{
    if (source_.picture.empty())
        return;
    // The format goes into this copy, not into source_.formats: a later request starts from the
    // window's formats again, and earlier edits don't pile up.
    PreviewRequest request{source_.picture, source_.formats, 0};
    const auto same = std::find_if(request.formats.begin(), request.formats.end(),
                                   [&](const OutputFormat& f) { return f.name == format_.name; });
    if (same != request.formats.end())
        *same = format_;
    else
        request.formats.push_back(format_);
    // Searched again because push_back may have moved the elements and left `same` invalid. With
    // formats A, B and C, a format named B gives 1, and a new one named D gives 3.
    request.format =
        static_cast<std::size_t>(std::find_if(request.formats.begin(), request.formats.end(),
                                              [&](const OutputFormat& f) { return f.name == format_.name; }) -
                                 request.formats.begin());
    if (watcher_.isRunning()) {
        pending_ = std::move(request);  // replaces an older one that waits
        return;
    }
    Start(std::move(request));
}

void FormatPreviewPane::Start(PreviewRequest request)
{
    // Remembered so that Finished can tell what the result was made for.
    running_ = std::move(request);
    numbers_->setText(tr("Making the copy…"));
    watcher_.setFuture(QtConcurrent::run([request = running_] { return MakeFormatPreview(request); }));
}

void FormatPreviewPane::Finished()
{
    // One asked for since is made instead: this one is out of date.
    if (pending_) {
        PreviewRequest next = std::move(*pending_);
        // Emptied before the next start: a request left here would be made again at each finish,
        // and no result would be shown.
        pending_.reset();
        Start(std::move(next));
        return;
    }
    shown_ = watcher_.result();
    // Set before shown() is emitted, so that a slot reading ShownRequest() finds the request that
    // belongs to Shown().
    shownRequest_ = running_;
    Show(shown_);
    emit shown();
}

void FormatPreviewPane::Show(const FormatPreview& preview)
{
    // Both pictures are set before the error is looked at, so a failed preview also replaces the
    // older pictures.
    picture_->setPixmap(PictureWithWindow(preview));
    const QImage copy = ToImage(preview.copy);
    copy_->setPixmap(QPixmap::fromImage(copy));
    // The scroll area doesn't resize its widget by itself, so the label must take the new pixmap's
    // size for larger copies to scroll.
    copy_->adjustSize();
    if (!preview.error.empty()) {
        numbers_->setText(QString::fromStdString(preview.error));
        return;
    }
    if (copy.isNull()) {
        numbers_->setText(tr("This format makes no copy of this picture."));
        return;
    }
    QString text = tr("%1 × %2 pixels, %3 (%4 bytes)")
                       .arg(copy.width())
                       .arg(copy.height())
                       .arg(QString::fromStdString(ByteSizeText(static_cast<int64_t>(preview.bytes))))
                       .arg(QLocale().toString(static_cast<qulonglong>(preview.bytes)));
    if (preview.overBudget)
        text += QStringLiteral("\n") + tr("Over the budget even at the lowest quality.");
    numbers_->setText(text);
}

}  // namespace zorvik
