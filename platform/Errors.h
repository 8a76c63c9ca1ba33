// Exceptions of the program. Every error a user can see is one of these,
// with a message that names what went wrong (and the file, where there is one).
#pragma once

#include <stdexcept>
#include <string>

namespace zorvik {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that should have been a number or a colour.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file or folder that could not be opened, created or written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// Writing a file failed part-way.
class EWriteError : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// A picture file that is not a valid picture of its kind.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// The memory ran short while a picture was made: the same file may fit
// another time, with less of it in use.
class EOutOfMemory : public Exception {
public:
    using Exception::Exception;
};

// Decoded pictures larger than this are refused before any allocation.
inline constexpr long long MaxDecodedBytes = 1LL << 30;

}  // namespace zorvik
