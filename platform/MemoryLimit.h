// The memory a process may use: the machine's, its control group's (version
// 1 or 2, the group's own limit or an ancestor's) and its address-space
// limit, whichever is smallest.
#pragma once

#include <cstddef>
#include <string>

namespace zorvik {

// Bytes this process may still use: the smallest of the machine's memory,
// the memory limit of every control group it is in (read through
// /proc/self/cgroup and /proc/self/mountinfo) and, under an address-space
// limit (ulimit -v, prlimit --as), what is left of it.
std::size_t ProcessMemoryLimit();

// What is left of an address-space limit (ulimit -v, prlimit --as): the
// limit less the process's present size. 0 when there is no limit.
std::size_t AddressSpaceLeft();

// The smallest limit of a control group and its ancestors, from the files of
// a process's /proc/self/cgroup and /proc/self/mountinfo, below `root` (a
// folder that stands for "/" in the paths mountinfo gives; tests give a
// made tree). 0 when no group of the process has a limit.
std::size_t ControlGroupMemoryLimit(const std::string& cgroupText, const std::string& mountInfoText,
                                    const std::string& root = "");

}  // namespace zorvik
