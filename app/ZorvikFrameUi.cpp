#include "app/ZorvikFrameUi.h"

#include "formats/FieldRanges.h"
#include "formats/FontFaces.h"
#include "app/FormatOptionsDialogUi.h"
#include "platform/Colors.h"
#include "platform/SysUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <optional>
#include <utility>

namespace zorvik {

namespace {

// Between a labelled edit and its label.
constexpr int LabelSpacing = 3;

// The sizes of the stored design, whose font is 11 pixels high.
constexpr int TitleWidth = 145;
constexpr int WidthLabelWidth = 49;
constexpr int CopyrightLabelWidth = 11;
constexpr int JpegQualityLabelWidth = 27;
// The budget's place: above the quality edit, under the Height label.
constexpr QRect BudgetLabelPlace(134, 81, 99, 13);
// The colour button grows from the design's width to show its swatch and
// its whole caption, up to the panel's right edge.
constexpr int ColorBtnWidth = 45;
constexpr int ColorBtnRightMargin = 8;
// The swatch's side in pixels; drawn for the screen's scale so that it stays sharp.
constexpr int SwatchSide = 9;
// Between the swatch and the caption, as the button draws them.
constexpr int SwatchSpacing = 4;
// The cut and sharpening's place: right of the colour button, as far from
// the panel's border as the budget's.
constexpr QRect FramingLabelPlace(134, 26, 99, 13);

QString ToQt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

QFont PixelFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QColor ToQColor(TColor color)
{
    const uint32_t rgb = ColorToRGB(color);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color)
{
    return static_cast<TColor>(color.red() | color.green() << 8 | color.blue() << 16);
}

// A square of the colour in a dark frame, at one, two and three times its
// size for screens that scale.
QIcon Swatch(const QColor& color)
{
    QIcon icon;
    for (const int scale : {1, 2, 3}) {
        QPixmap pixmap(SwatchSide * scale, SwatchSide * scale);
        pixmap.fill(color);
        QPainter painter(&pixmap);
        painter.setPen(QPen(QColor(64, 64, 64), scale));
        painter.drawRect(QRectF(scale / 2.0, scale / 2.0, pixmap.width() - scale, pixmap.height() - scale));
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The field's own palette and hint, or the tint and the range it must keep to.
void FlagField(QLineEdit* edit, bool flagged, const QString& range, const QString& hint)
{
    QPalette palette;  // nothing of its own: the panel's
    if (flagged)
        palette.setColor(QPalette::Base, QColor(255, 214, 214));  // a light red that keeps the text readable
    edit->setPalette(palette);
    edit->setToolTip(flagged ? range : hint);
}

// The names of the design's plain colours as the button shows them: the
// settings file keeps its own forms ("clNavy"), the button says them in the
// window's language.
constexpr const char* ColorNameContext = "ColorNames";
constexpr const char* PlainColorNames[] = {
    QT_TRANSLATE_NOOP("ColorNames", "Black"),      QT_TRANSLATE_NOOP("ColorNames", "Maroon"),
    QT_TRANSLATE_NOOP("ColorNames", "Green"),      QT_TRANSLATE_NOOP("ColorNames", "Olive"),
    QT_TRANSLATE_NOOP("ColorNames", "Navy"),       QT_TRANSLATE_NOOP("ColorNames", "Purple"),
    QT_TRANSLATE_NOOP("ColorNames", "Teal"),       QT_TRANSLATE_NOOP("ColorNames", "Gray"),
    QT_TRANSLATE_NOOP("ColorNames", "Silver"),     QT_TRANSLATE_NOOP("ColorNames", "Red"),
    QT_TRANSLATE_NOOP("ColorNames", "Lime"),       QT_TRANSLATE_NOOP("ColorNames", "Yellow"),
    QT_TRANSLATE_NOOP("ColorNames", "Blue"),       QT_TRANSLATE_NOOP("ColorNames", "Fuchsia"),
    QT_TRANSLATE_NOOP("ColorNames", "Aqua"),       QT_TRANSLATE_NOOP("ColorNames", "White"),
    QT_TRANSLATE_NOOP("ColorNames", "MoneyGreen"), QT_TRANSLATE_NOOP("ColorNames", "SkyBlue"),
    QT_TRANSLATE_NOOP("ColorNames", "Cream"),      QT_TRANSLATE_NOOP("ColorNames", "MedGray"),
};

QString ColorCaptionInLanguage(const std::string& caption)
{
    for (const char* name : PlainColorNames)
        if (caption == name)
            return QCoreApplication::translate(ColorNameContext, name);
    return ToQt(caption);  // a number, or the button's own text
}

// A label's text cut at its end to its width, whole in its tooltip then.
void SetFittedText(QLabel* label, const QString& text)
{
    const QString fitted = label->fontMetrics().elidedText(text, Qt::ElideRight, label->width());
    label->setText(fitted);
    label->setToolTip(fitted == text ? QString() : text);
}

// A child control named as in the stored design; its parent owns it.
template <typename Control>
Control* MakeControl(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

struct WindowPlace {
    const char* name;
    int left, top, width, height;
    bool tahomaHeight;  // the Height label takes the window's font
};

constexpr WindowPlace WindowPlaces[] = {
    {"S", 8, 80, 254, 145, true},
    {"N", 8, 224, 254, 153, true},
    {"B", 8, 368, 254, 145, false},
};

}  // namespace

TZKFormatFrame::ColorChooser DialogColorChooser(QWidget* parent)
{
    return [parent](TColor current) -> std::optional<TColor> {
        const QColor chosen = QColorDialog::getColor(ToQColor(current), parent);
        if (!chosen.isValid())
            return std::nullopt;
        return FromQColor(chosen);
    };
}

TZKFormatFrameUi::TZKFormatFrameUi(const std::string& name, QWidget* parent)
    : QFrame(parent),
      model_(name),
      chooser_(DialogColorChooser(this)),
      optionsRunner_([](FormatOptionsDialog& dialog) { return dialog.exec() == QDialog::Accepted; })
{
    setObjectName(ToQt(name));
    // The platform's default dialog font: MS Sans Serif, 11 pixels.
    setFont(PixelFont(MsSansSerifFamily(), 11, false));
    resize(254, 145);
    BuildControls();
    ConnectControls();
    RefreshFromModel();
}

void TZKFormatFrameUi::BuildControls()
{
    panel_ = MakeControl<QFrame>(this, "Panel", QRect(8, 8, 241, 129));
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);

    title_ = MakeControl<QCheckBox>(panel_, "Title", QRect(0, 0, TitleWidth, 17));
    corners_ = MakeControl<QCheckBox>(panel_, "Corners", QRect(24, 24, 97, 17));
    colorBtn_ = MakeControl<QPushButton>(panel_, "ColorBtn", QRect(84, 23, 45, 19));
    width_ = MakeControl<QLineEdit>(panel_, "Width", QRect(24, 64, 105, 21));
    copyright_ = MakeControl<QLineEdit>(panel_, "Copyright", QRect(24, 96, 105, 21));
    jpegQuality_ = MakeControl<QLineEdit>(panel_, "JpegQuality", QRect(184, 96, 49, 21));
    // Placed beside their edits by SetEditHeights.
    widthLabel_ = MakeControl<QLabel>(panel_, "WidthLabel", QRect(0, 0, WidthLabelWidth, 13));
    copyrightLabel_ = MakeControl<QLabel>(panel_, "CopyrightLabel", QRect(0, 0, CopyrightLabelWidth, 13));
    jpegQualityLabel_ =
        MakeControl<QLabel>(panel_, "JpegQualityLabel", QRect(0, 0, JpegQualityLabelWidth, 13));
    for (auto [label, edit] :
         {std::pair{widthLabel_, width_}, {copyrightLabel_, copyright_}, {jpegQualityLabel_, jpegQuality_}})
        label->setBuddy(edit);
    SetEditHeights(21, 13);

    labelHeight_ = MakeControl<QLabel>(panel_, "LabelHeight", QRect(144, 48, 70, 13));
    height_ = MakeControl<QLabel>(panel_, "Height", QRect(144, 66, 81, 14));
    height_->setFont(PixelFont(MsSansSerifFamily(), 11, true));
    budgetLabel_ = MakeControl<QLabel>(panel_, "Budget", BudgetLabelPlace);
    budgetLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    budgetLabel_->hide();
    framingLabel_ = MakeControl<QLabel>(panel_, "Framing", FramingLabelPlace);
    framingLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    framingLabel_->hide();

    // The options are reached from the panel's context menu, so that a
    // panel without them looks as it always did.
    optionsAction_ = new QAction(this);
    optionsAction_->setObjectName(QStringLiteral("Options"));
    panel_->setContextMenuPolicy(Qt::ActionsContextMenu);
    panel_->addAction(optionsAction_);

    colorBtn_->installEventFilter(this);
    colorBtn_->setIconSize(QSize(SwatchSide, SwatchSide));

    setTabOrder(title_, corners_);
    setTabOrder(corners_, colorBtn_);
    setTabOrder(colorBtn_, width_);
    setTabOrder(width_, copyright_);
    setTabOrder(copyright_, jpegQuality_);
}

void TZKFormatFrameUi::ConnectControls()
{
    // Only the user's own actions reach the logic: clicked and textEdited
    // are not emitted when RefreshFromModel sets a value.
    connect(title_, &QCheckBox::clicked, this, [this](bool checked) {
        model_.SetTitleChecked(checked);
        ShowFieldChecks();
    });
    connect(corners_, &QCheckBox::clicked, this, [this](bool checked) {
        model_.SetCornersChecked(checked);
        ShowFieldChecks();  // the width's range depends on the corners, and so does the caption's room
    });
    connect(copyright_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.SetCopyrightText(FromQt(text));
        ShowFieldChecks();
    });
    connect(jpegQuality_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.SetJpegQualityText(FromQt(text));
        // "auto" shows the score it aims at beside the quality.
        SetFittedText(budgetLabel_, ToQt(model_.BudgetCaption()));
        budgetLabel_->setVisible(!model_.BudgetCaption().empty());
        ShowFieldChecks();
    });
    connect(width_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.SetWidthText(FromQt(text));
        height_->setText(ToQt(model_.Height().Caption));
        ShowFieldChecks();
    });
    connect(optionsAction_, &QAction::triggered, this, [this] { EditOptions(); });
    connect(colorBtn_, &QPushButton::clicked, this, [this] {
        model_.ColorBtnClick(chooser_);
        ShowColor();
    });
}

