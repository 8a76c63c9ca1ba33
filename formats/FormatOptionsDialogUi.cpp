#include "formats/FormatOptionsDialogUi.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zorvik {

namespace {

QString ToQt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ToQt(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr OutputKind KindsShown[] = {OutputKind::Jpeg, OutputKind::Webp, OutputKind::Avif};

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

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(budget_, &QLineEdit::textChanged, this, [this] { BudgetEdited(); });

    auto* layout = new QFormLayout(this);
    layout->addRow(ToQt(texts.KindLabel), kind_);
    layout->addRow(ToQt(texts.BudgetLabel), budget_);
    layout->addRow(buttons_);
    BudgetEdited();
}

OutputKind FormatOptionsDialog::Kind() const { return static_cast<OutputKind>(kind_->currentData().toInt()); }

std::string FormatOptionsDialog::MaxSizeText() const
{
    return budget_->text().trimmed().toUtf8().toStdString();
}

bool FormatOptionsDialog::Acceptable() const
{
    const std::string text = MaxSizeText();
    return text.empty() || ParseByteSize(text).has_value();
}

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
    budget_->setStyleSheet(acceptable ? QString() : QStringLiteral("color: red"));
}

}  // namespace zorvik
