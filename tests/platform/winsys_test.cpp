// Windows, handles, messages, the queue and timers.
#include "winsys_test_support.h"

#include "platform/gdi.h"
#include "platform/theme.h"
#include "platform/winsys_menubar.h"

using Names = std::vector<std::string>;

TEST(MessageRecordsTest, TypedRecordsConvertBothWaysAtTheLibrarysWidths) {
    TMessage m;
    m.Msg = WM_KEYDOWN;
    m.WParam = VK_RETURN;
    // Bit 31 is set, so the cast through Integer gives a negative number and widening it to LPARAM
    // copies the sign. The comparison of back.LParam further down fails if either conversion fills
    // the upper half with zeros instead.
    m.LParam = static_cast<LPARAM>(static_cast<Integer>(0xC0000001u));
    m.Result = -1;
    const TWMKey key = MessageAs<TWMKey>(m);
    EXPECT_EQ(key.Msg, WM_KEYDOWN);
    EXPECT_EQ(key.CharCode, VK_RETURN);
    EXPECT_EQ(key.KeyData, static_cast<Integer>(0xC0000001u));
    EXPECT_EQ(key.Result, -1);
    const TMessage back = ToMessage(key);
    EXPECT_EQ(back.WParam, VK_RETURN);
    EXPECT_EQ(back.LParam, m.LParam);
    EXPECT_EQ(back.Result, -1);

    // Mouse positions are signed 16-bit halves of LParam.
    TMessage mouse;
    mouse.Msg = WM_MOUSEMOVE;
    // Packed, -5 becomes 0xFFFB and -300 becomes 0xFED4. A record that read these halves as
    // unsigned would report 65531 and 65236.
    mouse.LParam = MakeLParam(-5, -300);
    const TWMMouse rec = MessageAs<TWMMouse>(mouse);
    EXPECT_EQ(rec.XPos, -5);
    EXPECT_EQ(rec.YPos, -300);
    EXPECT_EQ(PointFromLParam(ToMessage(rec).LParam), (TPoint{-5, -300}));

    // TMessage has no place for the window, the time or the point, which is why MsgFromMessage
    // takes those three again as arguments on the way back.
    const TMsg queued{0x40100001u, WM_CHAR, 'x', 7, 1234, {3, 4}};
    const TMessage asMessage = ToMessage(queued);
    EXPECT_EQ(asMessage.Msg, WM_CHAR);
    EXPECT_EQ(asMessage.WParam, 'x');
    const TMsg again = MsgFromMessage(queued.hwnd, asMessage, 1234, {3, 4});
    // Comparing raw bytes covers the whole record at once, so a field that MsgFromMessage dropped
    // or widened wrongly shows up without being named here.
    EXPECT_EQ(std::memcmp(&again, &queued, sizeof(TMsg)), 0);
}

TEST_F(WinsysTest, StaleAndForeignHandlesAreRefusedByEveryCall) {
    const HWND w = Top(Bounds(0, 0, 50, 50));
    DestroyWindow(w);
    const HBRUSH brush = CreateSolidBrush(0);
    struct Case {
        const char* Name;
        HWND Handle;
        const char* Says;
    };
    // The error text tells a handle that once named a window ("is stale") from one that never did.
    // The brush is a real handle of another kind, so being live is not enough to pass.
    const Case handles[] = {{"stale", w, "is stale"}, {"brush", brush, "is not a window handle"},
                            {"zero", 0, "is not a window handle"}, {"made up", 0x40000001u, "is not a window handle"}};
    // Each entry needs nothing but the handle, so one loop can put the same bad handles through
    // unrelated calls. In the GetDC entry the argument is evaluated first, so the refusal comes
    // from GetDC and ReleaseDC is not reached.
    const std::vector<std::pair<const char*, std::function<void(HWND)>>> calls = {
        {"SendMessage", [](HWND h) { SendMessage(h, WM_USER); }},
        {"PostMessage", [](HWND h) { PostMessage(h, WM_USER); }},
        {"GetWindowRect", [](HWND h) { GetWindowRect(h); }},
        {"ShowWindow", [](HWND h) { ShowWindow(h, SW_SHOW); }},
        {"SetWindowText", [](HWND h) { SetWindowText(h, "x"); }},
        {"SetParent", [](HWND h) { SetParent(h, 0); }},
        {"SetFocus", [](HWND h) { SetFocus(h); }},
        {"SetTimer", [](HWND h) { SetTimer(h, 1, 100); }},
        {"InvalidateRect", [](HWND h) { InvalidateRect(h, nullptr, true); }},
        {"GetDC", [](HWND h) { ReleaseDC(h, GetDC(h)); }},
        {"DestroyWindow", [](HWND h) { DestroyWindow(h); }},
    };
    for (const Case& c : handles) {
        if (c.Handle == 0) continue;  // 0 is the screen or "none" for some calls
        EXPECT_FALSE(IsWindow(c.Handle)) << c.Name;
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE(std::string(c.Name) + " " + name);
            EXPECT_NE(MessageOf<EWindowError>([&] { call(c.Handle); }).find(c.Says), std::string::npos);
        }
    }
    // The loop skips zero, so it is tried here on a call that has no meaning for it: a rectangle
    // needs a real window.
    EXPECT_NE(MessageOf<EWindowError>([] { GetWindowRect(0); }).find("is not a window handle"), std::string::npos);
    DeleteObject(brush);
}

TEST_F(WinsysTest, ASlotUsedAgainGivesANewHandleAndTheOldStaysStale) {
    const HWND first = Top(Bounds(0, 0, 10, 10));
    DestroyWindow(first);
    std::vector<HWND> later;
    // Three windows are made rather than one, so the check does not depend on which of them takes
    // the freed slot.
    for (int i = 0; i < 3; ++i) later.push_back(Top(Bounds(0, 0, 10, 10)));
    for (HWND h : later) EXPECT_NE(h, first);
    EXPECT_FALSE(IsWindow(first));
}

