// TControl, its size constraints, action links and canvas.
#include "platform/controls.h"

#include <algorithm>
#include <cstring>

#include "platform/classreg.h"
#include "platform/controls_internal.h"
#include "platform/filer.h"
#include "platform/rtlconsts.h"

using namespace controls_detail;

namespace controls_detail {

namespace {
TControl* CaptureControl = nullptr;
std::unordered_map<HWND, TWinControl*>& Handles() {
    // Created on the first call, so a handle can be registered during static initialisation
    // without regard to the order in which units start.
    static std::unordered_map<HWND, TWinControl*> map;
    return map;
}
}  // namespace

TControl* GetCaptureControl() noexcept {
    // A control without a window gets its mouse messages through its parent's window. Once it has
    // no parent the capture means nothing, and callers see none.
    if (CaptureControl && CaptureControl->GetParent() == nullptr && !CaptureControl->Is<TWinControl>()) return nullptr;
    return CaptureControl;
}

void SetCaptureControl(TControl* Control) {
    CaptureControl = Control;
    if (!Control) {
        ReleaseCapture();
        return;
    }
    // The window system captures for windows only, so a graphic control borrows its parent's
    // window while CaptureControl remembers who really wanted the mouse.
    TWinControl* Window = Control->Is<TWinControl>() ? static_cast<TWinControl*>(Control) : Control->GetParent();
    if (Window) SetCapture(Window->GetHandle());
}

void RegisterHandle(HWND Wnd, TWinControl* Control) { Handles()[Wnd] = Control; }
void UnregisterHandle(HWND Wnd) { Handles().erase(Wnd); }

TWinControl* ControlOfHandle(HWND Wnd) noexcept {
    auto& map = Handles();
    auto it = map.find(Wnd);
    return it == map.end() ? nullptr : it->second;
}

TShiftState MouseShiftState(WPARAM Keys) noexcept {
    TShiftState S;
    if (Keys & MK_SHIFT) S.Include(ssShift);
    if (Keys & MK_CONTROL) S.Include(ssCtrl);
    if (Keys & MK_LBUTTON) S.Include(ssLeft);
    if (Keys & MK_RBUTTON) S.Include(ssRight);
    if (Keys & MK_MBUTTON) S.Include(ssMiddle);
    // The message's key flags have no bit for Alt, so it is asked of the keyboard; a negative
    // state means the key is down.
    if (GetKeyState(VK_MENU) < 0) S.Include(ssAlt);
    return S;
}

String NameOf(const TControl* Control) {
    if (!Control) return "nil";
    return Control->GetName().empty() ? Control->ClassName() : Control->GetName();
}

String HexOf(std::uintptr_t Value) { return IntToHex(Value, 8); }

}  // namespace controls_detail

TWinControl* FindControl(HWND Handle) noexcept {
    // IsWindow comes before the map lookup, so a handle whose window is gone gives nullptr even if
    // its entry is still registered.
    if (!Handle || !IsWindow(Handle)) return nullptr;
    return ControlOfHandle(Handle);
}

