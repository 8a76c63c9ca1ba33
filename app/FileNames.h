// The names of things on disk: path separators, the extension that decides
// a file's kind, and the names of the files written for a source.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorvik {

// Folder separators of this system's paths.
bool IsPathSeparator(char c);

// Where the file name starts in a path: after its last separator (0 when it
// has none, the path's length when it ends in one).
std::size_t FileNameStart(const std::string& path);

// The upper-cased first four characters after the last '.' of the file name
// (empty when the name has no extension).
std::string ExtensionKey(const std::string& fileName);

// "Zorvik" beside the source: the source's folder (with its separator)
// followed by "Zorvik" and a separator.
std::string OutputFolder(const std::string& fileName);
// The output folder followed by the source's own file name.
std::string OutputBase(const std::string& fileName);
// The output base with its extension replaced by "-" + format name +
// `extension` (".jpg", or the format's own kind's, ".webp" or ".avif").
std::string OutputFileName(const std::string& outputBase, const std::string& formatName,
                           std::string_view extension = ".jpg");

}  // namespace zorvik
