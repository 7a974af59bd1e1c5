// The tip a view shows for the item the mouse rests on: the tree view's labels that the client
// area cuts, the list view's info tips. The view tells the tip which item the mouse is on; after
// the hover time on the window system's clock the tip asks the view (through its timer message)
// for the text and the place, and shows in a window of its own over the item. That window lets
// the mouse through, so the view beneath goes on tracking it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/controls.h"

class TItemTipWindow;

class TItemTip {
public:
    // The tip of View; its wait runs on View's timer TimerId.
    TItemTip(TWinControl* View, std::uintptr_t TimerId);
    ~TItemTip();
    TItemTip(const TItemTip&) = delete;
    TItemTip& operator=(const TItemTip&) = delete;

    // The view's own name for an item (an index, a node's address); NoItem for none.
    using TKey = std::intptr_t;
    static constexpr TKey NoItem = -1;

    // The mouse moved in the view, on Item: another item than before hides the tip and starts a
    // wait of Delay milliseconds; the same item changes nothing (a tip dismissed stays so until
    // the mouse goes to another item). The view then hears WM_MOUSELEAVE when the mouse leaves.
    void Track(TKey Item, Cardinal Delay);
    // Whether Message is the tip's timer: the wait is over, and the view calls Show for Item().
    bool TimerFired(const TMessage& Message);
    // The item waited for or shown; NoItem for none.
    TKey Item() const noexcept { return FItem; }
    // Shows Text with its top left at Where's (the view's client coordinates); an empty text,
    // or a view that does not show, shows nothing.
    void Show(const TRect& Where, const String& Text);
    // A key, a click or scrolling: the tip goes and comes back only for another item.
    void Dismiss();
    // The mouse left, or the item goes: the tip goes and the item is forgotten.
    void Hide();
    bool Showing() const noexcept;
    // The text shown (empty when none shows).
    String Text() const;

private:
    void StopWaiting();
    TWinControl* FView;
    std::uintptr_t FTimerId;
    TKey FItem = NoItem;
    std::unique_ptr<TItemTipWindow> FWindow;  // made the first time a tip shows
};
