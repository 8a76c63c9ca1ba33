/*
 * Tells from the text of a path whether a picture is an output of an earlier run, and counts on
 * disk the sub-folders that a run without recursion passes by. Both answers compare against the
 * folder name that OutputFolderName derives, so filter and count agree on what an output folder
 * is.
 */
#include "cli/BatchPaths.h"

#include "app/FileNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace zorvik {

namespace {

// The name of the folder the outputs go to, as FileNames makes it.
std::string OutputFolderName()
{
    std::string folder = OutputFolder("picture");
    folder.pop_back();  // its separator
    return folder;
}

// The last name of a path, a trailing separator aside.
std::filesystem::path LastName(const std::string& path)
{
    // "a/b/" keeps its trailing separator when normalised and so has an empty file name; its
    // parent "a/b" then gives "b".
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    return normal.has_filename() ? normal.filename() : normal.parent_path().filename();
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

int SubfoldersOf(const std::string& folder, const std::string& outputFolder)
{
    // A folder that cannot be opened counts as 0; the deleter runs only for a non-null handle.
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == outputFolder)
            continue;
        struct stat info {};
        // lstat: a link to a folder is never walked.
        std::string path = folder;
        path += '/';
        path += name;
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            ++count;
    }
    return count;
}

}  // namespace

bool InOutputFolder(const std::string& file)
{
    // Only the direct parent counts: "x/Zorvik/sub/b.jpg" is not an output.
    const std::filesystem::path normal = std::filesystem::path(file).lexically_normal();
    return normal.parent_path().filename() == OutputFolderName();
}

int LeaveOutOutputs(std::vector<std::string>& pictures)
{
    const auto kept = std::remove_if(pictures.begin(), pictures.end(), InOutputFolder);
    // Counted before erase, which invalidates `kept`: with 5 pictures and 2 outputs, 5 - 3 = 2.
    const auto count = static_cast<int>(pictures.end() - kept);
    pictures.erase(kept, pictures.end());
    return count;
}

int SubfoldersNotWalked(const std::vector<std::string>& paths)
{
    const std::string outputFolder = OutputFolderName();
    int count = 0;
    for (const std::string& path : paths) {
        struct stat info {};
        // stat follows links, so a link to a folder given as a PATH is counted into, unlike one
        // found inside a folder.
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && LastName(path) != outputFolder)
            count += SubfoldersOf(path, outputFolder);
    }
    return count;
}

}  // namespace zorvik
