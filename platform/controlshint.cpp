// The hint window, the hint manager's timing on the window system's clock, and the mouse.
#include <algorithm>

#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/rtlconsts.h"

using namespace controls_detail;

// ---------------------------------------------------------------------------------------------
// THintWindow

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    FVisible = false;
    FParentColor = false;
    SetColor(clInfoBk);
    FFont->SetColor(clInfoText);
    FParentFont = false;
}

// The base class fills Params first. Style is then assigned, not or-ed, so the inherited style
// bits are dropped and a bare bordered popup remains, while ExStyle keeps what the base set. A
// zero WndParent makes it a top-level window, not clipped by a form.
void THintWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle |= WS_EX_TOPMOST;
    Params.WndParent = 0;
}

namespace {
constexpr Integer HintMargin = 2;
constexpr Cardinal HintFormat = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
}  // namespace

// Measures on the canvas of a 1 by 1 bitmap, so the hint window needs no handle yet. DT_CALCRECT
// makes DrawText change R instead of drawing. A text measured as 100 by 13 gives 110 by 19: 2 * (2
// + 1) on both axes, and 4 more in width because Paint moves the text 2 further right.
TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, void*) {
    TBitmap Measure;
    Measure.SetWidth(1);
    Measure.SetHeight(1);
    TCanvas* C = Measure.GetCanvas();
    C->SetFont(FFont);
    TRect R{0, 0, std::max(MaxWidth, 1), 0};
    const HDC DC = C->GetHandle();
    SelectObject(DC, FFont->GetHandle());
    DrawText(DC, AHint, R, HintFormat | DT_CALCRECT | DrawTextBiDiModeFlagsReadingOnly());
    // Room for the border and the margin on every side.
    return {0, 0, R.Width() + 2 * (HintMargin + 1) + 4, R.Height() + 2 * (HintMargin + 1)};
}

