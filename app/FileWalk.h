// The files of a job, gathered from the paths it names: zorvik-batch's PATH
// arguments, and the files and folders dropped on the window.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zorvik {

struct PathFailure {
    std::string path;
    std::string reason;
    std::size_t picturesBefore = 0;  // how many pictures the walk had found before it
};

struct FileList {
    std::vector<std::string> pictures;  // supported pictures, in walking order
    int skipped = 0;                    // files whose extension is not a picture kind we read
    std::vector<PathFailure> failures;  // PATHs that do not exist, folders that cannot be read
    bool stopped = false;               // the walk was stopped before its end
};

// What a long walk (a home folder, a network share) is told and tells.
struct WalkControl {
    // Set from another thread: the walk ends at the next entry it looks at.
    const std::atomic<bool>* stop = nullptr;
    // Called as pictures are found, with how many so far.
    std::function<void(std::size_t found)> found;
    // The folder chosen for the copies, when they do not go beside their
    // sources: never walked, wherever it lies.
    std::string outputFolder;
};

// Takes each PATH in turn: a file as it is (a picture, or counted as
// skipped); a folder's files directly in it, in name order; with `recursive`
// its sub-folders too, depth first in name order, but never an output folder
// (one named "Zorvik", or the control's outputFolder, however it is reached)
// and never through a link to a folder, so link
// loops cannot trap the walk. A link to a file counts as that file. Special
// files (pipes, devices) are skipped and counted.
FileList CollectFiles(const std::vector<std::string>& paths, bool recursive, const WalkControl& control = {});

}  // namespace zorvik
