#include "app/FileWalk.h"

#include "app/ZorvikMain.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace zorvik {

namespace {

// The name of the sub-folder the outputs go to, which a walk never enters.
constexpr const char* OutputFolderName = "Zorvik";

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string Join(const std::string& folder, const std::string& name)
{
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The last name of a path, trailing separators aside.
std::string LastName(std::string path)
{
    // The size test keeps "/" itself from being emptied; "photos/Zorvik//" gives "Zorvik".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Walker {
public:
    Walker(FileList& list, bool recursive, const WalkControl& control)
        : list_(list), recursive_(recursive), control_(control)
    {
        struct stat info {};
        if (!control.outputFolder.empty() && ::stat(control.outputFolder.c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode))
            outputFolder_ = {info.st_dev, info.st_ino};
    }

    void TakePath(const std::string& path)
    {
        if (Stopped())
            return;
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            list_.failures.push_back({path, std::strerror(errno), list_.pictures.size()});
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            // Output folders are never walked, named or not: their pictures
            // would be made again from the outputs (photos/* names one).
            if (!IsOutputFolder(LastName(path), info))
                TakeFolder(path, info);
        } else
            TakeFile(path, info);
    }

private:
    void TakeFile(const std::string& path, const struct stat& info)
    {
        if (S_ISREG(info.st_mode) && IsSupportedPicture(path)) {
            list_.pictures.push_back(path);
            if (control_.found)
                control_.found(list_.pictures.size());
        } else
            ++list_.skipped;
    }

    void TakeFolder(const std::string& folder, const struct stat& info)
    {
        // A folder reached twice (named twice, or by a mount inside itself)
        // is walked once.
        if (!visited_.insert({info.st_dev, info.st_ino}).second)
            return;
        std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
        if (!dir) {
            list_.failures.push_back(
                {folder, std::string("cannot read folder: ") + std::strerror(errno), list_.pictures.size()});
            return;
        }
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir.get())) {
            if (Stopped())
                return;
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        dir.reset();
        std::sort(names.begin(), names.end());

        for (const std::string& name : names) {
            if (Stopped())
                return;
            const std::string path = Join(folder, name);
            struct stat entry {};
            if (::lstat(path.c_str(), &entry) != 0) {
                // Gone since the listing is nothing to say; a path too long
                // for the system, or any other refusal, is a failure.
                if (errno != ENOENT)
                    list_.failures.push_back({path, std::strerror(errno), list_.pictures.size()});
                continue;
            }
            if (S_ISLNK(entry.st_mode)) {
                struct stat target {};
                if (::stat(path.c_str(), &target) != 0 || S_ISDIR(target.st_mode))
                    continue;  // dangling, or a link to a folder: not followed
                entry = target;
            }
            if (S_ISDIR(entry.st_mode)) {
                if (recursive_ && !IsOutputFolder(name, entry))
                    TakeFolder(path, entry);
            } else {
                TakeFile(path, entry);
            }
        }
    }

    // A "Zorvik" folder, or the folder chosen for the copies: a copy there
    // would be copied again at the next run.
    bool IsOutputFolder(const std::string& name, const struct stat& info) const
    {
        return name == OutputFolderName ||
               (outputFolder_ && outputFolder_->first == info.st_dev && outputFolder_->second == info.st_ino);
    }

    bool Stopped()
    {
        // The mark stays set once made, so each level of the recursion, and each later path, ends
        // at its next check even if the flag is cleared meanwhile.
        if (control_.stop != nullptr && control_.stop->load())
            list_.stopped = true;
        return list_.stopped;
    }

    FileList& list_;
    bool recursive_;
    const WalkControl& control_;
    std::set<std::pair<dev_t, ino_t>> visited_;
    std::optional<std::pair<dev_t, ino_t>> outputFolder_;
};

}  // namespace

FileList CollectFiles(const std::vector<std::string>& paths, bool recursive, const WalkControl& control)
{
    FileList list;
    Walker walker(list, recursive, control);
    for (const std::string& path : paths)
        walker.TakePath(path);
    return list;
}

}  // namespace zorvik
