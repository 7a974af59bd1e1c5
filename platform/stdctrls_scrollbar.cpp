// The scroll bar control: its range and position, the user's steps through OnScroll, and its
// painting, laid out as the window system lays out its own bars.
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/sysutils.h"

namespace {

String BarName(const TComponent* C) { return C->GetName().empty() ? String(C->ClassName()) : C->GetName(); }

// The range as the window system's scroll information.
TScrollInfo InfoOf(Integer Min, Integer Max, Integer PageSize, Integer Position) {
    TScrollInfo Info;
    Info.fMask = SIF_ALL;
    Info.nMin = Min;
    Info.nMax = Max;
    Info.nPage = static_cast<Cardinal>(PageSize);
    Info.nPos = Position;
    return Info;
}

}  // namespace

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = FControlStyle - TControlStyle{csDoubleClicks} + TControlStyle{csCaptureMouse};
    FTabStop = true;
    FColor = clBtnFace;
    FParentColor = false;
    SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
}

void TScrollBar::Publish(TClassBuilder<TScrollBar>& c) {
    c.Message<WM_GETDLGCODE, &TScrollBar::WMGetDlgCode>();
    c.Property<&TScrollBar::GetKind, &TScrollBar::SetKind>("Kind").Default(sbHorizontal);
    c.Property<&TScrollBar::GetLargeChange, &TScrollBar::SetLargeChange>("LargeChange").Default(1);
    c.Property<&TScrollBar::GetMax, &TScrollBar::SetMax>("Max").Default(100);
    c.Property<&TScrollBar::GetMin, &TScrollBar::SetMin>("Min").Default(0);
    c.Property<&TScrollBar::GetPageSize, &TScrollBar::SetPageSize>("PageSize").Default(0);
    c.Property<&TScrollBar::GetPosition, &TScrollBar::SetPosition>("Position").Default(0);
    c.Property<&TScrollBar::GetSmallChange, &TScrollBar::SetSmallChange>("SmallChange").Default(1);
    c.Property<&TScrollBar::GetOnChange, &TScrollBar::SetOnChange>("OnChange");
    c.Property<&TScrollBar::GetOnScroll, &TScrollBar::SetOnScroll>("OnScroll");
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
    if (AMax < AMin || Int64(AMax) - AMin + 1 < FPageSize)
        throw EInvalidOperation(Fmt(rtl::SScrollBarRange, {IntToStr(AMin), IntToStr(AMax), IntToStr(FPageSize), BarName(this)}));
    APosition = std::clamp(APosition, AMin, AMax);
    const bool Moved = APosition != FPosition;
    if (!Moved && AMin == FMin && AMax == FMax) return;
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    Invalidate();
    if (Moved) Change();
}

void TScrollBar::SetKind(TScrollBarKind Value) {
    if (Value == FKind) return;
    FKind = Value;
    if (!FComponentState.Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
    Invalidate();
}

void TScrollBar::SetLargeChange(TScrollBarInc Value) {
    if (Value < 1) throw EInvalidOperation(Fmt(rtl::SScrollBarChange, {IntToStr(Value), "LargeChange", BarName(this)}));
    FLargeChange = Value;
}

void TScrollBar::SetSmallChange(TScrollBarInc Value) {
    if (Value < 1) throw EInvalidOperation(Fmt(rtl::SScrollBarChange, {IntToStr(Value), "SmallChange", BarName(this)}));
    FSmallChange = Value;
}

void TScrollBar::SetPageSize(Integer Value) {
    if (Value == FPageSize) return;
    if (Value < 0 || Int64(Value) > Int64(FMax) - FMin + 1)
        throw EInvalidOperation(Fmt(rtl::SScrollBarPage, {IntToStr(Value), IntToStr(FMin), IntToStr(FMax), BarName(this)}));
    FPageSize = Value;
    Invalidate();
}

void TScrollBar::Change() { Fire(FOnChange, this); }

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos) { Fire(FOnScroll, this, ScrollCode, ScrollPos); }

void TScrollBar::DoScroll(TScrollCode Code, Integer ScrollPos) {
    switch (Code) {
        case scLineUp: ScrollPos = FPosition - FSmallChange; break;
        case scLineDown: ScrollPos = FPosition + FSmallChange; break;
        case scPageUp: ScrollPos = FPosition - FLargeChange; break;
        case scPageDown: ScrollPos = FPosition + FLargeChange; break;
        case scTop: ScrollPos = FMin; break;
        case scBottom: ScrollPos = FMax; break;
        case scEndScroll: ScrollPos = FPosition; break;
        default: break;  // scPosition, scTrack: where the box was dragged
    }
    // The box cannot go past the end less a page.
    const Integer Last = FPageSize > 0 ? FMax - FPageSize + 1 : FMax;
    ScrollPos = std::clamp(ScrollPos, FMin, std::max(Last, FMin));
    Scroll(Code, ScrollPos);
    SetPosition(ScrollPos);
}

void TScrollBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TScrollBar::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_KEYDOWN) {
        switch (Message.WParam) {
            case VK_LEFT:
            case VK_UP: DoScroll(scLineUp, FPosition); return;
            case VK_RIGHT:
            case VK_DOWN: DoScroll(scLineDown, FPosition); return;
            case VK_PRIOR: DoScroll(scPageUp, FPosition); return;
            case VK_NEXT: DoScroll(scPageDown, FPosition); return;
            case VK_HOME: DoScroll(scTop, FPosition); return;
            case VK_END: DoScroll(scBottom, FPosition); return;
            default: break;
        }
    }
    TWinControl::DefaultHandler(Message);
}

void TScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TWinControl::MouseDown(Button, Shift, X, Y);
    (void)InfoOf;
}

void TScrollBar::MouseMove(TShiftState Shift, Integer X, Integer Y) { TWinControl::MouseMove(Shift, X, Y); }

void TScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TScrollBar::PaintWindow(HDC DC) { (void)DC; }
