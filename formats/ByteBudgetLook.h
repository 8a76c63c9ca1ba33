// A format's copy encoded at the quality its budget, its floor and its look
// choose: the searches of ByteBudget over the one rendered picture, with the
// look scored on the copy decoded back by its kind's own reader.
#pragma once

#include "codecs/KeptMetadata.h"
#include "formats/ByteBudget.h"
#include "formats/OutputFormat.h"
#include "platform/Bitmap.h"

#include <string>

namespace zorvik {

// `encoded`, a file of `kind` as EncodePicture makes it, decoded to 24 bits.
// Raises EInvalidGraphic when its reader refuses it.
Bitmap DecodeEncodedCopy(const std::string& encoded, OutputKind kind);

// `picture` encoded for `format`, which has a budget or a look aimed at (or
// both): the choice of SearchQuality, between the floor (or 1) and the
// format's quality (100 with a look), the score being SSIMULACRA 2 of the
// copy decoded back against `picture`. JPEG copies carry `metadata`.
BudgetChoice EncodeAtChosenQuality(const OutputFormat& format, const Bitmap& picture,
                                   const std::string& comment, const MetadataBlocks& metadata = {});

// Whether `choice`, made for `format`, took a quality low enough to ruin the
// look without the user asking for it: the budget lowered it below
// LowQualityWarningBelow and no floor was set.
bool LowQualityChosen(const OutputFormat& format, const BudgetChoice& choice);

}  // namespace zorvik
