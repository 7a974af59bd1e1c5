// TWinControl: the window, children, painting, focus and the keyboard; TGraphicControl and
// TCustomControl.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/rtlconsts.h"

using namespace controls_detail;

// FWindowed must be true from the start: the parent tests it before casting a TControl to
// TWinControl, and it decides whether the control enters the tab list. The brush begins with the
// control's own colour and is owned here.
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    FWindowed = true;
    FBrush = new TBrush();
    FBrush->SetColor(FColor);
}

// The target constructor has finished before SetParentWindow runs, so if that call throws, the
// destructor still runs and frees the brush.
TWinControl::TWinControl(TComponent* AOwner, HWND ParentWindow) : TWinControl(AOwner) { SetParentWindow(ParentWindow); }

// Children are freed first, then the window, then the brush, because WMEraseBkgnd paints with
// FBrush for as long as the window can receive messages.
TWinControl::~TWinControl() {
    Destroying();
    // The children go with their parent, whoever owns them.
    while (!FControls.empty()) {
        // Remove clears the child's FParent before Free, so the child's destructor does not call
        // back into this parent's RemoveControl. It also shortens the list, which is what ends the
        // loop.
        TControl* Child = FControls.back();
        Remove(Child);
        Child->Free();
    }
    if (FHandle) DestroyHandle();
    if (FDockManager) FDockManager = TInterfacePtr<IDockManager>();
    delete FBrush;
}

// Binds messages to methods. Plain and system key messages share a handler, so a handler that must
// tell them apart looks at Message.Msg, as WMKeyDown does.
void TWinControl::Publish(TClassBuilder<TWinControl>& c) {
    c.Property<&TWinControl::GetHelpContext, &TWinControl::SetHelpContext>("HelpContext").Default(0);
    c.Message<WM_PAINT, &TWinControl::WMPaint>();
    c.Message<WM_ERASEBKGND, &TWinControl::WMEraseBkgnd>();
    c.Message<WM_SIZE, &TWinControl::WMSize>();
    c.Message<WM_MOVE, &TWinControl::WMMove>();
    c.Message<WM_SETFOCUS, &TWinControl::WMSetFocus>();
    c.Message<WM_KILLFOCUS, &TWinControl::WMKillFocus>();
    c.Message<WM_KEYDOWN, &TWinControl::WMKeyDown>();
    c.Message<WM_SYSKEYDOWN, &TWinControl::WMKeyDown>();
    c.Message<WM_KEYUP, &TWinControl::WMKeyUp>();
    c.Message<WM_SYSKEYUP, &TWinControl::WMKeyUp>();
    c.Message<WM_CHAR, &TWinControl::WMChar>();
    c.Message<WM_MOUSEWHEEL, &TWinControl::WMMouseWheel>();
    c.Message<WM_NCDESTROY, &TWinControl::WMNCDestroy>();
    c.Message<WM_SETCURSOR, &TWinControl::WMSetCursor>();
    c.Message<CM_MOUSEWHEEL, &TWinControl::CMMouseWheel>();
    c.Message<CM_CTL3DCHANGED, &TWinControl::CMCtl3DChanged>();
    c.Message<CM_DIALOGKEY, &TWinControl::CMDialogKey>();
    c.Message<CM_DIALOGCHAR, &TWinControl::CMDialogChar>();
}

// Makes a control with no owner inside a foreign window. Both arguments are checked before
// anything is created; the caller must free the result.
TWinControl* TWinControl::CreateParentedControl(TClass ControlClass, HWND ParentWindow) {
    if (!ControlClass || !ControlClass->InheritsFrom(TWinControl::StaticClass()))
        throw EInvalidOperation(Fmt(rtl::SNotWinControlClass, {ControlClass ? ControlClass->ClassName() : "nil"}));
    if (!IsWindow(ParentWindow)) throw EWindowError(Fmt(rtl::SNotLiveWindow, {HexOf(ParentWindow)}));
    auto* Control = static_cast<TWinControl*>(ControlClass->CreateComponent(nullptr));
    try {
        Control->SetParentWindow(ParentWindow);
    } catch (...) {
        // The control has no owner that would free it, so a refused parent window must not leave
        // it behind.
        Control->Free();
        throw;
    }
    return Control;
}

// ---------------------------------------------------------------------------------------------
// The window

namespace {
// The control whose CreateParams is asked only for the styles of the window it will have: its
// parent's window is not made for that.
const TWinControl* StylesOnlyOf = nullptr;
}  // namespace

// Fills in what CreateWnd needs from the fields. GetClientRect also calls it, just to learn the
// styles, so an override has to work when no window is about to be made.
void TWinControl::CreateParams(TCreateParams& Params) {
    Params.Caption = FText;
    // A parent control or a foreign parent window makes a child window; with neither it is a
    // popup, placed in screen coordinates.
    Params.Style = FParent || FParentWindow ? WS_CHILD : WS_POPUP;
    if (!FEnabled) Params.Style |= WS_DISABLED;
    Params.X = FLeft;
    Params.Y = FTop;
    Params.Width = FWidth;
    Params.Height = FHeight;
    // GetHandle would create the parent's window on demand. During a styles-only query the plain
    // field is read instead, so the result may be 0 there.
    Params.WndParent = !FParent ? FParentWindow : StylesOnlyOf == this ? FParent->FHandle : FParent->GetHandle();
    // InitWndProc gets this pointer back from the creation record and uses it to find the control
    // that belongs to the new window.
    Params.Param = this;
    Params.WindowClass.style = CS_DBLCLKS;
    Params.WindowClass.Background = CLR_NONE;  // the control erases with its brush
    Params.WinClassName = ClassName();
}

// Takes over the behaviour of an existing window class: its procedure becomes FDefWndProc, which
// DefaultHandler calls for whatever the control leaves alone. WinClassName is not changed, so the
// window is still registered under the control's own class name. An unknown class changes nothing.
void TWinControl::CreateSubClass(TCreateParams& Params, const String& ControlClassName) {
    TWndClass Class;
    if (GetClassInfo(ControlClassName, Class)) {
        FDefWndProc = Class.lpfnWndProc;
        Params.WindowClass.style = Class.style;
        Params.WindowClass.Background = Class.Background;
    }
}

