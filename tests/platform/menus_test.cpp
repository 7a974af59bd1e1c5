// Menus: the item tree and what it refuses, radio groups, shortcuts from key messages, pop-up menus
// and the menu bar driven through the input API, merging, and owner-drawn items in a picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "golden.h"
#include "platform/menus.h"
#include "platform/menus_internal.h"
#include "platform/rtlconsts.h"
#include "platform/winsys_menubar.h"
#include "test_support.h"
#include "winsys_test_support.h"

// Gives the item a measure and a draw handler of its own (menus_draw_test.cpp: the Graphics unit's
// header is kept apart from the window system's).
void GiveOwnerDrawing(TMenuItem* Item);
// Gives the menu two images (a green square, a blue disc).
void GiveImages(TMenu* Menu);
// Gives the item a picture of its own (an orange diamond).
void GiveBitmap(TMenuItem* Item);

namespace {

// Records the items clicked (their captions) and the menus popped up.
class TMenuLog : public TObject {
    ZEL_CLASS(TMenuLog, TObject)
public:
    TMenuLog() = default;
    std::vector<std::string> Events;
    // The sender is cast without a check, so this may be bound to menu items only. The accelerator
    // mark is stripped: "Save &As" is recorded as "Save As".
    void Clicked(TObject* Sender) { Events.push_back(StripHotkey(static_cast<TMenuItem*>(Sender)->GetCaption())); }
    // The sender is not looked at, so this handler also serves events that do not come from a
    // menu; the action test binds it to OnExecute and finds "popup" in the log.
    void Popped(TObject*) { Events.push_back("popup"); }
    TNotifyEvent OnClick() { return TNotifyEvent::Bind<&TMenuLog::Clicked>(this); }
};

// The item has no owner component and hangs on Parent alone. Without a Log it gets no click
// handler, so choosing it leaves no trace in the events.
TMenuItem* Item(TMenuItem* Parent, const String& Caption, TMenuLog* Log = nullptr, TShortCut Key = scNone) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(Caption);
    item->SetShortCut(Key);
    if (Log) item->SetOnClick(Log->OnClick());
    Parent->Add(item);
    return item;
}

class MenusTest : public WinsysTest {
protected:
    // The handlers are in place before the menu is attached and messages are pumped, so the window
    // can answer from the first message on. Log belongs to the base fixture and holds the window's
    // message handlers; Clicks is the record of what the menus did.
    void SetUp() override {
        WinsysTest::SetUp();
        Wnd = Top(TRect{100, 100, 500, 400});
        // The plain window hands what a form would hand its menus to them.
        Log.On[WM_RBUTTONUP] = [this](HWND W, TMessage& M) {
            // The message gives the point in client coordinates, while Popup takes screen
            // coordinates. Whether a right click opens the menu at all is decided here by
            // AutoPopup; tests that call Popup themselves do not pass this check.
            const TPoint p = ClientToScreen(W, PointFromLParam(M.LParam));
            if (Popup->GetAutoPopup()) Popup->Popup(p.X, p.Y);
        };
        // Keys pressed with Alt arrive as WM_SYSKEYDOWN and the others as WM_KEYDOWN, so Alt+F4
        // and Ctrl+S need one handler on both. IsShortCut does more than ask: when it finds an
        // item it clicks it too.
        Log.On[WM_KEYDOWN] = Log.On[WM_SYSKEYDOWN] = [this](HWND, TMessage& M) {
            M.Result = Main->IsShortCut(M) ? 1 : 0;
        };
        Log.On[WM_COMMAND] = [this](HWND, TMessage& M) {
            // The command number is in the low word of WParam. A result of 0 says that the menu
            // had an item for it.
            const Word command = LoWord(static_cast<std::intptr_t>(M.WParam));
            M.Result = Main->DispatchCommand(command) ? 0 : 1;
        };
        // A press on the bar comes in as a non-client message with HTMENU, its point in screen
        // coordinates. After the conversion Y is negative, because the bar lies above the client
        // area. Presses on other parts of the frame keep their default handling.
        Log.On[WM_NCLBUTTONDOWN] = [this](HWND W, TMessage& M) {
            if (M.WParam == HTMENU)
                Main->MenuBarClick(W, ScreenToClient(W, PointFromLParam(M.LParam)));
            else
                M.Result = DefWindowProc(W, M);
        };
        // Alt with a letter ends up here as a character; one that the bar does not use goes on to
        // the default handling.
        Log.On[WM_SYSCHAR] = [this](HWND W, TMessage& M) {
            if (!Main->MenuBarKey(W, M)) M.Result = DefWindowProc(W, M);
        };
        Log.On[WM_NCPAINT] = [this](HWND W, TMessage& M) {
            // The default handling paints the frame first and the bar goes over it; the other way
            // round the frame could cover the bar.
            M.Result = DefWindowProc(W, M);
            Main->PaintMenuBar(W);
        };
        Main->SetWindowHandle(Wnd);
        SetMenu(Wnd, Main->GetHandle());  // the bar's strip in the window's frame
        Popup->SetOnPopup(TNotifyEvent::Bind<&TMenuLog::Popped>(&Clicks));
        // Typed keys go to the window with the focus, so without this the key tests would not
        // reach the handlers above.
        InputFocus(Wnd);
        Pump();
    }
    // The menus are freed while the window system still stands. Left to the member destructors,
    // they would go after the base class has torn it down.
    void TearDown() override {
        Popup.reset();
        Main.reset();
        WinsysTest::TearDown();
    }

