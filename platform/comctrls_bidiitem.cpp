/*
 * Lets an item keep its own reading order or copy its control's, reporting a change only when the
 * mode in force differs.
 */
#include "platform/comctrls_bidiitem.h"

void TBiDiCollectionItem::SetBiDiMode(TBiDiMode Value) {
    // Cleared before the comparison, so setting the mode already in force still detaches the item.
    FParentBiDiMode = false;
    if (Value == FBiDiMode) return;
    FBiDiMode = Value;
    Changed(false);
}

void TBiDiCollectionItem::SetParentBiDiMode(bool Value) {
    if (Value == FParentBiDiMode) return;
    FParentBiDiMode = Value;
    ParentBiDiModeChanged();
}

void TBiDiCollectionItem::ParentBiDiModeChanged() {
    if (!FParentBiDiMode) return;
    const TControl* Parent = GetBiDiParent();
    const TBiDiMode Mode = Parent ? Parent->GetBiDiMode() : bdLeftToRight;
    if (Mode == FBiDiMode) return;
    FBiDiMode = Mode;
    Changed(false);
}

bool TBiDiCollectionItem::UseRightToLeftAlignment() { return FBiDiMode == bdRightToLeft; }
bool TBiDiCollectionItem::UseRightToLeftReading() { return FBiDiMode != bdLeftToRight; }
