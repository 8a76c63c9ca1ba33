// libjpeg driven through its own hooks: an error manager that leaves the
// library by longjmp to a setjmp at the C boundary (no C++ exception ever
// unwinds through libjpeg's frames), a data source and a data destination on
// our own byte streams with 4096-byte buffers, and RAII owners for the
// decompressor and the compressor whose calls raise EJPEG.
#pragma once

#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include "jpeg/MyJpeg.h"

namespace zorvik {

// Where compressed bytes come from. Read never throws: it returns how many
// bytes it gave, 0 at the end.
class JpegInput {
public:
    virtual ~JpegInput() = default;
    virtual std::size_t Read(uint8_t* buffer, std::size_t size) noexcept = 0;
};

// Where compressed bytes go. Write never throws: it returns how many bytes
// were taken, fewer when the destination failed.
class JpegOutput {
public:
    virtual ~JpegOutput() = default;
    virtual std::size_t Write(const uint8_t* data, std::size_t size) noexcept = 0;
};

inline constexpr std::size_t JpegBufferSize = 4096;

// Raises EJPEG for a libjpeg message code found by our own checks.
[[noreturn]] void RaiseJpegError(int code);

// Whether a libjpeg warning means the pixels are not all the picture's own,
// and why. Warnings about markers alone (bytes between segments, a JFIF
// revision, an Adobe transform code, an ICC chunk) change no pixel: None.
JpegWarnings::Damage WarningDamage(int code);

// The error manager of one coder: its routines, the jump back to the guarded
// call that is running, and the warnings of the image being read.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int firstWarning;  // msg_code of the first warning; 0 when none
    JpegWarnings::Damage damage;
};

struct JpegStreamSource {
    jpeg_source_mgr pub;
    JpegInput* input;
    boolean startOfFile;
    std::array<JOCTET, JpegBufferSize> buffer;
};

struct JpegStreamDestination {
    jpeg_destination_mgr pub;
    JpegOutput* output;
    std::array<JOCTET, JpegBufferSize> buffer;
};

// A decompressor reading from `input`, which must outlive it. Every call
// raises EJPEG when libjpeg gives up; the decompressor is destroyed with the
// object.
class JpegDecompressor {
public:
    explicit JpegDecompressor(JpegInput& input);
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    jpeg_decompress_struct& Info() { return info_; }

    void ReadHeader();            // jpeg_read_header with require_image TRUE
    void CalcOutputDimensions();  // jpeg_calc_output_dimensions
    void Start();                 // jpeg_start_decompress
    JDIMENSION ReadScanlines(JSAMPARRAY rows, JDIMENSION count);
    void Finish();  // jpeg_finish_decompress

    // The warnings of the image read so far; each header read starts afresh.
    JpegWarnings Warnings() const;

private:
    JpegErrorManager error_;
    JpegStreamSource source_;
    jpeg_decompress_struct info_;
};

// A compressor writing to `output`, which must outlive it; as above.
class JpegCompressor {
public:
    explicit JpegCompressor(JpegOutput& output);
    ~JpegCompressor();
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    jpeg_compress_struct& Info() { return info_; }

    void SetDefaults();
    void SetQuality(int quality, bool forceBaseline);
    void Start(bool writeAllTables);
    void WriteMarker(int marker, const uint8_t* data, unsigned length);
    void WriteScanlines(JSAMPARRAY rows, JDIMENSION count);
    void Finish();

private:
    JpegErrorManager error_;
    JpegStreamDestination destination_;
    jpeg_compress_struct info_;
};

}  // namespace zorvik
