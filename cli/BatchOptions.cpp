#include "cli/BatchOptions.h"

#include "app/CopyPlace.h"
#include "app/ZorvikMain.h"
#include "formats/ColourNames.h"
#include "formats/FieldRanges.h"
#include "formats/OutputFormat.h"
#include "formats/ZorvikFrame.h"
#include "platform/Colors.h"
#include "platform/Errors.h"
#include "platform/SysUtils.h"

#include <sys/stat.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

namespace zorvik {

namespace {

// Nothing is escaped here; RunBatch passes the whole message through Printable before showing it.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A format name, any case, as the window spells it; UsageError otherwise.
std::string FormatName(std::string_view text, std::string_view context)
{
    // The spelling of the table is returned, not the text typed: "n" gives "N". AddFormat,
    // ParseOnly's users and LoadBatchFormats compare names exactly, so they depend on this.
    for (const std::string_view name : FormatNames)
        if (SameText(text, name))
            return std::string(name);
    throw UsageError("unknown format " + Quoted(text) + " in " + Quoted(context) +
                     " (formats are S, N and B)");
}

// A whole number in [low, high], in the settings file's integer syntax.
int32_t Number(std::string_view text, int32_t low, int32_t high, std::string_view what,
               std::string_view context)
{
    int32_t value = 0;
    // The conversion is tested first, so the range is checked only on a number that was really
    // read. Both bounds are allowed values.
    if (!TryStrToInt(text, value) || value < low || value > high)
        throw UsageError("bad " + std::string(what) + " " + Quoted(text) + " in " + Quoted(context) +
                         " (a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                         ")");
    return value;
}

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. The
// result therefore has at least one element, which ParseFormatOverride relies on when it reads
// parts[0].
std::vector<std::string> SplitCommas(std::string_view text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.emplace_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return parts;
        // After a comma at the very end, start equals the size of the text. substr allows that and
        // gives the last, empty part.
        start = comma + 1;
    }
}

std::vector<std::string> ParseOnly(const std::string& text)
{
    std::vector<std::string> names;
    for (const std::string& part : SplitCommas(text)) {
        // Tested before the name is looked up, so that "S,,N" or an empty list gets a message of
        // its own. A name given twice is kept twice, which does no harm: LoadBatchFormats only
        // asks whether a name is in the list.
        if (part.empty())
            throw UsageError("empty format name in --only " + Quoted(text));
        names.push_back(FormatName(part, "--only " + text));
    }
    return names;
}

// `option` is the option as typed (-j or --jobs), for the messages.
int ParseJobs(const std::string& text, const std::string& option)
{
    // The lowest count is 1, so -j 0 is refused and cannot be used to ask for the one job per core
    // that JobCount falls back to.
    return Number(text, 1, 1024, "job count", option + " " + text);
}

// The value a word of a -f names, or a usage error naming the word, the -f
// and the words there are.
template <typename Value>
Value KnownWord(std::optional<Value> value, std::string_view what, std::string_view text,
                std::string_view context, std::string_view words)
{
    // The list of words in the message is plain text written at each call, so a word added to a
    // lookup has to be added there by hand as well.
    if (value)
        return *value;
    throw UsageError("unknown " + std::string(what) + " " + Quoted(text) + " in " + Quoted(context) + " (" +
                     std::string(words) + ")");
}

OutputKind ParseKind(std::string_view text, std::string_view context)
{
    return KnownWord(KindFromName(text), "type", text, context, "types are jpeg, webp and avif");
}

int64_t ParseMaxSize(std::string_view text, std::string_view context)
{
    if (const std::optional<int64_t> bytes = ParseByteSize(text))
        return *bytes;
    throw UsageError(
        "bad max-size " + Quoted(text) + " in " + Quoted(context) +
        " (a size above 0 in bytes, or with k or m for 1024 or 1024*1024: 60k, 60 KB, 2m; at most 1024m)");
}

Shape ParseShape(std::string_view text, std::string_view context)
{
    return KnownWord(ShapeFromName(text), "shape", text, context,
                     "shapes are 4:3, 3:2, 16:9, 1:1 and picture");
}

Cut ParseCut(std::string_view text, std::string_view context)
{
    return KnownWord(CutFromName(text), "cut", text, context,
                     "cuts are top-left, centre (or center) and attention");
}

Sharpening ParseSharpening(std::string_view text, std::string_view context)
{
    return KnownWord(SharpeningFromName(text), "sharpen", text, context, "sharpen is off, light or strong");
}

Enlarge ParseEnlarge(std::string_view text, std::string_view context)
{
    return KnownWord(EnlargeFromName(text), "enlarge", text, context, "enlarge is yes or no");
}

// The resampler.
Resampling ParseResample(std::string_view text, std::string_view context)
{
    return KnownWord(ResamplingFromName(text), "resample", text, context, "resample is designed or fine");
}

KeepMetadata ParseKeep(std::string_view text, std::string_view context)
{
    return KnownWord(KeepFromName(text), "keep", text, context, "keep is rights, date, rights+date or none");
}

bool ParseComment(std::string_view text, std::string_view context)
{
    if (text == "yes" || text == "no")
        return text == "yes";
    throw UsageError("unknown comment " + Quoted(text) + " in " + Quoted(context) +
                     " (comment is yes or no)");
}

JpegCoding ParseJpegCoding(std::string_view text, std::string_view context)
{
    return KnownWord(JpegCodingFromName(text), "jpeg coding", text, context,
                     "jpeg is baseline or progressive");
}

// A quality by the look, or nothing when `text` is a number; another word
// is a usage error naming the option.
std::optional<LookAim> ParseLookAim(std::string_view text, std::string_view context)
{
    if (const std::optional<LookAim> aim = LookAimFromText(text))
        return aim;
    int32_t number = 0;
    if (TryStrToInt(text, number))
        return std::nullopt;
    throw UsageError("bad quality " + Quoted(text) + " in " + Quoted(context) +
                     " (a whole number from 1 to 100, auto, auto:high or auto:low)");
}

// Splits "--name=value" into its parts; no value when there is no '='.
std::pair<std::string, std::optional<std::string>> SplitLongOption(const std::string& arg)
{
    // The first '=' divides, so "--format=N=640" gives "--format" and "N=640". "--jobs=" gives an
    // empty value, which is not the same as none: the next argument is then not taken.
    const std::size_t equals = arg.find('=');
    if (equals == std::string::npos)
        return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// #rrggbb or #rgb, as CSS writes them; none for any other text.
std::optional<TColor> HexColour(std::string_view text)
{
    // Checking the digits here keeps stoul from throwing and from accepting what it would
    // otherwise read, such as a sign or spaces. At most six digits remain, so the value fits in 24
    // bits.
    if (!text.starts_with('#') || (text.size() != 4 && text.size() != 7) ||
        text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
        return std::nullopt;
    const auto value = static_cast<uint32_t>(std::stoul(std::string(text.substr(1)), nullptr, 16));
    if (text.size() == 4) {
        // A single digit stands for the same digit twice, and d * 17 does that: 0xF becomes 0xFF.
        // TColor has red in its lowest byte, so #f80 gives red 255, green 136 and blue 0, that is
        // 0x0088FF.
        const uint32_t r = (value >> 8) & 0xF, g = (value >> 4) & 0xF, b = value & 0xF;
        return static_cast<TColor>((b * 17) << 16 | (g * 17) << 8 | r * 17);
    }
    // Red and blue change places and green stays: #ff8000 is read as 0xFF8000 and returned as
    // 0x0080FF.
    return static_cast<TColor>((value & 0xFF) << 16 | (value & 0xFF00) | value >> 16);
}

// A CSS colour name (red, navy, darkorange), any case; none otherwise.
std::optional<TColor> NamedColour(std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(),
                                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
        return std::nullopt;
    return CssColourName(text);
}

// The corner colour of a -f as the settings file writes it: its own forms
// (clNavy, $00C08040, a number) as they are, and the names and #rrggbb or
// #rgb forms that people know from the web, as the settings file would
// write their colour (red gives clRed).
std::string CornerColourText(const std::string& colour, std::string_view context)
{
    try {
        // Called only to see whether it throws. The settings file's syntax is tried first, so a
        // text that it knows keeps that meaning and is returned unchanged; FormatFromOverride
        // converts it again later.
        StringToColor(colour);
        return colour;
    } catch (const EConvertError&) {
    }
    // The leading '#' decides which reader is asked, so a bad hex colour is not tried as a name.
    // The result goes back to text because the override stores its colour as text.
    if (const std::optional<TColor> value = colour.starts_with('#') ? HexColour(colour) : NamedColour(colour))
        return ColorToString(*value);
    throw UsageError("bad colour " + Quoted(colour) + " in " + Quoted(context) +
                     " (a name like red or clNavy, #ff8000, #f80, $00C08040 or a whole number)");
}

// Adds a -f to the formats; a second one for the same name is refused, since
// only one of them could hold. `given` keeps each name's option as typed.
void AddFormat(std::vector<FormatOverride>& formats, std::map<std::string, std::string>& given,
               FormatOverride format, const std::string& text)
{
    // The name has already been through FormatName, so "n=160" and "N=640" are found to be the
    // same format.
    if (const auto earlier = given.find(format.name); earlier != given.end())
        throw UsageError("format " + format.name + " given twice (" + Quoted(earlier->second) + " and " +
                         Quoted(text) + "): give each format once");
    // The name must be copied into the map before the next line moves the format away.
    given.emplace(format.name, text);
    formats.push_back(std::move(format));
}

}  // namespace

FormatOverride ParseFormatOverride(const std::string& text, const std::string& option)
{
    const std::string context = option + " " + text;
    FormatOverride format;

    // The caption may hold commas: it takes the rest of the text.
    std::string_view settings = text;
    if (const std::size_t at = text.find(",caption="); at != std::string::npos) {
        format.caption = text.substr(at + 9);
        settings = std::string_view(text).substr(0, at);
    }

    const std::vector<std::string> parts = SplitCommas(settings);
    const std::size_t equals = parts[0].find('=');
    if (equals == std::string::npos)
        throw UsageError("expected NAME=LONGSIDE in " + Quoted(context));
    format.name = FormatName(parts[0].substr(0, equals), context);
    format.longSide = Number(parts[0].substr(equals + 1), 1, MaxLongSide, "long side", context);

    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const std::size_t eq = part.find('=');
        const std::string key = part.substr(0, eq);
        if (key == "quality" && eq != std::string::npos) {
            if (const std::optional<LookAim> aim = ParseLookAim(part.substr(eq + 1), context))
                format.lookAim = *aim;
            else
                format.quality = Number(part.substr(eq + 1), 1, 100, "quality", context);
        } else if (key == "corners") {
            format.corners = true;
            if (eq != std::string::npos)
                format.cornerColor = CornerColourText(part.substr(eq + 1), context);
        } else if (key == "type" && eq != std::string::npos) {
            format.kind = ParseKind(part.substr(eq + 1), context);
        } else if (key == "max-size" && eq != std::string::npos) {
            format.maxBytes = ParseMaxSize(part.substr(eq + 1), context);
        } else if (key == "shape" && eq != std::string::npos) {
            format.shape = ParseShape(part.substr(eq + 1), context);
        } else if (key == "cut" && eq != std::string::npos) {
            format.cut = ParseCut(part.substr(eq + 1), context);
        } else if (key == "sharpen" && eq != std::string::npos) {
            format.sharpening = ParseSharpening(part.substr(eq + 1), context);
        } else if (key == "enlarge" && eq != std::string::npos) {
            format.enlarge = ParseEnlarge(part.substr(eq + 1), context);
        } else if (key == "resample" && eq != std::string::npos) {
            // The resampler.
            format.resample = ParseResample(part.substr(eq + 1), context);
        } else if (key == "keep" && eq != std::string::npos) {  // the kept metadata
            format.keep = ParseKeep(part.substr(eq + 1), context);
        } else if (key == "comment" && eq != std::string::npos) {  // the program's JPEG comment
            format.comment = ParseComment(part.substr(eq + 1), context);
        } else if (key == "jpeg" && eq != std::string::npos) {  // the coding's and the quality's choices
            format.jpegCoding = ParseJpegCoding(part.substr(eq + 1), context);
        } else if (key == "min-quality" && eq != std::string::npos) {
            format.minQuality = Number(part.substr(eq + 1), 1, 100, "min-quality", context);
        } else {
            throw UsageError("unknown setting " + Quoted(part) + " in " + Quoted(context) +
                             " (settings are quality=Q, corners[=COLOUR], type=KIND, max-size=SIZE, "
                             "shape=SHAPE, cut=CUT, sharpen=LEVEL, enlarge=no, resample=HOW, keep=WHAT, "
                             "comment=no, jpeg=CODING, min-quality=Q and caption=TEXT)");
        }
    }
    // Corners are drawn at twice the size: past this, the doubled picture
    // cannot be made.
    if (const int32_t most = MaxLongSideWithCorners(format.shape); format.corners && format.longSide > most)
        throw UsageError("bad long side " + Quoted(std::to_string(format.longSide)) + " in " +
                         Quoted(context) + " (with corners and shape " +
                         std::string(ShapeName(format.shape)) + ", a whole number from 1 to " +
                         std::to_string(most) + ")");
    return format;
}

BatchOptions ParseCommandLine(const std::vector<std::string>& args)
{
    BatchOptions options;
    std::map<std::string, std::string> formatsGiven;  // each format's -f as typed
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The value of an option: attached (-j4, --jobs=4) or the next argument.
        auto value = [&](const std::string& option,
                         const std::optional<std::string>& attached) -> std::string {
            if (attached)
                return *attached;
            if (i + 1 >= args.size())
                throw UsageError("option " + Quoted(option) + " needs a value");
            return args[++i];
        };

        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            options.paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        if (arg.starts_with("--")) {
            const auto [name, attached] = SplitLongOption(arg);
            if (name == "--help" && !attached)
                options.help = true;
            else if (name == "--version" && !attached)
                options.version = true;
            else if (name == "--settings-path" && !attached)
                options.showSettingsPath = true;
            else if (name == "--recursive" && !attached)
                options.recursive = true;
            else if (name == "--quiet" && !attached)
                options.quiet = true;
            else if (name == "--verbose" && !attached)
                options.verbose = true;
            else if (name == "--no-auto-orient" && !attached)
                options.autoOrient = false;
            else if (name == "--keep-colours" && !attached)
                options.convertColours = false;
            else if (name == "--null" && !attached)
                options.nullSeparated = true;
            else if (name == "--update" && !attached)
                options.update = true;
            else if (name == "--output") {
                options.outputFolder = value(name, attached);
                if (options.outputFolder->empty())
                    throw UsageError("option '--output' needs a folder");
            } else if (name == "--name") {
                // What the pattern is alone is checked here; against the
                // formats, once they are read.
                options.namePattern = value(name, attached);
                if (const PatternProblem problem = CheckNamePattern(*options.namePattern, {});
                    problem.Found())
                    throw UsageError("--name " + Quoted(*options.namePattern) + ": " +
                                     PatternProblemText(problem));
            } else if (name == "--files-from") {
                options.filesFrom = value(name, attached);
                if (options.filesFrom->empty())
                    throw UsageError("option '--files-from' needs a file name ('-' for standard input)");
            } else if (name == "--jobs")
                options.jobs = ParseJobs(value(name, attached), name);
            else if (name == "--format") {
                const std::string text = value(name, attached);
                std::string given = name;
                given += ' ';
                given += text;
                AddFormat(options.formats, formatsGiven, ParseFormatOverride(text, name), given);
            } else if (name == "--only")
                options.only = ParseOnly(value(name, attached));
            else if (name == "--settings") {
                options.settingsFile = value(name, attached);
                if (options.settingsFile->empty())
                    throw UsageError("option '--settings' needs a file name");
            } else
                throw UsageError("unknown option " + Quoted(arg));
            continue;
        }

        // Short options: flags may be grouped (-rq); -j and -f take the rest
        // of the argument or the next one.
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const char c = arg[k];
            const std::optional<std::string> rest =
                k + 1 < arg.size() ? std::optional<std::string>(arg.substr(k + 1)) : std::nullopt;
            if (c == 'r') {
                options.recursive = true;
            } else if (c == 'q') {
                options.quiet = true;
            } else if (c == 'v') {
                options.verbose = true;
            } else if (c == 'h') {
                options.help = true;
            } else if (c == '0') {
                options.nullSeparated = true;
            } else if (c == 'j') {
                options.jobs = ParseJobs(value("-j", rest), "-j");
                break;
            } else if (c == 'f') {
                const std::string text = value("-f", rest);
                AddFormat(options.formats, formatsGiven, ParseFormatOverride(text), "-f " + text);
                break;
            } else {
                throw UsageError("unknown option " + Quoted(std::string("-") + c) +
                                 (arg.size() > 2 ? " in " + Quoted(arg) : std::string()));
            }
        }
    }
    if (options.help || options.version || options.showSettingsPath)
        return options;
    if (options.nullSeparated && !options.filesFrom)
        throw UsageError("option '-0' (--null) is for the names of --files-from; no --files-from given");
    if (options.paths.empty() && !options.filesFrom)
        throw UsageError("no PATH given: name the pictures or folders to process");
    return options;
}

