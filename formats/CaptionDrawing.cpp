// The caption's drawing, with Qt's fonts and painter: apart from the rest of
// the format's rendering, so that a program can leave Qt's picture library
// out until a copy has a caption (cli/GuiModule.h).
#include "formats/FontFaces.h"
#include "formats/FormatRendering.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace zorvik {

QFont CaptionFont(int32_t pictureHeight)
{
    QFont font(TahomaFamily());
    // A letter Tahoma lacks comes from the next family that has it, glyph
    // by glyph; a caption Tahoma draws whole is drawn as before.
    font.setFamilies(CaptionFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(CaptionEmHeight(pictureHeight));
    return font;
}

namespace {

constexpr int32_t CaptionLeft = 5;

// The outline of "©" and the text, placed as the caption of a picture
// `pictureHeight` high.
QPainterPath CaptionPath(const std::string& text, int32_t pictureHeight)
{
    const QFont font = CaptionFont(pictureHeight);
    const QFontMetrics metrics(font);
    // The cell height of the text alone, before the sign is added.
    const int th = metrics.height();
    const QString drawn = QChar(0xA9) + QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));

    QPainterPath path;
    path.addText(QPointF(CaptionLeft, pictureHeight - th + metrics.ascent()), font, drawn);
    return path;
}

}  // namespace

double CaptionRight(const std::string& text, int32_t pictureHeight)
{
    return CaptionPath(text, pictureHeight).boundingRect().right();
}

void DrawCopyrightText(QPainter& canvas, const std::string& text, int32_t pictureHeight)
{
    if (text.empty())
        return;
    const QPainterPath path = CaptionPath(text, pictureHeight);

    canvas.save();
    // A crisp one-pixel outline, as a stroked path is drawn on the platform;
    // the white glyphs, smoothed, then cover its inner half, so that a thin
    // black edge stays around the letters.
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.strokePath(path, QPen(QColor(Qt::black), 1));
    canvas.setRenderHint(QPainter::Antialiasing, true);
    canvas.fillPath(path, QColor(Qt::white));
    canvas.restore();
}

void DrawCopyrightText(Bitmap& bitmap, const std::string& text, int32_t pictureHeight)
{
    if (text.empty() || bitmap.Empty())
        return;
    QImage view = bitmap.View();
    QPainter painter(&view);
    DrawCopyrightText(painter, text, pictureHeight);
}

}  // namespace zorvik
