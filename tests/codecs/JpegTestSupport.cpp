/*
 * Makes JPEG files through the project's encoder or directly through libjpeg, takes them apart at
 * marker level, and measures how far two pictures differ. The marker walkers step over segments by
 * their stored lengths and stop at the first scan, and the quantization tables are read from the
 * segments so found. Pictures can also be turned into PPM text and tool output parsed back, so
 * that a shell command's result can be compared with a decoded bitmap. The functions share no
 * state.
 */
#include "JpegTestSupport.h"

#include "codecs/MyJpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <jpeglib.h>

namespace zorvik::test {

Bitmap SmoothPicture(int width, int height)
{
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            // The divisors are kept at 1 or more, so a picture one pixel wide or high does not
            // divide by zero. With a width of 256 the ramp is simply `x`, from 0 to 255.
            row[3 * x] = uint8_t(x * 255 / std::max(width - 1, 1));
            row[3 * x + 1] = uint8_t(y * 255 / std::max(height - 1, 1));
            // Falls along the diagonal, from 255 in the top left corner to 0 in the bottom right
            // one.
            row[3 * x + 2] = uint8_t(255 - (x + y) * 255 / std::max(width + height - 2, 1));
        }
    }
    return bitmap;
}

std::string EncodeJpeg(const Bitmap& bitmap, int quality, const std::string& comment)
{
    TJpegImage jpeg;
    jpeg.Quality = static_cast<uint8_t>(quality);
    jpeg.Comment = comment;
    jpeg.Assign(bitmap);
    std::ostringstream out;
    jpeg.SaveToStream(out);
    return out.str();
}

Bitmap DecodeJpegFile(const std::string& file, uint8_t level)
{
    TJpegImage jpeg;
    jpeg.LoadFromJpegFile(file);
    jpeg.SetScaleLevel(level);
    Bitmap bitmap;
    jpeg.AssignTo(bitmap);
    return bitmap;
}

// `samples` must hold width * height * components bytes with no padding between rows, since row
// addresses are computed from those three numbers.
std::string EncodeRaw(const std::vector<uint8_t>& samples, int width, int height, int components,
                      int colorSpace, bool adobeMarker, bool progressive, int quality, int hSampling,
                      int vSampling)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager must be in place before the compressor is created, because creation itself
    // can already report an error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory itself and enlarges it as
    // needed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = static_cast<J_COLOR_SPACE>(colorSpace);
    // The defaults depend on `in_color_space`, so that is set first. They also reset quality,
    // sampling and the Adobe marker, so the settings below must follow this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    // Both factors must be positive to count; one alone leaves libjpeg's own sampling.
    if (hSampling > 0 && vSampling > 0) {
        info.comp_info[0].h_samp_factor = hSampling;
        info.comp_info[0].v_samp_factor = vSampling;
    }
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // `jpeg_write_scanlines` advances `next_scanline`, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data()) +
                       std::size_t(info.next_scanline) * std::size_t(width) * std::size_t(components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Copied only after finishing, which flushes the last bytes and sets the final buffer address
    // and size.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not release the output buffer; that is the caller's to free.
    std::free(buffer);
    return bytes;
}

std::vector<Segment> Segments(const std::string& jpeg)
{
    std::vector<Segment> segments;
    std::size_t at = 2;  // after SOI
    while (at + 4 <= jpeg.size() && uint8_t(jpeg[at]) == 0xFF) {
        const uint8_t marker = uint8_t(jpeg[at + 1]);
        // The stored length counts its own two bytes but not the marker. A length of 16 means 14
        // bytes of payload and the next marker 18 bytes further on.
        const std::size_t length = (uint8_t(jpeg[at + 2]) << 8) | uint8_t(jpeg[at + 3]);
        segments.push_back({marker, jpeg.substr(at + 4, length - 2)});
        // Entropy-coded data without a length follows the scan header, so the walk cannot go on.
        // The scan header itself is already in the list.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    return segments;
}

std::string WithoutComments(const std::string& jpeg)
{
    std::string result = jpeg.substr(0, 2);
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && uint8_t(jpeg[at]) == 0xFF && uint8_t(jpeg[at + 1]) != 0xDA) {
        const std::size_t length = (uint8_t(jpeg[at + 2]) << 8) | uint8_t(jpeg[at + 3]);
        if (uint8_t(jpeg[at + 1]) != 0xFE)
            result += jpeg.substr(at, 2 + length);
        at += 2 + length;
    }
    // Everything from the first scan on is copied unchanged, so a comment placed later would stay.
    return result + jpeg.substr(at);
}

