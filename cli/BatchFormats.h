// The formats of one zorvik-batch run: those of the window's three panels, read
// from its settings file once, or made from the command line.
#pragma once

#include "cli/BatchOptions.h"
#include "formats/OutputFormat.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace zorvik {

// Where the window keeps its settings: the application-data folder followed
// by "BrellixInfo/zorvik.ini"; empty when that folder is unknown.
std::string DefaultSettingsPath();

// The formats "S", "N" and "B" of the run, in that order. A format given with
// -f is that value alone (one -f per name); any other is the value that
// the window's panel, built as the window builds it, holds after reading its
// section of the settings file (ReadFormat; an empty file when
// it does not exist). --only then turns off the formats it leaves out. The file is
// never written. Errors of reading the file, or a colour in a section read
// that is not a colour, raise naming the file (and the section and key). The
// values of a section read that say something else than they read as
// (SectionWarnings) are told on `warnings` (standard error), one line each.
std::vector<OutputFormat> LoadBatchFormats(const BatchOptions& options, const std::string& settingsPath,
                                           std::ostream* warnings = nullptr);

// The value of one -f: that of the window's panel with these settings typed
// in, the quality left empty when not given.
OutputFormat FormatFromOverride(const FormatOverride& format);

// Whether at least one format writes a file.
bool AnyFormatProduces(const std::vector<OutputFormat>& formats);

}  // namespace zorvik
