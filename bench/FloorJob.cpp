// The floor of a copy job: what libjpeg alone must do for it, in one process.
// Each photo is decoded at the DCT scale the job would pick (the largest
// reduction whose 4:3 window still covers the largest copy), and each copy's
// size is encoded straight from the decoded picture's top-left window (no
// resizing: that is the job's own work). One decompressor and one compressor
// serve every file, as a process that keeps its heap would.
//
//   zorvik_floor_job [-q QUALITY] [-s SIZE,SIZE,...] OUT_DIR PHOTO...
//
// Writes OUT_DIR/<n>-<size>.jpg; prints nothing but errors.
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Failure {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void Fail(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::fprintf(stderr, "zorvik_floor_job: %s\n", text);
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// The 4:3 (or 3:4) window of a picture: the largest that fits.
void Window(int width, int height, int& windowWidth, int& windowHeight)
{
    const bool portrait = height > width;
    const int longSide = portrait ? height : width;
    const int shortSide = portrait ? width : height;
    int keptLong = longSide;
    int keptShort = longSide * 3 / 4;
    if (keptShort > shortSide) {
        keptShort = shortSide;
        keptLong = shortSide * 4 / 3;
    }
    windowWidth = portrait ? keptShort : keptLong;
    windowHeight = portrait ? keptLong : keptShort;
}

std::vector<int> Sizes(const char* text)
{
    std::vector<int> sizes;
    for (const char* at = text; *at != '\0';) {
        char* end = nullptr;
        sizes.push_back(static_cast<int>(std::strtol(at, &end, 10)));
        at = *end == ',' ? end + 1 : end;
        if (sizes.back() <= 0)
            return {};
    }
    return sizes;
}

struct Coders {
    jpeg_decompress_struct in{};
    jpeg_compress_struct copy{};
    Failure failure{};
    // Grown, never cleared: a kept heap gives its pages once.
    std::unique_ptr<JSAMPLE[]> pixels;
    size_t capacity = 0;
    std::vector<JSAMPROW> rows;
};

bool Encode(Coders& coders, const std::string& name, int width, int height, int quality)
{
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "zorvik_floor_job: cannot write %s\n", name.c_str());
        return false;
    }
    if (setjmp(coders.failure.jump) != 0) {
        jpeg_abort_compress(&coders.copy);
        std::fclose(file);
        return false;
    }
    jpeg_compress_struct& copy = coders.copy;
    jpeg_stdio_dest(&copy, file);
    copy.image_width = static_cast<JDIMENSION>(width);
    copy.image_height = static_cast<JDIMENSION>(height);
    copy.input_components = 3;
    copy.in_color_space = JCS_RGB;
    jpeg_set_defaults(&copy);
    jpeg_set_quality(&copy, quality, TRUE);
    jpeg_start_compress(&copy, TRUE);
    jpeg_write_scanlines(&copy, coders.rows.data(), static_cast<JDIMENSION>(height));
    jpeg_finish_compress(&copy);
    std::fclose(file);
    return true;
}

// Decodes the photo into coders.pixels at the job's scale; false on a fault.
bool Decode(Coders& coders, const char* path, int largest)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "zorvik_floor_job: cannot open %s\n", path);
        return false;
    }
    if (setjmp(coders.failure.jump) != 0) {
        jpeg_abort_decompress(&coders.in);
        std::fclose(file);
        return false;
    }
    jpeg_decompress_struct& in = coders.in;
    jpeg_stdio_src(&in, file);
    jpeg_read_header(&in, TRUE);
    int windowWidth = 0;
    int windowHeight = 0;
    Window(static_cast<int>(in.image_width), static_cast<int>(in.image_height), windowWidth, windowHeight);
    // The job's choice: the strongest reduction that keeps the window's long
    // side at least the largest copy's.
    unsigned denominator = 8;
    while (denominator > 1 && std::max(windowWidth, windowHeight) < largest * static_cast<int>(denominator))
        denominator /= 2;
    in.scale_num = 1;
    in.scale_denom = denominator;
    in.dct_method = JDCT_FLOAT;
    in.out_color_space = JCS_RGB;
    jpeg_start_decompress(&in);
    const size_t width = in.output_width;
    const size_t height = in.output_height;
    if (width * 3 * height > coders.capacity) {
        coders.capacity = width * 3 * height;
        coders.pixels.reset(new JSAMPLE[coders.capacity]);
    }
    coders.rows.resize(height);
    for (size_t y = 0; y < height; ++y)
        coders.rows[y] = coders.pixels.get() + y * width * 3;
    while (in.output_scanline < in.output_height)
        jpeg_read_scanlines(&in, coders.rows.data() + in.output_scanline,
                            in.output_height - in.output_scanline);
    jpeg_finish_decompress(&in);
    std::fclose(file);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int quality = 90;
    std::vector<int> sizes{160, 640, 1024};
    int arg = 1;
    for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
        if (std::strcmp(argv[arg], "-q") == 0)
            quality = std::atoi(argv[arg + 1]);
        else if (std::strcmp(argv[arg], "-s") == 0)
            sizes = Sizes(argv[arg + 1]);
        else
            break;
    }
    if (argc - arg < 2 || sizes.empty() || quality < 1 || quality > 100) {
        std::fprintf(stderr, "usage: zorvik_floor_job [-q QUALITY] [-s SIZE,SIZE,...] OUT_DIR PHOTO...\n");
        return 2;
    }
    const std::string out = argv[arg++];
    const int largest = *std::max_element(sizes.begin(), sizes.end());

    Coders coders;
    coders.in.err = jpeg_std_error(&coders.failure.pub);
    coders.copy.err = coders.in.err;
    coders.failure.pub.error_exit = Fail;
    jpeg_create_decompress(&coders.in);
    jpeg_create_compress(&coders.copy);
    int failed = 0;
    for (int n = 0; arg < argc; ++arg, ++n) {
        if (!Decode(coders, argv[arg], largest)) {
            failed = 1;
            continue;
        }
        const int width = static_cast<int>(coders.in.output_width);
        const int height = static_cast<int>(coders.in.output_height);
        const bool portrait = height > width;
        for (const int size : sizes) {
            const int copyWidth = std::min(width, portrait ? size * 3 / 4 : size);
            const int copyHeight = std::min(height, portrait ? size : size * 3 / 4);
            if (!Encode(coders, out + "/" + std::to_string(n) + "-" + std::to_string(size) + ".jpg",
                        copyWidth, copyHeight, quality))
                failed = 1;
        }
    }
    jpeg_destroy_compress(&coders.copy);
    jpeg_destroy_decompress(&coders.in);
    return failed;
}
