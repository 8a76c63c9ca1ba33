/*
 * Builds the words of a format's panel as plain strings, either the design's French or English
 * texts passed one by one through a translator callback. Title captions are looked up by format
 * name in one table, while the other words are gathered into a single FrameTexts value. Plain
 * English takes the same path as a translation, with a callback that returns its argument, so the
 * English wording is written down once. Nothing is cached, so a change of the interface's language
 * needs a new call.
 */
#include "formats/FrameTexts.h"

#include "formats/OutputFormat.h"

#include <QString>
#include <QtGlobal>  // QT_TRANSLATE_NOOP: it marks the texts that the translators' tools collect

#include <iterator>

namespace zorvik {

namespace {

// The Title texts of the main window's instances, in the order of FormatNames:
// the design's French, and the English that the interface translates.
struct InstanceTitles {
    // Shown as it stands and never handed to a translator.
    const char* french;
    // The key handed to the translator. Rewording it also breaks the match with translations
    // stored under the old wording.
    const char* english;
};

// Rows are matched to FormatNames by position, so both must be reordered together.
// QT_TRANSLATE_NOOP leaves the literal unchanged and only marks it for collection. Its context is
// spelled out each time because the collecting tool reads the source text and would not resolve
// the constant FrameTextContext.
constexpr InstanceTitles Titles[] = {
    {"créer Miniature (-S)", QT_TRANSLATE_NOOP("TZKFormatFrame", "create Small (-S)")},
    {"créer Normale (-N)", QT_TRANSLATE_NOOP("TZKFormatFrame", "create Normal (-N)")},
    {"créer Grande (-B)", QT_TRANSLATE_NOOP("TZKFormatFrame", "create Big (-B)")},
};
// Catches a format added on one side alone, but not two rows that were swapped.
static_assert(std::size(Titles) == FormatNames.size());

// Returns a pointer into the static table, valid for the whole run, or null for a name that is not
// a format's. The comparison is exact, letter case included.
const InstanceTitles* TitlesOf(std::string_view name)
{
    // One index serves both arrays; the assertion above keeps it inside Titles.
    for (std::size_t i = 0; i < FormatNames.size(); ++i)
        if (name == FormatNames[i])
            return &Titles[i];
    return nullptr;
}

// Has the signature of TextTranslator, so it can be passed wherever a translator is expected.
std::string Untranslated(const char* english) { return english; }

}  // namespace

// The height label keeps its %1 here, and HeightLabelCaption fills it in once the shape is known.
FrameTexts DesignTexts()
{
    // Designated initializers must follow the order in which the fields are declared. A field left
    // out still compiles and is silently empty, so a new text has to be added both here and in
    // InterfaceTexts. The entries of the name arrays follow their enums: CutNames[1] is the word
    // for Cut::Centre.
    return {.Corners = "Coins",
            .ColorBtn = "Couleur",
            .ColorBtnHint = "Choix de la couleur des coins",
            .WidthLabel = "Largeur :",
            .HeightLabel = "Hauteur (%1) :",
            .PictureHeightLabel = "Hauteur :",
            .CopyrightHint = "Mettez un texte à rajouter",
            .JpegQualityHint = "Qualité de compression JPG (80 est une bonne valeur, 0=bad, 100=perfect)",
            .Options = {.MenuCaption = "Options de sortie…",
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
                        .AutoHeight = "auto",
                        .NeverEnlarge = "Ne jamais agrandir",
                        // The resampler.
                        .ResampleLabel = "Rééchantillonnage :",
                        .ResampleNames = {"d'origine", "fin"},
                        // The kept metadata and the program's JPEG comment.
                        .KeepLabel = "Garder :",
                        .KeepRights = "copyright et auteur",
                        .KeepDate = "date de prise de vue",
                        .CommentBox = "Commentaire JPEG au nom du programme",
                        .JpegCodingLabel = "JPEG :",
                        .JpegCodingNames = {"de base", "progressif"},
                        .MinQualityLabel = "Qualité minimale :",
                        .MinQualityHint = "Vide : aucune, ou de 1 à 100"}};
}

// Too long to stand in the list below.
constexpr const char* CommentBoxText = QT_TRANSLATE_NOOP("TZKFormatFrame", "JPEG comment naming the program");

// Calls the translator once for each text while the value is built and does not keep it
// afterwards. The translator must hold a function, since calling an empty std::function throws.
FrameTexts InterfaceTexts(const TextTranslator& inLanguage)
{
    // The comments that begin with a colon are collected along with the text that follows them and
    // shown to translators, so each has to stay directly before its own text.
    return {.Corners = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Corners")),
            .ColorBtn = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Color")),
            .ColorBtnHint = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Select the corners color")),
            .WidthLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Width :")),
            //: %1 is the shape of the copies: 4x3, 3x2, 16x9 or 1x1.
            .HeightLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Height (%1):")),
            //: The short side of copies that keep the picture's own shape.
            .PictureHeightLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Height:")),
            .CopyrightHint = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Copyright text to draw")),
            .JpegQualityHint = inLanguage(
                QT_TRANSLATE_NOOP("TZKFormatFrame", "JPEG quality (80=common, 0=bad, 100=perfect)")),
            .Options = {.MenuCaption = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Output options…")),
                        .DialogTitle = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Options of format ")),
                        .KindLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "File type:")),
                        .BudgetLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "At most:")),
                        .BudgetHint = inLanguage(QT_TRANSLATE_NOOP(
                            "TZKFormatFrame", "Empty: no limit. Bytes, or with k or m (60k, 2m)")),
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
                        .AutoHeight = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "auto")),
                        .NeverEnlarge = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Never enlarge")),
                        // The resampler.
                        .ResampleLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Resampling:")),
                        .ResampleNames = {inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "as designed")),
                                          inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "fine"))},
                        // The kept metadata and the program's JPEG comment.
                        //: What the copies keep of the source's metadata.
                        .KeepLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Keep:")),
                        .KeepRights = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "copyright and author")),
                        .KeepDate = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "date taken")),
                        .CommentBox = inLanguage(CommentBoxText),
                        .JpegCodingLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "JPEG:")),
                        .JpegCodingNames = {inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "baseline")),
                                            inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "progressive"))},
                        .MinQualityLabel = inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Lowest quality:")),
                        .MinQualityHint =
                            inLanguage(QT_TRANSLATE_NOOP("TZKFormatFrame", "Empty: none, or 1 to 100"))}};
}