void TZKFormatFrameUi::RefreshFromModel()
{
    const QSignalBlocker blockTitle(title_);
    const QSignalBlocker blockCorners(corners_);
    title_->setText(ToQt(model_.Title().Caption));
    // The format's letter, the same in every language, as the box's mnemonic
    // (after the text, which sets a mnemonic of its own, here none).
    title_->setShortcut(QKeySequence(QStringLiteral("Alt+") + ToQt(model_.Name())));
    title_->setChecked(model_.Title().Checked);
    corners_->setText(ToQt(model_.Corners().Caption));
    corners_->setChecked(model_.Corners().Checked);
    ShowColor();
    colorBtn_->setToolTip(ToQt(model_.ColorBtn().Hint));

    // Edits keep the cursor where the user left it when the text is the same.
    const auto show = [](QLineEdit* edit, const TZKLabeledEdit& value, QLabel* label) {
        const QString text = ToQt(value.Text);
        if (edit->text() != text)
            edit->setText(text);
        edit->setToolTip(ToQt(value.Hint));
        label->setText(ToQt(value.LabelCaption));
    };
    show(width_, model_.Width(), widthLabel_);
    show(copyright_, model_.Copyright(), copyrightLabel_);
    show(jpegQuality_, model_.JpegQuality(), jpegQualityLabel_);

    labelHeight_->setText(ToQt(model_.LabelHeight().Caption));
    height_->setText(ToQt(model_.Height().Caption));

    // "WebP :" and "AVIF :" are wider than the original "Jpg :".
    const int labelWidth =
        model_.Kind() == OutputKind::Jpeg
            ? JpegQualityLabelWidth
            : std::max(JpegQualityLabelWidth,
                       jpegQualityLabel_->fontMetrics().horizontalAdvance(jpegQualityLabel_->text()));
    jpegQualityLabel_->resize(labelWidth, jpegQualityLabel_->height());
    PlaceLabelLeft(jpegQualityLabel_, jpegQuality_);
    SetFittedText(budgetLabel_, ToQt(model_.BudgetCaption()));
    budgetLabel_->setVisible(!model_.BudgetCaption().empty());
    SetFittedText(framingLabel_, ToQt(model_.FramingCaption()));
    framingLabel_->setVisible(!model_.FramingCaption().empty());
    optionsAction_->setText(ToQt(model_.OptionsTexts().MenuCaption));
    FitToTexts();
    ShowFieldChecks();
    SetAccessibleTexts();
}

