// The tool bar and cool bar adapters: the seven walked against live objects, registered as one
// run; the button custom-draw flags a listener hands back by another address, the draw state as a
// two-byte copy, constructors that build nothing, and the cool bar's Align override.
#include <gtest/gtest.h>

#include <cstring>

#include "adapters/zelcomctrls_toolbar.h"
#include "control_walk.h"
#include "platform/extctrls.h"
#include "platform/rtlconsts.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

// The using-declaration opens the protected method but leaves it a member of TToolBar, so its
// address can be called on an ordinary tool bar. TCoolBarAccess does the same for Change.
struct TToolBarAccess : TToolBar {
    using TToolBar::CustomDrawButton;
};
struct TCoolBarAccess : TCoolBar {
    using TCoolBar::Change;
};

TWinControl* MakeParent(TSubject& s) {
    auto* site = new TWinControl(&s.Owner);
    site->SetParentWindow(control_walk::CurrentHost);
    site->SetBounds(0, 0, 300, 100);
    return site;
}
void Paint(TWinControl* W) {
    TBitmap target;
    target.SetSize(W->GetWidth(), W->GetHeight());
    W->PaintTo(target.GetCanvas()->GetHandle(), 0, 0);
}

// SetParent is what puts a button on the bar, so the bar returned has exactly one and MakeButton
// can ask for index 0. With none, painting would fire no button drawing events.
TToolBar* MakeBar(TSubject& s) {
    auto* bar = new TToolBar(&s.Owner);
    bar->SetParent(MakeParent(s));
    auto* button = new TToolButton(&s.Owner);
    button->SetParent(bar);
    return bar;
}

void MakeActionLink(TSubject& s) {
    control_walk::MakeControlActionLink<TToolButtonActionLink, TToolButton>(s);
}
void MakeButton(TSubject& s) {
    auto* bar = MakeBar(s);
    TToolButton* b = bar->GetButtons(0);
    s.Object = b;
    control_walk::FireControlEvents(s, b);
}
void MakeToolBar(TSubject& s) {
    auto* bar = MakeBar(s);
    s.Object = bar;
    control_walk::FireWinControlEvents(s, bar);
    // One painting of the bar raises all four events, the two for the bar and the two for its
    // button, so they share one closure.
    s.Fire["OnAdvancedCustomDraw"] = s.Fire["OnAdvancedCustomDrawButton"] = s.Fire["OnCustomDraw"] =
        s.Fire["OnCustomDrawButton"] = [bar] { Paint(bar); };
}
void MakeDockObject(TSubject& s) {
    // A dock object is not a component and has no owner to free it, so s.Plain takes it over while
    // s.Object merely points to it. The tool bar it is made for belongs to the subject's owner.
    auto* o = new TToolBarDockObject(new TToolBar(&s.Owner));
    s.Plain.reset(o);
    s.Object = o;
}
TCoolBar* MakeCool(TSubject& s) {
    auto* bar = new TCoolBar(&s.Owner);
    bar->SetParent(MakeParent(s));
    // Gives the cool bar one band holding a panel, so index 0 exists for MakeBand and the band's
    // Control is not null.
    bar->GetBands()->Add()->SetControl(new TPanel(&s.Owner));
    return bar;
}
void MakeBand(TSubject& s) {
    s.Object = MakeCool(s)->GetBands()->GetItems(0);
}
void MakeBands(TSubject& s) {
    s.Object = MakeCool(s)->GetBands();
}
void MakeCoolBar(TSubject& s) {
    auto* bar = MakeCool(s);
    s.Object = bar;
    control_walk::FireWinControlEvents(s, bar);
    s.Fire["OnChange"] = [bar] { (bar->*&TCoolBarAccess::Change)(); };
}

// In the unit's registration order; the counts are the records each adapter adds of its own.
const TWalkCase WalkCases[] = {
    {"TToolButtonActionLink", "TControlActionLinkClassInfo", {0, 0, 0, 0}, MakeActionLink},
    {"TToolButton", "TGraphicControlClassInfo", {12, 1, 0, 0}, MakeButton},
    {"TToolBar", "TToolWindowClassInfo", {15, 1, 0, 4}, MakeToolBar},
    {"TToolBarDockObject", "TDragDockObjectClassInfo", {0, 0, 0, 0}, MakeDockObject},
    {"TCoolBand", "TCollectionItemClassInfo", {17, 0, 0, 0}, MakeBand},
    {"TCoolBands", "TCollectionClassInfo", {2, 2, 1, 0}, MakeBands},
    {"TCoolBar", "TToolWindowClassInfo", {9, 0, 0, 1}, MakeCoolBar},
};

