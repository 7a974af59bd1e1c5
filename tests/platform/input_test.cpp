// The input API: the messages a person's input gives, through hit testing, activation, capture,
// focus, the keyboard state and double clicks.
#include "winsys_test_support.h"

#include "platform/theme.h"

using Names = std::vector<std::string>;

namespace {
// Messages that every mouse event brings along, left out where a test is about something else.
const std::set<Cardinal> MouseNoise = {WM_SETCURSOR, WM_MOUSEMOVE, WM_NCMOUSEMOVE};
}  // namespace

TEST_F(WinsysTest, AClickOnAnInactiveWindowActivatesItThenPressesAndReleases) {
    const HWND other = Top(Bounds(300, 0, 100, 100));
    const HWND top = Top(Bounds(0, 0, 200, 200));
    const HWND button = Child(top, Bounds(20, 30, 80, 25));
    // The window created last has to be inactive for this test, so the other one is activated
    // first. Pumping and clearing then drop the messages of creation and activation from the log.
    SetActiveWindow(other);
    Pump();
    Log.Clear();

    InputClick(button, {5, 6});
    EXPECT_TRUE(Log.Log.empty());  // input waits in the queue until it is read
    Pump();
    // The move comes first, then the question whether to activate, and only then the press.
    // MOUSEACTIVATE has to precede LBUTTONDOWN because its answer decides whether the press is
    // delivered.
    EXPECT_EQ(Log.Names(button), (Names{"SETCURSOR", "MOUSEMOVE", "MOUSEACTIVATE", "SETCURSOR", "LBUTTONDOWN", "LBUTTONUP"}));
    // The set names the messages to leave out. What remains for the top-level window is the
    // activation, with the focus going to it and not to the button.
    EXPECT_EQ(Log.Names(top, {WM_SETCURSOR, WM_MOUSEACTIVATE, WM_PAINT, WM_NCPAINT, WM_ERASEBKGND, WM_WINDOWPOSCHANGING,
                              WM_WINDOWPOSCHANGED}),
              (Names{"NCACTIVATE", "ACTIVATE", "SETFOCUS"}));
    EXPECT_EQ(GetActiveWindow(), top);
    const auto downs = Log.Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(PointFromLParam(downs[0].LParam), (TPoint{5, 6}));
    EXPECT_EQ(downs[0].WParam, static_cast<WPARAM>(MK_LBUTTON));
    // The key state in WParam describes the moment after the event: the press counts its own
    // button, and the release no longer does.
    EXPECT_EQ(Log.Of(WM_LBUTTONUP)[0].WParam, 0);
    // The window losing activation is told first, so the last WM_ACTIVATE belongs to the one
    // gaining it and says that a click was the cause.
    EXPECT_EQ(LoWord(Log.Of(WM_ACTIVATE).back().WParam), WA_CLICKACTIVE);
    EXPECT_EQ(GetCursorPosition(), ClientToScreen(button, {5, 6}));
}

TEST_F(WinsysTest, ActivationCanBeRefusedOrTheClickEaten) {
    const HWND top = Top(Bounds(0, 0, 100, 100));
    const HWND other = Top(Bounds(200, 0, 100, 100));
    // The answer given to WM_MOUSEACTIVATE settles two separate things, whether the window is
    // activated and whether the press arrives. The plain case, where both happen, is covered by
    // the test above.
    struct Case {
        LRESULT Answer;
        bool Activates;
        bool Delivers;
    };
    for (const Case c : {Case{MA_NOACTIVATE, false, true}, Case{MA_ACTIVATEANDEAT, true, false},
                         Case{MA_NOACTIVATEANDEAT, false, false}}) {
        SCOPED_TRACE(c.Answer);
        // Each case starts with the other window active, since the case that activates would
        // otherwise spoil the next one.
        SetActiveWindow(other);
        Pump();
        Log.Clear();
        Log.On[WM_MOUSEACTIVATE] = [&](HWND, TMessage& m) { m.Result = c.Answer; };
        InputClick({10, 10});
        Pump();
        EXPECT_EQ(GetActiveWindow() == top, c.Activates);
        EXPECT_EQ(Log.Of(WM_LBUTTONDOWN).size(), c.Delivers ? 1u : 0u);
    }
}

