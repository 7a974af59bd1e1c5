// The list view family's adapters: each walked against a live object of its class (the view's
// own events fired by the library's steps), then what crosses by address: the view's origin and
// bounding rectangle in one buffer each, an item's position handed from one item to another, the
// hot-tracking styles and GetNextItem's states as one byte, GetNearestItem's point; and the
// members described read-only, which cannot be assigned.
#include <gtest/gtest.h>

#include "adapters/zelcomctrls_listview.h"
#include "control_walk.h"
#include "platform/graphics.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TSubject;
using unit_walk::TWalkCase;

// The library's protected steps that fire the view's own events.
struct TListViewAccess : TCustomListView {
    using TCustomListView::CanEdit;
    using TCustomListView::ColClick;
    using TCustomListView::ColRightClick;
    using TCustomListView::ColumnDragged;
    using TCustomListView::DoInfoTip;
    using TCustomListView::DrawItem;
    using TCustomListView::Edit;
    using TCustomListView::GetImageIndex;
    using TCustomListView::GetSubItemImage;
    using TCustomListView::OwnerDataFetch;
    using TCustomListView::OwnerDataFind;
    using TCustomListView::OwnerDataHint;
    using TCustomListView::OwnerDataStateChange;
};

// A report view in the host window with two columns and an item with a sub-item.
template <class T = TListView>
T* MakeView(TSubject& s) {
    // The view gets the subject's Owner as its owner, which is why the Make functions below pass
    // raw pointers around and none of them deletes a view.
    auto* v = new T(&s.Owner);
    v->SetParentWindow(control_walk::CurrentHost);
    v->SetBounds(0, 0, 200, 120);
    // Columns and sub-items show only in report style, so the column and sub-item events have
    // something to work on.
    v->SetViewStyle(vsReport);
    v->GetColumns()->Add()->SetCaption("Name");
    v->GetColumns()->Add()->SetCaption("Size");
    TListItem* item = v->GetItems()->Add();
    item->SetCaption("one");
    item->GetSubItems()->Add("1 KB");
    // MakeWorkArea takes area 0 of this collection, so at least one has to exist.
    v->GetWorkAreas()->Add();
    return v;
}

