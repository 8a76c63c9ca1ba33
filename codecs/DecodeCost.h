// What decoding a picture will hold, known from its header before any pixel
// is decoded: the memory gate is charged with it, and a reader refuses a
// picture whose own buffers would pass the bound on one picture's memory.
#pragma once

#include <cstdint>
#include <string>

namespace zorvik {

struct DecodeCost {
    int64_t width = 0;  // the picture's sides, as its header gives them
    int64_t height = 0;
    int64_t readerBytes = 0;  // every buffer the reader holds at once, besides the 24-bit result
};

// Raises EInvalidGraphic "NAME: picture too large to decode (W x H pixels)"
// when the picture passes the decoded-size bound, or when what its reader
// holds passes the bound on one picture's buffers (MaxPictureBufferBytes).
void RefuseOversizedDecode(const std::string& fileName, const DecodeCost& cost);

// Whether RefuseOversizedDecode would refuse it.
bool DecodeTooLarge(const DecodeCost& cost);

}  // namespace zorvik