TWinControl* GetRootParent(TControl* Control) {
    if (!Control) return nullptr;
    while (Control->GetParent()) Control = Control->GetParent();
    // The climb ends at the topmost control. If that one has no window, as with a graphic control
    // that has no parent, there is no root to return.
    return Control->Is<TWinControl>() ? static_cast<TWinControl*>(Control) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TSizeConstraints

TSizeConstraints::TSizeConstraints(TControl* Control) : FControl(Control) {}

void TSizeConstraints::Publish(TClassBuilder<TSizeConstraints>& c) {
    c.Property<&TSizeConstraints::GetMaxHeight, &TSizeConstraints::SetMaxHeight>("MaxHeight").Default(0);
    c.Property<&TSizeConstraints::GetMaxWidth, &TSizeConstraints::SetMaxWidth>("MaxWidth").Default(0);
    c.Property<&TSizeConstraints::GetMinHeight, &TSizeConstraints::SetMinHeight>("MinHeight").Default(0);
    c.Property<&TSizeConstraints::GetMinWidth, &TSizeConstraints::SetMinWidth>("MinWidth").Default(0);
}

void TSizeConstraints::Assign(TPersistent* Source) {
    // The limits are copied directly instead of through SetLimit, so no pair is adjusted halfway
    // through and Change runs once for all four. The OnChange handler stays this object's own.
    if (auto* S = dynamic_cast<TSizeConstraints*>(Source)) {
        FMaxHeight = S->FMaxHeight;
        FMaxWidth = S->FMaxWidth;
        FMinHeight = S->FMinHeight;
        FMinWidth = S->FMinWidth;
        Change();
        return;
    }
    TPersistent::Assign(Source);
}

// The four setters share this and pass their field by reference; comparing its address tells which
// limit is being set. A limit of 0 means none. Negative values throw before anything is changed.
void TSizeConstraints::SetLimit(TConstraintSize& Field, TConstraintSize Value) {
    if (Value < 0)
        throw EInvalidOperation(Fmt(rtl::SInvalidConstraint, {IntToStr(Value), NameOf(FControl)}));
    if (Field == Value) return;
    Field = Value;
    // A maximum below the minimum pulls the minimum down with it, and the other way round.
    if (&Field == &FMaxHeight && Value > 0 && Value < FMinHeight) FMinHeight = Value;
    // Value > 0 matters: setting a maximum to 0 lifts it and must not drag the minimum to 0. With
    // a minimum of 100, a maximum of 80 makes both 80.
    if (&Field == &FMaxWidth && Value > 0 && Value < FMinWidth) FMinWidth = Value;
    // A maximum of 0 is no limit, so it stays 0 however large the minimum becomes. With a maximum
    // of 80, a minimum of 100 makes both 100.
    if (&Field == &FMinHeight && FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
    if (&Field == &FMinWidth && FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
    Change();
}

void TSizeConstraints::SetMaxHeight(TConstraintSize Value) { SetLimit(FMaxHeight, Value); }
void TSizeConstraints::SetMaxWidth(TConstraintSize Value) { SetLimit(FMaxWidth, Value); }
void TSizeConstraints::SetMinHeight(TConstraintSize Value) { SetLimit(FMinHeight, Value); }
void TSizeConstraints::SetMinWidth(TConstraintSize Value) { SetLimit(FMinWidth, Value); }

void TSizeConstraints::Change() {
    if (FControl && FControl->Destroying()) return;
    if (FOnChange) FOnChange(this);
    // Setting the same bounds again sends them through CheckNewSize, which fits the present size
    // to the new limits. While loading this waits, since the limits and the bounds may be only
    // partly read.
    if (FControl && !FControl->GetComponentState().Contains(csLoading))
        FControl->SetBounds(FControl->FLeft, FControl->FTop, FControl->FWidth, FControl->FHeight);
}

// ---------------------------------------------------------------------------------------------
// Action links

TControlActionLink::TControlActionLink(TObject* AClient) : TActionLink(AClient) { AssignClient(AClient); }

void TControlActionLink::AssignClient(TObject* AClient) {
    // A client that is not a TControl leaves FClient null. The Is...Linked methods then answer
    // false and the setters do nothing.
    FClient = AClient && AClient->Is<TControl>() ? static_cast<TControl*>(AClient) : nullptr;
}

namespace {
TCustomAction* CustomActionOf(TBasicAction* Action) {
    // Only a TCustomAction has the caption, hint and similar properties that the callers read, so
    // a plainer action gives nullptr here just as no action does.
    return Action && Action->Is<TCustomAction>() ? static_cast<TCustomAction*>(Action) : nullptr;
}
}  // namespace

// A client follows every property of a TCustomAction it is linked to; the action has its new
// value already when it asks, so a comparison with the client's value could not tell.
bool TControlActionLink::IsCaptionLinked() { return TActionLink::IsCaptionLinked() && FClient; }
bool TControlActionLink::IsCheckedLinked() { return TActionLink::IsCheckedLinked() && FClient; }
bool TControlActionLink::IsEnabledLinked() { return TActionLink::IsEnabledLinked() && FClient; }
bool TControlActionLink::IsHintLinked() { return TActionLink::IsHintLinked() && FClient; }
bool TControlActionLink::IsVisibleLinked() { return TActionLink::IsVisibleLinked() && FClient; }
bool TControlActionLink::IsOnExecuteLinked() { return TActionLink::IsOnExecuteLinked() && FClient; }

void TControlActionLink::SetCaption(const String& Value) {
    if (FClient) FClient->SetCaption(Value);
}
// A plain control has no check mark; the links of the controls that have one override this.
void TControlActionLink::SetChecked(bool) {}
void TControlActionLink::SetEnabled(bool Value) {
    if (FClient) FClient->SetEnabled(Value);
}
void TControlActionLink::SetHint(const String& Value) {
    if (FClient) FClient->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
    if (FClient) FClient->SetVisible(Value);
}

bool TWinControlActionLink::IsHelpContextLinked() {
    auto* A = CustomActionOf(FAction);
    return TControlActionLink::IsHelpContextLinked() && A && FClient && FClient->Is<TWinControl>() &&
           static_cast<TWinControl*>(FClient)->GetHelpContext() == A->GetHelpContext();
}
void TWinControlActionLink::SetHelpContext(Integer Value) {
    if (FClient && FClient->Is<TWinControl>()) static_cast<TWinControl*>(FClient)->SetHelpContext(Value);
}

// ---------------------------------------------------------------------------------------------
// TControlCanvas

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* AControl) {
    if (FControl.Get() == AControl) return;
    // The device context belongs to the old control's window, so it has to be released before the
    // canvas changes hands. The next handle is made for the new control.
    FreeHandle();
    FControl.Set(AControl);
}

void TControlCanvas::FreeHandle() {
    if (!FDeviceContext) return;
    const HDC DC = FDeviceContext;
    // The field is cleared before SetHandle, so a call that comes back here finds nothing left to
    // free and the context is released once.
    FDeviceContext = 0;
    SetHandle(0);
    // The window may have been destroyed while the canvas still held its context, so ReleaseDC
    // runs only if the window still exists.
    if (IsWindow(FWindowHandle)) ReleaseDC(FWindowHandle, DC);
    FWindowHandle = 0;
}

void TControlCanvas::CreateHandle() {
    TControl* Control = FControl.Get();
    // Without a control this is an ordinary canvas, and the base class decides what becomes of the
    // handle.
    if (!Control) return TCanvas::CreateHandle();
    if (Control->Is<TWinControl>()) {
        FWindowHandle = static_cast<TWinControl*>(Control)->GetHandle();
        FDeviceContext = GetDC(FWindowHandle);
    } else {
        TWinControl* Parent = Control->GetParent();
        // A graphic control draws on its parent's window, so without a parent there is no surface
        // to draw on.
        if (!Parent) throw EInvalidOperation(Fmt(rtl::SControlParentRequired, {NameOf(Control)}));
        FWindowHandle = Parent->GetHandle();
        FDeviceContext = GetDC(FWindowHandle);
        // The graphic control's part of its parent: its corner is the origin and it clips there.
        const TPoint Origin = DCOrigin(FDeviceContext);
        const TRect Client = OffsetRect(Parent->GetClientRect(), Origin.X, Origin.Y);
        const TRect Own = OffsetRect(Control->GetBoundsRect(), Origin.X, Origin.Y);
        // The clip is the part of the control inside the parent's client area. In a client area of
        // 200 by 100, a control at 150, 80 sized 100 by 50 may draw only from 150, 80 to 200, 100,
        // shifted by the context's origin.
        SetSurfaceDCClip(FDeviceContext, Own.TopLeft(), TRegionData(IntersectRect(Client, Own)));
    }
    SetHandle(FDeviceContext);
    // A fresh handle takes up the control's present reading direction; UpdateTextFlags changes
    // just the one flag and leaves the others set.
    UpdateTextFlags();
}

void TControlCanvas::UpdateTextFlags() {
    TControl* Control = FControl.Get();
    if (!Control) return;
    if (Control->UseRightToLeftReading())
        SetTextFlags(GetTextFlags() | ETO_RTLREADING);
    else
        SetTextFlags(GetTextFlags() & ~ETO_RTLREADING);
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    FFont = new TFont();
    // The font's public OnChange: an adapter bound to the font passes the change on to this.
    FFont->SetOnChange(TNotifyEvent::Bind<&TControl::FontChangedRelay>(this));
    FConstraints = new TSizeConstraints(this);
    // Perform calls through this field and not WndProc directly, so code that replaces it sees the
    // messages first and can pass them on to the procedure it found here.
    FWindowProc = TWndMethod::Bind<&TControl::WndProc>(this);
}

TControl::~TControl() {
    // The order matters: outside ties such as drag, capture, dock site and parent are cut while
    // the font, constraints and action link still exist, because cutting them can call back into
    // this control.
    Destroying();
    DragForget(this);
    // This must come before the parent lets go: GetCaptureControl reports nothing for a graphic
    // control without a parent, and the test would then miss it.
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    if (FHostDockSite) {
        auto& Clients = FHostDockSite->FDockClients;
        // The entry is taken from the list directly, and the dock manager, if there is one, is
        // told separately to give up the control's place.
        Clients.erase(std::remove(Clients.begin(), Clients.end(), this), Clients.end());
        if (FHostDockSite->GetDockManager()) FHostDockSite->GetDockManager()->RemoveControl(this);
    }
    if (FParent) FParent->RemoveControl(this);
    delete FActionLink;
    // Cleared because Notification and GetAction look at this field, and both may still be reached
    // while the rest is torn down.
    FActionLink = nullptr;
    // The font's handler is bound to this control, so it is detached before the font goes; no late
    // change can then reach a control half destroyed.
    FFont->SetOnChange(nullptr);
    delete FFont;
    delete FConstraints;
}

void TControl::BeforeDestruction() {
    Destroying();
    TComponent::BeforeDestruction();
    // The window goes while the whole object still answers its messages.
    if (FWindowed) static_cast<TWinControl*>(this)->DestroyHandle();
}

void TControl::Publish(TClassBuilder<TControl>& c) {
    c.Property<&TControl::GetLeft, &TControl::SetLeft>("Left");
    c.Property<&TControl::GetTop, &TControl::SetTop>("Top");
    c.Property<&TControl::GetWidth, &TControl::SetWidth>("Width");
    c.Property<&TControl::GetHeight, &TControl::SetHeight>("Height");
    c.Property<&TControl::GetCursor, &TControl::SetCursor>("Cursor").Default(crDefault);
    // IsHintStored keeps an empty hint, or one equal to the linked action's, out of the form.
    c.Property<&TControl::GetHint, &TControl::SetHint>("Hint").Stored<&TControl::IsHintStored>();
    c.Message<WM_LBUTTONDOWN, &TControl::WMLButtonDown>();
    c.Message<WM_LBUTTONDBLCLK, &TControl::WMLButtonDblClk>();
    c.Message<WM_LBUTTONUP, &TControl::WMLButtonUp>();
    c.Message<WM_RBUTTONDOWN, &TControl::WMRButtonDown>();
    // Right and middle double clicks share the handler of the plain press, which tells them apart
    // by Message.Msg. The left button has its own, because a double click there also fires
    // DblClick.
    c.Message<WM_RBUTTONDBLCLK, &TControl::WMRButtonDown>();
    c.Message<WM_RBUTTONUP, &TControl::WMRButtonUp>();
    c.Message<WM_MBUTTONDOWN, &TControl::WMMButtonDown>();
    c.Message<WM_MBUTTONDBLCLK, &TControl::WMMButtonDown>();
    c.Message<WM_MBUTTONUP, &TControl::WMMButtonUp>();
    c.Message<WM_MOUSEMOVE, &TControl::WMMouseMove>();
    c.Message<WM_CONTEXTMENU, &TControl::WMContextMenu>();
    c.Message<CM_PARENTCOLORCHANGED, &TControl::CMParentColorChanged>();
    c.Message<CM_PARENTFONTCHANGED, &TControl::CMParentFontChanged>();
    c.Message<CM_PARENTSHOWHINTCHANGED, &TControl::CMParentShowHintChanged>();
    c.Message<CM_PARENTBIDIMODECHANGED, &TControl::CMParentBiDiModeChanged>();
    c.Message<CM_HITTEST, &TControl::CMHitTest>();
    c.Message<CM_CURSORCHANGED, &TControl::CMCursorChanged>();
}

// Messages go to the window procedure (replaceable), from there to Dispatch and DefaultHandler.
LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam) {
    TMessage Message;
    Message.Msg = Msg;
    Message.WParam = WParam;
    Message.LParam = LParam;
    // The call is direct and not queued: the message has been handled in full when Perform
    // returns, and a handler answers through Message.Result.
    FWindowProc(Message);
    return Message.Result;
}

namespace {
bool IsMouseButtonMessage(Cardinal Msg) {
    // The range runs from the first left button message to the last middle one, so it takes in
    // releases as well as presses and double clicks. Mouse moves lie below it.
    return Msg >= WM_LBUTTONDOWN && Msg <= WM_MBUTTONDBLCLK;
}
bool IsInputMessage(Cardinal Msg) {
    return (Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST) || (Msg >= WM_KEYFIRST && Msg <= WM_KEYLAST);
}
}  // namespace

void TControl::WndProc(TMessage& Message) {
    // A disabled control, or one inside a disabled parent, gets no input.
    if (IsInputMessage(Message.Msg) && !IsEnabledInParents()) {
        // The message stops here with a result of 0, so neither the control's handlers nor
        // DefaultHandler see it.
        Message.Result = 0;
        return;
    }
    // A press or a key ends a hint that shows.
    if (ControlHintManager && (IsMouseButtonMessage(Message.Msg) || Message.Msg == WM_KEYDOWN))
        ControlHintManager->CancelHint();
    // First a double click may turn into a press, then the drag test looks at the outcome. The
    // messages of each button lie in the same order, down, up, double click, so one difference
    // serves all three: 0x0206 less 2 is 0x0204, the right press.
    if (IsMouseButtonMessage(Message.Msg)) {
        // A control that takes no double clicks gets the second press as a press.
        if (!FControlStyle.Contains(csDoubleClicks) &&
            (Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK || Message.Msg == WM_MBUTTONDBLCLK))
            Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        // With automatic dragging the left press starts a drag and goes no further, so
        // WMLButtonDown neither marks a click nor fires MouseDown. In the designer the press
        // passes on as usual.
        if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FDragMode == dmAutomatic &&
            !FComponentState.Contains(csDesigning)) {
            BeginDrag(Mouse->GetDragImmediate(), Mouse->GetDragThreshold());
            return;
        }
    }
    Dispatch(Message);
}

