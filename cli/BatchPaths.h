// What zorvik-batch adds to the walk of its PATHs: the outputs of an earlier
// run left out when they are named one by one (as find lists them), and the
// sub-folders a run without -r did not enter.
#pragma once

#include <string>
#include <vector>

namespace zorvik {

// Whether the file lies directly in a "Zorvik" folder, where outputs go. The
// path is taken as written ("a/Zorvik/./b.jpg" is in one), without following
// links.
bool InOutputFolder(const std::string& file);

// Leaves out the pictures that lie in an output folder, so that a run over
// names listed by find does not copy the copies; returns how many.
int LeaveOutOutputs(std::vector<std::string>& pictures);

// The sub-folders that the folders among `paths` hold and a walk with -r
// would enter (neither "Zorvik" folders nor links to folders).
int SubfoldersNotWalked(const std::vector<std::string>& paths);

}  // namespace zorvik
