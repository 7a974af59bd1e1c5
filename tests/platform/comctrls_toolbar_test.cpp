// Tool bars: check groups and drop-down menus by the mouse (the button pressed while its menu
// shows), wrapping into rows with other controls in the flow, the action link, the menu mode,
// custom drawing, docking out into a tool dock form, streaming in flow order, and the pictures of
// a flat bar and of a bar with an edit and an open drop-down menu.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "comctrls_bar_fixture.h"
#include "golden.h"
#include "platform/classreg.h"
#include "platform/comctrls.h"
#include "platform/input.h"
#include "platform/menus_internal.h"
#include "platform/stdctrls.h"
#include "platform/textform.h"
#include "platform/visualunits.h"

namespace {

// Counts clicks by sender, and records the custom-draw calls.
class TBarSink : public TObject {
    ZEL_CLASS(TBarSink, TObject)
public:
    // Senders in the order of their calls, held as plain pointers that are only compared or read
    // while their objects live. A test that frees its buttons and goes on clicks anew must clear
    // the list first.
    std::vector<TObject*> Clicked;
    // One log for docking and drawing alike, so the order of its entries is the order of the
    // calls. No test here feeds it from both kinds of handler at once.
    std::vector<std::string> Drawn;
    // While this is null no button matches it, and DrawButton leaves the flags of every button as
    // they came.
    TToolButton* Bare = nullptr;  // drawn without edges
    void Click(TObject* Sender) { Clicked.push_back(Sender); }
    void Dock(TObject*, TDragDockObject* Source, Integer, Integer, TDragState State, bool&) {
        // Only the entry into a dock site is noted. A drag comes in several moves, and logging
        // each would make the expected list depend on the number of steps.
        if (State == dsDragEnter) Drawn.push_back(std::string("over by ") + Source->ClassName().c_str());
    }
    void Draw(TToolBar*, const TRect&, TCustomDrawStage Stage, bool&) {
        // The trailing bool is left as it comes, so the handler watches the default drawing
        // without replacing it. Any stage other than cdPrePaint is logged as the post stage.
        Drawn.push_back(Stage == cdPrePaint ? "bar pre" : "bar post");
    }
    void DrawButton(TToolBar*, TToolButton* B, TCustomDrawState State, TCustomDrawStage Stage,
                    TTBCustomDrawFlags& Flags, bool&) {
        // The entry is built from the button's name, the stage and the checked state, as in "A pre
        // checked" for a button that is down.
        Drawn.push_back(std::string(B->GetName().c_str()) + (Stage == cdPrePaint ? " pre" : " post") +
                        (State.Contains(cdsChecked) ? " checked" : ""));
        if (B == Bare) Flags.Include(tbNoEdges);
    }
};

// Google Test builds a new fixture for every TEST_F, so each test starts with an empty Sink and a
// bar without buttons. Form, Bar and Pump come from the base class. Tests that check positions set
// the width they need themselves.
class ToolBarTest : public BarOnFormTest<TToolBar> {
protected:
    void SetUp() override { MakeBar(Bounds(20, 20, 260, 120), "Bar"); }