// Text reaches a control through messages, and this is where they end when nothing on the way has
// answered: FText is read and written here. What is not a text message goes to the base class.
void TControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
        case WM_GETTEXT: {
            Message.Result = 0;
            if (Message.WParam <= 0) return;
            const auto Size = static_cast<std::size_t>(Message.WParam);
            // The buffer comes by address: it must be library memory of that size.
            auto* Buffer = static_cast<char*>(MemoryFromAddress(static_cast<std::uintptr_t>(Message.LParam), Size));
            // Size counts the terminator, so at most Size - 1 bytes are copied. The text "Window"
            // with a size of 5 gives "Wind", a zero byte and a result of 4.
            const std::size_t Count = std::min(FText.size(), Size - 1);
            std::memcpy(Buffer, FText.data(), Count);
            Buffer[Count] = '\0';
            Message.Result = static_cast<LRESULT>(Count);
            return;
        }
        case WM_GETTEXTLENGTH:
            Message.Result = static_cast<LRESULT>(FText.size());
            return;
        case WM_SETTEXT: {
            const char* Text =
                Message.LParam ? TextFromAddress(static_cast<std::uintptr_t>(Message.LParam)) : "";
            FText = Text;
            Message.Result = 1;
            return;
        }
        default:
            TComponent::DefaultHandler(Message);
    }
}

