// List views driven through the input API: selection, focus, typed search and sorting in each
// view style; the report's columns sized by dragging their dividers and clicked; a virtual list
// of a million items whose memory stays flat; label editing refused, accepted and cancelled;
// items and columns through a stored form; and pictures of a report and an icon view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "platform/classreg.h"
#include "platform/comctrls.h"
#include "platform/comctrls_labeledit.h"
#include "platform/input.h"
#include "platform/stdctrls.h"
#include "platform/textform.h"
#include "platform/visualunits.h"

namespace {

// In alphabetical order and each with a first letter of its own, so one typed letter names one
// item. Tests count on the indexes: Fig is 5, Mango 10 and Nut, the last, 11.
const char* const Fruits[] = {"Apple", "Banana", "Cherry", "Date", "Elder", "Fig", "Grape", "Hazel", "Kiwi", "Lime", "Mango", "Nut"};

// Writes down what the list view told.
class TListLog : public TObject {
    ZEL_CLASS(TListLog, TObject)
public:
    // One entry for each call that is logged, in the order of the calls. Joined() strings them
    // together with spaces, so one comparison checks which handlers ran, how often and in what
    // order.
    std::vector<std::string> Events;
    // The answer Changing gives to each change it is asked about, whatever its kind: caption,
    // image, selection or focus. Changing logs nothing itself, so a refused change must leave
    // Events as it was.
    bool AllowChange = true;
    bool AllowEdit = true;
    String EditedTo;  // what OnEdited makes of the new text ("" leaves it)
    Integer DataCalls = 0;
    void SelectItem(TObject*, TListItem* Item, bool Selected) {
        // AddView binds this handler, so these entries stand among the others in each test that
        // clicks or selects; a test that wants only later ones clears Events first.
        Events.push_back(std::string(Selected ? "+" : "-") + Item->GetCaption());
    }
    void Changing(TObject*, TListItem*, TItemChange, bool& Allow) { Allow = AllowChange; }
    void Changed(TObject*, TListItem* Item, TItemChange Change) {
        // The change kind is the index into this array, so its order must be that of the
        // TItemChange values.
        const char* Kinds[] = {"text", "image", "state"};
        Events.push_back(std::string(Kinds[Change]) + " " + Item->GetCaption());
    }
    void ColumnClick(TObject*, TListColumn* Column) { Events.push_back("click " + Column->GetCaption()); }
    void ColumnRightClick(TObject*, TListColumn* Column, TPoint P) {
        Events.push_back("right " + Column->GetCaption() + " " + std::to_string(P.X));
    }
    void ColumnDragged(TObject*) { Events.push_back("dragged"); }
    void InfoTip(TObject*, TListItem* Item, String& Tip) { Tip = "About " + Item->GetCaption(); }
    // Sorts by the column clicked: the caption, or a sub-item read as a number.
    static Integer ByColumn(TListItem* A, TListItem* B, Integer Column) {
        if (Column == 0) return AnsiCompareText(A->GetCaption(), B->GetCaption());
        // Column 0 is the caption, so sub-item 0 belongs to column 1. Read as numbers, "4" comes
        // before "30" and "100"; as text "100" would come first. The sub-items must therefore hold
        // numbers.
        return StrToInt(A->GetSubItems()->GetStrings(Column - 1)) - StrToInt(B->GetSubItems()->GetStrings(Column - 1));
    }
    void SortByColumn(TObject* Sender, TListColumn* Column) {
        // Sender must be the list view the handler is bound to. The column's index travels through
        // CustomSort and arrives as the third argument of ByColumn.
        static_cast<TCustomListView*>(Sender)->CustomSort(&TListLog::ByColumn, Column->GetIndex());
    }
    void Editing(TObject*, TListItem* Item, bool& Allow) {
        // Logged before the answer is given, so a refused edit leaves an entry too.
        Events.push_back("editing " + Item->GetCaption());
        Allow = AllowEdit;
    }
    void Edited(TObject*, TListItem*, String& S) {
        Events.push_back("edited " + S);
        if (!EditedTo.empty()) S = EditedTo;
    }
    void Data(TObject*, TListItem* Item) {
        // Counts how often the virtual list asks for a row, so that a test can put a bound on it.
        ++DataCalls;
        Item->SetCaption("Row " + std::to_string(Item->GetIndex()));
        // Adds a string instead of setting one, so it counts on the item arriving without
        // sub-items; otherwise index 0 would still hold the number of an earlier row.
        Item->GetSubItems()->Add(std::to_string(Item->GetIndex() * 2));
    }
    void Compare(TObject*, TListItem* A, TListItem* B, Integer, Integer& Result) {
        // The opposite of the order by caption, so the result tells whether this handler decided
        // the sort.
        Result = -AnsiCompareText(A->GetCaption(), B->GetCaption());  // reversed
    }
    // Custom drawing: what was asked, in order; item 1 is left to the handler.
    void Draw(TCustomListView*, const TRect&, TCustomDrawStage Stage, bool&) {
        // The entries nest like brackets: a name when painting of a part begins, the same name
        // after a slash when it ends.
        Events.push_back(Stage == cdPrePaint ? "view" : "/view");
    }
    void DrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, TCustomDrawStage Stage, bool& Default) {
        Events.push_back((Stage == cdPrePaint ? "" : "/") + Item->GetCaption() + (State.Contains(cdsSelected) ? "*" : ""));
        // Item 1 gets the red font below as well, so if the view drew its text after all, red
        // pixels would give it away.
        if (Item->GetIndex() == 1) Default = false;
        if (Stage == cdPrePaint) Sender->GetCanvas()->GetFont()->SetColor(clRed);  // the text takes it
    }
    void DrawSubItem(TCustomListView*, TListItem* Item, Integer SubItem, TCustomDrawState, TCustomDrawStage Stage, bool&) {
        Events.push_back((Stage == cdPrePaint ? "" : "/") + Item->GetCaption() + "." + std::to_string(SubItem));
    }
    void OwnerDrawn(TCustomListView* Sender, TListItem* Item, TRect Rect, TOwnerDrawState State) {
        Events.push_back("owner " + Item->GetCaption() + (State.Contains(odSelected) ? "*" : ""));
        Sender->GetCanvas()->FillRect(Rect);
    }
    std::string Joined() const {
        // The space goes before each entry but the first, so the expected strings have none at
        // either end.
        std::string S;
        for (const auto& E : Events) S += (S.empty() ? "" : " ") + E;
        return S;
    }
};

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        Root = new TWinControl(nullptr);
        Root->SetBounds(0, 0, 420, 280);
        Root->SetColor(clBtnFace);
        Root->HandleNeeded();
    }
    void TearDown() override {
        // The views are owned by Root and go with it, before the window system is reset. Log is a
        // member of the fixture and still stands then, so a handler called during the destruction
        // finds its object.
        Root->Free();
        ResetWindowSystem();
    }
    TListView* AddView(TViewStyle Style, TRect B = Bounds(10, 10, 300, 200)) {
        auto* V = new TListView(Root);
        // Each view gets a number of its own (List1, List2), since components of one owner may not
        // share a name.
        V->SetName("List" + std::to_string(++Made));
        V->SetBounds(B.Left, B.Top, B.Width(), B.Height());
        V->SetParent(Root);
        V->SetViewStyle(Style);
        // Bound before there are items, so selections are logged and changes asked about from the
        // start. The other events are left to the tests that need them.
        V->SetOnSelectItem(TLVSelectItemEvent::Bind<&TListLog::SelectItem>(&Log));
        V->SetOnChanging(TLVChangingEvent::Bind<&TListLog::Changing>(&Log));
        return V;
    }
    void AddFruits(TListView* V) {
        // The report needs a column to show the captions in; the tests run in other styles simply
        // carry it along.
        V->GetColumns()->Add()->SetCaption("Name");
        for (const char* F : Fruits) V->GetItems()->Add()->SetCaption(F);
    }
    // A point on the item's label, in the view's client coordinates.
    static TPoint OnLabel(TListItem* Item) {
        const TRect R = Item->DisplayRect(drLabel);
        return {R.Left + 6, (R.Top + R.Bottom) / 2};
    }
    static void Click(TListView* V, TListItem* Item, TInputModifiers M = 0) {
        InputClick(V->GetHandle(), OnLabel(Item), TInputButton::Left, M);
        // The messages are worked off here, so the view has answered before the test looks at it.
        ProcessPendingMessages();
    }
    static void Key(TListView* V, Word K, TInputModifiers M = 0) {
        // The keyboard goes to the focused window, so the view takes the focus first. While a
        // label is being edited this would take the focus from the editor, so those tests call
        // InputKeyPress themselves.
        InputFocus(V->GetHandle());
        InputKeyPress(K, M);
        ProcessPendingMessages();
    }
    static std::vector<Integer> SelectedIndexes(TListView* V) {
        std::vector<Integer> Result;
        // A null start means from the beginning; each item found is the start of the next search,
        // until none is left.
        for (TListItem* I = V->GetNextItem(nullptr, sdAll, {isSelected}); I; I = V->GetNextItem(I, sdAll, {isSelected}))
            Result.push_back(I->GetIndex());
        return Result;
    }
    TWinControl* Root = nullptr;
    TListLog Log;
    int Made = 0;
};

