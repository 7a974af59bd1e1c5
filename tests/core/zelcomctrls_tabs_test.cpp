// The adapters of the tab controls, tab sheets, page controls and page scrollers: each walked
// against a live object, then what crosses between control and adapter: the display area and a
// tab's rectangle in the adapter's buffers, members that can only be read, a listener refusing a
// user's switch or choosing a tab's image, and the page scroller's step changed by a listener.
#include <gtest/gtest.h>

#include <cstring>

#include "adapters/zelcomctrls_tabs.h"
#include "control_walk.h"
#include "platform/input.h"
#include "unit_walk.h"

namespace {

using control_walk::CurrentHost;
using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

struct TScrollerAccess : TPageScroller {
    using TPageScroller::DoScroll;
};

// Fixes the size at 200 by 120, which is also the size of the bitmap OnDrawTab is painted into.
// MakeTabs, MakePages and MakeScroller do not set s.Object themselves and rely on the shared
// helper for it.
template <class T>
T* MakeWindowed(TSubject& s) {
    return control_walk::MakeWindowed<T>(s, 200, 120);
}

// The tab control's own events, from the steps that fire them.
void FireTabEvents(TSubject& s, TCustomTabControl* t) {
    s.Fire["OnChange"] = [t] { t->Change(); };
    s.Fire["OnChanging"] = [t] { (void)t->CanChange(); };
    s.Fire["OnGetImageIndex"] = [t] { (void)t->GetImageIndex(0); };
    // Owner drawing is switched on when the event is fired, since a control that draws its own
    // tabs raises no OnDrawTab. Nothing here switches it off again, so it stays on for the rest of
    // the walk.
    s.Fire["OnDrawTab"] = [t] {
        t->SetOwnerDraw(true);
        TBitmap target;
        target.SetSize(200, 120);
        t->PaintTo(target.GetCanvas()->GetHandle(), 0, 0);
    };
}

template <class T>
void MakeTabs(TSubject& s) {
    auto* t = MakeWindowed<T>(s);
    t->GetTabs()->SetCommaText("One,Two");
    FireTabEvents(s, t);
}
void MakePages(TSubject& s) {
    auto* p = MakeWindowed<TPageControl>(s);
    for (const char* Caption : {"One", "Two"}) {
        auto* sheet = new TTabSheet(&s.Owner);
        sheet->SetCaption(Caption);
        sheet->SetPageControl(p);
    }
    FireTabEvents(s, p);
}
// Makes two sheets so the one under test can be left and come back to. OnShow goes to the first
// page and then to the sheet, OnHide the other way round: the first step makes sure the second one
// is a real change, as selecting the page already active would raise nothing.
void MakeSheet(TSubject& s) {
    auto* p = new TPageControl(&s.Owner);
    p->SetParentWindow(CurrentHost);
    p->SetBounds(0, 0, 200, 120);
    auto* first = new TTabSheet(&s.Owner);
    first->SetPageControl(p);
    auto* sheet = new TTabSheet(&s.Owner);
    sheet->SetPageControl(p);
    s.Object = sheet;
    control_walk::FireWinControlEvents(s, sheet);
    s.Fire["OnShow"] = [p, first, sheet] {
        p->SetActivePage(first);
        p->SetActivePage(sheet);
    };
    s.Fire["OnHide"] = [p, first, sheet] {
        p->SetActivePage(sheet);
        p->SetActivePage(first);
    };
}
void MakeScroller(TSubject& s) {
    auto* p = MakeWindowed<TPageScroller>(s);
    auto* wide = new TWinControl(&s.Owner);
    wide->SetBounds(0, 0, 600, 30);
    p->SetControl(wide);
    s.Fire["OnScroll"] = [p] {
        Integer delta = 20;
        (p->*&TScrollerAccess::DoScroll)(TShiftState{}, 1, 2, delta);
    };
}

// In the unit's registration order; the counts are the records each adapter adds of its own.
const TWalkCase TabCases[] = {
    {"TCustomTabControl", "TWinControlClassInfo", {15, 5, 0, 4}, MakeTabs<TCustomTabControl>},
    {"TTabControl", "TCustomTabControlClassInfo", {0, 0, 0, 0}, MakeTabs<TTabControl>},
    {"TTabSheet", "TWinControlClassInfo", {6, 0, 0, 2}, MakeSheet},
    {"TPageControl", "TCustomTabControlClassInfo", {4, 2, 0, 0}, MakePages},
};
// Kept apart from TabCases because the page scroller's adapter is not required to stand next to
// the tab adapters; each table is checked as a run of its own.
const TWalkCase ScrollerCases[] = {
    {"TPageScroller", "TWinControlClassInfo", {7, 1, 0, 1}, MakeScroller},
};

class ComCtrlsTabsUnit : public control_walk::HostedUnit {};
class ComCtrlsTabsWalk : public ComCtrlsTabsUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(ComCtrlsTabsUnit, RegistersTheTabAdaptersAndThePageScrollersEachInOneRun) {
    unit_walk::ExpectRegisteredInOneRun(TabCases);
    unit_walk::ExpectRegisteredInOneRun(ScrollerCases);
}

TEST_P(ComCtrlsTabsWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Tabs, ComCtrlsTabsWalk, testing::ValuesIn(TabCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });
// A second instantiation of the same suite; its prefix keeps the test names apart from the
// first's. Class names double as suffixes, so they have to be unique within a table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PageScroller, ComCtrlsTabsWalk, testing::ValuesIn(ScrollerCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// Returns a copy, not a reference, so a rectangle taken earlier survives when the adapter writes a
// newer one into the same buffer.
TRect RectAt(const Variant& v) { return *static_cast<const TRect*>(MemoryFromAddress(v.AsAddress(), sizeof(TRect))); }

TEST_F(ComCtrlsTabsUnit, TheDisplayAreaAndATabsRectangleAreReadIntoOneBufferEach) {
    auto* tabs = Child<TTabControl>(0, 0, 300, 150);
    tabs->GetTabs()->SetCommaText("One,Two,Three");
    auto& a = AdapterOf(tabs);

    const Variant first = Read(a, "DisplayRect");
    // The variant holds an address, not a rectangle, so the old area is copied out before the tabs
    // move to the bottom and the next read overwrites the buffer.
    const TRect onTop = RectAt(first);
    EXPECT_EQ(onTop, tabs->GetDisplayRect());
    tabs->SetTabPosition(tpBottom);
    const Variant second = Read(a, "DisplayRect");
    EXPECT_EQ(second.AsAddress(), first.AsAddress());
    EXPECT_EQ(RectAt(second), tabs->GetDisplayRect());  // the newer display area, at the same address
    EXPECT_NE(RectAt(second), onTop);

    const Variant tab0 = Invoke(a, "TabRect", {Variant(Integer(0))})->GetResult();
    EXPECT_EQ(RectAt(tab0), tabs->TabRect(0));
    const Variant tab1 = Invoke(a, "TabRect", {Variant(Integer(1))})->GetResult();
    // TabRect has one buffer for all tabs: after the second call tab0 leads to tab 1's rectangle
    // too. A caller that wants both has to copy the first.
    EXPECT_EQ(tab1.AsAddress(), tab0.AsAddress());
    EXPECT_EQ(RectAt(tab1), tabs->TabRect(1));
    // Makes sure the comparisons above mean something; with equal rectangles a buffer that was
    // never refreshed would pass.
    EXPECT_NE(tabs->TabRect(1), tabs->TabRect(0));
    // Outside the tabs the list's error passes through, and the buffer keeps tab 1.
    EXPECT_THROW(Invoke(a, "TabRect", {Variant(Integer(3))}), EListError);
    EXPECT_EQ(RectAt(tab1), tabs->TabRect(1));

    // Aims 4 pixels inside the right edge of the last tab, at half its height. The hit test must
    // answer with the item and its label, and IndexOfTabAt with 2 for the same point.
    const TRect r = tabs->TabRect(2);
    const Variant hit = Invoke(a, "GetHitTestInfoAt", {Variant(r.Right - 4), Variant((r.Top + r.Bottom) / 2)})->GetResult();
    THitTests answer;
    std::memcpy(&answer, MemoryFromAddress(hit.AsAddress(), 2), 2);
    EXPECT_EQ(answer, (THitTests{htOnItem, htOnLabel}));
    EXPECT_EQ(Invoke(a, "IndexOfTabAt", {Variant(r.Right - 4), Variant((r.Top + r.Bottom) / 2)})->GetResult().AsInteger(), 2);
}

TEST_F(ComCtrlsTabsUnit, MembersDescribedReadOnlyCannotBeAssigned) {
    auto* tabs = Child<TTabControl>(0, 0, 200, 100);
    auto* pages = Child<TPageControl>(0, 100, 200, 100);
    auto* sheet = new TTabSheet(&Owner);
    sheet->SetPageControl(pages);
    struct TCase {
        TObject* Object;
        const char* Name;
    } Cases[] = {{tabs, "DisplayRect"}, {tabs, "Canvas"}, {pages, "PageCount"}, {pages, "DisplayRect"}, {sheet, "TabIndex"}};
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto& a = AdapterOf(c.Object);
        const Variant value = Read(a, c.Name);
        try {
            Write(a, c.Name, {}, value);
            ADD_FAILURE() << "assigned";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), String("Property ") + c.Name + " not found!");
        }
    }
    EXPECT_EQ(pages->GetPageCount(), 1);
    auto& p = AdapterOf(pages);
    EXPECT_EQ(ObjectFromAddress(Read(p, "Pages", {Variant(Integer(0))}).AsAddress()), sheet);
    EXPECT_THROW(Read(p, "Pages", {Variant(Integer(1))}), EListError);
}

