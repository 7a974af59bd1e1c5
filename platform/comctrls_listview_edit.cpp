// Editing an item's caption in place, with the label editor the tree view shares: OnEditing
// may refuse, OnEdited may change or refuse (an empty text) the new caption.
#include "platform/comctrls_itemtip.h"
#include "platform/comctrls_labeledit.h"
#include "platform/comctrls_listview.h"

bool TCustomListView::BeginLabelEdit(Integer Index) {
    if (Index < 0 || Index >= Count() || !HandleAllocated()) return false;
    if (FEditIndex >= 0) EndLabelEdit(true);
    TListItem* Item = ItemOf(Index);
    if (!CanEdit(Item) || Destroying()) return false;
    MakeIndexVisible(Index, false);
    FTip->Dismiss();
    if (!FEditor) {
        FEditor = new TLabelEditor(this);
        FEditor->SetOnDone(TLabelEditDoneEvent::Bind<&TCustomListView::LabelEditDone>(this));
    }
    FEditIndex = Index;
    FEditor->Begin(ItemPart(Index, drLabel), ItemOf(Index)->GetCaption());
    return true;
}

void TCustomListView::EndLabelEdit(bool Accept) {
    if (FEditor && FEditor->Editing()) FEditor->End(!Accept);
}

void TCustomListView::LabelEditDone(bool Accepted, const String& Text) {
    const Integer Index = FEditIndex;
    FEditIndex = -1;
    if (!Accepted || Index < 0 || Index >= Count()) return;
    String S = Text;
    TListItem* Item = ItemOf(Index);
    Edit(Item, S);
    if (Destroying() || Index >= Count()) return;
    // A virtual list's captions are the owner's: it heard the new text in OnEdited.
    if (!FOwnerData) ItemOf(Index)->SetCaption(S);
}

bool TCustomListView::IsEditing() const { return FEditor && FEditor->Editing(); }

void TCustomListView::FreeLabelEditor() {
    delete FEditor;
    FEditor = nullptr;
}