namespace {
// A zero-terminated copy of a text in registered memory, for the text messages.
struct TTextMessageBuffer {
    // The terminator is added before the block is registered, because push_back may move the
    // bytes. For the same reason Bytes must not grow afterwards. Block is declared after Bytes and
    // so is destroyed first, while the memory it refers to still exists.
    explicit TTextMessageBuffer(const String& Text) : Bytes(Text.begin(), Text.end()) {
        Bytes.push_back('\0');
        Block.Reset(Bytes.data(), Bytes.size());
    }
    explicit TTextMessageBuffer(std::size_t Size) : Bytes(Size, '\0') { Block.Reset(Bytes.data(), Bytes.size()); }
    LPARAM Address() const { return static_cast<LPARAM>(AddressOf(Bytes.data())); }
    std::vector<char> Bytes;
    TRegisteredBlock Block;
};
}  // namespace

Integer TControl::GetTextLen() { return static_cast<Integer>(Perform(WM_GETTEXTLENGTH, 0, 0)); }

// BufSize includes room for the terminator; the result does not count it. With no room at all
// nothing is sent and the buffer is left alone.
Integer TControl::GetTextBuf(char* Buffer, Integer BufSize) {
    if (BufSize <= 0) return 0;
    return static_cast<Integer>(Perform(WM_GETTEXT, BufSize, static_cast<LPARAM>(AddressOf(Buffer))));
}

void TControl::SetTextBuf(const char* Buffer) {
    const TTextMessageBuffer Text(String(Buffer ? Buffer : ""));
    // The text is stored first and announced second, so a handler of CM_TEXTCHANGED already reads
    // the new one.
    Perform(WM_SETTEXT, 0, Text.Address());
    Perform(CM_TEXTCHANGED, 0, 0);
}

String TControl::GetText() {
    const Integer Length = GetTextLen();
    TTextMessageBuffer Text(static_cast<std::size_t>(Length) + 1);
    // The result is built from the count that was copied, not from the length asked for earlier,
    // so a handler that delivers less does not leave zero bytes at the end. A negative count gives
    // an empty string.
    const auto Copied = Perform(WM_GETTEXT, Length + 1, Text.Address());
    return String(Text.Bytes.data(), static_cast<std::size_t>(std::max<LRESULT>(Copied, 0)));
}

void TControl::SetText(const String& Value) {
    // Equal text is not sent again, so CM_TEXTCHANGED is not raised by assigning what is there
    // already.
    if (GetText() == Value) return;
    SetTextBuf(Value.c_str());
}

void TControl::SetName(const String& NewName) {
    const auto* OwnerControl = dynamic_cast<TControl*>(GetOwner());
    // This has to be decided before the rename, while the old name can still be compared with the
    // text. A control whose name and caption are both "Button1" changes both; a caption of "OK"
    // stays. While the control or its owner loads, the caption comes from the form.
    const bool CaptionFollows = FControlStyle.Contains(csSetCaption) && !FComponentState.Contains(csLoading) &&
                                (!OwnerControl || !OwnerControl->GetComponentState().Contains(csLoading)) &&
                                GetName() == GetText();
    // An invalid name throws here, before the caption has been touched.
    TComponent::SetName(NewName);
    if (CaptionFollows) SetText(NewName);
}

char* TControl::GetWindowText() {
    const String Text = GetText();
    // The pointer returned leads into the control's own buffer and holds until the next call
    // refills it. The block is registered anew each time, since filling the buffer may move it.
    FTextBuffer.assign(Text.begin(), Text.end());
    FTextBuffer.push_back('\0');
    FTextBlock.Reset(FTextBuffer.data(), FTextBuffer.size());
    return FTextBuffer.data();
}

void TControl::SetWindowText(const char* Value) { SetText(Value ? Value : ""); }

// ---------------------------------------------------------------------------------------------
// Parents, visibility, appearance

void TControl::SetParent(TWinControl* AParent) {
    // All checks come before RemoveControl, so a refused parent leaves the control where it was.
    // Only a windowed control can contain others, so only there can the new parent lie inside this
    // control.
    if (AParent == FParent) return;
    if (AParent == this) throw EInvalidOperation(Fmt(rtl::SControlParentSelf, {NameOf(this)}));
    if (AParent && FWindowed && static_cast<TWinControl*>(this)->ContainsControl(AParent))
        throw EInvalidOperation(Fmt(rtl::SControlParentCycle, {NameOf(this), NameOf(AParent)}));
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
    // A component that is not a windowed control cannot be a parent and is passed over without an
    // error.
    if (Value && Value->Is<TWinControl>()) SetParent(static_cast<TWinControl*>(Value));
}

void TControl::ReadState(TReader* Reader) {
    FScalingFlags = {};  // from here on they tell what the form holds
    // While this is set, FontChanged notes that a font was read. Together with the flags the Left,
    // Top, Width and Height setters leave, it tells ChangeScale which values came from the form.
    // It is cleared on an exception too, or later font changes would count as read.
    FControlState.Include(csReadingState);
    try {
        // The parent is set before the properties are read, so the setters already find the parent
        // they refer to.
        if (Reader->GetParent() && Reader->GetParent()->Is<TWinControl>())
            SetParent(static_cast<TWinControl*>(Reader->GetParent()));
        TComponent::ReadState(Reader);
    } catch (...) {
        FControlState.Exclude(csReadingState);
        throw;
    }
    FControlState.Exclude(csReadingState);
}

void TControl::Loaded() {
    TComponent::Loaded();
    if (FParent) {
        // The parent's own values may have been read after this control's, so the properties that
        // follow the parent are fetched again now.
        if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
        if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
        if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
        if (FParentBiDiMode) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    }
    // Anchor distances are measured again from the loaded bounds. Then the action fills in only
    // what the form left at its default, hence the true.
    UpdateAnchorRules();
    if (FActionLink) ActionChange(FActionLink->GetAction(), true);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Just the addresses are compared, since the component is on its way out. Without this the
    // menu pointer would outlive the menu; SetPopupMenu and SetAction register for this notice.
    if (AComponent == FPopupMenu) FPopupMenu = nullptr;
    if (FActionLink && AComponent == FActionLink->GetAction()) {
        delete FActionLink;
        FActionLink = nullptr;
    }
}

