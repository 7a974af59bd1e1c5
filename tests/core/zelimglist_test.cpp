// The adapters of the ImgList unit: both walked against a live object, then the by-address
// members, the change link's Sender, and drawing through the adapter.
#include <gtest/gtest.h>

#include <cstdio>

#include "adapters/zelimglist.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

// A 8 x 4 picture: two red images of 4 x 4, the first with a white pixel at (1,1).
std::unique_ptr<TBitmap> Picture() {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(8, 4);
    // Surface colours carry red in the low byte, so 0x0000FF is red and 0x00FF00, used further
    // down, is green.
    FillSurface(b->Surface(), Bounds(0, 0, 8, 4), 0x0000FF);
    SetSurfacePixel(b->Surface(), 1, 1, 0xFFFFFF);
    return b;
}

void MakeImageList(TSubject& s) {
    auto* list = new TCustomImageList(&s.Owner, 4, 4);
    // The 8-pixel-wide picture is cut into two images of 4, and white becomes transparent. The
    // picture is a temporary that dies at the end of this statement, so the list has to keep its
    // own pixels.
    list->AddMasked(Picture().get(), clWhite);
    s.Object = list;
    // Each firing uses up one image. The list holds two, so the function can be called twice
    // before index 0 is out of range.
    s.Fire["OnChange"] = [list] { list->Delete(0); };
}
void MakeChangeLink(TSubject& s) {
    auto* list = new TCustomImageList(&s.Owner, 4, 4);
    auto* link = new TChangeLink;
    link->SetSender(list);
    // The list has s.Owner to free it, but a change link is no component and takes no owner, so
    // the subject holds it in Plain.
    s.Plain.reset(link);
    s.Object = link;
    // The change is made on the list and not on the link: the link's event fires because the list
    // is its Sender.
    s.Fire["OnChange"] = [list] { list->SetBkColor(clRed); };
}

const TWalkCase WalkCases[] = {
    {"TChangeLink", "TObjectClassInfo", {1, 1, 0, 1}, MakeChangeLink},
    {"TCustomImageList", "TComponentClassInfo", {11, 29, 1, 1}, MakeImageList},
};

class ImgListUnit : public unit_walk::AdapterUnit {};
class ImgListWalk : public ImgListUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(ImgListUnit, RegistersItsAdaptersInOrderRightAfterTheActnListUnit) {
    unit_walk::ExpectRegisteredAfter("TActionLink", WalkCases);
}

TEST_P(ImgListWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Adapters, ImgListWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

const void* At(const Variant& Address, std::size_t Size) {
    // The result points into the buffer itself and is no copy, so the same address can show a
    // different value after the adapter's next read.
    return MemoryFromAddress(Address.AsAddress(), Size);
}

TEST_F(ImgListUnit, HandleAndBitmapsTravelByTheAddressOfOneBufferEach) {
    TCustomImageList list(nullptr, 4, 4), other(nullptr, 4, 4);
    list.AddMasked(Picture().get(), clWhite);
    auto& a = AdapterOf(&list);
    const Variant first = Read(a, "Handle");
    EXPECT_EQ(*static_cast<const HIMAGELIST*>(At(first, 4)), list.GetHandle());
    list.SetHandle(0);  // a new handle: the buffer keeps the old one until the next read
    EXPECT_NE(*static_cast<const HIMAGELIST*>(At(first, 4)), list.GetHandle());
    const Variant second = Read(a, "Handle");
    // The address is the same as before, and only the read has brought the new handle into the
    // buffer.
    EXPECT_EQ(second, first);
    EXPECT_EQ(*static_cast<const HIMAGELIST*>(At(second, 4)), list.GetHandle());

    // Assigning reads four bytes at the address given: the other list's handle.
    HIMAGELIST handle = other.GetHandle();
    const TRegisteredBlock block(&handle, sizeof handle);
    Write(a, "Handle", {}, Variant::FromAddress(&handle));
    EXPECT_EQ(list.GetHandle(), other.GetHandle());
    // 77 is a number that is no registered address. The write is refused, and the check after it
    // shows that the list keeps the handle it had.
    EXPECT_THROW(Write(a, "Handle", {}, Variant(Integer(77))), EInvalidPointer);
    EXPECT_EQ(list.GetHandle(), other.GetHandle());

    // Both lists now hold the same handle, so the images added through other are the ones that the
    // adapter of list returns below.
    other.AddMasked(Picture().get(), clWhite);
    const Variant image = Invoke(a, "GetImageBitmap", {})->GetResult();
    const Variant mask = Invoke(a, "GetMaskBitmap", {})->GetResult();
    EXPECT_NE(image, mask);
    // The bitmap is 8 wide because it holds both 4-pixel images side by side. In the mask, white
    // at (1, 1) marks the pixel that was white in the picture and is now transparent.
    EXPECT_EQ(GetBitmapInfo(*static_cast<const HBITMAP*>(At(image, 4))).bmWidth, 8);
    EXPECT_EQ(SurfacePixel(BitmapSurface(*static_cast<const HBITMAP*>(At(mask, 4))), 1, 1), 0xFFFFFFu);
    const Variant hotSpot = Invoke(a, "GetHotSpot", {})->GetResult();
    EXPECT_EQ(*static_cast<const TPoint*>(At(hotSpot, sizeof(TPoint))), (TPoint{0, 0}));
}

TEST_F(ImgListUnit, GetResourceReadsTheLoadFlagsFromTheByteGiven) {
    // A bitmap resource of three 4 x 4 images.
    TBitmap bitmap;
    // The width decides the count: 12 pixels cut into images of 4 give the three that the first
    // case expects.
    bitmap.SetSize(12, 4);
    TMemoryStream bytes;
    bitmap.SaveToStream(&bytes);
    const std::span<const Byte> data(static_cast<const Byte*>(bytes.GetMemory()), static_cast<std::size_t>(bytes.GetSize()));
    RegisterResource(HInstance, "ZELIMGLISTTEST", "BITMAP", data);

    // The list is made without a size, so the width of 4 checked in the loop comes from the call.
    TCustomImageList list(nullptr);
    auto& a = AdapterOf(&list);
    struct Case {
        Byte Flags;
        bool Loaded;
        Integer Count;
    } const cases[] = {{0, true, 3}, {Byte(1 << lrFromFile), false, 3}};  // no file of that name
    // Both cases run on the same list. With the lrFromFile bit set, the name is looked up as a
    // file and the load fails, and the count of 3 shows that the images of the first case survive.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Flags));
        Byte flags = c.Flags;
        // The flags travel by address, so the one byte that holds them is registered for the
        // length of the call.
        const TRegisteredBlock block(&flags, 1);
        TzelMethodInfo* call = Invoke(a, "GetResource",
                                      {Variant(Integer(rtBitmap)), Variant("ZELIMGLISTTEST"), Variant(Integer(4)),
                                       Variant::FromAddress(&flags), Variant(Integer(clNone))});
        EXPECT_EQ(call->GetResult(), Variant(c.Loaded));
        EXPECT_EQ(list.GetCount(), c.Count);
        EXPECT_EQ(list.GetWidth(), 4);
    }
    // The name exists, but as a bitmap, so asking for an icon finds nothing. Both failing loads
    // return false and raise no error.
    EXPECT_EQ(Invoke(a, "ResourceLoad", {Variant(Integer(rtIcon)), Variant("ZELIMGLISTTEST"), Variant(Integer(0))})
                  ->GetResult(),
              Variant(false));
    EXPECT_EQ(Invoke(a, "ResourceLoad", {Variant(Integer(rtBitmap)), Variant("MISSING"), Variant(Integer(0))})
                  ->GetResult(),
              Variant(false));
    EXPECT_EQ(list.GetCount(), 3);
}

