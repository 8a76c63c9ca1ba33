// The words of one format's panel: the design's French, or the English texts
// translated into the interface's language. The panel shows them; it holds
// none of its own.
#pragma once

#include "formats/Framing.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace zorvik {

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
    // Never enlarge: the dialog's check box.
    std::string NeverEnlarge;
    // The resampler: the label and the names, in the order of Resampling.
    std::string ResampleLabel;
    std::array<std::string, 2> ResampleNames;
    // The kept metadata ("Keep:" and its two choices) and the program's JPEG comment.
    std::string KeepLabel;
    std::string KeepRights;
    std::string KeepDate;
    std::string CommentBox;
    // The coding's and the quality's choices: JPEG's coding (in the order of JpegCoding), the budget's floor.
    std::string JpegCodingLabel;
    std::array<std::string, 2> JpegCodingNames;
    std::string MinQualityLabel;
    std::string MinQualityHint;

    bool operator==(const TZKOptionsTexts&) const = default;
};

struct FrameTexts {
    std::string Corners;
    std::string ColorBtn;  // until a colour is read or chosen
    std::string ColorBtnHint;
    std::string WidthLabel;
    std::string HeightLabel;         // %1 is the shape: "Hauteur (%1) :"
    std::string PictureHeightLabel;  // for a shape kept as the picture: "Hauteur :"
    std::string CopyrightHint;
    std::string JpegQualityHint;
    TZKOptionsTexts Options;

    bool operator==(const FrameTexts&) const = default;
};

// Gives one of the panel's English texts (of the translation context
// FrameTextContext) in the interface's language.
using TextTranslator = std::function<std::string(const char* english)>;
inline constexpr const char* FrameTextContext = "TZKFormatFrame";

// The texts of the stored design, in French.
FrameTexts DesignTexts();
// The texts in the interface's language; English is the texts' own
// language, and the French translation gives the design's texts.
FrameTexts InterfaceTexts(const TextTranslator& inLanguage);
FrameTexts EnglishTexts();

// The caption of the label above the short side, for a shape.
std::string HeightLabelCaption(const FrameTexts& texts, Shape shape);

// The Title caption of the stored design ("créer Miniature (-M)"), changed
// by the main window for its instances "S", "N" and "B" ("créer Miniature
// (-S)"...).
std::string DesignTitleCaption(std::string_view name);
// "create Small (-S)", "create Normal (-N)", "create Big (-B)", translated;
// empty for another name.
std::string InterfaceTitleCaption(std::string_view name, const TextTranslator& inLanguage);
std::string EnglishTitleCaption(std::string_view name);

}  // namespace zorvik
