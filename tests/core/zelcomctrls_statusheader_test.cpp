// The adapters of the status bars and header controls: every adapter walked against a live object
// of its class, then the cases where a value or a listener's answer crosses between control and
// adapter: an owner-drawn panel's rectangle by address, a section drag refused or allowed by a
// listener through AllowDrag, the collections' items and constructors, and the read-only canvas.
#include <gtest/gtest.h>

#include "adapters/zelcomctrls_statusheader.h"
#include "control_walk.h"
#include "platform/input.h"
#include "unit_walk.h"

namespace {

using control_walk::CurrentHost;
using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

// The header's protected steps that fire its own events.
struct THeaderAccess : THeaderControl {
    using THeaderControl::SectionClick;
    using THeaderControl::SectionDrag;
    using THeaderControl::SectionEndDrag;
    using THeaderControl::SectionResize;
    using THeaderControl::SectionTrack;
};

// Paints the control into a throwaway bitmap of its own size, so its drawing events fire before
// the call returns. The bitmap dies with the function: callers can count on the events, not on
// looking at the pixels.
void PaintInto(TWinControl* Control) {
    TBitmap target;
    target.SetSize(Control->GetWidth(), Control->GetHeight());
    Control->PaintTo(target.GetCanvas()->GetHandle(), 0, 0);
}

template <class T>
T* MakeWindowed(TSubject& s) {
    auto* w = new T(&s.Owner);
    w->SetParentWindow(CurrentHost);
    w->SetBounds(0, 0, 300, 24);
    return w;
}

// The bar's single panel is owner-drawn because OnDrawPanel is raised for such panels alone; with
// a plain panel, painting the bar would leave that event unheard.
TStatusBar* MakeBar(TSubject& s) {
    auto* bar = MakeWindowed<TStatusBar>(s);
    bar->GetPanels()->Add()->SetStyle(psOwnerDraw);
    return bar;
}
// Two sections, since the drag event needs one to drag and one to drop on. The first is
// owner-drawn for OnDrawSection; the second keeps its default style.
THeaderControl* MakeHeader(TSubject& s) {
    auto* header = MakeWindowed<THeaderControl>(s);
    header->GetSections()->Add()->SetStyle(hsOwnerDraw);
    header->GetSections()->Add();
    return header;
}

void Panel(TSubject& s) { s.Object = MakeBar(s)->GetPanels()->GetItems(0); }
void Panels(TSubject& s) { s.Object = MakeBar(s)->GetPanels(); }
void StatusBar(TSubject& s) {
    auto* bar = MakeBar(s);
    s.Object = bar;
    control_walk::FireWinControlEvents(s, bar);
    // AutoHint has to be on before the hint is shown: the bar raises OnHint only as part of
    // handling hints automatically.
    s.Fire["OnHint"] = [bar] {
        bar->SetAutoHint(true);
        ShowApplicationHint("A hint");
    };
    s.Fire["OnDrawPanel"] = [bar] { PaintInto(bar); };
}
void Section(TSubject& s) { s.Object = MakeHeader(s)->GetSections()->GetItems(1); }
void Sections(TSubject& s) { s.Object = MakeHeader(s)->GetSections(); }
void HeaderControl(TSubject& s) {
    auto* header = MakeHeader(s);
    s.Object = header;
    control_walk::FireWinControlEvents(s, header);
    THeaderSection* first = header->GetSections()->GetItems(0);
    THeaderSection* second = header->GetSections()->GetItems(1);
    s.Fire["OnDrawSection"] = [header] { PaintInto(header); };
    // Naming the protected method through THeaderAccess yields a pointer to a member of
    // THeaderControl itself, because the using-declaration changes nothing but access. That is why
    // it can be called on a plain header, with no cast to the derived type. The four entries below
    // work the same way.
    s.Fire["OnSectionClick"] = [header, first] { (header->*&THeaderAccess::SectionClick)(first); };
    s.Fire["OnSectionDrag"] = [header, first, second] { (header->*&THeaderAccess::SectionDrag)(first, second); };
    s.Fire["OnSectionEndDrag"] = [header] { (header->*&THeaderAccess::SectionEndDrag)(); };
    s.Fire["OnSectionResize"] = [header, first] { (header->*&THeaderAccess::SectionResize)(first); };
    s.Fire["OnSectionTrack"] = [header, first] { (header->*&THeaderAccess::SectionTrack)(first, 60, tsTrackMove); };
}

// In the unit's registration order; the counts are the records each adapter adds of its own.
const TWalkCase WalkCases[] = {
    {"TStatusPanel", "TCollectionItemClassInfo", {7, 3, 0, 0}, Panel},
    {"TStatusPanels", "TCollectionClassInfo", {1, 1, 1, 0}, Panels},
    {"TStatusBar", "TWinControlClassInfo", {7, 0, 0, 2}, StatusBar},
    {"THeaderSection", "TCollectionItemClassInfo", {13, 3, 0, 0}, Section},
    {"THeaderSections", "TCollectionClassInfo", {1, 1, 1, 0}, Sections},
    {"THeaderControl", "TWinControlClassInfo", {7, 0, 0, 6}, HeaderControl},
};

class StatusHeaderUnit : public control_walk::HostedUnit {};
class StatusHeaderWalk : public StatusHeaderUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(StatusHeaderUnit, RegistersItsAdaptersAsOneRunInTheUnitsOrder) {
    unit_walk::ExpectRegisteredInOneRun(WalkCases);
}

TEST_P(StatusHeaderWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Adapters, StatusHeaderWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// ---------------------------------------------------------------------------------------------

TEST_F(StatusHeaderUnit, AnOwnerDrawnPanelsRectangleTravelsByAddressValidWhileTheEventRuns) {
    auto* bar = Child<TStatusBar>(0, 0, 300, 20);
    // The widths differ and the second panel alone is owner-drawn: one paint then raises the event
    // once, and the first panel's rectangle could not pass for the second's.
    for (Integer width : {80, 60}) bar->GetPanels()->Add()->SetWidth(width);
    bar->GetPanels()->GetItems(1)->SetStyle(psOwnerDraw);
    auto& a = AdapterOf(bar);
    std::uintptr_t address = 0;
    TRect heard{};
    Variant panel;
    // The listener copies what it needs while it runs. The rectangle is read here and not after
    // Repaint, since the address is no longer accepted once the event is over; the address itself
    // is kept just to prove that.
    TEar ear(a, "OnDrawPanel", [&](TzelEventInfo* e) {
        EXPECT_EQ(e->GetArgs(0)->GetValue().AsAddress(), reinterpret_cast<std::uintptr_t>(bar));
        panel = e->GetArgs(1)->GetValue();
        address = e->GetArgs(2)->GetValue().AsAddress();
        heard = *static_cast<const TRect*>(MemoryFromAddress(address, sizeof(TRect)));
    });
    bar->Repaint();
    ASSERT_EQ(ear.Heard, 1);
    EXPECT_EQ(panel.AsAddress(), reinterpret_cast<std::uintptr_t>(bar->GetPanels()->GetItems(1)));
    EXPECT_EQ(heard, bar->GetPanelRect(1));
    EXPECT_THROW(MemoryFromAddress(address, sizeof(TRect)), EInvalidPointer) << "gone with the event";
}

// Plays the same mouse drag twice, with the listener's answer as the one difference. The refused
// case must come first: it leaves Name, Size, Date in place, which is the order the allowed case
// starts from.
TEST_F(StatusHeaderUnit, AListenersAllowDragDecidesWhetherADraggedSectionMoves) {
    auto* header = Child<THeaderControl>(0, 0, 300, 20);
    for (const char* text : {"Name", "Size", "Date"}) header->GetSections()->Add()->SetText(text);
    header->SetDragReorder(true);
    auto& a = AdapterOf(header);
    struct TCase {
        const char* Name;
        bool Allow;
        const char* Order;
        Integer EndDrags;
    } Cases[] = {
        {"refused", false, "Name,Size,Date", 0},
        {"allowed", true, "Size,Date,Name", 1},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        // AllowDrag arrives as true and the listener's value travels back through the same
        // argument. The dragged section is compared with item 0, which holds in both cases because
        // the sections have not moved yet when the question is asked.
        TEar drag(a, "OnSectionDrag", [&](TzelEventInfo* e) {
            EXPECT_TRUE(e->GetArgs(3)->GetValue().AsBoolean());
            EXPECT_EQ(e->GetArgs(1)->GetValue().AsAddress(),
                      reinterpret_cast<std::uintptr_t>(header->GetSections()->GetItems(0)));
            e->GetArgs(3)->SetValue(Variant(c.Allow));
        });
        TEar ended(a, "OnSectionEndDrag");
        const HWND wnd = header->GetHandle();
        InputMouseMove(wnd, {20, 8});
        InputMouseDown(wnd, {20, 8});
        // The drag goes from x = 20 to x = 140 in three moves, yet the listener is expected to be
        // asked once. Released there, Name lands behind Date, giving Size, Date, Name.
        for (Integer x : {60, 100, 140}) InputMouseMove(wnd, {x, 8});
        InputMouseUp(wnd, {140, 8});
        ProcessPendingMessages();
        GetVirtualClock()->Advance(1000);
        EXPECT_EQ(drag.Heard, 1);
        EXPECT_EQ(ended.Heard, c.EndDrags);
        String order;
        for (Integer i = 0; i < 3; ++i) order += (i ? "," : "") + header->GetSections()->GetItems(i)->GetText();
        EXPECT_EQ(order, c.Order);
    }
}

TEST_F(StatusHeaderUnit, TheCollectionsItemsAndAddReachTheItemsAndTheirConstructorsBuildNothing) {
    auto* bar = Child<TStatusBar>(0, 0, 300, 20);
    auto* header = Child<THeaderControl>(0, 0, 300, 20);
    struct TCase {
        const char* Name;
        TCollection* Collection;
        TClass ItemClass;
        TObject* OwnerControl;
        const char* ArgName;
    } Cases[] = {
        {"panels", bar->GetPanels(), TStatusPanel::StaticClass(), bar, "StatusBar"},
        {"sections", header->GetSections(), THeaderSection::StaticClass(), header, "HeaderControl"},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        auto& a = AdapterOf(c.Collection);
        const Variant added = Invoke(a, "Add", {})->GetResult();
        ASSERT_EQ(c.Collection->GetCount(), 1);
        EXPECT_EQ(added.AsAddress(), reinterpret_cast<std::uintptr_t>(c.Collection->GetItems(0)));
        EXPECT_TRUE(c.Collection->GetItems(0)->InheritsFrom(c.ItemClass));
        // With one item, index 0 is the last valid one and index 1 the first past the end; the
        // EListError has to come through the adapter.
        EXPECT_EQ(Read(a, "Items", {Variant(Integer(0))}), added);
        EXPECT_THROW(Read(a, "Items", {Variant(Integer(1))}), EListError);

        // Counted before the call, so that an object built by InvokeConstructor, kept or leaked,
        // would show as a difference afterwards.
        const std::size_t live = LiveObjectCount();
        // The collection's own Create, described after the ones its bases describe.
        TzelConstructorInfo* create = a.GetConstructors(a.GetConstructorCount() - 1);
        ASSERT_EQ(create->GetName(), "Create");
        ASSERT_EQ(create->GetArgCount(), 1);
        EXPECT_EQ(create->GetArgs(0)->GetName(), c.ArgName);
        create->GetArgs(0)->SetValue(AddressOf(c.OwnerControl));
        EXPECT_NO_THROW(a.InvokeConstructor(create));
        EXPECT_EQ(LiveObjectCount(), live);
        // The argument must hold what was put in, and the collection still its one item: the call
        // neither writes to its argument nor adds to the collection.
        EXPECT_EQ(create->GetArgs(0)->GetValue(), AddressOf(c.OwnerControl));
        EXPECT_EQ(c.Collection->GetCount(), 1);
    }
}

TEST_F(StatusHeaderUnit, TheCanvasIsReadOnlyAndTheSectionsEdgesAreComputed) {
    auto* bar = Child<TStatusBar>(0, 0, 300, 20);
    auto* header = Child<THeaderControl>(0, 0, 300, 20);
    for (TWinControl* control : {static_cast<TWinControl*>(bar), static_cast<TWinControl*>(header)}) {
        auto& a = AdapterOf(control);
        const Variant canvas = Read(a, "Canvas");
        EXPECT_NE(canvas.AsAddress(), 0u);
        try {
            // Writes back the value just read, so a bad value cannot be the reason for the
            // refusal. The message is compared because some other exception could otherwise pass
            // for it.
            Write(a, "Canvas", {}, canvas);
            ADD_FAILURE() << "Canvas was written";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Property Canvas not found!");
        }
    }
    // Left is the sum of the widths before a section, here 70; Right adds its own width, 70 + 90 =
    // 160.
    for (Integer width : {70, 90}) header->GetSections()->Add()->SetWidth(width);
    auto& second = AdapterOf(header->GetSections()->GetItems(1));
    EXPECT_EQ(Read(second, "Left"), Variant(Integer(70)));
    EXPECT_EQ(Read(second, "Right"), Variant(Integer(160)));
    // A maximum below the current width pulls the width down at once: 90 becomes 50.
    Write(second, "MaxWidth", {}, Variant(Integer(50)));
    EXPECT_EQ(Read(second, "Width"), Variant(Integer(50)));
}

}  // namespace
