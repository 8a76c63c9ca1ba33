// Binding of the optional vendor JPEG codec (the Intel JPEG Library,
// "IJL15.DLL" or else "IJL.DLL"), looked up at run time. Everything works
// without it: every object then codes with libjpeg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32) && !defined(_WIN64)
#define ZORVIK_IJL_CALL __stdcall
#else
#define ZORVIK_IJL_CALL
#endif

namespace zorvik {

// The library's property block (JPEG_CORE_PROPERTIES), declared with only the
// fields we set or read; the rest is reserved space the library fills itself.
// On 32-bit targets the layout is the library's own: the offsets and the size
// of 20072 bytes are checked below. On 64-bit targets addresses take 8 bytes
// and the compiler's natural alignment places the fields after them; no vendor
// library exists there, so this layout only has to agree with whatever
// stand-in is built against this header.
struct IjlProperties {
    uint32_t reserved0;
    uint8_t* DIBBytes;  // first byte of the bitmap's pixel memory
    uint32_t DIBWidth;
    int32_t DIBHeight;  // negative: rows lie bottom-up from DIBBytes
    uint32_t DIBPadBytes;
    uint32_t DIBChannels;
    uint32_t DIBColor;
    uint32_t reserved28;
    const char* JPGFile;  // zero-terminated file name
    uint8_t reserved36[8];
    uint32_t JPGWidth;
    uint32_t JPGHeight;
    uint32_t JPGChannels;
    uint32_t JPGColor;
    uint8_t reserved60[20];
    uint32_t jquality;
    uint8_t reserved84[20060 - 84];
    const char* CommentText;  // the comment of the low-level properties
    uint16_t CommentSize;     // its length plus the terminating zero
    uint8_t reserved20066[20072 - 20066];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(IjlProperties, DIBBytes) == 4);
static_assert(offsetof(IjlProperties, DIBWidth) == 8);
static_assert(offsetof(IjlProperties, DIBHeight) == 12);
static_assert(offsetof(IjlProperties, DIBPadBytes) == 16);
static_assert(offsetof(IjlProperties, DIBChannels) == 20);
static_assert(offsetof(IjlProperties, DIBColor) == 24);
static_assert(offsetof(IjlProperties, JPGFile) == 32);
static_assert(offsetof(IjlProperties, JPGWidth) == 44);
static_assert(offsetof(IjlProperties, JPGHeight) == 48);
static_assert(offsetof(IjlProperties, JPGChannels) == 52);
static_assert(offsetof(IjlProperties, JPGColor) == 56);
static_assert(offsetof(IjlProperties, jquality) == 80);
static_assert(offsetof(IjlProperties, CommentText) == 20060);
static_assert(offsetof(IjlProperties, CommentSize) == 20064);
static_assert(sizeof(IjlProperties) == 20072);
#endif

// Transfer modes.
inline constexpr int IJL_JFILE_READPARAMS = 0;
inline constexpr int IJL_JFILE_READWHOLEIMAGE = 2;
inline constexpr int IJL_JFILE_WRITEWHOLEIMAGE = 8;
inline constexpr int IJL_JFILE_READONEHALF = 14;
inline constexpr int IJL_JFILE_READONEQUARTER = 16;
inline constexpr int IJL_JFILE_READONEEIGHTH = 18;

// Colour spaces.
inline constexpr uint32_t IJL_BGR = 2;
inline constexpr uint32_t IJL_YCBCR = 3;
inline constexpr uint32_t IJL_G = 4;

using IjlInitFn = int(ZORVIK_IJL_CALL*)(IjlProperties*);
using IjlFreeFn = int(ZORVIK_IJL_CALL*)(IjlProperties*);
using IjlReadFn = int(ZORVIK_IJL_CALL*)(IjlProperties*, int mode);
using IjlWriteFn = int(ZORVIK_IJL_CALL*)(IjlProperties*, int mode);
using IjlGetLibVersionFn = const void*(ZORVIK_IJL_CALL*)();
using IjlErrorStrFn = const char*(ZORVIK_IJL_CALL*)(int code);

// The binding: the loaded module and its entry points, all absent until
// LoadIjl found them. Written only while binding, read afterwards.
extern void* IjlModule;
extern IjlInitFn ijlInit;
extern IjlFreeFn ijlFree;
extern IjlReadFn ijlRead;
extern IjlWriteFn ijlWrite;
extern IjlGetLibVersionFn ijlGetLibVersion;
extern IjlErrorStrFn ijlErrorStr;

// Names tried by default, in order.
const std::vector<std::string>& DefaultIjlNames();

// Loads the first of `candidates` that opens (a bare name is searched on the
// library path) and looks up its entry points. The library is usable exactly
// when ijlInit is bound afterwards: a module lacking any of the other five
// entries leaves ijlInit cleared, and no further candidate is tried. A binding
// made before is dropped first.
void LoadIjl(const std::vector<std::string>& candidates = DefaultIjlNames());
// Drops the binding and closes the module.
void UnloadIjl();
// Whether the library is usable. Binds it with the default names on the
// first call unless LoadIjl or UnloadIjl was called before.
bool IjlUsable();

// Bytes of one pixel row, rounded up to a multiple of 4.
int32_t RowBytes(int32_t width, int32_t channels);
// The pad bytes at the end of each such row, 0 to 3.
int32_t RowPadding(int32_t width, int32_t channels);

}  // namespace zorvik