// ---------------------------------------------------------------------------------------------
// Selection, focus, keys and sorting in each view style

class ListViewStyles : public ListViewTest, public testing::WithParamInterface<TViewStyle> {};

TEST_P(ListViewStyles, TheMouseSelectsWithCtrlAndShift) {
    auto* V = AddView(GetParam());
    AddFruits(V);
    V->SetMultiSelect(true);
    Click(V, V->GetItems()->GetItem(2));
    EXPECT_EQ(V->GetSelected(), V->GetItems()->GetItem(2));
    EXPECT_EQ(V->GetItemFocused(), V->GetItems()->GetItem(2));
    Click(V, V->GetItems()->GetItem(4), imCtrl);
    // Shift replaces the selection by the run from 4 to 6, so Cherry (2) goes.
    Click(V, V->GetItems()->GetItem(6), imShift);  // from the anchor, the last Ctrl click
    EXPECT_EQ(SelectedIndexes(V), (std::vector<Integer>{4, 5, 6}));
    EXPECT_EQ(V->GetSelCount(), 3);
    Click(V, V->GetItems()->GetItem(5), imCtrl);  // Ctrl toggles off
    EXPECT_EQ(SelectedIndexes(V), (std::vector<Integer>{4, 6}));
    // Elder was selected before the Shift click and stays so, hence no second "+Elder": that click
    // tells only of Cherry going and of Fig and Grape coming. The last Ctrl click adds "-Fig".
    EXPECT_EQ(Log.Joined(), "+Cherry +Elder -Cherry +Fig +Grape -Fig");
    // A click on no item clears the selection.
    const TRect Client = V->GetClientRect();
    // Three pixels inside the bottom right corner; twelve short captions must leave this point
    // free in all four styles.
    InputClick(V->GetHandle(), {Client.Right - 3, Client.Bottom - 3});
    ProcessPendingMessages();
    EXPECT_EQ(V->GetSelCount(), 0);
}

TEST_P(ListViewStyles, ArrowsMoveToTheItemThatStandsThatWay) {
    auto* V = AddView(GetParam());
    AddFruits(V);
    Key(V, VK_DOWN);  // nothing focused yet: the first item
    ASSERT_EQ(V->GetItemFocused(), V->GetItems()->GetItem(0));
    // Kept to compare places, not indexes: how many items lie between one row and the next depends
    // on the style.
    const TRect First = V->GetItems()->GetItem(0)->DisplayRect(drBounds);
    Key(V, VK_DOWN);
    const TRect Below = V->GetItemFocused()->DisplayRect(drBounds);
    EXPECT_EQ(Below.Left, First.Left);
    EXPECT_GT(Below.Top, First.Top);
    Key(V, VK_HOME);
    Key(V, VK_RIGHT);
    const TRect Beside = V->GetItemFocused()->DisplayRect(drBounds);
    if (GetParam() == vsReport) {
        EXPECT_EQ(V->GetItemFocused()->GetIndex(), 0) << "the report's rows scroll sideways instead";
    } else {
        EXPECT_EQ(Beside.Top, First.Top);
        EXPECT_GT(Beside.Left, First.Left);
    }
    Key(V, VK_NEXT);
    EXPECT_GT(V->GetItemFocused()->GetIndex(), 1) << "a page on";
    Key(V, VK_END);
    EXPECT_EQ(V->GetItemFocused()->GetIndex(), 11);
    // MultiSelect is still off here, so all the keys so far have left just one item selected.
    EXPECT_EQ(SelectedIndexes(V), std::vector<Integer>{11}) << "a single selection follows the focus";
    Key(V, VK_PRIOR);
    EXPECT_LT(V->GetItemFocused()->GetIndex(), 11) << "a page back";
    // Shift stretches a multiple selection from the anchor.
    V->SetMultiSelect(true);
    // Home without Shift selects item 0 and makes it the anchor for the two Shift steps.
    Key(V, VK_HOME);
    Key(V, VK_DOWN, imShift);
    Key(V, VK_DOWN, imShift);
    // Two steps down are two items in a report but may be two whole rows in an icon view. The
    // expected run is therefore built from where the focus landed, and it holds the items between
    // by index, not those inside a rectangle.
    const Integer Focus = V->GetItemFocused()->GetIndex();
    EXPECT_GE(Focus, 2);
    std::vector<Integer> Range;
    for (Integer I = 0; I <= Focus; ++I) Range.push_back(I);
    EXPECT_EQ(SelectedIndexes(V), Range) << "the items from the anchor to the focus, in their order";
}

