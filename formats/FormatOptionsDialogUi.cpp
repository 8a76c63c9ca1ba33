/*
 * Fills combo boxes and line edits once from the frame's current options, then hands the choices
 * back through the getters; the frame itself is only read. Each combo entry carries its enum value
 * as item data, and the getters cast that number back. Edits to the byte budget or the lowest
 * quality run BudgetEdited, which asks Acceptable whether OK may be pressed and colours the field
 * at fault. accept() asks Acceptable again, so the dialog has one rule for what may be confirmed.
 */
#include "formats/FormatOptionsDialogUi.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace zorvik {

namespace {

// The length is passed along, so the text is not cut at an embedded null. With both overloads
// present, a plain char pointer would be ambiguous and must be made a string or a view first.
QString ToQt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ToQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The title bar's buttons and margins beside its text, about as desktops draw them.
constexpr int TitleBarRoom = 120;

// The order here is the order in the list. A kind left out could not be shown as current: the box
// would stay on its first entry, Jpeg, and Kind() would return that.
constexpr OutputKind KindsShown[] = {OutputKind::Jpeg, OutputKind::Webp, OutputKind::Avif};
constexpr Shape ShapesShown[] = {Shape::Ratio4x3, Shape::Ratio3x2, Shape::Ratio16x9, Shape::Square,
                                 Shape::Picture};

// A combo box of `count` choices named by `name`, on `current`.
template <typename Value, typename Name>
QComboBox* ChoiceBox(QWidget* parent, const char* objectName, int count, Value current, Name name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    for (int i = 0; i < count; ++i) {
        // The index doubles as the enum value, so Value must be numbered from 0 without gaps and
        // `name` must answer for 0 to count - 1.
        box->addItem(name(static_cast<Value>(i)), i);
        if (static_cast<Value>(i) == current)
            box->setCurrentIndex(i);
    }
    return box;
}

}  // namespace

FormatOptionsDialog::FormatOptionsDialog(const TZKFormatFrame& frame, QWidget* parent) : QDialog(parent)
{
    const TZKOptionsTexts& texts = frame.OptionsTexts();
    setObjectName(QStringLiteral("FormatOptions"));
    setWindowTitle(ToQt(texts.DialogTitle + frame.Name()));

    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("Kind"));
    for (const OutputKind kind : KindsShown) {
        kind_->addItem(ToQt(KindTitle(kind)), static_cast<int>(kind));
        if (kind == frame.Kind())
            kind_->setCurrentIndex(kind_->count() - 1);
    }

    budget_ = new QLineEdit(ToQt(frame.MaxSizeText()), this);
    budget_->setObjectName(QStringLiteral("MaxSize"));
    budget_->setPlaceholderText(QStringLiteral("60k"));
    budget_->setToolTip(ToQt(texts.BudgetHint));

    shape_ = new QComboBox(this);
    shape_->setObjectName(QStringLiteral("Shape"));
    for (const Shape shape : ShapesShown) {
        // Picture takes its name from the panel's texts; the other shapes show the same names the
        // settings file uses.
        shape_->addItem(shape == Shape::Picture ? ToQt(texts.PictureShapeName) : ToQt(ShapeName(shape)),
                        static_cast<int>(shape));
        if (shape == frame.ShapeOption())
            shape_->setCurrentIndex(shape_->count() - 1);
    }
    // The lambda may hold `texts` by reference because ChoiceBox calls it only while filling the
    // box and does not keep it.
    cut_ = ChoiceBox(this, "Cut", 3, frame.CutOption(),
                     [&](Cut cut) { return ToQt(texts.CutNames[static_cast<std::size_t>(cut)]); });
    sharpening_ = ChoiceBox(this, "Sharpening", 3, frame.SharpeningOption(), [&](Sharpening sharpening) {
        return ToQt(texts.SharpeningNames[static_cast<std::size_t>(sharpening)]);
    });

    // The coding's and the quality's choices; the floor sits next to the budget.
    jpegCoding_ = ChoiceBox(this, "JpegCoding", 2, frame.JpegCodingOption(), [&](JpegCoding coding) {
        return ToQt(texts.JpegCodingNames[static_cast<std::size_t>(coding)]);
    });
    minQuality_ = new QLineEdit(ToQt(frame.MinQualityText()), this);
    minQuality_->setObjectName(QStringLiteral("MinQuality"));
    minQuality_->setToolTip(ToQt(texts.MinQualityHint));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this pointer to the base's method still reaches the override below
    // with its check.
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the fields got their first text, so filling them does not call BudgetEdited
    // before the buttons exist.
    connect(budget_, &QLineEdit::textChanged, this, [this] { BudgetEdited(); });
    connect(minQuality_, &QLineEdit::textChanged, this, [this] { BudgetEdited(); });

    auto* layout = new QFormLayout(this);
    layout->addRow(ToQt(texts.KindLabel), kind_);
    layout->addRow(ToQt(texts.BudgetLabel), budget_);
    layout->addRow(ToQt(texts.MinQualityLabel), minQuality_);
    layout->addRow(ToQt(texts.ShapeLabel), shape_);
    layout->addRow(ToQt(texts.CutLabel), cut_);
    layout->addRow(ToQt(texts.SharpeningLabel), sharpening_);
    layout->addRow(ToQt(texts.JpegCodingLabel), jpegCoding_);
    layout->addRow(buttons_);
    // The first texts raised no signal here, so the state of OK and the colours are set once by
    // hand. It needs both line edits and the buttons to exist.
    BudgetEdited();
    // Wide enough for its whole title and the program's name the desktop adds
    // after it, with room for the title bar's buttons.
    const QString shownTitle =
        windowTitle() + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    setMinimumWidth(
        std::max(minimumSizeHint().width(), fontMetrics().horizontalAdvance(shownTitle) + TitleBarRoom));
}