// Fills the subject for the walk: Object is the live view, and Fire maps an event's name to a
// closure that makes the library raise it. The 25 names set here for the view itself match the 25
// in the last count of TCustomListView's row in WalkCases; TListView adds none and uses the same
// closures. A new event of the view needs an entry here and a higher count there.
template <class T>
void MakeListView(TSubject& s) {
    auto* v = MakeView<T>(s);
    s.Object = v;
    // The general window control events go in first, so an entry set below under the same name
    // would replace the general one.
    control_walk::FireWinControlEvents(s, v);
    // The closures keep this pointer for as long as the subject is used, so no closure may delete
    // this item.
    TListItem* item = v->GetItems()->GetItem(0);
    // One painting pass serves all six custom draw events. The bitmap has the 200 by 120 size that
    // MakeView gives the view, and the closure makes a new one on each call.
    auto paint = [v] {
        TBitmap target;
        target.SetSize(200, 120);
        v->PaintTo(target.GetCanvas()->GetHandle(), 0, 0);
    };
    for (const char* e : {"OnAdvancedCustomDraw", "OnAdvancedCustomDrawItem", "OnAdvancedCustomDrawSubItem",
                          "OnCustomDraw", "OnCustomDrawItem", "OnCustomDrawSubItem"})
        s.Fire[e] = paint;
    // The selection is toggled rather than set, so every call is a real change: the first selects
    // the item, the second deselects it. Setting the same state twice would leave nothing to
    // report.
    s.Fire["OnChange"] = s.Fire["OnChanging"] = s.Fire["OnSelectItem"] = [item] {
        item->SetSelected(!item->GetSelected());
    };
    // A using-declaration in TListViewAccess makes the protected step accessible, yet the member
    // pointer still has the type of a TCustomListView member. It therefore applies to the view
    // directly, without casting it to a class it is not.
    s.Fire["OnColumnClick"] = [v] { (v->*&TListViewAccess::ColClick)(v->GetColumn(0)); };
    s.Fire["OnColumnRightClick"] = [v] { (v->*&TListViewAccess::ColRightClick)(v->GetColumn(1), {3, 4}); };
    s.Fire["OnColumnDragged"] = [v] { (v->*&TListViewAccess::ColumnDragged)(); };
    // A sort needs two items before it can compare anything, and MakeView adds only "one".
    s.Fire["OnCompare"] = [v] {
        v->GetItems()->Add()->SetCaption("two");
        v->AlphaSort();
    };
    s.Fire["OnData"] = [v, item] { (v->*&TListViewAccess::OwnerDataFetch)(item); };
    s.Fire["OnDataFind"] = [v] { (v->*&TListViewAccess::OwnerDataFind)(ifExactString, "one", {}, nullptr, 0, sdAll, true); };
    s.Fire["OnDataHint"] = [v] { (v->*&TListViewAccess::OwnerDataHint)(0, 1); };
    // The range 0 to 1 goes from no state to selected: the empty set is the old state and the
    // second set the new one.
    s.Fire["OnDataStateChange"] = [v] { (v->*&TListViewAccess::OwnerDataStateChange)(0, 1, {}, {isSelected}); };
    s.Fire["OnInsert"] = [v] { v->GetItems()->Add(); };
    // Adds an item of its own and deletes that one, so the item captured by the other closures
    // stays alive.
    s.Fire["OnDeletion"] = [v] { v->GetItems()->Add()->Delete(); };
    s.Fire["OnDrawItem"] = [v, item] { (v->*&TListViewAccess::DrawItem)(item, {0, 0, 10, 10}, {}); };
    s.Fire["OnEdited"] = [v, item] {
        String text = "new";
        (v->*&TListViewAccess::Edit)(item, text);
    };
    s.Fire["OnEditing"] = [v, item] { (v->*&TListViewAccess::CanEdit)(item); };
    s.Fire["OnInfoTip"] = [v, item] {
        String tip;
        (v->*&TListViewAccess::DoInfoTip)(item, tip);
    };
    s.Fire["OnGetImageIndex"] = [v, item] { (v->*&TListViewAccess::GetImageIndex)(item); };
    // The step receives a variable for the image index, which starts at -1, that is, with no image
    // chosen. The 0 is the index of the only sub-item.
    s.Fire["OnGetSubItemImage"] = [v, item] {
        Integer image = -1;
        (v->*&TListViewAccess::GetSubItemImage)(item, 0, image);
    };
}

void MakeColumn(TSubject& s) { s.Object = MakeView(s)->GetColumn(1); }
void MakeColumns(TSubject& s) { s.Object = MakeView(s)->GetColumns(); }
// An item made for the view's list but not in it, so that the walk's Delete has nothing to free.
void MakeItem(TSubject& s) {
    auto* item = new TListItem(MakeView(s)->GetItems());
    item->GetSubItems()->Add("sub");
    // Plain takes ownership of the item, since neither the list nor the Owner holds it; Object
    // only points to it.
    s.Plain.reset(item);
    s.Object = item;
}
void MakeItems(TSubject& s) { s.Object = MakeView(s)->GetItems(); }
// Area 0 is the one that MakeView added.
void MakeWorkArea(TSubject& s) { s.Object = MakeView(s)->GetWorkAreas()->GetItems(0); }
void MakeWorkAreas(TSubject& s) { s.Object = MakeView(s)->GetWorkAreas(); }
void MakeIconOptions(TSubject& s) { s.Object = MakeView(s)->GetIconOptions(); }

// In the unit's registration order; the counts are the records each adapter adds of its own.
const TWalkCase WalkCases[] = {
    {"TListColumn", "TCollectionItemClassInfo", {9, 0, 0, 0}, MakeColumn},
    {"TListColumns", "TCollectionClassInfo", {2, 1, 1, 0}, MakeColumns},
    {"TListItem", "TPersistentClassInfo", {20, 9, 1, 0}, MakeItem},
    {"TListItems", "TPersistentClassInfo", {4, 7, 1, 0}, MakeItems},
    {"TWorkArea", "TCollectionItemClassInfo", {2, 0, 0, 0}, MakeWorkArea},
    {"TWorkAreas", "TOwnedCollectionClassInfo", {1, 3, 0, 0}, MakeWorkAreas},
    {"TIconOptions", "TPersistentClassInfo", {3, 0, 1, 0}, MakeIconOptions},
    {"TCustomListView", "TWinControlClassInfo", {37, 13, 0, 25}, MakeListView<TCustomListView>},
    {"TListView", "TCustomListViewClassInfo", {0, 0, 0, 0}, MakeListView<TListView>},
};

