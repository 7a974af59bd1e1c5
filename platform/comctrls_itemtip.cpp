// The item tip of the tree and list views: a hint window that the mouse passes through.
#include "platform/comctrls_itemtip.h"

#include "platform/winsys.h"

// A hint window that answers every hit test as transparent: the mouse stays with the view it
// lies over, which hides the tip once the mouse leaves the item.
class TItemTipWindow : public THintWindow {
    ZEL_CLASS(TItemTipWindow, THintWindow)
public:
    explicit TItemTipWindow(TComponent* AOwner) : THintWindow(AOwner) {}

protected:
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_NCHITTEST) {
            Message.Result = HTTRANSPARENT;
            return;
        }
        THintWindow::WndProc(Message);
    }
};

TItemTip::TItemTip(TWinControl* View, std::uintptr_t TimerId) : FView(View), FTimerId(TimerId) {}

TItemTip::~TItemTip() = default;

void TItemTip::Track(TKey Item, Cardinal Delay) {
    if (FView->HandleAllocated()) {
        TTrackMouseEvent Leave;
        Leave.dwFlags = TME_LEAVE;
        Leave.hwndTrack = FView->GetHandle();
        TrackMouseEvent(Leave);  // the view hears WM_MOUSELEAVE and hides the tip
    }
    if (Item == FItem) return;
    Hide();
    FItem = Item;
    if (Item != NoItem && FView->HandleAllocated()) SetTimer(FView->GetHandle(), FTimerId, Delay);
}

bool TItemTip::TimerFired(const TMessage& Message) {
    if (Message.Msg != WM_TIMER || static_cast<std::uintptr_t>(Message.WParam) != FTimerId) return false;
    StopWaiting();
    return true;
}

void TItemTip::Show(const TRect& Where, const String& Text) {
    if (Text.empty() || !FView->GetShowing()) {
        if (FWindow) FWindow->ReleaseHandle();
        return;
    }
    if (!FWindow) FWindow = std::make_unique<TItemTipWindow>(nullptr);
    const TPoint At = FView->ClientToScreen({Where.Left, Where.Top});
    const TRect R = FWindow->CalcHintRect(GetScreenSize().cx, Text, nullptr);
    FWindow->ActivateHint(OffsetRect(R, At.X, At.Y), Text);
}

void TItemTip::Dismiss() {
    StopWaiting();
    if (FWindow) FWindow->ReleaseHandle();
}

void TItemTip::Hide() {
    Dismiss();
    FItem = NoItem;
}

bool TItemTip::Showing() const noexcept { return FWindow && FWindow->HandleAllocated() && FWindow->GetVisible(); }

String TItemTip::Text() const { return Showing() ? FWindow->GetCaption() : String(); }

void TItemTip::StopWaiting() {
    if (FView->HandleAllocated()) KillTimer(FView->GetHandle(), FTimerId);
}
