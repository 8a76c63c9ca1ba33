// The formats of one zorvik-batch run: the window's three panels, read from
// its settings file once, with the command line's changes applied in memory.
#pragma once

#include "cli/BatchOptions.h"
#include "formats/ZorvikFrame.h"

#include <memory>
#include <string>
#include <vector>

namespace zorvik {

// Where the window keeps its settings: the application-data folder followed
// by "BrellixInfo/zorvik.ini"; empty when that folder is unknown.
std::string DefaultSettingsPath();

// The panels "S", "N" and "B", built as the window builds them, each loaded
// with LoadFormatSettings from the settings file (an empty one when the file
// does not exist) after the -f and --only changes were written into its
// in-memory copy. The file on disk is never written. Errors of reading the
// file, or a colour in it that is not a colour, raise naming the file.
std::vector<std::unique_ptr<TZKFormatFrame>> LoadBatchFormats(const BatchOptions& options,
                                                              const std::string& settingsPath);

// Whether at least one panel writes a file (enabled, with a positive size).
bool AnyFormatProduces(const std::vector<std::unique_ptr<TZKFormatFrame>>& frames);

// The panels as the pipeline takes them.
std::vector<const TZKFormatFrame*> FramePointers(const std::vector<std::unique_ptr<TZKFormatFrame>>& frames);

}  // namespace zorvik
