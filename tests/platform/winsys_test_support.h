// A fixture for the window-system tests: a fresh window system, one window class whose procedure
// records every message and can be told how to answer some of them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input.h"
#include "platform/winsys.h"
#include "test_support.h"

// Proc copies these from the message before it is answered, so the Result is not kept.
struct TRecordedMessage {
    HWND Wnd;
    Cardinal Msg;
    WPARAM WParam;
    LPARAM LParam;
};

// A message outside the table comes back as "$" and its number in hex of at least four digits:
// 0x0400 gives "$0400".
inline std::string MessageName(Cardinal Msg) {
    static const std::unordered_map<Cardinal, std::string> names = {
        {WM_CREATE, "CREATE"}, {WM_DESTROY, "DESTROY"}, {WM_MOVE, "MOVE"}, {WM_SIZE, "SIZE"},
        {WM_ACTIVATE, "ACTIVATE"}, {WM_SETFOCUS, "SETFOCUS"}, {WM_KILLFOCUS, "KILLFOCUS"},
        {WM_ENABLE, "ENABLE"}, {WM_SETTEXT, "SETTEXT"}, {WM_GETTEXT, "GETTEXT"},
        {WM_GETTEXTLENGTH, "GETTEXTLENGTH"}, {WM_PAINT, "PAINT"}, {WM_CLOSE, "CLOSE"},
        {WM_ERASEBKGND, "ERASEBKGND"}, {WM_SHOWWINDOW, "SHOWWINDOW"}, {WM_SETCURSOR, "SETCURSOR"},
        {WM_MOUSEACTIVATE, "MOUSEACTIVATE"}, {WM_WINDOWPOSCHANGING, "WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WINDOWPOSCHANGED"}, {WM_NCCREATE, "NCCREATE"}, {WM_NCDESTROY, "NCDESTROY"},
        {WM_NCHITTEST, "NCHITTEST"}, {WM_NCPAINT, "NCPAINT"}, {WM_NCACTIVATE, "NCACTIVATE"},
        {WM_KEYDOWN, "KEYDOWN"}, {WM_KEYUP, "KEYUP"}, {WM_CHAR, "CHAR"}, {WM_SYSKEYDOWN, "SYSKEYDOWN"},
        {WM_SYSKEYUP, "SYSKEYUP"}, {WM_SYSCHAR, "SYSCHAR"}, {WM_TIMER, "TIMER"}, {WM_MOUSEMOVE, "MOUSEMOVE"},
        {WM_LBUTTONDOWN, "LBUTTONDOWN"}, {WM_LBUTTONUP, "LBUTTONUP"}, {WM_LBUTTONDBLCLK, "LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "RBUTTONDOWN"}, {WM_RBUTTONUP, "RBUTTONUP"}, {WM_MOUSEWHEEL, "MOUSEWHEEL"},
        {WM_CAPTURECHANGED, "CAPTURECHANGED"}, {WM_NCMOUSEMOVE, "NCMOUSEMOVE"},
        {WM_NCLBUTTONDOWN, "NCLBUTTONDOWN"}, {WM_NCLBUTTONUP, "NCLBUTTONUP"}, {WM_SYSCOMMAND, "SYSCOMMAND"},
    };
    auto it = names.find(Msg);
    return it != names.end() ? it->second : "$" + IntToHex(Msg, 4);
}

class TMessageLog {
public:
    std::vector<TRecordedMessage> Log;
    // How the procedure answers a message instead of DefWindowProc.
    std::unordered_map<Cardinal, std::function<void(HWND, TMessage&)>> On;

    void Proc(HWND Wnd, TMessage& Message) {
        // Recorded before it is answered, so messages sent while the answer runs stand after the
        // one that caused them.
        Log.push_back({Wnd, Message.Msg, Message.WParam, Message.LParam});
        // An entry in On takes the place of DefWindowProc entirely: a handler that wants the
        // default action too must call it and set Message.Result itself. It must not remove its
        // own entry while it runs, since the function being called lives in the map.
        if (auto it = On.find(Message.Msg); it != On.end())
            it->second(Wnd, Message);
        else
            Message.Result = DefWindowProc(Wnd, Message);
    }

    // The names of the messages Wnd got (0: every window), leaving out the hit tests and those in Skip.
    std::vector<std::string> Names(HWND Wnd = 0, std::set<Cardinal> Skip = {}) const {
        std::vector<std::string> out;
        for (const auto& m : Log)
            if ((Wnd == 0 || m.Wnd == Wnd) && m.Msg != WM_NCHITTEST && !Skip.count(m.Msg)) out.push_back(MessageName(m.Msg));
        return out;
    }
    // Unlike Names, this also finds WM_NCHITTEST. The result is a copy, so a later Clear leaves it
    // intact.
    std::vector<TRecordedMessage> Of(Cardinal Msg) const {
        std::vector<TRecordedMessage> out;
        for (const auto& m : Log)
            if (m.Msg == Msg) out.push_back(m);
        return out;
    }
    // Forgets the messages only; the answers set in On stay in force.
    void Clear() { Log.clear(); }
};

class WinsysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        TWndClass c;
        c.style = CS_DBLCLKS;
        // The class keeps a pointer to Log, so Log has to outlive the windows made from it.
        c.lpfnWndProc = TWindowProc::Bind<&TMessageLog::Proc>(&Log);
        c.Background = 0x00FFFFFF;
        c.lpszClassName = "Test";
        RegisterClass(c);
    }
    // Runs while Log still exists, so messages sent as the windows go have somewhere to be
    // recorded.
    void TearDown() override { ResetWindowSystem(); }

    // Takes edges and passes on a size: Rect(10, 20, 110, 70) makes a window of 100 by 50 at 10,
    // 20.
    HWND Top(const TRect& R, Cardinal Style = WS_POPUP | WS_VISIBLE, Cardinal ExStyle = 0) {
        return CreateWindowEx(ExStyle, "Test", "", Style, R.Left, R.Top, R.Width(), R.Height(), 0);
    }
    // A Style given here replaces the default, so it must include WS_CHILD itself.
    HWND Child(HWND Parent, const TRect& R, Cardinal Style = WS_CHILD | WS_VISIBLE) {
        return CreateWindowEx(0, "Test", "", Style, R.Left, R.Top, R.Width(), R.Height(), Parent);
    }
    Integer Pump() { return ProcessPendingMessages(); }

    TMessageLog Log;
};
