/*
 * Checks name patterns and turns a source's path into the folder and name of its copy.
 * CheckNamePattern() and Expand() recognise fields through the same FieldAt(), so a pattern that
 * passes the check expands without leftover braces of its own. CopyPlace keeps the chosen folder
 * and the roots with a closing separator, which lets Below(), FolderOf() and FoldersToMake() join
 * paths by plain concatenation. An empty folder means beside the source, and an empty pattern
 * means the default one.
 */
#include "app/CopyPlace.h"

#include "app/FileNames.h"
#include "formats/OutputKind.h"

#include <utility>

namespace zorvik {

namespace {

constexpr std::string_view DefaultPattern = "{name}-{format}";
// No field is the beginning of another, so their order does not matter. A field added here also
// needs its own branch in Expand(), whose last branch takes whatever is left as {height}.
constexpr std::string_view Fields[] = {"{name}", "{format}", "{width}", "{height}"};

// "/out" becomes "/out/", while an empty folder stays empty because Beside() tests for that.
std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && !IsPathSeparator(folder.back()))
        folder += '/';
    return folder;
}

// The source's file name without its extension.
std::string Stem(const std::string& source)
{
    // Only the last extension goes: "a.b.jpg" gives "a.b", "README" stays whole, and ".jpg" gives
    // an empty name, the case NamesNothing() looks for.
    const std::string name = source.substr(FileNameStart(source));
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whether a folder path below the chosen one stays below it: no empty, "."
// or ".." part (a file named alone as "Pics/../a.jpg" must not climb out).
bool StaysBelow(std::string_view below)
{
    std::size_t start = 0;
    while (start < below.size()) {
        std::size_t end = start;
        while (end < below.size() && !IsPathSeparator(below[end]))
            ++end;
        const std::string_view part = below.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        // Steps over the separator. For "2024/May/" this ends at the size of the path, so the
        // closing separator does not count as an empty part.
        start = end + 1;
    }
    return true;
}

// The field at `at` ("{name}"...), or empty when none of the four starts there.
std::string_view FieldAt(std::string_view pattern, std::size_t at)
{
    // `at` must not lie past the end of the pattern, or substr() throws. The view returned points
    // into Fields, not into the pattern.
    for (const std::string_view field : Fields)
        if (pattern.substr(at).starts_with(field))
            return field;
    return {};
}

}  // namespace

PatternProblem CheckNamePattern(const std::string& pattern, const std::vector<OutputFormat>& formats)
{
    using Kind = PatternProblem::Kind;
    if (pattern.empty())
        return {Kind::Empty, {}};
    // Both slashes are refused on each platform, besides whatever IsPathSeparator() accepts.
    for (const char c : pattern)
        if (c == '/' || c == '\\' || IsPathSeparator(c))
            return {Kind::Separator, std::string(1, c)};
    if (pattern.front() == '.')
        return {Kind::Dot, {}};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Whole fields are skipped below, so a '}' met here closes nothing.
        if (pattern[i] == '}')
            return {Kind::UnknownField, "}"};
        if (pattern[i] != '{')
            continue;
        const std::string_view field = FieldAt(pattern, i);
        if (field.empty()) {
            // In "{name}-{size}" the '{' at 7 starts no known field and the '}' is at 12, so the
            // detail is the six characters "{size}". Without a '}' the rest of the pattern is
            // given.
            const std::size_t close = pattern.find('}', i);
            return {Kind::UnknownField,
                    close == std::string::npos ? pattern.substr(i) : pattern.substr(i, close - i + 1)};
        }
        // Moves to the field's last character; the loop's own step then passes it.
        i += field.size() - 1;
    }
    // An empty `formats` leaves no pair to compare below, so the pattern is then judged by its
    // text alone.
    if (pattern.find("{format}") != std::string::npos)
        return {};
    // Sizes may well be equal (a small picture never enlarged): only the
    // format's letter keeps two formats of one kind apart.
    for (std::size_t a = 0; a < formats.size(); ++a)
        for (std::size_t b = a + 1; b < formats.size(); ++b)
            if (formats[a].Produces() && formats[b].Produces() && formats[a].kind == formats[b].kind)
                return {Kind::SameName, formats[a].name + " and " + formats[b].name};
    return {};
}