// Makes the caption from texts already in the right language, so it serves the design's French and
// the interface's words alike.
std::string HeightLabelCaption(const FrameTexts& texts, Shape shape)
{
    // This shape's label is empty, and filling the pattern with it would leave bare brackets, as
    // in "Hauteur () :". It therefore has a caption of its own.
    if (shape == Shape::Picture)
        return texts.PictureHeightLabel;
    // The short form with an x, such as "16x9", and not the "16:9" of the settings file.
    const std::string_view label = ShapeLabel(shape);
    // With Ratio16x9, "Hauteur (%1) :" becomes "Hauteur (16x9) :". The text goes through QString
    // as UTF-8 both ways, which keeps accented letters whole. The label is plain ASCII, so Latin-1
    // reads it correctly, and its length is passed because a string_view promises no terminating
    // zero.
    return QString::fromStdString(texts.HeightLabel)
        .arg(QLatin1String(label.data(), static_cast<qsizetype>(label.size())))
        .toStdString();
}

// A name outside the table gets the caption of the stored design itself, so the result is never
// empty, unlike that of InterfaceTitleCaption.
std::string DesignTitleCaption(std::string_view name)
{
    // Null for an unknown name, hence the test before the row is used.
    const InstanceTitles* titles = TitlesOf(name);
    return titles ? titles->french : "créer Miniature (-M)";
}

// The translator is called only when the name is found; otherwise the empty string is returned
// without it.
std::string InterfaceTitleCaption(std::string_view name, const TextTranslator& inLanguage)
{
    const InstanceTitles* titles = TitlesOf(name);
    // The empty result is written as std::string() so that both branches have the same type.
    return titles ? inLanguage(titles->english) : std::string();
}

// The function is wrapped in a temporary TextTranslator that lives until the call returns, which
// is long enough because InterfaceTexts does not keep it.
FrameTexts EnglishTexts() { return InterfaceTexts(Untranslated); }

// Shares the table lookup of InterfaceTitleCaption, so an unknown name gives an empty caption here
// too.
std::string EnglishTitleCaption(std::string_view name) { return InterfaceTitleCaption(name, Untranslated); }

}  // namespace zorvik
