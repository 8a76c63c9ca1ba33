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
#include <string>

#include <jpeglib.h>

#include "codecs/CodecWarnings.h"
#include "codecs/JpegCodec.h"

namespace zorvik {

inline constexpr std::size_t JpegBufferSize = 4096;

// Raises EJPEG for a libjpeg message code found by our own checks.
[[noreturn]] void RaiseJpegError(int code);

// The error manager of one coder: its routines, the jump back to the guarded
// call that is running, and the warnings of the image being read.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    JpegWarnings warnings;
    // Our own reason for a failure our hooks raised, which libjpeg's message
    // for the code would not say (the system's error of a read); empty for
    // libjpeg's own failures.
    std::string ownMessage;
};

// Past this many scans a picture is refused: encoders write ten or so (a
// few dozen at most), and each scan of a progressive picture costs a pass
// over all its coefficients.
inline constexpr int MaxJpegScans = 500;

// The memory a picture's coefficients take when libjpeg keeps them whole (a
// progressive or otherwise multi-scan picture), from its header.
uint64_t WholeCoefficientBytes(const jpeg_decompress_struct& info);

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
    // jpeg_crop_scanline: after Start, before the first row; the output
    // becomes `width` columns from `xoffset`, both widened as libjpeg aligns
    // them.
    void CropScanline(JDIMENSION& xoffset, JDIMENSION& width);
    JDIMENSION SkipScanlines(JDIMENSION count);  // jpeg_skip_scanlines
    void Finish();                               // jpeg_finish_decompress

    // The warnings of the image read so far; each header read starts afresh.
    JpegWarnings Warnings() const;

private:
    JpegErrorManager error_;
    JpegStreamSource source_;
    jpeg_progress_mgr progress_;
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
    // Progressive scans with Huffman tables made for the picture.
    void SetProgressive();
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
