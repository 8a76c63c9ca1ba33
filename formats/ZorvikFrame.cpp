/*
 * Holds the state of one format panel and keeps the values derived from it, such as the parsed
 * numbers, the short side and the captions, in step. A setter returns at once when the value is
 * unchanged; otherwise it stores it, refreshes what depends on it and goes on to a handler, and
 * TitleClick is where these paths mark the panel modified. Loading drives the same setters and
 * then clears that mark, while saving only reads the panel. Format() copies the current values out
 * for the pipeline. Interface texts come through a translator function and leave the mark alone.
 */
#include "formats/ZorvikFrame.h"

#include "platform/IniFile.h"
#include "platform/SysUtils.h"

#include <QtGlobal>  // QT_TRANSLATE_NOOP alone: it marks the texts that the translators' tools collect

#include <iterator>
#include <utility>

namespace zorvik {

namespace {

// The long side or quality typed into an edit; -1 when it is not a number.
int32_t ParseEditNumber(const std::string& text) { return StrToIntDef(text, -1); }

// The Title texts of the main window's instances, in the order of FormatNames:
// the design's French, and the English that the interface translates.
struct InstanceTitles {
    const char* french;
    const char* english;
};

// QT_TRANSLATE_NOOP leaves the plain literal in place, so the table can be constexpr and the
// English text doubles as the lookup key given to the translator.
constexpr InstanceTitles Titles[] = {
    {"créer Miniature (-S)", QT_TRANSLATE_NOOP("TZKFormatFrame", "create Small (-S)")},
    {"créer Normale (-N)", QT_TRANSLATE_NOOP("TZKFormatFrame", "create Normal (-N)")},
    {"créer Grande (-B)", QT_TRANSLATE_NOOP("TZKFormatFrame", "create Big (-B)")},
};
// Catches a format added on one side only. It cannot catch a different order, and TitlesOf pairs
// the two arrays by index.
static_assert(std::size(Titles) == FormatNames.size());

// The result points into the static table, so it stays valid; it is null for a name that is not in
// FormatNames, and callers test for that.
const InstanceTitles* TitlesOf(std::string_view name)
{
    for (std::size_t i = 0; i < FormatNames.size(); ++i)
        if (name == FormatNames[i])
            return &Titles[i];
    return nullptr;
}

}  // namespace

TZKFormatFrame::TZKFormatFrame(std::string name) : name_(std::move(name))
{
    // SetCornersChecked below ends in TitleClick, which does nothing while this is set; without it
    // the small format would start out modified.
    constructing_ = true;

    // The stored design.
    title_.Caption = "créer Miniature (-M)";
    corners_.Caption = "Coins";
    colorBtn_.Caption = "Couleur";
    colorBtn_.Hint = "Choix de la couleur des coins";
    width_.LabelCaption = "Largeur :";
    copyright_.LabelCaption = "©";
    copyright_.Hint = "Mettez un texte à rajouter";
    jpegQuality_.LabelCaption = "Jpg :";
    jpegQuality_.Hint = "Qualité de compression JPG (80 est une bonne valeur, 0=bad, 100=perfect)";
    // Goes through the setter because the text must also be kept as the pattern that ShowShape
    // fills in.
    SetLabelHeightCaption("Hauteur (4x3) :");
    optionsTexts_ = {.MenuCaption = "Options de sortie…",
                     .DialogTitle = "Options du format ",
                     .KindLabel = "Type de fichier :",
                     .BudgetLabel = "Taille maximale :",
                     .BudgetHint = "Vide : pas de limite. En octets, ou avec k ou m (60k, 2m)",
                     .ShapeLabel = "Forme :",
                     .CutLabel = "Coupe :",
                     .SharpeningLabel = "Netteté :",
                     .PictureShapeName = "comme l'image",
                     .CutNames = {"en haut à gauche", "au centre", "attention"},
                     .SharpeningNames = {"aucune", "légère", "forte"},
                     .AutoHeight = "auto"};

    // The main window's changes to its three instances.
    if (const InstanceTitles* titles = TitlesOf(name_))
        title_.Caption = titles->french;
    if (name_ == FormatNames.front())  // the small format
        SetCornersChecked(true);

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
    // Stored before the handler runs, because WidthChange parses width_.Text and takes no
    // argument.
    width_.Text = std::move(text);
    WidthChange();
}

void TZKFormatFrame::SetJpegQualityText(std::string text)
{
    if (jpegQuality_.Text == text)
        return;
    // The text stays as typed even where the handler limits the number: "150" remains in the edit
    // while the Tag becomes 100.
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
    // The quality text and its Tag are left alone, so the same number is then read on the new
    // kind's scale. For WebP the label becomes "WebP :".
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
    // The text and the number are kept side by side: "60k" stays as typed and gives 60 x 1024 =
    // 61440 bytes. Text that is not a size gives 0, but is still shown and saved.
    maxBytes_ = ParseByteSize(maxSizeText_).value_or(0);
    TitleClick();
}

void TZKFormatFrame::SetShape(Shape shape)
{
    if (shape_ == shape)
        return;
    shape_ = shape;
    // Both the Height label and the short side depend on the shape, so both are refreshed from the
    // stored values.
    ShowShape();
    ShowHeight();
    TitleClick();
}

void TZKFormatFrame::SetCut(Cut cut)
{
    if (cut_ == cut)
        return;
    // No caption needs refreshing, since FramingCaption builds its text from the current cut and
    // sharpening on request.
    cut_ = cut;
    TitleClick();
}

void TZKFormatFrame::SetSharpening(Sharpening sharpening)
{
    if (sharpening_ == sharpening)
        return;
    sharpening_ = sharpening;
    TitleClick();
}

void TZKFormatFrame::SetLabelHeightCaption(std::string caption)
{
    // The unfilled text is kept apart from the shown caption. Once "(4x3)" has been replaced or
    // removed, a later change of shape could not be worked out from the caption itself.
    labelHeightText_ = std::move(caption);
    ShowShape();
}

void TZKFormatFrame::ShowShape()
{
    std::string caption = labelHeightText_;
    const std::size_t at = caption.find("4x3");
    // For a shape kept as the picture, "Height (4x3):" has "4x3" at 8, so six characters go from 6
    // on and "Height:" is left. The test at >= 2 keeps at - 2 from wrapping below zero. A text
    // with "4x3" outside such brackets keeps it for that shape, and a text without "4x3" is shown
    // unchanged.
    if (at != std::string::npos) {
        if (shape_ != Shape::Picture)
            caption.replace(at, 3, ShapeLabel(shape_));
        else if (at >= 2 && caption.compare(at - 2, 2, " (") == 0 && caption.compare(at + 3, 1, ")") == 0)
            caption.erase(at - 2, 6);
    }
    labelHeight_.Caption = caption;
}

void TZKFormatFrame::ShowHeight()
{
    // The test for empty text matters on a new panel, whose Tag is still the initial 0 and not
    // negative; without it a height would be worked out for a width nobody entered.
    if (width_.Tag < 0 || width_.Text.empty())
        return;  // the Height label keeps the last valid short side
    height_.Tag = ShapeShortSide(shape_, width_.Tag);
    // Only the caption turns into the word for an automatic height; the Tag still holds the number
    // from ShapeShortSide, and ShortSide() returns that.
    height_.Caption = shape_ == Shape::Picture ? optionsTexts_.AutoHeight : std::to_string(height_.Tag);
}

// The comma appears only when a cut was named first: a centre cut without sharpening gives
// "centre", and a top left cut with strong sharpening gives "strong". The enum values index the
// name arrays directly, so a new enumerator needs its entry there too.
std::string TZKFormatFrame::FramingCaption() const
{
    std::string caption;
    if (cut_ != Cut::TopLeft)
        caption = optionsTexts_.CutNames[static_cast<std::size_t>(cut_)];
    if (sharpening_ != Sharpening::Off)
        caption += (caption.empty() ? "" : ", ") +
                   optionsTexts_.SharpeningNames[static_cast<std::size_t>(sharpening_)];
    return caption;
}

std::string TZKFormatFrame::BudgetCaption() const
{
    return maxBytes_ > 0 ? "≤ " + ByteSizeText(maxBytes_) : std::string();
}

void TZKFormatFrame::TitleClick()
{
    if (constructing_)
        return;
    // Cleared again only by LoadFormatSettings; saving takes the panel as const and leaves it set.
    modified_ = true;
}

// Parses the width, then refreshes the height and marks the panel modified, but only for a usable
// number. "20000" is above MaxLongSide and is stored as -1, as "abc" is; the Tag then says the
// width is unusable while the height and Modified stay as they were. Zero passes as a number.
void TZKFormatFrame::WidthChange()
{
    int32_t v = ParseEditNumber(width_.Text);
    if (v > MaxLongSide)
        v = -1;
    width_.Tag = v;
    if (v < 0)
        return;  // the Height label keeps the last valid short side
    ShowHeight();
    TitleClick();
}

// "150" is stored as 100 and marks the panel modified. Text that is not a number stores -1, which
// Quality() then returns, without marking it. 0 is kept as 0, the value that stands for the kind's
// default quality.
void TZKFormatFrame::JpegQualityChange()
{
    int32_t q = ParseEditNumber(jpegQuality_.Text);
    if (q > 100)
        q = 100;
    jpegQuality_.Tag = q;
    if (q >= 0)
        TitleClick();
}

// A copy of the values, so later edits to the panel do not reach it. Nothing is checked here:
// longSide and quality can be negative when their text is not a number, and maxBytes is 0 without
// a budget. Designated initialisers must keep the order in which OutputFormat declares its fields.
OutputFormat TZKFormatFrame::Format() const
{
    return {.name = name_,
            .enabled = Enabled(),
            .longSide = LongSide(),
            .shortSide = ShortSide(),
            .corners = CornersOn(),
            .cornerColor = CornerColor(),
            .caption = Caption(),
            .quality = Quality(),
            .kind = Kind(),
            .maxBytes = MaxBytes(),
            .shape = shape_,
            .cut = cut_,
            .sharpening = sharpening_};
}

void TZKFormatFrame::ColorBtnClick(const ColorChooser& chooser)
{
    // The chooser must hold a function, since calling an empty std::function throws. On cancel the
    // colour, the button and Modified all stay untouched.
    const std::optional<TColor> chosen = chooser(cornerColor_);
    if (!chosen)
        return;
    SetCornerColor(*chosen);
    // Set whether or not the colour changed, and even while constructing.
    modified_ = true;
}

// Keeps the button's caption in step with the colour. It leaves Modified alone, so that loading
// can use it too and each caller decides about the mark.
void TZKFormatFrame::SetCornerColor(TColor color)
{
    cornerColor_ = color;
    colorBtn_.Caption = ColorButtonCaption(color);
}

std::string ColorButtonCaption(TColor color)
{
    const std::string text = ColorToString(color);
    // The length test also protects substr, which throws when the start lies beyond the end of the
    // text.
    return text.size() <= 2 ? std::string() : text.substr(2, 100);
}

// The context in each QT_TRANSLATE_NOOP has to equal FrameTextContext, or the collected texts are
// filed under another context than the one used to look them up.
void SetInterfaceTexts(TZKFormatFrame& frame, const TextTranslator& inLanguage)
{
    frame.SetCornersCaption(inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Corners")));
    frame.SetColorBtnHint(inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Select the corners color")));
    // This replaces a colour name that SetCornerColor put on the button, and the name returns at
    // the next call of that method.
    frame.SetColorBtnCaption(inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Color")));
    frame.SetWidthLabelCaption(inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Width :")));
    // A translation must keep the characters "4x3", because ShowShape searches for them to put the
    // shape in.
    frame.SetLabelHeightCaption(inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Height (4x3):")));
    frame.SetCopyrightHint(inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Copyright text to draw")));
    frame.SetJpegQualityHint(
        inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "JPEG quality (80=common, 0=bad, 100=perfect)")));
    // The whole struct is replaced, so a field left out here would become empty and not keep its
    // former text. The names of cuts and sharpenings follow the order of their enums, as
    // FramingCaption indexes them.
    frame.SetOptionsTexts(
        {.MenuCaption = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Output options…")),
         .DialogTitle = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Options of format ")),
         .KindLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "File type:")),
         .BudgetLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "At most:")),
         .BudgetHint = inLanguage(
             QT_TRANSLATE_NOOP("TZKFormatFrame", "Empty: no limit. Bytes, or with k or m (60k, 2m)")),
         .ShapeLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Shape:")),
         .CutLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Cut:")),
         .SharpeningLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Sharpening:")),
         .PictureShapeName = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "as the picture")),
         .CutNames = {inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "top left")),
                      inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "centre")),
                      inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "attention"))},
         .SharpeningNames = {inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "off")),
                             inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "light")),
                             inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "strong"))},
         .AutoHeight = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "auto"))});
}