TEST_P(ListViewStyles, TypedCharactersFindTheItemByItsStart) {
    auto* V = AddView(GetParam());
    AddFruits(V);
    InputFocus(V->GetHandle());
    InputTypeText("gr");
    ProcessPendingMessages();
    EXPECT_EQ(V->GetSearchString(), "gr");
    ASSERT_NE(V->GetSelected(), nullptr);
    EXPECT_EQ(V->GetSelected()->GetCaption(), "Grape");
    // Without the pause the next letter would join the search text as "grk", which no fruit starts
    // with.
    GetVirtualClock()->Advance(1500);  // a pause starts afresh
    ProcessPendingMessages();
    InputTypeText("k");
    ProcessPendingMessages();
    EXPECT_EQ(V->GetSearchString(), "k");
    EXPECT_EQ(V->GetSelected()->GetCaption(), "Kiwi");
}

TEST_P(ListViewStyles, SortingKeepsTheSelectionWithItsItem) {
    auto* V = AddView(GetParam());
    for (const char* F : {"Pear", "Apple", "Orange", "Banana"}) V->GetItems()->Add()->SetCaption(F);
    // Orange stands at index 2 now and again after the sort by caption. The reversed sort at the
    // end moves it to index 1, behind Pear, and the selection must go with it.
    Click(V, V->GetItems()->GetItem(2));  // Orange
    V->SetSortType(stText);
    std::vector<String> Order;
    for (Integer I = 0; I < V->GetItems()->GetCount(); ++I) Order.push_back(V->GetItems()->GetItem(I)->GetCaption());
    EXPECT_EQ(Order, (std::vector<String>{"Apple", "Banana", "Orange", "Pear"}));
    EXPECT_EQ(V->GetSelected()->GetCaption(), "Orange");
    EXPECT_EQ(V->GetItemFocused()->GetCaption(), "Orange");
    V->GetItems()->Add()->SetCaption("Cherry");  // a new caption goes to its place
    // Add() makes an item without a caption; setting the caption while the view sorts by text
    // moves it between Banana and Orange, to index 2.
    EXPECT_EQ(V->GetItems()->GetItem(2)->GetCaption(), "Cherry");
    // OnCompare decides when it is there.
    V->SetOnCompare(TLVCompareEvent::Bind<&TListLog::Compare>(&Log));
    EXPECT_TRUE(V->AlphaSort());
    EXPECT_EQ(V->GetItems()->GetItem(0)->GetCaption(), "Pear");
    EXPECT_EQ(V->GetSelected()->GetCaption(), "Orange");
}

std::string StyleName(const testing::TestParamInfo<TViewStyle>& Info) {
    // The style's value is the index here, so the order must be that of the TViewStyle values.
    // GoogleTest puts the result into the test's name, which must be unique and hold no spaces or
    // punctuation.
    static const char* const Names[] = {"Icon", "SmallIcon", "List", "Report"};
    return Names[Info.param];
}
// Runs each TEST_P above once for each of the four styles.
INSTANTIATE_TEST_SUITE_P(Views, ListViewStyles, testing::Values(vsIcon, vsSmallIcon, vsList, vsReport), StyleName);

TEST_F(ListViewTest, SelectionByCodeTellsOfDeselectionAndSelectionAndMayBeRefused) {
    auto* V = AddView(vsReport);
    AddFruits(V);
    V->SetSelected(V->GetItems()->GetItem(1));
    V->GetItems()->GetItem(3)->SetSelected(true);  // a single selection: Banana goes
    EXPECT_EQ(Log.Joined(), "+Banana -Banana +Date");
    EXPECT_EQ(V->GetSelCount(), 1);
    Log.Events.clear();
    Log.AllowChange = false;
    // A refused click must not half succeed: Date keeps its selection, and neither a "-Date" nor a
    // "+Fig" is told.
    Click(V, V->GetItems()->GetItem(5));
    V->GetItems()->GetItem(6)->SetSelected(true);
    EXPECT_EQ(Log.Joined(), "");
    EXPECT_EQ(V->GetSelected(), V->GetItems()->GetItem(3));
    // Deleting a selected item takes it out of the count.
    Log.AllowChange = true;
    // Index 3 is Date, the one selected item, so the count falls to 0 and no item is left to point
    // at.
    V->GetItems()->Delete(3);
    EXPECT_EQ(V->GetSelCount(), 0);
    EXPECT_EQ(V->GetSelected(), nullptr);
}

TEST_F(ListViewTest, ChangesTellTheirKindAndMayBeRefused) {
    auto* V = AddView(vsReport);
    V->GetItems()->Add()->SetCaption("One");
    // Bound only after the caption "One" was set, so that change is not in the log.
    V->SetOnChange(TLVChangeEvent::Bind<&TListLog::Changed>(&Log));
    TListItem* Item = V->GetItems()->GetItem(0);
    Item->SetCaption("Uno");
    Item->SetImageIndex(2);
    Item->GetSubItems()->Add("1");
    Item->SetSelected(true);
    // Adding a sub-item counts as a text change of its item. Selecting gives two entries: "state
    // Uno" from OnChange, then "+Uno" from OnSelectItem.
    EXPECT_EQ(Log.Joined(), "text Uno image Uno text Uno state Uno +Uno");
    Log.Events.clear();
    Log.AllowChange = false;
    Item->SetCaption("Eins");
    Item->SetImageIndex(3);
    Item->SetSelected(false);
    // OnChanging is asked before a change and OnChange told after it, so a refusal leaves no
    // entry, and the item keeps caption, image 2 and selection.
    EXPECT_EQ(Log.Joined(), "");
    EXPECT_EQ(Item->GetCaption(), "Uno");
    EXPECT_EQ(Item->GetImageIndex(), 2);
    EXPECT_TRUE(Item->GetSelected());
}

// Whether any pixel of R in the screen is clearly red (text is blended, so not pure red).
bool HasRed(TRect R) {
    // R is in screen coordinates, since the picture searched is the whole composed screen; callers
    // must convert from the view's own.
    const TSurface* Screen = ComposeScreen();
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
        for (Integer X = R.Left; X < R.Right; ++X) {
            const TColorRef P = SurfacePixel(Screen, X, Y);
            // The lowest byte of the pixel is red, then green, then blue. Pure red blended half
            // and half with white gives 255, 128, 128, which does not count yet; a pixel must be a
            // little more than half covered by the text.
            if ((P & 0xFF) > 160 && ((P >> 8) & 0xFF) < 120 && ((P >> 16) & 0xFF) < 120) return true;
        }
    return false;
}

