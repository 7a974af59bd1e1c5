// Collection items with a reading order of their own (header sections, status panels): their own
// BiDiMode, or while ParentBiDiMode is set, that of the control they belong to.
#pragma once

#include "platform/collections.h"
#include "platform/controls.h"

class TBiDiCollectionItem : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;

    // A mode of its own stops following the control's.
    TBiDiMode GetBiDiMode() const noexcept { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    bool GetParentBiDiMode() const noexcept { return FParentBiDiMode; }
    void SetParentBiDiMode(bool Value);
    bool IsBiDiModeStored() { return !FParentBiDiMode; }

    // The control's mode changed: an item that follows it takes it.
    void ParentBiDiModeChanged();
    bool UseRightToLeftAlignment();
    bool UseRightToLeftReading();

protected:
    // The control the item belongs to (nil outside one).
    virtual TControl* GetBiDiParent() const = 0;
    void AssignBiDiMode(const TBiDiCollectionItem& From) noexcept {
        FBiDiMode = From.FBiDiMode;
        FParentBiDiMode = From.FParentBiDiMode;
    }

private:
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FParentBiDiMode = true;
};