// Reads the entry's data, not its position, so KindsShown can be reordered freely.
OutputKind FormatOptionsDialog::Kind() const { return static_cast<OutputKind>(kind_->currentData().toInt()); }

Shape FormatOptionsDialog::ShapeChoice() const { return static_cast<Shape>(shape_->currentData().toInt()); }

Cut FormatOptionsDialog::CutChoice() const { return static_cast<Cut>(cut_->currentData().toInt()); }

Sharpening FormatOptionsDialog::SharpeningChoice() const
{
    return static_cast<Sharpening>(sharpening_->currentData().toInt());
}

JpegCoding FormatOptionsDialog::JpegCodingChoice() const
{
    return static_cast<JpegCoding>(jpegCoding_->currentData().toInt());
}

std::string FormatOptionsDialog::MinQualityText() const
{
    return minQuality_->text().trimmed().toUtf8().toStdString();
}

// Blanks alone become an empty text, which means no budget.
std::string FormatOptionsDialog::MaxSizeText() const
{
    return budget_->text().trimmed().toUtf8().toStdString();
}

// Both fields must pass. MinQualityFromText gives 0 for anything outside 1 to 100, so a floor of
// "0" or "101" is refused while "85" passes; an empty floor is tested first because it would give
// 0 too.
bool FormatOptionsDialog::Acceptable() const
{
    const std::string text = MaxSizeText();
    const std::string floor = MinQualityText();
    return (text.empty() || ParseByteSize(text).has_value()) &&
           (floor.empty() || MinQualityFromText(floor) > 0);
}

// Holds however accept is called, not just through the OK button; a refused call leaves the dialog
// open.
void FormatOptionsDialog::accept()
{
    if (Acceptable())
        QDialog::accept();
}

void FormatOptionsDialog::BudgetEdited()
{
    // A size that is not one (0, negative, garbled) cannot be confirmed.
    const bool acceptable = Acceptable();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(acceptable);
    const std::string text = MaxSizeText();
    // Each field is judged by itself, so the red one shows which entry holds OK back. An empty
    // style sheet restores the normal colour.
    budget_->setStyleSheet(text.empty() || ParseByteSize(text) ? QString() : QStringLiteral("color: red"));
    const std::string floor = MinQualityText();
    minQuality_->setStyleSheet(floor.empty() || MinQualityFromText(floor) > 0 ? QString()
                                                                              : QStringLiteral("color: red"));
}

}  // namespace zorvik
