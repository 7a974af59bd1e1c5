// The owner drawing that the menu tests give an item: a size of its own, a disc and a caption
// in colours of its own, the highlight drawn in navy.
#include "platform/graphics.h"
#include "platform/imglist.h"
#include "platform/menus.h"

namespace {
class TOwnerPainter : public TObject {
    ZEL_CLASS(TOwnerPainter, TObject)
public:
    TOwnerPainter() = default;
    void Measure(TObject*, TCanvas*, Integer& Width, Integer& Height) {
        Width = 150;
        Height = 34;
    }
    void Draw(TObject*, TCanvas* Canvas, TRect R, TOwnerDrawState State) {
        const bool selected = State.Contains(odSelected);
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->GetBrush()->SetColor(selected ? clNavy : static_cast<TColor>(0x00D0F0FF));
        Canvas->FillRect(R);
        Canvas->GetBrush()->SetColor(clRed);
        Canvas->GetPen()->SetColor(clMaroon);
        Canvas->Ellipse(R.Left + 6, R.Top + 6, R.Left + 28, R.Bottom - 6);
        Canvas->GetBrush()->SetStyle(bsClear);
        Canvas->GetFont()->SetColor(selected ? clWhite : clBlack);
        Canvas->TextOut(R.Left + 36, R.Top + 9, "Owner drawn");
    }
};
}  // namespace

void GiveOwnerDrawing(TMenuItem* Item) {
    static TOwnerPainter painter;
    Item->SetOnMeasureItem(TMenuMeasureItemEvent::Bind<&TOwnerPainter::Measure>(&painter));
    Item->SetOnAdvancedDrawItem(TAdvancedMenuDrawItemEvent::Bind<&TOwnerPainter::Draw>(&painter));
}

// An image list of two 16 x 16 images for the menu: a green square with a white (transparent)
// corner, and a blue disc.
void GiveImages(TMenu* Menu) {
    auto* images = new TCustomImageList(Menu, 16, 16);
    TBitmap strip;
    strip.SetWidth(32);
    strip.SetHeight(16);
    TCanvas* c = strip.GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, 32, 16});
    c->GetBrush()->SetColor(clGreen);
    c->GetPen()->SetColor(clGreen);
    c->Polygon({{2, 2}, {14, 2}, {14, 14}, {6, 14}, {2, 10}});
    c->GetBrush()->SetColor(clBlue);
    c->GetPen()->SetColor(clNavy);
    c->Ellipse(18, 2, 31, 15);
    images->AddMasked(&strip, clWhite);
    Menu->SetImages(images);
}

// A picture of the item's own: an orange diamond on white, 14 x 14.
void GiveBitmap(TMenuItem* Item) {
    TBitmap picture;
    picture.SetWidth(14);
    picture.SetHeight(14);
    TCanvas* c = picture.GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, 14, 14});
    c->GetBrush()->SetColor(static_cast<TColor>(0x000080FF));
    c->GetPen()->SetColor(static_cast<TColor>(0x000060C0));
    c->Polygon({{7, 0}, {13, 7}, {7, 13}, {0, 7}});
    Item->SetBitmap(&picture);
}
