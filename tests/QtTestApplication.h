// The Qt application object for a whole test program: created before the
// first test and destroyed after the last, so every test sees it.
#pragma once

#include <QCoreApplication>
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
    char name_[16] = "zorvik_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<Application> app_;
};

template <class Application>
::testing::Environment* RegisterQtApplication()
{
    return ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment<Application>);
}

}  // namespace zorvik::test
