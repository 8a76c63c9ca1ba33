// The widget of one output format's panel. It owns the panel's logic
// (TZKFormatFrame), shows its controls where the stored design puts them, and
// forwards what the user does to the logic, which decides what is Modified.
#pragma once

#include "app/FormatPreviewUi.h"
#include "formats/ZorvikFrame.h"

#include <QFrame>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvik {

class FormatOptionsDialog;

class TZKFormatFrameUi : public QFrame {
    Q_OBJECT
public:
    // Builds the stored design (254 x 145) with the changes of instance
    // `name` ("S", "N" or "B") to the title and the corners.
    explicit TZKFormatFrameUi(const std::string& name, QWidget* parent = nullptr);

    TZKFormatFrame& Model() { return model_; }
    const TZKFormatFrame& Model() const { return model_; }

    // Shows the logic's values and texts again, after a load or a language
    // switch, with the names screen readers say, in the language of the
    // installed translation. Showing them fires nothing: Modified stays as it is.
    void RefreshFromModel();

    // The main window's changes to its instances: place and size of the
    // panel in the window, edits 22 high, their labels 14 high, LabelHeight
    // 86 x 14, the window's font (Tahoma 12 pixels) and, in "S" and "N", the
    // Height label in bold Tahoma 12 pixels.
    void ApplyMainWindowLayout();

    // What the colour button opens; QColorDialog unless replaced.
    void SetColorChooser(TZKFormatFrame::ColorChooser chooser) { chooser_ = std::move(chooser); }

    // Runs the output options' dialog and says whether it was confirmed;
    // a modal exec() unless replaced.
    using OptionsRunner = std::function<bool(FormatOptionsDialog& dialog)>;
    void SetOptionsRunner(OptionsRunner runner) { optionsRunner_ = std::move(runner); }
    // What the options dialog's preview shows, asked as it opens.
    void SetPreviewSource(std::function<PreviewSource()> source) { previewSource_ = std::move(source); }
    // The panel's context menu entry that opens the options' dialog.
    QAction* OptionsAction() const { return optionsAction_; }
    // Opens the dialog and applies what it confirms.
    void EditOptions();

    QFrame* Panel() const { return panel_; }
    QCheckBox* TitleCheckBox() const { return title_; }
    QCheckBox* CornersCheckBox() const { return corners_; }
    QPushButton* ColorButton() const { return colorBtn_; }
    QLineEdit* WidthEdit() const { return width_; }
    QLabel* WidthLabel() const { return widthLabel_; }
    QLineEdit* CopyrightEdit() const { return copyright_; }
    QLabel* CopyrightLabel() const { return copyrightLabel_; }
    QLineEdit* JpegQualityEdit() const { return jpegQuality_; }
    QLabel* JpegQualityLabel() const { return jpegQualityLabel_; }
    QLabel* LabelHeightLabel() const { return labelHeight_; }
    QLabel* HeightLabel() const { return height_; }
    // "≤ 60 KB" above the quality while a budget is set; hidden otherwise.
    QLabel* BudgetLabel() const { return budgetLabel_; }
    // The cut and the sharpening in a word while not the default; hidden
    // otherwise.
    QLabel* FramingLabel() const { return framingLabel_; }

    // "Small (S)", "Normal (N)", "Big (B)" translated: the format as screen
    // readers name it; the name itself for another format.
    QString FormatTitle() const;

protected:
    // Enter and Return press the colour button, as Space does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ConnectControls();
    // Puts an edit's label above it or on its left, 3 pixels away.
    static void PlaceLabelAbove(QLabel* label, const QLineEdit* edit);
    static void PlaceLabelLeft(QLabel* label, const QLineEdit* edit);
    void SetEditHeights(int editHeight, int labelHeight);
    void SetAccessibleTexts();
    // Tints an enabled format's Width or quality that cannot work, with the
    // range in its tooltip.
    void ShowFieldChecks();
    // The width the empty Width's placeholder suggests ("e.g. 640").
    int ExampleWidth() const;
    // Widens the title and the Width's label for texts longer than the design's.
    void FitToTexts();
    // The colour button's caption, with a swatch of the colour beside it.
    void ShowColor();

    TZKFormatFrame model_;
    TZKFormatFrame::ColorChooser chooser_;
    OptionsRunner optionsRunner_;
    std::function<PreviewSource()> previewSource_;

    QFrame* panel_ = nullptr;
    QCheckBox* title_ = nullptr;
    QCheckBox* corners_ = nullptr;
    QPushButton* colorBtn_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLabel* widthLabel_ = nullptr;
    QLineEdit* copyright_ = nullptr;
    QLabel* copyrightLabel_ = nullptr;
    QLineEdit* jpegQuality_ = nullptr;
    QLabel* jpegQualityLabel_ = nullptr;
    QLabel* labelHeight_ = nullptr;
    QLabel* height_ = nullptr;
    QLabel* budgetLabel_ = nullptr;
    QLabel* framingLabel_ = nullptr;
    QAction* optionsAction_ = nullptr;
};

// A colour chooser over QColorDialog, opened on the current colour.
TZKFormatFrame::ColorChooser DialogColorChooser(QWidget* parent);

}  // namespace zorvik
