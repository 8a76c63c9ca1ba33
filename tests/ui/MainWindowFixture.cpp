#include "MainWindowFixture.h"

#include "jpeg/MyJpeg.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>

namespace zorvik::test {

namespace {

void MakeParentFolder(const std::string& path)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
}

}  // namespace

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
    if (!image.save(QString::fromStdString(path), "BMP"))
        throw std::runtime_error("cannot write " + path);
    return path;
}

bool MainWindowTest::Drop(TZKMainForm& window, const std::vector<std::string>& paths)
{
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(135, 300);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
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
    return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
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
    bitmap.SetPixelFormat(PixelFormat::pf24bit);
    const uint8_t* pixel = bitmap.ScanLine(bitmap.Height() / 2) + 3 * (bitmap.Width() / 2);
    return QColor(pixel[2], pixel[1], pixel[0]);
}

}  // namespace zorvik::test