void SetEnglishTexts(TZKFormatFrame& frame)
{
    // English needs no lookup, as the keys are themselves the English texts; the translator just
    // returns what it is given.
    SetInterfaceTexts(frame, [](const char* english) { return std::string(english); });
}

std::string InterfaceTitleCaption(std::string_view name, const TextTranslator& inLanguage)
{
    const InstanceTitles* titles = TitlesOf(name);
    // For an unknown name the translator is not called at all.
    return titles ? inLanguage(titles->english) : std::string();
}

std::string EnglishTitleCaption(std::string_view name)
{
    return InterfaceTitleCaption(name, [](const char* english) { return std::string(english); });
}

void LoadFormatSettings(TZKFormatFrame& frame, const TMemIniFile& settings)
{
    const std::string& section = frame.Name();
    // Without a section nothing changes, Modified included.
    if (!settings.SectionExists(section))
        return;

    // The current value serves as the fallback, so a missing key compares equal in the setter and
    // changes nothing.
    frame.SetTitleChecked(settings.ReadBool(section, "Enabled", frame.Title().Checked));
    frame.SetCornersChecked(settings.ReadBool(section, "Corners", frame.Corners().Checked));
    frame.SetWidthText(settings.ReadString(section, "Width", frame.Width().Text));
    frame.WidthChange();  // also when the text was already shown
    frame.SetJpegQualityText(settings.ReadString(section, "JpegQuality", frame.JpegQuality().Text));
    frame.SetCopyrightText(settings.ReadString(section, "Copyright", frame.Copyright().Text));
    // An unknown word falls back to JPEG, but a missing key must keep the current kind. value_or
    // cannot tell the two apart, so the key is looked for first; Shape, Cut and Sharpen below work
    // the same way.
    if (settings.ValueExists(section, "Type"))
        frame.SetOutputKind(
            KindFromName(settings.ReadString(section, "Type", "")).value_or(OutputKind::Jpeg));
    frame.SetMaxSizeText(settings.ReadString(section, "MaxSize", frame.MaxSizeText()));
    if (settings.ValueExists(section, "Shape"))
        frame.SetShape(ShapeFromName(settings.ReadString(section, "Shape", "")).value_or(Shape::Ratio4x3));
    if (settings.ValueExists(section, "Cut"))
        frame.SetCut(CutFromName(settings.ReadString(section, "Cut", "")).value_or(Cut::TopLeft));
    if (settings.ValueExists(section, "Sharpen"))
        frame.SetSharpening(
            SharpeningFromName(settings.ReadString(section, "Sharpen", "")).value_or(Sharpening::Off));

    // A value that is not a colour raises here: the keys above stay applied,
    // and Modified stays as their events left it.
    const TColor color = StringToColor(settings.ReadString(section, "Color", "clWhite"));
    // Unlike the keys above, a missing Color does not keep the current value: it sets white.
    frame.SetCornerColor(color);
    // The setters above have probably set the mark through TitleClick, so it is cleared last. This
    // function is a friend of the class because there is no public way to do it.
    frame.modified_ = false;
}

