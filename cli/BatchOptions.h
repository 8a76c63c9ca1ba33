// The command line of zorvik-batch: what it means, and its usage text.
#pragma once

#include "formats/ByteBudget.h"
#include "formats/Framing.h"
#include "formats/OutputFormat.h"
#include "formats/OutputKind.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorvik {

// A command line that cannot be run as given: the program prints the message
// with a pointer to --help and exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One `-f NAME=LONGSIDE[,quality=Q][,corners[=COLOUR]][,type=KIND]
// [,max-size=SIZE][,shape=SHAPE][,cut=CUT][,sharpen=LEVEL][,enlarge=no]
// [,resample=HOW][,keep=WHAT][,comment=no][,jpeg=CODING][,min-quality=Q]
// [,caption=TEXT]`:
// the whole format for this run. What it does not name is off (no corners,
// no caption, JPEG, no budget, 4:3 cut at the top left, no sharpening, no
// metadata kept, the program's JPEG comment) and
// the quality is left empty, which encodes at the kind's default (JPEG's 90).
struct FormatOverride {
    std::string name;                // "S", "N" or "B"
    int32_t longSide = 0;            // 1 .. MaxLongSide
    std::optional<int32_t> quality;  // 1 .. 100
    bool corners = false;
    std::string cornerColor = "clWhite";  // the settings file's colour text, already checked
    std::string caption;
    OutputKind kind = OutputKind::Jpeg;
    int64_t maxBytes = 0;  // 0: no budget
    Shape shape = Shape::Ratio4x3;
    Cut cut = Cut::TopLeft;
    Sharpening sharpening = Sharpening::Off;
    // Never enlarge (enlarge=no).
    Enlarge enlarge = Enlarge::Yes;
    // The resampler (beyond the original design).
    Resampling resample = Resampling::AsDesigned;
    // The kept metadata and the program's JPEG comment.
    KeepMetadata keep = KeepMetadata::None;
    bool comment = true;
    // The coding's and the quality's choices: jpeg=CODING, quality=auto..., min-quality=Q (0: none).
    JpegCoding jpegCoding = JpegCoding::Baseline;
    LookAim lookAim = LookAim::Off;
    int32_t minQuality = 0;
};

struct BatchOptions {
    std::vector<std::string> paths;
    std::optional<std::string> filesFrom;     // --files-from: a file of further PATHs, "-" for standard input
    bool nullSeparated = false;               // -0, --null: its names end in NUL bytes, not line ends
    std::optional<std::string> settingsFile;  // --settings; else the window's own file
    std::vector<FormatOverride> formats;      // in the order given, one per name at most
    std::optional<std::vector<std::string>> only;  // --only: the formats left on, upper case
    bool recursive = false;
    int jobs = 0;  // 0: one per core
    bool quiet = false;
    bool verbose = false;        // -v: the quality each searched copy got
    bool autoOrient = true;      // --no-auto-orient turns it off
    bool convertColours = true;  // --keep-colours turns it off
    bool help = false;
    bool version = false;
    bool showSettingsPath = false;            // --settings-path: print the settings file that would be read
    std::optional<std::string> outputFolder;  // --output: one folder for every copy
    std::optional<std::string> namePattern;   // --name: the copies' names, already checked alone
    bool update = false;                      // --update: files whose copies are up to date are left
};

// Parses the arguments after the program's name. Raises UsageError naming
// the option or value at fault (a format given twice included). With --help, --version or --settings-path
// the rest is not checked for paths.
BatchOptions ParseCommandLine(const std::vector<std::string>& args);

// The names of a --files-from list: separated by NUL bytes when
// `nullSeparated` (as find -print0 writes them), else one per line (a line
// end is "\n", or "\r\n" as Windows writes it: one carriage return before
// the "\n" or at the end goes with it; a name is not trimmed otherwise).
// Empty names are left out. A name longer than MaxListNameBytes, or more
// than MaxEmptyListNames empty names in a row, raise UsageError.
std::vector<std::string> SplitNameList(const std::string& text, bool nullSeparated);
inline constexpr std::size_t MaxListNameBytes = 65536;
inline constexpr std::size_t MaxEmptyListNames = 1 << 20;

// Reads the --files-from list `file` ("-": `standardInput`) as it comes and
// splits it. Raises UsageError naming the file when it cannot be read, is a
// device or a socket, or breaks the bounds above.
std::vector<std::string> ReadNameList(const std::string& file, bool nullSeparated,
                                      std::istream& standardInput);

// Parses the value of one -f.
FormatOverride ParseFormatOverride(const std::string& text, const std::string& option = "-f");

// The --help text: every option and an example.
std::string UsageText();

// "zorvik-batch 1.0.0".
std::string VersionText();

}  // namespace zorvik