TEST_F(WinsysTest, DoubleClicksNeedTheClassTheTimeAndTheDistance) {
    // Pause is the time in milliseconds between the two clicks and Shift the distance in pixels.
    // The cases sit on both sides of each limit: 500 and 2 still make a double click, 501 or 3 do
    // not.
    struct Case {
        const char* Name;
        bool ClassTakesDouble;
        Int64 Pause;
        Integer Shift;
        Names Expected;
        // Such a press skips the checks of time and distance, but the class must still ask for
        // double clicks; without CS_DBLCLKS it arrives as a plain LBUTTONDOWN.
        bool Told = false;  // the second press told apart as a double click (InputMouseDoubleDown)
    };
    const Case cases[] = {
        {"double", true, 0, 0, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLK", "LBUTTONUP"}},
        {"at the time limit", true, 500, 2, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLK", "LBUTTONUP"}},
        {"too slow", true, 501, 0, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}},
        {"too far", true, 0, 3, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}},
        {"class without CS_DBLCLKS", false, 0, 0, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}},
        {"told apart, slow and far", true, 900, 3, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLK", "LBUTTONUP"}, true},
        {"told apart, class without", false, 0, 0, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starting from an empty window system lets the class \"Test\" be registered again with
        // this case's style. That has to happen before the window is created.
        ResetWindowSystem();
        Log.Clear();
        TWndClass cls;
        cls.style = c.ClassTakesDouble ? CS_DBLCLKS : 0;
        cls.lpfnWndProc = TWindowProc::Bind<&TMessageLog::Proc>(&Log);
        cls.lpszClassName = "Test";
        RegisterClass(cls);
        const HWND w = Top(Bounds(0, 0, 100, 100));
        InputClick({10, 10});
        Pump();
        // The virtual clock moves at once, so the test does not really wait. The first click has
        // been read by then, which puts the whole pause between the two clicks.
        GetVirtualClock()->Advance(c.Pause);
        Pump();
        if (c.Told) {
            InputMouseMove({10 + c.Shift, 10});
            InputMouseDoubleDown({10 + c.Shift, 10});
            InputMouseUp({10 + c.Shift, 10});
        } else {
            InputClick({10 + c.Shift, 10});
        }
        Pump();
        EXPECT_EQ(Log.Names(w, {WM_SETCURSOR, WM_MOUSEMOVE, WM_PAINT, WM_NCPAINT, WM_ERASEBKGND, WM_MOUSEACTIVATE,
                                WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE,
                                WM_SETFOCUS, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
                  c.Expected);
    }
    // A third click in a row starts afresh.
    ResetWindowSystem();
    Log.Clear();
    // The reset took away what the fixture had prepared, and the last case registered its class
    // without CS_DBLCLKS, so SetUp has to run again before a window is made.
    SetUp();
    const HWND w = Top(Bounds(0, 0, 100, 100));
    // Three presses at one point with no time between them: the second completes a double click,
    // and the third must not pair with the second.
    InputDoubleClick(w, {1, 1});
    InputClick(w, {1, 1});
    Pump();
    EXPECT_EQ(Log.Names(w, {WM_SETCURSOR, WM_MOUSEMOVE, WM_PAINT, WM_NCPAINT, WM_ERASEBKGND, WM_MOUSEACTIVATE, WM_NCCREATE,
                            WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
                            WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
              (Names{"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLK", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}));
}

TEST_F(WinsysTest, TypingGivesKeyDownCharAndKeyUpWithTheShiftState) {
    const HWND top = Top(Bounds(0, 0, 100, 100));
    const HWND edit = Child(top, Bounds(0, 0, 50, 20));
    SetFocus(edit);
    Pump();
    Log.Clear();
    // Capitals and shifted signs are typed with Shift held: B as key 42 and ! as key 31, the 1,
    // each between a down and an up of key 10. The line feed becomes the Enter key, 0D, whose
    // character is a carriage return.
    InputTypeText("aB!\n");
    // A key that is down sets the top bit of the state, which makes the value negative. Zero or
    // more therefore means up.
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);  // Shift went down and up again
    Pump();
    std::vector<std::string> got;
    for (const auto& m : Log.Log)
        if (m.Wnd == edit)
            got.push_back(MessageName(m.Msg) + " " +
                          (m.Msg == WM_CHAR ? std::string(1, static_cast<char>(m.WParam)) : IntToHex(m.WParam, 2)));
    EXPECT_EQ(got, (Names{"KEYDOWN 41", "CHAR a", "KEYUP 41", "KEYDOWN 10", "KEYDOWN 42", "CHAR B", "KEYUP 42",
                          "KEYUP 10", "KEYDOWN 10", "KEYDOWN 31", "CHAR !", "KEYUP 31", "KEYUP 10", "KEYDOWN 0D",
                          "CHAR \r", "KEYUP 0D"}));
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    const auto ups = Log.Of(WM_KEYUP);
    // Bit 31 of LParam is the transition flag, which is set when a key is released.
    EXPECT_NE(ups[0].LParam & static_cast<LPARAM>(static_cast<Integer>(0x80000000u)), 0);

    // The key state of what was read, against that of what was given.
    Log.Clear();
    // The two states part here. GetAsyncKeyState follows the input as it is given, while
    // GetKeyState changes only when the message is read, so Shift counts as down for the first
    // alone until Pump.
    InputKeyDown(VK_SHIFT);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    Pump();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    InputKeyUp(VK_SHIFT);
    Pump();

    // Ctrl makes control characters, Alt system keys; lock keys toggle.
    Log.Clear();
    // Ctrl+C gives character 3, as C is the third letter. Alt+F gives WM_SYSCHAR instead of
    // WM_CHAR, so of the four inputs only Ctrl+C and the q reach the count of two.
    InputKeyPress('C', imCtrl);
    InputKeyPress('F', imAlt);
    InputKeyPress(VK_CAPITAL);
    InputTypeText("q");
    Pump();
    ASSERT_EQ(Log.Of(WM_CHAR).size(), 2u);
    EXPECT_EQ(Log.Of(WM_CHAR)[0].WParam, 3);
    // Caps Lock was pressed and released before the q, and its toggle stays on: the low bit of its
    // key state is 1 and the letter comes out as a capital.
    EXPECT_EQ(Log.Of(WM_CHAR)[1].WParam, 'Q');
    EXPECT_EQ(Log.Of(WM_SYSCHAR).size(), 1u);
    EXPECT_EQ(Log.Of(WM_SYSKEYDOWN).size(), 2u);  // Alt itself and F
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);

    // A character no key types arrives alone.
    Log.Clear();
    // These two bytes are one accented letter in UTF-8. Each byte arrives as a character message
    // of its own, with no key down or up around them.
    InputTypeText("\xC3\xA9");
    Pump();
    EXPECT_EQ(Log.Names(edit), (Names{"CHAR", "CHAR"}));
}

TEST_F(WinsysTest, FocusMovesBetweenWindowsAndWindowsThatCannotHoldIt) {
    const HWND top = Top(Bounds(0, 0, 100, 100));
    const HWND a = Child(top, Bounds(0, 0, 10, 10));
    const HWND b = Child(top, Bounds(20, 0, 10, 10));
    const HWND second = Top(Bounds(200, 0, 100, 100));
    const HWND c = Child(second, Bounds(0, 0, 10, 10));
    SetFocus(a);
    Log.Clear();
    // SetFocus returns the window that had the focus before. The loser hears of it first, and each
    // of the two messages names the other window in WParam.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(Log.Names(), (Names{"KILLFOCUS", "SETFOCUS"}));
    EXPECT_EQ(Log.Log[0].Wnd, a);
    EXPECT_EQ(Log.Log[0].WParam, static_cast<WPARAM>(b));
    EXPECT_EQ(Log.Log[1].Wnd, b);
    EXPECT_EQ(Log.Log[1].WParam, static_cast<WPARAM>(a));

    // Focus in another top-level window activates it first; the window's activation does not
    // take the focus to the form on the way.
    Log.Clear();
    SetFocus(c);
    EXPECT_EQ(GetActiveWindow(), second);
    // The two ACTIVATE messages are for the window going inactive and the one becoming active.
    // Only one SETFOCUS may follow, which shows that the focus went straight to the child.
    EXPECT_EQ(Log.Names(0, {WM_NCACTIVATE, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
              (Names{"ACTIVATE", "ACTIVATE", "KILLFOCUS", "SETFOCUS"}));
    EXPECT_EQ(Log.Of(WM_SETFOCUS)[0].Wnd, c);

    // Hidden and disabled windows are refused; hiding or disabling the focus takes it away.
    const HWND hidden = Child(second, Bounds(0, 0, 5, 5), WS_CHILD);
    EXPECT_EQ(SetFocus(hidden), 0u);
    EnableWindow(a, false);
    EXPECT_EQ(SetFocus(a), 0u);
    EXPECT_EQ(GetFocus(), c);
    ShowWindow(c, SW_HIDE);
    EXPECT_EQ(GetFocus(), 0u);
    // This also makes the first top-level window active again, so that destroying it below really
    // takes away the active window.
    SetFocus(b);
    EnableWindow(b, false);
    EXPECT_EQ(GetFocus(), 0u);
    // Destroying the active window activates the next one.
    DestroyWindow(top);
    EXPECT_EQ(GetActiveWindow(), second);
    // The focus goes to the window itself, as its child that had it earlier is still hidden.
    EXPECT_EQ(GetFocus(), second);
}

TEST_F(WinsysTest, CaptureKeepsADragWithItsWindowUntilReleased) {
    const HWND top = Top(Bounds(0, 0, 300, 100));
    const HWND a = Child(top, Bounds(0, 0, 100, 100));
    const HWND b = Child(top, Bounds(200, 0, 100, 100));
    // The handlers use the window they are called for, so whichever child is pressed takes the
    // capture and gives it up on release.
    Log.On[WM_LBUTTONDOWN] = [](HWND h, TMessage&) { SetCapture(h); };
    Log.On[WM_LBUTTONUP] = [](HWND, TMessage&) { ReleaseCapture(); };
    Pump();
    Log.Clear();
    // Two steps lead from (50,50) over (150,55) to (250,60). The end lies over the second child,
    // yet the moves and the release must go to the first, in its own coordinates.
    InputDrag({50, 50}, {250, 60}, 2);
    InputMouseMove({260, 60});
    Pump();
    std::vector<std::string> got;
    for (const auto& m : Log.Log)
        if (m.Msg == WM_MOUSEMOVE || m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONUP || m.Msg == WM_CAPTURECHANGED) {
            const TPoint p = PointFromLParam(m.LParam);
            got.push_back(MessageName(m.Msg) + (m.Wnd == a ? " a " : " b ") + std::to_string(p.X) + "," +
                          std::to_string(p.Y));
        }
    // CAPTURECHANGED comes after LBUTTONUP because the handler of the release lets the capture go;
    // its LParam is 0, hence 0,0. The next move goes by position again: x = 260 is 60 inside the
    // child that starts at 200.
    EXPECT_EQ(got, (Names{"MOUSEMOVE a 50,50", "LBUTTONDOWN a 50,50", "MOUSEMOVE a 150,55", "MOUSEMOVE a 250,60",
                          "LBUTTONUP a 250,60", "CAPTURECHANGED a 0,0", "MOUSEMOVE b 60,60"}));
    EXPECT_EQ(GetCapture(), 0u);

    // A window that takes the capture from another tells the first.
    SetCapture(a);
    Log.Clear();
    SetCapture(b);
    ASSERT_EQ(Log.Of(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(Log.Of(WM_CAPTURECHANGED)[0].Wnd, a);
    // LParam names the window that now has the capture.
    EXPECT_EQ(static_cast<HWND>(Log.Of(WM_CAPTURECHANGED)[0].LParam), b);
    DestroyWindow(b);
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(WinsysTest, TheWheelGoesToTheFocusAndUpToItsParents) {
    const HWND top = Top(Bounds(0, 0, 300, 100));
    const HWND a = Child(top, Bounds(0, 0, 100, 100));
    SetFocus(a);
    Pump();
    Log.Clear();
    // The point is over the top-level window and outside the focused child, so delivery by
    // position would skip the child altogether.
    InputWheel({250, 50}, -WHEEL_DELTA);
    Pump();
    const auto wheels = Log.Of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 2u);  // a, then DefWindowProc hands it to top
    EXPECT_EQ(wheels[0].Wnd, a);
    EXPECT_EQ(wheels[1].Wnd, top);
    // The wheel's turn is in the high word of WParam. It must be read as a signed number, or a
    // turn towards the user would look like a large positive one.
    EXPECT_EQ(static_cast<SmallInt>(HiWord(wheels[0].WParam)), -WHEEL_DELTA);
    EXPECT_EQ(PointFromLParam(wheels[0].LParam), (TPoint{250, 50}));
}

TEST_F(WinsysTest, ADisabledOwnerTakesNoClicksAndTheCaptionsCloseBoxCloses) {
    const HWND owner = Top(Bounds(0, 0, 200, 200));
    const HWND dialog = CreateWindowEx(0, "Test", "Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 300, 0,
                                       150, 100, owner);
    EnableWindow(owner, false);
    Pump();
    Log.Clear();
    // The point lies in the disabled owner. The click must neither reach it as a button message
    // nor take the activation from the dialog.
    InputClick({10, 10});
    Pump();
    EXPECT_TRUE(Log.Of(WM_LBUTTONDOWN).empty());
    EXPECT_EQ(GetActiveWindow(), dialog);

    // The close box sits at the caption's right end.
    const TRect r = GetWindowRect(dialog);
    // Six pixels in from the right and top edges is inside the close box. One press there sends
    // WM_CLOSE, and as nothing handles it here, the default is to destroy the window.
    InputClick({r.Right - 6, r.Top + 6});
    Pump();
    EXPECT_EQ(Log.Of(WM_NCLBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Log.Of(WM_CLOSE).size(), 1u);
    EXPECT_FALSE(IsWindow(dialog));
    // Clicking on a window by its handle first checks that a person could click there. A destroyed
    // window and a hidden one raise errors with different texts.
    EXPECT_NE(MessageOf<EWindowError>([&] { InputClick(dialog, {1, 1}); }).find("stale"), std::string::npos);
    ShowWindow(owner, SW_HIDE);
    EXPECT_NE(MessageOf<EWindowError>([&] { InputClick(owner, {1, 1}); }).find("not showing"), std::string::npos);
}

TEST_F(WinsysTest, ATrackedWindowHearsOnceThatTheMouseLeftIt) {
    const HWND top = Top(Bounds(0, 0, 300, 100));
    const HWND a = Child(top, Bounds(0, 0, 100, 100));
    // Every move asks again to be told when the mouse leaves. The request holds for one
    // WM_MOUSELEAVE only, and asking twice must not give two.
    Log.On[WM_MOUSEMOVE] = [](HWND h, TMessage&) {
        TTrackMouseEvent t;
        t.dwFlags = TME_LEAVE;
        t.hwndTrack = h;
        TrackMouseEvent(t);
    };
    InputMouseMove({10, 10});
    InputMouseMove({20, 10});
    Pump();
    EXPECT_TRUE(Log.Of(WM_MOUSELEAVE).empty());
    // The next move is over the top-level window. With the handler still in place that window
    // would ask as well, and would hear of the mouse leaving it at (500, 500).
    Log.On.clear();
    InputMouseMove({150, 10});
    InputMouseMove({500, 500});
    Pump();
    ASSERT_EQ(Log.Of(WM_MOUSELEAVE).size(), 1u);
    EXPECT_EQ(Log.Of(WM_MOUSELEAVE)[0].Wnd, a);
    TTrackMouseEvent query;
    // A query fills in the current request. Window 0 shows that the message already sent has used
    // it up.
    query.dwFlags = TME_QUERY;
    TrackMouseEvent(query);
    EXPECT_EQ(query.hwndTrack, 0u);
}

TEST_F(WinsysTest, ScrollBarsTakeFromTheClientAreaAndTellOfPresses) {
    const HWND w = Top(Bounds(0, 0, 200, 100));
    Log.Clear();
    ShowScrollBar(w, SB_VERT, true);
    const Integer bar = GetSystemMetrics(SM_CXVSCROLL);
    // The bar takes its width from the client area, and the window must hear of the new size
    // through WM_SIZE.
    EXPECT_EQ(GetClientRect(w), Rect(0, 0, 200 - bar, 100));
    ASSERT_FALSE(Log.Of(WM_SIZE).empty());
    EXPECT_EQ(Log.Of(WM_SIZE).back().LParam, MakeLParam(200 - bar, 100));

    TScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // With a range of 0 to 99 and a page of 20, the last position is 99 - 20 + 1 = 80, so the 500
    // asked for is cut to 80.
    si.nMax = 99;
    si.nPage = 20;
    si.nPos = 500;
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, si), 80);  // the last position a page of 20 allows
    // SetScrollPos returns the position before the change, which is the 80 set above, and leaves
    // the box at the top for the clicks below.
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 0), 80);
    EXPECT_THROW(GetScrollPos(w, 7), EWindowError);

    struct Case {
        const char* Part;
        TPoint P;
        Word Code;
    };
    // Nothing here answers WM_VSCROLL, so the box stays at position 0 in all three cases and y =
    // 70 remains in the track below it. The up arrow reports its press even though there is
    // nowhere to go.
    for (const Case& c : {Case{"down arrow", {200 - bar / 2, 95}, SB_LINEDOWN}, Case{"up arrow", {200 - bar / 2, 3}, SB_LINEUP},
                          Case{"track below the box", {200 - bar / 2, 70}, SB_PAGEDOWN}}) {
        SCOPED_TRACE(c.Part);
        Log.Clear();
        InputClick(c.P);
        Pump();
        const auto scrolls = Log.Of(WM_VSCROLL);
        // One click gives the action and then SB_ENDSCROLL on release. The client area must not
        // see the press.
        ASSERT_EQ(scrolls.size(), 2u);
        EXPECT_EQ(LoWord(scrolls[0].WParam), c.Code);
        EXPECT_EQ(LoWord(scrolls[1].WParam), SB_ENDSCROLL);
        EXPECT_TRUE(Log.Of(WM_LBUTTONDOWN).empty());
    }
}

TEST_F(WinsysTest, FramesMoveAndSizeAndScrollBoxesFollowTheMouse) {
    const HWND w = CreateWindowEx(0, "Test", "Form", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VSCROLL | WS_VISIBLE,
                                  50, 50, 200, 150, 0);
    const Integer frame = 4;
    Pump();
    Log.Clear();
    // The drag starts at y = 59, which is 9 below the window's top and so in the caption, and ends
    // at (130, 79). That is 30 to the right and 20 down, which takes the window from (50, 50) to
    // (80, 70).
    InputDrag({100, 50 + frame + 5}, {130, 75 + frame}, 3);  // by the caption
    Pump();
    EXPECT_EQ(GetWindowRect(w), Bounds(80, 70, 200, 150));
    EXPECT_EQ(Log.Of(WM_ENTERSIZEMOVE).size(), 1u);
    EXPECT_EQ(Log.Of(WM_EXITSIZEMOVE).size(), 1u);
    EXPECT_TRUE(Log.Of(WM_MOUSEMOVE).empty());

    Log.Clear();
    // The window now ends at x = 280, so 278 is on its 4 pixel border. Moving 40 to the right must
    // change the width from 200 to 240 and nothing else.
    InputDrag({80 + 200 - 2, 150}, {80 + 240 - 2, 150}, 2);  // by the right border
    Pump();
    EXPECT_EQ(GetWindowRect(w), Bounds(80, 70, 240, 150));
    ASSERT_FALSE(Log.Of(WM_SIZE).empty());
    EXPECT_EQ(static_cast<Integer>(LoWord(Log.Of(WM_SIZE).back().LParam)), GetClientRect(w).Right);

    TScrollInfo si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 99;
    si.nPage = 10;
    SetScrollInfo(w, SB_VERT, si);
    // The bar only reports where the box is dragged; the window has to set the position itself.
    // Without this handler the final position would not be 90.
    Log.On[WM_VSCROLL] = [](HWND h, TMessage& m) {
        if (LoWord(m.WParam) == SB_THUMBTRACK) SetScrollPos(h, SB_VERT, static_cast<SmallInt>(HiWord(m.WParam)));
    };
    Log.Clear();
    const TRect r = GetWindowRect(w);
    // This is the middle of the bar, measured from the right edge over the frame. The box at
    // position 0 begins below the arrow, which is as high as the bar is wide, and 2 more pixels
    // reach into it.
    const Integer barX = r.Right - frame - GetSystemMetrics(SM_CXVSCROLL) / 2;
    const TPoint boxTop = ClientToScreen(w, {0, GetSystemMetrics(SM_CXVSCROLL) + 2});
    // The drag ends 50 pixels below the window to show that the position stops at its limit, 99 -
    // 10 + 1 = 90, and that the box keeps following the mouse outside the bar.
    InputDrag({barX, boxTop.Y}, {barX, r.Bottom + 50}, 4);
    Pump();
    std::vector<Word> codes;
    std::vector<Integer> positions;
    for (const auto& m : Log.Of(WM_VSCROLL)) {
        codes.push_back(LoWord(m.WParam));
        positions.push_back(static_cast<SmallInt>(HiWord(m.WParam)));
    }
    // The checks below count back from the end, so the list must be long enough: at least one
    // tracking message, the final position and the end of scrolling.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    EXPECT_EQ(positions[positions.size() - 2], 90);  // the last position a page of 10 allows
    // The last entry belongs to SB_ENDSCROLL, which reports no position, so it is left out of the
    // order check.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end() - 1));
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 90);
}

TEST_F(WinsysTest, ANestedModalLoopRunsOnScriptedInputAndEndsClearlyWhenItRunsOut) {
    const HWND top = Top(Bounds(0, 0, 200, 200));
    struct TScript {
        std::vector<std::function<void()>> Steps;
        std::size_t Next = 0;
        // Runs when the program waits for a message and none is there. Each call carries out one
        // step and returns true so that the wait goes on; false says that no input will come.
        bool Give(Int64) {
            if (Next == Steps.size()) return false;
            Steps[Next++]();
            return true;
        }
    } script;
    SetWaitHook(TWaitHook::Bind<&TScript::Give>(&script));
    HWND dialog = 0;
    Integer loops = 0;
    // A click on the form shows a modal dialog and reads messages until it is gone.
    Log.On[WM_LBUTTONUP] = [&](HWND h, TMessage&) {
        // Releases over the dialog come through this handler too, and must not open another one.
        if (h != top) return;
        ++loops;
        dialog = CreateWindowEx(0, "Test", "Modal", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 250, 0, 150, 100, top);
        EnableWindow(top, false);
        // The loop watches its own copy, as the shared variable would change if another dialog
        // were opened meanwhile.
        const HWND shown = dialog;
        try {
            TMsg m;
            while (IsWindow(shown) && GetMessage(m)) {
                TranslateMessage(m);
                DispatchMessage(m);
            }
        } catch (...) {
            // GetMessage raises when the input runs out. The form has to be enabled again on this
            // way out as well, or it would stay dead after the error.
            EnableWindow(top, true);
            throw;
        }
        EnableWindow(top, true);
    };
    script.Steps = {[&] { InputClick({10, 10}); },                     // ignored: the form is disabled
                    [&] {
                        const TRect r = GetWindowRect(dialog);
                        InputClick({r.Right - 6, r.Top + 6});          // the close box
                    }};
    // The script is not used for this click. Its release opens the dialog inside Pump, and the
    // nested loop then empties the queue and draws the two steps one at a time, so Pump returns
    // only after the dialog has closed.
    InputClick(top, {5, 5});
    Pump();
    EXPECT_EQ(loops, 1);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(top));
    EXPECT_EQ(Log.Of(WM_LBUTTONDOWN).size(), 1u);  // only the click that opened the dialog

    // With nothing left to give, the loop ends in a clear error instead of waiting for ever.
    InputClick(top, {5, 5});
    // Both steps are used up, so the hook returns false and the error passes from GetMessage
    // through the handler and out of Pump.
    EXPECT_NE(MessageOf<EWindowError>([&] { Pump(); }).find("no input is left"), std::string::npos);
    EXPECT_TRUE(IsWindowEnabled(top));
    // The error left from inside a message handler, so this checks that the count of messages
    // being handled was wound back too.
    EXPECT_FALSE(InSendMessage());
    // The error ended the loop with the second dialog still open, so it is closed by hand. The
    // hook is taken away because it points to a local script that ends with the test.
    DestroyWindow(dialog);
    SetWaitHook(nullptr);
}

TEST_F(WinsysTest, TextApartFromItsKeysArrivesOnceAsCharactersAlone) {
    const HWND top = Top(Bounds(0, 0, 100, 100));
    const HWND edit = Child(top, Bounds(0, 0, 50, 20));
    SetFocus(edit);
    Pump();
    Log.Clear();
    // As the served page sends them: key downs without their characters, the text apart.
    InputKeyDown(VK_SHIFT);
    // This key down brings no character of its own; the A comes from InputText below. If both gave
    // one, the result would begin with two.
    InputKeyDownTextApart('A');
    InputText("A");
    InputKeyUp('A');
    InputKeyUp(VK_SHIFT);
    InputKeyDownTextApart(VK_BACK);  // no text comes for it: it types its own character
    InputKeyUp(VK_BACK);
    InputKeyDown(VK_CONTROL);
    // Ctrl+C has no text sent apart either, so the key down has to make the control character 3
    // itself.
    InputKeyDownTextApart('C');
    InputKeyUp('C');
    InputKeyUp(VK_CONTROL);
    InputText("b\n\xC3\xA9");
    Pump();
    std::string chars;
    for (const auto& m : Log.Of(WM_CHAR)) chars += static_cast<char>(m.WParam);
    // The literal is split after \\x03 because the b that follows is a hex digit and would be read
    // as part of the escape. The line feed given to InputText arrives as a carriage return.
    EXPECT_EQ(chars, "A\b\x03" "b\r\xC3\xA9");
    // The five are Shift, A, Backspace, Ctrl and C.
    EXPECT_EQ(Log.Of(WM_KEYDOWN).size(), 5u) << "InputText presses no keys";
}

TEST_F(WinsysTest, TheCaptionsBoxesMinimiseMaximiseRestoreAndAskForHelp) {
    const Cardinal Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE;
    const HWND w = Top(Bounds(100, 100, 200, 120), Style);
    const Integer Box = GetSystemMetrics(SM_CYCAPTION);
    // Right to left from the caption's end: close, maximise, minimise, one caption-high square each.
    auto BoxPoint = [&](Integer Index) {
        const TRect r = GetWindowRect(w);
        return TPoint{r.Right - 2 - Box * Index - Box / 2, r.Top + 2 + Box / 2};
    };
    struct TCase {
        Integer Index;
        Integer Hit;
    } Cases[] = {{0, HTCLOSE}, {1, HTMAXBUTTON}, {2, HTMINBUTTON}, {3, HTCAPTION}};
    // Index 3 is one square beyond the three boxes and must be plain caption, which shows that no
    // fourth box is there.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Index);
        const TPoint P = BoxPoint(C.Index);
        EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, MakeLParam(P.X, P.Y)), C.Hit);
    }
    InputClick(BoxPoint(1));
    Pump();
    EXPECT_TRUE(IsZoomed(w));
    // The same box now restores the window, and the bounds it had before being maximised must come
    // back exactly.
    InputClick(BoxPoint(1));
    Pump();
    EXPECT_FALSE(IsZoomed(w)) << "maximised, the box restores";
    EXPECT_EQ(GetWindowRect(w), Bounds(100, 100, 200, 120));
    InputClick(BoxPoint(2));
    Pump();
    EXPECT_TRUE(IsIconic(w));

    // Without those boxes, WS_EX_CONTEXTHELP shows the help box, which asks the window.
    const HWND d = Top(Bounds(400, 100, 200, 120), WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, WS_EX_CONTEXTHELP);
    const TRect r = GetWindowRect(d);
    // The help box stands where the maximise box was in the first window, one square to the left
    // of the close box.
    const TPoint Help{r.Right - 2 - Box - Box / 2, r.Top + 2 + Box / 2};
    EXPECT_EQ(SendMessage(d, WM_NCHITTEST, 0, MakeLParam(Help.X, Help.Y)), HTHELP);
    Log.Clear();
    InputClick(Help);
    Pump();
    ASSERT_EQ(Log.Of(WM_SYSCOMMAND).size(), 1u);
    // The click arrives as a system command, so the window can answer it or start the help mode.
    // It must not close the window, although the box is next to the close box.
    EXPECT_EQ(Log.Of(WM_SYSCOMMAND)[0].WParam, SC_CONTEXTHELP);
    EXPECT_TRUE(IsWindow(d));
}

