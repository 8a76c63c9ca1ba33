/*
 * Builds the texts of a run's progress and summary and keeps one progress line up to date on a
 * stream. Update stores the counts and draws at a limited rate; Message puts a line of text above
 * the progress line by clearing it, writing and drawing it again from the stored counts. The flag
 * shown_ ties them together: it is true while a line stands on the terminal, and Clear does
 * nothing without it. Message sends its text through Printable, so control characters reach the
 * terminal only as escapes.
 */
#include "cli/Progress.h"

#include "platform/SysUtils.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace zorvik {

namespace {

// Redrawing more often than this only costs the terminal time.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

// Carriage return, then erase to the end of the line.
constexpr const char* ClearLine = "\r\x1b[K";

std::string Fixed1(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Rounds before splitting, so that 59.6 seconds give 1:00 and not 0:60. There are no hours: 3725
// seconds give 62:05.
std::string MinutesSeconds(double seconds)
{
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// C0 controls, DEL, and the C1 controls U+0080 to U+009F (C2 80 to C2 9F).
bool IsControl(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    // In a valid sequence the second byte is at least 0x80, so the upper bound is enough: C2 9B is
    // a control, C2 A0 is not.
    return sequence.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

}  // namespace

std::string Printable(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    auto escape = [&shown](std::string_view bytes) {
        for (const char c : bytes) {
            switch (c) {
            case '\t': shown += "\\t"; break;
            case '\n': shown += "\\n"; break;
            case '\r': shown += "\\r"; break;
            default: {
                // Room for the backslash, the x, two digits and the final NUL. The cast below
                // keeps a byte such as 0x9B from being widened as a negative number and printed
                // with more digits.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                shown += hex;
            }
            }
        }
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = Utf8SequenceLength(text.substr(at));
        // A byte that starts no valid sequence is taken alone, so reading picks up again at the
        // very next byte.
        const std::string_view sequence = text.substr(at, length == 0 ? 1 : length);
        // A terminal takes C0 and C1 controls (and, in its 8-bit mode, the
        // lone byte 0x9B) as commands, and bytes that are not UTF-8 as
        // anything: all of them are shown as escapes.
        if (length == 0 || IsControl(sequence))
            escape(sequence);
        else
            shown += sequence;
        at += sequence.size();
    }
    return shown;
}

std::string ProgressText(int done, int total, double seconds)
{
    std::string text = std::to_string(done) + "/" + std::to_string(total) + " files";
    // Both must be above zero, as each ends up as a divisor. With 37 of 120 files after 8.8
    // seconds the rate is 4.2, and the 83 left take 19.7 seconds, shown as 0:20.
    if (done > 0 && seconds > 0) {
        const double rate = done / seconds;
        text += ", " + Fixed1(rate) + " files/s, " + MinutesSeconds((total - done) / rate) + " left";
    }
    return text;
}

std::string SummaryText(int files, int outputs, int skipped, int failed, int warned, double seconds,
                        int upToDate)
{
    return std::to_string(files) + (files == 1 ? " file, " : " files, ") + std::to_string(outputs) +
           (outputs == 1 ? " output" : " outputs") + " written, " + std::to_string(skipped) + " skipped, " +
           (upToDate >= 0 ? std::to_string(upToDate) + " up to date, " : std::string()) +
           std::to_string(failed) + " failed, " +
           (warned > 0 ? std::to_string(warned) + " with warnings, " : std::string()) + Fixed1(seconds) +
           " s";
}

ProgressLine::ProgressLine(std::ostream& out, bool enabled)
    : out_(out), enabled_(enabled), start_(std::chrono::steady_clock::now())
{
}

ProgressLine::~ProgressLine() { Clear(); }

double ProgressLine::Seconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressLine::Update(int done, int total)
{
    // Stored even when nothing is drawn, so that Message redraws with the latest counts.
    done_ = done;
    total_ = total;
    const auto now = std::chrono::steady_clock::now();
    // The first draw and the one for the last file are not held back, so the line does not end on
    // an old count.
    if (!enabled_ || (shown_ && done < total && now - lastDraw_ < RedrawInterval))
        return;
    lastDraw_ = now;
    Draw();
}

void ProgressLine::Message(const std::string& text)
{
    if (shown_)
        out_ << ClearLine;
    out_ << Printable(text) << '\n';
    if (shown_)
        Draw();
    out_.flush();
}

void ProgressLine::Clear()
{
    if (!shown_)
        return;
    out_ << ClearLine << std::flush;
    shown_ = false;
}

void ProgressLine::Draw()
{
    // No newline: the cursor stays on the line, where the next ClearLine can erase it.
    out_ << ClearLine << ProgressText(done_, total_, Seconds()) << std::flush;
    shown_ = true;
}

}  // namespace zorvik
