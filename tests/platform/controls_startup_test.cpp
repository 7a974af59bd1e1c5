// The visual units' start-up: the classes a form names become readable, once however often it runs.
#include <gtest/gtest.h>

#include "platform/classreg.h"
#include "platform/visualunits.h"

namespace {

TEST(VisualUnits, StartUpMakesTheGraphicsAndControlClassesReadableAndRunsOnce) {
    InitializeVisualUnits();
    InitializeVisualUnits();
    for (const char* Name : {"TBitmap", "TFont", "TPicture", "TGraphicControl", "TCustomControl", "THintWindow",
                             "TImageList", "TDragImageList", "TActionList", "TAction", "TMainMenu", "TPopupMenu",
                             "TMenuItem"}) {
        SCOPED_TRACE(Name);
        TClass Found = GetClass(Name);
        ASSERT_NE(Found, nullptr);
        EXPECT_EQ(Found->ClassName(), Name);
    }
}

}  // namespace