TEST_F(ListViewTest, CustomDrawingIsAskedForTheViewEachItemAndEachSubItem) {
    auto* V = AddView(vsReport);
    for (const char* C : {"Name", "Size"}) V->GetColumns()->Add()->SetCaption(C);
    for (const char* C : {"a", "b"}) {
        TListItem* Item = V->GetItems()->Add();
        Item->SetCaption(C);
        Item->GetSubItems()->Add("1");
    }
    V->GetItems()->GetItem(0)->SetSelected(true);
    // The view does not have the focus here; without this the selection would be hidden and the
    // "*" missing.
    V->SetHideSelection(false);
    V->SetOnAdvancedCustomDraw(TLVAdvancedCustomDrawEvent::Bind<&TListLog::Draw>(&Log));
    V->SetOnAdvancedCustomDrawItem(TLVAdvancedCustomDrawItemEvent::Bind<&TListLog::DrawItem>(&Log));
    V->SetOnAdvancedCustomDrawSubItem(TLVAdvancedCustomDrawSubItemEvent::Bind<&TListLog::DrawSubItem>(&Log));
    // Drops the "+a" that selecting the first item logged.
    Log.Events.clear();
    UpdateAllWindows();
    // Sub-items count from 1 in these calls, as the caption is column 0. The view's own pair
    // encloses all the others, and an item's pair encloses its sub-items.
    EXPECT_EQ(Log.Joined(), "view a* a.1 /a.1 /a* b /b /view") << "item b left to the handler: no sub-items drawn";
    const TRect B = V->GetItems()->GetItem(1)->DisplayRect(drLabel);
    // The screen position of the client area's origin, which moves the label's rectangle to where
    // HasRed looks.
    const TPoint At = V->ClientToScreen({0, 0});
    EXPECT_FALSE(HasRed(OffsetRect(B, At.X, At.Y))) << "nothing drawn for b";
    // Owner drawing hands each row to OnDrawItem instead.
    V->SetOnAdvancedCustomDrawItem(TLVAdvancedCustomDrawItemEvent());
    V->SetOnAdvancedCustomDrawSubItem(TLVAdvancedCustomDrawSubItemEvent());
    V->SetOnAdvancedCustomDraw(TLVAdvancedCustomDrawEvent());
    V->SetOwnerDraw(true);
    V->SetOnDrawItem(TLVDrawItemEvent::Bind<&TListLog::OwnerDrawn>(&Log));
    Log.Events.clear();
    UpdateAllWindows();
    EXPECT_EQ(Log.Joined(), "owner a* owner b");
}

TEST_F(ListViewTest, HotTrackingSelectsTheItemTheMouseRestsOn) {
    auto* V = AddView(vsList);
    AddFruits(V);
    V->SetHotTrack(true);
    V->SetHotTrackStyles({htHandPoint});
    V->SetOnInfoTip(TLVInfoTipEvent::Bind<&TListLog::InfoTip>(&Log));
    V->SetHoverTime(300);
    InputMouseMove(V->GetHandle(), OnLabel(V->GetItems()->GetItem(3)));
    ProcessPendingMessages();
    EXPECT_EQ(GetCursor(), CursorHandle(crHandPoint));
    // 299 and then 1 make exactly the hover time of 300, so the selection must come neither a
    // millisecond early nor late. The hand cursor did not wait for it.
    GetVirtualClock()->Advance(299);
    ProcessPendingMessages();
    EXPECT_EQ(V->GetSelected(), nullptr);
    GetVirtualClock()->Advance(1);
    ProcessPendingMessages();
    EXPECT_EQ(V->GetSelected(), V->GetItems()->GetItem(3));
    // The tip is expected to be the topmost window of all, so the top of the window order is where
    // to find it.
    const HWND Tip = GetTopWindow(0);
    ASSERT_TRUE(dynamic_cast<THintWindow*>(FindControl(Tip)) && IsWindowVisible(Tip));
    EXPECT_EQ(FindControl(Tip)->GetCaption(), "About Date") << "the item's tip shows in a window of its own";
    EXPECT_EQ(V->GetHint(), "");
}

TEST_F(ListViewTest, MovingTheFocusIsAStateChangeAskedAndTold) {
    auto* V = AddView(vsList);
    AddFruits(V);
    V->SetMultiSelect(true);
    V->SetOnChange(TLVChangeEvent::Bind<&TListLog::Changed>(&Log));
    TListItems* Items = V->GetItems();
    V->SetItemFocused(Items->GetItem(0));
    EXPECT_EQ(Log.Joined(), "state Apple");
    Log.Events.clear();
    Items->GetItem(2)->SetFocused(true);  // the old one loses it, the new one gains it
    EXPECT_EQ(Log.Joined(), "state Apple state Cherry");
    Log.Events.clear();
    Key(V, VK_DOWN, imCtrl);  // Ctrl and an arrow move only the focus
    // Down goes from Cherry (2) to Date (3). The item losing the focus is told before the one
    // gaining it, and no "+" follows, as nothing was selected.
    EXPECT_EQ(Log.Joined(), "state Cherry state Date");
    EXPECT_EQ(V->GetSelCount(), 0);
    Log.Events.clear();
    Click(V, Items->GetItem(5));  // one change for each item: Date loses the focus, Fig gains it and the selection
    // Fig gains focus and selection in one click but has only one "state" entry; "+Fig" comes from
    // OnSelectItem.
    EXPECT_EQ(Log.Joined(), "state Date state Fig +Fig");
    // A refusal keeps the focus where it was, by code, key or click.
    Log.Events.clear();
    Log.AllowChange = false;
    // Three ways to move the focus from Fig (5), each of which would succeed if the handler
    // allowed it.
    V->SetItemFocused(Items->GetItem(1));
    Key(V, VK_DOWN, imCtrl);
    Click(V, Items->GetItem(7));
    EXPECT_EQ(V->GetItemFocused(), Items->GetItem(5));
    EXPECT_EQ(Log.Joined(), "");
}

TEST_F(ListViewTest, WorkAreasPlaceTheItemsOfTheIconViews) {
    auto* V = AddView(vsSmallIcon, Bounds(10, 10, 400, 250));
    // Two areas with a gap from 180 to 200 between them; the second one also starts 20 lower, so
    // places counted from its corner differ from those counted from the view's.
    V->GetWorkAreas()->Add()->SetRect(Rect(0, 0, 180, 200));
    V->GetWorkAreas()->Add()->SetRect(Rect(200, 20, 390, 200));
    TListItems* Items = V->GetItems();
    for (Integer I = 0; I < 6; ++I) Items->Add()->SetCaption(Fruits[I]);
    for (Integer I = 0; I < 6; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Items->GetItem(I)->WorkArea(), 0) << "new items go to the first area, row by row within it";
        // At most 180, the right edge of the first area.
        EXPECT_LT(Items->GetItem(I)->DisplayRect(drBounds).Right, 181);
    }
    EXPECT_GT(Items->GetItem(5)->GetTop(), Items->GetItem(0)->GetTop()) << "the first area's rows are full";
    // Items moved into the second area are arranged there, from its top left, in their order.
    Items->GetItem(4)->SetPosition({300, 100});
    Items->GetItem(1)->SetPosition({250, 150});
    EXPECT_EQ(Items->GetItem(4)->WorkArea(), 1);
    V->Arrange(arDefault);
    // The places below are worked out from the measured cell, so they hold whatever the font makes
    // of its size.
    const TSize Cell{Items->GetItem(0)->DisplayRect(drBounds).Width(), Items->GetItem(0)->DisplayRect(drBounds).Height()};
    EXPECT_EQ(Items->GetItem(1)->GetPosition(), (TPoint{200, 20}));
    EXPECT_EQ(Items->GetItem(4)->GetPosition(), (TPoint{200 + Cell.cx, 20}));
    EXPECT_EQ(Items->GetItem(0)->GetPosition(), (TPoint{0, 0}));
    EXPECT_EQ(Items->GetItem(2)->GetPosition(), (TPoint{Cell.cx, 0})) << "the first area closes up";
    // A new item takes the next place of the first area; outside every area an item has none.
    const Integer PerRow = 180 / Cell.cx;  // the first area holds items 0, 2, 3 and 5
    // Four items are there already, so the new one takes place 4, counted from 0. With cells 60
    // wide, say, PerRow is 3 and the place is column 1 of row 1.
    EXPECT_EQ(Items->Add()->GetPosition(), (TPoint{(4 % PerRow) * Cell.cx, (4 / PerRow) * Cell.cy}));
    // Right of the first area, which ends at 180, left of the second, which starts at 200, and
    // below both, which end at 200.
    Items->GetItem(3)->SetPosition({182, 230});
    EXPECT_EQ(Items->GetItem(3)->WorkArea(), -1);
    V->GetIconOptions()->SetArrangement(iaLeft);
    V->Arrange(arDefault);
    EXPECT_EQ(Items->GetItem(3)->WorkArea(), 0) << "arranging brings it to the nearest area";
    // Item 1 is in the other area, so item 2 is the second of this one and now stands below item 0
    // instead of beside it.
    EXPECT_EQ(Items->GetItem(2)->GetPosition(), (TPoint{0, Cell.cy})) << "iaLeft fills each area's columns";
    // A report places by order, whatever the areas.
    V->SetViewStyle(vsReport);
    EXPECT_EQ(Items->GetItem(1)->DisplayRect(drBounds).Top, Items->GetItem(0)->DisplayRect(drBounds).Bottom);
}