TEST_F(WinsysTest, CreationAndDestructionSendTheirMessagesInOrder) {
    const HWND top = Top(Bounds(10, 10, 200, 100));
    const HWND a = Child(top, Bounds(0, 0, 20, 20));
    const HWND b = Child(a, Bounds(0, 0, 5, 5));
    const HWND unrelated = Top(Bounds(0, 0, 30, 30), WS_POPUP);
    // An owned window: made with the owner as its parent argument but top-level.
    const HWND popup = CreateWindowEx(0, "Test", "", WS_POPUP, 0, 0, 10, 10, top);
    // GetParent answers the owner for an owned window, but GetAncestorRoot does not climb to it:
    // ownership is not parentage, so the popup is its own root.
    EXPECT_EQ(GetParent(popup), top);
    EXPECT_EQ(GetAncestorRoot(popup), popup);
    EXPECT_EQ(GetParent(b), a);
    // SHOWWINDOW is part of creation here because the window is made visible. Code that reacts to
    // SIZE can count on CREATE having run before it.
    EXPECT_EQ(Log.Names(b), (Names{"NCCREATE", "CREATE", "SIZE", "MOVE", "SHOWWINDOW"}));

    // Dropping the creation messages leaves only the teardown in the log.
    Log.Clear();
    DestroyWindow(top);
    std::vector<std::string> order;
    // A window that is none of the three named ones is labelled " popup". A stray message from the
    // unrelated window would therefore add entries and break the comparison as well.
    for (const auto& m : Log.Log)
        if (m.Msg == WM_DESTROY || m.Msg == WM_NCDESTROY)
            order.push_back(MessageName(m.Msg) + (m.Wnd == top ? " top" : m.Wnd == a ? " a" : m.Wnd == b ? " b" : " popup"));
    // The owned window is finished completely before its owner starts. Inside the tree DESTROY
    // runs from parent to child, while children still exist, and NCDESTROY runs from child to
    // parent, so a parent's last message comes after those of its children.
    EXPECT_EQ(order, (Names{"DESTROY popup", "NCDESTROY popup", "DESTROY top", "DESTROY a", "DESTROY b", "NCDESTROY b",
                            "NCDESTROY a", "NCDESTROY top"}));
    for (HWND h : {top, a, b, popup}) EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(IsWindow(unrelated));
}

TEST_F(WinsysTest, AHandlerThatRaisesWhileItsWindowGoesLeavesNoWindowHalfDestroyed) {
    const HWND top = Top(Bounds(0, 0, 100, 100));
    const HWND a = Child(top, Bounds(0, 0, 10, 10));
    const HWND b = Child(top, Bounds(20, 0, 10, 10));
    // The exception strikes in the middle of the teardown: top has already had its WM_DESTROY, and
    // a's sibling b has to go too.
    Log.On[WM_DESTROY] = [&](HWND h, TMessage&) {
        if (h == a) throw EAbort("from a");
    };
    // The exception still reaches the caller of DestroyWindow, but only after the teardown is
    // complete, as the dead handles and the three NCDESTROY messages below show.
    EXPECT_EQ(MessageOf<EAbort>([&] { DestroyWindow(top); }), "from a");
    for (HWND h : {top, a, b}) EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(Log.Of(WM_NCDESTROY).size(), 3u);
    EXPECT_TRUE(GetTopLevelWindows().empty());
}

TEST_F(WinsysTest, CreateAnswersAndClassesDecideWhetherAWindowIsMade) {
    // An answer of -1 to WM_CREATE cancels the window. CreateWindowEx then returns 0 instead of
    // raising.
    Log.On[WM_CREATE] = [](HWND, TMessage& m) { m.Result = -1; };
    EXPECT_EQ(Top(Bounds(0, 0, 10, 10)), 0u);
    // A cancelled window still gets WM_NCDESTROY, so a procedure can release there what it set up
    // during creation.
    EXPECT_EQ(Log.Of(WM_NCDESTROY).size(), 1u);
    // Left in place, the handler would also cancel the window made further down.
    Log.On.clear();
    EXPECT_NE(MessageOf<EWindowError>([] { CreateWindowEx(0, "Nope", "", 0, 0, 0, 1, 1, 0); }).find("'Nope'"),
              std::string::npos);
    // WS_CHILD with no parent is an error in the call and raises, unlike a refusal by the window's
    // own procedure.
    EXPECT_NE(MessageOf<EWindowError>([] { CreateWindowEx(0, "Test", "", WS_CHILD, 0, 0, 1, 1, 0); }).find("parent"),
              std::string::npos);
    const HWND w = Top(Bounds(0, 0, 10, 10));
    EXPECT_EQ(GetClassName(w), "Test");
    // Class names match without regard to case, so "test" finds "Test". The refusal leaves the
    // class registered, and the same call succeeds once its last window is gone.
    EXPECT_NE(MessageOf<EWindowError>([] { UnregisterClass("test"); }).find("still has 1 windows"), std::string::npos);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("TEST"));
}