namespace {

// The names of a list as SplitNameList takes them, read as they come. A name
// longer than any path, or a run of empty names that goes on and on (a list
// fed from /dev/zero), is an error from `failed` rather than memory or time
// without end.
template <class Failed>
std::vector<std::string> ReadNames(std::istream& in, bool nullSeparated, const Failed& failed)
{
    const char end = nullSeparated ? '\0' : '\n';
    std::vector<std::string> names;
    std::string name;
    std::size_t emptyRun = 0;
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof() || static_cast<char>(c) == end) {
            // A list written on Windows ends its lines in "\r\n".
            if (!nullSeparated && !name.empty() && name.back() == '\r')
                name.pop_back();
            if (name.empty()) {
                if (++emptyRun > MaxEmptyListNames)
                    throw failed("more than " + std::to_string(MaxEmptyListNames) +
                                 " empty names in a row; is it a list of names?");
            } else {
                emptyRun = 0;
                names.push_back(std::move(name));
                name.clear();
            }
            if (c == std::char_traits<char>::eof())
                break;
            continue;
        }
        if (name.size() == MaxListNameBytes)
            throw failed("a name is longer than " + std::to_string(MaxListNameBytes) +
                         " bytes; is it a list of names?");
        name.push_back(static_cast<char>(c));
    }
    if (in.bad())
        throw failed("read error");
    return names;
}

}  // namespace

std::vector<std::string> SplitNameList(const std::string& text, bool nullSeparated)
{
    std::istringstream in(text);
    return ReadNames(in, nullSeparated, [](const std::string& reason) { return UsageError(reason); });
}

std::vector<std::string> ReadNameList(const std::string& file, bool nullSeparated,
                                      std::istream& standardInput)
{
    auto failed = [&](const std::string& reason) {
        return UsageError("cannot read the list of --files-from " + Quoted(file) + ": " + reason);
    };
    if (file == "-")
        return ReadNames(standardInput, nullSeparated, failed);
    // A folder opens like a file, and reads as nothing; a device never ends
    // (/dev/zero) or waits for ever. A fifo is read: it is how a shell hands
    // over a list (<(find ...)).
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        throw failed(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        throw failed("it is a folder");
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
        throw failed("it is not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw failed(std::strerror(errno));
    return ReadNames(in, nullSeparated, failed);
}

// Has no line end of its own, so RunBatch adds one; UsageText ends with its own.
std::string VersionText() { return std::string("zorvik-batch ") + ZORVIK_VERSION; }

}  // namespace zorvik