class ToolBarUnit : public control_walk::HostedUnit {
protected:
    // Makes a new bar on each call, so a test that goes on using its bar has to keep the pointer.
    TToolBar* Bar() { return Child<TToolBar>(0, 0, 200, 30); }
};
class ToolBarWalk : public ToolBarUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(ToolBarUnit, RegistersItsAdaptersInTheUnitsOrder) {
    unit_walk::ExpectRegisteredInOneRun(WalkCases);
}

TEST_P(ToolBarWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Adapters, ToolBarWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

TEST_F(ToolBarUnit, AButtonDrawListenerChangesTheFlagsInPlaceOrByTheAddressOfAnotherSet) {
    TToolBar* bar = Bar();
    auto* button = new TToolButton(&Owner);
    button->SetParent(bar);
    auto& a = AdapterOf(bar);
    // The flags start as tbNoOffset in each case. Without a listener they come back as they were;
    // written through the address they become tbNoEdges; with the argument pointed at another set,
    // the result is read from there: tbHiliteHotTrack and tbNoMark.
    struct TCase {
        const char* Name;
        bool Listen, Replace;
        TTBCustomDrawFlags Expected;
    } Cases[] = {
        {"nobody listens: the bar's own flags", false, false, TTBCustomDrawFlags{tbNoOffset}},
        {"written in place", true, false, TTBCustomDrawFlags{tbNoEdges}},
        {"another flag set's address", true, true, TTBCustomDrawFlags{tbHiliteHotTrack, tbNoMark}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        static TTBCustomDrawFlags other;
        // Memory can be reached by address only while it is registered, so the set is registered
        // before a listener hands its address over. The registration ends with the loop body, as
        // does the ear, which keeps one case's listener from answering in the next.
        const TRegisteredBlock block(&other, sizeof other);
        std::unique_ptr<TEar> ear;
        if (c.Listen)
            ear = std::make_unique<TEar>(a, "OnAdvancedCustomDrawButton", [&](TzelEventInfo* e) {
                EXPECT_EQ(e->GetArgCount(), 6);
                EXPECT_EQ(e->GetArgs(1)->GetValue().AsAddress(), reinterpret_cast<std::uintptr_t>(button));
                EXPECT_EQ(e->GetArgs(3)->GetValue(), Variant(Integer(cdPrePaint)));
                if (c.Replace) {
                    other = c.Expected;
                    // Only the argument changes here; the flag set it first pointed to is left
                    // alone, which shows that the adapter follows the new address once the
                    // listener returns.
                    e->GetArgs(4)->SetValue(Variant::FromAddress(&other));
                } else {
                    *static_cast<TTBCustomDrawFlags*>(MemoryFromAddress(e->GetArgs(4)->GetValue().AsAddress(), 1)) =
                        c.Expected;
                }
            });
        TTBCustomDrawFlags flags{tbNoOffset};
        (bar->*&TToolBarAccess::CustomDrawButton)(button, button->DrawState(), cdPrePaint, flags);
        EXPECT_EQ(flags, c.Expected);
        if (ear) {
            EXPECT_EQ(ear->Heard, 1);
        }
    }
}

TEST_F(ToolBarUnit, TheButtonDrawStateIsATwoByteCopyValidWhileTheEventRuns) {
    TToolBar* bar = Bar();
    auto* button = new TToolButton(&Owner);
    // A check button that is down and marked gives a state of several flags: cdsSelected,
    // cdsChecked and cdsMarked. An empty state would look the same before and after being cleared.
    button->SetStyle(tbsCheck);
    button->SetParent(bar);
    button->SetDown(true);
    button->SetMarked(true);
    auto& a = AdapterOf(bar);
    std::uintptr_t address = 0;
    TCustomDrawState seen;
    TEar ear(a, "OnCustomDrawButton", [&](TzelEventInfo* e) {
        address = e->GetArgs(2)->GetValue().AsAddress();
        // The state is saved to seen before the copy is cleared, otherwise the later comparison
        // would find an empty set. That GetDown still holds after the event shows the clearing
        // stayed in the copy.
        auto* state = static_cast<TCustomDrawState*>(MemoryFromAddress(address, 2));
        seen = *state;
        *state = TCustomDrawState{};  // the copy's, not the button's
        EXPECT_THROW(MemoryFromAddress(address, 3), EInvalidPointer) << "two bytes, no more";
    });
    Paint(bar);
    ASSERT_EQ(ear.Heard, 1);
    EXPECT_EQ(seen, (TCustomDrawState{cdsSelected, cdsChecked, cdsMarked}));
    EXPECT_TRUE(button->GetDown());
    EXPECT_THROW(MemoryFromAddress(address, 2), EInvalidPointer) << "gone with the event";
}

TEST_F(ToolBarUnit, ConstructorsAreDescribedAndBuildNothing) {
    TSubject s;
    MakeBands(s);
    auto& a = AdapterOf(s.Object);
    // The collection's own Create(CoolBar), described after the ones its bases describe.
    TzelConstructorInfo* create = a.GetConstructors(a.GetConstructorCount() - 1);
    EXPECT_EQ(create->GetName(), "Create");
    ASSERT_EQ(create->GetArgCount(), 1);
    EXPECT_EQ(create->GetArgs(0)->GetName(), "CoolBar");
    // The argument is the address of the existing collection, so the final count can show that
    // naming it had no effect: its one band, added by MakeCool, is still there.
    create->GetArgs(0)->SetValue(Variant::FromAddress(s.Object));
    // Taken after the argument is set and just before the call, so a difference can come only from
    // InvokeConstructor.
    const std::size_t live = LiveObjectCount();
    EXPECT_NO_THROW(a.InvokeConstructor(create));
    EXPECT_EQ(LiveObjectCount(), live);
    EXPECT_EQ(static_cast<TCoolBands*>(s.Object)->GetCount(), 1) << "the collection it names is untouched";
}

TEST_F(ToolBarUnit, TheCoolBarsAlignOverrideIsReadableWritableAndPublished) {
    auto* cool = Child<TCoolBar>();
    auto& a = AdapterOf(cool);
    TzelPropertyInfo* align = a.FindProperty("Align");
    ASSERT_NE(align, nullptr);
    EXPECT_TRUE(align->GetStyle().Contains(psReadable));
    EXPECT_TRUE(align->GetStyle().Contains(psWritable));
    EXPECT_EQ(align->GetVisibility(), pvPublished);
    Write(a, "Align", {}, Variant(Integer(alBottom)));
    EXPECT_EQ(cool->GetAlign(), alBottom);
    EXPECT_EQ(Read(a, "Align"), Variant(Integer(alBottom)));
    // The tool bar publishes the same member without a style of its own.
    TzelPropertyInfo* barAlign = AdapterOf(Bar()).FindProperty("Align");
    EXPECT_EQ(barAlign->GetVisibility(), pvPublished);
    // Equal styles mean the tool bar's Align took over the inherited one: readable and writable,
    // though its adapter states neither.
    EXPECT_EQ(barAlign->GetStyle(), align->GetStyle());
}

TEST_F(ToolBarUnit, BandsAndButtonsAreReachedByIndexAndByControl) {
    TToolBar* bar = Bar();
    auto* first = new TToolButton(&Owner);
    first->SetParent(bar);
    auto* second = new TToolButton(&Owner);
    second->SetParent(bar);
    auto& a = AdapterOf(bar);
    // Indexes follow the order in which the buttons were parented and start at 0, so the second
    // button is found at 1 and reports 1 as its own Index.
    EXPECT_EQ(Read(a, "ButtonCount"), Variant(Integer(2)));
    EXPECT_EQ(Read(a, "Buttons", {Variant(Integer(1))}).AsAddress(), reinterpret_cast<std::uintptr_t>(second));
    EXPECT_EQ(Read(AdapterOf(second), "Index"), Variant(Integer(1)));
    EXPECT_THROW(Write(a, "ButtonCount", {}, Variant(Integer(3))), Exception) << "read-only";

    auto* cool = Child<TCoolBar>();
    auto* panel = new TPanel(&Owner);
    TCoolBand* band = cool->GetBands()->Add();
    auto& bands = AdapterOf(cool->GetBands());
    Write(AdapterOf(band), "Control", {}, Variant::FromAddress(panel));
    EXPECT_EQ(band->GetControl(), panel);
    // The method record carries both the arguments and the result, so the argument is set before
    // the call and the result read from the same record after it.
    TzelMethodInfo* find = bands.FindMethod("FindBand");
    find->GetArgs(0)->SetValue(Variant::FromAddress(panel));
    bands.InvokeMethod(find);
    EXPECT_EQ(find->GetResult().AsAddress(), reinterpret_cast<std::uintptr_t>(band));
    // A control refused by the band leaves it as it was.
    EXPECT_THROW(Write(AdapterOf(band), "Control", {}, Variant::FromAddress(cool)), EInvalidOperation);
    EXPECT_EQ(band->GetControl(), panel);
}

}  // namespace