TEST_F(ImgListUnit, ASenderWrittenThroughTheAdapterIsWatched) {
    // The list is made on the heap because the test frees it halfway, while the link lives on.
    auto* list = new TCustomImageList(nullptr, 4, 4);
    TChangeLink link;
    auto& a = AdapterOf(&link);
    Write(a, "Sender", {}, AddressOf(list));
    // The ear is attached after Sender is written, so the one event it counts comes from the
    // colour change alone.
    TEar ear(a, "OnChange");
    list->SetBkColor(clRed);
    EXPECT_EQ(ear.Heard, 1);
    EXPECT_THROW(Write(a, "Sender", {}, AddressOf(&link)), EInvalidCast);  // no image list
    list->Free();
    // Freeing the list clears the link's Sender, so the adapter reads a null address and not that
    // of a dead object.
    EXPECT_EQ(Read(a, "Sender"), Variant::FromAddress(nullptr));
}

TEST_F(ImgListUnit, DrawingAndBadIndexesThroughTheAdapter) {
    TCustomImageList list(nullptr, 4, 4);
    list.AddMasked(Picture().get(), clWhite);
    auto& a = AdapterOf(&list);
    TBitmap target;
    target.SetSize(4, 4);
    // The green ground tells drawn pixels from transparent ones: after the call (0, 0) is red,
    // while (1, 1), masked in the first image, is still green.
    FillSurface(target.Surface(), Bounds(0, 0, 4, 4), 0x00FF00);
    Invoke(a, "Draw", {AddressOf(target.GetCanvas()), Variant(Integer(0)), Variant(Integer(0)), Variant(Integer(0)),
                       Variant(true)});
    EXPECT_EQ(SurfacePixel(target.Surface(), 0, 0), 0x0000FFu);
    EXPECT_EQ(SurfacePixel(target.Surface(), 1, 1), 0x00FF00u);

    // Two images give the valid indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_THROW(Invoke(a, "Delete", {Variant(Integer(2))}), EInvalidOperation);
    EXPECT_THROW(Invoke(a, "Draw", {AddressOf(target.GetCanvas()), Variant(Integer(0)), Variant(Integer(0)),
                                    Variant(Integer(-1)), Variant(true)}),
                 EInvalidOperation);
    // The address belongs to a live object, but it is an image list where a canvas is expected, so
    // the cast fails before anything is drawn.
    EXPECT_THROW(Invoke(a, "Draw", {AddressOf(&list), Variant(Integer(0)), Variant(Integer(0)), Variant(Integer(0)),
                                    Variant(true)}),
                 EInvalidCast);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Invoke(a, "Overlay", {Variant(Integer(1)), Variant(Integer(3))})->GetResult(), Variant(true));
    // Only the second argument differs from the call above: 3 is accepted and 4 is refused, with
    // false as the result and no exception.
    EXPECT_EQ(Invoke(a, "Overlay", {Variant(Integer(1)), Variant(Integer(4))})->GetResult(), Variant(false));

    // CreateSize is described and does nothing.
    const std::size_t live = LiveObjectCount();
    TzelConstructorInfo* create = a.FindConstructor("CreateSize");
    ASSERT_NE(create, nullptr);
    EXPECT_NO_THROW(a.InvokeConstructor(create));
    EXPECT_EQ(LiveObjectCount(), live);
}

}  // namespace
