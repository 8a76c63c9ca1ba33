// The small dialog of one format's output options: the kind of file, the
// byte budget, the shape, where it is cut, the sharpening, what the copies
// keep of the source's metadata and the program's JPEG comment. It edits
// copies; the panel applies them when it is accepted.
#pragma once

#include "app/FormatPreviewUi.h"
#include "formats/ZorvikFrame.h"

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace zorvik {

class FormatOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // Opens on the panel's current options, in the panel's language; the
    // preview shows them on `preview`'s picture.
    explicit FormatOptionsDialog(const TZKFormatFrame& frame, QWidget* parent = nullptr,
                                 PreviewSource preview = {});

    OutputKind Kind() const;
    Shape ShapeChoice() const;
    Cut CutChoice() const;
    Sharpening SharpeningChoice() const;
    // Never enlarge.
    Enlarge EnlargeChoice() const;
    Resampling ResampleChoice() const;
    // The kept metadata and the program's JPEG comment.
    KeepMetadata KeepChoice() const;
    bool CommentChoice() const;
    // The coding's and the quality's choices: JPEG's coding, the budget's floor as typed (empty: none).
    JpegCoding JpegCodingChoice() const;
    std::string MinQualityText() const;
    // The budget as typed, without surrounding blanks; empty: none.
    std::string MaxSizeText() const;
    // Whether OK may be pressed: the budget is empty or a size, the floor
    // empty or a quality from 1 to 100.
    bool Acceptable() const;
    // The panel's format with the options as chosen here.
    OutputFormat ChosenFormat() const;
    FormatPreviewPane* Preview() const { return preview_; }
    // Closes as confirmed only when Acceptable.
    void accept() override;

    QComboBox* KindBox() const { return kind_; }
    QLineEdit* BudgetEdit() const { return budget_; }
    QDialogButtonBox* Buttons() const { return buttons_; }
    QComboBox* ShapeBox() const { return shape_; }
    QComboBox* CutBox() const { return cut_; }
    QComboBox* SharpeningBox() const { return sharpening_; }
    // Never enlarge.
    QCheckBox* EnlargeBox() const { return enlarge_; }
    QComboBox* ResampleBox() const { return resample_; }
    QCheckBox* KeepRightsBox() const { return keepRights_; }
    QCheckBox* KeepDateBox() const { return keepDate_; }
    QCheckBox* CommentBox() const { return comment_; }
    QComboBox* JpegCodingBox() const { return jpegCoding_; }
    QLineEdit* MinQualityEdit() const { return minQuality_; }

private:
    void BudgetEdited();

    QComboBox* kind_ = nullptr;
    QLineEdit* budget_ = nullptr;
    QComboBox* shape_ = nullptr;
    QComboBox* cut_ = nullptr;
    QComboBox* sharpening_ = nullptr;
    // Never enlarge.
    QCheckBox* enlarge_ = nullptr;
    QComboBox* resample_ = nullptr;
    QCheckBox* keepRights_ = nullptr;
    QCheckBox* keepDate_ = nullptr;
    QCheckBox* comment_ = nullptr;
    QComboBox* jpegCoding_ = nullptr;
    QLineEdit* minQuality_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    OutputFormat panelFormat_;
    FormatPreviewPane* preview_ = nullptr;
};

}  // namespace zorvik
