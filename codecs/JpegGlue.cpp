#include "codecs/JpegGlue.h"

#include <cstring>
#include <type_traits>

#include <jerror.h>

namespace zorvik {

namespace {

// --- error manager ---------------------------------------------------------

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings (corrupt data, premature end) stop nothing: the picture is decoded
// as far as the data allow, and they are noted for the caller to report; no
// text is made. Trace messages (level 0 and up) are dropped.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    auto& error = *reinterpret_cast<JpegErrorManager*>(cinfo->err);
    NoteJpegWarning(error.warnings, error.pub.msg_code);
    ++error.pub.num_warnings;
}
void JpegOutputMessage(j_common_ptr) {}
void JpegFormatMessage(j_common_ptr, char*) {}

// libjpeg calls this as it starts reading an image.
void JpegResetError(j_common_ptr cinfo)
{
    auto& error = *reinterpret_cast<JpegErrorManager*>(cinfo->err);
    error.pub.num_warnings = 0;
    error.pub.msg_code = 0;
    error.warnings = {};
}

void InitErrorManager(JpegErrorManager& error)
{
    std::memset(&error.pub, 0, sizeof error.pub);
    error.warnings = {};
    error.pub.error_exit = JpegErrorExit;
    error.pub.emit_message = JpegEmitMessage;
    error.pub.output_message = JpegOutputMessage;
    error.pub.format_message = JpegFormatMessage;
    error.pub.reset_error_mgr = JpegResetError;
}

// libjpeg's own text for the failure, with its parameters, made by a standard
// error manager so that ours keeps producing none.
std::string LibraryMessage(const jpeg_error_mgr& failed)
{
    jpeg_error_mgr standard;
    jpeg_std_error(&standard);
    standard.msg_code = failed.msg_code;
    std::memcpy(&standard.msg_parm, &failed.msg_parm, sizeof standard.msg_parm);
    jpeg_common_struct common;
    std::memset(&common, 0, sizeof common);
    common.err = &standard;
    char text[JMSG_LENGTH_MAX] = {};
    standard.format_message(&common, text);
    return text;
}

using JpegStep = void (*)(void* context);

// The only setjmp. Neither this frame nor the steps it runs hold an object
// with a destructor, so the longjmp of JpegErrorExit skips no C++ cleanup.
bool RunGuarded(JpegErrorManager& error, JpegStep step, void* context) noexcept
{
    if (setjmp(error.jump) != 0)
        return false;
    step(context);
    return true;
}

// Runs `step` (a lambda that only calls libjpeg) and turns a libjpeg failure
// into EJPEG once back on the C++ side.
template <typename Step>
void Guarded(JpegErrorManager& error, Step&& step)
{
    using StepType = std::remove_reference_t<Step>;
    const JpegStep trampoline = [](void* context) { (*static_cast<StepType*>(context))(); };
    if (!RunGuarded(error, trampoline, &step)) {
        if (!error.ownMessage.empty())
            throw EJPEG::Own(error.pub.msg_code, error.ownMessage);
        throw EJPEG(error.pub.msg_code, LibraryMessage(error.pub));
    }
}

// --- stream source -------------------------------------------------------------

JpegStreamSource& SourceOf(j_decompress_ptr cinfo)
{
    return *reinterpret_cast<JpegStreamSource*>(cinfo->src);
}

void InitSource(j_decompress_ptr cinfo) { SourceOf(cinfo).startOfFile = TRUE; }

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    JpegStreamSource& source = SourceOf(cinfo);
    std::size_t count = source.input->Read(source.buffer.data(), JpegBufferSize);
    if (count == 0 && source.input->ReadError() != 0) {
        // A read that failed is no picture cut short: nothing is made of it.
        auto& error = *reinterpret_cast<JpegErrorManager*>(cinfo->err);
        error.ownMessage = std::string("Error reading the file. ") + std::strerror(source.input->ReadError());
        ERREXIT(cinfo, JERR_FILE_READ);
    }
    if (count == 0) {
        if (source.startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // A fake end-of-image marker lets a cut file decode as far as it goes.
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        count = 2;
    }
    source.pub.next_input_byte = source.buffer.data();
    source.pub.bytes_in_buffer = count;
    source.startOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    JpegStreamSource& source = SourceOf(cinfo);
    while (count > static_cast<long>(source.pub.bytes_in_buffer)) {
        count -= static_cast<long>(source.pub.bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    source.pub.next_input_byte += count;
    source.pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// Called by libjpeg as it reads each part of the picture: stops one whose
// scans go on past any encoder's.
void WatchScans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    const auto* info = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (info->input_scan_number > MaxJpegScans) {
        auto& error = *reinterpret_cast<JpegErrorManager*>(cinfo->err);
        error.ownMessage = "JPEG picture of more than " + std::to_string(MaxJpegScans) +
                           " scans, far more than any picture needs; it is not decoded";
        ERREXIT(cinfo, JERR_NOT_COMPILED);
    }
}

// --- stream destination ------------------------------------------------------

JpegStreamDestination& DestinationOf(j_compress_ptr cinfo)
{
    return *reinterpret_cast<JpegStreamDestination*>(cinfo->dest);
}

void InitDestination(j_compress_ptr cinfo)
{
    JpegStreamDestination& destination = DestinationOf(cinfo);
    destination.pub.next_output_byte = destination.buffer.data();
    destination.pub.free_in_buffer = JpegBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    JpegStreamDestination& destination = DestinationOf(cinfo);
    if (destination.output->Write(destination.buffer.data(), JpegBufferSize) != JpegBufferSize)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    destination.pub.next_output_byte = destination.buffer.data();
    destination.pub.free_in_buffer = JpegBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    JpegStreamDestination& destination = DestinationOf(cinfo);
    const std::size_t count = JpegBufferSize - destination.pub.free_in_buffer;
    if (count > 0 && destination.output->Write(destination.buffer.data(), count) != count)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

}  // namespace

uint64_t WholeCoefficientBytes(const jpeg_decompress_struct& info)
{
    uint64_t bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        // libjpeg rounds each component's blocks up to whole sampling units.
        const auto RoundUp = [](uint64_t value, uint64_t unit) {
            return unit == 0 ? value : (value + unit - 1) / unit * unit;
        };
        bytes += RoundUp(component.width_in_blocks, component.h_samp_factor) *
                 RoundUp(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
    }
    return bytes;
}

void RaiseJpegError(int code)
{
    jpeg_error_mgr error;
    std::memset(&error, 0, sizeof error);
    error.msg_code = code;
    throw EJPEG(code, LibraryMessage(error));
}

// --- decompressor ------------------------------------------------------------

JpegDecompressor::JpegDecompressor(JpegInput& input)
{
    InitErrorManager(error_);
    std::memset(&source_.pub, 0, sizeof source_.pub);
    std::memset(&info_, 0, sizeof info_);
    info_.err = &error_.pub;
    try {
        Guarded(error_, [this] { jpeg_create_decompress(&info_); });
    } catch (...) {
        jpeg_destroy_decompress(&info_);
        throw;
    }
    source_.pub.init_source = InitSource;
    source_.pub.fill_input_buffer = FillInputBuffer;
    source_.pub.skip_input_data = SkipInputData;
    source_.pub.resync_to_restart = jpeg_resync_to_restart;
    source_.pub.term_source = TermSource;
    source_.input = &input;
    source_.startOfFile = TRUE;
    info_.src = &source_.pub;
    std::memset(&progress_, 0, sizeof progress_);
    progress_.progress_monitor = WatchScans;
    info_.progress = &progress_;
    // libjpeg's own arrays within the bound the decoded pixels keep: past it
    // a picture fails with libjpeg's error rather than taking the memory.
    info_.mem->max_memory_to_use = static_cast<long>(MaxDecodedBytes);
}

JpegDecompressor::~JpegDecompressor() { jpeg_destroy_decompress(&info_); }

void JpegDecompressor::ReadHeader()
{
    Guarded(error_, [this] { jpeg_read_header(&info_, TRUE); });
}

void JpegDecompressor::CalcOutputDimensions()
{
    Guarded(error_, [this] { jpeg_calc_output_dimensions(&info_); });
}

void JpegDecompressor::Start()
{
    // A multi-scan picture's coefficients are held whole before the first
    // row comes out: a few hundred bytes of header can ask for gigabytes.
    if (jpeg_has_multiple_scans(&info_) && WholeCoefficientBytes(info_) > uint64_t(MaxDecodedBytes))
        throw EJPEG::Own(JERR_IMAGE_TOO_BIG,
                         "JPEG picture too large to decode: " + std::to_string(info_.image_width) + " x " +
                             std::to_string(info_.image_height) + " pixels");
    Guarded(error_, [this] { jpeg_start_decompress(&info_); });
}

JDIMENSION JpegDecompressor::ReadScanlines(JSAMPARRAY rows, JDIMENSION count)
{
    JDIMENSION read = 0;
    Guarded(error_, [&] { read = jpeg_read_scanlines(&info_, rows, count); });
    return read;
}

void JpegDecompressor::CropScanline(JDIMENSION& xoffset, JDIMENSION& width)
{
    Guarded(error_, [&] { jpeg_crop_scanline(&info_, &xoffset, &width); });
}

JDIMENSION JpegDecompressor::SkipScanlines(JDIMENSION count)
{
    JDIMENSION skipped = 0;
    Guarded(error_, [&] { skipped = jpeg_skip_scanlines(&info_, count); });
    return skipped;
}

void JpegDecompressor::Finish()
{
    Guarded(error_, [this] { jpeg_finish_decompress(&info_); });
}

JpegWarnings JpegDecompressor::Warnings() const
{
    JpegWarnings warnings = error_.warnings;
    warnings.count = error_.pub.num_warnings;
    return warnings;
}

// --- compressor --------------------------------------------------------------

JpegCompressor::JpegCompressor(JpegOutput& output)
{
    InitErrorManager(error_);
    std::memset(&destination_.pub, 0, sizeof destination_.pub);
    std::memset(&info_, 0, sizeof info_);
    info_.err = &error_.pub;
    try {
        Guarded(error_, [this] { jpeg_create_compress(&info_); });
    } catch (...) {
        jpeg_destroy_compress(&info_);
        throw;
    }
    destination_.pub.init_destination = InitDestination;
    destination_.pub.empty_output_buffer = EmptyOutputBuffer;
    destination_.pub.term_destination = TermDestination;
    destination_.output = &output;
    info_.dest = &destination_.pub;
}

JpegCompressor::~JpegCompressor() { jpeg_destroy_compress(&info_); }

void JpegCompressor::SetDefaults()
{
    Guarded(error_, [this] { jpeg_set_defaults(&info_); });
}

void JpegCompressor::SetQuality(int quality, bool forceBaseline)
{
    Guarded(error_, [&] { jpeg_set_quality(&info_, quality, forceBaseline ? TRUE : FALSE); });
}

void JpegCompressor::SetProgressive()
{
    Guarded(error_, [&] {
        info_.optimize_coding = TRUE;
        jpeg_simple_progression(&info_);
    });
}

void JpegCompressor::Start(bool writeAllTables)
{
    Guarded(error_, [&] { jpeg_start_compress(&info_, writeAllTables ? TRUE : FALSE); });
}

void JpegCompressor::WriteMarker(int marker, const uint8_t* data, unsigned length)
{
    Guarded(error_, [&] { jpeg_write_marker(&info_, marker, data, length); });
}

void JpegCompressor::WriteScanlines(JSAMPARRAY rows, JDIMENSION count)
{
    Guarded(error_, [&] { jpeg_write_scanlines(&info_, rows, count); });
}

void JpegCompressor::Finish()
{
    Guarded(error_, [this] { jpeg_finish_compress(&info_); });
}

}  // namespace zorvik
