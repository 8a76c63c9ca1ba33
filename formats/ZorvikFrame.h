// One output format's settings panel, without any widget: the values of its
// controls, the events those controls fire, the `Modified` logic, and the
// panel's section of the settings file.
//
// The controls behave as the platform's did: a check box fires its click only
// when its state changes (a change made by code included), an edit fires its
// change only when its text actually changes. The handlers `TitleClick`,
// `WidthChange`, `JpegQualityChange` and `ColorBtnClick` are public so that
// the widget (ZorvikFrameUi) can forward the user's actions through them.
#pragma once

#include "formats/OutputFormat.h"
#include "platform/Colors.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorvik {

class TMemIniFile;

// Long sides above this count as not a number: with corners the picture is
// worked on at twice the size, and 3 x long side must stay far inside 32 bits.
inline constexpr int32_t MaxLongSide = 16384;

struct TZKCheckBox {
    std::string Caption;
    bool Checked = false;
};

struct TZKLabeledEdit {
    std::string Text;
    int32_t Tag = 0;  // the parsed value of Text
    std::string LabelCaption;
    std::string Hint;
};

struct TZKLabel {
    std::string Caption;
    int32_t Tag = 0;
};

struct TZKButton {
    std::string Caption;
    std::string Hint;
};

// The texts of the panel's output options: its menu entry and its dialog.
struct TZKOptionsTexts {
    std::string MenuCaption;
    std::string DialogTitle;  // followed by the format's name
    std::string KindLabel;
    std::string BudgetLabel;
    std::string BudgetHint;
    // The framing and finish: the dialog's labels, the names of the shape
    // kept as the picture, of the cuts and of the sharpenings (in the order
    // of their enums), and the height shown for a shape kept as the picture.
    std::string ShapeLabel;
    std::string CutLabel;
    std::string SharpeningLabel;
    std::string PictureShapeName;
    std::array<std::string, 3> CutNames;
    std::array<std::string, 3> SharpeningNames;
    std::string AutoHeight;

    bool operator==(const TZKOptionsTexts&) const = default;
};

class TZKFormatFrame {
public:
    // Opens on the current colour; returns the chosen colour, or nothing when
    // the user cancels.
    using ColorChooser = std::function<std::optional<TColor>(TColor current)>;

    // Builds the panel from its stored design, then applies the changes the
    // main window makes to its instances "S", "N" and "B" (title text, and
    // corners ticked in "S"). Events fired meanwhile do not set Modified.
    explicit TZKFormatFrame(std::string name);

    // The component name: the settings-file section and the output suffix.
    const std::string& Name() const { return name_; }

    // The values of the controls.
    bool Enabled() const { return title_.Checked; }
    int32_t LongSide() const { return width_.Tag; }  // -1 when Width is not a number
    int32_t ShortSide() const { return height_.Tag; }
    bool CornersOn() const { return corners_.Checked; }
    TColor CornerColor() const { return cornerColor_; }  // ColorDialog.Color
    const std::string& Caption() const { return copyright_.Text; }
    int32_t Quality() const { return jpegQuality_.Tag; }
    bool Modified() const { return modified_; }

    // The output options, beyond the original panel: the kind of file and
    // the byte budget as typed (empty: none) and as a number (0 when empty
    // or not a size, which then sets no budget).
    OutputKind Kind() const { return kind_; }
    const std::string& MaxSizeText() const { return maxSizeText_; }
    int64_t MaxBytes() const { return maxBytes_; }
    // "≤ 60 KB" beside the quality while a budget is set; empty otherwise.
    std::string BudgetCaption() const;
    // The framing and finish, beyond the original panel: the shape (which
    // also sets the short side and the Height label), where it is cut, and
    // the sharpening.
    Shape ShapeOption() const { return shape_; }
    Cut CutOption() const { return cut_; }
    Sharpening SharpeningOption() const { return sharpening_; }
    // The cut and the sharpening in a word each while not the default
    // ("attention, light"); empty otherwise.
    std::string FramingCaption() const;
    const TZKOptionsTexts& OptionsTexts() const { return optionsTexts_; }

    // The format as the pipeline takes it: the values above, as they stand.
    OutputFormat Format() const;

    // The controls, for display.
    const TZKCheckBox& Title() const { return title_; }
    const TZKCheckBox& Corners() const { return corners_; }
    const TZKLabeledEdit& Width() const { return width_; }
    const TZKLabel& LabelHeight() const { return labelHeight_; }
    const TZKLabel& Height() const { return height_; }
    const TZKLabeledEdit& Copyright() const { return copyright_; }
    const TZKLabeledEdit& JpegQuality() const { return jpegQuality_; }
    const TZKButton& ColorBtn() const { return colorBtn_; }

