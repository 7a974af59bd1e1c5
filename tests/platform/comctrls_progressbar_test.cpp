// The progress bar's steps: StepIt going round past the end as the platform's bar does, StepBy
// and Position kept inside the range, an empty range refused.
#include <gtest/gtest.h>

#include "platform/comctrls.h"
#include "test_support.h"

namespace {

TEST(ProgressBar, StepItStartsAgainFromTheOtherEndWithWhatWentOver) {
    struct TCase {
        Integer Min, Max, Step, From, To;
    } Cases[] = {
        {0, 100, 10, 50, 60},   {0, 100, 10, 95, 5},   {0, 100, 10, 100, 10}, {0, 100, 250, 0, 50},
        {10, 20, 25, 15, 10},   {0, 100, -10, 5, 95},  {0, 100, 0, 40, 40},   {5, 5, 3, 5, 5},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Min << ".." << C.Max << " step " << C.Step << " from " << C.From);
        TProgressBar Bar(nullptr);
        Bar.SetParams(C.From, C.Min, C.Max);
        Bar.SetStep(C.Step);
        Bar.StepIt();
        EXPECT_EQ(Bar.GetPosition(), C.To);
    }
}

TEST(ProgressBar, StepByAndPositionStayInsideTheRange) {
    TProgressBar Bar(nullptr);
    Bar.SetName("Bar1");
    Bar.SetPosition(80);
    Bar.StepBy(50);
    EXPECT_EQ(Bar.GetPosition(), 100);
    Bar.StepBy(-130);
    EXPECT_EQ(Bar.GetPosition(), 0);
    Bar.SetPosition(-5);
    EXPECT_EQ(Bar.GetPosition(), 0);
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Bar.SetMax(-1); }), "Max -1 of Bar1 is below its Min 0");
    EXPECT_EQ(Bar.GetMax(), 100);
}

}  // namespace