    // The centre of item Index of Parent's children, shown in the open pop-up's deepest level,
    // in screen coordinates.
    TPoint ItemCentre(Integer Index, TMenuItem* Parent = nullptr) {
        // GetPopupWindow gives the deepest open level, so Parent has to be the item whose children
        // that level shows; with another parent the rectangle and the window would not belong
        // together. Index must be within the layout, since it is not checked.
        const MenuDetail::TPopupLayout layout = MenuDetail::LayoutPopup(Popup.get(), Parent ? Parent : Popup->GetItems());
        const TRect r = layout.Rects[static_cast<std::size_t>(Index)];
        return ClientToScreen(Popup->GetPopupWindow(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }

    HWND Wnd = 0;
    TMenuLog Clicks;
    std::unique_ptr<TMainMenu> Main = std::make_unique<TMainMenu>(nullptr);
    std::unique_ptr<TPopupMenu> Popup = std::make_unique<TPopupMenu>(nullptr);
};

TEST(MenuItems, InsertingRefusesWhatWouldBreakTheTreeAndChangesNothing) {
    TMainMenu menu(nullptr);
    TMenuItem* file = new TMenuItem(nullptr);
    file->SetCaption("&File");
    menu.GetItems()->Add(file);
    TMenuItem* recent = new TMenuItem(nullptr);
    recent->SetCaption("&Recent");
    file->Add(recent);
    TMenuItem* other = new TMenuItem(nullptr);
    other->SetCaption("Other");
    // This item is in no menu, so the test holds it itself; what is later added to it no longer
    // belongs to the menu's tree.
    std::unique_ptr<TMenuItem> otherOwner(other);

    struct TCase {
        const char* Name;
        TMenuItem* Into;
        TMenuItem* Item;
        Integer Index;
        const char* Message;
    } cases[] = {
        {"itself", recent, recent, 0, "Menu item 'Recent' cannot be inserted into 'Recent', which it contains"},
        {"its parent", recent, file, 0, "Menu item 'File' cannot be inserted into 'Recent', which it contains"},
        {"the menu's root", recent, menu.GetItems(), 0, "Menu item TMainMenu.Items is the Items of menu TMainMenu"},
        {"a second parent", other, recent, 0, "Menu item 'Recent' is already in 'File'; remove it there first"},
        {"nil", file, nullptr, 0, "Cannot insert nil into menu item 'File'"},
        {"past the end", other, new TMenuItem(nullptr), 1, "Menu index 1 is out of range: 'Other' has 0 items"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Insert is expected to check everything before it touches either item: the counts and the
        // parent are compared after each refusal, so a half-done insertion would show up in the
        // row that caused it.
        const std::string message = MessageOf<EMenuError>([&] { c.Into->Insert(c.Index, c.Item); });
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
        EXPECT_EQ(menu.GetItems()->GetCount(), 1);
        EXPECT_EQ(file->GetCount(), 1);
        EXPECT_EQ(recent->GetParent(), file);
        EXPECT_EQ(recent->GetCount(), 0);
        EXPECT_EQ(other->GetCount(), 0);
        // Only the new item of the last row is deleted here. Recent and File have parents, and the
        // menu's root has none but belongs to its menu, which is why it is excluded by name.
        if (c.Item && !c.Item->GetParent() && c.Item != menu.GetItems() && c.Item != file) delete c.Item;
    }
    // Moving an item is removing it first.
    file->Remove(recent);
    // Remove takes the item out without freeing it, so the same object can be added elsewhere. Its
    // new parent is in no menu, and so its parent menu is nil.
    other->Add(recent);
    EXPECT_EQ(recent->GetParent(), other);
    EXPECT_EQ(recent->GetParentMenu(), nullptr);
}

TEST(MenuItems, ARadioItemUnchecksTheOthersOfItsGroupAmongItsSiblings) {
    TPopupMenu menu(nullptr);
    TMenuItem* root = menu.GetItems();
    struct TSpec {
        const char* Caption;
        Byte Group;
        bool Radio;
    } specs[] = {{"A1", 1, true}, {"A2", 1, true}, {"A3", 1, true}, {"B1", 2, true}, {"C", 1, false}};
    std::vector<TMenuItem*> items;
    for (const TSpec& s : specs) {
        TMenuItem* item = Item(root, s.Caption);
        item->SetGroupIndex(s.Group);
        item->SetRadioItem(s.Radio);
        // Group and radio state are set before the check, because checking is what clears the
        // others. A1, A2 and A3 take the mark from one another in turn, B1 is in group 2, and C is
        // no radio item, which gives 00111.
        item->SetChecked(true);
        items.push_back(item);
    }
    auto checked = [&] {
        std::string out;
        for (TMenuItem* item : items) out += item->GetChecked() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(checked(), "00111");  // the last of group 1 won; B1 and the plain item stay
    // Each step starts from the state the last one left, so the order matters. B1 can join group 1
    // still checked because no A item is checked by then. Checking A2 then clears B1, and C clears
    // A2 once it becomes a radio item itself.
    struct TStep {
        const char* What;
        std::function<void()> Do;
        const char* Expected;
    } steps[] = {
        {"check A1", [&] { items[0]->SetChecked(true); }, "10011"},
        {"uncheck A1 leaves the group empty", [&] { items[0]->SetChecked(false); }, "00011"},
        {"B1 joins group 1", [&] { items[3]->SetGroupIndex(1); }, "00011"},
        {"A2 checked takes group 1 from B1", [&] { items[1]->SetChecked(true); }, "01001"},
        {"a checked item becoming a radio item", [&] { items[4]->SetRadioItem(true); }, "00001"},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        s.Do();
        EXPECT_EQ(checked(), s.Expected);
    }
}

TEST(MenuItems, AcceleratorsAndLinesAreRethoughtAmongTheChildren) {
    struct TCase {
        const char* Name;
        std::vector<const char*> Captions;  // "!" before a caption: hidden
        const char* Hotkeys;                 // the captions after RethinkHotkeys, joined by |
        const char* Lines;                   // 1 visible, 0 hidden after RethinkLines
    } cases[] = {
        {"unique letters given", {"Open", "Options", "&Save"}, "&Open|O&ptions|&Save", "111"},
        {"doubled and end lines hidden", {"-", "Cut", "-", "-", "Paste", "-"}, "-|&Cut|-|-|&Paste|-", "011010"},
        {"a line before a hidden item at the end", {"Cut", "-", "!Paste"}, "&Cut|-|&Paste", "100"},
        {"&& is no accelerator", {"Save && Close"}, "&Save && Close", "1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPopupMenu menu(nullptr);
        for (const char* caption : c.Captions) {
            auto* item = new TMenuItem(nullptr);
            // The mark is skipped by stepping one character into the text, so it does not become
            // part of the caption.
            item->SetCaption(caption[0] == '!' ? caption + 1 : caption);
            item->SetVisible(caption[0] != '!');
            menu.GetItems()->Add(item);
        }
        menu.GetItems()->RethinkHotkeys();
        menu.GetItems()->RethinkLines();
        std::string captions, lines;
        for (Integer i = 0; i < menu.GetItems()->GetCount(); ++i) {
            captions += (i ? "|" : "") + menu.GetItems()->GetItems(i)->GetCaption();
            lines += menu.GetItems()->GetItems(i)->GetVisible() ? '1' : '0';
        }
        EXPECT_EQ(captions, c.Hotkeys);
        EXPECT_EQ(lines, c.Lines);
    }
    TPopupMenu manual(nullptr);
    // With maManual the captions stay as they were written, and the result false reports that
    // nothing was changed.
    manual.SetAutoHotkeys(maManual);
    Item(manual.GetItems(), "Open");
    EXPECT_FALSE(manual.GetItems()->RethinkHotkeys());
    EXPECT_EQ(manual.GetItems()->GetItems(0)->GetCaption(), "Open");
}

TEST(PopupMenus, PopupComponentAndHelpContextsFollowWhatTheyName) {
    TPopupMenu menu(nullptr);
    auto* control = new TComponent(nullptr);
    menu.SetPopupComponent(control);
    EXPECT_EQ(menu.GetPopupComponent(), control);
    // The menu does not own the component it names. It has to drop its pointer when the component
    // is freed, or it would be left pointing at freed memory.
    delete control;
    EXPECT_EQ(menu.GetPopupComponent(), nullptr);

    TMenuItem* file = Item(menu.GetItems(), "&File");
    file->SetHelpContext(40);
    TMenuItem* open = Item(file, "&Open");
    TMenuItem* save = Item(file, "&Save");
    save->SetHelpContext(41);
    // Open has no help context of its own, so the search climbs to File and finds 40; Save has 41
    // and the climb ends there. The second argument says whether the number is a command or, when
    // false, a sub-menu's handle.
    EXPECT_EQ(menu.GetHelpContext(open->GetCommand(), true), 40);  // the nearest parent's
    EXPECT_EQ(menu.GetHelpContext(save->GetCommand(), true), 41);
    EXPECT_EQ(menu.GetHelpContext(static_cast<Integer>(file->GetHandle()), false), 40);
    TPopupMenu other(nullptr);
    EXPECT_EQ(other.GetHelpContext(save->GetCommand(), true), 0);  // not its item
    EXPECT_EQ(other.FindItem(save->GetCommand(), fkCommand), nullptr);
    EXPECT_EQ(menu.FindItem(save->GetCommand(), fkCommand), save);
}

TEST(MenuItems, AShortcutTextThatDoesNotParseChangesNothing) {
    TMenuItem item(nullptr);
    item.SetShortCut(TextToShortCut("Ctrl+S"));
    // The parsing throws while the argument is being worked out, so SetShortCut is not entered and
    // Ctrl+S stays.
    EXPECT_THROW(item.SetShortCut(TextToShortCut("Ctrl+Nowhere")), EConvertError);
    EXPECT_EQ(ShortCutToText(item.GetShortCut()), "Ctrl+S");
}

TEST(MenuItems, AnActionGivesTheItemWhatItShowsAndTakesItsClicks) {
    TActionList list(nullptr);
    auto* action = new TAction(nullptr);
    action->SetActionList(&list);
    action->SetCaption("&Save");
    action->SetShortCut(TextToShortCut("Ctrl+S"));
    TMenuLog log;
    // Popped is bound rather than Clicked because Clicked would cast the sender to a menu item.
    action->SetOnExecute(TNotifyEvent::Bind<&TMenuLog::Popped>(&log));
    {
        TMenuItem item(nullptr);
        item.SetAction(action);
        EXPECT_EQ(item.GetCaption(), "&Save");
        EXPECT_EQ(item.GetShortCut(), TextToShortCut("Ctrl+S"));
        // Disabling the action disables the item linked to it, so the click that follows must not
        // reach OnExecute. Enabling it again shows that the link is still there.
        action->SetEnabled(false);
        EXPECT_FALSE(item.GetEnabled());
        item.Click();
        EXPECT_TRUE(log.Events.empty());
        action->SetEnabled(true);
        item.Click();
        EXPECT_EQ(log.Events, std::vector<std::string>{"popup"});
        ASSERT_NE(item.GetActionLink(), nullptr);
    }
    // The item is gone by now, at the end of the inner block; the action goes next, and the list
    // last, when the test returns.
    delete action;
}

TEST_F(MenusTest, ShortcutsFromKeyMessagesClickTheItemThatIsEnabledAndVisible) {
    TMenuItem* file = Item(Main->GetItems(), "&File");
    TMenuItem* save = Item(file, "&Save", &Clicks, TextToShortCut("Ctrl+S"));
    TMenuItem* saveAs = Item(file, "Save &As", &Clicks, TextToShortCut("Ctrl+Shift+S"));
    TMenuItem* print = Item(file, "&Print", &Clicks, TextToShortCut("Ctrl+P"));
    TMenuItem* quit = Item(file, "&Quit", &Clicks, TextToShortCut("Alt+F4"));
    print->SetEnabled(false);
    (void)save;
    (void)saveAs;
    // The modifiers must match exactly: Ctrl+Shift+S clicks Save As and not Save, and S alone
    // clicks nothing. Print is disabled, so Ctrl+P finds no item to click. VK_F1 + 3 is F4.
    struct TCase {
        Word Key;
        TInputModifiers Modifiers;
        const char* Clicked;  // "" none
    } cases[] = {
        {'S', imCtrl, "Save"}, {'S', imCtrl | imShift, "Save As"}, {'S', 0, ""},
        {'P', imCtrl, ""}, {VK_F1 + 3, imAlt, "Quit"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.Key)) + " " + std::to_string(c.Modifiers));
        Clicks.Events.clear();
        InputKeyPress(c.Key, c.Modifiers);
        Pump();
        EXPECT_EQ(Clicks.Events, c.Clicked[0] ? std::vector<std::string>{c.Clicked} : std::vector<std::string>{});
    }
    quit->SetVisible(false);  // a hidden item is not found
    // The message is built by hand so that the return value can be read directly. Bit 29 of LParam
    // is the one that tells that Alt was down.
    TMessage alt{WM_SYSKEYDOWN, VK_F1 + 3, 1 << 29, 0};
    EXPECT_FALSE(Main->IsShortCut(alt));
}

TEST_F(MenusTest, ARightClickPopsTheMenuUpAndTheMouseChoosesAnItem) {
    Item(Popup->GetItems(), "&Cut", &Clicks);
    Item(Popup->GetItems(), "-");
    Item(Popup->GetItems(), "&Paste", &Clicks);
    Popup->SetWindowHandle(0);  // its commands go through the pop-up list
    // The click goes through the window's own handler, which converts the point and opens the
    // menu, so this covers the whole path from the input to the pop-up.
    InputClick(Wnd, TPoint{40, 50}, TInputButton::Right);
    Pump();
    ASSERT_TRUE(Popup->IsShowing());
    EXPECT_EQ(Clicks.Events, std::vector<std::string>{"popup"});
    const TPoint at = ClientToScreen(Wnd, TPoint{40, 50});  // below the window's menu bar
    EXPECT_EQ(Popup->GetPopupPoint(), at);
    EXPECT_EQ(GetWindowRect(Popup->GetPopupWindow()).TopLeft(), at);
    EXPECT_TRUE(IsWindowVisible(Popup->GetPopupWindow()));

    InputClick(ItemCentre(1));  // the separator chooses nothing
    Pump();
    EXPECT_TRUE(Popup->IsShowing());
    InputClick(ItemCentre(2));
    Pump();
    EXPECT_FALSE(Popup->IsShowing());
    EXPECT_EQ(Clicks.Events, (std::vector<std::string>{"popup", "Paste"}));
    // The focus is back at, or has stayed with, the window, so its keys work again after a choice.
    EXPECT_EQ(GetFocus(), Wnd);

    // A press outside closes it and chooses nothing.
    InputClick(Wnd, TPoint{40, 50}, TInputButton::Right);
    Pump();
    ASSERT_TRUE(Popup->IsShowing());
    // This point is left of the pop-up, which opened at X 40, so the press lands on the window
    // itself. The log gains the "popup" of the second opening and no click.
    InputClick(Wnd, TPoint{5, 250});
    Pump();
    EXPECT_FALSE(Popup->IsShowing());
    EXPECT_EQ(Clicks.Events, (std::vector<std::string>{"popup", "Paste", "popup"}));

    Popup->SetAutoPopup(false);
    InputClick(Wnd, TPoint{40, 50}, TInputButton::Right);
    Pump();
    EXPECT_FALSE(Popup->IsShowing());
}

TEST_F(MenusTest, AlignmentPlacesThePopupAndTheScreenKeepsIt) {
    Item(Popup->GetItems(), "&Cut", &Clicks);
    Item(Popup->GetItems(), "&Paste", &Clicks);
    const TSize size = MenuDetail::LayoutPopup(Popup.get(), Popup->GetItems()).Size;
    const TSize screen = GetScreenSize();
    // At names the point asked for. With paRight it is the right edge, so the left edge is 300
    // less the width; with paCenter it is half the width less. Near a border the pop-up is pushed
    // back in: paRight at X 5 would start left of the screen and is moved to 0.
    struct TCase {
        TPopupAlignment Alignment;
        TPoint At;
        TPoint Expected;
    } cases[] = {
        {paLeft, {300, 200}, {300, 200}},
        {paRight, {300, 200}, {300 - size.cx, 200}},
        {paCenter, {300, 200}, {300 - size.cx / 2, 200}},
        {paLeft, {screen.cx - 5, screen.cy - 5}, {screen.cx - size.cx, screen.cy - size.cy}},
        {paRight, {5, 5}, {0, 5}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Alignment) + " at " + std::to_string(c.At.X) + "," + std::to_string(c.At.Y));
        Popup->SetAlignment(c.Alignment);
        Popup->Popup(c.At.X, c.At.Y);
        const TRect r = GetWindowRect(Popup->GetPopupWindow());
        EXPECT_EQ((TPoint{r.Left, r.Top}), c.Expected);
        EXPECT_EQ(r.Width(), size.cx);
        Popup->CloseMenu();
    }
    // With TrackButton tbLeftButton the right button chooses nothing.
    Popup->SetTrackButton(tbLeftButton);
    Popup->SetAlignment(paLeft);
    Popup->Popup(300, 200);
    Pump();
    InputClick(ItemCentre(0), TInputButton::Right);
    Pump();
    EXPECT_TRUE(Popup->IsShowing());
    InputClick(ItemCentre(0));
    Pump();
    // The log is not cleared in this test: five openings come from the table and the sixth from
    // the one above. The right click adds nothing, and the left click adds Cut.
    EXPECT_EQ(Clicks.Events, (std::vector<std::string>{"popup", "popup", "popup", "popup", "popup", "popup", "Cut"}));
}

TEST_F(MenusTest, HoveringOpensASubMenuBesideItsItemAndAClickThereChooses) {
    TMenuItem* view = Item(Popup->GetItems(), "&View");
    Item(view, "&Icons", &Clicks);
    Item(view, "&List", &Clicks);
    Item(Popup->GetItems(), "&Refresh", &Clicks);
    Popup->Popup(200, 120);
    Pump();
    const HWND first = Popup->GetPopupWindow();
    // No button is pressed; moving over View is enough. The deepest level is then a new window, so
    // GetPopupWindow gives another handle than before.
    InputMouseMove(ItemCentre(0));
    Pump();
    const HWND second = Popup->GetPopupWindow();
    ASSERT_NE(second, first);
    // The sub-menu overlaps the edge of its parent level by two pixels.
    EXPECT_EQ(GetWindowRect(second).Left, GetWindowRect(first).Right - 2);
    InputClick(ItemCentre(1, view));
    Pump();
    EXPECT_FALSE(Popup->IsShowing());
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(Clicks.Events, (std::vector<std::string>{"popup", "List"}));

    // Moving on to an item without children closes the sub-menu again.
    Popup->Popup(200, 120);
    Pump();
    InputMouseMove(ItemCentre(0));
    Pump();
    const HWND sub = Popup->GetPopupWindow();
    const TRect firstRect = GetWindowRect(GetWindow(sub, GW_OWNER));
    // With the sub-menu open, ItemCentre measures from the sub-menu's window, so its X would stay
    // inside that window. X is therefore taken from the first level, the sub-menu's owner, and 25
    // more in Y leads down from View to Refresh.
    InputMouseMove(TPoint{firstRect.Left + 20, ItemCentre(0).Y + 25});
    Pump();
    EXPECT_FALSE(IsWindow(sub));
    EXPECT_TRUE(Popup->IsShowing());
}

TEST_F(MenusTest, TheKeysNavigateChooseAndCloseAPopup) {
    TMenuItem* edit = Item(Popup->GetItems(), "&Edit", &Clicks);
    Item(Popup->GetItems(), "-");
    TMenuItem* disabled = Item(Popup->GetItems(), "&Disabled", &Clicks);
    disabled->SetEnabled(false);
    TMenuItem* more = Item(Popup->GetItems(), "&More");
    Item(more, "&Inner", &Clicks);
    Item(Popup->GetItems(), "E&xit", &Clicks);
    (void)edit;
    // Nothing is highlighted when the menu opens. Down goes to Edit, and the next Down passes the
    // line to Disabled, where Enter does nothing. Up goes to Exit and a second Up to More; Right
    // then opens its sub-menu with Inner highlighted, so Enter can choose it at once.
    struct TCase {
        const char* Name;
        std::vector<Word> Keys;
        const char* Typed;
        std::vector<std::string> Clicked;
        bool StillOpen;
    } cases[] = {
        {"down and enter", {VK_DOWN, VK_RETURN}, "", {"Edit"}, false},
        {"down skips the separator; the disabled item takes no enter",
         {VK_DOWN, VK_DOWN, VK_RETURN}, "", {}, true},
        {"up wraps to the last", {VK_UP, VK_RETURN}, "", {"Exit"}, false},
        {"escape closes", {VK_ESCAPE}, "", {}, false},
        {"an accelerator chooses", {}, "x", {"Exit"}, false},
        {"an accelerator opens a sub-menu, enter chooses in it", {}, "m", {}, true},
        {"right opens the sub-menu, enter chooses its first", {VK_UP, VK_UP, VK_RIGHT, VK_RETURN}, "", {"Inner"}, false},
        {"left closes the sub-menu only", {VK_UP, VK_UP, VK_RIGHT, VK_LEFT}, "", {}, true},
        {"right on an item without a sub-menu chooses nothing", {VK_DOWN, VK_RIGHT}, "", {}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Clicks.Events.clear();
        Popup->Popup(150, 150);
        Pump();
        // Opening the menu records "popup" itself, so the log is emptied again before the keys are
        // sent and holds just what they caused.
        Clicks.Events.clear();
        for (Word key : c.Keys) InputKeyPress(key);
        InputTypeText(c.Typed);
        Pump();
        EXPECT_EQ(Clicks.Events, c.Clicked);
        EXPECT_EQ(Popup->IsShowing(), c.StillOpen);
        // Some rows leave the menu open; without closing it here, the next row would start with
        // the old highlight or level.
        Popup->CloseMenu();
        Pump();
        EXPECT_FALSE(Popup->IsShowing());
    }
}

TEST_F(MenusTest, TheMenuBarDropsDownOnAClickAndOnAltWithTheAccelerator) {
    TMenuItem* file = Item(Main->GetItems(), "&File");
    Item(file, "&Open", &Clicks);
    TMenuItem* help = Item(Main->GetItems(), "&Help", &Clicks);
    TMenuItem* edit = Item(Main->GetItems(), "&Edit");
    Item(edit, "&Undo", &Clicks);
    UpdateWindow(Wnd);
    // The rectangles are in the window's client coordinates, so the bar's Y values are negative,
    // and clicks can be given relative to the window.
    const std::vector<TRect> rects = Main->MenuBarItemRects(TMainMenu::MenuBarRect(Wnd));
    ASSERT_EQ(rects.size(), 3u);
    const Integer barTop = TMainMenu::MenuBarRect(Wnd).Top;
    EXPECT_EQ(barTop, -TMainMenu::MenuBarHeight()) << "just above the client area";
    EXPECT_EQ(Main->MenuBarHitTest(Wnd, TPoint{rects[1].Left + 2, barTop + 4}), 1);
    EXPECT_EQ(Main->MenuBarHitTest(Wnd, TPoint{rects[2].Right + 5, barTop + 4}), -1);
    EXPECT_EQ(Main->MenuBarHitTest(Wnd, TPoint{rects[0].Left + 2, 1}), -1) << "the client area";

    // A click on an item without children clicks it.
    InputClick(Wnd, TPoint{rects[1].Left + 4, barTop + 6});
    Pump();
    EXPECT_EQ(Clicks.Events, std::vector<std::string>{"Help"});
    (void)help;

    // A click on File drops its sub-menu down under it; a click in it chooses.
    Clicks.Events.clear();
    InputClick(Wnd, TPoint{rects[0].Left + 4, barTop + 6});
    Pump();
    // The pop-up dropped from the bar belongs to Main and not to the fixture's Popup, so it is
    // looked up among the top-level windows by its class name.
    HWND dropped = 0;
    for (HWND w : GetTopLevelWindows())
        if (GetClassName(w) == "ZelMenuPopup") dropped = w;
    ASSERT_NE(dropped, 0u);
    EXPECT_EQ(GetWindowRect(dropped).TopLeft(), ClientToScreen(Wnd, TPoint{rects[0].Left, rects[0].Bottom}));
    const MenuDetail::TPopupLayout layout = MenuDetail::LayoutPopup(Main.get(), file);
    const TRect r = layout.Rects[0];
    InputClick(ClientToScreen(dropped, TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}));
    Pump();
    EXPECT_FALSE(IsWindow(dropped));
    EXPECT_EQ(Clicks.Events, std::vector<std::string>{"Open"});

    // Alt+F drops it down with its first item ready; O chooses.
    Clicks.Events.clear();
    InputKeyPress('F', imAlt);
    Pump();
    InputTypeText("o");
    Pump();
    EXPECT_EQ(Clicks.Events, std::vector<std::string>{"Open"});
    Clicks.Events.clear();
    // Both keys are queued before any message is handled. Enter chooses Open because dropping the
    // menu down from the keyboard highlights its first item.
    InputKeyPress('F', imAlt);
    InputKeyPress(VK_RETURN);
    Pump();
    EXPECT_EQ(Clicks.Events, std::vector<std::string>{"Open"});

    // While File is dropped down, the mouse moving over Help leaves it, over Edit drops Edit down;
    // a second press on Edit closes it.
    auto droppedRects = [] {
        std::vector<TRect> out;
        for (HWND w : GetTopLevelWindows())
            if (GetClassName(w) == "ZelMenuPopup" && IsWindowVisible(w)) out.push_back(GetWindowRect(w));
        return out;
    };
    InputClick(Wnd, TPoint{rects[0].Left + 4, barTop + 6});
    InputMouseMove(Wnd, TPoint{rects[1].Left + 4, barTop + 6});
    Pump();
    ASSERT_EQ(droppedRects().size(), 1u);
    // The window stands at X 100 on the screen, so a bar item's left edge plus 100 is where its
    // menu must start.
    EXPECT_EQ(droppedRects()[0].Left, 100 + rects[0].Left);
    InputMouseMove(Wnd, TPoint{rects[2].Left + 4, barTop + 6});
    Pump();
    ASSERT_EQ(droppedRects().size(), 1u);
    EXPECT_EQ(droppedRects()[0].Left, 100 + rects[2].Left);
    InputClick(Wnd, TPoint{rects[2].Left + 4, barTop + 6});
    Pump();
    EXPECT_TRUE(droppedRects().empty());

    // Left and Right walk the bar's items that have sub-menus, Help has none.
    struct TStep {
        Word Key;
        Integer DroppedFrom;
    } steps[] = {{VK_RIGHT, 2}, {VK_RIGHT, 0}, {VK_LEFT, 2}};
    InputKeyPress('F', imAlt);
    for (const TStep& step : steps) {
        InputKeyPress(step.Key);
        Pump();
        ASSERT_EQ(droppedRects().size(), 1u);
        EXPECT_EQ(droppedRects()[0].Left, 100 + rects[static_cast<std::size_t>(step.DroppedFrom)].Left);
    }
    InputKeyPress(VK_RETURN);
    Pump();
    // "Open" is still in the log from the Enter after Alt+F; it was not cleared in between.
    EXPECT_EQ(Clicks.Events, (std::vector<std::string>{"Open", "Undo"}));
}

// What an item's pop-up tells its opener; the opener takes what Take says.
class TTrackLog : public TObject {
    ZEL_CLASS(TTrackLog, TObject)
public:
    std::vector<std::string> Heard;
    bool Take = false;
    // The result tells the pop-up whether its opener has dealt with the event. Take is set by the
    // test, so one log can play an opener that takes presses and one that does not.
    bool Mouse(TPoint P, bool Press) {
        Heard.push_back(std::string(Press ? "press " : "move ") + std::to_string(P.X) + "," + std::to_string(P.Y));
        return Take;
    }
    bool Step(Integer Step) {
        Heard.push_back(Step < 0 ? "left" : "right");
        return Take;
    }
    void Closed(TObject* Sender) { Heard.push_back("closed " + StripHotkey(static_cast<TMenuItem*>(Sender)->GetCaption())); }
    // The events are bound to this object, so the log has to live as long as a pop-up that was
    // opened with them.
    TMenuTracking Tracking() {
        return {TMenuTrackMouseEvent::Bind<&TTrackLog::Mouse>(this), TMenuTrackStepEvent::Bind<&TTrackLog::Step>(this),
                TNotifyEvent::Bind<&TTrackLog::Closed>(this)};
    }
};

TEST_F(MenusTest, AnItemsPopupTellsItsOpenerWhatHappensPastItsLevels) {
    TMenuItem* file = Item(Main->GetItems(), "&File");
    Item(file, "&Open", &Clicks);
    TMenuItem* recent = Item(file, "&Recent");
    Item(recent, "&One", &Clicks);
    TMenuItem* empty = Item(Main->GetItems(), "&Empty");
    TTrackLog log;
    // The orphan has a child, so it is refused for being in no menu and not for being empty.
    TMenuItem orphan(nullptr);
    Item(&orphan, "&Inside");
    EXPECT_FALSE(PopupMenuItem(nullptr, TPoint{200, 150}, Wnd, false, log.Tracking()));
    EXPECT_FALSE(PopupMenuItem(empty, TPoint{200, 150}, Wnd, false, log.Tracking())) << "no children";
    EXPECT_FALSE(PopupMenuItem(&orphan, TPoint{200, 150}, Wnd, false, log.Tracking())) << "in no menu";

    // The true asks for the first item to be highlighted, so Open is current from the start. That
    // is why the first Right finds no sub-menu and goes to the opener, while after Down the same
    // key opens Recent.
    ASSERT_TRUE(PopupMenuItem(file, TPoint{200, 150}, Wnd, true, log.Tracking()));
    const HWND level = MenuItemPopupWindow(file);
    ASSERT_NE(level, 0u);
    EXPECT_EQ(GetWindowRect(level).TopLeft(), (TPoint{200, 150}));
    InputMouseMove(TPoint{120, 130});  // off the pop-up
    InputKeyPress(VK_LEFT);
    InputKeyPress(VK_RIGHT);  // Open has no sub-menu: past the levels
    InputKeyPress(VK_DOWN);
    InputKeyPress(VK_RIGHT);  // Recent opens, the opener hears nothing
    Pump();
    EXPECT_EQ(log.Heard, (std::vector<std::string>{"move 120,130", "left", "right"}));
    EXPECT_NE(MenuItemPopupWindow(recent), 0u);
    InputKeyPress(VK_LEFT);  // closes Recent's level only
    Pump();
    EXPECT_EQ(MenuItemPopupWindow(recent), 0u);
    EXPECT_EQ(log.Heard.size(), 3u);

    // A press the opener does not take closes the pop-up; one it takes leaves it open.
    log.Take = true;
    InputMouseDown(TPoint{120, 130});
    InputMouseUp(TPoint{120, 130});
    Pump();
    EXPECT_TRUE(IsWindow(level));
    log.Take = false;
    log.Heard.clear();
    InputMouseDown(TPoint{120, 130});
    Pump();
    EXPECT_FALSE(IsWindow(level));
    EXPECT_EQ(log.Heard, (std::vector<std::string>{"press 120,130", "closed File"}));
    // The button is released so that it does not count as held down in the part that follows.
    InputMouseUp(TPoint{120, 130});

    // A chosen item reaches the target window as its command; closing by the item closes it.
    ASSERT_TRUE(PopupMenuItem(file, TPoint{200, 150}, Wnd, true, log.Tracking()));
    // Enter makes the pop-up send the command to Wnd, whose WM_COMMAND handler passes it to Main,
    // and Main clicks Open.
    InputKeyPress(VK_RETURN);
    Pump();
    EXPECT_EQ(Clicks.Events, std::vector<std::string>{"Open"});
    ASSERT_TRUE(PopupMenuItem(file, TPoint{200, 150}, Wnd, false, log.Tracking()));
    CloseMenuItemPopup(empty);
    EXPECT_NE(MenuItemPopupWindow(file), 0u) << "another item's close leaves it";
    CloseMenuItemPopup(file);
    EXPECT_EQ(MenuItemPopupWindow(file), 0u);
    EXPECT_EQ(log.Heard.back(), "closed File");
}

TEST_F(MenusTest, TheBarAndItsDroppedMenuOnTheScreen) {
    // The window fills a small screen, so the reference picture holds little more than the bar and
    // the menu under it.
    SetScreenSize(320, 220);
    MoveWindow(Wnd, 0, 0, 320, 220);
    TMenuItem* file = Item(Main->GetItems(), "&File");
    Item(file, "&New", nullptr, TextToShortCut("Ctrl+N"));
    Item(file, "&Open...", nullptr, TextToShortCut("Ctrl+O"));
    Item(file, "-");
    Item(file, "E&xit");
    Item(Main->GetItems(), "&Edit");
    Item(Main->GetItems(), "&Help");
    InputKeyPress('F', imAlt);
    InputKeyPress(VK_DOWN);  // New is ready; Open is highlighted
    Pump();
    // Painting is brought up to date before the screen is put together; otherwise the picture
    // could miss the highlight's last move.
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "menus_bar"));
}