std::vector<QuantTable> QuantTables(const std::string& jpeg)
{
    std::vector<QuantTable> tables;
    for (const Segment& segment : Segments(jpeg)) {
        if (segment.marker != 0xDB)
            continue;
        std::size_t at = 0;
        // One segment may hold several tables, each a header byte followed by 64 entries: 65 bytes
        // at 8 bits, 129 at 16.
        while (at < segment.payload.size()) {
            // The high half of the header byte gives the precision; the table number in the low
            // half is dropped. Entries stay in the order of the file.
            const int precision = uint8_t(segment.payload[at]) >> 4;
            QuantTable table{precision ? 16 : 8, {}};
            ++at;
            for (int i = 0; i < 64; ++i) {
                if (precision) {
                    table.entries.push_back((uint8_t(segment.payload[at]) << 8) |
                                            uint8_t(segment.payload[at + 1]));
                    at += 2;
                } else {
                    table.entries.push_back(uint8_t(segment.payload[at++]));
                }
            }
            tables.push_back(table);
        }
    }
    return tables;
}

std::string ToPpm(const Bitmap& bitmap)
{
    std::string ppm =
        "P6\n" + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n255\n";
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            // The bitmap keeps blue first while PPM wants red first, so each pixel is written
            // backwards.
            ppm += char(row[3 * x + 2]);
            ppm += char(row[3 * x + 1]);
            ppm += char(row[3 * x]);
        }
    }
    return ppm;
}

Pnm ParsePnm(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    int maxValue = 0;
    Pnm pnm;
    in >> magic >> pnm.width >> pnm.height >> maxValue;
    // Exactly one whitespace byte ends the header. Skipping more would swallow first samples that
    // happen to look like blanks, such as 0x0A.
    in.get();
    // A header that does not parse leaves `maxValue` at 0, so it is refused here too, before any
    // size is computed from it.
    if ((magic != "P6" && magic != "P5") || maxValue != 255)
        throw std::runtime_error("not a binary 8-bit PNM");
    pnm.channels = magic == "P6" ? 3 : 1;
    pnm.samples.resize(std::size_t(pnm.width) * pnm.height * pnm.channels);
    in.read(reinterpret_cast<char*>(pnm.samples.data()), std::streamsize(pnm.samples.size()));
    if (in.gcount() != std::streamsize(pnm.samples.size()))
        throw std::runtime_error("PNM cut short");
    return pnm;
}

std::string Run(const std::string& command)
{
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string output;
    char buffer[65536];
    std::size_t n;
    // Appending by count keeps zero bytes, so binary pictures come through whole. Reading to the
    // end before `pclose` lets the command finish writing.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    // An EXPECT and not an exception, so the caller still gets the output of a failed command.
    EXPECT_EQ(status, 0) << command;
    return output;
}

int MaxDifference(const Bitmap& a, const Bitmap& b)
{
    // Samples are promoted to int before subtraction, so a negative difference is not wrapped. `b`
    // must be at least as large as `a`.
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < a.Width() * 3; ++i)
            worst = std::max(worst, std::abs(a.ScanLine(y)[i] - b.ScanLine(y)[i]));
    return worst;
}

double MeanDifference(const Bitmap& a, const Bitmap& b)
{
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int i = 0; i < a.Width() * 3; ++i)
            sum += std::abs(a.ScanLine(y)[i] - b.ScanLine(y)[i]);
    // The mean is per sample, not per pixel: a single pixel with one channel off by 3 gives 1.0.
    return sum / (double(a.Width()) * a.Height() * 3);
}

}  // namespace zorvik::test
