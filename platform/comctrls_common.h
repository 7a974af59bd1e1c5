// What the common controls share: the custom-draw stages and item states, the sort kinds of the
// tree and list views, and the hit-test answers of the tab control, tree view and list view.
#pragma once

#include "platform/controls.h"

ZEL_ENUM(TCustomDrawStage, Byte, cdPrePaint, cdPostPaint, cdPreErase, cdPostErase)
ZEL_ENUM(TCustomDrawStateItem, Byte, cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault,
         cdsHot, cdsMarked, cdsIndeterminate)
using TCustomDrawState = TSet<TCustomDrawStateItem, Word>;  // two bytes: it travels by address

ZEL_ENUM(TSortType, Byte, stNone, stData, stText, stBoth)

ZEL_ENUM(THitTest, Byte, htAbove, htBelow, htNowhere, htOnItem, htOnButton, htOnIcon, htOnIndent, htOnLabel,
         htOnRight, htOnStateIcon, htToLeft, htToRight)
using THitTests = TSet<THitTest, Word>;
