// Writing a file so that a failure never leaves a truncated file where a good
// one was: the bytes go to a hidden temporary file in the same folder, which
// replaces the target only once everything was written. A symbolic link is
// written through (its target is replaced, the link stays); a replaced file
// keeps its mode and, where the process may, its owner; a file the user made
// read-only is an error, never replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvik {

class AtomicFile {
public:
    // Creates the temporary file; raises EInOutError naming `path` when the
    // folder does not take it or the existing file is read-only.
    explicit AtomicFile(std::string path);
    ~AtomicFile();  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes; returns how many were written (fewer when the disk is
    // full or the file too large), never throws.
    std::size_t Write(const void* data, std::size_t size);
    // Closes the temporary file and renames it over the target. Raises
    // EWriteError naming the target when any write fell short or failed.
    void Commit();

    const std::string& Path() const { return path_; }
    // For a library that writes a file by name: it writes this one, then
    // Commit renames it into place (nothing written through Write).
    const std::string& TemporaryPath() const { return tempPath_; }

private:
    std::string path_;
    std::string target_;  // path_ with its symbolic links followed
    std::string tempPath_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
};

// The whole of `bytes` written to `path` through an AtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zorvik
