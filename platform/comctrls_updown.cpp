// The up-down control: its range and steps, the associate it stands beside and whose keys it
// hears, the buttons that repeat on the clock while held, and its picture.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/comctrls_updown.h"
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {

// An unnamed component has an empty name, so the error messages fall back on its class name.
String ControlName(const TComponent* C) { return C->GetName().empty() ? String(C->ClassName()) : C->GetName(); }

// The number a text shows, thousands separators and blanks around it allowed; false for none.
bool ParseNumber(const String& Text, Integer& Value) {
    // Separators and blanks are dropped wherever they stand, so "1,234" and "1 2 34" both give
    // 1234.
    String Digits;
    for (char C : Text)
        if (C != UpDownThousandSeparator && C != ' ') Digits += C;
    // Eleven characters are enough for the longest Integer, "-2147483648", and keep strtoll far
    // from its own overflow.
    if (Digits.empty() || Digits.size() > 11) return false;
    char* End = nullptr;
    const long long N = std::strtoll(Digits.c_str(), &End, 10);
    // A stop before the end of the text means a stray character: "12a" stops at "a" and a lone "-"
    // stops at once. The range test must come before the cast, which would cut a larger number
    // down.
    if (*End != '\0' || N < -2147483648LL || N > 2147483647LL) return false;
    Value = static_cast<Integer>(N);
    return true;
}

}  // namespace

TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TWinControl(AOwner) {
    // Without csDoubleClicks the second press of a fast pair counts as an ordinary press, so quick
    // clicking goes on stepping.
    FControlStyle = FControlStyle - TControlStyle{csSetCaption, csDoubleClicks};
    SetBounds(0, 0, 17, 25);
}

// Until it is unhooked, the associate sends its messages to a method bound to this object, which
// must not outlive it.
TCustomUpDown::~TCustomUpDown() { UnhookAssociate(); }

void TCustomUpDown::Publish(TClassBuilder<TCustomUpDown>& c) {
    c.Message<WM_GETDLGCODE, &TCustomUpDown::WMGetDlgCode>();
    c.Message<WM_TIMER, &TCustomUpDown::WMTimer>();
}

void TUpDown::Publish(TClassBuilder<TUpDown>& c) {
    PublishInherited(c, igTabs | igFocusEvents | igMouseEvents | igClick | igNoBiDi | igNoDrag);
    // The defaults from here on repeat the field initialisers of TCustomUpDown, for example 100
    // for FMax and true for FThousands. Change both together.
    c.Property<&TUpDown::GetAlignButton, &TUpDown::SetAlignButton>("AlignButton").Default(udRight);
    c.Property<&TUpDown::GetAssociate, &TUpDown::SetAssociate>("Associate");
    c.Property<&TUpDown::GetArrowKeys, &TUpDown::SetArrowKeys>("ArrowKeys").Default(true);
    c.Property<&TUpDown::GetMin, &TUpDown::SetMin>("Min").Default(0);
    c.Property<&TUpDown::GetMax, &TUpDown::SetMax>("Max").Default(100);
    c.Property<&TUpDown::GetIncrement, &TUpDown::SetIncrement>("Increment").Default(1);
    c.Property<&TUpDown::GetOrientation, &TUpDown::SetOrientation>("Orientation").Default(udVertical);
    c.Property<&TUpDown::GetPosition, &TUpDown::SetPosition>("Position").Default(0);
    c.Property<&TUpDown::GetThousands, &TUpDown::SetThousands>("Thousands").Default(true);
    c.Property<&TUpDown::GetWrap, &TUpDown::SetWrap>("Wrap").Default(false);
    c.Property<&TUpDown::GetOnChanging, &TUpDown::SetOnChanging>("OnChanging");
    c.Property<&TUpDown::GetOnChangingEx, &TUpDown::SetOnChangingEx>("OnChangingEx");
}

// ---------------------------------------------------------------------------------------------
// The range and the position

void TCustomUpDown::SetMin(SmallInt Value) {
    if (Value == FMin) return;
    FMin = Value;
    // A changed bound may leave the position outside, so it is set again to be clamped. During
    // loading this waits for Loaded, because the bounds and the position arrive one by one: a
    // Position of 500 read before a Max of 1000 would be cut to 100.
    if (!FComponentState.Contains(csLoading)) SetPosition(FPosition);
}

void TCustomUpDown::SetMax(SmallInt Value) {
    if (Value == FMax) return;
    FMax = Value;
    if (!FComponentState.Contains(csLoading)) SetPosition(FPosition);
}

