// What libtiff says while Qt's TIFF reader reads a file. Its own handlers
// print to standard error ("foo: Sorry, can not handle image."), where the
// words reach no one who knows which file they are about; here they are
// kept for the file being read on this thread, for its own error.
#pragma once

#include <string>

namespace zorvik {

// While one lives, libtiff's errors and warnings on this thread are kept
// instead of printed. The handlers are libtiff's global ones, installed once
// for the whole program (their words are kept per thread, so readers on
// several threads stay apart).
class TiffMessages {
public:
    TiffMessages();
    ~TiffMessages();
    TiffMessages(const TiffMessages&) = delete;
    TiffMessages& operator=(const TiffMessages&) = delete;

    // The errors said so far, then the warnings, each as libtiff words it
    // without the name Qt gives its stream; "; " between them; empty when
    // none.
    std::string Text() const;
};

}  // namespace zorvik