TEST_F(ListViewTest, FindsItemsByCaptionDataAndPlace) {
    auto* V = AddView(vsReport);
    AddFruits(V);
    int Tag = 0;
    // The address of a local variable serves as the data; it is only compared, never read.
    V->GetItems()->GetItem(7)->SetData(&Tag);
    struct TCase {
        const char* Name;
        TListItem* Found;
        Integer Expected;
    };
    const TRect Row4 = V->GetItems()->GetItem(4)->DisplayRect(drLabel);
    // The finds run while this table is built. "fig" finds "Fig", so case does not matter.
    // Starting at 2 without including it, the search for Cherry sees items 3 to 11 and gives up;
    // starting at 9 with wrapping, the search for Banana passes the end and reaches item 1.
    const TCase Cases[] = {
        {"exact", V->FindCaption(0, "fig", false, true, false), 5},
        {"partial", V->FindCaption(0, "Ma", true, true, false), 10},
        {"not inclusive skips the start", V->FindCaption(2, "Cherry", false, false, false), -1},
        {"wrap goes round", V->FindCaption(9, "Banana", false, false, true), 1},
        {"data", V->FindData(0, &Tag, true, false), 7},
        {"at a point", V->GetItemAt(Row4.Left + 5, Row4.Top + 2), 4},
        {"nearest below a point", V->GetNearestItem({Row4.Left + 5, Row4.Top + 2}, sdBelow), 5},
        {"next below", V->GetNextItem(V->GetItems()->GetItem(2), sdBelow, {}), 3},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // No item counts as -1, so the cases that find nothing fit into the same table.
        EXPECT_EQ(C.Found ? C.Found->GetIndex() : -1, C.Expected);
    }
    const THitTests OnItem = V->GetHitTestInfoAt(Row4.Left + 5, Row4.Top + 2);
    EXPECT_TRUE(OnItem.Contains(htOnItem));
    EXPECT_TRUE(OnItem.Contains(htOnLabel));
    // A point left of the client area is on no item and gives only the side it lies on.
    EXPECT_EQ(V->GetHitTestInfoAt(-5, 10), THitTests{htToLeft});
}

TEST_F(ListViewTest, IconPositionsMoveItemsAndArrangeBringsThemBack) {
    auto* V = AddView(vsIcon);
    AddFruits(V);
    TListItem* Fig = V->GetItems()->GetItem(5);
    // The place the view itself gave the item; arranging goes by index, so it must lead back
    // exactly here.
    const TPoint Grid = Fig->GetPosition();
    Fig->SetPosition({200, 120});
    EXPECT_EQ(Fig->GetPosition(), (TPoint{200, 120}));
    EXPECT_EQ(V->GetItemAt(205, 125 + V->HeaderHeight()), Fig);
    Fig->SetLeft(150);
    EXPECT_EQ(Fig->GetLeft(), 150);
    V->Arrange(arDefault);
    EXPECT_EQ(Fig->GetPosition(), Grid);
}

// ---------------------------------------------------------------------------------------------
// Columns

TEST_F(ListViewTest, ColumnsAreSizedByDraggingTheirDividersAndClicked) {
    auto* V = AddView(vsReport);
    for (const char* C : {"Name", "Size", "Kind"}) V->GetColumns()->Add()->SetCaption(C);
    V->GetColumns()->GetItems(0)->SetWidth(80);
    V->GetColumns()->GetItems(0)->SetMaxWidth(150);
    V->GetColumns()->GetItems(1)->SetWidth(60);
    V->GetColumns()->GetItems(2)->SetWidth(60);
    V->SetOnColumnClick(TLVColumnClickEvent::Bind<&TListLog::ColumnClick>(&Log));
    V->SetOnColumnRightClick(TLVColumnRClickEvent::Bind<&TListLog::ColumnRightClick>(&Log));
    V->SetOnColumnDragged(TNotifyEvent::Bind<&TListLog::ColumnDragged>(&Log));
    const Integer Y = V->HeaderHeight() / 2;
    // The last pixel of a column is part of its divider.
    InputMouseMove(V->GetHandle(), {V->HeaderRect(0).Right - 1, Y});
    ProcessPendingMessages();
    EXPECT_EQ(GetCursor(), CursorHandle(crHSplit)) << "a divider shows that it sizes";
    struct TDrag {
        Integer To;
        Integer Width;
    };
    // The divider is grabbed one pixel inside the column's edge. From width 80 it is taken at 79
    // and dropped at 120, 41 further, giving 121. Then 120 to 300 would give 301, which MaxWidth
    // cuts to 150. Then 149 to 20 takes off 129 and leaves 21.
    for (const TDrag D : {TDrag{120, 121}, TDrag{300, 150}, TDrag{20, 21}}) {
        SCOPED_TRACE(D.To);
        // Worked out again for each drag, as the one before has moved the divider.
        const Integer Divider = V->HeaderRect(0).Right - 1;
        InputDrag(V->ClientToScreen({Divider, Y}), V->ClientToScreen({D.To, Y}));
        ProcessPendingMessages();
        EXPECT_EQ(V->GetColumns()->GetItems(0)->GetWidth(), D.Width) << "within MaxWidth";
    }
    EXPECT_EQ(V->HeaderRect(1).Left, 21) << "the next column follows";
    // A click in the middle of a header clicks the column; a right click gives the point too.
    InputClick(V->GetHandle(), {V->HeaderRect(1).Left + 20, Y});
    InputClick(V->GetHandle(), {V->HeaderRect(2).Left + 10, Y}, TInputButton::Right);
    ProcessPendingMessages();
    // With column clicks off, the same click on Size as before must add nothing to the log.
    V->SetColumnClick(false);
    InputClick(V->GetHandle(), {V->HeaderRect(1).Left + 20, Y});
    ProcessPendingMessages();
    // The columns are now 21, 60 and 60 wide, so Kind starts at 81 and the right click is told at
    // 91, in the view's client coordinates.
    EXPECT_EQ(Log.Joined(), "click Size right Kind " + std::to_string(V->HeaderRect(2).Left + 10));
    // Dragging a header over another moves its column there.
    Log.Events.clear();
    // Starts 8 pixels into a header 21 wide, clear of the divider at its right end, so the drag
    // moves the column instead of sizing it.
    InputDrag(V->ClientToScreen({V->HeaderRect(0).Left + 8, Y}), V->ClientToScreen({V->HeaderRect(2).Left + 30, Y}));
    ProcessPendingMessages();
    EXPECT_EQ(Log.Joined(), "dragged");
    // HeaderRect still goes by the column's own index, so column 0 standing right of column 2
    // shows that they changed places.
    EXPECT_GT(V->HeaderRect(0).Left, V->HeaderRect(2).Left);
}