// Visible alone is not enough: every parent up the chain is asked as well, and a control without a
// parent is not showing by this rule.
bool TControl::GetShowing() const { return FVisible && FParent && FParent->GetShowing(); }

bool TControl::IsEnabledInParents() const {
    for (const TControl* C = this; C; C = C->FParent)
        if (!C->FEnabled) return false;
    return true;
}

void TControl::SetVisible(bool Value) {
    if (FVisible == Value) return;
    VisibleChanging();
    FVisible = Value;
    Perform(CM_VISIBLECHANGED, Value, 0);
    if (FWindowed)
        static_cast<TWinControl*>(this)->UpdateShowing();
    else
        InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
    if (FFloating && !FParent && FWindowed) static_cast<TWinControl*>(this)->HandleNeeded();
    RequestAlign();
}

void TControl::Show() {
    if (FParent) FParent->ShowControl(this);
    SetVisible(true);
    // A control of its own on the screen shows by its window.
    if (FWindowed && !FParent && !static_cast<TWinControl*>(this)->GetParentWindow())
        static_cast<TWinControl*>(this)->HandleNeeded();
}

void TControl::Hide() { SetVisible(false); }

void TControl::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED, 0, 0);
    Invalidate();
}

void TControl::SetColor(TColor Value) {
    // An equal colour still has work to do while FParentColor is set: choosing it explicitly ends
    // the following of the parent.
    if (FColor == Value && !FParentColor) return;
    FColor = Value;
    FParentColor = false;
    if (FWindowed) static_cast<TWinControl*>(this)->GetBrush()->SetColor(Value);
    Perform(CM_COLORCHANGED, 0, 0);
    if (FWindowed) {
        // Children that follow this control's colour take the new one in CMParentColorChanged,
        // which calls their SetColor, so a change runs down the tree as far as children follow.
        TMessage M{CM_PARENTCOLORCHANGED};
        static_cast<TWinControl*>(this)->Broadcast(M);
    }
    Invalidate();
}