// The procedure that classes registered by CreateWnd start with. On WM_NCCREATE it finds the
// control, binds it to the window and replaces itself with the control's MainWndProc, so later
// messages no longer pass here. Messages that cannot be matched to a control without a window get
// the default handling.
void TWinControl::InitWndProc(HWND Wnd, TMessage& Message) {
    if (Message.Msg == WM_NCCREATE && Message.LParam) {
        auto* Create = static_cast<TCreateStruct*>(
            MemoryFromAddress(static_cast<std::uintptr_t>(Message.LParam), sizeof(TCreateStruct)));
        auto* Control = static_cast<TWinControl*>(
            ObjectFromAddress(AddressOf(Create->lpCreateParams), TWinControl::StaticClass()));
        if (Control && !Control->FHandle) {
            // The control binds itself before its window's first message.
            Control->FHandle = Wnd;
            // FHandle and the registration are set before the message is passed on, because the
            // control's handlers may already use the handle while they process WM_NCCREATE.
            RegisterHandle(Wnd, Control);
            ::SetWindowProc(Wnd, TWindowProc::Bind<&TWinControl::MainWndProc>(Control));
            Control->MainWndProc(Wnd, Message);
            return;
        }
    }
    Message.Result = DefWindowProc(Wnd, Message);
}

void TWinControl::MainWndProc(HWND, TMessage& Message) { FWindowProc(Message); }

// The handle CreateWindowEx returns is not used: InitWndProc has stored it in FHandle by then, and
// CreateWnd checks that field.
void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
    CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style, Params.X, Params.Y,
                   Params.Width, Params.Height, Params.WndParent, 0, Params.Param);
}

// Creates the window in three steps: gather the parameters, register the window class if its name
// is new, then create. An exception leaves csCreating cleared.
void TWinControl::CreateWnd() {
    TCreateParams Params;
    CreateParams(Params);
    // A child window cannot exist without a parent window, so this fails with the control's name
    // before anything is registered.
    if ((Params.Style & WS_CHILD) && !Params.WndParent)
        throw EInvalidOperation(Fmt(rtl::SControlParentRequired, {NameOf(this)}));
    TWndClass Existing;
    // Controls with the same class name share one registration. The first to be created sets the
    // class style and background, and later ones reuse them.
    if (!GetClassInfo(Params.WinClassName, Existing)) {
        TWndClass Class = Params.WindowClass;
        Class.lpszClassName = Params.WinClassName;
        Class.lpfnWndProc = WindowProcOf<&TWinControl::InitWndProc>();
        RegisterClass(Class);
    }
    FControlState.Include(csCreating);
    try {
        CreateWindowHandle(Params);
    } catch (...) {
        FControlState.Exclude(csCreating);
        throw;
    }
    FControlState.Exclude(csCreating);
    // An override of CreateWindowHandle, or a creation that was never bound through InitWndProc,
    // would leave FHandle at 0; that is reported here and not at some later use.
    if (!FHandle) throw EWindowError(Fmt(rtl::SWindowNotCreated, {NameOf(this)}));
}

// Creates the window if there is none, aligns to it and then brings the showing state up to date.
// UpdateShowing may itself have called this method; the recursion ends because FHandle is set by
// the time it is called again.
void TWinControl::CreateHandle() {
    if (FHandle) return;
    CreateWnd();
    RealignToWindow();
    UpdateShowing();
}

void TWinControl::HandleNeeded() {
    if (FHandle) return;
    // Parents come first, since a child window needs its parent's. Creating the parent may already
    // have created this window through UpdateShowing, in which case CreateHandle returns at once.
    if (FParent) FParent->HandleNeeded();
    CreateHandle();
}

// Reading the handle creates the window, and those of its parents, when they are missing. Code
// that must not cause this reads FHandle or asks HandleAllocated.
HWND TWinControl::GetHandle() {
    HandleNeeded();
    return FHandle;
}

void TWinControl::DestroyWnd() {
    if (FHandle) DestroyWindow(FHandle);
}

// FHandle is not cleared here but in WMNCDestroy, which runs while DestroyWindow is working.
// csDestroyingHandle marks that time.
void TWinControl::DestroyHandle() {
    if (!FHandle) return;
    FControlState.Include(csDestroyingHandle);
    DestroyWnd();
    FControlState.Exclude(csDestroyingHandle);
}

// Replaces the window so that changed creation parameters take effect. A control without a window
// has nothing to replace and will use the new parameters when its window is made.
void TWinControl::RecreateWnd() {
    if (!FHandle) return;
    // This has to be read before the window goes, because destroying it also loses the focus.
    const bool HadFocus = GetFocus() == FHandle;
    DestroyHandle();
    UpdateShowing();
    // UpdateShowing recreates the window of a control that should show. A hidden one had a window
    // too, so it gets one back here, provided its parent has one or it has no parent.
    if (!FHandle && (FParent ? FParent->HandleAllocated() : true)) HandleNeeded();
    if (HadFocus && CanFocus()) ::SetFocus(FHandle);
}

// The default handling comes first because it still needs FHandle. Clearing FShowing makes the
// next UpdateShowing see a change, so that a recreated window is shown again.
void TWinControl::WMNCDestroy(TMessage& Message) {
    DefaultHandler(Message);
    UnregisterHandle(FHandle);
    FHandle = 0;
    FShowing = false;
}

// Accepts nothing but the handle the control already has; a window made elsewhere cannot be
// attached.
void TWinControl::SetWindowHandle(HWND Value) {
    if (Value == FHandle) return;
    throw EInvalidOperation(Fmt(rtl::SWindowHandleTaken, {NameOf(this), HexOf(Value)}));
}

// Puts the control into a window that is not a TWinControl. All checks come before DestroyHandle,
// so a refused value leaves the control as it was. A value of 0 takes it out again, and no new
// window is made then.
void TWinControl::SetParentWindow(HWND Value) {
    if (Value == FParentWindow) return;
    if (Value && !IsWindow(Value)) throw EWindowError(Fmt(rtl::SNotLiveWindow, {HexOf(Value)}));
    if (FParent) throw EInvalidOperation(Fmt(rtl::SParentWindowWithParent, {NameOf(this)}));
    DestroyHandle();
    FParentWindow = Value;
    UpdateShowing();
}

// Gives the code address of the procedure as a number, or 0 when there is none.
std::intptr_t TWinControl::GetDefWndProc() const noexcept {
    return FDefWndProc ? static_cast<std::intptr_t>(reinterpret_cast<std::uintptr_t>(FDefWndProc.Code())) : 0;
}

// A number cannot be turned back into a TWindowProc, so the accepted values are the current one
// and 0, which returns the control to DefWindowProc.
void TWinControl::SetDefWndProc(std::intptr_t Value) {
    if (Value == GetDefWndProc()) return;
    if (Value == 0) {
        FDefWndProc = TWindowProc();
        return;
    }
    throw EInvalidOperation(Fmt(rtl::SDefWndProcNumber, {HexOf(static_cast<std::uintptr_t>(Value))}));
}