TEST_F(ComCtrlsTabsUnit, ListenersRefuseAUsersSwitchAndChooseATabsImage) {
    auto* pages = Child<TPageControl>(0, 0, 300, 150);
    for (const char* Caption : {"One", "Two"}) {
        auto* sheet = new TTabSheet(&Owner);
        sheet->SetCaption(Caption);
        sheet->SetPageControl(pages);
    }
    auto& a = AdapterOf(pages);
    // The refused case runs first and leaves page 0 active, so the allowed click on tab 1 is again
    // a real switch. In the reverse order the second click would land on the page already active
    // and ask for no switch at all.
    struct TCase {
        const char* Name;
        bool Allow;
        Integer Active;
        Integer Changes;
    } Cases[] = {{"refused", false, 0, 0}, {"allowed", true, 1, 1}};
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Name);
        TEar asks(a, "OnChanging", [&](TzelEventInfo* e) {
            EXPECT_TRUE(e->GetArgs(1)->GetValue().AsBoolean());
            e->GetArgs(1)->SetValue(Variant(c.Allow));
        });
        TEar tells(a, "OnChange");
        const TRect r = pages->TabRect(1);
        InputClick(pages->GetHandle(), {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        ProcessPendingMessages();
        GetVirtualClock()->Advance(1000);
        EXPECT_EQ(asks.Heard, 1);
        EXPECT_EQ(tells.Heard, c.Changes);
        EXPECT_EQ(pages->GetActivePageIndex(), c.Active);
    }
    // By code, through the adapter: nobody is asked.
    TEar asks(a, "OnChanging");
    Write(a, "ActivePageIndex", {}, Variant(Integer(0)));
    EXPECT_EQ(pages->GetActivePageIndex(), 0);
    EXPECT_EQ(asks.Heard, 0);

    // The sheet's own index 4 comes in, the listener turns it into 7 for tab 1 and leaves tab 0 as
    // it was. GetImageIndex returns what the listener leaves in the argument.
    pages->GetPages(1)->SetImageIndex(4);
    TEar images(a, "OnGetImageIndex", [](TzelEventInfo* e) {
        if (e->GetArgs(1)->GetValue().AsInteger() == 1) {
            EXPECT_EQ(e->GetArgs(2)->GetValue().AsInteger(), 4);  // the sheet's own image comes in
            e->GetArgs(2)->SetValue(Variant(Integer(7)));
        }
    });
    EXPECT_EQ(pages->GetImageIndex(1), 7);
    EXPECT_EQ(pages->GetImageIndex(0), 0);

    // OnDrawTab hands the tab's rectangle by address while the tab is drawn.
    std::vector<TRect> drawn;
    // The rectangle is copied inside the listener, because the address is good only while that tab
    // is being drawn.
    TEar draws(a, "OnDrawTab", [&](TzelEventInfo* e) { drawn.push_back(RectAt(e->GetArgs(2)->GetValue())); });
    pages->SetOwnerDraw(true);
    TBitmap target;
    target.SetSize(300, 150);
    pages->PaintTo(target.GetCanvas()->GetHandle(), 0, 0);
    ASSERT_EQ(drawn.size(), 2u);
    // Drawing does not follow tab order: page 0 is the active one here, and the first rectangle
    // handed out is tab 1's.
    EXPECT_EQ(drawn[0], pages->TabRect(1));
}

