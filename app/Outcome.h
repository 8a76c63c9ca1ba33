// What became of a file, as data: the window and zorvik-batch put it into
// words, each in its own language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace zorvik {

// A copy written, but not as asked.
struct FileWarning {
    enum class Kind {
        EndsEarly,   // the source's data end early: the copy is incomplete
        Corrupt,     // the source's data are corrupt: the copy may show it
        OverBudget,  // the copy is over its byte budget at the lowest quality
        CaptionCut,  // the caption is wider than the copy: its end is cut off
        // The budget's choices: a quality that ruins the look without a floor, a look short of its aim.
        LowQuality,
        LookShort,
    };
    Kind kind = Kind::Corrupt;
    std::string path;       // the source; for OverBudget and CaptionCut, the copy
    std::size_t bytes = 0;  // OverBudget: the copy's size
    int64_t budget = 0;     // OverBudget, LowQuality, LookShort: its budget
    // OverBudget with a floor: the floor; LowQuality and LookShort: the quality chosen; 0: none.
    int32_t quality = 0;
    int32_t aim = 0;  // LookShort: the score aimed at

    bool operator==(const FileWarning&) const = default;
};

// The quality a copy was encoded at where a search chose it (a budget, a
// look aimed at), and its look's score when one was aimed at (else 0).
struct CopyQuality {
    std::string path;
    int32_t quality = 0;
    double score = 0;
    int encodes = 0;  // how many encodes the search took; 0: not told

    bool operator==(const CopyQuality&) const = default;
};

// The copies of a drop whose quality was chosen by their look: how many,
// and their qualities' sum, for their mean.
struct LookQualities {
    int copies = 0;
    int64_t qualitySum = 0;

    // Counts `copy` when a look was aimed at (it has a score).
    void Add(const CopyQuality& copy)
    {
        if (copy.score == 0)
            return;
        ++copies;
        qualitySum += copy.quality;
    }
    // Rounded to the nearest; 0 without copies.
    int32_t Average() const
    {
        return copies == 0 ? 0 : static_cast<int32_t>((2 * qualitySum + copies) / (2 * copies));
    }

    bool operator==(const LookQualities&) const = default;
};

// Why a file, or a drop, failed.
struct FileError {
    enum class Kind {
        None,
        Raised,      // an error with its own message, which names the file
        Unexpected,  // something thrown that carries no message
    };
    Kind kind = Kind::None;
    std::string message;       // Raised
    bool memoryShort = false;  // the memory ran short: the file may fit another time

    static FileError Of(std::string message) { return {Kind::Raised, std::move(message)}; }
    static FileError Unknown() { return {Kind::Unexpected, {}}; }
    bool Failed() const { return kind != Kind::None; }
    bool operator==(const FileError&) const = default;
};

}  // namespace zorvik