TEST_F(MenusTest, MergingShowsTheMergedGroupsInsteadOfTheOwnAndUnmergingPutsThemBack) {
    TMainMenu child(nullptr);
    auto group = [](TMenuItem* item, Byte g) {
        item->SetGroupIndex(g);
        return item;
    };
    // The group numbers set both place and replacement. The child's group 1 takes the place of
    // Main's Edit, and its group 3, which Main does not have, goes between 1 and 5. Groups 0, 5
    // and 9 have no counterpart and stay.
    group(Item(Main->GetItems(), "&File"), 0);
    group(Item(Main->GetItems(), "&Edit"), 1);
    group(Item(Main->GetItems(), "&Window"), 5);
    group(Item(Main->GetItems(), "&Help"), 9);
    group(Item(child.GetItems(), "&Edit Text"), 1);
    group(Item(child.GetItems(), "&Format", &Clicks, TextToShortCut("Ctrl+M")), 3);
    auto captions = [this] {
        std::string out;
        for (TMenuItem* item : Main->MenuBarItems()) out += StripHotkey(item->GetCaption()) + "|";
        return out;
    };
    EXPECT_EQ(captions(), "File|Edit|Window|Help|");
    Main->Merge(&child);
    EXPECT_EQ(captions(), "File|Edit Text|Format|Window|Help|");
    // The merged items' commands reach the merged menu's items.
    const Word format = child.GetItems()->GetItems(1)->GetCommand();
    EXPECT_TRUE(Main->DispatchCommand(format));
    EXPECT_EQ(Clicks.Events, std::vector<std::string>{"Format"});
    TMessage ctrlM{.Msg = WM_KEYDOWN, .WParam = 'M'};
    // A WM_KEYDOWN message does not say whether Ctrl is down, so the key has to be really held in
    // the input state. It stays held until after Unmerge, so the later refusal is due to the
    // missing item and not to a missing Ctrl.
    InputKeyDown(VK_CONTROL);
    Pump();
    EXPECT_TRUE(Main->IsShortCut(ctrlM));  // and their shortcuts
    EXPECT_EQ(Clicks.Events, (std::vector<std::string>{"Format", "Format"}));
    Main->Unmerge(&child);
    EXPECT_EQ(captions(), "File|Edit|Window|Help|");
    EXPECT_FALSE(Main->DispatchCommand(format));
    EXPECT_FALSE(Main->IsShortCut(ctrlM));
    InputKeyUp(VK_CONTROL);
    Pump();
}

