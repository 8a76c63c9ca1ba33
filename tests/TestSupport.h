// Helpers shared by the test programs.
#pragma once

#include "platform/Bitmap.h"
#include "platform/IniFile.h"

#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace zorvik::test {

// Path of a file below the shared corpus of real pictures.
std::string Corpus(const std::string& relative);
// Path of a file below tests/data.
std::string TestData(const std::string& relative);

// A 24-bit bitmap whose pixels follow a smooth, non-symmetric pattern.
Bitmap Gradient(int width, int height);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// WriteFile, the missing folders on its path made first.
void PutFile(const std::string& path, const std::string& bytes);
// The files below `root` (none when it does not exist), relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& root);

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    std::string Path(const std::string& name = {}) const;

private:
    QTemporaryDir dir_;
};

// A settings object over a file "settings.ini" in `dir` holding `text`.
TMemIniFile SettingsWith(const TempDir& dir, const std::string& text);

// Sets an environment variable (or unsets it, for no value) for one scope
// and restores it after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& value);

    const char* name_;
    std::optional<std::string> old_;
};

// Lowers the file-size limit of this process while it lives, with SIGXFSZ
// ignored so that a write past the limit fails (EFBIG) instead of ending the
// program: a disk that fills up, for one process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Active() const { return active_; }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
    bool active_ = false;
};

}  // namespace zorvik::test
