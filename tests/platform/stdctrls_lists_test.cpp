// List boxes and combo boxes driven through the input API: the order of their events for the
// mouse and the keys, selection by code (no events), bad indexes refused, items copied on
// assignment, the drop-down list, incremental search, scrolling, and a golden picture of
// standard and owner-drawn lists.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "golden.h"
#include "platform/input.h"
#include "platform/stdctrls.h"
#include "platform/stringlist.h"
#include "platform/textform.h"
#include "platform/typinfo.h"

namespace {

// Writes down which events fired, in order.
class TEventLog : public TObject {
    ZEL_CLASS(TEventLog, TObject)
public:
    // The tests compare the whole sequence, so an event that is missing, doubled or out of order
    // fails just as a wrong one does.
    std::vector<std::string> Events;
    void Clicked(TObject*) { Events.push_back("Click"); }
    void DoubleClicked(TObject*) { Events.push_back("DblClick"); }
    void Changed(TObject*) { Events.push_back("Change"); }
    void Selected(TObject*) { Events.push_back("Select"); }
    void DroppedDown(TObject*) { Events.push_back("DropDown"); }
    void ClosedUp(TObject*) { Events.push_back("CloseUp"); }
    void MouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) { Events.push_back("MouseDown"); }
    void MouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) { Events.push_back("MouseUp"); }
    // Key comes by reference and is left as it is, so the control goes on to act on the key after
    // it has been logged.
    void KeyDown(TObject*, Word&, TShiftState) { Events.push_back("KeyDown"); }
    void KeyUp(TObject*, Word&, TShiftState) { Events.push_back("KeyUp"); }
    // Puts a space before each name but the first, so "DropDown" and "CloseUp" give "DropDown
    // CloseUp" and an empty log gives an empty string.
    std::string Joined() const {
        std::string S;
        for (const auto& E : Events) S += (S.empty() ? "" : " ") + E;
        return S;
    }
};

// Holds one log for the list boxes and combo boxes of a test. AddList and AddCombo create a named
// control on the root, fill it and connect it to the log.
class StdCtrlsListsTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 420, 260));
    }
    // The items go in before the handlers are bound, so filling the list cannot write to the log.
    // A caller that changes the items later clears the log itself if it needs an empty one.
    TListBox* AddList(TRect B, std::initializer_list<const char*> Items) {
        auto* L = new TListBox(Root);
        // One counter numbers lists and combo boxes together, for example List1 and then Combo2,
        // so no two controls made here share a name under the same owner.
        L->SetName("List" + std::to_string(++Made));
        L->SetBounds(B.Left, B.Top, B.Width(), B.Height());
        L->SetParent(Root);
        for (const char* S : Items) L->GetItems()->Add(S);
        L->SetOnClick(TNotifyEvent::Bind<&TEventLog::Clicked>(&Log));
        L->SetOnDblClick(TNotifyEvent::Bind<&TEventLog::DoubleClicked>(&Log));
        L->SetOnMouseDown(TMouseEvent::Bind<&TEventLog::MouseDown>(&Log));
        L->SetOnMouseUp(TMouseEvent::Bind<&TEventLog::MouseUp>(&Log));
        L->SetOnKeyDown(TKeyEvent::Bind<&TEventLog::KeyDown>(&Log));
        L->SetOnKeyUp(TKeyEvent::Bind<&TEventLog::KeyUp>(&Log));
        return L;
    }
    // Binds both OnSelect and OnChange. With both bound, choosing an item logs Select and typing
    // logs Change; a test that wants the choice to log Change removes OnSelect.
    TComboBox* AddCombo(TRect B, TComboBoxStyle Style, std::initializer_list<const char*> Items) {
        auto* C = new TComboBox(Root);
        C->SetName("Combo" + std::to_string(++Made));
        // Set before the parent, so the control already has its style when it is placed on the
        // root.
        C->SetStyle(Style);
        C->SetBounds(B.Left, B.Top, B.Width(), B.Height());
        C->SetParent(Root);
        for (const char* S : Items) C->GetItems()->Add(S);
        C->SetOnClick(TNotifyEvent::Bind<&TEventLog::Clicked>(&Log));
        C->SetOnChange(TNotifyEvent::Bind<&TEventLog::Changed>(&Log));
        C->SetOnSelect(TNotifyEvent::Bind<&TEventLog::Selected>(&Log));
        C->SetOnDropDown(TNotifyEvent::Bind<&TEventLog::DroppedDown>(&Log));
        C->SetOnCloseUp(TNotifyEvent::Bind<&TEventLog::ClosedUp>(&Log));
        return C;
    }
    // Lets the double-click time pass, so the next press is a press of its own.
    static void Settle() {
        // The first pass handles the input sent so far at the present time; the second handles
        // whatever the step of the clock has made due. The same step ends an incremental search,
        // which the search test makes use of.
        ProcessPendingMessages();
        GetVirtualClock()->Advance(1000);
        ProcessPendingMessages();
    }
    TEventLog Log;
    Integer Made = 0;
};

// The tests rely on the positions: twelve items, 0 to 11, with Banana and Blueberry at 1 and 2,
// Cherry at 3, Elderberry at 5, Fig at 6, and Mango and Melon at 10 and 11. Inserting or moving an
// item changes their expected numbers.
const std::initializer_list<const char*> Fruit = {"Apple", "Banana", "Blueberry", "Cherry", "Date", "Elderberry",
                                                   "Fig", "Grape", "Kiwi", "Lemon", "Mango", "Melon"};

