// Where the copies of a job go and what they are called: the "Zorvik"
// sub-folder beside each source with "{name}-{format}" (the original way), or
// one folder chosen once, under which the tree of each folder named or
// dropped is made again, and a name pattern of the user's.
#pragma once

#include "formats/OutputFormat.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorvik {

// What the user chose; both empty is the original way.
struct CopyChoice {
    std::string folder;   // empty: "Zorvik" beside each source
    std::string pattern;  // empty: "{name}-{format}"
};

// Why a name pattern cannot be used.
struct PatternProblem {
    enum class Kind {
        None,
        Empty,         // nothing to name a file with
        Separator,     // a '/' or '\': it would name another folder
        Dot,           // begins with '.': a hidden file, or ".." out of the folder
        UnknownField,  // a {field} other than the four, or a '{' never closed
        SameName,      // two formats that are on would write the same files
    };
    Kind kind = Kind::None;
    std::string detail;  // the field as typed, or the two formats' names ("N and B")

    bool Found() const { return kind != Kind::None; }
};

// The problem of `pattern` (empty: none) for the formats that produce a copy:
// without {format}, two of them of the same kind would take one name.
PatternProblem CheckNamePattern(const std::string& pattern, const std::vector<OutputFormat>& formats);

// The problem in English, for zorvik-batch: "the name pattern ...".
std::string PatternProblemText(const PatternProblem& problem);

// Whether the pattern names a copy by its size, which is known only once the
// picture is read.
bool PatternUsesSize(const std::string& pattern);

class CopyPlace {
public:
    // The original way.
    CopyPlace() = default;
    // `roots`: the folders named or dropped, as the walk was given them; a
    // picture found under one keeps its path below it under the chosen
    // folder, any other picture goes straight into it.
    CopyPlace(CopyChoice choice, std::vector<std::string> roots);

    const CopyChoice& Choice() const { return choice_; }
    bool Beside() const { return choice_.folder.empty(); }

    // The folder the copies of `source` go to, ending in a separator.
    std::string FolderOf(const std::string& source) const;
    // The folders from the chosen one down to FolderOf(source), each made in
    // turn; only FolderOf(source) beside each source.
    std::vector<std::string> FoldersToMake(const std::string& source) const;
    // The full name of the copy of `source` by the format named `formatName`,
    // `width` x `height`, of the kind's extension (".jpg").
    std::string CopyName(const std::string& source, const std::string& formatName, std::string_view extension,
                         int32_t width, int32_t height) const;
    // Whether the pattern gives `source` no name at all (only {name} in it,
    // and a source named ".jpg").
    bool NamesNothing(const std::string& source) const;
    // The copies' names of `source` with the format and the size left out,
    // for telling which sources of one folder write the same copies.
    std::string NameKey(const std::string& source) const;

private:
    // The folder below the chosen one where `source` goes: its path below
    // the first root it lies in, empty otherwise.
    std::string Below(const std::string& source) const;
    std::string Expand(const std::string& source, const std::string& formatName, const std::string& width,
                       const std::string& height) const;

    CopyChoice choice_;
    std::vector<std::string> roots_;  // each ending in '/'
};

}  // namespace zorvik