TEST_F(ListViewTest, AClickOnAColumnSortsByIt) {
    auto* V = AddView(vsReport);
    for (const char* C : {"Name", "Size"}) V->GetColumns()->Add()->SetCaption(C);
    const char* Rows[][2] = {{"b", "30"}, {"c", "4"}, {"a", "100"}};
    for (const auto& R : Rows) {
        TListItem* Item = V->GetItems()->Add();
        Item->SetCaption(R[0]);
        Item->GetSubItems()->Add(R[1]);
    }
    V->SetOnColumnClick(TLVColumnClickEvent::Bind<&TListLog::SortByColumn>(&Log));
    auto Order = [V] {
        String S;
        for (Integer I = 0; I < V->GetItems()->GetCount(); ++I) S += V->GetItems()->GetItem(I)->GetCaption();
        return S;
    };
    const Integer Y = V->HeaderHeight() / 2;
    InputClick(V->GetHandle(), {V->HeaderRect(1).Left + 10, Y});
    ProcessPendingMessages();
    // By size the rows are 4, 30 and 100, thus c, b, a. Compared as text they would be 100, 30 and
    // 4, giving "abc".
    EXPECT_EQ(Order(), "cba");
    InputClick(V->GetHandle(), {V->HeaderRect(0).Left + 10, Y});
    ProcessPendingMessages();
    EXPECT_EQ(Order(), "abc");
}

TEST_F(ListViewTest, ColumnWidthsFollowTheirContentsWhenAsked) {
    auto* V = AddView(vsReport);
    V->GetColumns()->Add()->SetCaption("N");
    V->GetColumns()->Add()->SetCaption("A rather long header");
    V->GetItems()->Add()->SetCaption("A caption wider than the first header");
    TListColumn* First = V->GetColumns()->GetItems(0);
    // A special value instead of a number of pixels: the column remembers it as its width type,
    // and GetWidth gives the width measured from the contents.
    First->SetWidth(ColumnTextWidth);
    EXPECT_EQ(First->GetWidthType(), ColumnTextWidth);
    EXPECT_GE(First->GetWidth(), V->StringWidth("A caption wider than the first header"));
    TListColumn* Last = V->GetColumns()->GetItems(1);
    Last->SetWidth(ColumnHeaderWidth);
    // The last column fills the client area, but never gets narrower than its header text and 4
    // pixels of margin; if the long caption leaves too little room, the columns together are wider
    // than the view.
    EXPECT_EQ(First->GetWidth() + Last->GetWidth(), std::max(V->GetClientRect().Width(), First->GetWidth() + V->StringWidth("A rather long header") + 4))
        << "the last column sized to its header takes the rest of the width";
    First->SetAutoSize(true);
    Last->SetWidth(40);
    EXPECT_EQ(First->GetWidth(), V->GetClientRect().Width() - 40) << "an auto-sized column takes what is left";
}

// ---------------------------------------------------------------------------------------------
// A virtual list

