/*
 * Reads and writes JPEG files through the bound vendor library, with a property block carrying
 * both the requests and the answers. IjlBlock ties the library's init and free calls to an
 * object's lifetime, and DescribeBitmap points the block at a bitmap's memory for either
 * direction. The entry points are called without a null check, so IjlUsable must have returned
 * true beforehand. When reading, ReadHeader comes before ReadPixels, which relies on the channel
 * count it stored.
 */
#include "codecs/IjlCodec.h"

#include "codecs/IJL.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"

namespace zorvik {

// One property block of the library, freed when it was initialised.
class IjlBlock {
public:
    IjlBlock() : properties_(std::make_unique<IjlProperties>()) {}
    ~IjlBlock() { Free(); }
    IjlBlock(const IjlBlock&) = delete;
    IjlBlock& operator=(const IjlBlock&) = delete;

    // The library reports success as 0; only then does the block need freeing.
    bool Init()
    {
        initialised_ = ijlInit(properties_.get()) == 0;
        return initialised_;
    }
    void Free()
    {
        if (initialised_)
            ijlFree(properties_.get());
        // Clearing the flag makes a second Free do nothing, so an explicit call and the destructor
        // can both run.
        initialised_ = false;
    }
    bool Initialised() const { return initialised_; }
    IjlProperties* operator->() { return properties_.get(); }
    IjlProperties* get() { return properties_.get(); }

private:
    std::unique_ptr<IjlProperties> properties_;  // zero-filled, as the library wants it
    bool initialised_ = false;
};

namespace {

// Hands the library the bitmap's pixel memory with the height's sign telling
// the row order: negative for rows stored bottom-up, positive for top-down.
void DescribeBitmap(IjlProperties& block, Bitmap& bitmap)
{
    const int32_t height = bitmap.Height();
    const bool topDown = bitmap.RowDistance() >= 0;
    block.DIBWidth = static_cast<uint32_t>(bitmap.Width());
    block.DIBHeight = topDown ? height : -height;
    // The library gets the lowest address of the pixels. For a bottom-up bitmap 100 rows high that
    // is row 99, passed with a height of -100. An empty bitmap has no row to ask for, so it gets
    // null.
    block.DIBBytes = height == 0 ? nullptr : bitmap.ScanLine(topDown ? 0 : height - 1);
    block.DIBChannels = 3;
    block.DIBColor = IJL_BGR;
    block.DIBPadBytes = static_cast<uint32_t>(RowPadding(bitmap.Width(), 3));
}

int ReadMode(uint8_t scaleLevel)
{
    switch (scaleLevel) {
    case 1: return IJL_JFILE_READONEHALF;
    case 2: return IJL_JFILE_READONEQUARTER;
    case 3: return IJL_JFILE_READONEEIGHTH;
    // Level 0 and anything above 3 read at full size.
    default: return IJL_JFILE_READWHOLEIMAGE;
    }
}

}  // namespace

// --- reading -------------------------------------------------------------------

IjlFileReader::IjlFileReader(const std::string& fileName) : block_(std::make_unique<IjlBlock>())
{
    if (block_->Init())
        (*block_)->JPGFile = fileName.c_str();
}

IjlFileReader::~IjlFileReader() = default;

bool IjlFileReader::Ready() const { return block_->Initialised(); }

std::optional<IjlHeader> IjlFileReader::ReadHeader()
{
    if (!Ready() || ijlRead(block_->get(), IJL_JFILE_READPARAMS) != 0)
        return std::nullopt;
    // Kept for ReadPixels, which names the file's colour space from it: gray for 1 channel,
    // otherwise YCbCr.
    channels_ = (*block_)->JPGChannels;
    return IjlHeader{(*block_)->JPGWidth, (*block_)->JPGHeight, channels_};
}

bool IjlFileReader::ReadPixels(Bitmap& bitmap, uint8_t scaleLevel)
{
    (*block_)->JPGColor = channels_ == 1 ? IJL_G : IJL_YCBCR;
    DescribeBitmap(*block_->get(), bitmap);
    return ijlRead(block_->get(), ReadMode(scaleLevel)) == 0;
}

// --- writing -------------------------------------------------------------------

void IjlWriteFile(Bitmap& bitmap, const std::string& fileName, uint8_t quality, const std::string& comment)
{
    IjlBlock block;
    if (!block.Init())
        return;  // the library cannot work: nothing is written, as without it

    AtomicFile file(fileName);
    DescribeBitmap(*block.get(), bitmap);
    block->JPGFile = file.TemporaryPath().c_str();
    block->JPGWidth = static_cast<uint32_t>(bitmap.Width());
    block->JPGHeight = static_cast<uint32_t>(bitmap.Height());
    block->JPGChannels = 3;
    block->JPGColor = IJL_YCBCR;
    block->jquality = quality;
    // The length includes the terminating zero and must fit 16 bits: "abc" gives 4.
    block->CommentSize = static_cast<uint16_t>(comment.size() + 1);
    block->CommentText = comment.c_str();
    const int result = ijlWrite(block.get(), IJL_JFILE_WRITEWHOLEIMAGE);
    // The block is freed before the result is acted on, so the library has finished with it before
    // the rename or the throw.
    block.Free();

    if (result != 0) {
        const char* text = ijlErrorStr(result);
        throw EWriteError("Error writing JPEG to file. " + std::string(text ? text : ""));
    }
    file.Commit();
}

}  // namespace zorvik
