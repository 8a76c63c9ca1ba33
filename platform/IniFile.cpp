/*
 * Loads a settings file into a list of sections, each a list of text lines, lets callers look up
 * and change entries there, and writes the whole back on request. Construction runs the bytes
 * through reading, decoding to UTF-8 and line splitting; after that no read or write of an entry
 * touches the disk. Look-ups go through two search helpers that return the first match, and the
 * typed readers and writers are thin layers over the string ones. Changes last only if UpdateFile
 * is called, since destruction saves nothing.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileOpen.h"
#include "platform/SysUtils.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik {

namespace {

// Steps over one sequence at a time; a length of 0 marks bytes that form no valid sequence, and
// must end the loop because removing 0 bytes would never finish. Empty input counts as valid.
bool IsValidUtf8(std::string_view s)
{
    while (!s.empty()) {
        const std::size_t length = Utf8SequenceLength(s);
        if (length == 0)
            return false;
        s.remove_prefix(length);
    }
    return true;
}

// Covers code points up to 0xFFFF, in one to three bytes, which is enough for the table below. For
// example 0x20AC becomes E2 82 AC: 0x20AC >> 12 is 2, the middle six bits are 0x02 and the low six
// are 0x2C.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Windows-1252 bytes 0x80 to 0x9F; the five it leaves undefined stand for the
// C1 control of the same value, so no byte is lost.
constexpr std::array<char16_t, 32> kCp1252High{{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
}};

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char b : bytes) {
        const unsigned char c = static_cast<unsigned char>(b);
        AppendUtf8(out, c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : c);
    }
    return out;
}

std::string ReadSettingsBytes(const std::string& fileName)
{
    // A folder in place of the file reads as no settings at all: the window
    // falls back to that when it could not create its settings folder.
    struct stat status {};
    // Only a path that does not exist counts as empty settings. Any other stat failure, such as a
    // denied folder, goes on to OpenRegularFile, which raises the error.
    if (::stat(fileName.c_str(), &status) != 0 ? errno == ENOENT || errno == ENOTDIR
                                               : S_ISDIR(status.st_mode))
        return {};
    // Closes the descriptor on every way out, including the throws below and a failed allocation
    // in append.
    struct Descriptor {
        int fd;
        ~Descriptor() { ::close(fd); }
    } const file{OpenRegularFile(fileName)};
    const int fd = file.fd;
    // Settings are a few hundred bytes; a link to /dev/zero or a huge file
    // must not fill the memory.
    std::string bytes;
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        // A signal arriving before any data was read is no failure, so the read is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EInOutError("Cannot read file \"" + fileName + "\". " + std::strerror(errno));
        if (n == 0)
            return bytes;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
        // Checked after each block, so at most one buffer beyond the limit is ever held; a file of
        // exactly MaxSettingsBytes still loads.
        if (bytes.size() > MaxSettingsBytes)
            throw EInOutError("Cannot read file \"" + fileName + "\". It is larger than " +
                              std::to_string(MaxSettingsBytes >> 20) + " MiB, which no settings file is.");
    }
}

// The first section or entry line of that name, for const and non-const
// containers alike; nullptr when there is none.
template <class Sections>
auto FindSection(Sections& sections, std::string_view name) -> decltype(&*sections.begin())
{
    for (auto& s : sections)
        if (SameText(s.name, name))
            return &s;
    return nullptr;
}

// Lines without '=' must be skipped: their keyLength is npos, so substr would yield the whole
// line, and a bare line "Width" would pass for the key Width.
template <class Lines>
auto FindKey(Lines& lines, std::string_view key) -> decltype(&*lines.begin())
{
    for (auto& line : lines)
        if (line.keyLength != std::string::npos &&
            SameText(std::string_view(line.text).substr(0, line.keyLength), key))
            return &line;
    return nullptr;
}

}  // namespace

std::string DecodeSettingsText(std::string_view bytes)
{
    if (!IsValidUtf8(bytes))
        return Cp1252ToUtf8(bytes);
    // The mark is itself valid UTF-8, so it can be removed after the check. One invalid byte
    // anywhere sends the whole text through the Windows-1252 path instead.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return std::string(bytes);
}

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName))
{
    Load(DecodeSettingsText(ReadSettingsBytes(fileName_)));
}

// While lines are read, `current` is null or points to the last section, which is why pop_back
// removes exactly the section that turned out empty.
void TMemIniFile::Load(std::string_view text)
{
    Section* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string line = Trim(text.substr(0, end));
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text.remove_prefix(next);

        if (line.empty() || line[0] == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // A header with nothing under it is dropped again by the next one.
            if (current && current->lines.empty())
                sections_.pop_back();
            sections_.push_back({Trim(std::string_view(line).substr(1, line.size() - 2)), {}});
            // Taken anew after each push_back, which may move the sections to other memory.
            current = &sections_.back();
            continue;
        }
        if (!current)
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            current->lines.push_back({line, std::string::npos});
        } else {
            const std::string key = Trim(std::string_view(line).substr(0, equals));
            const std::size_t keyLength = key.size();
            // The text is rebuilt without blanks around '=', so the value starts at keyLength + 1:
            // "Width = 640" is stored as "Width=640" with keyLength 5, and its value begins at 6.
            current->lines.push_back(
                {key + "=" + Trim(std::string_view(line).substr(equals + 1)), keyLength});
        }
    }
    // No further header follows the last section, so its emptiness is checked here.
    if (current && current->lines.empty())
        sections_.pop_back();
}

bool TMemIniFile::SectionExists(std::string_view section) const
{
    return FindSection(sections_, section) != nullptr;
}

bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(sections_, section);
    return s && FindKey(s->lines, key);
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const
{
    const Section* s = FindSection(sections_, section);
    const Line* line = s ? FindKey(s->lines, key) : nullptr;
    if (!line)
        return std::string(def);
    return line->text.substr(line->keyLength + 1);
}

int32_t TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const
{
    // A missing key turns into empty text, so `def` is applied by StrToIntDef alone, for absent
    // and unparsable values alike.
    return StrToIntDef(ReadString(section, key, ""), def);
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    // Any non-zero number counts as true, not just the 1 that WriteBool stores.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Key and value are stored as passed; blanks around them read back from this object, but Load
// trims them once the file is read again.
void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    Line entry{std::string(key) + "=" + std::string(value), key.size()};
    Section* s = FindSection(sections_, section);
    if (!s) {
        sections_.push_back({std::string(section), {}});
        s = &sections_.back();
    }
    // Replacing the entry whole keeps its place among the lines and keeps keyLength in step with
    // the new text.
    if (Line* line = FindKey(s->lines, key))
        *line = std::move(entry);
    else
        s->lines.push_back(std::move(entry));
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

std::string TMemIniFile::Text() const
{
    std::string text;
    for (const Section& s : sections_) {
        text += "[" + s.name + "]\r\n";
        for (const Line& line : s.lines)
            text += line.text + "\r\n";
        text += "\r\n";
    }
    return text;
}

void TMemIniFile::UpdateFile() const { WriteFileAtomically(fileName_, Text()); }

}  // namespace zorvik
