/*
 * Formats the batch program's status texts and keeps one terminal line up to date with them.
 * Update stores the counts and redraws at a limited rate, while Message takes the line away,
 * prints, and draws it back from the stored counts. Whether the line is on screen is kept in
 * shown_, so a disabled line never writes the erase sequence.
 */
#include "cli/Progress.h"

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

std::string MinutesSeconds(double seconds)
{
    // Rounded before it is split, so 59.6 gives "1:00" and not "0:60". Minutes are not folded into
    // hours: 3700 gives "61:40".
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string Printable(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // char may be signed; without the cast the bytes of UTF-8 letters could be negative and be
        // escaped as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
            continue;
        }
        switch (c) {
        case '\t': shown += "\\t"; break;
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        default: {
            // Backslash, x, two digits and the closing NUL.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        }
        }
    }
    return shown;
}

std::string ProgressText(int done, int total, double seconds)
{
    std::string text = std::to_string(done) + "/" + std::to_string(total) + " files";
    // Both tests guard a division: by the seconds here and by the rate below. With 30 of 120 done
    // in 15 s, the rate is 2.0 and 90 / 2.0 gives "0:45 left".
    if (done > 0 && seconds > 0) {
        const double rate = done / seconds;
        text += ", " + Fixed1(rate) + " files/s, " + MinutesSeconds((total - done) / rate) + " left";
    }
    return text;
}

std::string SummaryText(int files, int outputs, int skipped, int failed, int warned, double seconds)
{
    return std::to_string(files) + (files == 1 ? " file, " : " files, ") + std::to_string(outputs) +
           (outputs == 1 ? " output" : " outputs") + " written, " + std::to_string(skipped) + " skipped, " +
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
    // Stored even when the redraw is skipped, so that a Message in between draws the current
    // counts.
    done_ = done;
    total_ = total;
    const auto now = std::chrono::steady_clock::now();
    // The first draw and the one for the last file are not held back by the interval.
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
    // Without a line to draw, nothing before this has flushed the message.
    out_.flush();
}

void ProgressLine::Clear()
{
    // Makes a second call harmless, such as the destructor's after an explicit Clear.
    if (!shown_)
        return;
    out_ << ClearLine << std::flush;
    shown_ = false;
}

void ProgressLine::Draw()
{
    out_ << ClearLine << ProgressText(done_, total_, Seconds()) << std::flush;
    shown_ = true;
}

}  // namespace zorvik