    TToolButton* Add(TToolButtonStyle Style, const char* Name) {
        // The form owns the button and the bar is only its parent. Name and style are set before
        // SetParent, so the button already has its style when it enters the flow. The tests count
        // on Add putting each button behind the earlier ones.
        auto* B = new TToolButton(Form);
        B->SetName(Name);
        B->SetStyle(Style);
        B->SetParent(Bar);
        // Every button made here reports to the fixture's Sink. A test that needs to tell menu
        // items or actions from buttons uses a second TBarSink for those.
        B->SetOnClick(TNotifyEvent::Bind<&TBarSink::Click>(&Sink));
        return B;
    }
    void Show() {
        // Must run before any simulated mouse input, since the clicks are aimed at screen points
        // of shown controls. Pump then lets the pending messages be handled.
        Form->Show();
        Pump();
    }
    // A click of its own: time enough after the last one that it is no double click.
    static void ClickAt(TPoint P) {
        GetVirtualClock()->Advance(1000);
        InputClick(P);
        Pump();
    }
    // The middle in the control's own client coordinates, turned into a screen point. For a 23 by
    // 22 button that is {11, 11}, as the halves are cut to whole pixels.
    static TPoint Center(TControl* C) { return C->ClientToScreen({C->GetWidth() / 2, C->GetHeight() / 2}); }
    static std::vector<bool> DownStates(const std::vector<TToolButton*>& Buttons) {
        // Gathered into one vector so that a single comparison covers the whole row of buttons and
        // a failure prints all the states together.
        std::vector<bool> Down;
        for (TToolButton* B : Buttons) Down.push_back(B->GetDown());
        return Down;
    }
    // A pop-up menu of the form with an item per caption, each item's click heard by ItemSink.
    TPopupMenu* MakeMenu(std::initializer_list<const char*> Captions, TBarSink* ItemSink = nullptr) {
        // Owned by the form, as its items are, so a test may leave the menu alone or free it early
        // to see what the button does then.
        auto* Menu = new TPopupMenu(Form);
        for (const char* Caption : Captions) {
            auto* Item = new TMenuItem(Form);
            Item->SetCaption(Caption);
            // Without a sink the items have no handler, which is enough for a menu that is only
            // drawn.
            if (ItemSink) Item->SetOnClick(TNotifyEvent::Bind<&TBarSink::Click>(ItemSink));
            // Items are added in the order of the captions, so a caption's position is also the
            // index that ItemPoint takes.
            Menu->GetItems()->Add(Item);
        }
        return Menu;
    }
    // The screen point of a shown pop-up menu's item.
    static TPoint ItemPoint(TPopupMenu* Menu, Integer Index) {
        // The layout is worked out afresh from the menu's items. Its rectangles are relative to
        // the pop-up window, hence the conversion through that window below, and the menu must be
        // showing when this is called. The index is not checked against the number of items.
        const MenuDetail::TPopupLayout Layout = MenuDetail::LayoutPopup(Menu, Menu->GetItems());
        const TRect R = Layout.Rects[static_cast<std::size_t>(Index)];
        return ClientToScreen(Menu->GetPopupWindow(), TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    }

    TBarSink Sink;
};

TEST_F(ToolBarTest, CheckButtonsGoDownAndUpByTheMouseAndAGroupKeepsOneDownUnlessAllUpIsAllowed) {
    struct TCase {
        const char* Name;
        bool AllowAllUp;
        std::vector<int> Clicks;  // button indexes; 3 is the lone check button after the separator
        std::vector<bool> Expected;
    };
    // Each case starts with all buttons up. In the last one button 0 stays down, while the lone
    // button gets three clicks: down, up, down. It ends down without disturbing the group.
    const TCase Cases[] = {
        {"a click puts one down", false, {0}, {true, false, false, false}},
        {"another click moves the group's button", false, {0, 2}, {false, false, true, false}},
        {"the one down stays down", false, {1, 1}, {false, true, false, false}},
        {"all up allowed: a second click puts it up", true, {1, 1}, {false, false, false, false}},
        {"all up allowed: still one at a time", true, {0, 1}, {false, true, false, false}},
        {"a lone check button toggles beside the group", false, {0, 3, 3, 3}, {true, false, false, true}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<TToolButton*> Buttons;
        // The buttons are made anew for every case, so no down state carries over. The end of the
        // loop frees them, and the next round uses the same names again.
        for (const char* Name : {"G1", "G2", "G3"}) {
            TToolButton* B = Add(tbsCheck, Name);
            B->SetGrouped(true);
            Buttons.push_back(B);
        }
        Buttons[0]->SetAllowAllUp(C.AllowAllUp);  // the group shares it
        // The separator parts the three grouped buttons from "Lone", which is not grouped at all
        // and so toggles by itself.
        Add(tbsSeparator, "Gap");
        Buttons.push_back(Add(tbsCheck, "Lone"));
        Show();
        // Set on the first button and read from the last, which shows that the value belongs to
        // the group and not to one button.
        EXPECT_EQ(Buttons[2]->GetAllowAllUp(), C.AllowAllUp);
        // After the first case the list still holds pointers to buttons that have been freed, and
        // their clicks would be added to this case's count.
        Sink.Clicked.clear();
        for (int I : C.Clicks) ClickAt(Center(Buttons[static_cast<std::size_t>(I)]));
        EXPECT_EQ(DownStates(Buttons), C.Expected);
        EXPECT_EQ(Sink.Clicked.size(), C.Clicks.size()) << "every click is an OnClick";
        for (TToolButton* B : std::vector<TToolButton*>(Buttons)) B->Free();
        // With the four check buttons gone, the separator is the only button left and has moved to
        // index 0.
        Bar->GetButtons(0)->Free();  // the separator
        EXPECT_EQ(Bar->GetButtonCount(), 0);
    }
}

TEST_F(ToolBarTest, DownByCodeKeepsTheGroupConsistent) {
    TToolButton* A = Add(tbsCheck, "A");
    TToolButton* B = Add(tbsCheck, "B");
    A->SetGrouped(true);
    B->SetGrouped(true);
    A->SetDown(true);
    B->SetDown(true);
    // Putting B down raised A, as the group keeps one button down at a time.
    EXPECT_FALSE(A->GetDown());
    // AllowAllUp was not set, so the request to raise the only button that is down has no effect.
    B->SetDown(false);
    EXPECT_TRUE(B->GetDown()) << "the group's one button down stays down";
    EXPECT_TRUE(Sink.Clicked.empty()) << "changes by code are no clicks";
}

TEST_F(ToolBarTest, DropDownMenusOpenBelowTheButtonFromTheArrowOrFromAPlainButtonAndTheirItemsAreChosen) {
    struct TCase {
        const char* Name;
        TToolButtonStyle Style;
        bool OnArrow;
        bool Opens;
    };
    // The same button goes through all three cases and only its style changes. The first two
    // differ just in where the press lands: on the arrow it opens the menu, on the face it is a
    // normal click.
    const TCase Cases[] = {
        {"the arrow of a drop-down button", tbsDropDown, true, true},
        {"the face of a drop-down button clicks it", tbsDropDown, false, false},
        {"a plain button with a menu opens it", tbsButton, false, true},
    };
    // Kept apart from Sink, so that a click of a menu item cannot be taken for a click of the
    // button.
    TBarSink ItemSink;
    TPopupMenu* Menu = MakeMenu({"First", "Second"}, &ItemSink);
    // Moves "Drop" away from the left end of the bar, so a menu opened at the bar's corner and not
    // at the button's would fail the position check.
    Add(tbsButton, "Before");
    TToolButton* Drop = Add(tbsButton, "Drop");
    Drop->SetDropdownMenu(Menu);
    Show();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Drop->SetStyle(C.Style);
        // The click point below is computed from the button's width, so the change of style is
        // handled first.
        Pump();
        Sink.Clicked.clear();
        ItemSink.Clicked.clear();
        // Four pixels in from the right edge lies on the arrow of a drop-down button, while the
        // centre lies on its face.
        const TPoint At =
            C.OnArrow ? Drop->ClientToScreen({Drop->GetWidth() - 4, Drop->GetHeight() / 2}) : Center(Drop);
        ClickAt(At);
        // An assertion and not an expectation, because the lines below use the pop-up window and
        // need it to be there.
        ASSERT_EQ(Menu->IsShowing(), C.Opens);
        if (!C.Opens) {
            EXPECT_EQ(Sink.Clicked, std::vector<TObject*>{Drop});
            continue;
        }
        EXPECT_TRUE(Sink.Clicked.empty()) << "opening the menu is no click";
        // The menu's top left corner meets the button's bottom left corner, both taken as screen
        // points.
        EXPECT_EQ(GetWindowRect(Menu->GetPopupWindow()).TopLeft(), Drop->ClientToScreen({0, Drop->GetHeight()}));
        EXPECT_EQ(Menu->GetPopupComponent(), Drop);
        // The second item is chosen, so a menu that merely took its first item would not pass.
        ClickAt(ItemPoint(Menu, 1));
        EXPECT_FALSE(Menu->IsShowing());
        ASSERT_EQ(ItemSink.Clicked.size(), 1u);
        // The cast holds because only the items made by MakeMenu were bound to this sink.
        EXPECT_EQ(static_cast<TMenuItem*>(ItemSink.Clicked[0])->GetCaption(), "Second");
    }
    // Opening by code answers true when a menu was shown. Once the menu has been freed, the same
    // call has nothing to open and answers false.
    EXPECT_TRUE(Drop->CheckMenuDropdown());
    Menu->CloseMenu();
    Menu->Free();
    EXPECT_EQ(Drop->GetDropdownMenu(), nullptr) << "a menu that goes is forgotten";
    EXPECT_FALSE(Drop->CheckMenuDropdown());
}

TEST_F(ToolBarTest, ADropDownButtonShowsPressedWhileItsMenuShowsHoweverItCloses) {
    TBarSink ItemSink;
    TPopupMenu* Menu = MakeMenu({"First", "Second"}, &ItemSink);
    TToolButton* Drop = Add(tbsDropDown, "Drop");
    Drop->SetDropdownMenu(Menu);
    TToolButton* Other = Add(tbsButton, "Other");
    Show();
    struct TCase {
        const char* Name;
        std::function<void()> Close;
        // How many item clicks the way of closing should give: one if an item is chosen, none for
        // every other way.
        std::size_t Chosen;
    };
    // The lambdas capture by reference and run later inside the loop, so each one computes its
    // point from the menu or button as it is at that time.
    const TCase Cases[] = {
        {"an item chosen", [&] { ClickAt(ItemPoint(Menu, 1)); }, 1},
        {"Escape", [&] { InputKeyPress(VK_ESCAPE); Pump(); }, 0},
        {"a press elsewhere", [&] { ClickAt(Form->ClientToScreen({200, 90})); }, 0},
        {"the arrow pressed again", [&] { ClickAt(Drop->ClientToScreen({Drop->GetWidth() - 4, 5})); }, 0},
        {"closed by code", [&] { Menu->CloseMenu(); }, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        ItemSink.Clicked.clear();
        // Every case opens the menu again from the arrow, which also shows that the way the last
        // case closed it left the button usable.
        ClickAt(Drop->ClientToScreen({Drop->GetWidth() - 4, Drop->GetHeight() / 2}));
        ASSERT_TRUE(Menu->IsShowing());
        EXPECT_TRUE(Drop->GetPressed());
        EXPECT_TRUE(Drop->DrawState().Contains(cdsSelected)) << "custom drawing is told so too";
        // The pressed look belongs to the button that owns the open menu and does not spread to
        // its neighbour.
        EXPECT_FALSE(Other->GetPressed());
        C.Close();
        if (Menu->IsShowing()) Menu->CloseMenu();  // a press on the arrow may open it again
        // Checked only once the menu is surely closed, because the button counts as pressed for as
        // long as its menu shows.
        EXPECT_FALSE(Drop->GetPressed());
        EXPECT_EQ(ItemSink.Clicked.size(), C.Chosen);
    }
    // Opened by code it shows pressed as well; a button freed meanwhile is forgotten at once, so
    // the menu's closing later touches nothing of it.
    ASSERT_TRUE(Drop->CheckMenuDropdown());
    EXPECT_TRUE(Drop->GetPressed());
    // The button is freed with its menu still open. The menu belongs to the form and lives on, so
    // it must not keep a link to the button.
    Drop->Free();
    if (Menu->IsShowing()) Menu->CloseMenu();
    EXPECT_FALSE(Other->GetPressed());
    // A bar that goes closes the menu of its button.
    TToolButton* Again = Add(tbsDropDown, "Again");
    Again->SetDropdownMenu(Menu);
    ASSERT_TRUE(Again->CheckMenuDropdown());
    Bar->Free();
    // The fixture's pointer would otherwise still refer to the freed bar.
    Bar = nullptr;
    EXPECT_FALSE(Menu->IsShowing());
}

TEST_F(ToolBarTest, OtherControlsStandInTheButtonFlowWhereTheirPositionPutsThem) {
    Bar->SetAutoSize(true);
    Bar->SetAlign(alNone);
    // Wide enough for the four buttons (4 * 23 = 92) and the first edit, but not for all that is
    // added later, so the combo box has to wrap.
    Bar->SetWidth(160);
    std::vector<TToolButton*> Buttons;
    for (const char* Name : {"B0", "B1", "B2", "B3"}) Buttons.push_back(Add(tbsButton, Name));
    // Placed over B2's left half: it goes before B2, keeping its own size, the row as high as it.
    auto* Edit = new TEdit(Form);
    Edit->SetName("Find");
    // The buttons stand at 0, 23, 46 and 69. A left edge of 40 falls in the right part of B1 (23
    // to 46), and the flow puts the edit after B1 and before B2.
    Edit->SetBounds(40, 2, 50, 30);
    Edit->SetParent(Bar);
    // The edit's height is read back and not taken as the 30 asked for, so the test holds even if
    // the control settles on another height. A row is never lower than a button's 22 pixels.
    const Integer RowHeight = std::max<Integer>(22, Edit->GetHeight());
    EXPECT_EQ(Bar->GetFlowControls(), (std::vector<TControl*>{Buttons[0], Buttons[1], Edit, Buttons[2], Buttons[3]}));
    // The flow has five controls but only four are tool buttons. GetButtons counts just those, so
    // B2 has button index 2 although it is fourth in the flow.
    EXPECT_EQ(Bar->GetButtonCount(), 4);
    EXPECT_EQ(Bar->GetButtons(2), Buttons[2]);
    // Two buttons of 23 put the edit at 46, and its 50 pixels put B2 at 96. Each control is
    // centred in the row below the 2 pixel top edge: in a row of 30, a button of 22 would start at
    // 2 + 4 = 6.
    EXPECT_EQ(Edit->GetBoundsRect(), Bounds(46, 2 + (RowHeight - Edit->GetHeight()) / 2, 50, Edit->GetHeight()));
    EXPECT_EQ(Buttons[2]->GetBoundsRect(), Bounds(96, 2 + (RowHeight - 22) / 2, 23, 22));
    EXPECT_EQ(Bar->GetHeight(), RowHeight + 2);

    // A separator and a combo box placed past the end: the combo box wraps into a row of its own.
    Add(tbsSeparator, "Gap");
    auto* Combo = new TComboBox(Form);
    Combo->SetName("Zoom");
    // The row so far is four buttons (92), the edit (50) and the separator (8), together 150. The
    // combo box's 60 would reach 210, beyond the bar's 160, so it starts a second row at the left.
    Combo->SetBounds(500, 2, 60, Combo->GetHeight());
    Combo->SetParent(Bar);
    ASSERT_EQ(Bar->GetFlowControls().size(), 7u);
    EXPECT_EQ(Bar->GetFlowControls()[6], Combo);
    EXPECT_EQ(Bar->GetRowCount(), 2);
    EXPECT_EQ(Combo->GetLeft(), 0);
    // The second row starts under the first and takes its height from its own contents, so the
    // combo box is centred in that row alone.
    EXPECT_EQ(Combo->GetTop(), 2 + RowHeight + (std::max<Integer>(22, Combo->GetHeight()) - Combo->GetHeight()) / 2);
    EXPECT_EQ(Bar->GetHeight(), 2 + RowHeight + std::max<Integer>(22, Combo->GetHeight()));

    // One placed before the first button goes first; forms keep the order.
    auto* Lead = new TEdit(Form);
    Lead->SetName("Lead");
    Lead->SetBounds(0, 2, 40, 24);
    Lead->SetParent(Bar);
    EXPECT_EQ(Bar->GetFlowControls().front(), Lead);
    EXPECT_EQ(Buttons[0]->GetLeft(), 40);
    EXPECT_EQ(Bar->GetButtons(0), Buttons[0]);
    // The order of the objects in the text is the only place the flow order is kept for reading,
    // so it is checked here before the text is read back.
    const String Text = WriteComponentToText(Form);
    ASSERT_LT(Text.find("object Lead"), Text.find("object B0")) << Text;
    ASSERT_LT(Text.find("object B1"), Text.find("object Find")) << Text;
    ASSERT_LT(Text.find("object Gap"), Text.find("object Zoom")) << Text;
    TForm Copy(nullptr);
    // Read into an empty form. The names found there in flow order show that the stored positions
    // do not reshuffle the controls while they arrive one after another.
    ReadComponentFromText(Text, &Copy);
    auto* Read = dynamic_cast<TToolBar*>(Copy.FindComponent("Bar"));
    ASSERT_NE(Read, nullptr);
    std::vector<String> Names;
    for (TControl* C : Read->GetFlowControls()) Names.push_back(C->GetName());
    EXPECT_EQ(Names, (std::vector<String>{"Lead", "B0", "B1", "Find", "B2", "B3", "Gap", "Zoom"}));
    // The separator is a tool button too: B0 to B3 and "Gap" make five, and the two edits and the
    // combo box do not count.
    EXPECT_EQ(Read->GetButtonCount(), 5);

    // A control that goes leaves the flow; the buttons close up.
    Edit->Free();
    // Only "Lead" (40 wide) and two buttons are now in front of B2, which gives 40 + 46 = 86.
    EXPECT_EQ(Buttons[2]->GetLeft(), 40 + 2 * 23);
    EXPECT_EQ(Bar->GetFlowControls().size(), 7u);

    // Moved by code, a button or a control takes the place its new position gives it.
    Buttons[3]->SetLeft(1);
    EXPECT_EQ(Bar->GetFlowControls().front(), Buttons[3]);
    EXPECT_EQ(Bar->GetButtons(0), Buttons[3]);
    EXPECT_EQ(Buttons[3]->GetLeft(), 0) << "and the bar places it there";
    // The order is now B3 (0), Lead (23), B0 (63), B1 (86), B2 (109). Moving "Lead" to 111, just
    // inside B2, takes it out of its old place and puts it right before B2.
    Lead->SetLeft(Buttons[2]->GetLeft() + 2);
    // The buttons are now B3, B0, B1, B2 and the separator, so index 4 is the separator, whose
    // pointer was not kept.
    EXPECT_EQ(Bar->GetFlowControls(),
              (std::vector<TControl*>{Buttons[3], Buttons[0], Buttons[1], Lead, Buttons[2], Bar->GetButtons(4), Combo}));
}

TEST_F(ToolBarTest, ButtonsWrapIntoRowsAndAnAutoSizedBarTakesTheirHeight) {
    struct TCase {
        const char* Name;
        bool Wrapable;
        int WrapAfter;  // -1: none
        Integer Rows;
        TPoint Fifth;  // where button 4 goes
    };
    // 100 pixels hold four buttons of 23; the bar's top edge takes 2 pixels.
    const TCase Cases[] = {
        {"four to a row", true, -1, 2, {0, 24}},
        {"one row when not wrapable", false, -1, 1, {92, 2}},
        {"a wrapping button ends its row", true, 1, 2, {46, 24}},
    };
    Bar->SetAutoSize(true);
    Bar->SetAlign(alNone);
    Bar->SetWidth(100);
    std::vector<TToolButton*> Buttons;
    for (const char* Name : {"B0", "B1", "B2", "B3", "B4", "B5"}) Buttons.push_back(Add(tbsButton, Name));
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Bar->SetWrapable(C.Wrapable);
        // Sets the flag on every button, which also clears the one left by the case before. With
        // -1 no index matches and none wraps.
        for (std::size_t I = 0; I < Buttons.size(); ++I) Buttons[I]->SetWrap(static_cast<int>(I) == C.WrapAfter);
        EXPECT_EQ(Bar->GetRowCount(), C.Rows);
        EXPECT_EQ(Buttons[4]->GetBoundsRect().TopLeft(), C.Fifth);
        EXPECT_EQ(Buttons[4]->GetWidth(), 23);
        EXPECT_EQ(Bar->GetHeight(), C.Rows * 22 + 2);
    }
    // A separator keeps its own width; captions widen every button alike.
    Buttons[1]->SetWrap(false);
    Buttons[1]->SetStyle(tbsSeparator);
    EXPECT_EQ(Buttons[1]->GetWidth(), 8);
    EXPECT_EQ(Buttons[2]->GetLeft(), 23 + 8);
    Bar->SetShowCaptions(true);
    // Only one button gets a long caption, but button 2 must grow with it, as the widest caption
    // sets the width for all.
    Buttons[0]->SetCaption("A longer caption");
    EXPECT_GT(Buttons[0]->GetWidth(), 23);
    EXPECT_EQ(Buttons[2]->GetWidth(), Buttons[0]->GetWidth());
    Bar->SetIndent(5);
    EXPECT_EQ(Buttons[0]->GetLeft(), 5);
    EXPECT_THROW(Bar->SetButtonWidth(0), EInvalidOperation);
    // The six buttons have the indexes 0 to 5, so 6 is the first one out of range.
    EXPECT_THROW(Bar->GetButtons(6), EListError);
}

TEST_F(ToolBarTest, TheActionLinkCarriesCheckedImageCaptionHintEnabledAndVisible) {
    auto* List = new TActionList(Form);
    auto* Action = new TAction(Form);
    Action->SetActionList(List);
    Action->SetCaption("Bold");
    Action->SetHint("Bold text");
    Action->SetImageIndex(3);
    Action->SetChecked(true);
    // The action reports here with itself as the sender, so the last check can tell that the
    // action ran and not merely that the button was clicked.
    TBarSink Executed;
    Action->SetOnExecute(TNotifyEvent::Bind<&TBarSink::Click>(&Executed));
    // Made by hand and not by Add, so the button has no OnClick of its own when the action is set.
    auto* B = new TToolButton(Form);
    // The style comes before the action, so the button is a check button by the time the action's
    // Checked reaches it as Down.
    B->SetStyle(tbsCheck);
    B->SetParent(Bar);
    B->SetAction(Action);
    EXPECT_NE(dynamic_cast<TToolButtonActionLink*>(B->GetActionLink()), nullptr);
    EXPECT_TRUE(B->GetDown());
    EXPECT_EQ(B->GetImageIndex(), 3);
    EXPECT_EQ(B->GetCaption(), "Bold");
    EXPECT_EQ(B->GetHint(), "Bold text");
    // Changes made after the link was set must reach the button as well, not just the values it
    // took over in SetAction.
    Action->SetChecked(false);
    Action->SetImageIndex(5);
    Action->SetEnabled(false);
    EXPECT_FALSE(B->GetDown());
    EXPECT_EQ(B->GetImageIndex(), 5);
    EXPECT_FALSE(B->GetEnabled());
    // Enabled and visible are turned on again, each after its own check, because the click at the
    // end needs a button that can be seen and pressed.
    Action->SetEnabled(true);
    Action->SetVisible(false);
    EXPECT_FALSE(B->GetVisible());
    Action->SetVisible(true);
    EXPECT_FALSE(B->IsCheckedStored()) << "what the action gives is not stored";
    Show();
    ClickAt(Center(B));
    EXPECT_EQ(Executed.Clicked, std::vector<TObject*>{Action}) << "a click executes the action";
}

TEST_F(ToolBarTest, TheMenuModeShowsTheMainMenusItemsAndTracksTheirSubMenusByMouseAndKeys) {
    auto* Main = new TMainMenu(Form);
    TBarSink ItemSink;
    // Adds an item to a parent, be it the menu's root or another item, and binds it to ItemSink.
    // Returning the item lets the next calls build its sub-menu.
    auto Item = [&](TMenuItem* Parent, const char* Caption) {
        auto* I = new TMenuItem(Form);
        I->SetCaption(Caption);
        I->SetOnClick(TNotifyEvent::Bind<&TBarSink::Click>(&ItemSink));
        Parent->Add(I);
        return I;
    };
    TMenuItem* File = Item(Main->GetItems(), "&File");
    Item(File, "New");
    TMenuItem* Open = Item(File, "Open");
    TMenuItem* Edit = Item(Main->GetItems(), "&Edit");
    Item(Edit, "Cut");
    // The bar makes one button for each top-level item, here two, and turns the captions on by
    // itself.
    Bar->SetMenu(Main);
    ASSERT_EQ(Bar->GetButtonCount(), 2);
    EXPECT_EQ(Bar->GetButtons(0)->GetCaption(), "&File");
    EXPECT_EQ(Bar->GetButtons(1)->GetMenuItem(), Edit);
    EXPECT_TRUE(Bar->GetShowCaptions());
    Show();
    EXPECT_EQ(WriteComponentToText(Form).find("object TToolButton"), String::npos)
        << "the menu's buttons are not stored";

    // The mouse opens File's sub-menu below its button; the keys choose Open from it.
    TToolButton* FileButton = Bar->GetButtons(0);
    ClickAt(Center(FileButton));
    // The open sub-menu takes the focus, which is how its window is found here.
    const HWND Popup = GetFocus();
    ASSERT_NE(Popup, 0u);
    EXPECT_EQ(GetWindowRect(Popup).TopLeft(), FileButton->ClientToScreen({0, FileButton->GetHeight()}));
    // Opened by the mouse, the sub-menu has no item highlighted. The first Down goes to "New", the
    // second to "Open", and Return chooses it.
    InputKeyPress(VK_DOWN);
    InputKeyPress(VK_DOWN);
    InputKeyPress(VK_RETURN);
    Pump();
    EXPECT_EQ(ItemSink.Clicked, std::vector<TObject*>{Open});
    EXPECT_FALSE(IsWindow(Popup)) << "the menu closed";

    // Alt and an accelerator open Edit's sub-menu with its first item highlighted.
    InputKeyPress('E', imAlt);
    Pump();
    // No Down key is needed this time: opened from the keyboard, the sub-menu already has "Cut"
    // highlighted, so Return chooses it at once.
    InputKeyPress(VK_RETURN);
    Pump();
    EXPECT_EQ(ItemSink.Clicked, (std::vector<TObject*>{Open, Edit->GetItems(0)}));

    // By code: the first button with a sub-menu; a button without one opens nothing.
    EXPECT_TRUE(Bar->TrackMenu(nullptr));
    TToolButton* Plain = Add(tbsButton, "Plain");
    EXPECT_FALSE(Bar->TrackMenu(Plain));
    InputKeyPress(VK_ESCAPE);
    Pump();
    Bar->SetMenu(nullptr);
    // "Plain" was added by hand and not made from the menu, so it is the one button that stays.
    EXPECT_EQ(Bar->GetButtonCount(), 1) << "the menu's buttons go with it";
}

TEST_F(ToolBarTest, TheMenuModeMovesAlongTheButtonsAsAMenuBarDoes) {
    auto* Main = new TMainMenu(Form);
    TBarSink ItemSink;
    auto Item = [&](TMenuItem* Parent, const char* Caption) {
        auto* I = new TMenuItem(Form);
        I->SetCaption(Caption);
        I->SetOnClick(TNotifyEvent::Bind<&TBarSink::Click>(&ItemSink));
        Parent->Add(I);
        return I;
    };
    TMenuItem* File = Item(Main->GetItems(), "&File");
    Item(File, "New");
    TMenuItem* Help = Item(Main->GetItems(), "&Help");  // no sub-menu
    TMenuItem* Edit = Item(Main->GetItems(), "&Edit");
    Item(Edit, "Cut");
    TMenuItem* Paste = Item(Edit, "Paste");
    Bar->SetMenu(Main);
    Show();
    // In the order of the bar's buttons, so one index serves for the item and for its button.
    const std::vector<TMenuItem*> Items{File, Help, Edit};
    // Which button's sub-menu shows (-1 none), checked against what the buttons show pressed.
    auto Open = [&] {
        Integer Shown = -1;
        for (std::size_t I = 0; I < Items.size(); ++I) {
            // A window handle of 0 means the item's sub-menu is not showing. The pressed state of
            // all three buttons is compared on every call, so each use of Open also proves that
            // the other buttons are up.
            const bool Showing = MenuItemPopupWindow(Items[I]) != 0;
            EXPECT_EQ(Bar->GetButtons(static_cast<Integer>(I))->GetPressed(), Showing) << "button " << I;
            if (Showing) Shown = static_cast<Integer>(I);
        }
        return Shown;
    };

    // The mouse: onto Help (no sub-menu) leaves File's open, onto Edit opens Edit's below it.
    ClickAt(Center(Bar->GetButtons(0)));
    EXPECT_EQ(Open(), 0);
    InputMouseMove(Center(Bar->GetButtons(1)));
    Pump();
    EXPECT_EQ(Open(), 0);
    InputMouseMove(Center(Bar->GetButtons(2)));
    Pump();
    ASSERT_EQ(Open(), 2);
    EXPECT_EQ(GetWindowRect(MenuItemPopupWindow(Edit)).TopLeft(),
              Bar->GetButtons(2)->ClientToScreen({0, Bar->GetButtons(2)->GetHeight()}));

    // Left and Right step over Help and wrap round; Escape closes.
    struct TStep {
        Word Key;
        Integer Shown;
    };
    // The walk starts with Edit (2) open. Right wraps to File (0), Right again steps over Help to
    // 2, Left steps back over Help to 0, and Left once more wraps to 2. Escape then leaves none
    // open, which is -1.
    for (const TStep& S : {TStep{VK_RIGHT, 0}, TStep{VK_RIGHT, 2}, TStep{VK_LEFT, 0}, TStep{VK_LEFT, 2},
                           TStep{VK_ESCAPE, -1}}) {
        SCOPED_TRACE(S.Key);
        InputKeyPress(S.Key);
        Pump();
        EXPECT_EQ(Open(), S.Shown);
    }
    EXPECT_TRUE(ItemSink.Clicked.empty());

    // A press on Help while a sub-menu shows clicks it; one on the open button closes its menu.
    ClickAt(Center(Bar->GetButtons(0)));
    ClickAt(Center(Bar->GetButtons(1)));
    EXPECT_EQ(Open(), -1);
    EXPECT_EQ(ItemSink.Clicked, std::vector<TObject*>{Help});
    // The first click opens Edit's sub-menu and the second, on the same button, closes it and does
    // not open it again.
    ClickAt(Center(Bar->GetButtons(2)));
    ClickAt(Center(Bar->GetButtons(2)));
    EXPECT_EQ(Open(), -1);

    // Reached by the mouse, a command of the neighbour's sub-menu comes to its OnClick.
    ClickAt(Center(Bar->GetButtons(0)));
    InputMouseMove(Center(Bar->GetButtons(2)));
    Pump();
    // The sub-menu has no TPopupMenu of its own, so its layout is asked for by main menu and
    // parent item. Rectangle 1 is "Paste", the second child of Edit.
    const MenuDetail::TPopupLayout Layout = MenuDetail::LayoutPopup(Main, Edit);
    const TRect R = Layout.Rects[1];
    ClickAt(ClientToScreen(MenuItemPopupWindow(Edit), TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}));
    EXPECT_EQ(Open(), -1);
    // The list was not cleared after the click on Help, so that entry comes first.
    EXPECT_EQ(ItemSink.Clicked, (std::vector<TObject*>{Help, Paste}));
}

TEST_F(ToolBarTest, ABarFreedWhileItsMenuIsOpenClosesTheMenu) {
    auto* Main = new TMainMenu(Form);
    auto* File = new TMenuItem(Form);
    File->SetCaption("File");
    auto* Quit = new TMenuItem(Form);
    Quit->SetCaption("Quit");
    File->Add(Quit);
    Main->GetItems()->Add(File);
    Bar->SetMenu(Main);
    Show();
    ASSERT_TRUE(Bar->TrackMenu(nullptr));
    // The handle is kept because the bar will be gone when the window is checked again.
    const HWND Popup = GetFocus();
    ASSERT_TRUE(IsWindowVisible(Popup));
    Bar->Free();
    EXPECT_FALSE(IsWindow(Popup));
    InputKeyPress(VK_RETURN);  // nothing left to choose from
    Pump();
}

TEST_F(ToolBarTest, CustomDrawingRunsInStagesAndItsFlagsChangeTheDefaultDrawing) {
    TToolButton* A = Add(tbsCheck, "A");
    TToolButton* B = Add(tbsButton, "B");
    // A is down, so the drawing handler sees the checked state for it in both stages, and its
    // edges are drawn sunken.
    A->SetDown(true);
    Sink.Bare = B;
    Bar->SetOnAdvancedCustomDraw(TTBAdvancedCustomDrawEvent::Bind<&TBarSink::Draw>(&Sink));
    Bar->SetOnAdvancedCustomDrawButton(TTBAdvancedCustomDrawBtnEvent::Bind<&TBarSink::DrawButton>(&Sink));
    TBitmap Shot;
    Shot.SetSize(Bar->GetWidth(), Bar->GetHeight());
    // Paints straight into the bitmap at its origin, so the form need not be shown, and the
    // buttons' bounds can be used as pixel positions in the picture.
    Bar->PaintTo(Shot.GetCanvas()->GetHandle(), 0, 0);
    EXPECT_EQ(Sink.Drawn,
              (std::vector<std::string>{"bar pre", "A pre checked", "A post checked", "B pre", "B post", "bar post"}));
    // A raised button has a light top-left edge; the one drawn without edges has none.
    const TRect RA = A->GetBoundsRect(), RB = B->GetBoundsRect();
    // Read on the left edge but five pixels down, clear of the corner where two edges meet.
    EXPECT_EQ(ColorToRGB(Shot.GetCanvas()->GetPixels(RA.Left, RA.Top + 5)), ColorToRGB(clBtnShadow))
        << "sunken: dark at the left";
    EXPECT_EQ(ColorToRGB(Shot.GetCanvas()->GetPixels(RB.Left, RB.Top + 5)), ColorToRGB(Bar->GetColor()));
    EXPECT_EQ(Bar->GetCanvas()->HandleAllocated(), false) << "the canvas draws only while painting";
}

TEST_F(ToolBarTest, ADockableBarDraggedOutFloatsInAToolDockFormCarriedByItsOwnDockObject) {
    Form->SetDockSite(true);
    Form->SetOnDockOver(TDockOverEvent::Bind<&TBarSink::Dock>(&Sink));
    Add(tbsButton, "B");
    Bar->SetDragKind(dkDock);
    Bar->SetDragMode(dmAutomatic);
    Show();
    // The bar is docked first, so the drag has a place to pull it out of. Docking by code adds
    // nothing to the log, as the single entry expected below shows.
    ASSERT_TRUE(Bar->ManualDock(Form, nullptr, alTop));
    Pump();
    // Pressed beside the buttons, dragged far away.
    const TPoint From = Bar->ClientToScreen({200, 10});
    InputDrag(From, {From.X + 300, From.Y + 300}, 6);
    Pump();
    auto* Float = dynamic_cast<TToolDockForm*>(Bar->GetHostDockSite());
    ASSERT_NE(Float, nullptr);
    EXPECT_TRUE(Bar->GetFloating());
    // A single entry although the drag moves in six steps, as the form is entered once. The name
    // shows that the bar supplied a dock object of its own class.
    EXPECT_EQ(Sink.Drawn, std::vector<std::string>{"over by TToolBarDockObject"});
    Bar->ManualDock(Form, nullptr, alTop);
    Pump();
    EXPECT_EQ(Bar->GetParent(), Form);
}

TEST_F(ToolBarTest, ButtonsStreamAsTheBarsChildrenInButtonOrder) {
    auto* Images = new TImageList(Form);
    Images->SetName("Icons");
    Bar->SetImages(Images);
    Bar->SetFlat(true);
    Bar->SetShowCaptions(true);
    Bar->SetList(true);
    TToolButton* Cut = Add(tbsButton, "Cut");
    Cut->SetCaption("Cut");
    Cut->SetImageIndex(2);
    Add(tbsDivider, "Line");
    TToolButton* Bold = Add(tbsCheck, "Bold");
    Bold->SetGrouped(true);
    Bold->SetDown(true);
    Bold->SetWrap(true);
    TToolButton* More = Add(tbsDropDown, "More");
    More->SetMarked(true);
    More->SetIndeterminate(true);
    // Taken from the z-order, the stored order would now differ from the button order, and the
    // comparisons below would fail.
    Cut->BringToFront();  // the z-order changes, the button order does not
    const String Text = WriteComponentToText(Form);
    const auto CutAt = Text.find("object Cut"), LineAt = Text.find("object Line"), MoreAt = Text.find("object More");
    // A search that fails gives npos, the largest value. With MoreAt known to be found and the
    // other two each smaller than the next, all three objects must be in the text.
    ASSERT_NE(MoreAt, String::npos) << Text;
    EXPECT_LT(CutAt, LineAt);
    EXPECT_LT(LineAt, MoreAt);
    for (const char* Line :
         {"Images = Icons", "Flat = True", "List = True", "Style = tbsDivider", "Down = True", "Grouped = True",
          "Wrap = True", "Marked = True", "Indeterminate = True", "ImageIndex = 2"})
        EXPECT_NE(Text.find(Line), String::npos) << Line << "\n" << Text;

    TForm Copy(nullptr);
    ReadComponentFromText(Text, &Copy);
    auto* Read = dynamic_cast<TToolBar*>(Copy.FindComponent("Bar"));
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->GetButtonCount(), 4);
    EXPECT_EQ(Read->GetButtons(0)->GetName(), "Cut");
    EXPECT_EQ(Read->GetButtons(3)->GetName(), "More");
    EXPECT_EQ(Read->GetButtons(1)->GetWidth(), 8);
    // The reference is stored by name and must lead to the copy's own image list, not to the one
    // on the first form.
    EXPECT_EQ(Read->GetImages(), Copy.FindComponent("Icons"));
    // Writing the copy again must give the same text to the letter, which also covers properties
    // not looked at one by one.
    EXPECT_EQ(WriteComponentToText(&Copy), Text);
}

