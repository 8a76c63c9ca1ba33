/*
 * Makes the inputs of the window tests, plays a drag over the window, and reads the results back
 * from disk. Pictures and settings go into the fixture's temporary folders. A drop is sent as
 * enter, move and drop events in turn, and the event loop then runs until the window is no longer
 * busy. Only after that wait do the file helpers give a settled answer.
 */
#include "MainWindowFixture.h"

#include "codecs/MyJpeg.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTimer>

namespace zorvik::test {

namespace {

void MakeParentFolder(const std::string& path)
{
    // For "photos/big.jpg" this makes "photos"; a folder already there is no error. The result is
    // not checked here.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
}

}  // namespace

std::string FormatSettingsText(std::initializer_list<FormatSetting> formats)
{
    std::string text;
    // One section per format, with CRLF line ends. The width is pasted as text, so {"S", true,
    // "40"} gives [S], Enabled=1 and Width=40.
    for (const FormatSetting& format : formats)
        text += std::string("[") + format.name + "]\r\nEnabled=" + (format.enabled ? "1" : "0") +
                "\r\nCorners=0\r\nWidth=" + format.width +
                "\r\nJpegQuality=90\r\nCopyright=\r\nColor=clWhite\r\n\r\n";
    return text;
}

void MainWindowTest::WriteSettings(const std::string& text)
{
    QDir().mkpath(QString::fromStdString(SettingsFolder()));
    WriteFile(SettingsPath(), text);
}

std::string MainWindowTest::MakeJpeg(const std::string& name, int width, int height)
{
    const std::string path = WorkPath(name);
    MakeParentFolder(path);
    TJpegImage jpeg;
    jpeg.Assign(Gradient(width, height));
    jpeg.SaveToFile(path);
    return path;
}

std::string MainWindowTest::MakeJpeg(const std::string& name, int width, int height, QRgb colour)
{
    const std::string path = WorkPath(name);
    MakeParentFolder(path);
    Bitmap bitmap(width, height);
    bitmap.View().fill(QColor::fromRgb(colour));
    TJpegImage jpeg;
    jpeg.Assign(bitmap);
    jpeg.SaveToFile(path);
    return path;
}

std::string MainWindowTest::MakeBmp(const std::string& name, int width, int height, QRgb colour)
{
    const std::string path = WorkPath(name);
    MakeParentFolder(path);
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    // save() reports failure by its return value; throwing ends the test here, before it drops a
    // file that was never written.
    if (!image.save(QString::fromStdString(path), "BMP"))
        throw std::runtime_error("cannot write " + path);
    return path;
}

bool MainWindowTest::SendDrop(TZKMainForm& window, const std::vector<std::string>& paths, QPoint at)
{
    QList<QUrl> urls;
    QStringList text;
    for (const std::string& path : paths) {
        urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        text.append(QString::fromStdString(path));
    }
    // The events keep only a pointer to this object, so it has to outlive all three of them.
    QMimeData mime;
    mime.setUrls(urls);
    mime.setText(text.join(QLatin1Char('\n')));

    // As QWidgetWindow finds the target of a drag.
    QWidget* target = window.childAt(at);
    if (target == nullptr)
        target = &window;
    // The climb stops at the window at the latest, so target never becomes null.
    while (target != &window && !target->acceptDrops())
        target = target->parentWidget();
    if (!target->acceptDrops())
        return false;
    // A widget expects positions in its own coordinates: with the target at (10, 200), the point
    // (135, 300) becomes (125, 100).
    const QPointF local = target->mapFrom(&window, QPointF(at));

    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(local.toPoint(), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(local.toPoint(), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(local, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

bool MainWindowTest::Drop(TZKMainForm& window, const std::vector<std::string>& paths, QPoint at)
{
    const bool taken = SendDrop(window, paths, at);
    // The wait stands first so that && cannot skip it: a refused drop also returns with the window
    // idle.
    return WaitUntilIdle(window) && taken;
}

bool MainWindowTest::WaitUntilIdle(const TZKMainForm& window, int seconds)
{
    return WaitFor([&] { return !window.Busy(); }, seconds);
}

bool MainWindowTest::WaitFor(const std::function<bool()>& condition, int seconds)
{
    QElapsedTimer timer;
    timer.start();
    // The drop's thread posts its news to the window: a loop that sleeps
    // until an event comes, checked on a short tick.
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (condition() || timer.elapsed() > seconds * 1000)
            loop.quit();
    });
    tick.start(2);
    if (!condition())
        loop.exec();
    // The condition, not the reason the loop ended, decides the result. It runs on every tick and
    // again here, so it must be cheap and repeatable.
    if (!condition()) {
        ADD_FAILURE() << "still waiting after " << seconds << " s";
        return false;
    }
    return true;
}

TZKFormatFrameUi* MainWindowTest::Frame(const TZKMainForm& window, const std::string& name)
{
    for (TZKFormatFrameUi* frame : window.Frames())
        if (frame->Model().Name() == name)
            return frame;
    ADD_FAILURE() << "no panel " << name;
    return nullptr;
}

bool FileExists(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

bool FolderExists(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isDir(); }

QStringList FolderEntries(const std::string& folder)
{
    // Hidden entries are listed too, so stray files show up in exact comparisons. Capitals sort
    // before small letters. A missing folder gives an empty list, just like an empty one.
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

std::pair<int, int> JpegSize(const std::string& path)
{
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(path);
    return {jpeg.GetWidth(), jpeg.GetHeight()};
}

QColor JpegCentre(const std::string& path)
{
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(path);
    Bitmap bitmap;
    jpeg.AssignTo(bitmap);
    // Convert before taking the row pointer: the offset below counts three bytes per pixel. In a
    // 40 x 30 picture it reads row 15, byte 60.
    bitmap.SetPixelFormat(PixelFormat::pf24bit);
    const uint8_t* pixel = bitmap.ScanLine(bitmap.Height() / 2) + 3 * (bitmap.Width() / 2);
    // The bytes lie in the order blue, green, red.
    return QColor(pixel[2], pixel[1], pixel[0]);
}

}  // namespace zorvik::test