void THintWindow::ActivateHint(const TRect& Rect, const String& AHint) {
    SetCaption(AHint);
    const TSize Screen = GetScreenSize();
    TRect R = Rect;
    // Kept on the screen.
    if (R.Right > Screen.cx) R = OffsetRect(R, Screen.cx - R.Right, 0);
    if (R.Bottom > Screen.cy) R = OffsetRect(R, 0, Screen.cy - R.Bottom);
    // Left and top are corrected after right and bottom, so a hint larger than the screen shows
    // its beginning. On a screen 1000 wide, a hint from 0 to 1200 first moves to -200 and here
    // returns to 0.
    if (R.Left < 0) R = OffsetRect(R, -R.Left, 0);
    if (R.Top < 0) R = OffsetRect(R, 0, -R.Top);
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    // SetWindowPos below works on FHandle, so the handle must exist by then. ReleaseHandle may
    // have destroyed the previous one.
    HandleNeeded();
    FVisible = true;
    FShowing = true;
    // SWP_NOACTIVATE leaves the keyboard focus where the user is working.
    SetWindowPos(FHandle, HWND_TOPMOST, R.Left, R.Top, R.Width(), R.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
}

void THintWindow::ActivateHintData(const TRect& Rect, const String& AHint, void*) { ActivateHint(Rect, AHint); }

// True for the messages that should end a hint: keys, button presses and deactivation. Mouse
// movement is not among them; the manager follows that in MouseMoved.
bool THintWindow::IsHintMsg(TMsg& Msg) {
    const Cardinal M = Msg.message;
    return (M >= WM_KEYFIRST && M <= WM_KEYLAST) || M == WM_LBUTTONDOWN || M == WM_RBUTTONDOWN ||
           M == WM_MBUTTONDOWN || M == WM_NCLBUTTONDOWN || M == WM_ACTIVATEAPP || M == CM_DEACTIVATE;
}

// Destroys the window but keeps the object, so the manager can show it again through ActivateHint.
void THintWindow::ReleaseHandle() {
    FVisible = false;
    DestroyHandle();
}

void THintWindow::Paint() {
    TRect R = GetClientRect();
    R = InflateRect(R, -HintMargin, -HintMargin);
    // Uses up part of the 4 extra units of CalcHintRect. The text width must not fall below the
    // measured one, or lines would wrap differently from the measurement and be cut off.
    R.Left += 2;
    FCanvas->GetFont()->Assign(FFont);
    FCanvas->GetBrush()->SetStyle(bsClear);
    const HDC DC = FCanvas->GetHandle();
    SelectObject(DC, FFont->GetHandle());
    SetTextColor(DC, ColorToRGB(FFont->GetColor()));
    SetBkMode(DC, TRANSPARENT);
    DrawText(DC, GetCaption(), R, HintFormat | DrawTextBiDiModeFlagsReadingOnly());
}

// ---------------------------------------------------------------------------------------------
// THintManager

namespace {
// Both timers run on the one FTimerWindow; the ids let TimerProc tell them apart.
constexpr std::uintptr_t ShowTimer = 1;
constexpr std::uintptr_t HideTimer = 2;
constexpr const char* TimerClassName = "THintManagerTimer";
}  // namespace

// The part before the bar: "Save|Saves the file" gives "Save". Without a bar, find returns npos
// and substr yields the whole text.
String GetShortHint(const String& Hint) { return Hint.substr(0, Hint.find('|')); }

String GetLongHint(const String& Hint) {
    const auto Bar = Hint.find('|');
    return Bar == String::npos ? Hint : Hint.substr(Bar + 1);
}

THintManager::THintManager() = default;

THintManager::~THintManager() {
    // The watcher is bound to this manager, so it must be gone before the manager is, or the
    // control's destruction would call a dead object.
    if (FHintControl) FHintControl->RemoveDestroyWatcher(TClosure<void(TObject*)>::Bind<&THintManager::ControlDestroyed>(this));
    if (FTimerWindow && IsWindow(FTimerWindow)) DestroyWindow(FTimerWindow);
    delete FHintWindow;
    if (ControlHintManager == this) ControlHintManager = nullptr;
}

// Keeps at most one control watched. A closure bound to the same method and object stands for the
// one added earlier, which is how it is found for removal. A null Control just ends the watching.
void THintManager::Watch(TControl* Control) {
    const auto Watcher = TClosure<void(TObject*)>::Bind<&THintManager::ControlDestroyed>(this);
    if (FHintControl) FHintControl->RemoveDestroyWatcher(Watcher);
    FHintControl = Control;
    if (Control) Control->AddDestroyWatcher(Watcher);
}

void THintManager::ControlDestroyed(TObject* Sender) {
    if (Sender != FHintControl) return;
    FHintControl = nullptr;
    CancelHint();
}

bool THintManager::HintShowing() const { return FHintWindow && FHintWindow->HandleAllocated() && FHintWindow->GetVisible(); }

// The position is stored before the early return, so the hint opens where the pointer last was,
// not where it entered. Moves within one control neither restart the timer nor bring back a hint
// that has timed out.
void THintManager::MouseMoved(TControl* Control, const TPoint& ScreenPos) {
    FCursorPos = ScreenPos;
    if (Control == FHintControl) return;
    CancelHint();
    Watch(Control);
    if (!Control || !Control->HintShows()) return;
    // The timer window is made on first need, and again if it has been destroyed. Its class is
    // registered when GetClassInfo does not find it.
    if (!FTimerWindow || !IsWindow(FTimerWindow)) {
        TWndClass Class;
        if (!GetClassInfo(TimerClassName, Class)) {
            Class.lpszClassName = TimerClassName;
            RegisterClass(Class);
        }
        FTimerWindow = CreateWindowEx(0, TimerClassName, "", WS_POPUP, 0, 0, 0, 0, 0);
        SetWindowProc(FTimerWindow, TWindowProc::Bind<&THintManager::TimerProc>(this));
    }
    SetTimer(FTimerWindow, ShowTimer, static_cast<Cardinal>(std::max(FHintPause, 10)));
}

// Stops both timers and hides the window, but keeps FHintControl, so further moves over the same
// control do not start the hint again.
void THintManager::CancelHint() {
    if (FTimerWindow && IsWindow(FTimerWindow)) {
        KillTimer(FTimerWindow, ShowTimer);
        KillTimer(FTimerWindow, HideTimer);
    }
    if (FHintWindow) FHintWindow->ReleaseHandle();
}

void THintManager::TimerProc(HWND Wnd, TMessage& Message) {
    if (Message.Msg != WM_TIMER) {
        Message.Result = DefWindowProc(Wnd, Message);
        return;
    }
    // Window timers repeat until killed; this makes both of them fire once.
    KillTimer(Wnd, static_cast<std::uintptr_t>(Message.WParam));
    if (static_cast<std::uintptr_t>(Message.WParam) == ShowTimer)
        ShowHintNow();
    else if (FHintWindow)
        FHintWindow->ReleaseHandle();
}

void THintManager::ShowHintNow() {
    // The control may have been hidden or lost its hint during the pause, so its state is tested
    // again here.
    if (!FHintControl || !FHintControl->HintShows() || !FHintControl->GetShowing()) return;
    if (!FHintWindow) FHintWindow = new THintWindow(nullptr);
    THintInfo Info;
    Info.HintControl = FHintControl;
    Info.HintWindowClass = FHintWindow->ClassType();
    // Below the cursor's hot spot, as far as a cursor is tall.
    Info.HintPos = {FCursorPos.X, FCursorPos.Y + Theme().SmallIconSize + 4};
    Info.HintMaxWidth = GetScreenSize().cx / 2;
    Info.CursorRect = FHintControl->GetClientRect();
    Info.CursorPos = FHintControl->ScreenToClient(FCursorPos);
    Info.HideTimeout = FHintHidePause;
    Info.HintStr = GetShortHint(FHintControl->GetHint());
    if (ControlShowHintHook && !ControlShowHintHook(Info.HintStr, Info)) return;
    // The hook's handlers may have freed the control (the watcher forgot it) or emptied the text.
    if (!FHintControl || Info.HintStr.empty()) return;
    TRect R = FHintWindow->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
    R = OffsetRect(R, Info.HintPos.X, Info.HintPos.Y);
    FHintWindow->SetColor(Info.HintColor);
    FHintWindow->ActivateHintData(R, Info.HintStr, Info.HintData);
    // A timeout of zero or less leaves the hint up until CancelHint; 1 to 9 are raised to 10.
    if (Info.HideTimeout > 0) SetTimer(FTimerWindow, HideTimer, static_cast<Cardinal>(std::max(Info.HideTimeout, 10)));
}

// ---------------------------------------------------------------------------------------------
// TMouse

void TMouse::SetCapture(HWND Value) {
    if (!Value) {
        ReleaseCapture();
        return;
    }
    if (!IsWindow(Value)) throw EWindowError(Fmt(rtl::SNotLiveWindow, {HexOf(Value)}));
    ::SetCapture(Value);
}

Cardinal TMouse::GetRegWheelMessage() const { return RegisterWindowMessage("MSWHEEL_ROLLMSG"); }

// The settings live in this object and the theme; there is nothing outside to read again.
void TMouse::SettingChanged(Integer) {}
