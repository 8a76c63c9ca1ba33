/*
 * Settles which pictures a batch run skips as earlier output or as already done, and how many
 * sub-folders it passed by. A folder counts as output by its name, compared as text, or by being
 * the chosen folder, which is recognised through resolved paths or through device and inode
 * numbers. Whether copies are current rests on modification times alone. The functions share no
 * state, and a file system call that fails becomes a plain answer such as zero, an empty path or
 * false.
 */
#include "cli/BatchPaths.h"

#include "app/FileNames.h"
#include "formats/OutputKind.h"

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
    // "a/b/" has an empty last name once normalised, so its parent "a/b" supplies "b".
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    return normal.has_filename() ? normal.filename() : normal.parent_path().filename();
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

int SubfoldersOf(const std::string& folder, const std::string& outputFolder, const struct stat* chosen)
{
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    // A folder that cannot be opened counts as having no sub-folders.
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
        // Device and inode identify the chosen folder however its path was spelled, even through a
        // link.
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
            !(chosen != nullptr && info.st_dev == chosen->st_dev && info.st_ino == chosen->st_ino))
            ++count;
    }
    return count;
}

// The path with links and ".." resolved; empty when it cannot be.
std::string ResolvedPath(const std::string& path)
{
    std::error_code error;
    // A bare "b.jpg" has an empty parent path, which stands for the current folder.
    const std::filesystem::path resolved = std::filesystem::canonical(path.empty() ? "." : path, error);
    return error ? std::string() : resolved.string();
}

bool Before(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

struct timespec ModifiedTime(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return info.st_mtim;
}

bool CopiesUpToDate(const std::vector<OutputFormat>& formats, const CopyPlace& place,
                    const std::string& source, const struct timespec& notBefore)
{
    if (PatternUsesSize(place.Choice().pattern))
        return false;
    const struct timespec sourceTime = ModifiedTime(source);
    bool any = false;
    for (const OutputFormat& format : formats) {
        if (!format.Produces())
            continue;
        struct stat copy {};
        // The zero sizes never reach a name, as patterns that use the size have returned above.
        const std::string name = place.CopyName(source, format.name, KindExtension(format.kind), 0, 0);
        // Written in the same tick of the clock as the source counts as
        // older: the copy may have been made from the file before its change.
        if (::stat(name.c_str(), &copy) != 0 || !S_ISREG(copy.st_mode) || !Before(sourceTime, copy.st_mtim) ||
            !Before(notBefore, copy.st_mtim))
            return false;
        any = true;
    }
    // Stays false when no format produces a copy, so such a picture is not reported as up to date.
    return any;
}

bool InOutputFolder(const std::string& file)
{
    const std::filesystem::path normal = std::filesystem::path(file).lexically_normal();
    // Only the immediate parent is compared: a file in a sub-folder of an output folder does not
    // match.
    return normal.parent_path().filename() == OutputFolderName();
}

int LeaveOutOutputs(std::vector<std::string>& pictures, const std::string& outputFolder)
{
    // Also empty when the chosen folder cannot be resolved; then only the name test applies.
    const std::string chosen = outputFolder.empty() ? std::string() : ResolvedPath(outputFolder);
    const auto kept = std::remove_if(pictures.begin(), pictures.end(), [&](const std::string& picture) {
        if (InOutputFolder(picture))
            return true;
        if (chosen.empty())
            return false;
        const std::string folder = ResolvedPath(std::filesystem::path(picture).parent_path().string());
        // The added slash keeps "/outer" from matching a chosen "/out".
        return folder == chosen || folder.starts_with(chosen + "/");
    });
    // Counted before the erase, which invalidates these iterators.
    const auto count = static_cast<int>(pictures.end() - kept);
    pictures.erase(kept, pictures.end());
    return count;
}

int SubfoldersNotWalked(const std::vector<std::string>& paths, const std::string& chosenFolder)
{
    const std::string outputFolder = OutputFolderName();
    struct stat chosenInfo {};
    // Null means no folder is exempt by identity.
    const struct stat* chosen =
        !chosenFolder.empty() && ::stat(chosenFolder.c_str(), &chosenInfo) == 0 ? &chosenInfo : nullptr;
    int count = 0;
    for (const std::string& path : paths) {
        struct stat info {};
        // stat follows links, so a link to a folder given as a path is looked into, unlike links
        // found inside one.
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && LastName(path) != outputFolder)
            count += SubfoldersOf(path, outputFolder, chosen);
    }
    return count;
}

}  // namespace zorvik
