// One check of zorvik-batch's -f option: a value it must refuse as a usage
// error whose message names both the option's text and the bad part.
#pragma once

#include "cli/BatchMain.h"
#include "cli/BatchOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace zorvik::test {

inline void ExpectFormatUsageError(const char* text, const char* named)
{
    std::string message = "(accepted)";
    try {
        ParseCommandLine({"-f", text, "p"});
    } catch (const UsageError& e) {
        message = e.what();
    }
    EXPECT_NE(message.find(named), std::string::npos) << text << "\nmessage: " << message;
    EXPECT_NE(message.find(text), std::string::npos) << message;

    std::ostringstream out, err;
    EXPECT_EQ(RunBatch({"-f", text, "p"}, out, err, false), ExitUsage) << text;
}

}  // namespace zorvik::test