// Brings window and FShowing into line with FVisible and the parents. A control shows if it is
// visible and its parent shows; without a parent it needs a window or a foreign parent window. So
// a visible control with none of these stays without a window.
void TWinControl::UpdateShowing() {
    const bool Now = FVisible && (FParent ? FParent->FShowing : (FHandle != 0 || FParentWindow != 0));
    if (Now && !FHandle) {
        CreateHandle();  // comes back here with the window made
        return;
    }
    if (Now == FShowing) return;
    // This is set before the children are visited, because they read FParent->FShowing to work out
    // their own state.
    FShowing = Now;
    if (FHandle) ShowWindow(FHandle, Now ? SW_SHOWNA : SW_HIDE);
    // Walks a copy, since creating or showing a child runs handlers that may change FControls.
    // Graphic children have no window and are skipped.
    for (TControl* Child : std::vector<TControl*>(FControls))
        if (Child->FWindowed) static_cast<TWinControl*>(Child)->UpdateShowing();
    // Sent after the children are done, so a handler sees the whole subtree in its new state.
    Perform(CM_SHOWINGCHANGED, 0, 0);
}

void TWinControl::WndProc(TMessage& Message) {
    const Cardinal Msg = Message.Msg;
    // A mouse message is offered first to a running drag, then to a graphic child, and last to
    // this control. The wheel is left out because its position is in screen coordinates, not
    // client coordinates; WMMouseWheel deals with it.
    if (Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST && Msg != WM_MOUSEWHEEL) {
        if (DragMouseMessage(this, Message)) return;
        if (IsControlMouseMsg(Message)) return;
    }
    TControl::WndProc(Message);
}

// Where a message ends up when no handler took it. With a window it goes on to the procedure from
// CreateSubClass or to DefWindowProc; without one the base class answers.
void TWinControl::DefaultHandler(TMessage& Message) {
    const Cardinal Msg = Message.Msg;
    // The control holds its text itself, so reading it is answered from there even when a window
    // exists. Setting it updates the control first and then the window.
    if (Msg == WM_GETTEXT || Msg == WM_GETTEXTLENGTH) return TControl::DefaultHandler(Message);
    if (Msg == WM_SETTEXT) {
        TControl::DefaultHandler(Message);
        if (!FHandle) return;  // the text is the control's; the window shows it when made
    }
    if (!FHandle) return TControl::DefaultHandler(Message);
    Message.Result = FDefWndProc ? CallWindowProc(FDefWndProc, FHandle, Message) : DefWindowProc(FHandle, Message);
}

// A mouse message for a graphic child (the one under the mouse, or the one that captured it)
// goes to that child, in its coordinates.
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
    TControl* Target = nullptr;
    TControl* Capture = GetCaptureControl();
    const TPoint P = LParamToPoint(Message.LParam);
    // Capture by a graphic child of this parent sends it the message wherever the mouse is.
    // Capture by anything else means the message is not for a child here, and capture by this
    // control itself leaves Target null, so it handles the message.
    if (Capture && Capture != this) {
        if (Capture->FParent != this || Capture->FWindowed) return false;
        Target = Capture;
    } else if (!Capture) {
        // Windowed children are left out because they receive their own messages. Disabled graphic
        // children are left out too, so a click on one falls to this control.
        Target = ControlAtPos(P, false, false);
    }
    if (!Target || Target->FWindowed) return false;
    // With the mouse at (50, 40) and the child at (30, 10), the child is given (20, 30).
    Message.Result = Target->Perform(Message.Msg, Message.WParam,
                                     PointToLParam({P.X - Target->FLeft, P.Y - Target->FTop}));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Children

TControl* TWinControl::GetControls(Integer Index) const {
    if (Index < 0 || Index >= GetControlCount())
        throw EListError(Fmt(rtl::SControlIndexError, {IntToStr(Index), NameOf(this), IntToStr(GetControlCount())}));
    return FControls[static_cast<std::size_t>(Index)];
}

// Follows the parents upwards from Control, at any depth. A control contains itself; null is
// contained in nothing.
bool TWinControl::ContainsControl(TControl* Control) const {
    while (Control && Control != this) Control = Control->FParent;
    return Control != nullptr;
}

// Links the child into the lists without messages, alignment or windows; InsertControl does the
// rest and has made sure that the child is not already here. FControls runs from back to front:
// painting goes forward through it and hit testing backward.
void TWinControl::Insert(TControl* AControl) {
    FControls.push_back(AControl);
    if (AControl->FWindowed) FTabList.push_back(static_cast<TWinControl*>(AControl));
    AControl->FParent = this;
}

// The counterpart of Insert: it unlinks but touches no window. The destructors use it directly,
// where RemoveControl would send notices and realign.
void TWinControl::Remove(TControl* AControl) {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    if (AControl->FWindowed)
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), static_cast<TWinControl*>(AControl)),
                       FTabList.end());
    AControl->FParent = nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
    if (!AControl || AControl->FParent == this) return;
    if (AControl == this) throw EInvalidOperation(Fmt(rtl::SControlParentSelf, {NameOf(this)}));
    // If this control already lies somewhere inside AControl, the link would close a ring and
    // every walk along FParent would run forever.
    if (AControl->FWindowed && static_cast<TWinControl*>(AControl)->ContainsControl(this))
        throw EInvalidOperation(Fmt(rtl::SControlParentCycle, {NameOf(AControl), NameOf(this)}));
    // RemoveControl on the old parent also destroys the child's window, so that a new one is made
    // under this parent.
    if (AControl->FParent) AControl->FParent->RemoveControl(AControl);
    // A control has either a parent control or a foreign parent window, not both; SetParentWindow
    // refuses the other direction.
    if (AControl->FWindowed) static_cast<TWinControl*>(AControl)->FParentWindow = 0;
    Insert(AControl);
    // While the control is being read from a stream these inherited settings are not pushed onto
    // it, since the stream supplies its own.
    if (!AControl->FControlState.Contains(csReadingState)) {
        AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
        AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
        AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
        if (AControl->FWindowed) {
            auto* W = static_cast<TWinControl*>(AControl);
            if (W->FParentCtl3D && W->FCtl3D != FCtl3D) {
                W->SetCtl3D(FCtl3D);
                // SetCtl3D clears the flag as if the value were the control's own, so it is set
                // again to keep following the parent.
                W->FParentCtl3D = true;
            }
        }
    }
    AControl->UpdateAnchorRules();
    // A windowed child gets its window here if this parent is showing. A graphic child just needs
    // its area of the parent painted.
    if (AControl->FWindowed)
        static_cast<TWinControl*>(AControl)->UpdateShowing();
    else
        AControl->Invalidate();
    if (AControl->FAlign != alNone) Realign();
    // The last parameter tells the handler what happened: 1 for a child inserted, 0 for one
    // removed.
    Perform(CM_CONTROLLISTCHANGE, static_cast<WPARAM>(AddressOf(AControl)), 1);
}