// A small picture per image: a coloured shape on a transparent ground.
void AddImages(TImageList* List) {
    const TColor Colors[] = {clRed, clGreen, clBlue, clOlive, clPurple};
    for (Integer I = 0; I < 5; ++I) {
        TBitmap Picture;
        Picture.SetSize(16, 16);
        TCanvas* C = Picture.GetCanvas();
        C->GetBrush()->SetColor(clFuchsia);
        // The ground is filled with fuchsia, which none of the shapes uses, and AddMasked below
        // turns that colour transparent.
        C->FillRect({0, 0, 16, 16});
        C->GetBrush()->SetColor(Colors[I]);
        C->GetPen()->SetColor(clBlack);
        // Images 0, 2 and 4 are ellipses and 1 and 3 rectangles, so neighbours differ in shape as
        // well as in colour.
        if (I % 2 == 0)
            C->Ellipse(2, 2, 14, 14);
        else
            C->Rectangle(2, 3, 14, 13);
        List->AddMasked(&Picture, clFuchsia);
    }
}

TEST_F(ToolBarTest, AButtonDrawsFromTheHotOrDisabledImagesWhenItIsHotOrDisabled) {
    // Makes a list with one image filled edge to edge in a single colour, so one pixel in the
    // middle of the button tells which list was drawn from.
    auto Solid = [this](TColor Color) {
        auto* List = new TImageList(Form);
        TBitmap Picture;
        Picture.SetSize(16, 16);
        Picture.GetCanvas()->GetBrush()->SetColor(Color);
        Picture.GetCanvas()->FillRect({0, 0, 16, 16});
        List->Add(&Picture, nullptr);
        return List;
    };
    Bar->SetImages(Solid(clGreen));
    Bar->SetHotImages(Solid(clBlue));
    Bar->SetDisabledImages(Solid(clRed));
    Bar->SetFlat(true);
    TToolButton* B = Add(tbsButton, "B");
    B->SetImageIndex(0);
    // Gives the mouse somewhere to rest that is not B, so the first case sees B when it is not
    // hot.
    TToolButton* Away = Add(tbsButton, "Away");
    Show();
    struct TCase {
        const char* Name;
        bool Enabled;
        TControl* Mouse;
        TColor Expected;
    };
    // The mouse stays on B from the second case to the third, so there B would be both hot and
    // disabled, and the disabled image must win.
    const TCase Cases[] = {
        {"plain", true, Away, clGreen},
        {"hot", true, B, clBlue},
        {"disabled, even under the mouse", false, B, clRed},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        B->SetEnabled(C.Enabled);
        InputMouseMove(Center(C.Mouse));
        Pump();
        TBitmap Shot;
        Shot.SetSize(Bar->GetWidth(), Bar->GetHeight());
        Bar->PaintTo(Shot.GetCanvas()->GetHandle(), 0, 0);
        // B's position is relative to the bar, and the bar was painted at the bitmap's origin, so
        // the point needs no conversion.
        const TPoint Middle{B->GetLeft() + B->GetWidth() / 2, B->GetTop() + B->GetHeight() / 2};
        EXPECT_EQ(ColorToRGB(Shot.GetCanvas()->GetPixels(Middle.X, Middle.Y)), ColorToRGB(C.Expected));
    }
}

