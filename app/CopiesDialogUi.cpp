/*
 * Lets the user choose where copies go and how they are named, and keeps that choice for the
 * window. The dialog's state lives in its widgets: Choice() reads them, Problem() judges what was
 * read, and ShowProblem() shows the verdict as fields change. accept() closes only when Problem()
 * is empty. CopiesOption holds the accepted choice: Read() loads it and passes it to apply_,
 * Open() runs the dialog and gives its result to Take(), which passes on a changed choice, and
 * Save() writes only after such a change.
 */
#include "app/CopiesDialogUi.h"

#include "app/CopySettings.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

namespace zorvik {

namespace {

// Folders and patterns are held as bytes in the file system's encoding, because both end up in
// file names; this pair converts them for the widgets and back.
QString ToQt(const std::string& text) { return QFile::decodeName(text.c_str()); }

std::string FromQt(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace

CopiesDialog::CopiesDialog(const CopyChoice& choice, std::vector<OutputFormat> formats, QWidget* parent)
    : QDialog(parent), formats_(std::move(formats))
{
    setObjectName(QStringLiteral("Copies"));
    setWindowTitle(tr("Copies"));

    beside_ = new QRadioButton(tr("In a \"Zorvik\" folder beside each picture"), this);
    beside_->setObjectName(QStringLiteral("Beside"));
    oneFolder_ =
        new QRadioButton(tr("All in one folder (a dropped folder's sub-folders are made again):"), this);
    oneFolder_->setObjectName(QStringLiteral("OneFolder"));
    folder_ = new QLineEdit(ToQt(choice.folder), this);
    folder_->setObjectName(QStringLiteral("Folder"));
    choose_ = new QPushButton(tr("Choose…"), this);
    choose_->setObjectName(QStringLiteral("ChooseFolder"));
    (choice.folder.empty() ? beside_ : oneFolder_)->setChecked(true);

    name_ = new QLineEdit(ToQt(choice.pattern), this);
    name_->setObjectName(QStringLiteral("Name"));
    name_->setPlaceholderText(QStringLiteral("{name}-{format}"));
    auto* fields = new QLabel(tr("{name}: the picture's name, {format}: S, N or B, {width} and {height}: the "
                                 "copy's size; the extension is added."),
                              this);
    fields->setWordWrap(true);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("Problem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &CopiesDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &CopiesDialog::reject);
    connect(choose_, &QPushButton::clicked, this, &CopiesDialog::ChooseFolder);
    connect(name_, &QLineEdit::textChanged, this, &CopiesDialog::ShowProblem);
    connect(folder_, &QLineEdit::textChanged, this, &CopiesDialog::ShowProblem);
    // One connection serves both radio buttons: siblings under one parent exclude each other, so
    // checking either one toggles beside_.
    connect(beside_, &QRadioButton::toggled, this, &CopiesDialog::ShowProblem);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(choose_);
    auto* names = new QFormLayout;
    names->addRow(tr("Names:"), name_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(beside_);
    layout->addWidget(oneFolder_);
    layout->addLayout(folderRow);
    layout->addLayout(names);
    layout->addWidget(fields);
    layout->addWidget(problem_);
    layout->addWidget(buttons_);
    // The initial values were set before the signals were connected, so the message and the
    // enabled fields need this first call.
    ShowProblem();
}

CopyChoice CopiesDialog::Choice() const
{
    CopyChoice choice;
    // With beside_ checked the folder stays empty even if folder_ still holds text, so switching
    // back brings the typed path up again.
    if (oneFolder_->isChecked())
        choice.folder = FromQt(folder_->text().trimmed());
    choice.pattern = FromQt(name_->text().trimmed());
    return choice;
}

// An empty result means "no problem" to Problem() and accept(). A kind added to PatternProblem
// therefore needs a case here, or the dialog would accept it; PatternProblemText() needs one too.
QString CopiesDialog::PatternProblemMessage(const PatternProblem& problem)
{
    const QString detail = ToQt(problem.detail);
    switch (problem.kind) {
    case PatternProblem::Kind::None: return {};
    case PatternProblem::Kind::Empty: return tr("The name pattern is empty.");
    case PatternProblem::Kind::Separator:
        return tr("The name pattern contains '%1': it names a file in the folder of the copies, not another "
                  "folder.")
            .arg(detail);
    case PatternProblem::Kind::Dot:
        return tr(
            "The name pattern begins with '.': the copies would be hidden, and '..' would leave the "
            "folder of the copies.");
    case PatternProblem::Kind::UnknownField:
        return tr("The name pattern has an unknown field %1: use {name}, {format}, {width} and {height}.")
            .arg(detail);
    case PatternProblem::Kind::SameName:
        // CheckNamePattern() joins the two names with an English " and ", as in "N and B"; only
        // that joining word is translated here.
        return tr("The name pattern gives formats %1 the same file names: add {format}.")
            .arg(QString(detail).replace(QStringLiteral(" and "), tr(" and ")));
    }
    return {};
}

QString CopiesDialog::Problem() const
{
    const CopyChoice choice = Choice();
    if (oneFolder_->isChecked() && choice.folder.empty())
        return tr("Choose the folder of the copies.");
    // A relative path such as "Pics" is refused, as ReadCopyChoice() would clear it when the
    // settings are next read.
    if (!choice.folder.empty() && !std::filesystem::path(choice.folder).is_absolute())
        return tr("The folder of the copies must be a full path.");
    // An empty pattern is allowed here and means the default shown as placeholder;
    // CheckNamePattern() would report it as Kind::Empty.
    if (choice.pattern.empty())
        return {};
    return PatternProblemMessage(CheckNamePattern(choice.pattern, formats_));
}

void CopiesDialog::ShowProblem()
{
    folder_->setEnabled(oneFolder_->isChecked());
    choose_->setEnabled(oneFolder_->isChecked());
    problem_->setText(Problem());
    problem_->setVisible(!problem_->text().isEmpty());
}

void CopiesDialog::accept()
{
    // Replaces the plain closing by OK: with a problem QDialog::accept() is not reached, so the
    // dialog stays open and exec() does not return.
    ShowProblem();
    if (Problem().isEmpty())
        QDialog::accept();
}

void CopiesDialog::ChooseFolder()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Folder of the copies"), folder_->text());
    // A cancelled folder dialog returns an empty string, which must not wipe the path already
    // typed.
    if (!folder.isEmpty()) {
        folder_->setText(folder);
        oneFolder_->setChecked(true);
    }
}

CopiesOption::CopiesOption(QWidget* window, std::function<void(const CopyChoice&)> apply,
                           std::function<std::vector<OutputFormat>()> formats)
    : QObject(window), window_(window), apply_(std::move(apply)), formats_(std::move(formats))
{
    action_ = new QAction(window);
    action_->setObjectName(QStringLiteral("Copies"));
    connect(action_, &QAction::triggered, this, &CopiesOption::Open);
    SetTexts();
}

void CopiesOption::SetTexts() { action_->setText(tr("&Copies: folder and names…")); }

void CopiesOption::Read(const TMemIniFile& settings)
{
    choice_ = ReadCopyChoice(settings);
    // What was just read counts as unchanged. A value that ReadCopyChoice() cleared as unusable
    // thus stays in the file until the user changes the choice.
    modified_ = false;
    apply_(choice_);
}

bool CopiesOption::Save(TMemIniFile& settings) const
{
    if (!modified_)
        return false;
    WriteCopyChoice(choice_, settings);
    return true;
}

void CopiesOption::Take(const CopyChoice& choice)
{
    // The texts are compared as they are: typing "{name}-{format}" where the pattern was empty
    // counts as a change, though both name copies alike.
    if (choice.folder == choice_.folder && choice.pattern == choice_.pattern)
        return;
    choice_ = choice;
    modified_ = true;
    apply_(choice_);
}

void CopiesOption::Open()
{
    // The formats are asked for at each opening, so the pattern is checked against those in force
    // now.
    CopiesDialog dialog(choice_, formats_(), window_);
    if (dialog.exec() == QDialog::Accepted)
        Take(dialog.Choice());
}

}  // namespace zorvik
