#include "TestSupport.h"
#include "platform/MemoryLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <string>

using namespace zorvik;

namespace {

void WriteLimit(const test::TempDir& root, const std::string& folder, const std::string& file,
                const std::string& value)
{
    std::filesystem::create_directories(root.Path() + folder);
    test::WriteFile(root.Path() + folder + "/" + file, value + "\n");
}

}  // namespace

TEST(MemoryLimit, TheSmallestLimitOfTheGroupAndItsAncestorsOnEitherVersion)
{
    // Version 1 (a memory hierarchy of its own) beside version 2, as on a
    // machine that mounts both; the group's own limit may be above an
    // ancestor's, which applies all the same.
    test::TempDir root;
    WriteLimit(root, "/v1/memory", "memory.limit_in_bytes", "9223372036854771712");  // no limit
    WriteLimit(root, "/v1/memory/jobs", "memory.limit_in_bytes", "300000000");
    WriteLimit(root, "/v1/memory/jobs/one", "memory.limit_in_bytes", "900000000");
    WriteLimit(root, "/v2/user.slice", "memory.max", "max");
    WriteLimit(root, "/v2/user.slice/app", "memory.max", "200000000");
    const std::string mountInfo =
        "36 27 0:32 / /v1 rw,relatime - tmpfs tmpfs rw,mode=755\n"
        "40 36 0:36 / /v1/memory rw,relatime - cgroup cgroup rw,memory\n"
        "41 36 0:37 / /v1/cpu rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
        "50 27 0:40 / /v2 rw,nosuid shared:9 - cgroup2 cgroup2 rw,nsdelegate\n";

    struct Case {
        std::string cgroup;
        std::size_t limit;
    };
    const Case cases[] = {
        {"4:memory:/jobs/one\n2:cpu,cpuacct:/\n", 300000000},  // the ancestor's, though the group's is larger
        {"4:memory:/\n", 0},                                   // the root's "no limit"
        {"0::/user.slice/app\n", 200000000},
        {"0::/user.slice\n", 0},  // "max"
        {"4:memory:/jobs/one\n0::/user.slice/app\n", 200000000},
        {"4:memory:/not/there\n", 0},  // no files: no limit
        {"garbage\n\n:\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlGroupMemoryLimit(c.cgroup, mountInfo, root.Path()), c.limit) << c.cgroup;

    // A mount that shows a group's own folder at its point (a container):
    // paths below it are read from there.
    const std::string containerMount = "50 27 0:40 /user.slice /v2 rw - cgroup2 cgroup2 rw\n";
    WriteLimit(root, "/v2/app", "memory.max", "123456789");
    EXPECT_EQ(ControlGroupMemoryLimit("0::/user.slice/app\n", containerMount, root.Path()), 123456789u);
}

TEST(MemoryLimit, TheProcessLimitIsPositiveAndNoMoreThanTheMachine)
{
    const std::size_t limit = ProcessMemoryLimit();
    EXPECT_GT(limit, 0u);
    EXPECT_LE(limit, static_cast<std::size_t>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGE_SIZE));
}