TEST_F(MenusTest, OwnerDrawnItemsAreMeasuredAndPaintedBesideTheStandardLook) {
    TMenuItem* root = Popup->GetItems();
    GiveOwnerDrawing(Item(root, "Drawn"));
    Item(root, "&Undo", nullptr, TextToShortCut("Ctrl+Z"));
    Item(root, "-");
    TMenuItem* check = Item(root, "&Word wrap");
    check->SetChecked(true);
    TMenuItem* radio = Item(root, "&Large icons");
    radio->SetRadioItem(true);
    radio->SetChecked(true);
    TMenuItem* off = Item(root, "&Disabled", nullptr, TextToShortCut("F5"));
    off->SetEnabled(false);
    TMenuItem* sub = Item(root, "&Sort by");
    Item(sub, "Name");
    TMenuItem* bold = Item(root, "&Properties");
    bold->SetDefault(true);
    TMenuItem* pictured = Item(root, "&Green");
    // The index is given before the menu has any images; they are set further down, before the
    // menu is opened and measured.
    pictured->SetImageIndex(0);
    TMenuItem* checkedPicture = Item(root, "&Blue");
    checkedPicture->SetImageIndex(1);
    checkedPicture->SetChecked(true);
    GiveBitmap(Item(root, "&Orange"));
    GiveImages(Popup.get());
    Popup->SetOwnerDraw(true);

    Popup->Popup(120, 130);
    // The first Down lands on the owner-drawn item and the second on Undo, so the picture shows
    // the standard highlight and the owner-drawn item in its normal state.
    InputKeyPress(VK_DOWN);
    InputKeyPress(VK_DOWN);  // the shortcut item is highlighted
    Pump();
    const HWND w = Popup->GetPopupWindow();
    const MenuDetail::TPopupLayout layout = MenuDetail::LayoutPopup(Popup.get(), root);
    // The height is exactly what the measure handler gave. The width is a lower bound, since a
    // wider item can stretch the rows beyond 150.
    EXPECT_EQ(layout.Rects[0].Height(), 34);
    EXPECT_GE(layout.Rects[0].Width(), 150);
    EXPECT_TRUE(MatchesGolden(GetWindowSurface(w), "menus_popup"));
}

}  // namespace

namespace {

// Every pop-up list binds its own window: a list made and freed before another must not leave
// the next list's window calling into it.
TEST_F(MenusTest, APopupListsWindowCallsThatListEvenAfterAnEarlierListIsFreed) {
    auto* first = new TPopupList;
    ASSERT_NE(first->GetWindow(), HWND(0));
    first->Free();
    auto* second = new TPopupList;
    const HWND wnd = second->GetWindow();
    ASSERT_TRUE(IsWindow(wnd));
    // SendMessage returns after the window's handler has run, so a call into the freed first list
    // would happen here, while the second list is still alive.
    EXPECT_EQ(SendMessage(wnd, WM_COMMAND, 12345, 0), 0);  // no item of that number: nothing runs
    second->Free();
}

}  // namespace