// The notice goes out while the child is still in the list, and the window is destroyed or the
// area invalidated while FParent is still set. A parent that is itself being destroyed sends no
// notice and does not realign.
void TWinControl::RemoveControl(TControl* AControl) {
    if (!AControl || AControl->FParent != this) return;
    if (!Destroying()) Perform(CM_CONTROLLISTCHANGE, static_cast<WPARAM>(AddressOf(AControl)), 0);
    if (AControl->FWindowed)
        static_cast<TWinControl*>(AControl)->DestroyHandle();
    else
        AControl->Invalidate();
    if (GetCaptureControl() == AControl) SetCaptureControl(nullptr);
    Remove(AControl);
    if (AControl->FAlign != alNone && !Destroying()) Realign();
}

// Returns the topmost direct child at Pos, given in this control's client coordinates, or null.
// Both searches run backwards because the last child in FControls is painted on top.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
    auto Hits = [&](TControl* C) {
        if (!C->FVisible || (!AllowDisabled && !C->FEnabled)) return false;
        if (!PtInRect(C->GetBoundsRect(), Pos)) return false;
        // The child has the last word, asked in its own coordinates, so one that is not a full
        // rectangle can let the mouse through to what lies behind.
        return C->Perform(CM_HITTEST, 0, PointToLParam({Pos.X - C->FLeft, Pos.Y - C->FTop})) != 0;
    };
    // Windows lie above the graphic controls their parent paints.
    if (AllowWinControls)
        for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
            if ((*It)->FWindowed && Hits(*It)) return *It;
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
        if (!(*It)->FWindowed && Hits(*It)) return *It;
    return nullptr;
}

// Looks at direct children alone, ignoring case, and returns the first match or null.
TControl* TWinControl::FindChildControl(const String& ControlName) const {
    for (TControl* C : FControls)
        if (SameText(C->GetName(), ControlName)) return C;
    return nullptr;
}

// Passes the same message record to the children in order, so a change made by one is seen by the
// next. The first child that sets a nonzero Result ends the round.
void TWinControl::Broadcast(TMessage& Message) {
    for (TControl* C : std::vector<TControl*>(FControls)) {
        C->FWindowProc(Message);
        if (Message.Result != 0) return;
    }
}

void TWinControl::BroadcastBytes(void* Message, std::size_t Size) {
    if (!Message && Size) throw EInvalidPointer("Message record without an address");
    TMessage M;
    // The caller's record may be shorter or longer than TMessage, so no more than the smaller size
    // is copied each way. The copy back lets the caller see Result. A size of 0 skips both copies,
    // as the address may then be null.
    const std::size_t N = std::min(Size, sizeof M);
    if (N) std::memcpy(&M, Message, N);
    Broadcast(M);
    if (N) std::memcpy(Message, &M, N);
}

// Shows the outer controls first, since a visible control inside a hidden parent would still not
// show. An override can bring the given child to the front, as a page control would its page.
void TWinControl::ShowControl(TControl*) {
    if (FParent) FParent->ShowControl(this);
    SetVisible(true);
}

void TWinControl::SetParent(TWinControl* AParent) { TControl::SetParent(AParent); }

void TWinControl::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    TControl::SetEnabled(Value);
    // Without a window nothing more is needed: CreateParams turns FEnabled into WS_DISABLED when
    // the window is made.
    if (FHandle) EnableWindow(FHandle, Value);
}

void TWinControl::SetZOrder(bool TopMost) {
    TControl::SetZOrder(TopMost);
    if (FHandle) SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Hands Proc the components that belong to Root: for Root itself first the owned ones without a
// parent, then the child controls that Root owns. A child with another owner is skipped.
void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
    if (Root == this)
        for (Integer I = 0; I < GetComponentCount(); ++I) {
            TComponent* C = GetComponents(I);
            if (!C->HasParent()) Proc(C);
        }
    for (TControl* C : std::vector<TControl*>(FControls))
        if (C->GetOwner() == Root) Proc(C);
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order) {
    auto It = std::find(FControls.begin(), FControls.end(), Child);
    if (It == FControls.end()) return;
    TControl* C = *It;
    FControls.erase(It);
    // The child is already out of the list here, so the count is one lower. With four children an
    // Order of 9 is clamped to 3, which is the end; a negative one becomes 0. The tab order is not
    // touched.
    FControls.insert(FControls.begin() + std::clamp<Integer>(Order, 0, GetControlCount()), C);
}

void TWinControl::Loaded() {
    TControl::Loaded();
    Realign();
}

void TWinControl::FontChanged(TObject* Sender) {
    TControl::FontChanged(Sender);
    if (Destroying()) return;
    TMessage M{CM_PARENTFONTCHANGED};
    Broadcast(M);
}

// Setting a value, even the same one, makes it the control's own and ends following the parent.
// Code that passes on the parent's value must set FParentCtl3D to true again afterwards.
void TWinControl::SetCtl3D(bool Value) {
    FParentCtl3D = false;
    if (FCtl3D == Value) return;
    FCtl3D = Value;
    Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value) {
    if (FParentCtl3D == Value) return;
    FParentCtl3D = Value;
    if (Value && FParent) {
        SetCtl3D(FParent->GetCtl3D());
        FParentCtl3D = true;
    }
}

