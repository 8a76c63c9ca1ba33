// What libpng says while Qt's PNG reader reads a file. Qt gives libpng no
// error function of its own, so libpng prints each error to standard error
// itself ("libpng error: Read Error"), where the words reach no one who knows
// which file they are about; its warnings go to Qt's log. Here both are kept
// for the file being read on this thread, for its own error.
#pragma once

#include <string>

namespace zorvik {

// While one lives, libpng's errors and warnings for the readers on this
// thread are kept instead of printed. Outside one, libpng and Qt say them as
// they always did.
class PngMessages {
public:
    PngMessages();
    ~PngMessages();
    PngMessages(const PngMessages&) = delete;
    PngMessages& operator=(const PngMessages&) = delete;

    // The error said so far, then the warnings, "; " between them; empty
    // when none.
    std::string Text() const;
};

}  // namespace zorvik