void TZKFormatFrameUi::FitToTexts()
{
    // A translation may be longer than the design's texts: the title and the
    // Width's label grow into the free space beside them, never below the
    // design's sizes.
    const int titleWidest = panel_->width() - title_->x();
    title_->resize(std::clamp(title_->sizeHint().width(), TitleWidth, titleWidest), title_->height());
    const int labelNeeded = widthLabel_->fontMetrics().horizontalAdvance(widthLabel_->text());
    widthLabel_->resize(std::clamp(labelNeeded, WidthLabelWidth, width_->width()), widthLabel_->height());
}

QString TZKFormatFrameUi::FormatTitle() const
{
    const std::string& name = model_.Name();
    if (name == "S")
        return tr("Small (S)");
    if (name == "N")
        return tr("Normal (N)");
    if (name == "B")
        return tr("Big (B)");
    return ToQt(name);
}

void TZKFormatFrameUi::SetAccessibleTexts()
{
    const QString format = FormatTitle();
    const QString letter = ToQt(model_.Name());
    title_->setAccessibleName(tr("%1: create copies").arg(format));
    title_->setAccessibleDescription(
        tr("Writes a copy of every picture in this format. Alt+%1 ticks or unticks it.").arg(letter));
    // The ticks say what they do when the pointer rests on them.
    title_->setToolTip(
        tr("Tick to write a copy of every dropped picture in this format, at the width below."));
    corners_->setToolTip(tr("Rounds the corners of the copies off, in the corner color."));
    corners_->setAccessibleName(tr("%1: rounded corners").arg(format));
    corners_->setAccessibleDescription(tr("Rounds the corners of the copies off, in the corner color."));
    colorBtn_->setAccessibleName(tr("%1: corner color").arg(format));  // its description says the colour
    width_->setAccessibleName(tr("%1: width in pixels").arg(format));
    width_->setAccessibleDescription(
        tr("The long side of the copies, from 1 to 16384 pixels; the short side is three quarters of it."));
    copyright_->setAccessibleName(tr("%1: caption").arg(format));
    copyright_->setAccessibleDescription(
        tr("A text drawn after a © sign in the lower left corner of the copies; empty: none."));
    jpegQuality_->setAccessibleName(tr("%1: quality").arg(format));
    jpegQuality_->setAccessibleDescription(
        tr("The compression quality, from 1 to 100; empty or 0: the usual default."));
}

