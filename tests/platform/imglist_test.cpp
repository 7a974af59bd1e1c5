// Image lists: what is drawn with and without the mask and in each style, the order of images
// after each operation, bad indexes, change links, shared handles and streaming.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/classreg.h"
#include "platform/imglist.h"
#include "platform/rtlconsts.h"
#include "platform/textform.h"
#include "test_support.h"

namespace {

// A W x H bitmap in one colour, with a square of Hole colour at (1,1)-(3,3).
TBitmap* Picture(Integer W, Integer H, TColorRef Fill, TColorRef Hole) {
    // The caller owns the bitmap. In a 4 x 4 picture, pixel (0,0) keeps the fill and pixel (1,1)
    // lies in the hole, so tests can read body and hole with these two samples.
    auto* b = new TBitmap;
    b->SetSize(W, H);
    FillSurface(b->Surface(), Bounds(0, 0, W, H), Fill);
    FillSurface(b->Surface(), Rect(1, 1, 3, 3), Hole);
    return b;
}

// A colour holds blue, green and red from the high byte to the low one, so 0x0000FF is red and
// 0xFF0000 is blue.
constexpr TColorRef Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF, Black = 0;

// The colour of pixel (X, Y) of image Index, drawn on white.
TColorRef PixelOf(TCustomImageList& List, Integer Index, Integer X = 0, Integer Y = 0) {
    TBitmap b;
    List.GetBitmap(Index, &b);
    return SurfacePixel(b.Surface(), X, Y);
}

// One corner pixel stands for each image, so a single vector comparison checks both the number of
// images and their order. An empty list gives an empty vector.
std::vector<TColorRef> Colours(TCustomImageList& List) {
    std::vector<TColorRef> colours;
    for (Integer i = 0; i < List.GetCount(); ++i) colours.push_back(PixelOf(List, i));
    return colours;
}

class ImageListTest : public testing::Test {
protected:
    // Four images of 4 x 4: red, green, blue, black, each with a white hole that AddMasked makes
    // transparent.
    void SetUp() override {
        for (TColorRef c : {Red, Green, Blue, Black}) {
            // The picture is freed at the end of each pass, so the tests rely on the list holding
            // pixels of its own once AddMasked returns.
            std::unique_ptr<TBitmap> b(Picture(4, 4, c, White));
            List.AddMasked(b.get(), clWhite);
        }
    }
    // Image Index drawn on a 4 x 4 bitmap filled with Background; its centre pixel and a corner.
    std::pair<TColorRef, TColorRef> Drawn(Integer Index, TColorRef Background, bool Enabled = true) {
        // Pixel (1,1) is in the hole, so the first colour equals Background when the image is
        // drawn with transparency. The second is the image's own colour.
        TBitmap target;
        target.SetSize(4, 4);
        FillSurface(target.Surface(), Bounds(0, 0, 4, 4), Background);
        List.Draw(target.GetCanvas(), 0, 0, Index, Enabled);
        return {SurfacePixel(target.Surface(), 1, 1), SurfacePixel(target.Surface(), 0, 0)};
    }
    TCustomImageList List{nullptr, 4, 4};
};

TEST_F(ImageListTest, DrawsWithAndWithoutItsMaskInEachStyle) {
    ASSERT_EQ(List.GetCount(), 4);
    // Each case changes one aspect of a copied list and then draws image 0, the red one, on blue.
    // A Hole of Blue therefore means transparent, and any other value means that something was
    // painted there.
    struct Case {
        const char* Name;
        std::function<void(TCustomImageList&)> Set;
        bool Enabled;
        TColorRef Hole, Body;  // the centre (transparent in the image) and a corner
    } const cases[] = {
        {"masked", [](TCustomImageList&) {}, true, Blue, Red},
        {"unmasked", [](TCustomImageList& l) { l.SetMasked(false); }, true, Black, Red},
        {"background colour", [](TCustomImageList& l) { l.SetBkColor(clLime); }, true, Green, Red},
        {"transparent style over the background colour",
         [](TCustomImageList& l) {
             // The background colour alone would fill the hole with lime, as the case before
             // shows. The transparent style has to win over it, so the blue target stays visible.
             l.SetBkColor(clLime);
             l.SetDrawingStyle(dsTransparent);
         },
         true, Blue, Red},
        {"disabled", [](TCustomImageList&) {}, false, Blue, ColorToRGB(clBtnShadow)},
        {"selected: half the blend colour",
         [](TCustomImageList& l) {
             // Red 0x0000FF mixed half and half with blue 0xFF0000 leaves 255 / 2 = 127 = 0x7F in
             // both channels, hence 0x7F007F.
             l.SetDrawingStyle(dsSelected);
             l.SetBlendColor(clBlue);
         },
         true, Blue, 0x7F007F},
        {"focused: a quarter",
         [](TCustomImageList& l) {
             // A quarter of black leaves three quarters of the red: 255 * 3 / 4 = 191 = 0xBF.
             l.SetDrawingStyle(dsFocus);
             l.SetBlendColor(clBlack);
         },
         true, Blue, 0x0000BF},
        {"the mask itself", [](TCustomImageList& l) { l.SetImageType(itMask); }, true, White, Black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case gets a fresh list filled from the fixture's, so a style or colour set by one
        // case cannot reach the next.
        TCustomImageList list(nullptr, 4, 4);
        list.AddImages(&List);
        c.Set(list);
        TBitmap target;
        target.SetSize(6, 4);
        FillSurface(target.Surface(), Bounds(0, 0, 6, 4), Blue);
        // Drawing at x = 2 in a target 6 wide puts the image in columns 2 to 5. Its pixel (1,1)
        // lands on (3,1) and its corner on (2,0), while (1,0) is just outside on the left.
        list.Draw(target.GetCanvas(), 2, 0, 0, c.Enabled);
        EXPECT_EQ(SurfacePixel(target.Surface(), 3, 1), c.Hole);
        EXPECT_EQ(SurfacePixel(target.Surface(), 2, 0), c.Body);
        EXPECT_EQ(SurfacePixel(target.Surface(), 1, 0), Blue);  // nothing outside the cell
    }
}

TEST_F(ImageListTest, EachOperationLeavesTheImagesInOrder) {
    // The strip is 8 wide, so a list of 4 x 4 images cuts it in two. Its only hole is in the first
    // half, and the corner of either half, at x = 0 and x = 4, is grey; that is why 0x808080 is
    // expected twice.
    std::unique_ptr<TBitmap> white(Picture(4, 4, White, White)), strip(Picture(8, 4, 0x808080, White));
    struct Case {
        const char* Name;
        std::function<void(TCustomImageList&)> Change;
        // The colours expected from left to right. The second argument of Move is the image's
        // final position: Move(0, 2) turns red, green, blue, black into green, blue, red, black.
        std::vector<TColorRef> Colours;
    } const cases[] = {
        {"delete", [](TCustomImageList& l) { l.Delete(1); }, {Red, Blue, Black}},
        {"move down", [](TCustomImageList& l) { l.Move(0, 2); }, {Green, Blue, Red, Black}},
        {"move up", [](TCustomImageList& l) { l.Move(3, 0); }, {Black, Red, Green, Blue}},
        {"insert a strip of two", [&](TCustomImageList& l) { l.Insert(1, strip.get(), nullptr); },
         {Red, 0x808080, 0x808080, Green, Blue, Black}},
        {"insert at the end", [&](TCustomImageList& l) { l.InsertMasked(4, strip.get(), clNone); },
         {Red, Green, Blue, Black, 0x808080, 0x808080}},
        {"replace", [&](TCustomImageList& l) { l.Replace(2, white.get(), nullptr); }, {Red, Green, White, Black}},
        {"clear", [](TCustomImageList& l) { l.Clear(); }, {}},
        {"a new width clears", [](TCustomImageList& l) { l.SetWidth(8); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomImageList list(nullptr, 4, 4);
        list.AddImages(&List);
        c.Change(list);
        EXPECT_EQ(Colours(list), c.Colours);
    }
    // A mask bitmap: white is transparent.
    TCustomImageList masked(nullptr, 4, 4);
    // The mask is black with a white square at (1,1), while the image is white all over. On a red
    // target the square must show red and the corner the image's white, so the transparency can
    // come only from the mask.
    std::unique_ptr<TBitmap> mask(Picture(4, 4, Black, White));
    masked.Add(white.get(), mask.get());
    TBitmap target;
    target.SetSize(4, 4);
    FillSurface(target.Surface(), Bounds(0, 0, 4, 4), Red);
    masked.Draw(target.GetCanvas(), 0, 0, 0);
    EXPECT_EQ(SurfacePixel(target.Surface(), 1, 1), Red);
    EXPECT_EQ(SurfacePixel(target.Surface(), 0, 0), White);
}

TEST_F(ImageListTest, BadIndexesAndArgumentsRaiseAndChangeNothing) {
    // The error messages quote the list's name, so it has to be set before the expected texts can
    // match.
    List.SetName("Icons");
    std::unique_ptr<TBitmap> picture(Picture(4, 4, White, White));
    TBitmap target;
    target.SetSize(4, 4);
    // The images have indexes 0 to 3, so 4 is the first bad one. Insert also takes 4, meaning the
    // end, so its case starts at 5. The refused handle appears in the message as eight hex digits:
    // 12345 is 00003039.
    struct Case {
        const char* Name;
        std::function<void()> Action;
        String Message;
    } const cases[] = {
        {"draw", [&] { List.Draw(target.GetCanvas(), 0, 0, 4); }, Fmt(rtl::SImageIndexError, {"4", "Icons", "4"})},
        {"delete", [&] { List.Delete(-1); }, Fmt(rtl::SImageIndexError, {"-1", "Icons", "4"})},
        {"move", [&] { List.Move(0, 4); }, Fmt(rtl::SImageIndexError, {"4", "Icons", "4"})},
        {"replace", [&] { List.Replace(7, picture.get(), nullptr); }, Fmt(rtl::SImageIndexError, {"7", "Icons", "4"})},
        {"insert past the end", [&] { List.Insert(5, picture.get(), nullptr); },
         Fmt(rtl::SImageIndexError, {"5", "Icons", "4"})},
        {"bitmap", [&] { List.GetBitmap(9, &target); }, Fmt(rtl::SImageIndexError, {"9", "Icons", "4"})},
        {"overlay", [&] { List.Overlay(4, 0); }, Fmt(rtl::SImageIndexError, {"4", "Icons", "4"})},
        {"overlay number", [&] { List.DrawOverlay(target.GetCanvas(), 0, 0, 0, 4); }, Fmt(rtl::SInvalidOverlay, {"4"})},
        {"nil image", [&] { List.Add(nullptr, nullptr); }, "TCustomImageList.Insert needs an image, got nil"},
        {"no size", [&] { List.SetHeight(0); }, Fmt(rtl::SImageListSize, {"4", "0"})},
        {"a handle that is none", [&] { List.SetHandle(12345); }, Fmt(rtl::SInvalidImageListHandle, {"00003039"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MessageOf<EInvalidOperation>(c.Action), c.Message);
        // All cases share the fixture's list, so it is checked after each one. A call that raised
        // but had already changed an image would show here under its own case name.
        EXPECT_EQ(Colours(List), (std::vector<TColorRef>{Red, Green, Blue, Black}));
        EXPECT_EQ(List.GetHeight(), 4);
    }
    // A bad overlay number makes Overlay return false, whereas a bad image index makes it raise,
    // and DrawOverlay raises for the number as well.
    EXPECT_FALSE(List.Overlay(0, 4));
}

TEST_F(ImageListTest, ChangeLinksHearEveryChangeAndForgetAListThatGoes) {
    // The counter is declared before the link that holds its address, so it is destroyed after the
    // link.
    struct TCounter {
        int Changes = 0;
        TObject* Sender = nullptr;
        void Changed(TObject* S) {
            ++Changes;
            Sender = S;
        }
    } counter;
    // The list is on the heap because the test frees it while a link is still registered.
    auto* list = new TCustomImageList(nullptr, 4, 4);
    TChangeLink link;
    link.SetOnChange(TNotifyEvent::Bind<&TCounter::Changed>(&counter));
    link.SetSender(list);  // registers the link
    std::unique_ptr<TBitmap> picture(Picture(4, 4, Red, White));
    list->AddMasked(picture.get(), clWhite);
    list->Move(0, 0);  // no change
    list->SetBkColor(clRed);
    list->Delete(0);
    // The three changes are AddMasked, SetBkColor and Delete. Registering the link and moving an
    // image onto its own place must not count.
    EXPECT_EQ(counter.Changes, 3);
    EXPECT_EQ(counter.Sender, list);

    TChangeLink second;
    list->RegisterChanges(&second);
    EXPECT_EQ(second.GetSender(), list);
    list->UnRegisterChanges(&second);
    EXPECT_EQ(second.GetSender(), nullptr);
    // The link is still registered at this point. The list has to clear the link's sender as it
    // goes, or the link would be left pointing at a freed object.
    list->Free();
    EXPECT_EQ(link.GetSender(), nullptr);
}

TEST_F(ImageListTest, OverlaysIconsAndSharedHandles) {
    // An overlay drawn over the image, transparent where it is.
    ASSERT_TRUE(List.Overlay(1, 0));
    TBitmap target;
    target.SetSize(4, 4);
    List.DrawOverlay(target.GetCanvas(), 0, 0, 0, 0);
    EXPECT_EQ(SurfacePixel(target.Surface(), 0, 0), Green);
    EXPECT_EQ(SurfacePixel(target.Surface(), 1, 1), White);  // both images are transparent there

    // An icon out and back in keeps its pixels and transparency.
    TIcon icon;
    List.GetIcon(2, &icon);
    EXPECT_EQ(icon.GetWidth(), 4);
    // The fixture's list has images 0 to 3, so the icon made from image 2 becomes image 4. Drawing
    // it on red then tells its blue body from its transparent hole.
    const Integer added = List.AddIcon(&icon);
    EXPECT_EQ(added, 4);
    const auto [hole, body] = Drawn(added, Red);
    EXPECT_EQ(hole, Red);
    EXPECT_EQ(body, Blue);

    // A second list on the same handle shows the same images, and keeps them after the first goes.
    auto* first = new TCustomImageList(nullptr, 4, 4);
    first->AddImages(&List);
    // No size is given here; the list takes its width of 4 from the handle it is handed.
    TCustomImageList second(nullptr);
    second.SetHandle(first->GetHandle());
    EXPECT_EQ(second.GetWidth(), 4);
    EXPECT_EQ(Colours(second), Colours(List));
    // The deletion is made through the first list and seen through the second, which proves that
    // they share one set of images. The fixture's list was only copied from and keeps its five.
    first->Delete(0);
    EXPECT_EQ(second.GetCount(), List.GetCount() - 1);
    first->Free();
    EXPECT_EQ(second.GetCount(), List.GetCount() - 1);
    // The second list is the last holder. Setting handle 0 lets go of the images, after which the
    // remembered value no longer names an image list and is refused.
    const HIMAGELIST shared = second.GetHandle();
    second.SetHandle(0);
    EXPECT_EQ(second.GetCount(), 0);
    EXPECT_THROW(second.SetHandle(shared), EInvalidOperation);  // nobody kept it

    // With ShareImages the handle outlives the list.
    auto* lender = new TCustomImageList(nullptr, 4, 4);
    lender->AddImages(&List);
    // Without this, freeing the lender would end the handle, as happened above when its last
    // holder let go.
    lender->SetShareImages(true);
    const HIMAGELIST lent = lender->GetHandle();
    lender->Free();
    second.SetHandle(lent);
    EXPECT_EQ(Colours(second), Colours(List));
}

class TImagesForm : public TComponent {
    ZEL_CLASS(TImagesForm, TComponent)
public:
    using TComponent::TComponent;

protected:
    void GetChildren(TGetChildProc Proc, TComponent*) override {
        // Hands over each component the form owns, so that the image list is written as a child of
        // the form and can be found in the text.
        for (Integer i = 0; i < GetComponentCount(); ++i) Proc(GetComponents(i));
    }
};

TEST_F(ImageListTest, AFormStoresTheImagesAndReadsThemBack) {
    // The reader makes components from the class names in the text, so both classes have to be
    // registered before the form is read.
    RegisterClasses({TImagesForm::StaticClass(), TCustomImageList::StaticClass()});
    TImagesForm form(nullptr);
    form.SetName("Form1");
    // The form owns the list and frees it, so nothing is deleted here.
    auto* list = new TCustomImageList(&form, 4, 4);
    list->SetName("Images");
    list->SetBkColor(clLime);
    list->AddImages(&List);
    const String text = WriteComponentToText(&form);
    EXPECT_NE(text.find("    Height = 4\n"), String::npos) << text;
    EXPECT_NE(text.find("    Bitmap = {"), String::npos) << text;

    TImagesForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    auto* read = static_cast<TCustomImageList*>(copy.FindComponent("Images"));
    ASSERT_NE(read, nullptr);
    // Writing the copy again must give the same text, which covers every stored property at once.
    // The checks below then look at the values and pixels themselves.
    EXPECT_EQ(WriteComponentToText(&copy), text);
    EXPECT_EQ(read->GetBkColor(), clLime);
    EXPECT_EQ(Colours(*read), Colours(List));
    TBitmap target;
    target.SetSize(4, 4);
    FillSurface(target.Surface(), Bounds(0, 0, 4, 4), Blue);
    // The lime background that was read back would fill the hole and hide the mask, so it is taken
    // away before drawing.
    read->SetBkColor(clNone);
    read->Draw(target.GetCanvas(), 0, 0, 3);
    EXPECT_EQ(SurfacePixel(target.Surface(), 1, 1), Blue);  // the mask came back too

    // Image data that does not fit the list's size fails the read.
    String wrong = text;
    // The 15 characters replaced are four spaces, the ten of \"Height = 4\" and the line end. Only
    // the height changes, so the stored bitmap no longer fits it.
    wrong.replace(wrong.find("    Height = 4\n"), 15, "    Height = 5\n");
    TImagesForm failed(nullptr);
    EXPECT_THROW(ReadComponentFromText(wrong, &failed), EReadError);
    // The failed read must also take back the components it had begun to make.
    EXPECT_EQ(failed.GetComponentCount(), 0);
}

}  // namespace