void TCustomUpDown::Loaded() {
    // The inherited call has to come first. It clears csLoading, and while that flag is set
    // SetPosition only stores the value without clamping or showing it.
    TWinControl::Loaded();
    SetPosition(FPosition);
}

SmallInt TCustomUpDown::GetPosition() {
    Integer Shown;
    // Min may be greater than Max, hence min and max here. The range test also makes the cast to
    // SmallInt lossless, since both bounds are SmallInt.
    if (FAssociate && ParseNumber(FAssociate->GetText(), Shown) && Shown >= std::min(FMin, FMax) &&
        Shown <= std::max(FMin, FMax))
        return static_cast<SmallInt>(Shown);
    return FPosition;
}

void TCustomUpDown::SetPosition(SmallInt Value) {
    if (FComponentState.Contains(csLoading)) {
        FPosition = Value;
        return;
    }
    FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
    ShowPosition();
}

void TCustomUpDown::SetThousands(bool Value) {
    if (Value == FThousands) return;
    FThousands = Value;
    ShowPosition();
}

String TCustomUpDown::PositionText(SmallInt Value) const {
    // Widening to Integer before abs matters for -32768, whose positive counterpart does not fit a
    // SmallInt.
    const String Digits = IntToStr(std::abs(Integer(Value)));
    String Text = Value < 0 ? "-" : "";
    for (std::size_t I = 0; I < Digits.size(); ++I) {
        // A separator goes in where the digits still to come are a multiple of three. For 12345
        // that is at I = 2, with three digits left, which gives "12,345"; I > 0 prevents a leading
        // one in "123".
        if (FThousands && I > 0 && (Digits.size() - I) % 3 == 0) Text += UpDownThousandSeparator;
        Text += Digits[I];
    }
    return Text;
}

void TCustomUpDown::ShowPosition() {
    if (FAssociate && !FComponentState.Contains(csLoading)) FAssociate->SetText(PositionText(FPosition));
}

void TCustomUpDown::Step(TUDBtnType Button) {
    const Integer Current = GetPosition();
    // A number typed into the associate becomes the starting point, even if the step is then
    // refused: with 42 in the text and 10 stored, Next leads to 43.
    FPosition = static_cast<SmallInt>(Current);
    // Next goes towards Max, wherever Max lies (a range may run downwards, an increment may be
    // negative); past an end the position stops there, or with Wrap starts at the other end.
    const bool Next = Button == btNext;
    // With Min 10 and Max 0 the sign for Next is -1, so an increment of 1 leads from 10 to 9.
    const Int64 Sign = (FMax >= FMin ? 1 : -1) * (Next ? 1 : -1);
    // The sum is made in Int64 because the increment is a full Integer and could overflow one.
    const Int64 Wanted = Current + Sign * FIncrement;
    const Integer Low = std::min(FMin, FMax), High = std::max(FMin, FMax);
    Integer NewValue = static_cast<Integer>(std::clamp<Int64>(Wanted, Low, High));
    // With a range of 0 to 100, position 98 and increment 5, Wanted is 103: the clamp gives 100,
    // Wrap gives 0. The excess is not carried over, and landing exactly on 100 does not wrap.
    if (FWrap && Wanted > High) NewValue = Low;
    if (FWrap && Wanted < Low) NewValue = High;
    if (NewValue == Current) return;  // at the end without Wrap: nothing to change
    if (!DoCanChange(static_cast<SmallInt>(NewValue), Next ? updUp : updDown)) return;
    // The order counts: GetPosition prefers the associate's text, so the text has to be renewed
    // before the click handler runs, or the handler would read the old number.
    FPosition = static_cast<SmallInt>(NewValue);
    ShowPosition();
    ClickButton(Button);
}

bool TCustomUpDown::CanChange() {
    bool Allow = true;
    Fire(FOnChanging, this, Allow);
    return Allow;
}

bool TCustomUpDown::DoCanChange(SmallInt NewVal, TUpDownDirection Direction) {
    // Both events fire on each call. OnChangingEx receives the answer of OnChanging in Allow, and
    // what it leaves there is the final answer.
    bool Allow = CanChange();
    Fire(FOnChangingEx, this, Allow, NewVal, Direction);
    return Allow;
}

void TCustomUpDown::ClickButton(TUDBtnType Button) { Fire(FOnUDClick, this, Button); }

// ---------------------------------------------------------------------------------------------
// The associate