TEST_F(ToolBarTest, AFlatBarWithImagesAGroupASeparatorAndADropDownButtonLooksRight) {
    Form->SetBoundsRect(Bounds(0, 0, 300, 90));
    Form->SetColor(clBtnFace);
    auto* Images = new TImageList(Form);
    AddImages(Images);
    Bar->SetImages(Images);
    Bar->SetFlat(true);
    TToolButton* New = Add(tbsButton, "New");
    New->SetImageIndex(0);
    Add(tbsButton, "Open")->SetImageIndex(1);
    Add(tbsSeparator, "Gap1");
    // A group of three with the middle one down. The images alternate by 2 + I % 2: 2, 3, 2.
    for (Integer I = 0; I < 3; ++I) {
        TToolButton* B = Add(tbsCheck, I == 0 ? "Left" : I == 1 ? "Middle" : "Right");
        B->SetGrouped(true);
        B->SetImageIndex(2 + I % 2);
        if (I == 1) B->SetDown(true);
    }
    Add(tbsDivider, "Gap2");
    Add(tbsDropDown, "More")->SetImageIndex(4);
    TToolButton* Off = Add(tbsButton, "Off");
    Off->SetImageIndex(0);
    Off->SetEnabled(false);

    // A second bar below: raised buttons with captions beside their images.
    auto* Listed = new TToolBar(Form);
    Listed->SetParent(Form);
    Listed->SetTop(40);
    Listed->SetImages(Images);
    Listed->SetShowCaptions(true);
    Listed->SetList(true);
    Listed->SetAutoSize(true);
    // These buttons are built without Add, since nothing clicks them. "Save" takes image 2 and the
    // other three take image 4.
    for (const char* Caption : {"Save", "Print", "Draft", "Mark"}) {
        auto* B = new TToolButton(Form);
        B->SetCaption(Caption);
        B->SetImageIndex(Caption[0] == 'S' ? 2 : 4);
        B->SetParent(Listed);
        B->SetAutoSize(true);
    }
    // Gives each of the last three buttons a look of its own: drop-down for "Print", indeterminate
    // for "Draft" and marked for "Mark".
    Listed->GetButtons(1)->SetStyle(tbsDropDown);
    Listed->GetButtons(2)->SetIndeterminate(true);
    Listed->GetButtons(3)->SetMarked(true);
    Show();
    InputMouseMove(Center(New));  // hot: raised on the flat bar
    Pump();
    EXPECT_TRUE(New->GetHot());
    // Brings the painting of all windows up to date, so the composed picture does not miss the hot
    // button's new look.
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_toolbar_flat"));
}

