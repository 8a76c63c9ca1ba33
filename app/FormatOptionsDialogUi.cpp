/*
 * Lets the user edit one format's output options on a copy, leaving the panel's own format
 * untouched. The constructor fills each widget from the frame, then wires the changes to the
 * preview, and edits of the two text fields also to the check that enables OK. The choice getters
 * read the widgets afresh, so no second copy of the choices can go stale. ChosenFormat lays these
 * choices over the format copied when the dialog opened, and the preview is drawn from its result.
 */
#include "app/FormatOptionsDialogUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace zorvik {

namespace {

QString ToQt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The length is passed along because a string_view does not promise a terminating zero.
QString ToQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The title bar's buttons and margins beside its text, about as desktops draw them.
constexpr int TitleBarRoom = 120;

// The order of the entries in the list. Each entry carries its enum value as item data, so this
// order need not be the enum's.
constexpr OutputKind KindsShown[] = {OutputKind::Jpeg, OutputKind::Webp, OutputKind::Avif};
constexpr Shape ShapesShown[] = {Shape::Ratio4x3, Shape::Ratio3x2, Shape::Ratio16x9, Shape::Square,
                                 Shape::Picture};

QCheckBox* CheckBox(QWidget* parent, const char* objectName, const std::string& caption, bool checked)
{
    auto* box = new QCheckBox(ToQt(caption), parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setChecked(checked);
    return box;
}

// A combo box of `count` choices named by `name`, on `current`.
template <typename Value, typename Name>
QComboBox* ChoiceBox(QWidget* parent, const char* objectName, int count, Value current, Name name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    // The index doubles as the enum value, so the enum has to run from 0 to count - 1 without
    // gaps; with count 3 the entries stand for 0, 1 and 2. A current value outside that range
    // leaves the first entry selected, as Qt selects the first item added to an empty box.
    for (int i = 0; i < count; ++i) {
        box->addItem(name(static_cast<Value>(i)), i);
        if (static_cast<Value>(i) == current)
            box->setCurrentIndex(i);
    }
    return box;
}

}  // namespace

FormatOptionsDialog::FormatOptionsDialog(const TZKFormatFrame& frame, QWidget* parent, PreviewSource preview)
    : QDialog(parent), panelFormat_(frame.Format())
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
        shape_->addItem(shape == Shape::Picture ? ToQt(texts.PictureShapeName) : ToQt(ShapeName(shape)),
                        static_cast<int>(shape));
        if (shape == frame.ShapeOption())
            shape_->setCurrentIndex(shape_->count() - 1);
    }
    // The counts given here and below must match both the enum and its array of names, since a
    // name is looked up by the enum's value.
    cut_ = ChoiceBox(this, "Cut", 3, frame.CutOption(),
                     [&](Cut cut) { return ToQt(texts.CutNames[static_cast<std::size_t>(cut)]); });
    sharpening_ = ChoiceBox(this, "Sharpening", 3, frame.SharpeningOption(), [&](Sharpening sharpening) {
        return ToQt(texts.SharpeningNames[static_cast<std::size_t>(sharpening)]);
    });
    // Never enlarge.
    enlarge_ = new QCheckBox(ToQt(texts.NeverEnlarge), this);
    enlarge_->setObjectName(QStringLiteral("NeverEnlarge"));
    // The box is worded as a prohibition, so a tick stands for Enlarge::No.
    enlarge_->setChecked(frame.EnlargeOption() == Enlarge::No);
    // The resampler.
    resample_ = ChoiceBox(this, "Resample", 2, frame.ResampleOption(), [&](Resampling resample) {
        return ToQt(texts.ResampleNames[static_cast<std::size_t>(resample)]);
    });

    // The kept metadata and the program's JPEG comment.
    keepRights_ = CheckBox(this, "KeepRights", texts.KeepRights, KeepsRights(frame.KeepOption()));
    keepDate_ = CheckBox(this, "KeepDate", texts.KeepDate, KeepsDate(frame.KeepOption()));
    comment_ = CheckBox(this, "Comment", texts.CommentBox, frame.CommentOption());
    auto* keep = new QHBoxLayout;
    keep->addWidget(keepRights_);
    keep->addWidget(keepDate_);

    // The coding's and the quality's choices; the floor sits next to the budget.
    jpegCoding_ = ChoiceBox(this, "JpegCoding", 2, frame.JpegCodingOption(), [&](JpegCoding coding) {
        return ToQt(texts.JpegCodingNames[static_cast<std::size_t>(coding)]);
    });
    minQuality_ = new QLineEdit(ToQt(frame.MinQualityText()), this);
    minQuality_->setObjectName(QStringLiteral("MinQuality"));
    minQuality_->setToolTip(ToQt(texts.MinQualityHint));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so this reaches the override below, which can refuse to close.
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(budget_, &QLineEdit::textChanged, this, [this] { BudgetEdited(); });
    connect(minQuality_, &QLineEdit::textChanged, this, [this] { BudgetEdited(); });

    auto* layout = new QFormLayout;
    layout->addRow(ToQt(texts.KindLabel), kind_);
    layout->addRow(ToQt(texts.BudgetLabel), budget_);
    layout->addRow(ToQt(texts.MinQualityLabel), minQuality_);
    layout->addRow(ToQt(texts.ShapeLabel), shape_);
    layout->addRow(ToQt(texts.CutLabel), cut_);
    layout->addRow(ToQt(texts.SharpeningLabel), sharpening_);
    layout->addRow(enlarge_);  // never enlarge
    layout->addRow(ToQt(texts.ResampleLabel), resample_);
    layout->addRow(ToQt(texts.KeepLabel), keep);
    layout->addRow(comment_);
    layout->addRow(ToQt(texts.JpegCodingLabel), jpegCoding_);
    layout->addRow(buttons_);
    // The preview beside the options, following each change.
    auto* sides = new QHBoxLayout(this);
    sides->addLayout(layout);
    preview_ = new FormatPreviewPane(std::move(preview), this);
    sides->addWidget(preview_);
    // Connected only now that preview_ exists and the widgets hold their opening values, so
    // filling them does not ask for a preview each time.
    const auto changed = [this] { preview_->SetFormat(ChosenFormat()); };
    for (QComboBox* box : {kind_, shape_, cut_, sharpening_, resample_, jpegCoding_})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    for (QLineEdit* edit : {budget_, minQuality_})
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (QCheckBox* box : {enlarge_, keepRights_, keepDate_, comment_})
        connect(box, &QCheckBox::toggled, this, changed);
    // Nothing has fired for the opening values, so the preview and the state of OK are each set
    // once by hand.
    changed();
    BudgetEdited();
    // Wide enough for its whole title and the program's name the desktop adds
    // after it, with room for the title bar's buttons.
    const QString shownTitle =
        windowTitle() + QStringLiteral(" — ") + QGuiApplication::applicationDisplayName();
    setMinimumWidth(
        std::max(minimumSizeHint().width(), fontMetrics().horizontalAdvance(shownTitle) + TitleBarRoom));
}

