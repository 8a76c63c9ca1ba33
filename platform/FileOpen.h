// Opening files for reading, with the error the rest of the program shows
// for a file that cannot be opened.
#pragma once

#include <cstdio>
#include <string>

namespace zorvik {

// The file opened for reading, as a descriptor the caller closes. EInOutError
// "Cannot open file "NAME". REASON" when it cannot be opened, when it is a
// folder (which the system would otherwise open, and reading it would fail
// later with a less helpful error), or when it is a fifo, a device or a
// socket, which are never waited on nor read.
int OpenRegularFile(const std::string& fileName);

// The same, as a stream in binary mode.
std::FILE* OpenFileForReading(const std::string& fileName);

// The same, or nullptr where OpenFileForReading raises an error: for a look
// at a file's first bytes, whose reader reports the file's faults.
std::FILE* TryOpenFileForReading(const std::string& fileName);

// Whether the path names a folder (links followed).
bool IsFolder(const std::string& path);

// Raises the same error as OpenFileForReading when `fileName` is a folder.
void RefuseFolder(const std::string& fileName);

// The whole content of the file; EInOutError naming it when it cannot be
// opened or read.
std::string ReadWholeFile(const std::string& fileName);

}  // namespace zorvik
