// The progress line and the closing summary of zorvik-batch.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>

namespace zorvik {

// The text with its control characters escaped (\t, \n, \r, \x1B, the C1
// controls as \xC2\x9B...) and every byte that is not part of a UTF-8 letter
// as \xE9, so that a file name cannot break a line or drive the terminal.
// UTF-8 letters stay as they are.
std::string Printable(std::string_view text);

// "37/120 files, 4.2 files/s, 0:20 left"; no rate and time before the first
// file is done.
std::string ProgressText(int done, int total, double seconds);

// "120 files, 360 outputs written, 3 skipped, 1 failed, 28.4 s"; with files
// written with warnings, "..., 1 failed, 2 with warnings, 28.4 s". With
// `upToDate` 0 or more (a run with --update), "..., 3 skipped, 12 up to
// date, 1 failed, ...".
std::string SummaryText(int files, int outputs, int skipped, int failed, int warned, double seconds,
                        int upToDate = -1);

// A progress line rewritten in place on a terminal. Other messages go through
// Message, which clears the line first, prints the message Printable (one
// line), and draws the line again afterwards. Not thread-safe: the batch runner calls it one thread at a
// time.
class ProgressLine {
public:
    ProgressLine(std::ostream& out, bool enabled);
    ~ProgressLine();  // leaves the terminal on a fresh line

    void Update(int done, int total);
    void Message(const std::string& text);
    // Removes the line, before the summary.
    void Clear();
    double Seconds() const;

private:
    void Draw();

    std::ostream& out_;
    bool enabled_;
    bool shown_ = false;
    int done_ = 0;
    int total_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace zorvik
