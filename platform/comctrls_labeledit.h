// The in-place label editor of the tree view and the list view: a one-line edit laid over an
// item's label in the control's font. Enter or the edit losing the focus accepts, Escape cancels;
// the owner hears the outcome once, through OnDone, with the edit's final text.
#pragma once

#include "platform/comctrls_common.h"

class TCustomEdit;

// Accepted is false for a cancel; Text is what the edit holds at the end either way.
using TLabelEditDoneEvent = TClosure<void(bool Accepted, const String& Text)>;

// Belongs to its owner control and is destroyed with it (hold it as a member, or delete it in the
// owner's destructor): its edit is a child of the owner, made on the first Begin and kept hidden
// between edits. Destroying the editor while editing ends the edit without a word to the owner.
class TLabelEditor {
public:
    explicit TLabelEditor(TWinControl* AOwner);
    ~TLabelEditor();
    TLabelEditor(const TLabelEditor&) = delete;
    TLabelEditor& operator=(const TLabelEditor&) = delete;

    // Shows the edit over LabelRect (the owner's client coordinates), at least as wide as the text,
    // with Text all selected and the focus on it. An edit already running is accepted first.
    void Begin(const TRect& LabelRect, const String& Text);
    // Ends a running edit: accepts it, or with Cancel drops it; the focus goes back to the owner.
    // Nothing happens when no edit runs.
    void End(bool Cancel);
    bool Editing() const noexcept { return FEditing; }
    // The edit, while editing (its text, selection, MaxLength); nullptr otherwise.
    TCustomEdit* GetEdit() const noexcept { return FEditing ? FEdit : nullptr; }

    TLabelEditDoneEvent GetOnDone() const noexcept { return FOnDone; }
    void SetOnDone(TLabelEditDoneEvent Value) noexcept { FOnDone = Value; }

private:
    friend class TLabelEdit;
    // The edit reports Enter, Escape and the focus leaving it.
    void Finish(bool Accepted, bool GiveFocusBack);
    TWinControl* FOwner;
    TCustomEdit* FEdit = nullptr;
    bool FEditing = false;
    TLabelEditDoneEvent FOnDone;
};
