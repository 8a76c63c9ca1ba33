/*
 * Builds paths, pictures, files and process state for the tests. The file helpers throw
 * std::runtime_error when a file cannot be opened or written, so a test stops at the broken step.
 * The scoped classes save the old state in their constructor and put it back in their destructor;
 * that state belongs to the whole process, so nested objects must end in reverse order.
 */
#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zorvik::test {

std::string Corpus(const std::string& relative) { return std::string(ZORVIK_CORPUS) + "/" + relative; }
std::string TestData(const std::string& relative) { return std::string(ZORVIK_TEST_DATA) + "/" + relative; }

Bitmap Gradient(int width, int height)
{
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            // The mask wraps each channel at 256: at x = 40, y = 0 the first byte is 280 & 0xFF =
            // 24.
            row[3 * x] = static_cast<uint8_t>((x * 7 + y * 3) & 0xFF);
            row[3 * x + 1] = static_cast<uint8_t>((x * x + y) & 0xFF);
            row[3 * x + 2] = static_cast<uint8_t>((255 - y * 5 + x) & 0xFF);
        }
    }
    return bitmap;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    // An empty file inserts no characters, which sets the failbit of `out`; str() still returns an
    // empty text, so that case is no error.
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void PutFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, bytes);
}

std::vector<std::string> FilesBelow(const std::string& root)
{
    std::vector<std::string> files;
    if (!std::filesystem::exists(root))
        return files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), root).string());
    // Directory iteration has no defined order; sorting lets tests compare the list with a fixed
    // one.
    std::sort(files.begin(), files.end());
    return files;
}

TempDir::TempDir()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

std::string TempDir::Path(const std::string& name) const
{
    const std::string base = dir_.path().toStdString();
    return name.empty() ? base : base + "/" + name;
}

// Keeps the pointer `name`, not a copy, so the text must outlive this object; a string literal
// does.
ScopedEnvironment::ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name)
{
    // The old value is copied before Set, since setenv may invalidate the pointer getenv gave. An
    // empty `old_` means the variable was unset, which differs from set to an empty text.
    if (const char* old = std::getenv(name))
        old_ = old;
    Set(value);
}

ScopedEnvironment::~ScopedEnvironment() { Set(old_); }

void ScopedEnvironment::Set(const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name_, value->c_str(), 1);
    else
        ::unsetenv(name_);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Ignored before the limit drops, and the destructor restores in the opposite order, so the
    // low limit never meets the saved handler.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit changes: a process may raise that again up to its hard limit without
    // privileges, which the destructor relies on.
    limit.rlim_cur = bytes;
    active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
}

// A second call with the same `dir` overwrites the first call's file.
TMemIniFile SettingsWith(const TempDir& dir, const std::string& text)
{
    const std::string path = dir.Path("settings.ini");
    WriteFile(path, text);
    return TMemIniFile(path);
}

}  // namespace zorvik::test
