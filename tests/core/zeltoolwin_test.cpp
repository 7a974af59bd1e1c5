// The adapters of the ToolWin unit: the three adapters walked against live objects, the tool
// window's EdgeBorders buffer handed out and read by address, and its edge styles as integers.
#include <gtest/gtest.h>

#include "adapters/zeltoolwin.h"
#include "control_walk.h"
#include "form_walk.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TSubject;
using unit_walk::TWalkCase;

using control_walk::CurrentHost;

void MakeToolWindow(TSubject& s) {
    auto* w = new TToolWindow(&s.Owner);
    w->SetParentWindow(CurrentHost);
    w->SetBounds(0, 0, 60, 30);
    s.Object = w;
    control_walk::FireWinControlEvents(s, w);
}
void MakeToolDockObject(TSubject& s) {
    auto* o = new TToolDockObject(new TToolWindow(&s.Owner));
    s.Plain.reset(o);
    s.Object = o;
}
void MakeToolDockForm(TSubject& s) {
    auto* f = new TToolDockForm(&s.Owner);
    s.Object = f;
    form_walk::FireFormEvents(s, f);
}

// In the unit's registration order; the counts are the records each adapter adds of its own.
const TWalkCase WalkCases[] = {
    {"TToolWindow", "TWinControlClassInfo", {3, 0, 0, 0}, MakeToolWindow},
    {"TToolDockObject", "TDragDockObjectClassInfo", {0, 0, 0, 0}, MakeToolDockObject},
    {"TToolDockForm", "TCustomDockFormClassInfo", {0, 0, 0, 0}, MakeToolDockForm},
};

class ToolWinUnit : public control_walk::HostWindowUnit {};
class ToolWinWalk : public ToolWinUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(ToolWinUnit, RegistersItsAdaptersInTheUnitsOrder) {
    unit_walk::ExpectRegisteredInOneRun(WalkCases);
}

TEST_P(ToolWinWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Adapters, ToolWinWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

TEST_F(ToolWinUnit, EdgeBordersIsReadIntoOneBufferAndAssignedFromTheByteAtAnAddress) {
    auto* tool = new TToolWindow(&Owner);
    auto& a = AdapterOf(tool);
    const Variant first = Read(a, "EdgeBorders");
    const auto* buffer = static_cast<const TEdgeBorders*>(MemoryFromAddress(first.AsAddress(), 1));
    EXPECT_EQ(*buffer, (TEdgeBorders{ebLeft, ebTop, ebRight, ebBottom}));
    tool->SetEdgeBorders({ebTop});
    const Variant second = Read(a, "EdgeBorders");
    EXPECT_EQ(second, first) << "the same buffer, overwritten by each read";
    EXPECT_EQ(*buffer, TEdgeBorders{ebTop});

    // One byte is read from the address given.
    TEdgeBorders wanted{ebLeft, ebBottom};
    const TRegisteredBlock block(&wanted, sizeof wanted);
    Write(a, "EdgeBorders", {}, Variant::FromAddress(&wanted));
    EXPECT_EQ(tool->GetEdgeBorders(), (TEdgeBorders{ebLeft, ebBottom}));
    EXPECT_EQ(*buffer, TEdgeBorders{ebTop}) << "a write leaves the buffer alone";
    // An address that is no library memory is refused, and the edges stay.
    TEdgeBorders loose{ebRight};
    EXPECT_THROW(Write(a, "EdgeBorders", {}, Variant::FromAddress(&loose)), EInvalidPointer);
    EXPECT_EQ(tool->GetEdgeBorders(), (TEdgeBorders{ebLeft, ebBottom}));
}

TEST_F(ToolWinUnit, EdgeStylesAreIntegersAndReachTheToolWindow) {
    auto* tool = new TToolWindow(&Owner);
    auto& a = AdapterOf(tool);
    EXPECT_EQ(Read(a, "EdgeInner"), Variant(Integer(esRaised)));
    EXPECT_EQ(Read(a, "EdgeOuter"), Variant(Integer(esLowered)));
    Write(a, "EdgeInner", {}, Variant(Integer(esNone)));
    Write(a, "EdgeOuter", {}, Variant(Integer(esRaised)));
    EXPECT_EQ(tool->GetEdgeInner(), esNone);
    EXPECT_EQ(tool->GetEdgeOuter(), esRaised);
    EXPECT_EQ(tool->EdgeInsets(), (TRect{1, 1, 1, 1}));
}

}  // namespace