void TWinControl::CMCtl3DChanged(TMessage&) {
    for (TWinControl* C : FTabList)
        if (C->FParentCtl3D) {
            C->SetCtl3D(FCtl3D);
            C->FParentCtl3D = true;
        }
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Bounds

TRect TWinControl::GetClientRect() {
    if (FHandle) return ::GetClientRect(FHandle);
    // Without a window: inside the frame of the styles the window will have, as the window
    // system will lay it out.
    TCreateParams Params;
    // The former value is kept and put back, also on an exception, because a CreateParams override
    // may ask another control for its client area and so nest this query.
    const TWinControl* Outer = std::exchange(StylesOnlyOf, this);
    try {
        CreateParams(Params);
    } catch (...) {
        StylesOnlyOf = Outer;
        throw;
    }
    StylesOnlyOf = Outer;
    const TRect Frame = GetWindowFrame(Params.Style, Params.ExStyle);
    // A width of 100 with a frame of 2 on each side leaves 96. A control smaller than its frame
    // gets 0, not a negative size.
    return {0, 0, std::max(0, FWidth - Frame.Left - Frame.Right), std::max(0, FHeight - Frame.Top - Frame.Bottom)};
}

// Does nothing when CheckNewSize refuses or when nothing changes. Otherwise the fields are set
// first, then the window, then the alignment of the children and of the control within its parent.
void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    if (!CheckNewSize(AWidth, AHeight)) return;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const bool Sized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FHandle) {
        // SetWindowPos sends WM_SIZE and WM_MOVE back to this control. The flag makes their
        // handlers leave the fields and the alignment alone, as this method does that work itself;
        // it must be cleared on an exception too, or later outside moves would be ignored.
        FSettingBounds = true;
        try {
            SetWindowPos(FHandle, 0, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        } catch (...) {
            FSettingBounds = false;
            throw;
        }
        FSettingBounds = false;
    }
    UpdateAnchorRules();
    if (Sized) Realign();
    RequestAlign();
    // OnResize-style work waits until loading is over and is not done for a mere move.
    if (Sized && !FComponentState.Contains(csLoading)) Resize();
}

// The window moved or sized from outside (its frame): the control follows.
void TWinControl::WMSize(TMessage& Message) {
    DefaultHandler(Message);
    if (FSettingBounds || !FHandle) return;
    const TRect R = GetWindowRect(FHandle);
    // The window rectangle is in screen coordinates, while FLeft and FTop count from the client
    // area of the parent. A top-level window keeps screen coordinates.
    const TPoint P = FParent && FParent->FHandle ? ::ScreenToClient(FParent->FHandle, R.TopLeft())
                     : FParentWindow                ? ::ScreenToClient(FParentWindow, R.TopLeft())
                                                    : R.TopLeft();
    if (R.Width() == FWidth && R.Height() == FHeight) return;
    // The position is taken over together with the size, because dragging the left or top edge
    // changes both.
    FLeft = P.X;
    FTop = P.Y;
    FWidth = R.Width();
    FHeight = R.Height();
    UpdateAnchorRules();
    Realign();
    RequestAlign();
    Resize();
}

void TWinControl::WMMove(TMessage& Message) {
    DefaultHandler(Message);
    if (FSettingBounds || !FHandle) return;
    const TRect R = GetWindowRect(FHandle);
    const TPoint P = FParent && FParent->FHandle ? ::ScreenToClient(FParent->FHandle, R.TopLeft())
                     : FParentWindow                ? ::ScreenToClient(FParentWindow, R.TopLeft())
                                                    : R.TopLeft();
    // A move alone does not change the client area, so the children need no new alignment.
    FLeft = P.X;
    FTop = P.Y;
}

// ---------------------------------------------------------------------------------------------
// Painting

void TWinControl::Invalidate() {
    // An opaque control paints every pixel itself, so its background is not erased first, which
    // avoids flicker.
    if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
    if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
    const auto DC = static_cast<HDC>(Message.WParam);
    if (!DC) return;
    FillRect(DC, GetClientRect(), FBrush->GetHandle());
    // Tells the window system that the background is done. The window class has no background of
    // its own, so this brush is what fills it.
    Message.Result = 1;
}

void TWinControl::WMPaint(TMessage& Message) { PaintHandler(Message); }

namespace {
// Paints Width x Height pixels through Paint into a memory context that starts with what DC has
// at X, Y, then copies them back there: how a control is drawn at an offset into any context.
template <class F>
void PaintThroughBuffer(HDC DC, Integer X, Integer Y, Integer Width, Integer Height, F&& Paint) {
    if (Width <= 0 || Height <= 0) return;
    const HDC Memory = CreateCompatibleDC(DC);
    const HBITMAP Bitmap = CreateCompatibleBitmap(DC, Width, Height);
    const HGDIOBJ Old = SelectObject(Memory, Bitmap);
    try {
        // What is already on the target is fetched first, so places the painter leaves out keep
        // what lay beneath. That is how a control can be partly transparent.
        BitBlt(Memory, 0, 0, Width, Height, DC, X, Y, SRCCOPY);
        Paint(Memory);
        BitBlt(DC, X, Y, Width, Height, Memory, 0, 0, SRCCOPY);
    } catch (...) {
        SelectObject(Memory, Old);
        DeleteDC(Memory);
        DeleteObject(Bitmap);
        throw;
    }
    // The bitmap has to be deselected before it can be deleted, hence the old object goes back
    // first, here and on an exception.
    SelectObject(Memory, Old);
    DeleteDC(Memory);
    DeleteObject(Bitmap);
}
}  // namespace

// A context in WParam means someone else wants the picture, as PaintTo does, and it is used as it
// is. Without one the window paints itself, and BeginPaint must then be matched by EndPaint on
// every way out.
void TWinControl::PaintHandler(TMessage& Message) {
    auto DC = static_cast<HDC>(Message.WParam);
    TPaintStruct PS;
    const bool Began = DC == 0;
    if (Began) {
        if (!FHandle) return;
        DC = BeginPaint(FHandle, PS);
    }
    try {
        // Buffering applies to the window's own painting; with a context passed in, the caller
        // decides about it.
        if (FDoubleBuffered && Began) {
            const TRect R = GetClientRect();
            PaintThroughBuffer(DC, 0, 0, R.Width(), R.Height(), [&](HDC Memory) {
                // The background is erased again inside the buffer, so that old pixels copied from
                // the window do not show through the new picture.
                Perform(WM_ERASEBKGND, static_cast<WPARAM>(Memory), static_cast<LPARAM>(Memory));
                PaintWindow(Memory);
                PaintControls(Memory, nullptr);
            });
        } else {
            // The control's own surface comes first and the graphic children are drawn over it.
            PaintWindow(DC);
            PaintControls(DC, nullptr);
        }
    } catch (...) {
        if (Began) EndPaint(FHandle, PS);
        throw;
    }
    if (Began) EndPaint(FHandle, PS);
}

void TWinControl::PaintWindow(HDC DC) { PaintBevels(DC); }

