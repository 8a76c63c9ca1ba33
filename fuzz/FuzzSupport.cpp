/*
 * Gives the fuzz targets their shared process state and their checks. The application object and
 * the scratch folder are each made on first use and then kept for later inputs. The two size
 * checks read only the header from memory, so a target can drop a costly input before writing it
 * to disk. A header they cannot read counts as making no claim, which leaves such input to the
 * loader. Failed conditions all end in one abort.
 */
#include "fuzz/FuzzSupport.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <jxl/decode.h>
#include <jxl/decode_cxx.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace zorvik::fuzz {

void EnsureApplication()
{
    // Static because QGuiApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "zorvik_fuzz";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        // The final 0 keeps a platform already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Deliberately never destroyed: the fuzzer leaves through exit().
        new QGuiApplication(argc, argv);
    }
}

std::string ScratchPath(const std::string& name)
{
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto dir = std::make_unique<QTemporaryDir>();
        Require(dir->isValid(), "cannot make a scratch folder");
        return dir;
    }();
    return folder->path().toStdString() + "/" + name;
}

void WriteScratch(const std::string& path, const uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so a write that fails only then still shows in the stream's
    // state below.
    out.close();
    Require(static_cast<bool>(out), "cannot write the scratch file", path);
}

namespace {

int64_t ReadLittleEndian(const uint8_t* p, int bytes)
{
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    // Moves the top byte read to the top of 64 bits, so the shift back copies its sign: bytes FE
    // FF give 0xFFFE, shifted by 48 and back, -2.
    const int shift = 64 - 8 * bytes;
    return static_cast<int64_t>(value << shift) >> shift;  // sign-extended
}

}  // namespace

bool MetafileClaimsMoreThan(const uint8_t* data, std::size_t size, bool enhanced, long long maxPixels)
{
    int64_t width = 0, height = 0;
    if (enhanced) {
        // The frame, in 0.01 mm, at byte 24 of the header record.
        if (size < 40)
            return false;
        // 2540 hundredths of a millimetre make an inch, taken as 96 pixels: a frame 25400 wide
        // gives 960.
        width = (ReadLittleEndian(data + 32, 4) - ReadLittleEndian(data + 24, 4)) * 96 / 2540;
        height = (ReadLittleEndian(data + 36, 4) - ReadLittleEndian(data + 28, 4)) * 96 / 2540;
    } else {
        // The placeable header: its key, the bounding box and units per inch.
        if (size < 16 || ReadLittleEndian(data, 4) != static_cast<int32_t>(0x9AC6CDD7))
            return false;
        // The mask undoes the sign extension: FF FF is 65535 here, not -1.
        const int64_t unitsPerInch = ReadLittleEndian(data + 14, 2) & 0xFFFF;
        if (unitsPerInch == 0)
            return false;
        width = (ReadLittleEndian(data + 10, 2) - ReadLittleEndian(data + 6, 2)) * 96 / unitsPerInch;
        height = (ReadLittleEndian(data + 12, 2) - ReadLittleEndian(data + 8, 2)) * 96 / unitsPerInch;
    }
    return width > 0 && height > 0 && width * height > maxPixels;
}

bool JpegXlClaimsMoreThan(const uint8_t* data, std::size_t size, long long maxPixels)
{
    const JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
    if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), data, size) != JXL_DEC_SUCCESS)
        return false;
    JxlDecoderCloseInput(decoder.get());
    JxlBasicInfo info;
    if (JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
        return false;
    // Widened before multiplying, as the product of two 32-bit sides could wrap.
    return static_cast<long long>(info.xsize) * info.ysize > maxPixels;
}

void Require(bool condition, const char* message, const std::string& detail)
{
    if (condition)
        return;
    std::fprintf(stderr, "broken promise: %s %s\n", message, detail.c_str());
    std::abort();
}

}  // namespace zorvik::fuzz