// Click is fired when the user's action settles on an item, once for each action. A press below
// the items or a key that moves nothing logs only the raw mouse or key events.
TEST_F(StdCtrlsListsTest, AListBoxSelectsByTheMouseAndTheKeysAndClicksOnce) {
    struct TCase {
        const char* Name;
        // Lambdas without captures convert to this pointer type, so each row can carry its own
        // actions.
        void (*Act)(TListBox*);
        Integer ItemIndex;
        const char* Events;
        const char* Items = "Apple,Banana,Blueberry,Cherry,Date,Elderberry,Fig,Grape,Kiwi,Lemon,Mango,Melon";
    } Cases[] = {
        {"a click on an item", [](TListBox* L) { InputClick(L->GetHandle(), {20, L->ItemRect(2).Top + 3}); }, 2,
         "MouseDown Click MouseUp"},
        {"a click below the items", [](TListBox* L) { InputClick(L->GetHandle(), {20, 90}); }, -1,
         "MouseDown MouseUp", "Apple,Banana,Cherry"},
        {"a double click", [](TListBox* L) { InputDoubleClick(L->GetHandle(), {20, 3}); }, 0,
         "MouseDown Click MouseUp DblClick MouseDown MouseUp"},
        {"a drag over the items", [](TListBox* L) {
             // InputDrag takes no window, so its points are converted to the screen, while
             // InputClick gets a handle and client coordinates. The drag passes over several items
             // but logs a single Click, with the item under the release chosen.
             InputDrag(L->ClientToScreen({20, 3}), L->ClientToScreen({20, L->ItemRect(3).Top + 3}));
         }, 3, "MouseDown Click MouseUp"},
        {"Down from nothing", [](TListBox* L) { InputFocus(L->GetHandle()); InputKeyPress(VK_DOWN); }, 0,
         "KeyDown Click KeyUp"},
        {"End", [](TListBox* L) { InputFocus(L->GetHandle()); InputKeyPress(VK_END); }, 11, "KeyDown Click KeyUp"},
        {"Up at the top", [](TListBox* L) {
             L->SetItemIndex(0);
             InputFocus(L->GetHandle());
             InputKeyPress(VK_UP);
         }, 0, "KeyDown KeyUp"},
        {"PageDown", [](TListBox* L) {
             L->SetItemIndex(0);
             InputFocus(L->GetHandle());
             // The list is six rows high, and a page keeps one row in common with the last, so the
             // selection goes from 0 to 5 and not to 6.
             InputKeyPress(VK_NEXT);
         }, 5, "KeyDown Click KeyUp"},  // a page less one item
        {"Home", [](TListBox* L) {
             L->SetItemIndex(7);
             InputFocus(L->GetHandle());
             InputKeyPress(VK_HOME);
         }, 0, "KeyDown Click KeyUp"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Six rows of 16 plus 2 for the frame. In the row with three items these end at 48, so its
        // click at 90 is below them but still inside the list.
        auto* L = AddList(Bounds(10, 10, 120, 6 * 16 + 2), {});
        L->GetItems()->SetCommaText(C.Items);
        // Clears what filling the list may have logged, as the handlers are already bound by now.
        Log.Events.clear();
        C.Act(L);
        ProcessPendingMessages();
        EXPECT_EQ(L->GetItemIndex(), C.ItemIndex);
        EXPECT_EQ(Log.Joined(), C.Events);
        L->Free();
        // The next row may press at the same place. Without the pause, its press could pair with
        // this row's last one as a double click.
        Settle();
    }
}

// Setting the selection or the scroll position by code is silent. An index that is refused leaves
// the earlier selection standing.
TEST_F(StdCtrlsListsTest, SelectionByCodeFiresNothingAndBadIndexesChangeNothing) {
    auto* L = AddList(Bounds(10, 10, 120, 100), Fruit);
    L->SetItemIndex(3);
    // In a list with single selection this moves the selection, so ItemIndex goes from 3 to 5.
    L->SetSelected(5, true);
    L->SetTopIndex(2);
    EXPECT_TRUE(Log.Events.empty());
    EXPECT_EQ(L->GetItemIndex(), 5);
    // With twelve items, 12 is the first index past the end. -2 is used and not -1, because -1 is
    // the legal value for no selection, as the end of the test shows.
    for (Integer Bad : {-2, 12, 100}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(L->SetItemIndex(Bad), EListError);
        EXPECT_THROW(L->SetSelected(Bad, true), EListError);
        EXPECT_THROW((void)L->GetSelected(Bad), EListError);
        EXPECT_EQ(L->GetItemIndex(), 5);
    }
    EXPECT_THROW(L->ItemRect(13), EListError);
    // The loop above has already shown that 12 throws; here only the message is compared, which
    // must name the index.
    try {
        L->SetItemIndex(12);
    } catch (const EListError& E) {
        EXPECT_STREQ(E.what(), "List index out of bounds (12)");
    }
    L->SetItemIndex(-1);
    EXPECT_EQ(L->GetItemIndex(), -1);
    EXPECT_TRUE(Log.Events.empty());
}

// Walks one list through copying, hit testing, sorting, inserting and deleting. Each step starts
// from the state the one before it left, so the steps cannot be reordered.
TEST_F(StdCtrlsListsTest, AssignedItemsAreCopiedAndSortedItemsKeepTheirOrder) {
    auto* L = AddList(Bounds(10, 10, 120, 100), {});
    TStringList Source;
    Source.SetCommaText("Cherry,apple,Banana");
    // Only its address is used, to show that the object attached to "apple" travels with the item.
    TObject Marker;
    Source.SetObjects(1, &Marker);
    L->SetItems(&Source);
    // The list keeps its own TStrings and copies the content. Clearing Source below must therefore
    // leave the three items in place.
    EXPECT_NE(L->GetItems(), static_cast<TStrings*>(&Source));
    Source.Clear();
    EXPECT_EQ(L->GetItems()->GetCommaText(), "Cherry,apple,Banana");
    EXPECT_EQ(L->GetItems()->GetObjects(1), &Marker);
    EXPECT_THROW(L->SetItems(nullptr), EConvertError);  // nothing to copy: refused, the items stay
    EXPECT_EQ(L->GetItems()->GetCount(), 3);
    // The point is inside the list but under its three items. With true the answer is that there
    // is no item; with false it is 3, the index just past the last one.
    EXPECT_EQ(L->ItemAtPos({5, 90}, true), -1);  // below the last item
    EXPECT_EQ(L->ItemAtPos({5, 90}, false), 3);
    L->SetItemIndex(0);  // Cherry
    // Sorting ignores case, so "apple" comes before "Banana". Cherry was selected at 0 and ends at
    // 2, and ItemIndex follows it there.
    L->SetSorted(true);
    EXPECT_EQ(L->GetItems()->GetCommaText(), "apple,Banana,Cherry");
    EXPECT_EQ(L->GetItemIndex(), 2);  // the selection stays with its item
    // In a sorted list Add inserts at the sorted place, here 1. That pushes the selected Cherry
    // from 2 to 3.
    L->GetItems()->Add("Avocado");
    EXPECT_EQ(L->GetItems()->GetCommaText(), "apple,Avocado,Banana,Cherry");
    EXPECT_EQ(L->GetItemIndex(), 3);
    // Item 3 is the selected Cherry, so the selection goes with it and does not pass to a
    // neighbour.
    L->GetItems()->Delete(3);
    EXPECT_EQ(L->GetItemIndex(), -1);
    L->SetMultiSelect(true);
    L->SetSelected(0, true);
    L->SetSelected(2, true);
    // The items are apple, Avocado and Banana with 0 and 2 selected. Both must go, although
    // removing the first one shifts the index of the other.
    L->DeleteSelected();
    EXPECT_EQ(L->GetItems()->GetCommaText(), "Avocado");
    L->AddItem("Banana", &Marker);
    L->AddItem("Cherry", nullptr);
    // Three items are left, so 3 is one past the end and the list stays whole.
    EXPECT_THROW(L->GetItems()->Delete(3), EListError);
    EXPECT_EQ(L->GetItems()->GetCommaText(), "Avocado,Banana,Cherry");
    EXPECT_EQ(L->GetItems()->GetObjects(1), &Marker);
}

// Extended selection starts again with a plain click, takes a range with Shift and toggles with
// Ctrl. Without it each click toggles its item, and the row with Shift shows that the modifier
// makes no range there.
TEST_F(StdCtrlsListsTest, ExtendedAndMultipleSelection) {
    struct TCase {
        const char* Name;
        bool Extended;
        // Played in order. In the Ctrl row the selection goes from {1} to {1, 3}, then {1, 3, 5},
        // and the second click on 3 leaves {1, 5}.
        std::vector<std::pair<Integer, TInputModifiers>> Clicks;  // item, modifiers
        std::vector<Integer> Selected;
    } Cases[] = {
        {"extended: a range by Shift", true, {{1, 0}, {4, imShift}}, {1, 2, 3, 4}},
        {"extended: Ctrl adds and removes", true, {{1, 0}, {3, imCtrl}, {5, imCtrl}, {3, imCtrl}}, {1, 5}},
        {"extended: a plain click starts again", true, {{1, 0}, {3, imShift}, {5, 0}}, {5}},
        {"multiple: each click toggles", false, {{1, 0}, {3, 0}, {1, 0}, {4, imShift}}, {3, 4}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* L = AddList(Bounds(10, 10, 120, 200), Fruit);
        L->SetMultiSelect(true);
        L->SetExtendedSelect(C.Extended);
        for (auto [Item, Modifiers] : C.Clicks) {
            InputClick(L->GetHandle(), {20, L->ItemRect(Item).Top + 3}, TInputButton::Left, Modifiers);
            // Keeps each click a single one, whatever was clicked before it.
            Settle();
        }
        // Collected by asking for each index in turn, so it comes out in ascending order whatever
        // the order of the clicks. The expected lists must be ascending as well.
        std::vector<Integer> Selected;
        for (Integer I = 0; I < L->GetItems()->GetCount(); ++I)
            if (L->GetSelected(I)) Selected.push_back(I);
        EXPECT_EQ(Selected, C.Selected);
        EXPECT_EQ(L->GetSelCount(), static_cast<Integer>(C.Selected.size()));
        L->Free();
    }
    auto* L = AddList(Bounds(10, 10, 120, 200), Fruit);
    L->SetMultiSelect(true);
    InputClick(L->GetHandle(), {20, L->ItemRect(2).Top + 3});
    Settle();
    // From item 2 to item 6 makes five. Shift+Down then stretches the same range by one more item,
    // to six.
    InputDrag(L->ClientToScreen({20, L->ItemRect(2).Top + 3}), L->ClientToScreen({20, L->ItemRect(6).Top + 3}));
    Settle();
    EXPECT_EQ(L->GetSelCount(), 5);  // a drag stretches an extended selection
    InputKeyPress(VK_DOWN, imShift);
    ProcessPendingMessages();
    EXPECT_EQ(L->GetSelCount(), 6);
}

// Characters typed without a pause build up a prefix; after a pause the next character begins a
// new search. "me" typed in one go finds Melon, while "m", a pause and "e" goes to Mango and then
// to Elderberry.
TEST_F(StdCtrlsListsTest, TypedCharactersSearchTheItems) {
    struct TCase {
        const char* Name;
        const char* Typed;
        // A new search for the same letter goes on from the selected item: "b" finds Banana at 1,
        // and "b" after the pause finds Blueberry at 2.
        bool Pause;  // the search starts afresh between the characters
        Integer ItemIndex;
    } Cases[] = {
        {"a first letter", "c", false, 3},
        {"the same letter again walks on", "bb", true, 2},
        {"a prefix", "bl", false, 2},
        {"a prefix in capitals", "ME", false, 11},
        {"no item", "z", false, -1},
        {"after a pause a new search", "me", true, 5},  // "m" then "e": Elderberry
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* L = AddList(Bounds(10, 10, 120, 100), Fruit);
        InputFocus(L->GetHandle());
        // Sent one at a time with the messages handled in between, so that a pause can be put
        // after each character. In the rows without a pause this loop does not advance the virtual
        // clock.
        for (const char* P = C.Typed; *P; ++P) {
            InputTypeText(std::string(1, *P));
            ProcessPendingMessages();
            if (C.Pause) Settle();
        }
        EXPECT_EQ(L->GetItemIndex(), C.ItemIndex);
        L->Free();
        Settle();
    }
}

// The list shows four of its twelve items. The scroll range runs over item indexes, so nMax is 11,
// the last index, and nPage is 4.
TEST_F(StdCtrlsListsTest, OverflowingItemsScrollWithTheScrollBar) {
    auto* L = AddList(Bounds(10, 10, 120, 4 * 16 + 2), Fruit);
    TScrollInfo Info;
    // Tells GetScrollInfo which fields to fill in, so it has to be set before the call.
    Info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(L->GetHandle(), SB_VERT, Info));
    EXPECT_EQ(Info.nMax, 11);
    EXPECT_EQ(Info.nPage, 4u);
    L->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(L->GetTopIndex(), 1);
    // A page moves by three of the four visible rows and keeps one in sight, so the top goes from
    // 1 to 4.
    L->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(L->GetTopIndex(), 4);
    // The top cannot go past 12 - 4 = 8, where the last page fills the list.
    L->SetTopIndex(100);
    EXPECT_EQ(L->GetTopIndex(), 8);  // the last page
    // Positions are taken with the scrolling counted in: the first visible row is item 8 now, not
    // item 0.
    EXPECT_EQ(L->ItemAtPos({5, 3}, true), 8);
    EXPECT_EQ(L->ItemAtPos({5, 200}, true), -1);
    EXPECT_EQ(L->ItemAtPos({5, 200}, false), -1);  // outside the client area
    InputFocus(L->GetHandle());
    InputKeyPress(VK_HOME);
    ProcessPendingMessages();
    EXPECT_EQ(L->GetTopIndex(), 0);  // the focused item comes into sight
    EXPECT_EQ(L->ItemRect(1), Rect(0, L->GetItemHeight(), L->GetClientWidth(), 2 * L->GetItemHeight()));
}

TEST_F(StdCtrlsListsTest, ColumnsAndIntegralHeightPlaceTheItems) {
    auto* L = AddList(Bounds(10, 10, 202, 3 * 16 + 2), Fruit);
    const Integer H = L->GetItemHeight();
    L->SetColumns(2);
    // Read from the client area after SetColumns, so any height that a horizontal scroll bar takes
    // is already off. Column 0 holds the items 0 to Rows - 1, so Rows + 1 is the second item of
    // the next column.
    const Integer Rows = L->GetClientHeight() / H;
    const Integer Width = L->GetClientWidth() / 2;
    EXPECT_EQ(L->ItemRect(Rows + 1), Bounds(Width, H, Width, H));  // down the first column, then the next
    EXPECT_EQ(L->ItemAtPos({Width + 3, H + 3}, true), Rows + 1);
    TScrollInfo Info;
    Info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(L->GetHandle(), SB_HORZ, Info));
    EXPECT_EQ(Info.nPage, 2u);
    // With columns the list scrolls sideways by whole columns, so one line step raises the top
    // index by Rows.
    L->Perform(WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(L->GetTopIndex(), Rows);  // a column on
    InputFocus(L->GetHandle());
    // Home goes to item 0 and Right moves one column across on the same row, which is the item at
    // index Rows.
    InputKeyPress(VK_HOME);
    InputKeyPress(VK_RIGHT);
    ProcessPendingMessages();
    EXPECT_EQ(L->GetItemIndex(), Rows);
    EXPECT_THROW(L->SetColumns(-1), EInvalidOperation);
    auto* Whole = AddList(Bounds(10, 10, 100, 50), Fruit);
    Whole->SetIntegralHeight(true);
    // The 2 is for the frame, and the integer division drops a row that shows only in part. With
    // an item height of 20, 48 would hold two rows and the list would be 42 high.
    EXPECT_EQ(Whole->GetHeight(), 2 + ((50 - 2) / H) * H);
}

// The item heights come from OnMeasureItem and the painting from OnDrawItem. The log shows which
// items were drawn, whether the selected one was marked as such, and that the canvas was usable
// during the event.
TEST_F(StdCtrlsListsTest, OwnerDrawingMeasuresAndDrawsThroughTheEvents) {
    struct TDrawLog : TObject {
        std::vector<Integer> Drawn;
        bool SelectedSeen = false;
        // Item 1 differs from the others, so a height taken from the wrong index shows at once.
        // The heights 20 and 30 put the top of item 2 at 50.
        void Measure(TWinControl*, Integer Index, Integer& Height) { Height = Index == 1 ? 30 : 20; }
        void Draw(TWinControl* Control, Integer Index, TRect, TOwnerDrawState State) {
            Drawn.push_back(Index);
            // Once true it stays true, so the items drawn after item 1 do not wipe out what was
            // seen.
            SelectedSeen = SelectedSeen || (Index == 1 && State.Contains(odSelected));
            EXPECT_NE(static_cast<TListBox*>(Control)->GetCanvas()->GetHandle(), 0u);
        }
    } Draw;
    // Made empty, because the style and both handlers have to be in place before the items arrive
    // and are measured.
    auto* L = AddList(Bounds(10, 10, 120, 100), {});
    L->SetStyle(lbOwnerDrawVariable);
    L->SetOnMeasureItem(TMeasureItemEvent::Bind<&TDrawLog::Measure>(&Draw));
    L->SetOnDrawItem(TDrawItemEvent::Bind<&TDrawLog::Draw>(&Draw));
    L->GetItems()->SetCommaText("One,Two,Three");
    EXPECT_EQ(L->ItemRect(1).Height(), 30);
    EXPECT_EQ(L->ItemRect(2).Top, 50);
    L->SetItemIndex(1);
    UpdateAllWindows();
    // The three heights add up to 70, which fits the list, so one painting draws each item once
    // and in order.
    EXPECT_EQ(Draw.Drawn, (std::vector<Integer>{0, 1, 2}));
    EXPECT_TRUE(Draw.SelectedSeen);
    EXPECT_THROW(L->SetItemHeight(0), EInvalidOperation);
}

// The items are shown in a list window inside the combo box, but the handlers must be given the
// combo box itself. They cast Control to TComboBox, which would be wrong for the inner list.
TEST_F(StdCtrlsListsTest, AnOwnerDrawnComboBoxMeasuresAndDrawsAsItself) {
    struct TDrawLog : TObject {
        std::vector<TWinControl*> Controls;
        bool CanvasReady = true;
        void Measure(TWinControl* Control, Integer Index, Integer& Height) {
            Controls.push_back(Control);
            Height = Index == 0 ? 30 : 20;
        }
        void Draw(TWinControl* Control, Integer, TRect, TOwnerDrawState) {
            Controls.push_back(Control);
            CanvasReady = CanvasReady && static_cast<TComboBox*>(Control)->GetCanvas()->GetHandle() != 0;
        }
    } Draw;
    auto* C = AddCombo(Bounds(10, 10, 150, 21), csOwnerDrawVariable, {});
    C->SetOnMeasureItem(TMeasureItemEvent::Bind<&TDrawLog::Measure>(&Draw));
    C->SetOnDrawItem(TDrawItemEvent::Bind<&TDrawLog::Draw>(&Draw));
    C->GetItems()->SetCommaText("Big,Small");
    C->SetDroppedDown(true);
    UpdateAllWindows();
    // The list is as high as its measured items, 30 and 20, plus 2 for the frame.
    EXPECT_EQ(GetWindowRect(C->GetListHandle()).Height(), 30 + 20 + 2);
    // Without this the loop below would pass even if neither event had fired.
    ASSERT_FALSE(Draw.Controls.empty());
    for (TWinControl* Control : Draw.Controls) EXPECT_EQ(Control, C);  // never the list inside it
    EXPECT_TRUE(Draw.CanvasReady);
    EXPECT_EQ(C->GetEditHandle(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Combo boxes

TEST_F(StdCtrlsListsTest, AComboBoxChoosesByTheMouseAndTheKeysInTheLibrarysOrder) {
    struct TCase {
        const char* Name;
        TComboBoxStyle Style;
        // When false, OnSelect is removed after the combo box is made, and the choice is then
        // reported by OnChange instead.
        bool WithOnSelect;
        void (*Act)(TComboBox*);
        Integer ItemIndex;
        const char* Events;
    } Cases[] = {
        {"drop by the button, click an item", csDropDownList, true, [](TComboBox* C) {
             // Five pixels in from the right edge is on the drop-down button. The messages are
             // handled before the list is clicked, so that the list is already open.
             InputClick(C->GetHandle(), {C->GetWidth() - 5, 5});
             ProcessPendingMessages();
             const HWND List = C->GetListHandle();
             InputClick(List, {10, 2 * C->GetItemHeight() + 3});
         }, 2, "DropDown CloseUp Click Select"},
        {"without OnSelect the choice changes", csDropDownList, false, [](TComboBox* C) {
             InputClick(C->GetHandle(), {C->GetWidth() - 5, 5});
             ProcessPendingMessages();
             InputClick(C->GetListHandle(), {10, 3});
         }, 0, "DropDown CloseUp Click Change"},
        {"press, drag into the list, release", csDropDown, true, [](TComboBox* C) {
             const TPoint From = C->ClientToScreen({C->GetWidth() - 5, 5});
             // The point is given from the combo box's own top: past its height, then one item and
             // 3 pixels down, which is inside the second item of the list, index 1.
             InputDrag(From, C->ClientToScreen({10, C->GetHeight() + C->GetItemHeight() + 3}));
         }, 1, "DropDown CloseUp Click Select"},
        {"a click outside closes without a choice", csDropDownList, true, [](TComboBox* C) {
             InputClick(C->GetHandle(), {5, 5});
             ProcessPendingMessages();
             InputClick(C->GetHandle(), {5, 5});
         }, -1, "DropDown CloseUp"},
        {"Down when closed", csDropDownList, true, [](TComboBox* C) {
             InputFocus(C->GetHandle());
             InputKeyPress(VK_DOWN);
             // With nothing chosen the first Down takes item 0 and the second item 1. While the
             // list is closed each step is a choice of its own and fires its own pair of events.
             InputKeyPress(VK_DOWN);
         }, 1, "Click Select Click Select"},
        {"Alt+Down, Down, Enter", csDropDown, true, [](TComboBox* C) {
             InputFocus(C->GetHandle());
             InputKeyPress(VK_DOWN, imAlt);
             InputKeyPress(VK_DOWN);
             InputKeyPress(VK_DOWN);
             // With the list open, Down moves only the highlight, to 0 and then 1, and no choice
             // is reported. Enter closes the list and then reports a single choice.
             InputKeyPress(VK_RETURN);
         }, 1, "DropDown CloseUp Click Select"},
        {"F4, Down, Escape", csDropDownList, true, [](TComboBox* C) {
             InputFocus(C->GetHandle());
             // The codes of the function keys follow one another, so this is F4.
             InputKeyPress(VK_F1 + 3);
             InputKeyPress(VK_DOWN);
             InputKeyPress(VK_ESCAPE);
         }, -1, "DropDown CloseUp"},
        {"Alt+Up closes and takes the highlight", csDropDownList, true, [](TComboBox* C) {
             InputFocus(C->GetHandle());
             InputKeyPress(VK_DOWN, imAlt);
             InputKeyPress(VK_END);
             InputKeyPress(VK_UP, imAlt);
         }, 3, "DropDown CloseUp Click Select"},
        {"the wheel", csDropDownList, true, [](TComboBox* C) {
             InputFocus(C->GetHandle());
             // Two notches one way and one back choose the items 0, 1 and 0. Each notch reports a
             // choice, the step back included.
             for (Integer Delta : {-WHEEL_DELTA, -WHEEL_DELTA, WHEEL_DELTA}) InputWheel(C->ClientToScreen({5, 5}), Delta);
         }, 0, "Click Select Click Select Click Select"},
        {"a typed letter", csDropDownList, true, [](TComboBox* C) {
             InputFocus(C->GetHandle());
             InputTypeText("c");
         }, 2, "Click Select"},
        {"typing into the edit part", csDropDown, true, [](TComboBox* C) {
             InputFocus(C->GetHandle());
             // "Da" is only the beginning of Date and not the whole of it, so no item is chosen;
             // each character logs a Change.
             InputTypeText("Da");
         }, -1, "Change Change"},
        {"typing while the list is down, then Enter", csDropDown, true, [](TComboBox* C) {
             InputFocus(C->GetHandle());
             InputKeyPress(VK_DOWN, imAlt);
             // The typed text leads the highlight to Cherry, which Enter then takes as the choice.
             InputTypeText("ch");
             InputKeyPress(VK_RETURN);
         }, 2, "DropDown Change Change CloseUp Click Select"},
        {"a simple combo box's list", csSimple, true, [](TComboBox* C) {
             InputClick(C->GetListHandle(), {10, C->GetItemHeight() + 3});
             // The pause makes the second press a separate click, so the row shows that clicking
             // the chosen item again reports nothing.
             Settle();
             InputClick(C->GetListHandle(), {10, C->GetItemHeight() + 3});  // the chosen one again
         }, 1, "Click Select"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* Combo = AddCombo(Bounds(10, 10, 150, 120), C.Style, {"Apple", "Banana", "Cherry", "Date"});
        if (!C.WithOnSelect) Combo->SetOnSelect({});
        // Clears what may have been logged while the combo box was being made, so only the row's
        // own actions count.
        Log.Events.clear();
        C.Act(Combo);
        ProcessPendingMessages();
        EXPECT_EQ(Combo->GetItemIndex(), C.ItemIndex);
        EXPECT_EQ(Log.Joined(), C.Events);
        // Each row has to leave the list closed. The simple combo box counts as not dropped down
        // even though its list can be clicked.
        EXPECT_FALSE(Combo->GetDroppedDown());
        if (C.ItemIndex >= 0) {
            EXPECT_EQ(Combo->GetText(), Combo->GetItems()->GetStrings(C.ItemIndex));
        }
        Combo->Free();
        Settle();
    }
}

// Opens and closes the list with the button and checks where it stands, how high it is and who has
// the mouse capture.
TEST_F(StdCtrlsListsTest, AComboBoxListDropsAndClosesByTheMouse) {
    auto* C = AddCombo(Bounds(10, 10, 150, 21), csDropDownList, Fruit);
    // Five of the twelve items show at once, so the list must be five rows plus 2 for the frame
    // and not as high as its content.
    C->SetDropDownCount(5);
    InputClick(C->GetHandle(), {C->GetWidth() - 5, 5});
    ProcessPendingMessages();
    ASSERT_TRUE(C->GetDroppedDown());
    const HWND List = C->GetListHandle();
    EXPECT_TRUE(IsWindowVisible(List));
    const TRect R = GetWindowRect(List);
    EXPECT_EQ(R.Top, C->ClientToScreen({0, C->GetHeight()}).Y);
    EXPECT_EQ(R.Height(), 5 * C->GetItemHeight() + 2);
    // The open list holds the capture, so the next click on the button is delivered to the list
    // first, and that click must close it without opening it again.
    EXPECT_EQ(GetCapture(), List);
    InputClick(C->GetHandle(), {C->GetWidth() - 5, 5});  // the button again closes it
    ProcessPendingMessages();
    EXPECT_FALSE(C->GetDroppedDown());
    EXPECT_FALSE(IsWindowVisible(List));
    EXPECT_EQ(Log.Joined(), "DropDown CloseUp");
    C->SetDroppedDown(true);  // by code: the events, no choice
    C->SetDroppedDown(false);
    EXPECT_EQ(Log.Joined(), "DropDown CloseUp DropDown CloseUp");
    EXPECT_EQ(C->GetItemIndex(), -1);
    // Near the bottom of the screen the list opens above the combo box.
    Root->SetTop(GetScreenSize().cy - 60);
    C->SetDroppedDown(true);
    // The root now begins 60 above the bottom of the screen and the combo box ends 31 below the
    // root's top. That leaves 29, too little for five rows, so the list's bottom edge meets the
    // combo box's top.
    EXPECT_EQ(GetWindowRect(List).Bottom, C->ClientToScreen({0, 0}).Y);
    C->SetDroppedDown(false);
}

// Text and ItemIndex follow each other: choosing an item sets the text, and setting a text that
// names an item chooses it. None of this logs an event, and refused values leave both as they
// were.
TEST_F(StdCtrlsListsTest, AComboBoxByCodeFiresNothingAndRefusesBadInput) {
    auto* C = AddCombo(Bounds(10, 10, 150, 21), csDropDown, Fruit);
    C->SetItemIndex(2);
    EXPECT_EQ(C->GetText(), "Blueberry");
    C->SetText("Fig");
    EXPECT_EQ(C->GetItemIndex(), 6);
    // With an edit part the text may be something that is not in the list; the choice is then
    // cleared.
    C->SetText("Nothing of it");
    EXPECT_EQ(C->GetItemIndex(), -1);
    C->SetItemIndex(3);
    EXPECT_TRUE(Log.Events.empty());
    EXPECT_THROW(C->SetItemIndex(12), EListError);
    EXPECT_THROW(C->SetItemIndex(-2), EListError);
    EXPECT_THROW(C->SetMaxLength(-1), EInvalidOperation);
    EXPECT_THROW(C->SetDropDownCount(0), EInvalidOperation);
    EXPECT_EQ(C->GetItemIndex(), 3);
    EXPECT_EQ(C->GetText(), "Cherry");
    auto* List = AddCombo(Bounds(10, 40, 150, 21), csDropDownList, Fruit);
    List->SetText("Fig");
    EXPECT_EQ(List->GetItemIndex(), 6);
    List->SetText("No such fruit");  // a list without an edit part shows items only
    EXPECT_EQ(List->GetItemIndex(), -1);
    EXPECT_EQ(List->GetText(), "");
    EXPECT_TRUE(Log.Events.empty());
    TStringList Source;
    Source.SetCommaText("One,Two");
    C->SetItems(&Source);
    // Added after SetItems, so a count of two shows that the combo box copied the items and does
    // not share Source.
    Source.Add("Three");
    EXPECT_EQ(C->GetItems()->GetCount(), 2);
    C->SetItemIndex(1);
    C->GetItems()->Clear();  // the text goes with the items
    EXPECT_EQ(C->GetText(), "");
    EXPECT_EQ(C->GetItemIndex(), -1);
    EXPECT_TRUE(Log.Events.empty());
}

// The limits and the case conversion apply to typing in the edit part, and its text is matched
// with the items as it changes.
TEST_F(StdCtrlsListsTest, AComboBoxEditPartEdits) {
    auto* C = AddCombo(Bounds(10, 10, 150, 21), csDropDown, Fruit);
    C->SetMaxLength(5);
    C->SetCharCase(ecUpperCase);
    InputFocus(C->GetHandle());
    // MaxLength takes the first five letters and the case conversion makes them "MELON". The match
    // ignores case, so this names Melon at 11.
    InputTypeText("melons");
    ProcessPendingMessages();
    EXPECT_EQ(C->GetText(), "MELON");
    EXPECT_EQ(C->GetItemIndex(), 11);  // the text names an item
    InputKeyPress(VK_HOME);
    InputKeyPress(VK_RIGHT, imShift);
    InputKeyPress(VK_RIGHT, imShift);
    ProcessPendingMessages();
    EXPECT_EQ(C->GetSelStart(), 0);
    EXPECT_EQ(C->GetSelLength(), 2);
    EXPECT_EQ(C->GetSelText(), "ME");
    // Replaces the selected "ME", and as "LELON" names no item the choice is cleared.
    C->SetSelText("LE");
    EXPECT_EQ(C->GetText(), "LELON");
    EXPECT_EQ(C->GetItemIndex(), -1);
    EXPECT_NE(C->GetEditHandle(), 0u);
    // The new style has no edit part, so the edit's handle must be gone at once.
    C->SetStyle(csDropDownList);
    EXPECT_EQ(C->GetEditHandle(), 0u);
}

// Compares one picture of plain, multiple-selection, owner-drawn and disabled lists, a combo box
// with its list open and an owner-drawn combo box.
TEST_F(StdCtrlsListsTest, ListsAndComboBoxesArePainted) {
    Root->SetBounds(10, 10, 400, 190);
    struct TPainter : TObject {
        void Draw(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State) {
            // Control is handed over as a TWinControl, and GetCanvas is reached through the list
            // class or the combo box class. The class check picks the right cast, so one handler
            // serves both.
            TCanvas* Canvas = Control->InheritsFrom(TCustomListBox::StaticClass())
                                  ? static_cast<TCustomListBox*>(Control)->GetCanvas()
                                  : static_cast<TCustomComboBox*>(Control)->GetCanvas();
            static const TColor Swatches[] = {clRed, clGreen, clBlue, clYellow, clFuchsia};
            Canvas->FillRect(Rect);
            // The remainder keeps the subscript within the five colours for an Index of 0 or more.
            // The owner-drawn combo box therefore has an item chosen before it is painted.
            Canvas->GetBrush()->SetColor(Swatches[Index % 5]);
            // A square swatch with 3 pixels free on each side; in a row 18 high it is 12 by 12.
            // The text starts after a square as wide as the row is high and is centred vertically.
            Canvas->Rectangle(Rect.Left + 3, Rect.Top + 3, Rect.Left + Rect.Height() - 3, Rect.Bottom - 3);
            Canvas->GetBrush()->SetStyle(bsClear);
            Canvas->TextOut(Rect.Left + Rect.Height() + 2, Rect.Top + (Rect.Height() - Canvas->TextHeight("X")) / 2,
                            State.Contains(odComboBoxEdit) ? "(chosen) colour " + std::to_string(Index)
                                                           : "colour " + std::to_string(Index));
        }
        // Even items are 18 high and odd ones 24, so the picture shows whether the rows are
        // stacked by their own heights.
        void Measure(TWinControl*, Integer Index, Integer& Height) { Height = 18 + 6 * (Index % 2); }
    } Painter;
    auto* Plain = AddList(Bounds(10, 10, 120, 100), Fruit);
    Plain->SetItemIndex(2);
    auto* Multi = AddList(Bounds(140, 10, 110, 100), {"One\tfirst", "Two\tsecond", "Three\tthird"});
    Multi->SetMultiSelect(true);
    Multi->SetSelected(0, true);
    Multi->SetSelected(2, true);
    auto* Drawn = AddList(Bounds(260, 10, 130, 100), {});
    Drawn->SetStyle(lbOwnerDrawVariable);
    Drawn->SetOnMeasureItem(TMeasureItemEvent::Bind<&TPainter::Measure>(&Painter));
    Drawn->SetOnDrawItem(TDrawItemEvent::Bind<&TPainter::Draw>(&Painter));
    Drawn->GetItems()->SetCommaText("a,b,c,d,e");
    Drawn->SetItemIndex(1);
    // Without an edit part: the edit's own picture is the edits' test's.
    auto* Combo = AddCombo(Bounds(10, 125, 150, 21), csDropDownList, Fruit);
    Combo->SetItemIndex(4);
    auto* Owner = AddCombo(Bounds(170, 125, 150, 21), csOwnerDrawFixed, {"a", "b", "c"});
    Owner->SetItemHeight(18);
    Owner->SetOnDrawItem(TDrawItemEvent::Bind<&TPainter::Draw>(&Painter));
    Owner->SetItemIndex(2);
    auto* Disabled = AddList(Bounds(330, 125, 60, 40), {"Off"});
    Disabled->SetEnabled(false);
    // The standard combo box has the focus and its list down, the highlight moved on by one.
    Combo->SetDropDownCount(4);
    InputFocus(Combo->GetHandle());
    InputKeyPress(VK_DOWN, imAlt);
    InputKeyPress(VK_DOWN);
    ProcessPendingMessages();
    // Stops here if the list did not open, before the picture is compared.
    ASSERT_TRUE(Combo->GetDroppedDown());
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "stdctrls_lists"));
}

}  // namespace

namespace {

// A root with handlers for the stored events.
class TListsForm : public TWinControl {
    ZEL_CLASS(TListsForm, TWinControl)
public:
    using TWinControl::TWinControl;
    // Count the calls of the two handlers, so that the test can tell which form a restored event
    // belongs to.
    Integer Drawn = 0, Chosen = 0;
    void ListDrawItem(TWinControl*, Integer, TRect, TOwnerDrawState) { ++Drawn; }
    void ComboSelect(TObject*) { ++Chosen; }
    // Registers the handlers by name. An event is stored as the name of its method, and reading
    // looks that name up again on the form being read.
    static void Publish(TClassBuilder<TListsForm>& c) {
        c.Method<&TListsForm::ListDrawItem>("ListDrawItem");
        c.Method<&TListsForm::ComboSelect>("ComboSelect");
    }
};

// Writes a form with a list and two combo boxes to text, reads the text into a second form and
// compares the two. The items, choices and events must survive, and the windows inside a combo box
// must not be written as components of their own.
TEST_F(StdCtrlsListsTest, ListAndComboBoxesStreamTheirItemsAndNotTheirParts) {
    StdCtrlsListsInitialization();
    // The fixture's plain root has no published handlers, so it is replaced by a form that has.
    // AddList and AddCombo use Root and therefore place their controls on the new form.
    Root->Free();
    Root = new TListsForm(nullptr);
    Root->SetBounds(10, 10, 420, 260);
    Root->HandleNeeded();
    Root->SetName("Root");
    auto* L = AddList(Bounds(10, 10, 120, 100), {"Cherry", "Apple"});
    L->SetSorted(true);
    L->SetStyle(lbOwnerDrawFixed);
    L->SetItemHeight(20);
    auto* C = AddCombo(Bounds(10, 120, 150, 21), csDropDownList, {"One", "Two", "Three"});
    C->SetItemIndex(1);
    auto* Simple = AddCombo(Bounds(170, 120, 150, 100), csSimple, {"Left", "Right"});
    Simple->SetItemIndex(1);
    auto* Form = static_cast<TListsForm*>(Root);
    // These two events point to methods of the form, which can be stored by name. The handlers
    // that AddList and AddCombo bound belong to Log, which is not part of the form.
    L->SetOnDrawItem(TDrawItemEvent::Bind<&TListsForm::ListDrawItem>(Form));
    C->SetOnChange(TNotifyEvent::Bind<&TListsForm::ComboSelect>(Form));
    const String Text = WriteComponentToText(Root);
    EXPECT_NE(Text.find("OnDrawItem = ListDrawItem"), String::npos) << Text;
    // A combo box creates its edit and its list itself. If they were written too, reading would
    // create them a second time.
    EXPECT_EQ(Text.find("TComboEdit"), String::npos) << Text;
    EXPECT_EQ(Text.find("TComboListBox"), String::npos) << Text;
    auto* Copy = new TListsForm(nullptr);
    ReadComponentFromText(Text, Copy);
    // Three and no more: the inner parts do not show up as controls of the form. The fixed
    // positions below depend on this count.
    ASSERT_EQ(Copy->GetControlCount(), 3);
    auto* L2 = dynamic_cast<TListBox*>(Copy->GetControls(0));
    auto* C2 = dynamic_cast<TComboBox*>(Copy->GetControls(1));
    auto* Simple2 = dynamic_cast<TComboBox*>(Copy->GetControls(2));
    ASSERT_TRUE(L2 && C2 && Simple2);
    EXPECT_EQ(Simple2->GetStyle(), csSimple);
    EXPECT_EQ(Simple2->GetText(), "Right");
    EXPECT_EQ(Simple2->GetItemIndex(), 1);
    // The items were added as Cherry and Apple; they were sorted before writing and come back in
    // that order.
    EXPECT_EQ(L2->GetItems()->GetCommaText(), "Apple,Cherry");
    EXPECT_TRUE(L2->GetSorted());
    EXPECT_EQ(L2->GetItemHeight(), 20);
    EXPECT_EQ(C2->GetStyle(), csDropDownList);
    EXPECT_EQ(C2->GetItems()->GetCommaText(), "One,Two,Three");
    EXPECT_EQ(C2->GetItemIndex(), 1);  // the text was read before the items
    // Writing the copy must give the same text again, which also covers the stored properties that
    // are not checked one by one above.
    EXPECT_EQ(WriteComponentToText(Copy), Text);
    // Fires the restored event by hand. The count rises on Copy, so the name was resolved to the
    // new form and not to the one that was written.
    C2->GetOnChange()(C2);
    EXPECT_EQ(Copy->Chosen, 1);
    Copy->Free();
    StdCtrlsListsFinalization();
}

// Compares whole sets of names, so a property published by mistake fails the test just as a
// missing one does. The order of publishing plays no part.
TEST(StdCtrlsListsPublish, ListAndComboBoxesPublishWhatTheLibraryPublishesForThem) {
    auto Published = [](TClass Class) {
        std::set<std::string> Names;
        for (const TPropInfo* P : GetPropInfos(Class)) Names.insert(P->Name);
        return Names;
    };
    // On top of what every windowed control publishes.
    auto Words = [&](const std::string& Text) {
        // Splits the text at white space and adds the words to the names TWinControl publishes. A
        // word that is already among them does no harm, as the set keeps it once.
        std::istringstream In(Text);
        std::set<std::string> Names = Published(TWinControl::StaticClass());
        for (std::string W; In >> W;) Names.insert(W);
        return Names;
    };
    // The text ends with a space, so that the class's own names can be appended without running
    // into the last word.
    const std::string Common =
        "Anchors BiDiMode Color Constraints Ctl3D DragCursor DragKind "
        "DragMode Enabled Font ImeMode ImeName ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu "
        "ShowHint TabOrder TabStop Visible ItemHeight Items Sorted Style OnClick OnContextPopup OnDblClick OnDragDrop "
        "OnDragOver OnDrawItem OnEndDock OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMeasureItem OnStartDock "
        "OnStartDrag ";
    EXPECT_EQ(Published(TListBox::StaticClass()),
              Words(Common + "Align BorderStyle Columns ExtendedSelect IntegralHeight MultiSelect TabWidth OnMouseDown "
                             "OnMouseMove OnMouseUp"));
    // OnSelect and OnCloseUp can be set in code but are not in this list, so publishing them for
    // TComboBox alone would fail here.
    EXPECT_EQ(Published(TComboBox::StaticClass()), Words(Common + "DropDownCount MaxLength Text OnChange OnDropDown"));
}

}  // namespace