// Paints the graphic children from back to front, beginning at First or at the rearmost when it is
// null. If First is not a child, nothing is painted.
void TWinControl::PaintControls(HDC DC, TControl* First) {
    auto It = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
    for (; It != FControls.end(); ++It) {
        TControl* C = *It;
        // Windowed children paint themselves. At design time hidden controls are drawn too, so
        // that they can still be seen and selected.
        if (C->FWindowed || !(C->FVisible || FComponentState.Contains(csDesigning))) continue;
        TRect Clip;
        GetClipBox(DC, Clip);
        if (IsRectEmpty(IntersectRect(Clip, C->GetBoundsRect()))) continue;
        // The buffer puts the child's top left corner at (0, 0), so it paints in its own
        // coordinates and cannot draw outside its bounds.
        PaintThroughBuffer(DC, C->FLeft, C->FTop, C->FWidth, C->FHeight, [&](HDC Memory) {
            C->FControlState.Include(csPaintCopy);
            C->Perform(WM_PAINT, static_cast<WPARAM>(Memory), 0);
            C->FControlState.Exclude(csPaintCopy);
        });
    }
}

// Draws the whole control into any context. The graphic children come with WM_PAINT, but windowed
// children would normally paint into their own windows, so they are drawn here by recursion.
void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
    const TRect R = GetClientRect();
    PaintThroughBuffer(DC, X, Y, std::max(FWidth, R.Width()), std::max(FHeight, R.Height()), [&](HDC Memory) {
        Perform(WM_ERASEBKGND, static_cast<WPARAM>(Memory), 0);
        Perform(WM_PAINT, static_cast<WPARAM>(Memory), 0);
        for (TControl* C : FControls)
            if (C->FWindowed && C->FVisible) static_cast<TWinControl*>(C)->PaintTo(Memory, C->FLeft, C->FTop);
    });
}

// Bevels and the border lie inside the client area, in the theme's colours; the alignment of the
// children keeps clear of them (AdjustClientRect).
void TWinControl::PaintBevels(HDC DC) {
    if (FBevelKind == bkNone) return;
    TRect R = GetClientRect();
    auto Edge = [&](TBevelCut Cut) {
        if (Cut == bvNone) return;
        // A raised edge is light at the top left and dark at the bottom right; a lowered one is
        // the reverse. The later tests override the earlier ones, so bvSpace is drawn in the face
        // colour even for a flat bevel.
        Integer TopLeft = COLOR_BTNHIGHLIGHT, BottomRight = COLOR_BTNSHADOW;
        if (Cut == bvLowered) std::swap(TopLeft, BottomRight);
        if (FBevelKind == bkFlat) TopLeft = BottomRight = COLOR_BTNSHADOW;
        if (Cut == bvSpace) TopLeft = BottomRight = COLOR_BTNFACE;
        // Each turn draws a ring one pixel wide and then shrinks R on the sides it drew. With a
        // width of 2 and all edges, 0 to 100 becomes 2 to 98, and the inner bevel starts from
        // there.
        for (Integer I = 0; I < FBevelWidth; ++I) {
            if (FBevelEdges.Contains(beLeft)) FillRect(DC, {R.Left, R.Top, R.Left + 1, R.Bottom}, GetSysColorBrush(TopLeft));
            if (FBevelEdges.Contains(beTop)) FillRect(DC, {R.Left, R.Top, R.Right, R.Top + 1}, GetSysColorBrush(TopLeft));
            if (FBevelEdges.Contains(beRight))
                FillRect(DC, {R.Right - 1, R.Top, R.Right, R.Bottom}, GetSysColorBrush(BottomRight));
            if (FBevelEdges.Contains(beBottom))
                FillRect(DC, {R.Left, R.Bottom - 1, R.Right, R.Bottom}, GetSysColorBrush(BottomRight));
            R = {R.Left + (FBevelEdges.Contains(beLeft) ? 1 : 0), R.Top + (FBevelEdges.Contains(beTop) ? 1 : 0),
                 R.Right - (FBevelEdges.Contains(beRight) ? 1 : 0), R.Bottom - (FBevelEdges.Contains(beBottom) ? 1 : 0)};
        }
    };
    Edge(FBevelOuter);
    if (FBevelKind != bkFlat) Edge(FBevelInner);
}

// Takes the border and the bevels off the area used to align children. It must count the bevels as
// PaintBevels draws them: with a border of 3, both cuts and a bevel width of 2, the left side
// moves in by 3 + 4 = 7.
void TWinControl::AdjustClientRect(TRect& Rect) {
    Rect = InflateRect(Rect, -FBorderWidth, -FBorderWidth);
    if (FBevelKind == bkNone) return;
    const Integer Cuts = (FBevelOuter != bvNone ? 1 : 0) + (FBevelKind != bkFlat && FBevelInner != bvNone ? 1 : 0);
    const Integer W = Cuts * FBevelWidth;
    if (FBevelEdges.Contains(beLeft)) Rect.Left += W;
    if (FBevelEdges.Contains(beTop)) Rect.Top += W;
    if (FBevelEdges.Contains(beRight)) Rect.Right -= W;
    if (FBevelEdges.Contains(beBottom)) Rect.Bottom -= W;
}

// Defines a setter for the field of the same name. These values feed AdjustClientRect and
// PaintBevels, so each change needs both a new alignment and a repaint.
#define ZEL_BEVEL_SETTER(Name, Type)         \
    void TWinControl::Set##Name(Type Value) { \
        if (F##Name == Value) return;         \
        F##Name = Value;                      \
        Realign();                            \
        Invalidate();                         \
    }
ZEL_BEVEL_SETTER(BevelEdges, TBevelEdges)
ZEL_BEVEL_SETTER(BevelInner, TBevelCut)
ZEL_BEVEL_SETTER(BevelOuter, TBevelCut)
ZEL_BEVEL_SETTER(BevelKind, TBevelKind)
ZEL_BEVEL_SETTER(BevelWidth, TBevelWidth)
ZEL_BEVEL_SETTER(BorderWidth, TBorderWidth)
#undef ZEL_BEVEL_SETTER

// ---------------------------------------------------------------------------------------------
// Focus and tab order

bool TWinControl::CanFocus() {
    // One hidden or disabled control anywhere up the chain is enough to refuse the focus.
    for (TControl* C = this; C; C = C->FParent)
        if (!C->FVisible || !C->FEnabled) return false;
    return true;
}

// The first test matters: without a window FHandle is 0, which would equal the result of GetFocus
// when nothing has the focus.
bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

// Throws when the control or one of its parents is hidden or disabled; callers that are unsure ask
// CanFocus first. OnEnter is fired from WMSetFocus, not from here.
void TWinControl::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation(Fmt(rtl::SCannotFocus, {NameOf(this)}));
    TWinControl* Root = GetRootParent(this);
    if (Root) Root->HandleNeeded();
    HandleNeeded();
    ::SetFocus(FHandle);
}