void TControl::SetParentColor(bool Value) {
    if (FParentColor == Value) return;
    FParentColor = Value;
    if (Value && FParent) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::CMParentColorChanged(TMessage&) {
    if (!FParentColor || !FParent) return;
    SetColor(FParent->GetColor());
    // SetColor has just cleared the flag as for a colour of the control's own, so it is set again.
    // The font, hint and reading direction handlers below do the same.
    FParentColor = true;
}

void TControl::FontChanged(TObject*) {
    // Any change of the font makes it the control's own. CMParentFontChanged and SetDesktopFont,
    // which change it for another reason, set their flag again afterwards.
    FParentFont = false;
    FDesktopFont = false;
    if (FControlState.Contains(csReadingState)) FScalingFlags.Include(sfFont);  // a font of its own was read
    if (Destroying()) return;
    Perform(CM_FONTCHANGED, 0, 0);
    Invalidate();
}

void TControl::SetParentFont(bool Value) {
    if (FParentFont == Value) return;
    FParentFont = Value;
    if (Value && FParent) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::CMParentFontChanged(TMessage&) {
    if (!FParentFont || !FParent) return;
    FFont->Assign(FParent->GetFont());
    FParentFont = true;
}

void TControl::SetDesktopFont(bool Value) {
    if (FDesktopFont == Value) return;
    if (Value) {
        TFont Theme;  // the theme's font is the desktop's
        FFont->Assign(&Theme);
    }
    // Set after Assign, because the font's change runs FontChanged, which clears this flag.
    // Turning it off leaves the font as it is.
    FDesktopFont = Value;
}

void TControl::SetShowHint(bool Value) {
    // Cleared before the comparison, so setting the value the control already has still detaches
    // it from the parent.
    FParentShowHint = false;
    if (FShowHint == Value) return;
    FShowHint = Value;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
    if (FWindowed) {
        TMessage M{CM_PARENTSHOWHINTCHANGED};
        static_cast<TWinControl*>(this)->Broadcast(M);
    }
}

void TControl::SetParentShowHint(bool Value) {
    if (FParentShowHint == Value) return;
    FParentShowHint = Value;
    if (Value && FParent) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::CMParentShowHintChanged(TMessage&) {
    if (!FParentShowHint || !FParent) return;
    SetShowHint(FParent->GetShowHint());
    FParentShowHint = true;
}

bool TControl::HintShows() const { return FShowHint && !FHint.empty(); }

void TControl::SetBiDiMode(TBiDiMode Value) {
    FParentBiDiMode = false;
    if (FBiDiMode == Value) return;
    FBiDiMode = Value;
    Perform(CM_BIDIMODECHANGED, 0, 0);
    if (FWindowed) {
        TMessage M{CM_PARENTBIDIMODECHANGED};
        static_cast<TWinControl*>(this)->Broadcast(M);
    }
    Invalidate();
}

void TControl::SetParentBiDiMode(bool Value) {
    if (FParentBiDiMode == Value) return;
    FParentBiDiMode = Value;
    if (Value && FParent) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
    if (!FParentBiDiMode || !FParent) return;
    SetBiDiMode(FParent->GetBiDiMode());
    FParentBiDiMode = true;
}

bool TControl::IsRightToLeft() { return FBiDiMode != bdLeftToRight; }
bool TControl::UseRightToLeftReading() { return FBiDiMode != bdLeftToRight; }
// The modes differ in how much they turn round: every mode but bdLeftToRight changes the reading
// order, the scroll bar moves in bdRightToLeft and bdRightToLeftNoAlign, and text alignment flips
// in bdRightToLeft alone.
bool TControl::UseRightToLeftAlignment() { return FBiDiMode == bdRightToLeft; }
bool TControl::UseRightToLeftScrollBar() {
    return FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign;
}

Integer TControl::DrawTextBiDiModeFlags(Integer Flags) {
    Integer Result = Flags;
    if (UseRightToLeftAlignment()) {
        // DT_LEFT is 0, so left alignment shows only by the absence of the other two. Left becomes
        // right, right becomes left by dropping its bit, and centred text stays centred.
        if ((Flags & (DT_LEFT | DT_RIGHT | DT_CENTER)) == DT_LEFT)
            Result |= DT_RIGHT;
        else if (Flags & DT_RIGHT)
            Result &= ~Integer(DT_RIGHT);
    }
    return Result | DrawTextBiDiModeFlagsReadingOnly();
}

Integer TControl::DrawTextBiDiModeFlagsReadingOnly() { return UseRightToLeftReading() ? Integer(DT_RTLREADING) : 0; }

void TControl::SetCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
    if (FPopupMenu == Value) return;
    // The control stops hearing of the old menu and registers with the new one, so that
    // Notification can clear the field when that menu is destroyed.
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TControl::SetAutoSize(bool Value) {
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    if (Value) AdjustSize();
}

void TControl::AdjustSize() {
    // The bounds are unchanged on purpose: SetBounds runs them through CheckNewSize, where
    // CanAutoSize may supply the size that fits.
    if (!FComponentState.Contains(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

bool TControl::CanAutoSize(Integer&, Integer&) { return true; }

void TControl::Changed() { Perform(CM_CHANGED, 0, static_cast<LPARAM>(AddressOf(this))); }

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
    if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
    const TRect R = GetBoundsRect();
    // The control's bounds are in the parent's client coordinates, so it is the parent's window
    // that is invalidated. An opaque control covers its whole area, so erasing first would only
    // flicker.
    InvalidateRect(FParent->GetWindowHandle(), &R, !IsOpaque);
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Update() {
    if (FParent) FParent->Update();
}

void TControl::Repaint() {
    if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
    Invalidate();
    // Invalidate only marks the area; the parent's Update has it painted now instead of with the
    // next paint message.
    FParent->Update();
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

void TControl::SetZOrder(bool TopMost) {
    if (!FParent) return;
    auto& List = FParent->FControls;
    auto It = std::find(List.begin(), List.end(), this);
    if (It == List.end()) return;
    // The order of FControls is the stacking order, with the last entry on top. Taking the control
    // out first means it appears once, whichever end it goes to.
    List.erase(It);
    if (TopMost)
        List.push_back(this);
    else
        List.insert(List.begin(), this);
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Coordinates and bounds

TRect TControl::GetClientRect() { return {0, 0, FWidth, FHeight}; }

TPoint TControl::GetClientOrigin() {
    // A window's client area lies inside its frame, as the window system has it.
    if (FWindowed && static_cast<TWinControl*>(this)->HandleAllocated())
        return ::ClientToScreen(static_cast<TWinControl*>(this)->GetWindowHandle(), {0, 0});
    // Without a window or a parent the position itself is taken as the screen position. Otherwise
    // the origins add up through the parents: a parent origin of 100, 50 and a control at 10, 20
    // give 110, 70.
    if (!FParent) return {FLeft, FTop};
    const TPoint P = FParent->GetClientOrigin();
    return {P.X + FLeft, P.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& Point) {
    const TPoint O = GetClientOrigin();
    return {Point.X + O.X, Point.Y + O.Y};
}

TPoint TControl::ScreenToClient(const TPoint& Point) {
    const TPoint O = GetClientOrigin();
    return {Point.X - O.X, Point.Y - O.Y};
}

// What the frame takes is kept: with a width of 120 and a client width of 100, asking for 150
// gives 170.
void TControl::SetClientWidth(Integer Value) { SetBounds(FLeft, FTop, FWidth - GetClientWidth() + Value, FHeight); }
void TControl::SetClientHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, FHeight - GetClientHeight() + Value); }

bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
    bool Result = true;
    // The handler may change both sizes as well as refuse; CheckNewSize goes on with whatever it
    // leaves.
    Fire(FOnCanResize, this, NewWidth, NewHeight, Result);
    return Result;
}

void TControl::ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight) {
    Fire(FOnConstrainedResize, this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::DoConstrainSize(Integer& NewWidth, Integer& NewHeight) {
    Integer MinWidth = FConstraints->GetMinWidth(), MinHeight = FConstraints->GetMinHeight();
    Integer MaxWidth = FConstraints->GetMaxWidth(), MaxHeight = FConstraints->GetMaxHeight();
    // The handler works on copies, so it can tighten or lift limits for this one resize without
    // changing the stored constraints.
    ConstrainedResize(MinWidth, MinHeight, MaxWidth, MaxHeight);
    // A limit of 0 is skipped. With a minimum of 50 and a maximum of 200, 250 becomes 200, 30
    // becomes 50 and 100 stays.
    if (MaxWidth > 0 && NewWidth > MaxWidth)
        NewWidth = MaxWidth;
    else if (MinWidth > 0 && NewWidth < MinWidth)
        NewWidth = MinWidth;
    if (MaxHeight > 0 && NewHeight > MaxHeight)
        NewHeight = MaxHeight;
    else if (MinHeight > 0 && NewHeight < MinHeight)
        NewHeight = MinHeight;
}

bool TControl::CheckNewSize(Integer& NewWidth, Integer& NewHeight) {
    // The work is done on copies, so a refusal leaves the caller's sizes as they were.
    Integer W = NewWidth, H = NewHeight;
    if (!CanResize(W, H)) return false;
    DoConstrainSize(W, H);
    if (FAutoSize) {
        Integer W2 = W, H2 = H;
        if (CanAutoSize(W2, H2)) {
            // The limits apply a second time because fitting the content may have led out of them.
            // If CanAutoSize declines, whatever it did to W2 and H2 is dropped.
            DoConstrainSize(W2, H2);
            W = W2;
            H = H2;
        }
    }
    NewWidth = std::max(W, 0);
    NewHeight = std::max(H, 0);
    return true;
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    // Moves and sizes all pass here. A refused size also cancels the move that came with it, and
    // the comparison that follows uses the size after constraints and fitting. Equal bounds end
    // the call, which also stops the realignment below from going round in circles.
    if (!CheckNewSize(AWidth, AHeight)) return;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const bool Sized = AWidth != FWidth || AHeight != FHeight;
    InvalidateControl(FVisible, false);  // what the control uncovers is the parent's to erase
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateAnchorRules();
    // The old area was invalidated before the fields changed; this marks the new one. Both are
    // needed when a control moves.
    Invalidate();
    RequestAlign();
    // Last, so the handler sees the final bounds after the parent has aligned. A pure move does
    // not fire it.
    if (Sized && !FComponentState.Contains(csLoading)) Resize();
}

void TControl::Resize() { Fire(FOnResize, this); }

void TControl::SetAlign(TAlign Value) {
    if (FAlign == Value) return;
    const TAlign Old = FAlign;
    FAlign = Value;
    // An aligned control takes the anchors of its side; back to none, the usual ones.
    FAnchors = AnchorAlign[Value];
    if (FParent && (Old != alNone || Value != alNone)) FParent->AlignControl(this);
    UpdateAnchorRules();
}

void TControl::SetAnchors(TAnchors Value) {
    if (FAnchors == Value) return;
    FAnchors = Value;
    // The anchors hold from where the control is now, not from where it was when the old ones were
    // set.
    UpdateAnchorRules();
}

void TControl::RequestAlign() {
    if (!FParent) return;
    if (FAlign != alNone)
        FParent->AlignControl(this);
    else if (FParent->FAutoSize && FParent->FAlignLevel == 0)
        FParent->AdjustSize();  // a parent that fits its children follows them
    // FParent is tested again because aligning may have run code that took the control away from
    // its parent.
    if (FParent && !Destroying()) FParent->ControlBoundsChanged(this);
}

void TControl::UpdateAnchorRules() {
    // Moves made while this is set do not become the new base. The stored bounds and parent size
    // stay the ones the anchors were measured from, so repeated resizing does not add up rounding.
    if (FAnchoring) return;
    FAnchorBounds = GetBoundsRect();
    if (FParent) {
        const TRect R = FParent->GetClientRect();
        FOriginalParentSize = {R.Width(), R.Height()};
    }
}

void TControl::SetLeft(Integer Value) {
    SetBounds(Value, FTop, FWidth, FHeight);
    // Recorded even if the bounds did not change: the flag says that the property was assigned,
    // and ChangeScale scales an assigned value while loading.
    FScalingFlags.Include(sfLeft);
}

void TControl::SetTop(Integer Value) {
    SetBounds(FLeft, Value, FWidth, FHeight);
    FScalingFlags.Include(sfTop);
}

void TControl::SetWidth(Integer Value) {
    SetBounds(FLeft, FTop, Value, FHeight);
    FScalingFlags.Include(sfWidth);
}

void TControl::SetHeight(Integer Value) {
    SetBounds(FLeft, FTop, FWidth, Value);
    FScalingFlags.Include(sfHeight);
}

void TControl::ChangeScale(Integer M, Integer D) {
    // A zero divisor is ignored, and equal values would change nothing.
    if (D == 0 || M == D) return;
    // While loading, only values that the form held are scaled; the rest are defaults. Afterwards
    // everything is.
    const TScalingFlags Flags =
        FComponentState.Contains(csLoading) ? FScalingFlags : TScalingFlags{sfLeft, sfTop, sfWidth, sfHeight, sfFont};
    // The product is formed in 64 bits, so a large coordinate does not overflow before the
    // division.
    auto Scale = [&](Integer V) { return static_cast<Integer>((static_cast<Int64>(V) * M) / D); };
    // Sizes scale by their far edge, so neighbours that touched still touch.
    const Integer Left = Flags.Contains(sfLeft) ? Scale(FLeft) : FLeft;
    const Integer Top = Flags.Contains(sfTop) ? Scale(FTop) : FTop;
    // Scaling by 120/96, a control at 10 with width 15 gets left 12 and far edge 31, so width 19.
    // Scaling the width alone gives 18 and leaves a gap of one to the neighbour at 25, which moves
    // to 31.
    const Integer Width = !Flags.Contains(sfWidth) ? FWidth : Flags.Contains(sfLeft) ? Scale(FLeft + FWidth) - Left : Scale(FWidth);
    const Integer Height = !Flags.Contains(sfHeight) ? FHeight : Flags.Contains(sfTop) ? Scale(FTop + FHeight) - Top : Scale(FHeight);
    // A font taken from the parent is left alone, as it changes with the parent's; scaling it here
    // too would apply the factor twice.
    if (!FParentFont && Flags.Contains(sfFont)) FFont->SetHeight(Scale(FFont->GetHeight()));
    SetBounds(Left, Top, Width, Height);
    // Cleared so that a second call during the same load does not scale the values again.
    FScalingFlags = {};
}

// ---------------------------------------------------------------------------------------------
// The mouse

TMouseButton TControl::ButtonOf(Cardinal Msg) const {
    if (Msg >= WM_RBUTTONDOWN && Msg <= WM_RBUTTONDBLCLK) return mbRight;
    if (Msg >= WM_MBUTTONDOWN && Msg <= WM_MBUTTONDBLCLK) return mbMiddle;
    return mbLeft;
}

bool TControl::GetMouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
    // Letting go does nothing unless this control holds the capture, so one control cannot end
    // another's.
    if (GetMouseCapture() == Value) return;
    SetCaptureControl(Value ? this : nullptr);
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
    if (FControlStyle.Contains(csNoStdEvents)) return;
    const auto R = MessageAs<TWMMouse>(Message);
    // The key flags do not tell a double click, so the caller passes ssDouble in Shift and it is
    // added to the keys held.
    MouseDown(Button, MouseShiftState(static_cast<WPARAM>(R.Keys)) + Shift, R.XPos, R.YPos);
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
    if (FControlStyle.Contains(csNoStdEvents)) return;
    const auto R = MessageAs<TWMMouse>(Message);
    MouseUp(Button, MouseShiftState(static_cast<WPARAM>(R.Keys)), R.XPos, R.YPos);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    Fire(FOnMouseDown, this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) { Fire(FOnMouseMove, this, Shift, X, Y); }
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    Fire(FOnMouseUp, this, Button, Shift, X, Y);
}

void TControl::WMLButtonDown(TMessage& Message) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    // The press only marks a possible click; WMLButtonUp decides whether it becomes one.
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonDblClk(TMessage& Message) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    // DblClick comes before MouseDown, and csClicked is not set here, so the release that ends a
    // double click fires no second Click.
    if (FControlStyle.Contains(csClickEvents)) DblClick();
    DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMLButtonUp(TMessage& Message) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
        // The mark is cleared before Click runs, since the handler may process further messages. A
        // release outside the client area ends the press without a click; Click comes before
        // MouseUp.
        FControlState.Exclude(csClicked);
        if (PtInRect(GetClientRect(), LParamToPoint(Message.LParam))) Click();
    }
    DoMouseUp(Message, mbLeft);
}

void TControl::WMRButtonDown(TMessage& Message) {
    const bool Double = Message.Msg == WM_RBUTTONDBLCLK;
    DoMouseDown(Message, mbRight, Double ? TShiftState{ssDouble} : TShiftState{});
}

void TControl::WMRButtonUp(TMessage& Message) {
    DoMouseUp(Message, mbRight);
    if (Destroying()) return;
    // The context menu of the release: this control first, then its parents.
    const LPARAM Screen = PointToLParam(ClientToScreen(LParamToPoint(Message.LParam)));
    for (TControl* C = this; C; C = C->FParent)
        if (C->Perform(WM_CONTEXTMENU, 0, Screen) != 0) break;
}

void TControl::WMMButtonDown(TMessage& Message) {
    DoMouseDown(Message, mbMiddle, Message.Msg == WM_MBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
}

void TControl::WMMButtonUp(TMessage& Message) { DoMouseUp(Message, mbMiddle); }

void TControl::WMMouseMove(TMessage& Message) {
    const auto R = MessageAs<TWMMouse>(Message);
    // The hint manager follows the mouse in screen coordinates, and it is told even when the
    // control's style suppresses the standard mouse events.
    if (ControlHintManager && !Destroying()) ControlHintManager->MouseMoved(this, ClientToScreen({R.XPos, R.YPos}));
    if (!FControlStyle.Contains(csNoStdEvents)) MouseMove(MouseShiftState(static_cast<WPARAM>(R.Keys)), R.XPos, R.YPos);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) { Fire(FOnContextPopup, this, MousePos, Handled); }

void TControl::WMContextMenu(TMessage& Message) {
    Message.Result = 0;
    if (Destroying()) return;
    const TPoint Screen = LParamToPoint(Message.LParam);
    bool Handled = false;
    // The event handler comes before the popup menu and can suppress it by setting Handled. It
    // receives the point relative to this control.
    DoContextPopup(ScreenToClient(Screen), Handled);
    if (Handled) {
        Message.Result = 1;
        return;
    }
    if (FPopupMenu && FPopupMenu->GetAutoPopup()) {
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(Screen.X, Screen.Y);
        Message.Result = 1;
    }
}

void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

// The cursor shows at once when the mouse is over the control.
void TControl::CMCursorChanged(TMessage&) {
    if (GetShowing() && FindDragTarget(GetCursorPosition(), false) == this) RefreshCursor();
}

namespace {
constexpr HCURSOR CursorHandleBase = 0x00E00000;  // the window system's standard cursors (IDC_*) are these too
static_assert(IDC_SIZEWE == (CursorHandleBase | static_cast<Word>(crSizeWE)));
}

// The cursor number becomes the low word, so a negative one fits as well: -9 gives 0x00E0FFF7.
HCURSOR CursorHandle(TCursor Cursor) noexcept { return CursorHandleBase | static_cast<Word>(Cursor); }

TCursor CursorOfHandle(HCURSOR Handle) noexcept {
    // A handle with another high word is not one of the standard cursors, and crDefault stands in
    // for it.
    return (Handle & 0xFFFF0000) == CursorHandleBase ? static_cast<TCursor>(static_cast<Word>(Handle)) : crDefault;
}

void TControl::Click() {
    if (Destroying()) return;
    // A handler of the control's own comes first; otherwise the action runs, in the action.
    if (FOnClick)
        FOnClick(this);
    else if (FActionLink)
        FActionLink->Execute();
}

void TControl::DblClick() { Fire(FOnDblClick, this); }

// ---------------------------------------------------------------------------------------------
// Actions

TBasicAction* TControl::GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }

TControlActionLink* TControl::CreateActionLink() { return new TControlActionLink(this); }

void TControl::SetAction(TBasicAction* Value) {
    if (!Value) {
        // Only the link goes; the caption, hint and other values the action gave stay as they are.
        delete FActionLink;
        FActionLink = nullptr;
        return;
    }
    if (!FActionLink) FActionLink = CreateActionLink();
    FActionLink->SetAction(Value);
    FActionLink->SetOnChange(TNotifyEvent::Bind<&TControl::ActionLinkChanged>(this));
    // While loading, values already read from the form take precedence over the action's; at any
    // other time the action's replace them.
    ActionChange(Value, FComponentState.Contains(csLoading));
    // Registering lets Notification delete the link when the action is destroyed before the
    // control.
    Value->FreeNotification(this);
}

void TControl::ActionLinkChanged(TObject* Sender) {
    if (Destroying()) return;
    // A change reported by something other than the action now linked is ignored.
    if (FActionLink && Sender == FActionLink->GetAction()) ActionChange(Sender, false);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
    if (!Sender || !Sender->Is<TCustomAction>()) return;
    auto* A = static_cast<TCustomAction*>(Sender);
    // With CheckDefaults an action's value is taken only where the control still looks untouched:
    // caption empty or equal to the name, enabled, no hint, visible. A control loaded with a hint
    // of its own keeps it.
    if (!CheckDefaults || GetCaption().empty() || GetCaption() == GetName()) SetCaption(A->GetCaption());
    if (!CheckDefaults || FEnabled) SetEnabled(A->GetEnabled());
    if (!CheckDefaults || FHint.empty()) SetHint(A->GetHint());
    if (!CheckDefaults || FVisible) SetVisible(A->GetVisible());
}

void TControl::InitiateAction() {
    if (FActionLink) FActionLink->Update();
}

// A property that shows what the action gives is the action's, and the form does not store it.
namespace {
TCustomAction* LinkedAction(TControlActionLink* Link) {
    return Link ? CustomActionOf(Link->GetAction()) : nullptr;
}
}  // namespace
bool TControl::IsCaptionStored() {
    auto* A = LinkedAction(FActionLink);
    // Without a TCustomAction there is nothing to get the value back from on loading, so it is
    // stored. IsHintStored differs in leaving out an empty hint as well.
    return !A || GetCaption() != A->GetCaption();
}
bool TControl::IsEnabledStored() {
    auto* A = LinkedAction(FActionLink);
    return !A || FEnabled != A->GetEnabled();
}
bool TControl::IsHintStored() {
    auto* A = LinkedAction(FActionLink);
    return !FHint.empty() && (!A || FHint != A->GetHint());
}
bool TControl::IsVisibleStored() {
    auto* A = LinkedAction(FActionLink);
    return !A || FVisible != A->GetVisible();
}

// ---------------------------------------------------------------------------------------------
// Unit start-up

TMouse* Mouse = new TMouse();

void ControlsInitialization() {
    // Registered classes can be found by name, which is how a reader gets from the class name in a
    // form to the class to create.
    RegisterClasses({TControl::StaticClass(), TWinControl::StaticClass(), TGraphicControl::StaticClass(),
                     TCustomControl::StaticClass(), THintWindow::StaticClass(), TImageList::StaticClass(),
                     TDragImageList::StaticClass()});
}

void ControlsFinalization() {
    // This list has to match the one in ControlsInitialization, so that each class registered
    // there is taken out again.
    for (TClass C : {TControl::StaticClass(), TWinControl::StaticClass(), TGraphicControl::StaticClass(),
                     TCustomControl::StaticClass(), THintWindow::StaticClass(), TImageList::StaticClass(),
                     TDragImageList::StaticClass()})
        UnRegisterClass(C);
}
