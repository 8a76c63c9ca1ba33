// Control of the stand-in vendor JPEG codec that the jpeg tests load under the
// vendor's file names: the test sets what each entry returns and reads back
// what it was handed.
#pragma once

#include <cstdint>

extern "C" {

struct FakeIjlState {
    // Results the entries return.
    int initResult;
    int readParamsResult;
    int fullReadResult;
    int writeResult;
    // What a header read reports.
    uint32_t jpgWidth;
    uint32_t jpgHeight;
    uint32_t jpgChannels;

    // Entry calls in order, e.g. "init read0 read14 free ".
    char calls[512];
    // The block as the last full read or write found it.
    char jpgFile[1024];
    uint32_t jpgColor;
    uint32_t jpgChannelsSeen;
    uint32_t jpgWidthSeen;
    uint32_t jpgHeightSeen;
    uint32_t dibWidth;
    int32_t dibHeight;
    uint32_t dibPadBytes;
    uint32_t dibChannels;
    uint32_t dibColor;
    uint32_t quality;
    char comment[1024];
    uint32_t commentSize;
    // A write: the blue, green, red bytes of the top-left and bottom-right
    // pixels, as the block's row order places them.
    uint8_t topLeft[3];
    uint8_t bottomRight[3];
};

// Name of the variant, "complete" or "noerrorstr".
const char* FakeIjlVariant();
// The library's state: all zero after loading.
FakeIjlState* FakeIjlControl();
}

// A successful full read paints pixel (x, y) of the picture as blue x, green
// y, red 77 (modulo 256).
inline constexpr uint8_t FakeIjlRed = 77;
