// One output format's settings panel, without any widget: the values of its
// controls, the events those controls fire and the `Modified` logic. Its
// texts come from FrameTexts, its section of the settings file is read and
// written through FormatSettings.
//
// The controls behave as the platform's did: a check box fires its click only
// when its state changes (a change made by code included), an edit fires its
// change only when its text actually changes. The handlers `TitleClick`,
// `WidthChange`, `JpegQualityChange` and `ColorBtnClick` are public so that
// the widget (ZorvikFrameUi) can forward the user's actions through them.
#pragma once

#include "formats/FormatSettings.h"
#include "formats/FrameTexts.h"
#include "formats/OutputFormat.h"
#include "platform/Colors.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace zorvik {

class TMemIniFile;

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

class TZKFormatFrame {
public:
    // Opens on the current colour; returns the chosen colour, or nothing when
    // the user cancels.
    using ColorChooser = std::function<std::optional<TColor>(TColor current)>;

    // Builds the panel from its stored design (the French texts), then
    // applies the changes the main window makes to its instances "S", "N"
    // and "B" (title text, and corners ticked in "S"). Events fired meanwhile
    // do not set Modified.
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
    // The window's reading of the file has ended, even with an error: what
    // the panel shows is then the file's, with nothing of the user's to save.
    void ClearModified() { modified_ = false; }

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
    // Never enlarge.
    Enlarge EnlargeOption() const { return enlarge_; }
    // The resampler (beyond the original design).
    Resampling ResampleOption() const { return resample_; }
    // What the copies keep of the source's metadata, and whether a JPEG
    // carries the program's comment, beyond the original panel.
    KeepMetadata KeepOption() const { return keep_; }
    bool CommentOption() const { return comment_; }
    // The cut, the sharpening and the resampler in a word each while not the
    // default ("attention, light, fine"); empty otherwise.
    std::string FramingCaption() const;
    const TZKOptionsTexts& OptionsTexts() const { return texts_.Options; }
    // The coding's and the quality's choices: progressive JPEG, a quality by
    // the look (the quality typed as "auto"), the budget's floor as typed and
    // as a number (0: none).
    JpegCoding JpegCodingOption() const { return jpegCoding_; }
    LookAim QualityAim() const { return LookAimFromText(jpegQuality_.Text).value_or(LookAim::Off); }
    const std::string& MinQualityText() const { return minQualityText_; }
    int32_t MinQuality() const { return MinQualityFromText(minQualityText_); }

    // The format as the pipeline takes it: the values above, as they stand.
    OutputFormat Format() const;
    // The values as the settings file keeps them: the edits' texts as typed.
    FormatSection Section() const;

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
    // Never enlarge.
    void SetEnlarge(Enlarge enlarge);
    // The resampler.
    void SetResample(Resampling resample);
    // The kept metadata and the program's JPEG comment.
    void SetKeep(KeepMetadata keep);
    void SetComment(bool comment);
    // The coding's and the quality's choices.
    void SetJpegCoding(JpegCoding coding);
    void SetMinQualityText(std::string text);

    // Texts that change with the interface language; they fire no event.
    // The ColorBtn caption becomes the texts' own until a colour is read or
    // chosen; the Height label names the shape.
    void SetTitleCaption(std::string caption) { title_.Caption = std::move(caption); }
    void SetTexts(FrameTexts texts);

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
    // An option's new value; like the user's changes, a change fires
    // TitleClick and so sets Modified.
    template <typename T>
    void ChangeOption(T& option, T value)
    {
        if (option == value)
            return;
        option = std::move(value);
        TitleClick();
    }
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
    // Never enlarge.
    Enlarge enlarge_ = Enlarge::Yes;
    // The resampler.
    Resampling resample_ = Resampling::AsDesigned;
    // The kept metadata and the program's JPEG comment.
    KeepMetadata keep_ = KeepMetadata::None;
    bool comment_ = true;
    // The coding's and the quality's choices.
    JpegCoding jpegCoding_ = JpegCoding::Baseline;
    std::string minQualityText_;
    FrameTexts texts_;
    bool modified_ = false;
    bool constructing_ = false;
};

// The ColorBtn caption for a colour: its text form from the third character
// on, at most 100 characters ("clNavy" shows "Navy", "$00C08040" "0C08040").
std::string ColorButtonCaption(TColor color);

// The texts of one panel in the interface's language (InterfaceTexts), set
// as the main window sets them. The Title caption is the main window's own
// (InterfaceTitleCaption).
void SetInterfaceTexts(TZKFormatFrame& frame, const TextTranslator& inLanguage);
void SetEnglishTexts(TZKFormatFrame& frame);

// Reads the panel's section (ReadFormatSection), when the file has one, into
// the controls as the user would set them, and ends with Modified false. A
// Color value that is not a colour raises EConvertError after the other keys
// were applied; Modified is then left as those changes set it.
void LoadFormatSettings(TZKFormatFrame& frame, const TMemIniFile& settings);

// Writes the panel's section (WriteFormatSection); Modified is left unchanged.
void SaveFormatSettings(const TZKFormatFrame& frame, TMemIniFile& settings);

}  // namespace zorvik