void TCustomUpDown::SetAssociate(TWinControl* Value) {
    if (Value == FAssociate) return;
    if (Value == this) throw EInvalidOperation(Fmt(rtl::SUpDownOwnAssociate, {ControlName(this)}));
    // The walk up the parents looks for the new associate among the controls that hold this one.
    // All checks come before the old associate is let go, so a refusal leaves the present link as
    // it was.
    for (TWinControl* P = GetParent(); Value && P; P = P->GetParent())
        if (P == Value) throw EInvalidOperation(Fmt(rtl::SUpDownAssociateContains, {ControlName(Value), ControlName(this)}));
    if (FAssociate) {
        // Unhooking reads FAssociate, so it has to come before the field is changed; HookAssociate
        // below needs the new value for the same reason.
        UnhookAssociate();
        FAssociate->RemoveFreeNotification(this);
    }
    FAssociate = Value;
    if (!Value) return;
    Value->FreeNotification(this);
    HookAssociate();
    PlaceBesideAssociate();
    ShowPosition();
}

void TCustomUpDown::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FAssociate) {
        UnhookAssociate();  // the associate is still whole while it tells its watchers
        FAssociate = nullptr;
    }
}

void TCustomUpDown::HookAssociate() {
    // Call this only when unhooked. A second call would save our own procedure as the associate's,
    // and AssociateWndProc would then call itself without end.
    FAssociateProc = FAssociate->GetWindowProc();
    FAssociate->SetWindowProc(TWndMethod::Bind<&TCustomUpDown::AssociateWndProc>(this));
}

void TCustomUpDown::UnhookAssociate() {
    // Given back only while ours is still in place: whoever hooked it since keeps ours inside.
    if (FAssociate && FAssociate->GetWindowProc() == TWndMethod::Bind<&TCustomUpDown::AssociateWndProc>(this))
        FAssociate->SetWindowProc(FAssociateProc);
    FAssociateProc = {};
}

void TCustomUpDown::AssociateWndProc(TMessage& Message) {
    // A handled arrow key stops here, even when the position is already at its end, so the
    // associate does not also act on it.
    if (Message.Msg == WM_KEYDOWN && ArrowKeyStep(static_cast<Word>(Message.WParam))) {
        Message.Result = 0;
        return;
    }
    FAssociateProc(Message);
}

bool TCustomUpDown::ArrowKeyStep(Word Key) {
    // False tells both callers, AssociateWndProc and KeyDown, to leave the key to its usual
    // handling.
    if (!FArrowKeys || !IsEnabledInParents() || (Key != VK_UP && Key != VK_DOWN)) return false;
    Step(Key == VK_UP ? btNext : btPrev);
    return true;
}

void TCustomUpDown::SetAlignButton(TUDAlignButton Value) {
    if (Value == FAlignButton) return;
    FAlignButton = Value;
    PlaceBesideAssociate();
}

void TCustomUpDown::SetOrientation(TUDOrientation Value) {
    if (Value == FOrientation) return;
    FOrientation = Value;
    // Width and height are passed in exchanged places, so 17 by 25 becomes 25 by 17. While
    // loading, the bounds are left alone, since the loaded ones already belong to the loaded
    // orientation.
    if (!FComponentState.Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
    Invalidate();
}

void TCustomUpDown::PlaceBesideAssociate() {
    if (!FAssociate || FComponentState.Contains(csLoading)) return;
    TControl* A = FAssociate;
    // Left and Top count from the parent, so the two controls must share one before the
    // associate's coordinates can be used.
    if (A->GetParent() && A->GetParent() != GetParent()) SetParent(A->GetParent());
    // An associate at 30 with width 80 puts a 17 wide up-down at 110 on the right or at 13 on the
    // left.
    const Integer Left = FAlignButton == udRight ? A->GetLeft() + A->GetWidth() : A->GetLeft() - FWidth;
    SetBounds(Left, A->GetTop(), FWidth, A->GetHeight());
}

// ---------------------------------------------------------------------------------------------
// The mouse and the keys

TRect TCustomUpDown::ButtonRect(TUDBtnType Button) {
    const TRect Client = GetClientRect();
    if (FOrientation == udVertical) {
        // With an odd height the lower button gets the spare pixel: 25 splits into 0 to 12 and 12
        // to 25.
        const Integer Mid = Client.Height() / 2;
        return Button == btNext ? Rect(0, 0, Client.Right, Mid) : Rect(0, Mid, Client.Right, Client.Bottom);
    }
    const Integer Mid = Client.Width() / 2;
    // Lying flat, the order turns round: btPrev is on the left and btNext on the right.
    return Button == btPrev ? Rect(0, 0, Mid, Client.Bottom) : Rect(Mid, 0, Client.Right, Client.Bottom);
}

void TCustomUpDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TWinControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || Destroying()) return;
    FPressedButton = PtInRect(ButtonRect(btNext), Point(X, Y)) ? btNext : btPrev;
    FPressed = FOverPressed = true;
    Invalidate();
    // The clock starts before the first step, so that a release handled while one of the step's
    // event handlers is running comes after Start and can still stop it.
    if (HandleAllocated()) FRepeat.Start(GetHandle());
    Step(FPressedButton);
}

