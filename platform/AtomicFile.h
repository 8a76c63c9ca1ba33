// Writing a file so that a failure never leaves a truncated file where a good
// one was: the bytes go to a hidden temporary file in the same folder, which
// is put on the disk and then replaces the target, so that a power cut leaves
// the old file or the new one, never an empty one; the folder, which makes
// the new name last, is put on the disk once for a batch of files. Symbolic links on the path, its folders'
// and the file's, are followed (a link's target is replaced, the link stays) when the user may trust them
// (see TrustedPath.h), from folders held open so that none can be swapped before the write; a loop of links,
// or a link another user planted in a shared folder, is an error naming the file. A replaced file keeps its
// mode and, where the process may, its owner (else at least its group); a file the user made read-only is an
// error, never replaced.
#pragma once

#include "platform/TrustedPath.h"

#include <cstddef>
#include <unistd.h>
#include <string>
#include <vector>
#include <string_view>

namespace zorvik {

class AtomicFile {
public:
    // Creates the temporary file; raises EInOutError naming `path` when the
    // folder does not take it, the existing file is read-only, or a link at
    // the path is a loop or not to be trusted.
    explicit AtomicFile(std::string path);
    ~AtomicFile();  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends bytes; returns how many were written (fewer when the disk is
    // full or the file too large), never throws.
    std::size_t Write(const void* data, std::size_t size);
    // Puts the temporary file on the disk and renames it over the target;
    // its folder waits for SyncWrittenFolders. Raises EWriteError naming the
    // target when any write, the flush or the rename failed (the old file
    // then stays).
    void Commit();

    const std::string& Path() const { return path_; }
    // Whether a write failed; RaiseWriteError then raises EWriteError naming
    // the target with the system's reason, as Commit would.
    bool Failed() const { return failed_; }
    // The folder the file is replaced in, as SyncWrittenFolders names it.
    const std::string& FolderPath() const { return folder_.Path(); }
    [[noreturn]] void RaiseWriteError() const;
    // For a library that writes a file by name: it writes this one, then
    // Commit renames it into place (nothing written through Write).
    const std::string& TemporaryPath() const { return tempPath_; }

private:
    std::string path_;
    HeldFolder folder_;   // the folder the file is replaced in
    std::string name_;    // its name there, links followed
    std::string target_;  // the two as a path
    std::string tempName_;
    std::string tempPath_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
};

// The whole of `bytes` written to `path` through an AtomicFile, its folder
// put on the disk at once (the settings file).
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// Puts on the disk, once each, the folders that committed files were renamed
// into since the last call: for the end of a batch of files. Done anyway when
// the program ends. Returns an error text naming each folder whose flush
// failed: its new files are in place but may not survive a power cut (a
// folder removed since is no failure: its files went with it).
std::vector<std::string> SyncWrittenFolders();

// The system calls that put a file on the disk and in place, replaceable so
// that a test can see their order or make one fail. `rename` renames within
// the folder held open; `syncFolder` receives the folder's path; `write`
// takes the bytes of Write.
struct DiskCalls {
    int (*syncFile)(int fd);
    int (*rename)(int folder, const char* from, const char* to);
    int (*syncFolder)(const char* folder);
    ssize_t (*write)(int fd, const void* data, std::size_t size) = &::write;
};
// Installs `calls` for the whole process; returns the ones it replaces.
DiskCalls SetDiskCallsForTesting(DiskCalls calls);

// The longest file name the hidden temporary name may take, in bytes.
inline constexpr std::size_t MaxFileNameBytes = 255;

}  // namespace zorvik