void TWinControl::WMSetFocus(TMessage& Message) {
    DefaultHandler(Message);
    DoEnter();
}

void TWinControl::WMKillFocus(TMessage& Message) {
    DefaultHandler(Message);
    DoExit();
}

void TWinControl::DoEnter() { Fire(FOnEnter, this); }
void TWinControl::DoExit() { Fire(FOnExit, this); }

// The position among the parent's windowed children, or -1 without a parent.
TTabOrder TWinControl::GetTabOrder() const {
    if (!FParent) return -1;
    const auto& L = FParent->FTabList;
    auto It = std::find(L.begin(), L.end(), this);
    return It == L.end() ? TTabOrder(-1) : static_cast<TTabOrder>(It - L.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
    if (!FParent) return;
    auto& L = FParent->FTabList;
    auto It = std::find(L.begin(), L.end(), this);
    if (It == L.end()) return;
    L.erase(It);
    // The position counts in the list without this control. Setting A to 2 in A, B, C leaves B, C
    // and gives B, C, A. A negative or too large value puts it last.
    const auto Pos = Value < 0 ? L.size() : std::min<std::size_t>(static_cast<std::size_t>(Value), L.size());
    L.insert(L.begin() + static_cast<std::ptrdiff_t>(Pos), this);
    Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::SetTabStop(bool Value) {
    if (FTabStop == Value) return;
    FTabStop = Value;
    Perform(CM_TABSTOPCHANGED, 0, 0);
}

// Lists all windowed descendants depth first: each control is followed by its own children before
// its next sibling. The lambda receives itself as an argument because it cannot name itself.
std::vector<TWinControl*> TWinControl::TabOrderList() {
    std::vector<TWinControl*> Result;
    auto Walk = [&](auto& Self, TWinControl* Parent) -> void {
        for (TWinControl* C : Parent->FTabList) {
            Result.push_back(C);
            Self(Self, C);
        }
    };
    Walk(Walk, this);
    return Result;
}

void TWinControl::GetTabOrderList(TList* List) {
    if (!List) return;
    for (TWinControl* C : TabOrderList()) List->Add(C);
}

// Goes once round the tab order from CurControl and returns the first control that passes the
// tests, or null. CheckParent limits the choice to direct children.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) {
    const std::vector<TWinControl*> List = TabOrderList();
    if (List.empty()) return nullptr;
    const auto N = static_cast<std::ptrdiff_t>(List.size());
    auto It = std::find(List.begin(), List.end(), CurControl);
    // An unknown or null CurControl starts just outside the end, so the first step lands on index
    // 0 going forward and on the last one going backward.
    std::ptrdiff_t Start = It == List.end() ? (GoForward ? N - 1 : 0) : It - List.begin();
    for (std::ptrdiff_t Step = 1; Step <= N; ++Step) {
        // The remainder of a negative number is negative in C++, so N is added before a second
        // remainder. With five controls, one step back from 0 gives -1, then 4.
        const std::ptrdiff_t I = ((GoForward ? Start + Step : Start - Step) % N + N) % N;
        TWinControl* C = List[static_cast<std::size_t>(I)];
        if (C == CurControl) continue;
        if ((!CheckTabStop || C->FTabStop) && (!CheckParent || C->FParent == this) && C->CanFocus()) return C;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    if (TWinControl* Next = FindNextControl(CurControl, GoForward, CheckTabStop, false)) Next->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// The keyboard

void TWinControl::KeyDown(Word& Key, TShiftState Shift) { Fire(FOnKeyDown, this, Key, Shift); }
void TWinControl::KeyUp(Word& Key, TShiftState Shift) { Fire(FOnKeyUp, this, Key, Shift); }
void TWinControl::KeyPress(char& Key) { Fire(FOnKeyPress, this, Key); }

// A key down or up through its handler: a handler that clears the key swallows the message.
bool TWinControl::DoKey(TMessage& Message, void (TWinControl::*Handler)(Word&, TShiftState)) {
    // A control with this style fires no key events and leaves the message to the default
    // handling.
    if (FControlStyle.Contains(csNoStdEvents)) return false;
    const auto R = MessageAs<TWMKey>(Message);
    Word Key = R.CharCode;
    (this->*Handler)(Key, KeyDataToShiftState(R.KeyData));
    if (Key == 0) return true;
    // A handler may replace the key by another one; the default handling then sees the new key.
    Message.WParam = Key;
    return false;
}

bool TWinControl::DoKeyDown(TMessage& Message) { return DoKey(Message, &TWinControl::KeyDown); }
bool TWinControl::DoKeyUp(TMessage& Message) { return DoKey(Message, &TWinControl::KeyUp); }

bool TWinControl::DoKeyPress(TMessage& Message) {
    if (FControlStyle.Contains(csNoStdEvents)) return false;
    char Key = static_cast<char>(Message.WParam & 0xFF);
    KeyPress(Key);
    if (Key == 0) return true;
    // The cast to unsigned char keeps characters above 127 from being sign-extended into a huge
    // WParam where char is signed.
    Message.WParam = static_cast<unsigned char>(Key);
    return false;
}

void TWinControl::WMKeyDown(TMessage& Message) {
    // Tab, the arrows, Enter and Escape are dialog keys unless the control wants them: the form
    // (the topmost parent) hears them first as CM_DIALOGKEY, before any key event, and a key it
    // takes goes no further.
    const Word Key = static_cast<Word>(Message.WParam);
    // The four arrow keys have consecutive codes from VK_LEFT to VK_DOWN, so a range test covers
    // them. Other keys give 0 and skip the dialog handling.
    const Integer Want = Key == VK_TAB                      ? DLGC_WANTTAB
                         : Key >= VK_LEFT && Key <= VK_DOWN ? DLGC_WANTARROWS
                         : Key == VK_RETURN || Key == VK_ESCAPE ? DLGC_WANTALLKEYS
                                                                : 0;
    // A control can keep such a key in two ways: by the matching bit in its WM_GETDLGCODE answer,
    // or by a nonzero answer to CM_WANTSPECIALKEY. System keys do not come through here as dialog
    // keys.
    if (Want && Message.Msg == WM_KEYDOWN && !(Perform(WM_GETDLGCODE, 0, 0) & Want) &&
        Perform(CM_WANTSPECIALKEY, Key, Message.LParam) == 0) {
        if (TWinControl* Root = GetRootParent(this)) {
            if (Root->Perform(CM_DIALOGKEY, Key, Message.LParam) != 0) {
                Message.Result = 0;
                return;
            }
            // A root that is no form has no one to move the focus on Tab: it does so itself.
            if (Key == VK_TAB) {
                // Shift reverses the direction. Tab counts as used even when there is no other
                // control to go to.
                Root->SelectNext(this, !KeyDataToShiftState(static_cast<Integer>(Message.LParam)).Contains(ssShift), true);
                Message.Result = 0;
                return;
            }
        }
    }
    if (!DoKeyDown(Message)) DefaultHandler(Message);
}

// Each windowed child handles this message the same way, so it travels down the whole tree until
// some control answers with a nonzero Result.
void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

void TWinControl::WMKeyUp(TMessage& Message) {
    if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
    if (!DoKeyPress(Message)) DefaultHandler(Message);
}

// ---------------------------------------------------------------------------------------------
// The wheel

void TWinControl::WMMouseWheel(TMessage& Message) {
    MouseWheelHandler(Message);
    if (Message.Result == 0) DefaultHandler(Message);  // on to the parent
}

void TWinControl::MouseWheelHandler(TMessage& Message) {
    // The wheel goes through CM_MOUSEWHEEL to DoMouseWheel, and the result says whether it was
    // used.
    Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

void TWinControl::CMMouseWheel(TMessage& Message) {
    const auto R = MessageAs<TWMMouseWheel>(Message);
    const TShiftState Shift = MouseShiftState(static_cast<WPARAM>(static_cast<Word>(R.Keys)));
    Message.Result = DoMouseWheel(Shift, R.WheelDelta, {R.XPos, R.YPos}) ? 1 : 0;
}

bool TWinControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
    bool Handled = false;
    // A handler that takes the turn here ends it: the delta is not added to the accumulator and no
    // up or down event follows.
    Fire(FOnMouseWheel, this, Shift, WheelDelta, MousePos, Handled);
    if (Handled) return true;
    // Every whole notch goes to the up and down events (a delta of three notches is three turns,
    // whoever takes the first); what is left waits for the next turn.
    FWheelAccumulator += WheelDelta;
    // WHEEL_DELTA is 120. A delta of 300 gives two up events and leaves 60; another 60 then makes
    // the third. A negative delta works the same way towards down and first uses up a positive
    // rest.
    while (std::abs(FWheelAccumulator) >= WHEEL_DELTA) {
        const bool Up = FWheelAccumulator > 0;
        FWheelAccumulator += Up ? -WHEEL_DELTA : WHEEL_DELTA;
        if (Up ? DoMouseWheelUp(Shift, MousePos) : DoMouseWheelDown(Shift, MousePos)) Handled = true;
    }
    return Handled;
}

bool TWinControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
    bool Handled = false;
    Fire(FOnMouseWheelDown, this, Shift, MousePos, Handled);
    return Handled;
}

bool TWinControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
    bool Handled = false;
    Fire(FOnMouseWheelUp, this, Shift, MousePos, Handled);
    return Handled;
}

// Over its own client area a control shows Screen.Cursor when that is set, else the cursor of the
// graphic child under the mouse, else its own (a designed control: its drag cursor); crDefault
// leaves it to the parents and the window class.
void TWinControl::WMSetCursor(TMessage& Message) {
    // A child window passes this message up to its parent, with the child's handle in WParam. Such
    // a message and those for the frame are left to the default handling.
    if (static_cast<HWND>(Message.WParam) == FHandle && static_cast<SmallInt>(LoWord(Message.LParam)) == HTCLIENT) {
        TCursor Cursor = ScreenCursorOverride ? ScreenCursorOverride() : crDefault;
        if (Cursor == crDefault) {
            auto CursorOf = [](const TControl* C) { return C->FComponentState.Contains(csDesigning) ? C->FDragCursor : C->FCursor; };
            if (TControl* C = ControlAtPos(ScreenToClient(GetMessagePos()), false)) Cursor = CursorOf(C);
            if (Cursor == crDefault) Cursor = CursorOf(this);
        }
        if (Cursor != crDefault) {
            ::SetCursor(CursorHandle(Cursor));
            // A nonzero result tells the window system that the cursor is set, so it will not put
            // the class cursor back.
            Message.Result = 1;
            return;
        }
    }
    DefaultHandler(Message);
}

// Updates the showing state only if the topmost parent is windowed and has a window or a foreign
// parent window. Otherwise nothing in this tree can be on screen yet, and the update comes when
// the top gets its window.
void TWinControl::UpdateControlState() {
    for (TControl* C = this; C; C = C->FParent)
        if (!C->FParent && !(C->FWindowed && (static_cast<TWinControl*>(C)->FParentWindow || static_cast<TWinControl*>(C)->FHandle)))
            return;
    UpdateShowing();
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl and TCustomControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
}

// RemoveControl invalidates the area, so the parent paints over it. When the parent is the one
// freeing this control, FParent is already null and the step is skipped.
TGraphicControl::~TGraphicControl() {
    Destroying();
    if (FParent) FParent->RemoveControl(this);
    delete FCanvas;
}

void TGraphicControl::Publish(TClassBuilder<TGraphicControl>& c) { c.Message<WM_PAINT, &TGraphicControl::WMPaint>(); }

// A graphic control has no window, so it can paint only into a context passed in WParam, as
// PaintControls does. Its origin is the control's top left corner.
void TGraphicControl::WMPaint(TMessage& Message) {
    const auto DC = static_cast<HDC>(Message.WParam);
    if (!DC) return;
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        Paint();
    } catch (...) {
        // The context belongs to the caller, who deletes it afterwards, so the canvas must let go
        // of it even when Paint throws.
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
}

// Does the base destructor's work on children and window early, because painting and the children
// may still need FCanvas, which is gone once the base destructor runs. The base then finds an
// empty list and no window.
TCustomControl::~TCustomControl() {
    Destroying();
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    // The children go first, while the canvas still exists for anything they ask of it.
    while (!FControls.empty()) {
        TControl* Child = FControls.back();
        Remove(Child);
        Child->Free();
    }
    if (FHandle) DestroyHandle();
    delete FCanvas;
    FCanvas = nullptr;
}

void TCustomControl::PaintWindow(HDC DC) {
    // The canvas gives up any context it obtained by itself before it takes the one being painted.
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        // The bevels are drawn first, so Paint works on top of them and can cover them if it does
        // not keep clear.
        TWinControl::PaintWindow(DC);
        Paint();
    } catch (...) {
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}