TEST_F(WinsysTest, CoordinatesGoThroughFramesCaptionsAndParents) {
    const HWND top = Top(Bounds(100, 50, 300, 200), WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
    const HWND child = Child(top, Bounds(10, 20, 100, 50), WS_CHILD | WS_VISIBLE | WS_BORDER);
    const Integer caption = GetSystemMetrics(SM_CYCAPTION);
    const Integer border = GetSystemMetrics(SM_CXBORDER);
    // The client rectangle starts at 0,0 in its own coordinates. The border is taken off twice in
    // each direction, the caption once and only from the height.
    EXPECT_EQ(GetClientRect(top), (TRect{0, 0, 300 - 2 * border, 200 - 2 * border - caption}));
    EXPECT_EQ(ClientToScreen(top, {0, 0}), (TPoint{100 + border, 50 + border + caption}));
    EXPECT_EQ(GetWindowRect(child), Bounds(100 + border + 10, 50 + border + caption + 20, 100, 50));
    // The path crosses two frames: top's border and caption, then the child's own border. That is
    // why the border counts twice and the caption once.
    EXPECT_EQ(ClientToScreen(child, {1, 2}), (TPoint{100 + 2 * border + 10 + 1, 50 + 2 * border + caption + 20 + 2}));
    EXPECT_EQ(ScreenToClient(child, ClientToScreen(child, {7, 9})), (TPoint{7, 9}));
    // Top's frame cancels out when mapping between two client areas, so only the child's position
    // and its own border remain.
    EXPECT_EQ(MapWindowPoint(child, top, {0, 0}), (TPoint{10 + border, 20 + border}));
}

TEST_F(WinsysTest, HitTestingFindsTheDeepestShowingEnabledWindow) {
    const HWND top = Top(Bounds(0, 0, 200, 200));
    const HWND lower = Child(top, Bounds(10, 10, 100, 100));
    const HWND upper = Child(top, Bounds(50, 50, 100, 100));  // made later: above lower
    const HWND inner = Child(upper, Bounds(10, 10, 20, 20));
    const HWND hidden = Child(top, Bounds(150, 150, 40, 40), WS_CHILD);
    const HWND disabled = Child(top, Bounds(0, 160, 40, 40), WS_CHILD | WS_VISIBLE | WS_DISABLED);
    const HWND glass = Child(top, Bounds(120, 0, 40, 40));
    // HTTRANSPARENT makes the search carry on with what lies behind the window. The other windows
    // need DefWindowProc's answer, or none of them could be found.
    Log.On[WM_NCHITTEST] = [&](HWND h, TMessage& m) {
        m.Result = h == glass ? HTTRANSPARENT : DefWindowProc(h, m);
    };
    struct Case {
        TPoint P;
        HWND Expected;
    };
    // The point 55,55 lies in both lower (10 to 109) and upper (50 to 149), and the one in front
    // wins. The point 65,65 is also in inner, which starts at 50 + 10 = 60. Over the hidden, the
    // disabled and the transparent child the answer is the parent, and outside the windows it is
    // 0.
    const Case cases[] = {{{20, 20}, lower},  {{55, 55}, upper},  {{65, 65}, inner}, {{155, 155}, top},
                          {{10, 170}, top},   {{130, 10}, top},   {{500, 500}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.P.X) + "," + std::to_string(c.P.Y));
        EXPECT_EQ(WindowFromPoint(c.P), c.Expected);
    }
    // Unlike WindowFromPoint, this call counts hidden and disabled children unless a flag skips
    // them, and it looks only at direct children: 60,60 is inside inner, yet the answer is upper.
    EXPECT_EQ(ChildWindowFromPoint(top, {155, 155}), hidden);
    EXPECT_EQ(ChildWindowFromPointEx(top, {155, 155}, CWP_SKIPINVISIBLE), top);
    EXPECT_EQ(ChildWindowFromPoint(top, {10, 170}), disabled);
    EXPECT_EQ(ChildWindowFromPointEx(top, {10, 170}, CWP_SKIPDISABLED), top);
    EXPECT_EQ(ChildWindowFromPoint(top, {60, 60}), upper);
    // A point outside the parent gives 0, whereas a point inside it that hits no child gives the
    // parent itself.
    EXPECT_EQ(ChildWindowFromPoint(top, {-1, 5}), 0u);
}

TEST_F(WinsysTest, ZOrderFollowsTheFlagsAndKeepsTopmostWindowsInFront) {
    const HWND a = Top(Bounds(0, 0, 10, 10));
    const HWND b = Top(Bounds(0, 0, 10, 10));
    const HWND c = Top(Bounds(0, 0, 10, 10));
    // The list runs from front to back, and a new window goes in front.
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{c, b, a}));
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{b, a, c}));
    // The second argument is the window to be placed behind, so b lands directly after a.
    // SWP_NOACTIVATE keeps activation from raising the window and disturbing the order under test.
    SetWindowPos(b, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{a, b, c}));
    SetWindowPos(c, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // HWND_TOP means the front of the ordinary windows only. The topmost c stays ahead of a, even
    // though a was raised later.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{c, a, b}));
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), c);

    // Owned windows stay above their owner when it comes up.
    const HWND dialog = CreateWindowEx(0, "Test", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, b);
    // Activating b raises it above a and takes its dialog along in front of it, but neither passes
    // the topmost c.
    SetActiveWindow(b);
    EXPECT_EQ(GetTopLevelWindows(), (std::vector<HWND>{c, dialog, b, a}));
    EXPECT_EQ(GetActiveWindow(), b);

    const HWND parent = Top(Bounds(0, 0, 100, 100));
    const HWND x = Child(parent, Bounds(0, 0, 10, 10));
    const HWND y = Child(parent, Bounds(0, 0, 10, 10));
    EXPECT_EQ(GetChildWindows(parent), (std::vector<HWND>{y, x}));
    // Here a is a top-level window and x is a child, so they share no order in which x could
    // follow a. The call raises before it moves anything, as the unchanged list shows.
    EXPECT_NE(MessageOf<EWindowError>([&] { SetWindowPos(x, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }).find("not a sibling"),
              std::string::npos);
    EXPECT_EQ(GetChildWindows(parent), (std::vector<HWND>{y, x}));
}

TEST_F(WinsysTest, SetWindowPosLetsTheWindowChangeThePositionAndReportsWhatChanged) {
    const HWND w = Top(Bounds(0, 0, 100, 100));
    Log.On[WM_WINDOWPOSCHANGING] = [](HWND, TMessage& m) {
        // LParam carries the address of the caller's record. MemoryFromAddress checks that this
        // many bytes there are registered memory before handing out a pointer.
        auto* pos = static_cast<TWindowPos*>(MemoryFromAddress(static_cast<std::uintptr_t>(m.LParam), sizeof(TWindowPos)));
        // The record is changed in place, and SetWindowPos goes on with the changed values: the
        // requested width of 300 ends up as 150, both in the window and in the WM_SIZE that
        // follows.
        pos->cx = std::min(pos->cx, 150);  // a size constraint
    };
    Log.Clear();
    MoveWindow(w, 5, 6, 300, 40);
    EXPECT_EQ(GetWindowRect(w), Bounds(5, 6, 150, 40));
    // MoveWindow does not suppress activation, so those two messages are set aside to leave only
    // the ones about position and size.
    EXPECT_EQ(Log.Names(w, {WM_NCACTIVATE, WM_ACTIVATE}), (Names{"WINDOWPOSCHANGING", "WINDOWPOSCHANGED", "MOVE", "SIZE"}));
    EXPECT_EQ(Log.Of(WM_SIZE).back().LParam, MakeLParam(150, 40));
    Log.Clear();
    // With SWP_NOSIZE the zero width and height are ignored and no SIZE message follows.
    SetWindowPos(w, 0, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Log.Names(w), (Names{"WINDOWPOSCHANGING", "WINDOWPOSCHANGED", "MOVE"}));
}