// Fixture for the checks that follow the walk. Its views are children of the hosted site, while
// MakeView parents its views by window handle for the walk's subjects.
class ListViewUnit : public control_walk::HostedUnit {
protected:
    // An icon view of six items on the site.
    TListView* IconView() {
        auto* v = Child<TListView>(0, 0, 200, 120);
        // The captions fix the indexes that the tests use: A is item 0, D is item 3 and F is item
        // 5.
        for (const char* c : {"A", "B", "C", "D", "E", "F"}) v->GetItems()->Add()->SetCaption(c);
        return v;
    }
};
class ListViewWalk : public ListViewUnit, public testing::WithParamInterface<TWalkCase> {};

// The order of the rows in WalkCases matters here, not just their presence: a newly registered
// class needs its row at the matching place.
TEST_F(ListViewUnit, RegistersItsAdaptersInOneRun) {
    unit_walk::ExpectRegisteredInOneRun(WalkCases);
}

TEST_P(ListViewWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

// The class name becomes the last part of the test's name, so it must be unique among the rows and
// made of characters that the test framework accepts.
INSTANTIATE_TEST_SUITE_P(Adapters, ListViewWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

TEST_F(ListViewUnit, ViewOriginAndBoundingRectAreReadIntoOneBufferEach) {
    TListView* v = IconView();
    v->SetBounds(0, 0, 120, 90);  // too small for the items: it scrolls
    auto& a = AdapterOf(v);
    // Both addresses are taken before the scroll, so that the later reads can be compared with
    // them.
    const Variant origin = Read(a, "ViewOrigin");
    const Variant bounds = Read(a, "BoundingRect");
    v->Scroll(0, 30);
    // Had the scroll not moved the view, old and new values would be equal and the checks below
    // would show nothing, so the test stops here.
    ASSERT_NE(v->GetViewOrigin(), (TPoint{0, 0}));
    EXPECT_EQ(Read(a, "ViewOrigin"), origin) << "the same address";
    // The address came from the read before the scroll but now shows the new origin, because the
    // read one line up refilled the buffer. The two lines must stay in this order.
    EXPECT_EQ(*static_cast<const TPoint*>(MemoryFromAddress(origin.AsAddress(), sizeof(TPoint))), v->GetViewOrigin());
    EXPECT_EQ(Read(a, "BoundingRect"), bounds);
    EXPECT_EQ(*static_cast<const TRect*>(MemoryFromAddress(bounds.AsAddress(), sizeof(TRect))), v->GetBoundingRect());
    // The rectangle moves against the origin: an origin of (0, 30) puts its top at -30.
    EXPECT_EQ(v->GetBoundingRect().Top, -v->GetViewOrigin().Y) << "the newer value";
}

TEST_F(ListViewUnit, AnItemsPositionAssignedToAnotherItemMovesIt) {
    TListView* v = IconView();
    TListItem* first = v->GetItems()->GetItem(0);
    TListItem* last = v->GetItems()->GetItem(5);
    first->SetPosition({70, 40});
    auto& from = AdapterOf(first);
    auto& to = AdapterOf(last);
    // Reading yields the address of a point and writing takes such an address, so one adapter's
    // result can be the other's input as it is.
    Write(to, "Position", {}, Read(from, "Position"));
    EXPECT_EQ(last->GetPosition(), (TPoint{70, 40}));
    // The point lies 5 pixels right of and below (70, 40), where both items now are.
    EXPECT_EQ(v->GetItemAt(75, 45), last) << "drawn over the first, so found first";
    // GetPosition and SetPosition go the same way.
    TzelMethodInfo* got = Invoke(from, "GetPosition", {});
    // Moving the first item after the call separates the returned point from the item's present
    // place: a result that followed the item would carry (10, 5) to the last one.
    first->SetPosition({10, 5});
    Invoke(to, "SetPosition", {got->GetResult()});
    EXPECT_EQ(last->GetPosition(), (TPoint{70, 40}));
}

TEST_F(ListViewUnit, OneByteTravelsForHotTrackStylesAndTheStatesOfGetNextItem) {
    TListView* v = IconView();
    // Without multiple selection, selecting item 4 would deselect item 2, and the search below
    // needs both.
    v->SetMultiSelect(true);
    v->GetItems()->GetItem(2)->SetSelected(true);
    v->GetItems()->GetItem(4)->SetSelected(true);
    auto& a = AdapterOf(v);
    // One byte in a block of one: reading more would be refused.
    TListHotTrackStyles styles{htHandPoint, htUnderlineHot};
    const TRegisteredBlock styleBlock(&styles, 1);
    Write(a, "HotTrackStyles", {}, Variant::FromAddress(&styles));
    EXPECT_EQ(v->GetHotTrackStyles(), (TListHotTrackStyles{htHandPoint, htUnderlineHot}));
    const Variant read = Read(a, "HotTrackStyles");
    EXPECT_EQ(*static_cast<const Byte*>(MemoryFromAddress(read.AsAddress(), 1)), styles.Bits());

    TItemStates states{isSelected};
    const TRegisteredBlock stateBlock(&states, 1);
    // The search begins after the item it is given: from item 2, itself selected, the next
    // selected one is item 4.
    TzelMethodInfo* next = Invoke(a, "GetNextItem", {AddressOf(v->GetItems()->GetItem(2)), Variant(Integer(sdAll)),
                                                     Variant::FromAddress(&states)});
    EXPECT_EQ(next->GetResult(), AddressOf(v->GetItems()->GetItem(4)));
    // A zero in place of the item's address starts the search at the beginning of the list, so
    // item 2 is found.
    next = Invoke(a, "GetNextItem", {Variant(Integer(0)), Variant(Integer(sdAll)), Variant::FromAddress(&states)});
    EXPECT_EQ(next->GetResult(), AddressOf(v->GetItems()->GetItem(2)));
}

TEST_F(ListViewUnit, GetNearestItemTakesThePointAtTheAddressInItsFirstArgument) {
    TListView* v = IconView();
    auto& a = AdapterOf(v);
    const TRect b = v->GetItems()->GetItem(3)->DisplayRect(drBounds);
    // Two pixels inside the corner of item 3's bounds, so the nearest item is that item itself.
    TPoint point{b.Left + 2, b.Top + 2};
    const TRegisteredBlock block(&point, sizeof point);
    TzelMethodInfo* m = Invoke(a, "GetNearestItem", {Variant::FromAddress(&point), Variant(Integer(sdAll))});
    EXPECT_EQ(m->GetResult(), AddressOf(v->GetItems()->GetItem(3)));
    // Unlike GetNearestItem, this method takes its coordinates as two plain integers; only its
    // result is an address, of a set two bytes long.
    TzelMethodInfo* hit = Invoke(a, "GetHitTestInfoAt", {Variant(b.Left + 2), Variant(b.Top + 2)});
    const THitTests tests = *static_cast<const THitTests*>(MemoryFromAddress(hit->GetResult().AsAddress(), 2));
    EXPECT_TRUE(tests.Contains(htOnItem));
}

TEST_F(ListViewUnit, MembersDescribedReadOnlyCannotBeAssigned) {
    TListView* v = IconView();
    auto& a = AdapterOf(v);
    for (const char* name : {"SelCount", "ViewOrigin", "BoundingRect", "WorkAreas"}) {
        SCOPED_TRACE(name);
        // The exception is caught by hand because its text matters too: a write to a read-only
        // member is answered as if the name did not exist, for example "Property SelCount not
        // found!".
        try {
            Write(a, name, {}, Variant(Integer(0)));
            ADD_FAILURE() << "assigned";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Property " + String(name) + " not found!");
        }
    }
}

TEST_F(ListViewUnit, AVirtualListsCountIsWrittenThroughItsItems) {
    TListView* v = Child<TListView>(0, 0, 200, 120);
    // Virtual mode has to be on before the count is written, since the 5000 items are only counted
    // and never added.
    v->SetOwnerData(true);
    auto& items = AdapterOf(v->GetItems());
    Write(items, "Count", {}, Variant(Integer(5000)));
    EXPECT_EQ(v->GetItems()->GetCount(), 5000);
    // One more than the maximum is the smallest count refused. The read that follows shows that
    // the refusal left the 5000 in place.
    EXPECT_THROW(Write(items, "Count", {}, Variant(Integer(TListItems::MaxVirtualCount + 1))), EInvalidOperation);
    EXPECT_EQ(Read(items, "Count"), Variant(Integer(5000)));
}

}  // namespace
