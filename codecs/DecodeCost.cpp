/*
 * Checks a decode's cost against two bounds, picture size first, then reader buffers, where
 * exactly the limit still passes.
 */
#include "codecs/DecodeCost.h"

#include "platform/Bitmap.h"
#include "platform/Errors.h"

namespace zorvik {

bool DecodeTooLarge(const DecodeCost& cost)
{
    // The size check reports by raising, so its error becomes the answer; the message, and so the
    // name, is dropped.
    try {
        RefuseOversizedPicture("", cost.width, cost.height);
    } catch (const EInvalidGraphic&) {
        return true;
    }
    return cost.readerBytes > MaxPictureBufferBytes;
}

void RefuseOversizedDecode(const std::string& fileName, const DecodeCost& cost)
{
    RefuseOversizedPicture(fileName, cost.width, cost.height);
    if (cost.readerBytes > MaxPictureBufferBytes)
        throw EInvalidGraphic(fileName + ": picture too large to decode (" + std::to_string(cost.width) +
                              " x " + std::to_string(cost.height) + " pixels)");
}

}  // namespace zorvik