void TZKFormatFrameUi::ShowFieldChecks()
{
    // Past the corners' range the width is a number all the same: say why.
    const bool cornersTooWide = model_.Enabled() && model_.LongSide() >= 1 && model_.CornersOn();
    FlagField(width_, WidthOutOfRange(model_),
              cornersTooWide
                  ? tr("With corners, which are drawn at twice the size, the width must be a number from 1 "
                       "to %1 for this shape: as it is, this format cannot be written.")
                        .arg(MaxLongSideWithCorners(model_.ShapeOption()))
                  : tr("The width must be a number from 1 to 16384: as it is, this format writes nothing."),
              ToQt(model_.Width().Hint));
    // A quality above 100 is written at 100; any other that is not one at the default.
    const QString qualityRange =
        StrToIntDef(model_.JpegQuality().Text, -1) > 100
            ? tr("The quality must be a number from 0 to 100: 100 will be used.")
            : tr("The quality must be a number from 0 to 100, or empty for the default.");
    FlagField(jpegQuality_, QualityOutOfRange(model_), qualityRange, ToQt(model_.JpegQuality().Hint));
    const CaptionCut cut = CaptionCutOff(model_);
    FlagField(
        copyright_, cut != CaptionCut::None,
        cut == CaptionCut::Always
            ? tr("The caption is wider than the copies: its end is cut off at their right edge.")
            : tr("The caption is wider than the copies of upright pictures: its end is cut off at their "
                 "right edge."),
        ToQt(model_.Copyright().Hint));
    // The Height keeps the last short side of a width that was a number.
    const bool stale = model_.LongSide() < 0 && !model_.Height().Caption.empty();
    height_->setToolTip(stale ? tr("The width is not a number: this is the height of the last one that was, "
                                   "and this format writes nothing.")
                              : QString());
    // Where to begin, for a first start with every format off and every width empty.
    width_->setPlaceholderText(tr("e.g. %1").arg(ExampleWidth()));
}

