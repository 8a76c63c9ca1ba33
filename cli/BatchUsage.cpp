// zorvik-batch's --help: every option and what it prints.
#include "cli/BatchOptions.h"

#include "app/SourceLoading.h"

#include <string>

namespace zorvik {

namespace {

// The extensions read, in lines of at most 78 characters, indented by two.
std::string WrappedExtensions()
{
    // Finished lines gather in text, the one being filled in line. A line starts as one space and
    // each word brings another before it, which makes the indent of two: the first word "a," gives
    // two spaces and "a,".
    std::string text, line = " ";
    // Taken from SupportedExtensionsText at each call instead of being written out in the help, so
    // the help follows that list. The loop counts on a comma and a space between the extensions:
    // with another separator the whole list would be one word and would not wrap.
    const std::string all = SupportedExtensionsText();
    std::size_t at = 0;
    // Each pass takes one word and moves at past it: with "a, bb" at goes from 0 to 3 to 5, the
    // length, and the loop ends. An empty list skips the loop and gives a single space.
    while (at < all.size()) {
        std::size_t end = all.find(", ", at);
        // The comma stays with the word before it, so that a wrapped line ends in a comma and none
        // starts with one. In "a, bb" the comma is found at 1, end becomes 2 and the word is "a,";
        // the last word has no separator after it and runs to the end of the string.
        end = end == std::string::npos ? all.size() : end + 1;
        const std::string word = all.substr(at, end - at);
        // The 1 is the space put before the word. A line of 70 characters still takes a word of 7,
        // which makes it 78, but not one of 8; the newline is not counted. Words are not split, so
        // an extension stays whole.
        if (line.size() + 1 + word.size() > 78) {
            text += line + "\n";
            // Back to the single space, so that the next line gets the same indent as the first.
            line = " ";
        }
        line += " " + word;
        // After a comma, end stands on the space of the separator. It is skipped, or the next word
        // would begin with it and stand two spaces from the one before. After the last word there
        // is nothing to skip, and at equals the length.
        at = end + (end < all.size() ? 1 : 0);
    }
    // The line still being filled has to be added here, since the loop moves a line to text only
    // when the next word does not fit on it. It gets no newline, because UsageText goes on with a
    // semicolon right after the last extension.
    return text + line;
}

}  // namespace

// Joins two raw literals around the wrapped list of extensions. The first ends in a newline, so
// that the list starts on a line of its own; the second starts with the semicolon that closes the
// list. The std::string between them is what lets + join the parts, as two bare literals cannot be
// added. All but the extensions is fixed text: when a range, a default or an exit status changes
// in the program, it has to be changed here by hand.
std::string UsageText()
{
    // A raw literal prints line breaks, indents and backslashes as they stand: the columns here
    // are those the user sees, and a backslash ending an example line is output, not a joined
    // line. The text begins right after the opening parenthesis, since a line break there would
    // print an empty first line. Quotes need no escape, but a closing parenthesis directly
    // followed by a quote ends the literal, so the text must not contain that pair.
    return R"(Usage: zorvik-batch [OPTIONS] PATH...
       zorvik-batch [OPTIONS] --files-from FILE [PATH...]

Writes resized 4:3 JPEG (or WebP, AVIF) copies of pictures, exactly as a
drop on the Zorvik window does: for photos/beach.jpg and the formats S, N
and B, photos/Zorvik/beach-S.jpg, beach-N.jpg and beach-B.jpg. A PATH is a
picture or a folder; other files are skipped and counted. Pictures are the
files named, in any letter case,
)" + WrappedExtensions() +
           R"(;
one whose content is another of these kinds (a PNG saved as .jpg) is read
as what it holds. Files in a "Zorvik" folder are outputs: skipped and
counted, even when named, so that a run never copies the copies.
Photos are turned upright as their EXIF orientation says (portraits give 3:4
copies) and converted to sRGB from an embedded colour profile; the copies
carry no EXIF data unless keep= is given.

The formats are the window's own, read from its settings file; nothing is
ever written back to that file.

Options:
  -f, --format NAME=LONGSIDE[,quality=Q][,corners[=COLOUR]][,type=KIND]
               [,max-size=SIZE][,shape=SHAPE][,cut=CUT][,sharpen=LEVEL]
               [,enlarge=no][,resample=HOW][,keep=WHAT][,comment=no]
               [,jpeg=CODING][,min-quality=Q][,caption=TEXT]
                      turn format NAME (S, N or B) on for this run with these
                      settings alone: long side 1 to 16384 pixels, quality
                      1 to 100 on the kind's own scale (default: JPEG 90,
                      WebP 80, AVIF 50), rounded corners in COLOUR (red,
                      #ff0000, #f00, clNavy, $00C08040 or a number; default
                      clWhite), the kind of file KIND: jpeg (default), webp
                      or avif (beach-N.webp), a byte budget SIZE: at most
                      SIZE bytes, k and m for 1024 and 1024*1024, any
                      case, the B optional (max-size=60k or max-size=60KB:
                      the highest quality, up to Q, whose
                      file fits; a warning when not even the lowest does,
                      the file is still written), the SHAPE of the copy:
                      4:3 (default), 3:2, 16:9, 1:1 or picture (not cut: the
                      short side follows the picture; portraits take the
                      shape turned), where to CUT it: top-left (default),
                      centre (or center) or attention (the part that draws
                      the eye: edges, strong colours, skin), sharpening
                      after the resize LEVEL: off (default), light or
                      strong, never enlarge: enlarge=no (a picture whose
                      cut is shorter than LONGSIDE is copied at its own
                      size), the resampler HOW: designed (default) or
                      fine (beyond the original design: centred, weights
                      that sum to one, rounded; flat areas stay flat), the
                      source's metadata the copy keeps
                      WHAT: rights (the copyright notice and the author),
                      date (the date taken), rights+date, or none
                      (default; never the position, serial numbers or
                      thumbnails), comment=no to leave out the JPEG
                      comment that names the program, the JPEG CODING: baseline (default) or
                      progressive (the same pixels in fewer bytes), quality
                      auto, auto:high or auto:low (the smallest file whose
                      look, by SSIMULACRA 2, scores at least 78, 85 or 70;
                      with max-size too the smaller file, warned when the
                      budget keeps the look below), the lowest quality a
                      budget may take min-quality=Q (a copy that fits only
                      below it is written at Q and warned; without it, a
                      budget's quality below 30, AVIF's below 20, is
                      warned), a caption (last, it takes the rest of the
                      text, commas too); once per format. The formats not
                      given with -f stay as the settings file has them (a
                      line at the start says which come from where);
                      --only leaves them out
      --only NAMES    produce only these formats (e.g. S,N); others are off
      --settings FILE read the formats from FILE instead of the window's
                      settings file (~/.config/BrellixInfo/zorvik.ini)
      --settings-path print the settings file a run would read (the
                      window's, or that of --settings) and exit; an empty
                      line when no configuration folder is known
  -r, --recursive     descend into sub-folders (never through links to
                      folders); "Zorvik" folders, where the outputs go, are
                      left out, even when named as a PATH
      --no-auto-orient
                      keep photos as stored: do not turn them upright as
                      their EXIF orientation says (portraits then come out
                      4:3 and lying on their side)
      --keep-colours  take the pixels of a photo with an embedded colour
                      profile (Adobe RGB, Display P3...) as sRGB, instead of
                      converting them to sRGB
      --files-from FILE
                      take further PATHs from FILE, one a line ('-': read
                      them from standard input; a carriage return ending a
                      line, as Windows writes them, is not part of the
                      name); each is taken as a PATH given on the command
                      line is, after those
  -0, --null          the names of --files-from end in NUL bytes, not in
                      line ends (as find -print0 writes them)
      --output DIR    write every copy under DIR instead of a "Zorvik"
                      folder beside its picture: a folder PATH's tree is
                      made again under DIR (Pics/2024/a.jpg from PATH Pics
                      gives DIR/2024/a-N.jpg), a picture named alone goes
                      into DIR; DIR is never walked
      --name PATTERN  name the copies by PATTERN, the kind's extension
                      added: {name} (the picture's name without its
                      extension), {format} (S, N or B), {width} and
                      {height} (the copy's); default {name}-{format}. No
                      '/', no leading '.', and {format} when two formats of
                      one kind are on
      --update        leave out a picture whose every copy exists and is
                      newer than the picture and the settings file (when
                      a format comes from it), counted "up to date"; a
                      change of -f is not seen (a new --output or --name
                      makes new copies); not with {width} or {height}
  -j, --jobs N        process N files at once, 1 to 1024 (default: one per
                      core)
  -q, --quiet         no progress line and no summary; failures still show
  -v, --verbose       say the quality each copy got where a byte budget or
                      quality=auto chose it (and its look's score)
  -h, --help          show this text
      --version       show the version

A damaged picture (a JPEG whose data end early or are corrupt) is copied as
far as it decodes, and a copy over its byte budget even at the lowest quality
is written; each is reported with a line "warning: PATH: ..." and counted
"with warnings" in the summary; neither fails the run.

Ctrl+C starts no further file: the files under way are finished and the
run ends with "Stopped: D of N files" and its summary; a second Ctrl+C ends
it at once.

Exit status: 0 when every file succeeded, warnings or not; 1 when any file or
PATH failed (a PATH that does not exist included); 2 for a bad command line,
an unreadable settings file or no format turned on; 130 when stopped by
Ctrl+C.

Example:
  zorvik-batch -r -j 4 -f S=160,corners=clNavy -f N=640,quality=85 \
      -f B=1024,caption="Jane Doe 2024" ~/Pictures/holiday
  zorvik-batch -f S=160,type=webp,max-size=20k \
      -f N=640,type=avif,max-size=60k photos/
  zorvik-batch -f S=160,shape=1:1,cut=attention,sharpen=light \
      -f N=640,shape=3:2,cut=centre photos/
  find ~/Pictures -name '*.jpg' -not -path '*/Zorvik/*' -print0 |
      zorvik-batch -0 --files-from - -f N=640
)";
}

}  // namespace zorvik