std::string PatternProblemText(const PatternProblem& problem)
{
    using Kind = PatternProblem::Kind;
    switch (problem.kind) {
    case Kind::None: return {};
    case Kind::Empty: return "the name pattern is empty";
    case Kind::Separator:
        return "the name pattern contains '" + problem.detail +
               "': it names a file in the output folder, not another folder";
    case Kind::Dot:
        return "the name pattern begins with '.': the copies would be hidden, and '..' would leave the "
               "output "
               "folder";
    case Kind::UnknownField:
        return "the name pattern has an unknown field " + problem.detail +
               ": use {name}, {format}, {width} and {height}";
    case Kind::SameName:
        return "the name pattern gives formats " + problem.detail + " the same file names: add {format}";
    }
    return {};
}

bool PatternUsesSize(const std::string& pattern)
{
    // An empty pattern gives false, which is right for the default too, as that has no size in it.
    return pattern.find("{width}") != std::string::npos || pattern.find("{height}") != std::string::npos;
}

CopyPlace::CopyPlace(CopyChoice choice, std::vector<std::string> roots) : choice_(std::move(choice))
{
    // The closing separator also keeps the root "/Pics" from matching "/Pics2/a.jpg" in Below().
    choice_.folder = WithSeparator(choice_.folder);
    for (std::string& root : roots)
        roots_.push_back(WithSeparator(std::move(root)));
}

std::string CopyPlace::Below(const std::string& source) const
{
    for (const std::string& root : roots_) {
        if (source.size() <= root.size() || !source.starts_with(root))
            continue;
        // With the root "/p/", the source "/p/2024/a.jpg" leaves "2024/a.jpg" and so "2024/". The
        // first matching root decides, even if a later one is longer; a path that fails
        // StaysBelow() puts the copy straight into the chosen folder.
        const std::string rest = source.substr(root.size());
        const std::string below = rest.substr(0, FileNameStart(rest));
        return StaysBelow(below) ? below : std::string();
    }
    return {};
}

std::string CopyPlace::FolderOf(const std::string& source) const
{
    if (Beside())
        return OutputFolder(source);
    return choice_.folder + Below(source);
}

std::vector<std::string> CopyPlace::FoldersToMake(const std::string& source) const
{
    if (Beside())
        return {OutputFolder(source)};
    std::vector<std::string> folders{choice_.folder};
    const std::string below = Below(source);
    // Parents come before children: "/out/" with "2024/May/" below it gives "/out/", "/out/2024/"
    // and "/out/2024/May/".
    for (std::size_t i = 0; i < below.size(); ++i)
        if (IsPathSeparator(below[i]))
            folders.push_back(choice_.folder + below.substr(0, i + 1));
    return folders;
}

std::string CopyPlace::Expand(const std::string& source, const std::string& formatName,
                              const std::string& width, const std::string& height) const
{
    const std::string_view pattern =
        choice_.pattern.empty() ? DefaultPattern : std::string_view(choice_.pattern);
    std::string name;
    // Inserted text is not scanned again, so a picture called "{width}.jpg" keeps those characters
    // in its copy's name.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::string_view field = FieldAt(pattern, i);
        if (field.empty()) {
            name += pattern[i];
            continue;
        }
        if (field == "{name}")
            name += Stem(source);
        else if (field == "{format}")
            name += formatName;
        else if (field == "{width}")
            name += width;
        else
            name += height;
        i += field.size() - 1;
    }
    return name;
}

std::string CopyPlace::CopyName(const std::string& source, const std::string& formatName,
                                std::string_view extension, int32_t width, int32_t height) const
{
    if (Beside() && choice_.pattern.empty())
        return OutputFileName(OutputBase(source), formatName, extension);  // the original way, exactly
    // With the folder "/out", the root "/p" and no pattern, "/p/x/cat.png" in format S becomes
    // "/out/x/cat-S.jpg" for the extension ".jpg".
    return FolderOf(source) + Expand(source, formatName, std::to_string(width), std::to_string(height)) +
           std::string(extension);
}

bool CopyPlace::NamesNothing(const std::string& source) const
{
    // The format and sizes are given as non-empty text, so the result is empty only when the
    // pattern adds nothing beyond an empty {name}.
    return Expand(source, "S", "1", "1").empty();
}

// Under the default pattern "a.jpg" and "a.png" both give "a-", which shows that they collide. The
// folder is not part of the key.
std::string CopyPlace::NameKey(const std::string& source) const { return Expand(source, "", "", ""); }

}  // namespace zorvik