TEST_F(ComCtrlsTabsUnit, AnOnScrollListenerChangesTheStepAndSeesTheShiftOnlyWhileItRuns) {
    auto* scroller = Child<TPageScroller>(0, 0, 200, 40);
    auto* wide = Child<TWinControl>(0, 0, 600, 30);
    scroller->SetControl(wide);
    auto& a = AdapterOf(scroller);
    std::uintptr_t shiftAddress = 0;
    // The shift state is a one-byte set handed over by address, the step a plain number. The click
    // proposes 20, the listener answers 75, and the scroller moves from 0 to 75.
    TEar ear(a, "OnScroll", [&](TzelEventInfo* e) {
        shiftAddress = e->GetArgs(1)->GetValue().AsAddress();
        TShiftState shift;
        std::memcpy(&shift, MemoryFromAddress(shiftAddress, 1), 1);
        EXPECT_TRUE(shift.Contains(ssCtrl));
        EXPECT_EQ(e->GetArgs(4)->GetValue().AsInteger(), static_cast<Integer>(soHorizontal));
        EXPECT_EQ(e->GetArgs(5)->GetValue().AsInteger(), 20);
        e->GetArgs(5)->SetValue(Variant(Integer(75)));
    });
    // Presses 5 pixels from the right edge, where the button for scrolling onwards is, with Ctrl
    // held so that the shift state has something in it to check.
    InputClick(scroller->GetHandle(), {200 - 5, 20}, TInputButton::Left, imCtrl);
    ProcessPendingMessages();
    EXPECT_EQ(ear.Heard, 1);
    EXPECT_EQ(scroller->GetPosition(), 75);
    EXPECT_THROW(MemoryFromAddress(shiftAddress, 1), EInvalidPointer);  // the copy is gone

    // At position 75 there is content to go back to, so the first button shows as normal. A
    // position of 10000 lies far beyond the 600-wide control, which leaves the scroller at its end
    // and the last button invisible.
    EXPECT_EQ(Invoke(a, "GetButtonState", {Variant(Integer(sbFirst))})->GetResult().AsInteger(),
              static_cast<Integer>(bsNormal));
    Write(a, "Position", {}, Variant(Integer(10000)));
    EXPECT_EQ(Invoke(a, "GetButtonState", {Variant(Integer(sbLast))})->GetResult().AsInteger(),
              static_cast<Integer>(bsInvisible));
    EXPECT_EQ(ear.Heard, 1);  // by code: no OnScroll
    EXPECT_THROW(Write(a, "Control", {}, AddressOf(scroller)), EInvalidOperation);
    EXPECT_EQ(scroller->GetControl(), wide);
}

}  // namespace
