/*
 * Keeps the values of one format's panel, reacts to changes as its controls would, and converts
 * the result for the pipeline and the settings file. A setter compares, stores, then runs a
 * handler or TitleClick, which marks the panel modified unless it is being constructed. The width
 * and quality handlers first parse their text into a Tag. Format gives out the parsed numbers,
 * Section the texts as typed. Loading sends a section through the same setters and clears the mark
 * last.
 */
#include "formats/ZorvikFrame.h"

#include <utility>

namespace zorvik {

TZKFormatFrame::TZKFormatFrame(std::string name) : name_(std::move(name))
{
    // SetCornersChecked below fires TitleClick when the design ticks the box; the flag keeps that
    // from marking a new panel modified.
    constructing_ = true;

    // The stored design, with the main window's changes to its instances.
    title_.Caption = DesignTitleCaption(name_);
    copyright_.LabelCaption = "©";
    jpegQuality_.LabelCaption = "Jpg :";
    SetTexts(DesignTexts());
    SetCornersChecked(DesignSection(name_).corners);

    constructing_ = false;
}

void TZKFormatFrame::SetTitleChecked(bool checked)
{
    if (title_.Checked == checked)
        return;
    title_.Checked = checked;
    TitleClick();
}

void TZKFormatFrame::SetCornersChecked(bool checked)
{
    if (corners_.Checked == checked)
        return;
    corners_.Checked = checked;
    TitleClick();
}

void TZKFormatFrame::SetWidthText(std::string text)
{
    if (width_.Text == text)
        return;
    width_.Text = std::move(text);
    WidthChange();
}

void TZKFormatFrame::SetJpegQualityText(std::string text)
{
    if (jpegQuality_.Text == text)
        return;
    jpegQuality_.Text = std::move(text);
    JpegQualityChange();
}

void TZKFormatFrame::SetCopyrightText(std::string text)
{
    if (copyright_.Text == text)
        return;
    copyright_.Text = std::move(text);
    TitleClick();
}

void TZKFormatFrame::SetOutputKind(OutputKind kind)
{
    if (kind_ == kind)
        return;
    // The label follows the kind, as in "WebP :", but the quality already typed stays.
    kind_ = kind;
    // JPEG keeps the original label.
    jpegQuality_.LabelCaption = kind == OutputKind::Jpeg ? "Jpg :" : std::string(KindTitle(kind)) + " :";
    TitleClick();
}

void TZKFormatFrame::SetMaxSizeText(std::string text)
{
    if (maxSizeText_ == text)
        return;
    maxSizeText_ = std::move(text);
    // A text that is not a size is kept as typed but sets no budget: "60 KB" gives 61440, "abc"
    // gives 0.
    maxBytes_ = ParseByteSize(maxSizeText_).value_or(0);
    TitleClick();
}

void TZKFormatFrame::SetShape(Shape shape)
{
    if (shape_ == shape)
        return;
    // Stored first, since both refreshes read it. The height is worked out from the width's Tag,
    // so no text is parsed again.
    shape_ = shape;
    ShowShape();
    ShowHeight();
    TitleClick();
}

void TZKFormatFrame::SetCut(Cut cut) { ChangeOption(cut_, cut); }

void TZKFormatFrame::SetSharpening(Sharpening sharpening) { ChangeOption(sharpening_, sharpening); }

void TZKFormatFrame::SetEnlarge(Enlarge enlarge) { ChangeOption(enlarge_, enlarge); }

// The resampler.
void TZKFormatFrame::SetResample(Resampling resample) { ChangeOption(resample_, resample); }

// The kept metadata and the program's JPEG comment.
void TZKFormatFrame::SetKeep(KeepMetadata keep) { ChangeOption(keep_, keep); }

void TZKFormatFrame::SetComment(bool comment) { ChangeOption(comment_, comment); }

// The coding's and the quality's choices.
void TZKFormatFrame::SetJpegCoding(JpegCoding coding) { ChangeOption(jpegCoding_, coding); }

// Stays a text: MinQuality parses it at each call, so there is no stored number to keep in step.
void TZKFormatFrame::SetMinQualityText(std::string text) { ChangeOption(minQualityText_, std::move(text)); }

void TZKFormatFrame::SetTexts(FrameTexts texts)
{
    // Has to come first, because the captions below and ShowShape read texts_. The captions are
    // written directly, so a change of language leaves Modified alone.
    texts_ = std::move(texts);
    corners_.Caption = texts_.Corners;
    colorBtn_.Hint = texts_.ColorBtnHint;
    colorBtn_.Caption = texts_.ColorBtn;
    width_.LabelCaption = texts_.WidthLabel;
    copyright_.Hint = texts_.CopyrightHint;
    jpegQuality_.Hint = texts_.JpegQualityHint;
    ShowShape();
}

void TZKFormatFrame::ShowShape() { labelHeight_.Caption = HeightLabelCaption(texts_, shape_); }

void TZKFormatFrame::ShowHeight()
{
    // The empty text needs its own test: the Tag starts at 0, which is not negative, before a
    // width is typed.
    if (width_.Tag < 0 || width_.Text.empty())
        return;  // the Height label keeps the last valid short side
    // The Tag gets a number for Shape::Picture too, since ShortSide and Format read it, while the
    // caption shows a word.
    height_.Tag = ShapeShortSide(shape_, width_.Tag);
    height_.Caption = shape_ == Shape::Picture ? texts_.Options.AutoHeight : std::to_string(height_.Tag);
}

std::string TZKFormatFrame::FramingCaption() const
{
    std::string caption;
    // The enumerator is the index into the names, so the order of the texts has to follow the
    // enum's; the same holds for the two lists below.
    if (cut_ != Cut::TopLeft)
        caption = texts_.Options.CutNames[static_cast<std::size_t>(cut_)];
    if (sharpening_ != Sharpening::Off)
        caption += (caption.empty() ? "" : ", ") +
                   texts_.Options.SharpeningNames[static_cast<std::size_t>(sharpening_)];
    // The resampler.
    if (resample_ != Resampling::AsDesigned)
        caption +=
            (caption.empty() ? "" : ", ") + texts_.Options.ResampleNames[static_cast<std::size_t>(resample_)];
    return caption;
}

// With both set, the score comes before the budget and a comma parts them. The cast cuts off any
// decimals of the score.
std::string TZKFormatFrame::BudgetCaption() const
{
    std::string caption = maxBytes_ > 0 ? "≤ " + ByteSizeText(maxBytes_) : std::string();
    // A quality by the look says the score it aims at.
    if (const LookAim aim = QualityAim(); aim != LookAim::Off)
        caption = "≥ " + std::to_string(static_cast<int>(LookAimScore(aim))) + (caption.empty() ? "" : ", ") +
                  caption;
    return caption;
}

void TZKFormatFrame::TitleClick()
{
    if (constructing_)
        return;
    modified_ = true;
}

void TZKFormatFrame::WidthChange()
{
    const int32_t v = LongSideFromText(width_.Text);
    // Stored even when negative, so that Produces refuses the format. The return below then skips
    // TitleClick, and Modified stays as it was.
    width_.Tag = v;
    if (v < 0)
        return;  // the Height label keeps the last valid short side
    ShowHeight();
    TitleClick();
}

void TZKFormatFrame::JpegQualityChange()
{
    const int32_t q = QualityFromText(jpegQuality_.Text);
    jpegQuality_.Tag = q;
    // A quality aim is a word, so it counts as a change whatever number QualityFromText makes of
    // it; another text counts when its number is not negative.
    if (q >= 0 || QualityAim() != LookAim::Off)
        TitleClick();
}

// While a quality aim is set, quality goes out as 0 and lookAim carries the choice; otherwise it
// is the number parsed last.
OutputFormat TZKFormatFrame::Format() const
{
    return {.name = name_,
            .enabled = Enabled(),
            .longSide = LongSide(),
            .shortSide = ShortSide(),
            .corners = CornersOn(),
            .cornerColor = CornerColor(),
            .caption = Caption(),
            .quality = QualityAim() == LookAim::Off ? Quality() : 0,
            .kind = Kind(),
            .maxBytes = MaxBytes(),
            .shape = shape_,
            .cut = cut_,
            .sharpening = sharpening_,
            .enlarge = enlarge_,
            // The resampler.
            .resample = resample_,
            // The kept metadata and the program's JPEG comment.
            .keep = keep_,
            .comment = comment_,
            // The coding's and the quality's choices.
            .jpegCoding = jpegCoding_,
            .lookAim = QualityAim(),
            .minQuality = MinQuality()};
}

// Leaves out the name, the byte count and the aim: SaveFormatSettings passes the name beside it,
// and the other two follow from maxSize and jpegQuality once those texts are set again.
FormatSection TZKFormatFrame::Section() const
{
    return {.enabled = title_.Checked,
            .corners = corners_.Checked,
            .width = width_.Text,
            .jpegQuality = jpegQuality_.Text,
            .copyright = copyright_.Text,
            .color = ColorToString(cornerColor_),
            .kind = kind_,
            .maxSize = maxSizeText_,
            .shape = shape_,
            .cut = cut_,
            .sharpening = sharpening_,
            .enlarge = enlarge_,
            // The resampler.
            .resample = resample_,
            // The kept metadata and the program's JPEG comment.
            .keep = keep_,
            .comment = comment_,
            // The coding's and the quality's choices.
            .jpegCoding = jpegCoding_,
            .minQuality = minQualityText_};
}

void TZKFormatFrame::ColorBtnClick(const ColorChooser& chooser)
{
    const std::optional<TColor> chosen = chooser(cornerColor_);
    if (!chosen)
        return;
    SetCornerColor(*chosen);
    // Set whether or not the colour changed, and even while constructing.
    modified_ = true;
}

// Fires no event, so the callers settle modified_ themselves: ColorBtnClick sets it,
// LoadFormatSettings clears it.
void TZKFormatFrame::SetCornerColor(TColor color)
{
    cornerColor_ = color;
    colorBtn_.Caption = ColorButtonCaption(color);
}

std::string ColorButtonCaption(TColor color)
{
    const std::string text = ColorToString(color);
    // substr throws when it starts past the end, so short texts are caught first.
    return text.size() <= 2 ? std::string() : text.substr(2, 100);
}

void SetInterfaceTexts(TZKFormatFrame& frame, const TextTranslator& inLanguage)
{
    frame.SetTexts(InterfaceTexts(inLanguage));
}

void SetEnglishTexts(TZKFormatFrame& frame) { frame.SetTexts(EnglishTexts()); }

void LoadFormatSettings(TZKFormatFrame& frame, const TMemIniFile& settings)
{
    // The panel's present values go in along with the file. When no section comes back, the panel
    // stays untouched, Modified included.
    const std::optional<FormatSection> section = ReadFormatSection(settings, frame.Name(), frame.Section());
    if (!section)
        return;
    frame.SetTitleChecked(section->enabled);
    frame.SetCornersChecked(section->corners);
    frame.SetWidthText(section->width);
    frame.WidthChange();  // also when the text was already shown
    frame.SetJpegQualityText(section->jpegQuality);
    frame.SetCopyrightText(section->copyright);
    frame.SetOutputKind(section->kind);
    frame.SetMaxSizeText(section->maxSize);
    frame.SetShape(section->shape);
    frame.SetCut(section->cut);
    frame.SetSharpening(section->sharpening);
    frame.SetEnlarge(section->enlarge);
    // The resampler.
    frame.SetResample(section->resample);
    // The kept metadata and the program's JPEG comment.
    frame.SetKeep(section->keep);
    frame.SetComment(section->comment);
    // The coding's and the quality's choices.
    frame.SetJpegCoding(section->jpegCoding);
    frame.SetMinQualityText(section->minQuality);

    // A value that is not a colour raises here: the keys above stay applied,
    // and Modified stays as their events left it.
    frame.SetCornerColor(StringToColor(section->color));
    // Has to be last, because the setters above mark the panel modified as a user's edits would.
    frame.modified_ = false;
}

void SaveFormatSettings(const TZKFormatFrame& frame, TMemIniFile& settings)
{
    WriteFormatSection(settings, frame.Name(), frame.Section());
}

}  // namespace zorvik