TEST_F(ToolBarTest, ABarWithAnEditInItsFlowAndADropDownButtonPressedUnderItsMenu) {
    // The screen is set to the size of the form, so the picture compared at the end is filled by
    // it and the open menu is drawn on top.
    SetScreenSize(330, 130);
    Form->SetBoundsRect(Bounds(0, 0, 330, 130));
    Form->SetColor(clBtnFace);
    auto* Images = new TImageList(Form);
    AddImages(Images);
    Bar->SetImages(Images);
    Add(tbsButton, "New")->SetImageIndex(0);
    Add(tbsButton, "Open")->SetImageIndex(1);
    Add(tbsSeparator, "Gap1");
    auto* Edit = new TEdit(Form);
    Edit->SetText("find me");
    // A left edge of 1000 is past everything in the bar, so the edit goes to the end of the flow
    // as it is now. The divider and the button added next follow it, and the combo box uses the
    // same way to come last.
    Edit->SetBounds(1000, 2, 90, 24);
    Edit->SetParent(Bar);
    Add(tbsDivider, "Gap2");
    TToolButton* More = Add(tbsDropDown, "More");
    More->SetImageIndex(4);
    auto* Combo = new TComboBox(Form);
    Combo->SetBounds(1000, 2, 70, Combo->GetHeight());
    Combo->SetParent(Bar);
    Combo->SetText("100%");
    TPopupMenu* Menu = MakeMenu({"&Details", "&List"});
    More->SetDropdownMenu(Menu);
    Show();
    // Aims at the arrow, because a press on the face of this button would click it and leave the
    // menu closed.
    ClickAt(More->ClientToScreen({More->GetWidth() - 4, More->GetHeight() / 2}));
    ASSERT_TRUE(Menu->IsShowing());
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_toolbar_flow"));
    // Closed only after the picture is taken, so that the test does not end with the menu still
    // open.
    Menu->CloseMenu();
}

}  // namespace