OutputKind FormatOptionsDialog::Kind() const { return static_cast<OutputKind>(kind_->currentData().toInt()); }

Shape FormatOptionsDialog::ShapeChoice() const { return static_cast<Shape>(shape_->currentData().toInt()); }

Cut FormatOptionsDialog::CutChoice() const { return static_cast<Cut>(cut_->currentData().toInt()); }

Sharpening FormatOptionsDialog::SharpeningChoice() const
{
    return static_cast<Sharpening>(sharpening_->currentData().toInt());
}

Enlarge FormatOptionsDialog::EnlargeChoice() const
{
    return enlarge_->isChecked() ? Enlarge::No : Enlarge::Yes;
}

OutputFormat FormatOptionsDialog::ChosenFormat() const
{
    // The fields without a widget here, such as the name and longSide, keep the panel's values.
    OutputFormat format = panelFormat_;
    format.kind = Kind();
    // Text that is no size gives 0 here instead of stopping the preview, which asks for a format
    // on each keystroke, half-typed sizes included.
    format.maxBytes = ParseByteSize(MaxSizeText()).value_or(0);
    format.shape = ShapeChoice();
    // The short side follows from the shape chosen here, replacing the panel's; a negative long
    // side has none to derive and gives 0.
    format.shortSide = format.longSide < 0 ? 0 : ShapeShortSide(format.shape, format.longSide);
    format.cut = CutChoice();
    format.sharpening = SharpeningChoice();
    format.enlarge = EnlargeChoice();
    format.resample = ResampleChoice();
    format.keep = KeepChoice();
    format.comment = CommentChoice();
    format.jpegCoding = JpegCodingChoice();
    format.minQuality = MinQualityFromText(MinQualityText());
    return format;
}

Resampling FormatOptionsDialog::ResampleChoice() const
{
    return static_cast<Resampling>(resample_->currentData().toInt());
}

KeepMetadata FormatOptionsDialog::KeepChoice() const
{
    // The two ticks are the bits of the enum's value: rights 1, date 2. Date alone gives 2, both
    // give 3 and neither 0, so KeepMetadata's numbering must stay in step.
    return static_cast<KeepMetadata>((keepRights_->isChecked() ? 1 : 0) | (keepDate_->isChecked() ? 2 : 0));
}

bool FormatOptionsDialog::CommentChoice() const { return comment_->isChecked(); }

JpegCoding FormatOptionsDialog::JpegCodingChoice() const
{
    return static_cast<JpegCoding>(jpegCoding_->currentData().toInt());
}

std::string FormatOptionsDialog::MinQualityText() const
{
    return minQuality_->text().trimmed().toUtf8().toStdString();
}

std::string FormatOptionsDialog::MaxSizeText() const
{
    return budget_->text().trimmed().toUtf8().toStdString();
}

bool FormatOptionsDialog::Acceptable() const
{
    // An empty field passes, since both limits are optional. Otherwise the budget has to parse and
    // the floor has to come out above 0.
    const std::string text = MaxSizeText();
    const std::string floor = MinQualityText();
    return (text.empty() || ParseByteSize(text).has_value()) &&
           (floor.empty() || MinQualityFromText(floor) > 0);
}

void FormatOptionsDialog::accept()
{
    // The OK button is disabled for bad input, but accept can also be called without it; the
    // dialog then stays open with the text as typed.
    if (Acceptable())
        QDialog::accept();
}

// Runs once at opening and after each edit of either field. OK needs both fields valid, while each
// turns red only for its own text: with 60k as budget and 0 as floor, OK is disabled and only the
// floor is red. An empty style sheet takes the red away again.
void FormatOptionsDialog::BudgetEdited()
{
    // A size that is not one (0, negative, garbled) cannot be confirmed.
    const bool acceptable = Acceptable();
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(acceptable);
    const std::string text = MaxSizeText();
    budget_->setStyleSheet(text.empty() || ParseByteSize(text) ? QString() : QStringLiteral("color: red"));
    const std::string floor = MinQualityText();
    minQuality_->setStyleSheet(floor.empty() || MinQualityFromText(floor) > 0 ? QString()
                                                                              : QStringLiteral("color: red"));
}

}  // namespace zorvik
