// Errors that name the file they are about.
#pragma once

#include <string>

namespace zorvik {

// Rethrows the exception being handled, a zorvik::Exception, with the file's
// name leading its message (unless it names the file already), keeping its
// class and, for EJPEG, its code.
[[noreturn]] void RethrowNamingFile(const std::string& fileName);

// Whether the exception being handled says the memory ran short (rather
// than what the file holds or the disk did): std::bad_alloc, EOutOfMemory,
// libjpeg's "insufficient memory".
bool CaughtMemoryShortage();

}  // namespace zorvik
