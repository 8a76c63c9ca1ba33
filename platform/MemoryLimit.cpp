/*
 * Works out a byte budget by taking the minimum over several sources, with 0 standing for "no
 * limit" between the functions here. ProcessMemoryLimit starts from physical memory and lowers it
 * by the control groups' limit and the address space left. For the groups, the cgroup text gives a
 * group's path, the mountinfo text tells where its hierarchy is mounted, and SmallestOnPath reads
 * the limit files from the group up to the mount point. Nothing is cached: the files are read anew
 * on each call.
 */
#include "platform/MemoryLimit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

namespace zorvik {

namespace {

// A file that cannot be opened gives an empty string, which LimitValue turns into 0, so a group
// without a limit file counts as unlimited.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A limit file's number; 0 for "max", garbage, or the "no limit" that
// version 1 writes as the largest page-aligned 64-bit value.
std::size_t LimitValue(const std::string& text)
{
    std::istringstream in(text);
    std::uint64_t value = 0;
    if (!(in >> value) || value >= (std::uint64_t{1} << 62))
        return 0;
    return static_cast<std::size_t>(value);
}

// Splitting "cpu,memory" into whole names keeps a search for "memory" from matching a longer name
// that contains it.
std::vector<std::string> Fields(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);)
        fields.push_back(field);
    return fields;
}

struct Mount {
    std::string root;   // the group's path that the mount shows at its point
    std::string point;  // where it is mounted
};

// The mounts of the memory controller: cgroup2 (`v2`) or cgroup with the
// "memory" option.
std::vector<Mount> MemoryMounts(const std::string& mountInfoText, bool v2)
{
    std::vector<Mount> mounts;
    std::istringstream lines(mountInfoText);
    for (std::string line; std::getline(lines, line);) {
        // The number of optional fields before the dash varies, so the file system type and
        // options are counted from the dash, the root and mount point from the line's start.
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos)
            continue;
        const std::vector<std::string> before = Fields(line.substr(0, dash), ' ');
        const std::vector<std::string> after = Fields(line.substr(dash + 3), ' ');
        if (before.size() < 5 || after.size() < 3)
            continue;
        const bool memory =
            v2 ? after[0] == "cgroup2"
               : after[0] == "cgroup" && std::ranges::count(Fields(after[2], ','), "memory") > 0;
        if (memory)
            mounts.push_back({before[3], before[4]});
    }
    return mounts;
}

// The smallest limit of `group` and its ancestors under one mount, in the
// file `limitFile` of each group's folder.
std::size_t SmallestOnPath(const Mount& mount, const std::string& group, const std::string& limitFile,
                           const std::string& root)
{
    // The added "/" makes the match end at a whole name: group "/ab" is not below mount root "/a".
    if (mount.root != "/" && !(group == mount.root || group.starts_with(mount.root + "/")))
        return 0;
    std::string inside = mount.root == "/" ? group : group.substr(mount.root.size());
    std::size_t smallest = 0;
    for (;;) {
        std::string file = root;
        file.append(mount.point).append(inside).append("/").append(limitFile);
        const std::size_t limit = LimitValue(ReadText(file));
        if (limit > 0)
            smallest = smallest == 0 ? limit : std::min(smallest, limit);
        if (inside.empty() || inside == "/")
            break;
        // Cuts the last name: "/a/b" becomes "/a", then "", the mount point itself, whose file is
        // read before the loop ends.
        inside.resize(inside.rfind('/'));
    }
    return smallest;
}

std::size_t MachineMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
    // Assumes 4 GiB when the system does not tell its memory.
    return std::size_t{4} << 30;
}

}  // namespace

std::size_t AddressSpaceLeft()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    std::istringstream status(ReadText("/proc/self/status"));
    std::size_t usedBytes = 0;
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:")) {
            // VmSize is given in kB; the extraction skips the padding and stops before the unit.
            std::istringstream(line.substr(7)) >> usedBytes;
            usedBytes *= 1024;
        }
    const auto total = static_cast<std::size_t>(limit.rlim_cur);
    // With the limit used up the answer is 1, not 0, because callers read 0 as no limit at all.
    return total > usedBytes ? total - usedBytes : 1;
}

std::size_t ControlGroupMemoryLimit(const std::string& cgroupText, const std::string& mountInfoText,
                                    const std::string& root)
{
    std::size_t smallest = 0;
    auto take = [&smallest](std::size_t limit) {
        if (limit > 0)
            smallest = smallest == 0 ? limit : std::min(smallest, limit);
    };
    std::istringstream lines(cgroupText);
    for (std::string line; std::getline(lines, line);) {
        // "ID:CONTROLLERS:PATH"; version 2 has ID 0 and no controllers.
        const std::size_t first = line.find(':');
        // Only the first two colons separate fields, so a group path with colons of its own stays
        // whole.
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            for (const Mount& mount : MemoryMounts(mountInfoText, true))
                take(SmallestOnPath(mount, group, "memory.max", root));
        } else if (std::ranges::count(Fields(controllers, ','), "memory") > 0) {
            for (const Mount& mount : MemoryMounts(mountInfoText, false))
                take(SmallestOnPath(mount, group, "memory.limit_in_bytes", root));
        }
    }
    return smallest;
}

std::size_t ProcessMemoryLimit()
{
    std::size_t memory = MachineMemory();
    for (const std::size_t limit :
         {ControlGroupMemoryLimit(ReadText("/proc/self/cgroup"), ReadText("/proc/self/mountinfo")),
          AddressSpaceLeft()})
        if (limit > 0)
            memory = std::min(memory, limit);
    return memory;
}

}  // namespace zorvik
