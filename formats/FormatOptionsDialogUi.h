// The small dialog of one format's output options: the kind of file, the
// byte budget, the shape, where it is cut and the sharpening. It edits
// copies; the panel applies them when it is accepted.
#pragma once

#include "formats/ZorvikFrame.h"

#include <QDialog>
#include <string>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace zorvik {

class FormatOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on the panel's current options, in the panel's language.
    explicit FormatOptionsDialog(const TZKFormatFrame& frame, QWidget* parent = nullptr);

    OutputKind Kind() const;
    Shape ShapeChoice() const;
    Cut CutChoice() const;
    Sharpening SharpeningChoice() const;
    // The coding's and the quality's choices: JPEG's coding, the budget's floor as typed (empty: none).
    JpegCoding JpegCodingChoice() const;
    std::string MinQualityText() const;
    // The budget as typed, without surrounding blanks; empty: none.
    std::string MaxSizeText() const;
    // Whether OK may be pressed: the budget is empty or a size, the floor
    // empty or a quality from 1 to 100.
    bool Acceptable() const;
    // Closes as confirmed only when Acceptable.
    void accept() override;

    QComboBox* KindBox() const { return kind_; }
    QLineEdit* BudgetEdit() const { return budget_; }
    QDialogButtonBox* Buttons() const { return buttons_; }
    QComboBox* ShapeBox() const { return shape_; }
    QComboBox* CutBox() const { return cut_; }
    QComboBox* SharpeningBox() const { return sharpening_; }
    QComboBox* JpegCodingBox() const { return jpegCoding_; }
    QLineEdit* MinQualityEdit() const { return minQuality_; }

private:
    void BudgetEdited();

    QComboBox* kind_ = nullptr;
    QLineEdit* budget_ = nullptr;
    QComboBox* shape_ = nullptr;
    QComboBox* cut_ = nullptr;
    QComboBox* sharpening_ = nullptr;
    QComboBox* jpegCoding_ = nullptr;
    QLineEdit* minQuality_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace zorvik
