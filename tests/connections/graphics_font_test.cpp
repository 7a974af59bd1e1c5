// A connection through variables whose Self holds fonts: a canvas's font copies its Color to
// another font on OnChange, and the canvas still draws with the new colour.
#include "connection_test_support.h"

#include "adapters/zelgraphics.h"
#include "variables/zelvar.h"

using namespace conn_test;

namespace {

class GraphicsFontConnection : public ConnectionTest {
protected:
    // A variable of class TFont holding Font.
    TzelVariable* Hold(const char* Name, TFont* Font) {
        auto* V = Make<TzelVariable>(Name);
        V->SetClassTypeName("TFont");
        TzelClassInfo* Info = V->GetZELClassInfo();
        Info->SetProperty(Info->FindProperty("Self"), Variant::FromAddress(static_cast<TObject*>(Font)));
        return V;
    }
};

TEST_F(GraphicsFontConnection, ColorFollowsTheCanvasFontAndTheCanvasStillReacts) {
    TBitmap Bitmap;
    Bitmap.SetSize(30, 20);
    TCanvas* Canvas = Bitmap.GetCanvas();
    Canvas->GetBrush()->SetStyle(bsClear);
    Canvas->GetFont()->SetStyle({fsBold});
    TFont Other;
    auto* Source = Hold("CanvasFont", Canvas->GetFont());
    auto* Target = Hold("OtherFont", &Other);
    auto* C = Link("P2P1", Source, "Color", Target, "Color", "OnChange");
    ASSERT_TRUE(C->Connect());
    EXPECT_EQ(Other.GetColor(), Canvas->GetFont()->GetColor());  // the start copy
    for (TColor Color : {clRed, clBlue, clBtnText}) {
        SCOPED_TRACE(Color);
        Canvas->GetFont()->SetColor(Color);
        EXPECT_EQ(Other.GetColor(), Color);
        // The canvas heard of the change through the same event: its text takes the colour.
        FillSurface(Bitmap.Surface(), {0, 0, 30, 20}, 0xFFFFFF);
        Canvas->TextOut(2, 2, "I");
        bool Found = false;
        for (Integer Y = 0; Y < 20; ++Y)
            for (Integer X = 0; X < 30; ++X) Found |= TColorRef(Canvas->GetPixels(X, Y)) == ColorToRGB(Color);
        EXPECT_TRUE(Found);
    }
    C->Unconnect();
    Canvas->GetFont()->SetColor(clGreen);
    EXPECT_EQ(Other.GetColor(), clBtnText);
}

}  // namespace