void SaveFormatSettings(const TZKFormatFrame& frame, TMemIniFile& settings)
{
    const std::string& section = frame.Name();
    settings.WriteBool(section, "Enabled", frame.Title().Checked);
    settings.WriteBool(section, "Corners", frame.Corners().Checked);
    // The typed text is written and not the parsed Tag, so an entry that is not a number comes
    // back on loading exactly as it was left.
    settings.WriteString(section, "Width", frame.Width().Text);
    settings.WriteString(section, "JpegQuality", frame.JpegQuality().Text);
    settings.WriteString(section, "Copyright", frame.Copyright().Text);
    settings.WriteString(section, "Color", ColorToString(frame.CornerColor()));
    // A key that already exists is written even for the default. Otherwise, after a change from
    // WebP back to JPEG, the old "webp" would stay in the section and return at the next load.
    if (frame.Kind() != OutputKind::Jpeg || settings.ValueExists(section, "Type"))
        settings.WriteString(section, "Type", KindName(frame.Kind()));
    // By the same rule an emptied budget overwrites the stored one, so "60k" does not come back
    // after the user cleared it.
    if (!frame.MaxSizeText().empty() || settings.ValueExists(section, "MaxSize"))
        settings.WriteString(section, "MaxSize", frame.MaxSizeText());
    if (frame.ShapeOption() != Shape::Ratio4x3 || settings.ValueExists(section, "Shape"))
        settings.WriteString(section, "Shape", ShapeName(frame.ShapeOption()));
    if (frame.CutOption() != Cut::TopLeft || settings.ValueExists(section, "Cut"))
        settings.WriteString(section, "Cut", CutName(frame.CutOption()));
    if (frame.SharpeningOption() != Sharpening::Off || settings.ValueExists(section, "Sharpen"))
        settings.WriteString(section, "Sharpen", SharpeningName(frame.SharpeningOption()));
}

}  // namespace zorvik
