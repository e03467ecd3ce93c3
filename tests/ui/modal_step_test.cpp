// The steps the tests run in modal windows: one that stops on a failed assertion must not leave its test waiting.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>

#include "ui_test_support.h"

namespace {

// Without the guard the windows would wait for ever; a late rescue ends each, and the test fails then.
constexpr int kRescueMs = 60000;

void Rescue(QDialog& dialog, int& rescued)
{
    QTimer::singleShot(kRescueMs, &dialog, [&dialog, &rescued] {
        ++rescued;
        dialog.reject();
    });
}

TEST(ModalStep, FailedStepClosesItsWindowAndEveryModalWindowAfterIt)
{
    QDialog first;
    QDialog second;
    int rescued = 0;
    bool laterStepRan = false;
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        InModal(&first, [] { ASSERT_TRUE(false) << "the step stopped early"; });
        Rescue(first, rescued);
        first.exec();
        InModal(&second, [&laterStepRan] { laterStepRan = true; });
        Rescue(second, rescued);
        second.exec();
    }
    EXPECT_EQ(rescued, 0);
    EXPECT_FALSE(laterStepRan) << "a failed test's further steps are not run";
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures.GetTestPartResult(0).fatally_failed());
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("the step stopped early"), std::string::npos);
    EXPECT_NE(std::string(failures.GetTestPartResult(1).message()).find("QDialog was left open by its step"),
              std::string::npos);
}

// The window up when the step runs, for dialogs the test does not hold.
TEST(ModalStep, StepWithoutAWindowTakesTheActiveModalOne)
{
    QDialog dialog;
    int rescued = 0;
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        InModal(nullptr, [] { FAIL() << "nothing to answer"; });
        Rescue(dialog, rescued);
        dialog.exec();
    }
    EXPECT_EQ(rescued, 0);
    EXPECT_EQ(failures.size(), 2);
}

} // namespace
