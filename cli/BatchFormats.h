// The formats of one zorvik-batch run: the window's three panels, read from
// its settings file once, with the command line's changes applied in memory.
#pragma once

#include "cli/BatchOptions.h"
#include "formats/OutputFormat.h"

#include <string>
#include <vector>

namespace zorvik {

// Where the window keeps its settings: the application-data folder followed
// by "BrellixInfo/zorvik.ini"; empty when that folder is unknown.
std::string DefaultSettingsPath();

// The formats "S", "N" and "B": the values of the window's panels, built as
// the window builds them, each loaded with LoadFormatSettings from the
// settings file (an empty one when the file does not exist) after the -f and
// --only changes were written into its in-memory copy. The file on disk is
// never written. Errors of reading the file, or a colour in it that is not a
// colour, raise naming the file.
std::vector<OutputFormat> LoadBatchFormats(const BatchOptions& options, const std::string& settingsPath);

// Whether at least one format writes a file.
bool AnyFormatProduces(const std::vector<OutputFormat>& formats);

}  // namespace zorvik
