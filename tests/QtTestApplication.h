// The Qt application object for a whole test program: created before the
// first test and destroyed after the last, so every test sees it.
#pragma once

#include <QCoreApplication>
#include <cerrno>
#include <gtest/gtest.h>
#include <memory>

namespace zorvik::test {

template <class Application>
class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (QCoreApplication::instance() == nullptr)
            app_ = std::make_unique<Application>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    // The name the test program was started under, as a program's own
    // command line would give it.
#ifdef __GLIBC__
    char* argv_[2] = {program_invocation_name, nullptr};
#else
    char name_[16] = "zorvik_tests";
    char* argv_[2] = {name_, nullptr};
#endif
    std::unique_ptr<Application> app_;
};

template <class Application>
::testing::Environment* RegisterQtApplication()
{
    return ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<Application>);
}

}  // namespace zorvik::test