TEST_F(ListViewTest, AVirtualListOfAMillionItemsKeepsNoObjectPerItem) {
    auto* V = AddView(vsReport);
    V->SetOwnerData(true);
    V->GetColumns()->Add()->SetCaption("Row");
    V->GetColumns()->Add()->SetCaption("Twice");
    V->SetOnData(TLVOwnerDataEvent::Bind<&TListLog::Data>(&Log));
    V->SetMultiSelect(true);
    // Painted once before the objects are counted, so that whatever the first paint creates is
    // already in the number and does not look like an object made for an item.
    UpdateAllWindows();
    const std::size_t Before = LiveObjectCount();
    V->GetItems()->SetCount(1'000'000);
    UpdateAllWindows();
    Key(V, VK_HOME);
    Key(V, VK_END, imShift);  // the whole list selected: one run
    UpdateAllWindows();
    EXPECT_EQ(LiveObjectCount(), Before) << "no object per item, none per selected item";
    EXPECT_EQ(V->GetSelCount(), 1'000'000);
    // With ten rows showing, say, the top one is "Row 999990".
    EXPECT_EQ(V->GetTopItem()->GetCaption(), "Row " + std::to_string(1'000'000 - V->GetVisibleRowCount()));
    // The bound is on all the paints and keys so far, and far below the million items that were
    // selected by then.
    EXPECT_LT(Log.DataCalls, 200) << "only what shows is asked for";
    TListItem* Item = V->GetItems()->GetItem(123'456);
    EXPECT_EQ(Item->GetCaption(), "Row 123456");
    EXPECT_EQ(Item->GetSubItems()->GetStrings(0), "246912");
    EXPECT_TRUE(Item->GetSelected());
    // Cut is kept by index too, and goes with the indexes a shrinking count takes.
    Item->SetCut(true);
    // The item is fetched again by its index, since the list keeps no object for it: the mark must
    // come from the list's own record, and its neighbour must not have it.
    EXPECT_TRUE(V->GetItems()->GetItem(123'456)->GetCut());
    EXPECT_FALSE(V->GetItems()->GetItem(123'457)->GetCut());
    // Counts out of bounds, and a count for a list that is not virtual, are refused.
    EXPECT_THROW(V->GetItems()->SetCount(TListItems::MaxVirtualCount + 1), EInvalidOperation);
    EXPECT_THROW(V->GetItems()->SetCount(-1), EInvalidOperation);
    // The refused counts changed nothing.
    EXPECT_EQ(V->GetItems()->GetCount(), 1'000'000);
    EXPECT_THROW(V->GetItems()->Add(), EInvalidOperation);
    auto* Plain = AddView(vsReport);
    EXPECT_THROW(Plain->GetItems()->SetCount(3), EInvalidOperation);
    // Shrinking takes the states of the indexes that went.
    V->GetItems()->SetCount(10);
    // All the million were selected, so of the shrunken list all ten still are.
    EXPECT_EQ(V->GetSelCount(), 10);
    // Grows again far enough for index 123456 to exist; its cut mark must not come back with it.
    V->GetItems()->SetCount(200'000);
    EXPECT_FALSE(V->GetItems()->GetItem(123'456)->GetCut());
}

TEST_F(ListViewTest, TheScrollBoxOfAMillionRowsReachesTheLastPage) {
    auto* V = AddView(vsReport);
    V->SetOwnerData(true);
    V->GetColumns()->Add()->SetCaption("Row");
    V->SetOnData(TLVOwnerDataEvent::Bind<&TListLog::Data>(&Log));
    V->GetItems()->SetCount(1'000'000);
    UpdateAllWindows();
    // The bar stands right of the client area, its arrows as long as it is wide.
    const Integer Bar = Theme().ScrollBarWidth;
    const TRect Client = V->GetClientRect();
    // The up arrow fills the first Bar pixels, so two pixels below it the mouse is on the scroll
    // box, which stands at the top.
    const TPoint Box = V->ClientToScreen({Client.Right + Bar / 2, Bar + 2});
    // Dropped 40 pixels below the view, beyond the end of the bar, so the box must stop at the
    // last page.
    InputDrag(Box, V->ClientToScreen({Client.Right + Bar / 2, Client.Bottom + 40}));
    ProcessPendingMessages();
    ASSERT_NE(V->GetTopItem(), nullptr);
    // A position kept in 16 bits ends at 65,535 and could not get here.
    EXPECT_EQ(V->GetTopItem()->GetIndex(), 1'000'000 - V->GetVisibleRowCount()) << "past 16 bits of position";
    InputClick(V->ClientToScreen({Client.Right + Bar / 2, Bar / 2}));  // the up arrow: a row
    ProcessPendingMessages();
    EXPECT_EQ(V->GetTopItem()->GetIndex(), 1'000'000 - V->GetVisibleRowCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Label editing

TEST_F(ListViewTest, LabelEditingIsRefusedAcceptedOrCancelled) {
    auto* V = AddView(vsReport);
    AddFruits(V);
    V->SetOnEditing(TLVEditingEvent::Bind<&TListLog::Editing>(&Log));
    V->SetOnEdited(TLVEditedEvent::Bind<&TListLog::Edited>(&Log));
    TListItem* Fig = V->GetItems()->GetItem(5);
    Log.AllowEdit = false;
    // Asked for and refused: "editing Fig" is logged, but no editor opens.
    EXPECT_FALSE(Fig->EditCaption());
    EXPECT_FALSE(V->IsEditing());
    Log.AllowEdit = true;
    // A second click on the selected item's label starts the edit.
    Click(V, Fig);
    // Longer than the double-click time, so the next click counts as a single one on an item that
    // is already selected.
    GetVirtualClock()->Advance(1000);  // no double click
    ProcessPendingMessages();
    Click(V, Fig);
    ASSERT_TRUE(V->IsEditing()) << Log.Joined();
    // The editor opens with the whole label selected, so typing replaces "Fig" instead of adding
    // to it.
    InputTypeText("Figs");
    InputKeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_FALSE(V->IsEditing());
    EXPECT_EQ(Fig->GetCaption(), "Figs");
    // OnEdited may change the text; Escape leaves the caption and tells nothing.
    Log.EditedTo = "Fresh figs";
    Key(V, VK_F1 + 1);  // F2
    ASSERT_TRUE(V->IsEditing());
    InputTypeText("x");
    InputKeyPress(VK_RETURN);
    ProcessPendingMessages();
    EXPECT_EQ(Fig->GetCaption(), "Fresh figs");
    Key(V, VK_F1 + 1);  // F2
    InputTypeText("y");
    InputKeyPress(VK_ESCAPE);
    ProcessPendingMessages();
    EXPECT_EQ(Fig->GetCaption(), "Fresh figs");
    // The first "editing Fig" is the refused call by code, "+Fig" the first click, and the second
    // "editing Fig" the second click. Each Enter adds "edited" with the text as typed, before the
    // handler changes it. The last edit ends with Escape and has no "edited" after it.
    EXPECT_EQ(Log.Joined(), "editing Fig +Fig editing Fig edited Figs editing Figs edited x editing Fresh figs");
    // ReadOnly refuses before OnEditing is asked.
    V->SetReadOnly(true);
    Log.Events.clear();
    Log.AllowEdit = true;
    // With the handler gone, only ReadOnly can be what refuses the edit.
    V->SetOnEditing(TLVEditingEvent());
    EXPECT_FALSE(Fig->EditCaption());
}

// ---------------------------------------------------------------------------------------------
// Stored forms

class TListForm : public TWinControl {
    ZEL_CLASS(TListForm, TWinControl)
public:
    explicit TListForm(TComponent* AOwner) : TWinControl(AOwner) {}
};

TEST_F(ListViewTest, ColumnsAndItemsReadBackAsWritten) {
    InitializeVisualUnits();
    RegisterClass(TListForm::StaticClass());
    // The form lives on the stack and owns the list view, which goes with it at the end of the
    // test.
    TListForm Form(nullptr);
    Form.SetName("Form1");
    auto* V = new TListView(&Form);
    V->SetName("Files");
    V->SetParent(&Form);
    V->SetViewStyle(vsReport);
    V->SetRowSelect(true);
    V->SetGridLines(true);
    V->SetHotTrackStyles({htUnderlineHot});
    V->GetIconOptions()->SetArrangement(iaLeft);
    V->Arrange(arDefault);
    for (const char* C : {"Name", "Size"}) V->GetColumns()->Add()->SetCaption(C);
    V->GetColumns()->GetItems(1)->SetAlignment(taRightJustify);
    V->GetColumns()->GetItems(1)->SetWidth(ColumnTextWidth);
    TListItem* A = V->GetItems()->Add();
    A->SetCaption("read me");
    A->SetImageIndex(2);
    A->GetSubItems()->Add("12 KB");
    A->SetSubItemImages(0, 3);
    // A letter outside ASCII, to show that captions come through the stored data whole.
    V->GetItems()->Add()->SetCaption("Zwölf");

    const String Text = WriteComponentToText(&Form);
    EXPECT_NE(Text.find("Items.Data = {"), String::npos) << Text;
    EXPECT_NE(Text.find("Columns = <"), String::npos) << Text;
    TListForm Copy(nullptr);
    ReadComponentFromText(Text, &Copy);
    // Writing the copy again compares all the stored properties at once. The single checks below
    // catch what that cannot: a value missing from both texts alike.
    EXPECT_EQ(WriteComponentToText(&Copy), Text);
    auto* Read = static_cast<TListView*>(Copy.FindComponent("Files"));
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->GetItems()->GetCount(), 2);
    TListItem* B = Read->GetItems()->GetItem(0);
    EXPECT_EQ(B->GetCaption(), "read me");
    EXPECT_EQ(B->GetImageIndex(), 2);
    EXPECT_EQ(B->GetSubItems()->GetStrings(0), "12 KB");
    EXPECT_EQ(B->GetSubItemImages(0), 3);
    EXPECT_EQ(Read->GetItems()->GetItem(1)->GetCaption(), "Zwölf");
    EXPECT_EQ(Read->GetColumns()->GetItems(1)->GetWidthType(), ColumnTextWidth);
    EXPECT_EQ(Read->GetHotTrackStyles(), TListHotTrackStyles{htUnderlineHot});
    EXPECT_EQ(Read->GetIconOptions()->GetArrangement(), iaLeft);

    // Data cut short is refused, and the items read before stay.
    const std::size_t At = Text.find("Items.Data = {");
    const std::size_t End = Text.find('}', At);
    String Bad = Text;
    // Replaces what stands between the braces but leaves the closing one, so the text is still
    // well formed and only the data inside is too short.
    Bad.replace(At, End - At, "Items.Data = {\n      0500000000");
    // Read into the same copy, whose two items would be gone if the list were emptied before the
    // new data had been checked.
    EXPECT_THROW(ReadComponentFromText(Bad, &Copy), EReadError);
    EXPECT_EQ(Read->GetItems()->GetCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Pictures

TImageList* MakeImages(TComponent* Owner, Integer Size) {
    // Owned by the component passed in, Root in these tests, so the caller has nothing to free.
    auto* Images = new TImageList(Owner);
    Images->SetWidth(Size);
    Images->SetHeight(Size);
    const TColor Colors[] = {clRed, clGreen, clBlue, clOlive};
    // Gives the images 0 to 3 in this order; tests with more items go round with I % 4.
    for (TColor C : Colors) {
        TBitmap B;
        B.SetSize(Size, Size);
        B.GetCanvas()->GetBrush()->SetColor(clWhite);
        // White is the colour AddMasked takes as transparent, so only the rounded square is drawn
        // and the view shows around it.
        B.GetCanvas()->FillRect(Rect(0, 0, Size, Size));
        B.GetCanvas()->GetBrush()->SetColor(C);
        B.GetCanvas()->GetPen()->SetColor(clBlack);
        B.GetCanvas()->RoundRect(1, 1, Size - 1, Size - 1, Size / 3, Size / 3);
        Images->AddMasked(&B, clWhite);
    }
    return Images;
}

TEST_F(ListViewTest, AReportWithThreeColumnsAndASelectedRow) {
    auto* V = AddView(vsReport, Bounds(10, 10, 340, 150));
    V->SetSmallImages(MakeImages(Root, 16));
    V->SetGridLines(true);
    V->SetRowSelect(true);
    V->SetCheckboxes(true);
    for (const char* C : {"Name", "Size", "Kind"}) V->GetColumns()->Add()->SetCaption(C);
    // The three columns take 300 of the view's 340 pixels, so a strip without columns is in the
    // picture too.
    V->GetColumns()->GetItems(0)->SetWidth(140);
    V->GetColumns()->GetItems(1)->SetWidth(70);
    V->GetColumns()->GetItems(1)->SetAlignment(taRightJustify);
    V->GetColumns()->GetItems(2)->SetWidth(90);
    const char* Rows[][3] = {{"readme.txt", "2 KB", "Text"}, {"photo.png", "310 KB", "Picture"},
                             {"notes.doc", "18 KB", "Document"}, {"song.ogg", "4 MB", "Sound"}};
    for (Integer I = 0; I < 4; ++I) {
        TListItem* Item = V->GetItems()->Add();
        Item->SetCaption(Rows[I][0]);
        Item->SetImageIndex(I);
        Item->GetSubItems()->Add(Rows[I][1]);
        Item->GetSubItems()->Add(Rows[I][2]);
    }
    V->GetItems()->GetItem(2)->SetChecked(true);
    // A real click, so row 1 gets the focus along with the selection, while the checked row is
    // another one, 2.
    Click(V, V->GetItems()->GetItem(1));
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_listview_report"));
}

TEST_F(ListViewTest, AnIconView) {
    auto* V = AddView(vsIcon, Bounds(10, 10, 340, 190));
    V->SetLargeImages(MakeImages(Root, 32));
    const char* Names[] = {"Documents", "Pictures", "A name long enough to wrap", "Music", "Videos", "Downloads"};
    for (Integer I = 0; I < 6; ++I) {
        TListItem* Item = V->GetItems()->Add();
        Item->SetCaption(Names[I]);
        // Items 4 and 5 use images 0 and 1 again.
        Item->SetImageIndex(I % 4);
    }
    V->GetItems()->GetItem(4)->SetSelected(true);
    // Selecting by code does not move the keyboard focus, so the view is given it here and the
    // picture shows the selection of a focused view.
    InputFocus(V->GetHandle());
    ProcessPendingMessages();
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_listview_icons"));
}

// Two framed work areas, each with its items; the cut item is a ghost of itself.
TEST_F(ListViewTest, WorkAreasWithTheirItemsAndACutOne) {
    auto* V = AddView(vsIcon, Bounds(10, 10, 400, 230));
    V->SetLargeImages(MakeImages(Root, 32));
    V->SetShowWorkAreas(true);
    TWorkArea* Left = V->GetWorkAreas()->Add();
    Left->SetRect(Rect(4, 4, 190, 220));
    Left->SetColor(clNavy);
    TWorkArea* Right = V->GetWorkAreas()->Add();
    Right->SetRect(Rect(200, 4, 390, 220));
    Right->SetColor(clGreen);
    const char* Names[] = {"Documents", "Pictures", "Music", "Videos", "Downloads"};
    for (Integer I = 0; I < 5; ++I) {
        TListItem* Item = V->GetItems()->Add();
        Item->SetCaption(Names[I]);
        Item->SetImageIndex(I % 4);
    }
    // Both items are dropped on the same point inside the right area, which puts them into it;
    // Arrange then sets them side by side. The first three stay in the left area.
    V->GetItems()->GetItem(3)->SetPosition({260, 60});
    V->GetItems()->GetItem(4)->SetPosition({260, 60});
    V->Arrange(arDefault);
    // One cut item in each area, so both pictures have normal ones to compare with.
    V->GetItems()->GetItem(1)->SetCut(true);
    V->GetItems()->GetItem(4)->SetCut(true);
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_listview_workareas"));
}

// Cut rows of a report: image and caption greyed, selected or not.
TEST_F(ListViewTest, CutRowsOfAReport) {
    auto* V = AddView(vsReport, Bounds(10, 10, 260, 110));
    V->SetSmallImages(MakeImages(Root, 16));
    for (const char* C : {"Name", "Size"}) V->GetColumns()->Add()->SetCaption(C);
    V->GetColumns()->GetItems(0)->SetWidth(140);
    const char* Rows[][2] = {{"readme.txt", "2 KB"}, {"photo.png", "310 KB"}, {"notes.doc", "18 KB"}};
    for (Integer I = 0; I < 3; ++I) {
        TListItem* Item = V->GetItems()->Add();
        Item->SetCaption(Rows[I][0]);
        Item->SetImageIndex(I);
        Item->GetSubItems()->Add(Rows[I][1]);
        // Row 0 stays normal, and rows 1 and 2 are cut. With row 2 selected below, the picture
        // holds a normal row, a cut one, and a cut one that is selected.
        Item->SetCut(I > 0);
    }
    V->GetItems()->GetItem(2)->SetSelected(true);
    InputFocus(V->GetHandle());
    ProcessPendingMessages();
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_listview_cut"));
}

}  // namespace