TEST_F(WinsysTest, VisibilityEnablingParentsAndText) {
    const HWND top = Top(Bounds(0, 0, 100, 100), WS_POPUP);
    const HWND child = Child(top, Bounds(0, 0, 10, 10));
    EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded:
    // false on the first show, true on the hide that follows.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(top, SW_HIDE));
    // EnableWindow returns whether the window was disabled before the call, so disabling an
    // enabled window gives false and enabling it again gives true.
    EXPECT_FALSE(EnableWindow(child, false));
    EXPECT_TRUE(EnableWindow(child, true));
    EXPECT_EQ(Log.Of(WM_ENABLE).size(), 2u);

    const HWND other = Top(Bounds(0, 0, 50, 50));
    // SetParent returns the previous parent.
    EXPECT_EQ(SetParent(child, other), top);
    EXPECT_EQ(GetParent(child), other);
    // By now other is the child's parent, so this would close a loop in the tree, and walks up or
    // down it would never end.
    EXPECT_NE(MessageOf<EWindowError>([&] { SetParent(other, child); }).find("its own descendant"), std::string::npos);
    // With 0 as the new parent the child becomes a top-level window: it is its own root and has a
    // surface of its own.
    EXPECT_EQ(SetParent(child, 0), other);
    EXPECT_EQ(GetAncestorRoot(child), child);
    EXPECT_NE(GetWindowSurface(child), nullptr);

    SetWindowText(top, "Grüße");
    EXPECT_EQ(GetWindowText(top), "Grüße");
    // The length counts UTF-8 bytes, not characters: G, r and e take one each, ü and ß two each,
    // which makes 7.
    EXPECT_EQ(GetWindowTextLength(top), 7);
    // A buffer too short for the last character gets the whole characters that fit.
    char buffer[4];
    // Registering the array makes it memory that messages may point into while this object is in
    // scope.
    TRegisteredBlock lent(buffer, sizeof buffer);
    // Four bytes leave three for text beside the terminator. G and r fit, but only half of ü
    // would, so the copy stops there and the result is 2.
    EXPECT_EQ(SendMessage(top, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 2);
    EXPECT_STREQ(buffer, "Gr");
    // A buffer that is not library memory is refused, not written.
    char unregistered[16];
    EXPECT_THROW(SendMessage(top, WM_GETTEXT, sizeof unregistered, reinterpret_cast<LPARAM>(unregistered)), EInvalidPointer);
}

namespace {
// SubclassProc is a plain function with no object to keep state in, so the counter and the
// previous procedure live at namespace scope. The test has to reset the counter itself.
Integer SubclassSeen = 0;
TWindowProc SubclassPrevious;
void SubclassProc(HWND Wnd, TMessage& Message) {
    if (Message.Msg == WM_USER) ++SubclassSeen;
    // The same record is passed on, so a result set by the previous procedure reaches the sender.
    CallWindowProc(SubclassPrevious, Wnd, Message);
}
}  // namespace

TEST_F(WinsysTest, WindowLongsHoldStylesIdentifiersAndUserData) {
    const HWND top = Top(Bounds(0, 0, 100, 100));
    const HWND child = CreateWindowEx(WS_EX_CLIENTEDGE, "Test", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 42);
    EXPECT_EQ(GetWindowLong(child, GWL_ID), 42);
    EXPECT_EQ(static_cast<Cardinal>(GetWindowLong(child, GWL_EXSTYLE)), WS_EX_CLIENTEDGE);
    // The value needs more than 32 bits, so it comes back whole only if the Ptr calls keep the
    // full pointer width. The call returns the previous value, 0 for a new window.
    EXPECT_EQ(SetWindowLongPtr(child, GWLP_USERDATA, std::intptr_t{1} << 40), 0);
    EXPECT_EQ(GetWindowLongPtr(child, GWLP_USERDATA), std::intptr_t{1} << 40);
    EXPECT_EQ(GetWindowLongPtr(child, GWL_HWNDPARENT), static_cast<std::intptr_t>(top));
    // The procedure is not offered as a number. The error names the call to use in its place.
    EXPECT_NE(MessageOf<EWindowError>([&] { GetWindowLong(child, GWL_WNDPROC); }).find("GetWindowProc"), std::string::npos);
    EXPECT_NE(MessageOf<EWindowError>([&] { GetWindowLong(child, 99); }).find("index 99"), std::string::npos);

    // Subclassing: the new procedure sees the message first and hands the rest to the old one.
    SubclassSeen = 0;
    // SetWindowProc returns the procedure it replaces. It must be stored before the next message
    // arrives, because SubclassProc calls through it.
    SubclassPrevious = SetWindowProc(child, WindowProcOf<&SubclassProc>());
    SendMessage(child, WM_USER);
    EXPECT_EQ(SubclassSeen, 1);
    // The log belongs to the original procedure, so this entry shows that the message was passed
    // on after being counted.
    EXPECT_EQ(Log.Of(WM_USER).size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Sending and the queue

TEST_F(WinsysTest, SendMessageNestsAndLendsARegisteredRecord) {
    const HWND a = Top(Bounds(0, 0, 10, 10));
    const HWND b = Top(Bounds(0, 0, 10, 10));
    std::uintptr_t lentAddress = 0;
    // The sends nest three deep, with WParam growing by one at each step: 1 goes to a, 2 to b and
    // 3 back to a. That last handler returns 3, b's handler adds 1, and this one multiplies by 10
    // to give 40.
    Log.On[WM_USER] = [&](HWND h, TMessage& m) {
        lentAddress = AddressOf(&m);
        EXPECT_NO_THROW(MemoryFromAddress(lentAddress, sizeof(TMessage)));
        m.Result = h == a ? SendMessage(b, WM_USER + 1, m.WParam + 1) * 10 : -1;
    };
    Log.On[WM_USER + 1] = [&](HWND, TMessage& m) {
        EXPECT_TRUE(InSendMessage());
        m.Result = SendMessage(a, WM_USER + 2, m.WParam + 1) + 1;
    };
    Log.On[WM_USER + 2] = [](HWND, TMessage& m) { m.Result = static_cast<LRESULT>(m.WParam); };
    EXPECT_EQ(SendMessage(a, WM_USER, 1), 40);  // (3 + 1) * 10
    EXPECT_FALSE(InSendMessage());
    bool posted = true;
    // The handler notes how it was reached. InSendMessage is false when the message was dispatched
    // from the queue and true when it was sent directly.
    Log.On[WM_USER + 4] = [&](HWND, TMessage&) { posted = !InSendMessage(); };
    PostMessage(a, WM_USER + 4);
    Pump();
    EXPECT_TRUE(posted);
    SendMessage(a, WM_USER + 4);
    EXPECT_FALSE(posted);
    // The message record is registered only for the duration of the send. An address kept beyond
    // that is refused rather than read.
    EXPECT_THROW(MemoryFromAddress(lentAddress, sizeof(TMessage)), EInvalidPointer);

    // Runaway recursion ends in a clear error instead of the stack's end.
    Log.On[WM_USER + 3] = [](HWND h, TMessage&) { SendMessage(h, WM_USER + 3); };
    EXPECT_NE(MessageOf<EWindowError>([&] { SendMessage(a, WM_USER + 3); }).find("nested more than"), std::string::npos);
    // The nesting count has to unwind with the exception, or this send would fail as well.
    // Starting from 0, the innermost handler returns 2, the next makes it 3, and the outer one 30.
    EXPECT_EQ(SendMessage(a, WM_USER, 0), 10 * (1 + 1 + 1));  // the window system still works
}

TEST_F(WinsysTest, AProcedureMayDestroyItsWindowWhileHandlingAMessage) {
    const HWND w = Top(Bounds(0, 0, 10, 10));
    Log.On[WM_USER] = [](HWND h, TMessage& m) {
        DestroyWindow(h);
        // The record belongs to the sender, not to the window, so the result can still be set and
        // returned after the window has gone.
        m.Result = 5;
    };
    // Posted before the send, this message is already waiting in the queue when the handler
    // destroys the window.
    PostMessage(w, WM_USER + 1);
    EXPECT_EQ(SendMessage(w, WM_USER), 5);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(Pump(), 0);  // its posted message went with it
}

TEST_F(WinsysTest, TheQueueGivesPostedMessagesThenQuitThenPaintThenTimers) {
    const HWND w = Top(Bounds(0, 0, 10, 10));
    // Creating a visible window leaves work such as painting behind. Draining it first keeps it
    // out of the order recorded below.
    Pump();
    // The sources are set up almost in reverse: the timer is due first and the quit is asked for
    // last. The order seen below therefore comes from the queue's priorities and not from the
    // order of these calls.
    SetTimer(w, 7, 10);
    GetVirtualClock()->Advance(10);
    InvalidateRect(w, nullptr, false);
    PostMessage(w, WM_USER, 1);
    PostMessage(w, WM_USER + 1, 2);
    PostQuitMessage(3);
    std::vector<std::string> order;
    TMsg m;
    while (PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
        order.push_back(MessageName(m.message));
        // Nothing is dispatched in this loop, and taking WM_PAINT off the queue does not make the
        // window valid. Without this call it would be delivered again and again, and the loop
        // would never reach the timer.
        if (m.message == WM_PAINT) ValidateRect(w, nullptr);
        if (m.message == WM_TIMER) KillTimer(w, 7);
    }
    // MessageName writes a message it has no name for in hexadecimal: $0400 is WM_USER and $0012
    // is WM_QUIT. Quit overtakes painting but not the messages that were already posted.
    EXPECT_EQ(order, (Names{"$0400", "$0401", "$0012", "PAINT", "TIMER"}));

    // Filters and PM_NOREMOVE.
    PostMessage(w, WM_USER, 1);
    PostMessage(w, WM_USER + 5, 2);
    // The filter reaches past the first message to the second. PM_NOREMOVE leaves both in place,
    // so the unfiltered call afterwards still gets WM_USER first.
    ASSERT_TRUE(PeekMessage(m, w, WM_USER + 5, WM_USER + 5, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
}

TEST_F(WinsysTest, PostedParametersMustFitTheQueuedRecord) {
    const HWND w = Top(Bounds(0, 0, 10, 10));
    // On a 64-bit platform the address of a local variable normally needs more than 32 bits.
    // Cutting it off would hand the receiver a wrong address, so PostMessage raises instead.
    int local = 0;
    EXPECT_NE(MessageOf<ERangeError>([&] { PostMessage(w, WM_USER, 0, reinterpret_cast<LPARAM>(&local)); })
                  .find("32-bit parameters"),
              std::string::npos);
    // These are the edges that still fit: WParam is held as unsigned 32 bits and LParam as signed.
    // Both must come back unchanged, with -1 still negative.
    EXPECT_TRUE(PostMessage(w, WM_USER, 0xFFFFFFFFu, -1));
    TMsg m;
    ASSERT_TRUE(PeekMessage(m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 0xFFFFFFFFu);
    EXPECT_EQ(m.lParam, -1);
}

TEST_F(WinsysTest, OtherThreadsMayPostButNotTouchWindows) {
    const HWND w = Top(Bounds(0, 0, 10, 10));
    std::string refused;
    std::thread worker([&] {
        PostMessage(w, WM_USER, 9);
        // An exception that leaves a thread's function ends the program, so the refusal is caught
        // here and carried out as text.
        try {
            ShowWindow(w, SW_HIDE);
        } catch (const EWindowError& e) {
            refused = e.Message();
        }
    });
    // Only after the join may this thread read refused, because the worker writes to it.
    worker.join();
    EXPECT_NE(refused.find("window system's thread"), std::string::npos);
    // Posting only queues the message. The window procedure runs here, on the thread that owns the
    // window.
    Pump();
    ASSERT_EQ(Log.Of(WM_USER).size(), 1u);
    EXPECT_EQ(Log.Of(WM_USER)[0].WParam, 9);
}

TEST_F(WinsysTest, GetMessageAsksTheWaitHookAndNeverHangs) {
    const HWND w = Top(Bounds(0, 0, 10, 10));
    Pump();
    struct TScript {
        HWND Target = 0;
        Integer Left = 2;
        std::vector<Int64> Dues;
        // GetMessage calls this when the queue has nothing to give. Returning true means that it
        // should look again, because a message was posted; returning false means that nothing more
        // will come.
        bool Next(Int64 NextTimerDue) {
            Dues.push_back(NextTimerDue);
            if (Left == 0) return false;
            PostMessage(Target, WM_USER, Left--);
            return true;
        }
    } script;
    script.Target = w;
    SetWaitHook(TWaitHook::Bind<&TScript::Next>(&script));
    TMsg m;
    ASSERT_TRUE(GetMessage(m));
    EXPECT_EQ(m.wParam, 2u);
    ASSERT_TRUE(GetMessage(m));
    EXPECT_EQ(m.wParam, 1u);
    SetTimer(w, 1, 50);
    EXPECT_NE(MessageOf<EWindowError>([&] { GetMessage(m); }).find("no input is left"), std::string::npos);
    // The hook is told when the next timer is due, or -1 if there is none. The first two waits had
    // no timer; the third sees the one due at 50, and since the script has run out, GetMessage
    // raises.
    EXPECT_EQ(script.Dues, (std::vector<Int64>{-1, -1, 50}));
    // The hook points at the local script, so it is removed while that still exists. With no hook
    // to wait on, an empty queue raises at once.
    SetWaitHook(nullptr);
    EXPECT_THROW(GetMessage(m), EWindowError);
    PostQuitMessage(4);
    // WM_QUIT is the message for which GetMessage returns false. It still fills the record, with
    // the exit code in wParam.
    EXPECT_FALSE(GetMessage(m));
    EXPECT_EQ(m.wParam, 4u);
}

// ---------------------------------------------------------------------------------------------
// Timers

TEST_F(WinsysTest, TimersOnTheVirtualClockFireAtEachDueTimeInOrder) {
    const HWND w = Top(Bounds(0, 0, 10, 10));
    Pump();
    std::vector<std::pair<std::uintptr_t, Int64>> fired;
    // Reading the clock inside the handler shows that it stands at the timer's due time during
    // delivery, even when the test moved it much further in one step.
    Log.On[WM_TIMER] = [&](HWND, TMessage& m) { fired.push_back({static_cast<std::uintptr_t>(m.WParam), GetClock().Now()}); };
    SetTimer(w, 1, 100);
    SetTimer(w, 2, 250);
    EXPECT_EQ(Pump(), 0);  // nothing is due until time passes
    GetVirtualClock()->Advance(500);
    Pump();
    // One step of 500 yields each due time rather than a single merged tick. Timer 2 falls at 250
    // and 500. At 500 both are due, and timer 1 goes first.
    const std::vector<std::pair<std::uintptr_t, Int64>> expected = {
        {1, 100}, {1, 200}, {2, 250}, {1, 300}, {1, 400}, {1, 500}, {2, 500}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(GetClock().Now(), 500);

    // Setting a timer again restarts it; a killed timer is silent.
    fired.clear();
    GetVirtualClock()->Advance(50);
    Pump();
    SetTimer(w, 1, 100);  // due at 650, not 600
    KillTimer(w, 2);
    // The clock goes from 550 to 670, which passes 650 but not the next due time of 750, so
    // exactly one tick is expected.
    GetVirtualClock()->Advance(120);
    Pump();
    EXPECT_EQ(fired, (std::vector<std::pair<std::uintptr_t, Int64>>{{1, 650}}));
    EXPECT_FALSE(KillTimer(w, 2));
    EXPECT_THROW(GetVirtualClock()->Advance(-1), ERangeError);

    // A new clock keeps each timer's distance from now.
    fired.clear();
    KillTimer(w, 1);
    // Set at 670, this timer is due at 770. After 30 more units 70 remain, and on the clock that
    // starts at 5000 this becomes 5070: 69 steps are too few and one more fires it.
    SetTimer(w, 3, 100);
    GetVirtualClock()->Advance(30);
    Pump();
    SetClock(new TVirtualClock(5000));
    GetVirtualClock()->Advance(69);
    Pump();
    EXPECT_TRUE(fired.empty());
    GetVirtualClock()->Advance(1);
    Pump();
    EXPECT_EQ(fired, (std::vector<std::pair<std::uintptr_t, Int64>>{{3, 5070}}));

    // A window's timers go with it.
    DestroyWindow(w);
    // Timer 3 would have fired many times in this span, so an empty pump means that it was removed
    // along with the window.
    GetVirtualClock()->Advance(1000);
    EXPECT_EQ(Pump(), 0);
}

// ---------------------------------------------------------------------------------------------
// The clipboard

TEST_F(WinsysTest, TheClipboardKeepsFormatsAndOwnsTheirMemory) {
    const HWND w = Top(Bounds(0, 0, 10, 10));
    EXPECT_NE(MessageOf<EWindowError>([] { SetClipboardData(CF_TEXT, 0); }).find("not open"), std::string::npos);
    ASSERT_TRUE(OpenClipboard(w));
    // The clipboard can be held open only once. A second attempt returns false rather than
    // raising, unlike using it while it is closed.
    EXPECT_FALSE(OpenClipboard(0));
    // Emptying also makes the window that opened the clipboard its owner, which GetClipboardOwner
    // confirms later.
    EmptyClipboard();
    const HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(text), "hello", 6);
    GlobalUnlock(text);
    // From here on the block belongs to the clipboard and the test must not free it.
    SetClipboardData(CF_TEXT, text);
    const Cardinal custom = RegisterClipboardFormat("Zel Rows");
    EXPECT_EQ(RegisterClipboardFormat("zel rows"), custom);
    EXPECT_GE(custom, 0xC000u);
    // Registered formats and registered messages share one range of numbers, so different names
    // must differ across the two kinds as well. Lookup ignores case, while the first spelling is
    // the one kept for display.
    EXPECT_NE(RegisterWindowMessage("Zel Wheel"), custom);
    EXPECT_EQ(RegisterWindowMessage("ZEL WHEEL"), RegisterWindowMessage("Zel Wheel"));
    EXPECT_EQ(GetClipboardFormatName(custom), "Zel Rows");
    const HGLOBAL rows = GlobalAlloc(GMEM_MOVEABLE, 4);
    SetClipboardData(custom, rows);
    CloseClipboard();

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(CountClipboardFormats(), 2);
    EXPECT_EQ(GetClipboardOwner(), w);
    OpenClipboard(0);
    // Enumeration starts from 0, each answer is the argument for the next call, and 0 marks the
    // end. The formats come in the order in which they were set.
    EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), custom);
    EXPECT_EQ(EnumClipboardFormats(custom), 0u);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "hello");
    GlobalUnlock(text);
    EmptyClipboard();  // frees both blocks
    CloseClipboard();
    // A size of 0 is the answer for a handle whose block no longer exists.
    EXPECT_EQ(GlobalSize(text), 0u);
    EXPECT_EQ(GlobalSize(rows), 0u);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

// ---------------------------------------------------------------------------------------------
// A library object as the target of its window's messages

namespace {
// Ties a window to an object. The constructor passes this as the create parameter, InitProc finds
// it again at WM_NCCREATE and installs MainWndProc, and Dispatch then sends each message either to
// a published handler or to DefaultHandler.
class TMiniControl : public TObject {
    ZEL_CLASS(TMiniControl, TObject)
public:
    HWND FHandle = 0;
    String FTyped;

    explicit TMiniControl(HWND Parent) {
        // The result is not used, because InitProc has already stored the handle in FHandle by the
        // time this returns. The messages sent during creation need it earlier than that.
        CreateWindowEx(0, "MiniControl", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, Parent, 0, this);
    }
    ~TMiniControl() override {
        // The window may already have gone with its parent, and destroying a stale handle raises.
        // This happens in the destructor body because DestroyWindow sends messages back to this
        // object, which must still be whole.
        if (IsWindow(FHandle)) DestroyWindow(FHandle);
    }
    static void Publish(TClassBuilder<TMiniControl>& c) { c.Message<WM_CHAR, &TMiniControl::WMChar>(); }

    // The class's procedure binds the object named in the create struct, which takes over.
    static void InitProc(HWND Wnd, TMessage& Message) {
        if (Message.Msg == WM_NCCREATE) {
            const auto& cs = *static_cast<const TCreateStruct*>(
                MemoryFromAddress(static_cast<std::uintptr_t>(Message.LParam), sizeof(TCreateStruct)));
            // The create parameter is only an address until ObjectFromAddress has confirmed a live
            // TMiniControl there. Anything else raises, and the window is not made.
            auto* self = ObjectFromAddress<TMiniControl>(AddressOf(cs.lpCreateParams));
            // This must come before the message is forwarded, since DefaultHandler passes FHandle
            // to DefWindowProc.
            self->FHandle = Wnd;
            SetWindowProc(Wnd, TWindowProc::Bind<&TMiniControl::MainWndProc>(self));
            // The new procedure takes effect from the next message on, so the current one is
            // handed over by hand. Otherwise the object would miss its WM_NCCREATE.
            self->MainWndProc(Wnd, Message);
            return;
        }
        Message.Result = DefWindowProc(Wnd, Message);
    }
    void MainWndProc(HWND, TMessage& Message) { Dispatch(Message); }
    void DefaultHandler(TMessage& Message) override { Message.Result = DefWindowProc(FHandle, Message); }

private:
    void WMChar(TMessage& Message) { FTyped += static_cast<char>(MessageAs<TWMChar>(Message).CharCode); }
};
}  // namespace

TEST_F(WinsysTest, AControlObjectHandlesItsWindowsMessagesThroughDispatch) {
    TWndClass c;
    c.lpfnWndProc = WindowProcOf<&TMiniControl::InitProc>();
    c.lpszClassName = "MiniControl";
    RegisterClass(c);
    const HWND form = Top(Bounds(0, 0, 100, 100));
    auto* control = new TMiniControl(form);
    ASSERT_TRUE(IsWindow(control->FHandle));
    // Typed characters go to the window that has the focus, so without this WMChar would see
    // nothing.
    SetFocus(control->FHandle);
    InputTypeText("ok");
    Pump();
    EXPECT_EQ(control->FTyped, "ok");
    SetWindowText(control->FHandle, "caption");  // not handled: DefaultHandler ends in DefWindowProc
    EXPECT_EQ(GetWindowText(control->FHandle), "caption");
    // The object is gone after Free, so the handle is copied first to show that the destructor
    // took the window with it.
    const HWND handle = control->FHandle;
    control->Free();
    EXPECT_FALSE(IsWindow(handle));

    // A create parameter that is no live object of the class is refused.
    EXPECT_THROW(CreateWindowEx(0, "MiniControl", "", WS_CHILD, 0, 0, 1, 1, form, 0, &c), EInvalidPointer);
}

TEST_F(WinsysTest, AddressesInMessagesFromAnywhereAreCheckedBeforeUse) {
    const HWND w = Top(Bounds(0, 0, 10, 10));
    const HBRUSH brush = CreateSolidBrush(0);
    struct Case {
        const char* Name;
        Cardinal Msg;
        WPARAM WParam;
        LPARAM LParam;
    };
    // The value 0x1234 is not the address of registered memory, and the brush is a valid handle
    // that is no device context. Each case breaks a different kind of parameter.
    const Case cases[] = {
        {"text to set", WM_SETTEXT, 0, 0x1234},
        {"text buffer", WM_GETTEXT, 64, 0x1234},
        {"window position", WM_WINDOWPOSCHANGED, 0, 0x1234},
        {"device context", WM_ERASEBKGND, static_cast<WPARAM>(brush), 0},
    };
    TWndClass painted;
    painted.Background = 0;
    painted.lpszClassName = "Painted";
    RegisterClass(painted);
    const HWND p = CreateWindowEx(0, "Painted", "kept", WS_POPUP, 0, 0, 10, 10, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The kinds of parameter fail with different exception types, so any exception counts
        // here.
        EXPECT_ANY_THROW(SendMessage(p, c.Msg, c.WParam, c.LParam));
    }
    // The refused WM_SETTEXT must not have changed the text before it failed.
    EXPECT_EQ(GetWindowText(p), "kept");
    EXPECT_TRUE(IsWindow(w));
    DeleteObject(brush);
}

TEST_F(WinsysTest, MaximizingMinimizingAndRestoringKeepTheNormalBounds) {
    SetScreenSize(400, 300);
    const HWND w = Top(Bounds(10, 20, 100, 50));
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    // A maximized window takes the whole screen, while 10,20 and 100 by 50 are remembered for the
    // restore.
    EXPECT_EQ(GetWindowRect(w), Rect(0, 0, 400, 300));
    EXPECT_EQ(Log.Of(WM_SIZE).back().WParam, SIZE_MAXIMIZED);
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_EQ(GetWindowRect(w), Bounds(10, 20, 100, 50));
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(WindowFromPoint({15, 25}), 0u);  // a minimized window is not on the screen
    // Minimizing gives up activation, with no other window here to take it over, and the restore
    // below brings it back.
    EXPECT_EQ(GetActiveWindow(), 0u);
    ShowWindow(w, SW_RESTORE);
    EXPECT_EQ(WindowFromPoint({15, 25}), w);
    EXPECT_EQ(GetActiveWindow(), w);
}

TEST_F(WinsysTest, TheClassCursorIsSetOverTheClientArea) {
    TWndClass c;
    c.hCursor = 77;
    c.lpszClassName = "Pointer";
    RegisterClass(c);
    const HWND w = CreateWindowEx(0, "Pointer", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0);
    InputMouseMove(w, {10, 10});
    Pump();
    EXPECT_EQ(GetCursor(), 77u);
    // Clearing the cursor by hand means that a 77 read afterwards could only come from the second
    // move, not be left over from the first.
    SetCursor(0);
    InputMouseMove({200, 200});  // over the desktop nothing sets it
    Pump();
    EXPECT_EQ(GetCursor(), 0u);
}

// The frame a style tells without a window is the one its window gets, menu bar included, and a
// menu bar given or taken changes the client area (with WM_SIZE) but not the window.
TEST_F(WinsysTest, AWindowsClientAreaLiesInsideTheFrameItsStyleTells) {
    const struct {
        const char* Name;
        Cardinal Style, ExStyle;
    } Cases[] = {
        {"bare", WS_POPUP, 0},
        {"border", WS_POPUP | WS_BORDER, 0},
        {"caption", WS_CAPTION | WS_SYSMENU, 0},
        {"thick frame", WS_CAPTION | WS_THICKFRAME, 0},
        {"client edge and scroll bars", WS_POPUP | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE},
    };
    for (const auto& C : Cases) {
        for (const bool Menu : {false, true}) {
            SCOPED_TRACE(std::string(C.Name) + (Menu ? ", menu bar" : ""));
            const HWND W = Top(TRect{10, 10, 310, 210}, C.Style | WS_VISIBLE, C.ExStyle);
            // Creation sends its own WM_SIZE. Without this the count of exactly one for the menu
            // bar would be wrong.
            Log.Clear();
            if (Menu) {
                EXPECT_TRUE(SetMenu(W, 7));
            }
            // The sides of F are thicknesses, not coordinates: how far the frame reaches in from
            // each edge of the window, with the top including the menu bar if there is one.
            const TRect F = GetWindowFrame(C.Style, C.ExStyle, Menu);
            EXPECT_EQ(GetClientRect(W), (TRect{0, 0, 300 - F.Left - F.Right, 200 - F.Top - F.Bottom}));
            EXPECT_EQ(ClientToScreen(W, TPoint{0, 0}), (TPoint{10 + F.Left, 10 + F.Top}));
            EXPECT_EQ(GetWindowRect(W), (TRect{10, 10, 310, 210}));
            if (Menu) {
                EXPECT_EQ(Log.Of(WM_SIZE).size(), 1u);
                const TRect Bar = GetMenuBarRect(W);
                EXPECT_EQ(Bar.Height(), Theme().MenuHeight);
                // The client edge lies inside the menu bar, between it and the client area, so
                // with that style the frame's top is the bar's bottom plus the edge. Without it
                // the two are equal.
                EXPECT_EQ(Bar.Bottom + (C.ExStyle & WS_EX_CLIENTEDGE ? 2 * Theme().EdgeWidth : 0), F.Top);
                // The bar's rectangle is relative to the window, while the hit test takes screen
                // coordinates, hence the added 10. The further 3 moves the point off the bar's
                // corner.
                EXPECT_EQ(SendMessage(W, WM_NCHITTEST, 0, MakeLParam(10 + Bar.Left + 3, 10 + Bar.Top + 3)), HTMENU);
                SetMenu(W, 0);
                // Taking the bar away gives its height back to the client area. The bottom of the
                // frame does not depend on the menu, so F.Bottom still holds.
                EXPECT_EQ(GetClientRect(W).Height(), 200 - GetWindowFrame(C.Style, C.ExStyle).Top - F.Bottom);
            } else {
                EXPECT_TRUE(IsRectEmpty(GetMenuBarRect(W)));
            }
            DestroyWindow(W);
        }
    }
    const HWND Parent = Top(TRect{0, 0, 100, 100});
    // The refusal is a false result, not an exception.
    EXPECT_FALSE(SetMenu(Child(Parent, TRect{0, 0, 50, 50}), 7)) << "a child window has no menu bar";
}
