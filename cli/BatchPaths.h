// What zorvik-batch adds to the walk of its PATHs: the outputs of an earlier
// run left out when they are named one by one (as find lists them), and the
// sub-folders a run without -r did not enter.
#pragma once

#include "app/CopyPlace.h"
#include "formats/OutputFormat.h"

#include <ctime>
#include <string>
#include <vector>

namespace zorvik {

// Whether the file lies directly in a "Zorvik" folder, where outputs go. The
// path is taken as written ("a/Zorvik/./b.jpg" is in one), without following
// links.
bool InOutputFolder(const std::string& file);

// Leaves out the pictures that lie in an output folder (a "Zorvik" one, or
// anywhere under `outputFolder` when one is chosen), so that a run over
// names listed by find does not copy the copies; returns how many.
int LeaveOutOutputs(std::vector<std::string>& pictures, const std::string& outputFolder = {});

// Whether every copy `place` names for `source` by the formats that produce
// one exists and was last written after both the source and `notBefore`
// (the settings' time; none when 0). Names holding the copy's size cannot
// be known before the picture is read: never up to date.
bool CopiesUpToDate(const std::vector<OutputFormat>& formats, const CopyPlace& place,
                    const std::string& source, const struct timespec& notBefore);

// The time a file was last written; zero when it cannot be read.
struct timespec ModifiedTime(const std::string& path);

// The sub-folders that the folders among `paths` hold and a walk with -r
// would enter (neither output folders, "Zorvik" ones or `outputFolder`, nor
// links to folders).
int SubfoldersNotWalked(const std::vector<std::string>& paths, const std::string& outputFolder = {});

}  // namespace zorvik
