// A stand-in for the vendor JPEG codec, built as a shared library that the
// jpeg tests load by file name. It never codes anything: it records what it
// is handed and returns what the test chose.
#include "codecs/IJL.h"
#include "fakeijl/FakeIjl.h"

#include <cstdio>
#include <cstring>

using zorvik::IjlProperties;

namespace {

// Being static, it starts zeroed, so every result field reads 0, which the entries treat as
// success, until a test sets it. The entries and FakeIjlControl share this one object, and nothing
// here clears it between calls.
FakeIjlState state;

void Record(const char* call)
{
    // strncat adds its terminator beyond the count it is given, hence the - 1. Once the 512 bytes
    // are full the log is cut short and stays terminated.
    std::strncat(state.calls, call, sizeof state.calls - std::strlen(state.calls) - 1);
    std::strncat(state.calls, " ", sizeof state.calls - std::strlen(state.calls) - 1);
}

// snprintf cuts a long text to size - 1 characters and terminates it. A null pointer is recorded
// as an empty string, so a test cannot tell the two apart.
void Copy(char* to, std::size_t size, const char* from) { std::snprintf(to, size, "%s", from ? from : ""); }

void Snapshot(const IjlProperties* p)
{
    Copy(state.jpgFile, sizeof state.jpgFile, p->JPGFile);
    state.jpgColor = p->JPGColor;
    state.jpgChannelsSeen = p->JPGChannels;
    state.jpgWidthSeen = p->JPGWidth;
    state.jpgHeightSeen = p->JPGHeight;
    state.dibWidth = p->DIBWidth;
    state.dibHeight = p->DIBHeight;
    state.dibPadBytes = p->DIBPadBytes;
    state.dibChannels = p->DIBChannels;
    state.dibColor = p->DIBColor;
    state.quality = p->jquality;
    Copy(state.comment, sizeof state.comment, p->CommentText);
    state.commentSize = p->CommentSize;
}

// Row y of the picture (0 at the top) in the block's pixel memory: a negative
// height means the rows lie bottom-up from DIBBytes.
uint8_t* Row(const IjlProperties* p, uint32_t y)
{
    const uint32_t height = p->DIBHeight < 0 ? uint32_t(-p->DIBHeight) : uint32_t(p->DIBHeight);
    const uint32_t stride = p->DIBWidth * p->DIBChannels + p->DIBPadBytes;
    // With DIBHeight -4, row 0 is stored row 3, the last in memory, and row 3 is stored row 0.
    const uint32_t stored = p->DIBHeight < 0 ? height - 1 - y : y;
    return p->DIBBytes + std::size_t(stored) * stride;
}

}  // namespace

extern "C" {

const char* FakeIjlVariant()
{
#ifdef FAKE_IJL_WITHOUT_ERRORSTR
    return "noerrorstr";
#else
    return "complete";
#endif
}

FakeIjlState* FakeIjlControl() { return &state; }

int ijlInit(IjlProperties*)
{
    Record("init");
    return state.initResult;
}

int ijlFree(IjlProperties*)
{
    Record("free");
    return 0;
}

int ijlRead(IjlProperties* p, int mode)
{
    char call[16];
    std::snprintf(call, sizeof call, "read%d", mode);
    Record(call);
    if (mode == zorvik::IJL_JFILE_READPARAMS) {
        if (state.readParamsResult == 0) {
            // The block is filled in on success alone. Either way a header read returns before
            // Snapshot, so what an earlier full read or write recorded stays in place.
            p->JPGWidth = state.jpgWidth;
            p->JPGHeight = state.jpgHeight;
            p->JPGChannels = state.jpgChannels;
        }
        return state.readParamsResult;
    }
    // Taken before the result is looked at, so a read told to fail still shows what it was handed.
    Snapshot(p);
    if (state.fullReadResult != 0)
        return state.fullReadResult;
    const uint32_t height = p->DIBHeight < 0 ? uint32_t(-p->DIBHeight) : uint32_t(p->DIBHeight);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = Row(p, y);
        for (uint32_t x = 0; x < p->DIBWidth; ++x) {
            // Three bytes a pixel, whatever DIBChannels says, and the padding is left alone. The
            // cast wraps: x = 300 is painted as 44.
            row[3 * x] = uint8_t(x);
            row[3 * x + 1] = uint8_t(y);
            row[3 * x + 2] = FakeIjlRed;
        }
    }
    return 0;
}

int ijlWrite(IjlProperties* p, int mode)
{
    char call[16];
    std::snprintf(call, sizeof call, "write%d", mode);
    Record(call);
    Snapshot(p);
    const uint32_t height = p->DIBHeight < 0 ? uint32_t(-p->DIBHeight) : uint32_t(p->DIBHeight);
    // Without this check a width or height of 0 would wrap the unsigned - 1 below to a huge
    // offset. An empty picture keeps the corner bytes of the write before it.
    if (p->DIBWidth > 0 && height > 0) {
        std::memcpy(state.topLeft, Row(p, 0), 3);
        std::memcpy(state.bottomRight, Row(p, height - 1) + 3 * (p->DIBWidth - 1), 3);
    }
    // A chosen failure returns before the file is opened, so nothing is created or truncated on
    // disk.
    if (state.writeResult != 0)
        return state.writeResult;
    if (std::FILE* file = std::fopen(p->JPGFile, "wb")) {
        std::fputs("fake jpeg", file);
        std::fclose(file);
        return 0;
    }
    return -1;
}

const void* ijlGetLibVersion()
{
    // Static, because the caller receives its address and reads it after the return.
    static const int version = 1;
    return &version;
}

#ifndef FAKE_IJL_WITHOUT_ERRORSTR
const char* ijlErrorStr(int code)
{
    // One buffer for all calls: the next call overwrites the text that an earlier pointer refers
    // to.
    static char text[64];
    std::snprintf(text, sizeof text, "Fake error %d", code);
    return text;
}
#endif
}
