// The settings file: an INI file held in memory, read whole when the object is
// created and written back whole by UpdateFile.
//
// Reading: the bytes are UTF-8 when the whole file is valid UTF-8 (a leading
// byte-order mark is dropped), else Windows-1252, as files written on Windows
// in its ANSI code page are. CR, LF and CR LF end lines; every line is trimmed
// of control characters and blanks at both ends; empty lines, lines starting
// with ';' and lines before the first section are dropped. "[name]" opens a
// section (name trimmed). Any other line belongs to the current section; with
// an '=' it is the entry key=value (both trimmed, the key ends at the first
// '='), without one it is kept, trimmed, and written back so. A section
// header with no line under it is dropped: such a section does not exist, is
// not written back, and writing into it appends a new section at the end.
// When a section name occurs twice, both are kept and written back, and only
// the first is read and written.
//
// Section names and keys match without regard to ASCII letter case; of a key
// that occurs twice in a section the first occurrence is read and replaced.
//
// Writing: every section as "[name]", its lines in order, then an empty line;
// lines end in CR LF; UTF-8 without a byte-order mark; through a temporary
// file renamed into place, so a failed write leaves the old file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorvik {

// The largest settings file read, far above any real one (a few hundred
// bytes; a caption may be long); a larger one, or a device that never ends,
// is refused with EInOutError naming it.
inline constexpr std::size_t MaxSettingsBytes = std::size_t{16} << 20;

class TMemIniFile {
public:
    // Reads `fileName` when it is a file. A missing path or a folder gives an
    // empty settings object; a file that cannot be read, a fifo, a device or
    // a file larger than MaxSettingsBytes raises EInOutError naming it.
    explicit TMemIniFile(std::string fileName);

    const std::string& FileName() const { return fileName_; }

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // The value parsed as by StrToIntDef.
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    // ReadInteger(section, key, def ? 1 : 0) != 0.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    // Replaces the key's first line by "key=value" (spelled as given here), or
    // appends it to the section, or appends the section to the file.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);  // "1" or "0"

    // The bytes UpdateFile writes.
    std::string Text() const;
    // Writes the whole file; raises EInOutError naming it when that fails.
    void UpdateFile() const;

private:
    struct Line {
        std::string text;       // as written back
        std::size_t keyLength;  // length of the key at the start of `text`; npos without '='
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
    };

    void Load(std::string_view text);

    std::string fileName_;
    std::vector<Section> sections_;
};

// `bytes` as UTF-8: unchanged (less a leading byte-order mark) when they are
// valid UTF-8, else each byte taken as a Windows-1252 character.
std::string DecodeSettingsText(std::string_view bytes);

}  // namespace zorvik
