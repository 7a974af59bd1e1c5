// The scroll bar control: its range and position, the user's steps through OnScroll. The bar
// itself is the window's own scroll bar, so the window system draws it and follows the mouse.
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/sysutils.h"

namespace {

String BarName(const TComponent* C) { return C->GetName().empty() ? String(C->ClassName()) : C->GetName(); }

// Refuses a range that holds no page (Max below Min, or a page longer than the range).
void CheckRange(const TComponent* Bar, Integer Min, Integer Max, Integer PageSize) {
    if (Max < Min || Int64(Max) - Min + 1 < PageSize)
        throw EInvalidOperation(Fmt(rtl::SScrollBarRange, {IntToStr(Min), IntToStr(Max), IntToStr(PageSize), BarName(Bar)}));
}

void CheckStep(const TComponent* Bar, Integer Value, const char* Name) {
    if (Value < 1) throw EInvalidOperation(Fmt(rtl::SScrollBarChange, {IntToStr(Value), Name, BarName(Bar)}));
}

}  // namespace

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
    FTabStop = true;
    FColor = clScrollBar;
    FParentColor = false;
    SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
}

void TScrollBar::Publish(TClassBuilder<TScrollBar>& c) {
    c.Message<WM_GETDLGCODE, &TScrollBar::WMGetDlgCode>();
    c.Message<WM_HSCROLL, &TScrollBar::WMScroll>();
    c.Message<WM_VSCROLL, &TScrollBar::WMScroll>();
    c.Message<WM_NCLBUTTONDOWN, &TScrollBar::WMNCLButtonDown>();
    c.Message<WM_NCLBUTTONDBLCLK, &TScrollBar::WMNCLButtonDown>();
    PublishInherited(c, igAlign | igCtl3D | igTabStop | igFocusEvents | igKeyEvents);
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
    // A form sets Min, Max, PageSize and Position one by one: they are checked together in Loaded.
    if (FComponentState.Contains(csLoading)) {
        FPosition = APosition;
        FMin = AMin;
        FMax = AMax;
        return;
    }
    CheckRange(this, AMin, AMax, FPageSize);
    APosition = std::clamp(APosition, AMin, AMax);
    const bool Moved = APosition != FPosition;
    if (!Moved && AMin == FMin && AMax == FMax) return;
    FMin = AMin;
    FMax = AMax;
    FPosition = APosition;
    UpdateBar();
    if (Moved) Change();
}

void TScrollBar::SetPageSize(Integer Value) {
    if (Value == FPageSize) return;
    if (FComponentState.Contains(csLoading)) {
        FPageSize = Value;
        return;
    }
    if (Value < 0 || Int64(Value) > Int64(FMax) - FMin + 1)
        throw EInvalidOperation(Fmt(rtl::SScrollBarPage, {IntToStr(Value), IntToStr(FMin), IntToStr(FMax), BarName(this)}));
    FPageSize = Value;
    UpdateBar();
}

void TScrollBar::Loaded() {
    TWinControl::Loaded();
    CheckRange(this, FMin, FMax, FPageSize);
    if (FPageSize < 0)
        throw EInvalidOperation(Fmt(rtl::SScrollBarPage, {IntToStr(FPageSize), IntToStr(FMin), IntToStr(FMax), BarName(this)}));
    FPosition = std::clamp(FPosition, FMin, FMax);
    UpdateBar();
}

void TScrollBar::SetKind(TScrollBarKind Value) {
    if (Value == FKind) return;
    FKind = Value;
    if (!FComponentState.Contains(csLoading)) SetBounds(FLeft, FTop, FHeight, FWidth);
    if (HandleAllocated()) RecreateWnd();
}

void TScrollBar::SetLargeChange(TScrollBarInc Value) {
    CheckStep(this, Value, "LargeChange");
    FLargeChange = Value;
}

void TScrollBar::SetSmallChange(TScrollBarInc Value) {
    CheckStep(this, Value, "SmallChange");
    FSmallChange = Value;
}

void TScrollBar::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.Style |= FKind == sbVertical ? WS_VSCROLL : WS_HSCROLL;
}

void TScrollBar::CreateWnd() {
    TWinControl::CreateWnd();
    UpdateBar();
}

void TScrollBar::UpdateBar() {
    if (!HandleAllocated()) return;
    TScrollInfo Info;
    Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    Info.nMin = FMin;
    Info.nMax = FMax;
    Info.nPage = static_cast<Cardinal>(FPageSize);
    Info.nPos = FPosition;
    SetScrollInfo(GetHandle(), FKind == sbVertical ? SB_VERT : SB_HORZ, Info);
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
    // A step cannot take the box past the end less a page (the end only reports where it is).
    const Integer Last = FPageSize > 0 ? FMax - FPageSize + 1 : FMax;
    if (Code != scEndScroll) ScrollPos = std::clamp(ScrollPos, FMin, std::max(Last, FMin));
    Scroll(Code, ScrollPos);
    SetPosition(ScrollPos);
}

void TScrollBar::WMScroll(TMessage& Message) {
    const auto Code = static_cast<TScrollCode>(std::min<Word>(LoWord(Message.WParam), scEndScroll));
    Integer Pos = FPosition;
    if (Code == scTrack || Code == scPosition) {
        // The whole 32-bit position, which the message's 16 bits may not hold.
        TScrollInfo Info;
        Info.fMask = SIF_TRACKPOS;
        GetScrollInfo(GetHandle(), FKind == sbVertical ? SB_VERT : SB_HORZ, Info);
        Pos = Info.nTrackPos;
    }
    DoScroll(Code, Pos);
}

void TScrollBar::WMNCLButtonDown(TMessage& Message) {
    // A press on the bar takes the focus, as a press on a control's client area does.
    if (CanFocus() && !Focused()) SetFocus();
    DefaultHandler(Message);
}

void TScrollBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TScrollBar::DefaultHandler(TMessage& Message) {
    if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_KEYUP) {
        TScrollCode Code;
        switch (Message.WParam) {
            case VK_LEFT:
            case VK_UP: Code = scLineUp; break;
            case VK_RIGHT:
            case VK_DOWN: Code = scLineDown; break;
            case VK_PRIOR: Code = scPageUp; break;
            case VK_NEXT: Code = scPageDown; break;
            case VK_HOME: Code = scTop; break;
            case VK_END: Code = scBottom; break;
            default: return TWinControl::DefaultHandler(Message);
        }
        // A key steps when it goes down and ends the scrolling when it comes up.
        DoScroll(Message.Msg == WM_KEYDOWN ? Code : scEndScroll, FPosition);
        return;
    }
    TWinControl::DefaultHandler(Message);
}

void TScrollBar::PaintWindow(HDC DC) {
    // What the window's client area holds beside a bar thinner than the control: more track.
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    Canvas.GetBrush()->SetColor(FColor);
    Canvas.FillRect(GetClientRect());
    Canvas.SetHandle(0);
}