TEST_F(WinsysTest, TheCursorIsTheClassesOverTheClientAreaAndASizingOneOverASizingBorder) {
    TWndClass c;
    c.lpszClassName = "Text";
    // A class with a cursor of its own, to be told from the fixture's class, over whose client
    // area cursor 0 is expected.
    c.hCursor = IDC_IBEAM;
    RegisterClass(c);
    const HWND w = Top(Bounds(100, 100, 200, 120), WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE);
    const HWND text = CreateWindowEx(0, "Text", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, w);
    // The window covers x from 100 to 300 and y from 100 to 220, so 101, 299 and 219 are on its
    // borders. Opposite corners share a diagonal cursor: (101, 101) and (299, 219) have one, (299,
    // 101) the other.
    struct TCase {
        TPoint At;
        HCURSOR Cursor;
    } Cases[] = {
        {{101, 150}, IDC_SIZEWE},   {{299, 150}, IDC_SIZEWE},   {{200, 101}, IDC_SIZENS},
        {{200, 219}, IDC_SIZENS},   {{101, 101}, IDC_SIZENWSE}, {{299, 219}, IDC_SIZENWSE},
        {{299, 101}, IDC_SIZENESW}, {{200, 110}, 0},            {{250, 200}, 0},  // the caption; the client area
        {ClientToScreen(text, {5, 5}), IDC_IBEAM},              {{20, 20}, 0},    // a class's own; the desktop
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.At.X) + "," + std::to_string(C.At.Y));
        InputMouseMove(C.At);
        // The cursor is chosen when the mouse message is read, not when the move is given, so the
        // queue has to be emptied before the check.
        Pump();
        EXPECT_EQ(GetCursor(), C.Cursor);
    }
}