int TZKFormatFrameUi::ExampleWidth() const
{
    const std::string& name = model_.Name();
    return name == "S" ? 160 : name == "B" ? 1024 : 640;
}

void TZKFormatFrameUi::ShowColor()
{
    colorBtn_->setText(ColorCaptionInLanguage(model_.ColorBtn().Caption));
    colorBtn_->setIcon(Swatch(ToQColor(model_.CornerColor())));
    // The swatch, the caption and the button's margins; the style's own size
    // hint would make every button at least 80 wide.
    const QStyle* style = colorBtn_->style();
    const int needed = colorBtn_->iconSize().width() + SwatchSpacing +
                       colorBtn_->fontMetrics().horizontalAdvance(colorBtn_->text()) +
                       2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, colorBtn_) +
                            style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, colorBtn_));
    const int widest = panel_->width() - colorBtn_->x() - ColorBtnRightMargin;
    colorBtn_->resize(std::clamp(needed, ColorBtnWidth, widest), colorBtn_->height());
    colorBtn_->setAccessibleDescription(
        tr("Opens the choice of the corner color, now %1. Space or Enter opens it.").arg(colorBtn_->text()));
}

bool TZKFormatFrameUi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == colorBtn_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            colorBtn_->click();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TZKFormatFrameUi::EditOptions()
{
    FormatOptionsDialog dialog(model_, this, previewSource_ ? previewSource_() : PreviewSource{});
    if (!optionsRunner_(dialog) || !dialog.Acceptable())
        return;
    model_.SetOutputKind(dialog.Kind());
    model_.SetMaxSizeText(dialog.MaxSizeText());
    model_.SetShape(dialog.ShapeChoice());
    model_.SetCut(dialog.CutChoice());
    model_.SetSharpening(dialog.SharpeningChoice());
    model_.SetEnlarge(dialog.EnlargeChoice());
    model_.SetResample(dialog.ResampleChoice());
    model_.SetKeep(dialog.KeepChoice());
    model_.SetComment(dialog.CommentChoice());
    model_.SetJpegCoding(dialog.JpegCodingChoice());
    model_.SetMinQualityText(dialog.MinQualityText());
    RefreshFromModel();
}

void TZKFormatFrameUi::ApplyMainWindowLayout()
{
    const QFont windowFont = PixelFont(TahomaFamily(), 12, false);
    setFont(windowFont);
    for (const WindowPlace& place : WindowPlaces) {
        if (model_.Name() != place.name)
            continue;
        setGeometry(place.left, place.top, place.width, place.height);
        if (place.tahomaHeight)
            height_->setFont(PixelFont(TahomaFamily(), 12, true));
    }
    SetEditHeights(22, 14);
    labelHeight_->resize(86, 14);
    // Their widths follow the window's font.
    FitToTexts();
    ShowColor();
}

void TZKFormatFrameUi::SetEditHeights(int editHeight, int labelHeight)
{
    for (QLineEdit* edit : {width_, copyright_, jpegQuality_})
        edit->resize(edit->width(), editHeight);
    for (QLabel* label : {widthLabel_, copyrightLabel_, jpegQualityLabel_})
        label->resize(label->width(), labelHeight);
    PlaceLabelAbove(widthLabel_, width_);
    PlaceLabelLeft(copyrightLabel_, copyright_);
    PlaceLabelLeft(jpegQualityLabel_, jpegQuality_);
}

void TZKFormatFrameUi::PlaceLabelAbove(QLabel* label, const QLineEdit* edit)
{
    label->move(edit->x(), edit->y() - label->height() - LabelSpacing);
}

void TZKFormatFrameUi::PlaceLabelLeft(QLabel* label, const QLineEdit* edit)
{
    label->move(edit->x() - label->width() - LabelSpacing,
                edit->y() + (edit->height() - label->height()) / 2);
}

}  // namespace zorvik