void TCustomUpDown::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (FPressed) {
        const bool Over = PtInRect(ButtonRect(FPressedButton), Point(X, Y));
        // FPressed stays set when the mouse slides off, so returning to the button resumes the
        // repeat; a repaint is needed only when the mouse crosses the edge.
        if (Over != FOverPressed) {
            FOverPressed = Over;
            Invalidate();
        }
    }
    TWinControl::MouseMove(Shift, X, Y);
}

void TCustomUpDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft && FPressed) {
        // The press is ended before the inherited call, so code run from there finds the button
        // already released.
        FPressed = FOverPressed = false;
        FRepeat.Stop();
        Invalidate();
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TCustomUpDown::WMTimer(TMessage& Message) {
    // Tick comes first in the condition so that it sees the message even while the mouse is off
    // the button; only the step is left out then.
    if (FRepeat.Tick(GetHandle(), Message) && FOverPressed) Step(FPressedButton);
}

// Without this answer a dialog would use the arrow keys to move the focus, and KeyDown would not
// get them.
void TCustomUpDown::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TCustomUpDown::KeyDown(Word& Key, TShiftState Shift) {
    // The inherited call goes first, so a key it sets to 0 matches nothing below.
    TWinControl::KeyDown(Key, Shift);
    if (Key == VK_LEFT || Key == VK_RIGHT) {
        if (FOrientation != udHorizontal) return;
        if (FArrowKeys && IsEnabledInParents()) Step(Key == VK_RIGHT ? btNext : btPrev);
        // A horizontal up-down uses up the key even when ArrowKeys is off or the control is
        // disabled.
        Key = 0;
        return;
    }
    if (ArrowKeyStep(Key)) Key = 0;
}

// ---------------------------------------------------------------------------------------------
// Painting: two buttons, each with its arrow; the one held under the mouse in the accent.

void TCustomUpDown::PaintWindow(HDC DC) {
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    const bool Enabled = IsEnabledInParents();
    for (TUDBtnType B : {btNext, btPrev}) {
        const TRect R = ButtonRect(B);
        const bool Down = FPressed && FOverPressed && FPressedButton == B;
        Canvas.GetBrush()->SetColor(Down ? static_cast<TColor>(Theme().Accent) : clBtnFace);
        Canvas.FillRect(R);
        Canvas.GetBrush()->SetColor(static_cast<TColor>(Theme().Border));
        Canvas.FrameRect(R);
        // A triangle pointing up, down, left or right, half as long as the button is short.
        const Integer Size = std::max(std::min(R.Width(), R.Height()) / 4, 2);
        const Integer CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
        // For a vertical client area of 17 by 25 the upper button is 17 by 12: Size is 3, the
        // centre is (8, 6), and the points are (5, 7), (11, 7) and (8, 4).
        std::vector<TPoint> Arrow;
        if (FOrientation == udVertical)
            Arrow = B == btNext ? std::vector<TPoint>{{CX - Size, CY + Size / 2}, {CX + Size, CY + Size / 2}, {CX, CY - Size / 2 - 1}}
                                : std::vector<TPoint>{{CX - Size, CY - Size / 2}, {CX + Size, CY - Size / 2}, {CX, CY + Size / 2 + 1}};
        else
            Arrow = B == btNext ? std::vector<TPoint>{{CX - Size / 2, CY - Size}, {CX - Size / 2, CY + Size}, {CX + Size / 2 + 1, CY}}
                                : std::vector<TPoint>{{CX + Size / 2, CY - Size}, {CX + Size / 2, CY + Size}, {CX - Size / 2 - 1, CY}};
        // Disabled wins over pressed. Pen and brush share the ink so that the outline does not
        // stand out from the filling.
        const TColor Ink = !Enabled ? clGrayText : Down ? clHighlightText : clBtnText;
        Canvas.GetBrush()->SetColor(Ink);
        Canvas.GetPen()->SetColor(Ink);
        Canvas.Polygon(Arrow);
    }
    // The DC belongs to the caller, so the canvas lets go of it before it is destroyed.
    Canvas.SetHandle(0);
}
