// What one format will make of a picture, before anything is written beside
// it: the picture small with the format's window in it, and the copy as the
// per-file job writes it, with its length. The copy is made by that job's own
// step (SaveFormatOutput), into a temporary folder, from the source loaded as
// the job loads it for the same formats: its bytes and size are the written
// copy's.
#pragma once

#include "formats/Framing.h"
#include "formats/OutputFormat.h"
#include "platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zorvik {

// The long side of the picture shown small.
inline constexpr int32_t PreviewPictureSide = 240;

struct PreviewRequest {
    std::string picture;                // the source file
    std::vector<OutputFormat> formats;  // every format of a drop, as they stand
    std::size_t format = 0;             // the one previewed
};

struct FormatPreview {
    // Empty when all went well; else the reason, naming the file.
    std::string error;
    // The whole upright picture, its long side at most PreviewPictureSide,
    // and the format's window in it.
    Bitmap picture;
    CutRect window;
    // The copy as written, decoded; empty when the format writes none.
    Bitmap copy;
    std::size_t bytes = 0;    // the written file's length
    bool overBudget = false;  // not even the lowest quality reached the budget
};

// Loads, cuts, renders and encodes as a drop of `request.picture` on the
// window would, for the one format. Nothing is thrown; nothing is written
// beside the picture.
FormatPreview MakeFormatPreview(const PreviewRequest& request);

// The picture a preview shows after a drop of `paths`: the first that is a
// file of a kind Zorvik reads; `last` when none is (a folder, a text).
std::string PreviewPicture(const std::vector<std::string>& paths, std::string last);

}  // namespace zorvik
