// The window's "Copies" choice, common to the three formats: where the copies
// go (the "Zorvik" folder beside each picture, or one folder chosen once)
// and how they are named. A small dialog reached from the window's context
// menu, and the choice it keeps for the window's drops and settings file.
#pragma once

#include "app/CopyPlace.h"
#include "formats/OutputFormat.h"
#include "platform/IniFile.h"

#include <QDialog>
#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zorvik {

class CopiesDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on `choice`; a pattern is checked against `formats` (those of
    // the window as they stand).
    CopiesDialog(const CopyChoice& choice, std::vector<OutputFormat> formats, QWidget* parent = nullptr);

    // The choice as it stands in the dialog, blanks around the pattern left out.
    CopyChoice Choice() const;
    // Why the choice cannot be taken, in the interface's language; empty when it can.
    QString Problem() const;
    // Closes as confirmed only without a problem, which is shown otherwise.
    void accept() override;

    QRadioButton* BesideButton() const { return beside_; }
    QRadioButton* OneFolderButton() const { return oneFolder_; }
    QLineEdit* FolderEdit() const { return folder_; }
    QLineEdit* NameEdit() const { return name_; }
    QLabel* ProblemLabel() const { return problem_; }
    QDialogButtonBox* Buttons() const { return buttons_; }

    // The problem of a pattern, in the interface's language.
    static QString PatternProblemMessage(const PatternProblem& problem);

private:
    void ChooseFolder();
    void ShowProblem();

    const std::vector<OutputFormat> formats_;
    QRadioButton* beside_ = nullptr;
    QRadioButton* oneFolder_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* choose_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* problem_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// The choice the window keeps: read from the settings file, changed through
// the dialog, written back at the end when changed, handed to each drop.
class CopiesOption : public QObject {
    Q_OBJECT
public:
    // `apply` takes each new choice (for the drops); `formats` gives the
    // window's formats when the dialog opens.
    CopiesOption(QWidget* window, std::function<void(const CopyChoice&)> apply,
                 std::function<std::vector<OutputFormat>()> formats);

    // "Copies…", for the window's context menu.
    QAction* Action() const { return action_; }
    void SetTexts();
    void Read(const TMemIniFile& settings);
    // Writes the choice when it was changed; whether it did.
    bool Save(TMemIniFile& settings) const;
    const CopyChoice& Choice() const { return choice_; }
    // What the dialog's OK does.
    void Take(const CopyChoice& choice);

private:
    void Open();

    QWidget* window_;
    const std::function<void(const CopyChoice&)> apply_;
    const std::function<std::vector<OutputFormat>()> formats_;
    QAction* action_ = nullptr;
    CopyChoice choice_;
    bool modified_ = false;
};

}  // namespace zorvik