    // Changing a control's value, as the user or the code does; each fires
    // the control's event when the value differs from the current one.
    void SetTitleChecked(bool checked);
    void SetCornersChecked(bool checked);
    void SetWidthText(std::string text);
    void SetJpegQualityText(std::string text);
    void SetCopyrightText(std::string text);
    // The output options, as the options dialog sets them; each sets
    // Modified when its value changes. The quality's label names the kind.
    void SetOutputKind(OutputKind kind);
    void SetMaxSizeText(std::string text);
    void SetShape(Shape shape);
    void SetCut(Cut cut);
    void SetSharpening(Sharpening sharpening);

    // Texts that change with the interface language; they fire no event.
    void SetTitleCaption(std::string caption) { title_.Caption = std::move(caption); }
    void SetCornersCaption(std::string caption) { corners_.Caption = std::move(caption); }
    void SetColorBtnCaption(std::string caption) { colorBtn_.Caption = std::move(caption); }
    void SetColorBtnHint(std::string hint) { colorBtn_.Hint = std::move(hint); }
    void SetWidthLabelCaption(std::string caption) { width_.LabelCaption = std::move(caption); }
    // "Hauteur (4x3) :": the "4x3" follows the shape (" (4x3)" goes for a
    // shape kept as the picture).
    void SetLabelHeightCaption(std::string caption);
    void SetCopyrightHint(std::string hint) { copyright_.Hint = std::move(hint); }
    void SetJpegQualityHint(std::string hint) { jpegQuality_.Hint = std::move(hint); }
    void SetOptionsTexts(TZKOptionsTexts texts) { optionsTexts_ = std::move(texts); }

    // While set, the panel counts as being built from its stored design.
    bool Constructing() const { return constructing_; }
    void SetConstructing(bool constructing) { constructing_ = constructing; }

    // Event handlers, bound as in the stored design: TitleClick to the click
    // of Title and Corners and the change of Copyright.
    void TitleClick();
    void WidthChange();
    void JpegQualityChange();
    void ColorBtnClick(const ColorChooser& chooser);

private:
    friend void LoadFormatSettings(TZKFormatFrame& frame, const TMemIniFile& settings);

    void SetCornerColor(TColor color);
    void ShowShape();
    void ShowHeight();

    std::string name_;
    TZKCheckBox title_;
    TZKCheckBox corners_;
    TZKLabeledEdit width_;
    TZKLabel labelHeight_;
    TZKLabel height_;
    TZKLabeledEdit copyright_;
    TZKLabeledEdit jpegQuality_;
    TColor cornerColor_ = clWhite;
    TZKButton colorBtn_;
    OutputKind kind_ = OutputKind::Jpeg;
    std::string maxSizeText_;
    int64_t maxBytes_ = 0;
    Shape shape_ = Shape::Ratio4x3;
    Cut cut_ = Cut::TopLeft;
    Sharpening sharpening_ = Sharpening::Off;
    std::string labelHeightText_;  // as the language gives it, with "4x3"
    TZKOptionsTexts optionsTexts_;
    bool modified_ = false;
    bool constructing_ = false;
};

// The ColorBtn caption for a colour: its text form from the third character
// on, at most 100 characters ("clNavy" shows "Navy", "$00C08040" "0C08040").
std::string ColorButtonCaption(TColor color);

// Gives one of the panel's English texts (of the translation context
// FrameTextContext) in the interface's language.
using TextTranslator = std::function<std::string(const char* english)>;
inline constexpr const char* FrameTextContext = "TZKFormatFrame";

// The texts of one panel in the interface's language, set in the order the
// main window sets them; English is the texts' own language, and a French
// translation gives the design's texts. The Title caption is the main
// window's own (InterfaceTitleCaption).
void SetInterfaceTexts(TZKFormatFrame& frame, const TextTranslator& inLanguage);
void SetEnglishTexts(TZKFormatFrame& frame);

// "create Small (-S)", "create Normal (-N)", "create Big (-B)", translated;
// empty for another name.
std::string InterfaceTitleCaption(std::string_view name, const TextTranslator& inLanguage);
std::string EnglishTitleCaption(std::string_view name);

// Reads the panel's section, when the file has one, and ends with Modified
// false. A Color value that is not a colour raises EConvertError after the
// other keys were applied; Modified is then left as those changes set it.
// The output options' keys "Type" (jpeg, webp, avif), "MaxSize" (as
// typed), "Shape" (4:3, 3:2, 16:9, 1:1, picture), "Cut" (top-left, centre,
// attention) and "Sharpen" (off, light, strong) are read before Color; an
// absent key leaves the option as it is, an unknown value is the default.
void LoadFormatSettings(TZKFormatFrame& frame, const TMemIniFile& settings);

// Writes the panel's six keys, texts as typed, then "Type", "MaxSize",
// "Shape", "Cut" and "Sharpen" when they are set or the section already has
// them (so that a panel
// without options writes the original six keys alone); Modified is left
// unchanged.
void SaveFormatSettings(const TZKFormatFrame& frame, TMemIniFile& settings);

}  // namespace zorvik
