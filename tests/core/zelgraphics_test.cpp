// The adapters of the Graphics unit: every adapter walked against a live object of its class, then
// the particular cases of the unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "adapter_walk.h"
#include "adapters/zelgraphics.h"
#include "test_data.h"
#include "test_support.h"
#include "platform/streams.h"

namespace {

using namespace adapter_walk;

// Concrete stand-ins for the abstract classes.
class TTestGraphic : public TGraphic {
    ZEL_CLASS(TTestGraphic, TGraphic)
public:
    TTestGraphic() = default;
    bool GetEmpty() override { return FWidth == 0; }
    Integer GetHeight() override { return FWidth; }
    void SetHeight(Integer V) override { FWidth = V; }
    Integer GetWidth() override { return FWidth; }
    void SetWidth(Integer V) override { FWidth = V; }
    // The streaming and drawing overrides are empty because they exist only to make the class
    // concrete; no test here needs an image from it.
    void LoadFromStream(TStream*) override {}
    void SaveToStream(TStream*) override {}
    void Draw(TCanvas*, const TRect&) override {}

private:
    // Width and height share this one number, so a write to either reads back through both, and
    // the graphic counts as empty while it is 0.
    Integer FWidth = 0;
};

class TTestSharedImage : public TSharedImage {
    ZEL_CLASS(TTestSharedImage, TSharedImage)
public:
    TTestSharedImage() { Reference(); }

protected:
    // This class never acquires a handle, so there is nothing to free.
    void FreeHandle() override {}
};

// What makes the library fire the events it keeps protected.
struct TGraphicsObjectAccess : TGraphicsObject {
    using TGraphicsObject::Changed;
};
// No object of this type is ever made. The using declaration only makes the protected name
// accessible, so that a pointer to the member can be formed.
struct TGraphicAccess : TGraphic {
    using TGraphic::Progress;
};

// The pointer is named through TGraphicAccess but its type is still a member of TGraphic, so it
// applies to a graphic of whatever class without a cast. A direct call on G would not compile,
// because the method is protected.
void FireProgress(TGraphic* G) { (G->*&TGraphicAccess::Progress)(G, psStarting, 0, false, {1, 2, 3, 4}, "walk"); }

// Like the other makers, this puts a live object in s.Object and stores, under an event's name, a
// function that makes the library fire that event. NotWritten records a member that is not to be
// assigned, together with the reason.
void MakeGraphicsObject(TSubject& s) {
    auto* o = new TGraphicsObject;
    s.Object = o;
    s.Fire["OnChange"] = [o] { (o->*&TGraphicsObjectAccess::Changed)(); };
    s.NotWritten["OwnerCriticalSection"] = "only the owner sets its lock";
}
template <class T>
void MakeTool(TSubject& s) {
    auto* o = new T;
    s.Object = o;
    // Flipping one bit gives a colour that differs from the current one on every call: 0x00
    // becomes 0x10, and the next call turns it back to 0x00. The setter therefore always receives
    // a real change.
    s.Fire["OnChange"] = [o] { o->SetColor(o->GetColor() ^ 0x10); };
    s.NotWritten["OwnerCriticalSection"] = "only the owner sets its lock";
}
void MakeCanvas(TSubject& s) {
    // The bitmap is registered as a helper because the canvas under test belongs to it and cannot
    // be used once the bitmap is gone.
    auto* b = s.Helper(new TBitmap);
    b->SetSize(8, 8);
    TCanvas* c = b->GetCanvas();
    c->SetOnChange(nullptr);  // the walk listens alone
    s.Object = c;
    s.Release = [] {};  // the bitmap frees its canvas
    // One fill fires both events, so the same function is stored under both names.
    s.Fire["OnChange"] = s.Fire["OnChanging"] = [c] { c->FillRect({0, 0, 2, 2}); };
}
void MakeGraphic(TSubject& s) {
    auto* g = new TTestGraphic;
    s.Object = g;
    // Negating the current value makes each call a real change, whatever the walk has assigned to
    // the property before.
    s.Fire["OnChange"] = [g] { g->SetTransparent(!g->GetTransparent()); };
    s.Fire["OnProgress"] = [g] { FireProgress(g); };
}
void MakePicture(TSubject& s) {
    auto* p = new TPicture;
    // The bitmap starts at 2 x 2 so that the resize to 3 x 3 in the OnChange function differs from
    // the size it has.
    p->GetBitmap()->SetSize(2, 2);
    s.Object = p;
    s.Fire["OnChange"] = [p] { p->GetBitmap()->SetSize(3, 3); };
    s.Fire["OnProgress"] = [p] {
        // The stream is built inside the function, so each firing loads from the first byte. One
        // stream shared between calls would already stand at its end on the second.
        TStringStream Bmp(FileBytes(DataPath("rgb24.bmp")));
        p->GetBitmap()->LoadFromStream(&Bmp);
    };
}
void MakeMetafileCanvas(TSubject& s) {
    auto* m = s.Helper(new TMetafile);
    // The canvas is created here and not by the metafile, so unlike in MakeCanvas the subject's
    // Release is left as it is. The metafile is a helper because the canvas draws into it.
    auto* c = new TMetafileCanvas(m, 0);
    s.Object = c;
    s.Fire["OnChange"] = s.Fire["OnChanging"] = [c] { c->FillRect({0, 0, 2, 2}); };
}
void MakeSharedImage(TSubject& s) { s.Object = new TTestSharedImage; }
template <class T>
void MakeImage(TSubject& s) {
    s.Object = new T;
}
void MakeMetafile(TSubject& s) {
    auto* m = new TMetafile;
    m->SetWidth(10);
    m->SetHeight(10);
    {
        // The inner block destroys the canvas before the metafile is handed over, so no canvas is
        // still recording into it when the walk begins.
        TMetafileCanvas c(m, 0);
        c.FillRect({0, 0, 5, 5});
    }
    s.Object = m;
    // Growing from the current width makes every call a change: 10 becomes 11, then 12.
    s.Fire["OnChange"] = [m] { m->SetWidth(m->GetWidth() + 1); };
    s.Fire["OnProgress"] = [m] { FireProgress(m); };
}
void MakeBitmap(TSubject& s) {
    auto* b = new TBitmap;
    b->SetSize(4, 3);
    s.Object = b;
    s.Fire["OnChange"] = [b] { b->SetWidth(b->GetWidth() + 1); };
    // A real load fires the event here, where the metafile and the icon call the protected method
    // directly.
    s.Fire["OnProgress"] = [b] {
        TStringStream Bmp(FileBytes(DataPath("rgb24.bmp")));
        b->LoadFromStream(&Bmp);
    };
}
void MakeIcon(TSubject& s) {
    auto* i = new TIcon;
    i->LoadFromFile(DataPath("icon.ico"));
    s.Object = i;
    // The qualified name calls TGraphic's version without virtual dispatch, so the value negated
    // is the base class's answer and not one that TIcon may give in its place.
    s.Fire["OnChange"] = [i] { i->SetTransparent(!i->TGraphic::GetTransparent()); };
    s.Fire["OnProgress"] = [i] { FireProgress(i); };
}

// In the unit's registration order. Own counts are the adapter's descriptor records, totals the
// lists an adapter ends up with, its base adapters' members included.
const TWalkCase WalkCases[] = {
    {"TGraphicsObject", "TPersistentClassInfo", {1, 2}, {0, 25}, {0, 1}, {1, 1}, MakeGraphicsObject},
    {"TFont", "TGraphicsObjectClassInfo", {10, 12}, {0, 25}, {1, 2}, {0, 1}, MakeTool<TFont>},
    {"TPen", "TGraphicsObjectClassInfo", {5, 7}, {0, 25}, {1, 2}, {0, 1}, MakeTool<TPen>},
    {"TBrush", "TGraphicsObjectClassInfo", {4, 6}, {0, 25}, {1, 2}, {0, 1}, MakeTool<TBrush>},
    {"TCanvas", "TPersistentClassInfo", {11, 12}, {23, 48}, {1, 2}, {2, 2}, MakeCanvas},
    {"TGraphic", "TPersistentClassInfo", {7, 8}, {6, 31}, {0, 1}, {2, 2}, MakeGraphic},
    {"TPicture", "TPersistentClassInfo", {7, 8}, {9, 34}, {1, 2}, {2, 2}, MakePicture},
    {"TMetafileCanvas", "TCanvasClassInfo", {0, 12}, {0, 48}, {2, 4}, {0, 2}, MakeMetafileCanvas},
    {"TSharedImage", "TObjectClassInfo", {1, 2}, {0, 23}, {0, 1}, {0, 0}, MakeSharedImage},
    {"TMetafileImage", "TSharedImageClassInfo", {0, 2}, {0, 23}, {0, 1}, {0, 0}, MakeImage<TMetafileImage>},
    {"TMetafile", "TGraphicClassInfo", {7, 15}, {2, 33}, {0, 1}, {0, 2}, MakeMetafile},
    {"TBitmapImage", "TSharedImageClassInfo", {0, 2}, {0, 23}, {0, 1}, {0, 0}, MakeImage<TBitmapImage>},
    {"TBitmap", "TGraphicClassInfo", {10, 18}, {8, 39}, {0, 1}, {0, 2}, MakeBitmap},
    {"TIconImage", "TSharedImageClassInfo", {0, 2}, {0, 23}, {0, 1}, {0, 0}, MakeImage<TIconImage>},
    {"TIcon", "TGraphicClassInfo", {1, 9}, {1, 32}, {0, 1}, {0, 2}, MakeIcon},
};

class GraphicsUnit : public AdapterUnit {
protected:
    // The package is unloaded and loaded again before each test, so a test starts from the
    // registrations of one fresh load and not from what an earlier test left behind.
    void SetUp() override {
        UnloadZELPackage();
        LoadZELPackage();
    }
};

// Joins the reload in SetUp with a table row as parameter, so each class is walked in a test of
// its own.
class GraphicsWalk : public GraphicsUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(GraphicsUnit, RegistersEveryAdapterInTableOrderRightAfterTheClassesUnit) {
    const std::vector<String> Names = RegisteredNames();
    const auto First = std::find(Names.begin(), Names.end(), "TGraphicsObject");
    ASSERT_NE(First, Names.end());
    // The check below reads the name just before First, which exists only if First is not the
    // start of the list.
    ASSERT_NE(First, Names.begin());
    EXPECT_EQ(*(First - 1), "TBasicAction");  // the last adapter of the Classes unit
    std::vector<String> Expected, Found(First, std::min(First + std::size(WalkCases), Names.end()));
    for (const TWalkCase& C : WalkCases) Expected.push_back(C.ClassName);
    // The vectors are compared position by position, so a swapped or missing registration fails
    // even when every name is present somewhere.
    EXPECT_EQ(Found, Expected);
}

TEST_P(GraphicsWalk, EveryDescribedMemberIsHandled) { Walk(GetParam()); }

// The class name becomes the end of the test's name. GoogleTest requires these to be unique and
// made of letters, digits and underscores, which a new row in the table must respect.
INSTANTIATE_TEST_SUITE_P(Adapters, GraphicsWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// ---------------------------------------------------------------------------------------------
// The particular cases

template <class T>
T At(const Variant& Address) {
    // Returns a copy of the value, so what a test has read stays the same when the adapter later
    // rewrites the buffer. The size is passed along so that the lookup covers the whole of T and
    // not just its first byte.
    return *static_cast<const T*>(MemoryFromAddress(Address.AsAddress(), sizeof(T)));
}

TEST_F(GraphicsUnit, FontStyleAndHandlesTravelThroughTheirBuffers) {
    TFont Font;
    Font.SetStyle({fsItalic});
    auto& a = AdapterOf(&Font);
    const Variant Style = Read(a, "Style");
    EXPECT_EQ(At<Byte>(Style), TFontStyles({fsItalic}).Bits());
    Write(a, "Style", {}, Style);  // the address just read, unchanged: nothing changes
    EXPECT_EQ(Font.GetStyle(), TFontStyles({fsItalic}));
    const Variant First = Read(a, "Handle");
    // The handle's value must be copied out now: the next read reuses the buffer that First points
    // to, and the old handle could not be compared afterwards.
    const HFONT Old = At<HFONT>(First);
    Font.SetSize(20);
    const Variant Second = Read(a, "Handle");
    EXPECT_EQ(Second, First);  // the same buffer, holding the newer handle
    EXPECT_NE(At<HFONT>(Second), Old);
    EXPECT_EQ(At<HFONT>(Second), Font.GetHandle());
    // Writing Handle reads four bytes from the address given; a stray address is refused.
    HFONT Other = CreateFontIndirect(TLogFont{});
    // Registering the variable makes its address one that the adapter accepts. Stray below is an
    // equally real variable, but it is not registered and so is refused.
    TRegisteredBlock Block(&Other, sizeof Other);
    Write(a, "Handle", {}, Variant::FromAddress(&Other));
    EXPECT_EQ(Font.GetHandle(), Other);
    HFONT Stray = 0;
    EXPECT_THROW(Write(a, "Handle", {}, Variant::FromAddress(&Stray)), EInvalidPointer);
}

TEST_F(GraphicsUnit, OwnerCriticalSectionIsReadButNotWritten) {
    TPen Pen;
    // An int will do as the lock, since the test only compares its address.
    int Lock = 0;
    Pen.SetOwnerCriticalSection(&Lock);
    auto& a = AdapterOf(&Pen);
    EXPECT_EQ(Read(a, "OwnerCriticalSection").AsAddress(), AddressOf(&Lock));
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Write(a, "OwnerCriticalSection", {}, Variant::FromAddress(&a)); }),
              "The OwnerCriticalSection of a TPen belongs to its owner and cannot be assigned");
    EXPECT_EQ(Pen.GetOwnerCriticalSection(), &Lock);
}

TEST_F(GraphicsUnit, CanvasPixelsTextExtentAndPenPos) {
    TBitmap B;
    B.SetSize(8, 8);
    auto& a = AdapterOf(B.GetCanvas());
    // The two indexes differ on purpose to the result: writing at (3, 5) and checking the canvas
    // at (3, 5) would fail if the adapter swapped column and row.
    Write(a, "Pixels", {Variant(Integer(3)), Variant(Integer(5))}, Variant(Integer(clRed)));
    EXPECT_EQ(B.GetCanvas()->GetPixels(3, 5), clRed);
    EXPECT_EQ(Read(a, "Pixels", {Variant(Integer(3)), Variant(Integer(5))}), Variant(Integer(clRed)));
    TzelMethodInfo* Extent = Invoke(a, "TextExtent", {Variant("Zel")});
    // The extent comes back as the address of a TSize, while TextWidth and TextHeight return plain
    // numbers, which must agree with its two fields.
    const TSize Size = At<TSize>(Extent->GetResult());
    EXPECT_EQ(Size, B.GetCanvas()->TextExtent("Zel"));
    EXPECT_EQ(Invoke(a, "TextWidth", {Variant("Zel")})->GetResult(), Variant(Size.cx));
    EXPECT_EQ(Invoke(a, "TextHeight", {Variant("Zel")})->GetResult(), Variant(Size.cy));
    TPoint P{2, 6};
    TRegisteredBlock Block(&P, sizeof P);
    Write(a, "PenPos", {}, Variant::FromAddress(&P));
    EXPECT_EQ(B.GetCanvas()->GetPenPos(), P);
    EXPECT_EQ(At<TRect>(Read(a, "ClipRect")), (TRect{0, 0, 8, 8}));
    // ClipRect can be read, as the line above shows, but a write to it is reported as if the
    // property did not exist.
    EXPECT_EQ(MessageOf<Exception>([&] { Write(a, "ClipRect", {}, Read(a, "ClipRect")); }),
              "Property ClipRect not found!");
}

TEST_F(GraphicsUnit, SaveToClipboardFormatFillsTheCallersVariables) {
    TBitmap B;
    B.LoadFromFile(DataPath("rgb24.bmp"));
    auto& a = AdapterOf(&B);
    THandle Data = 0;
    // Palette starts at 7 so that the 0 found after the call proves that the adapter wrote to it.
    HPALETTE Palette = 7;
    TRegisteredBlock DataBlock(&Data, sizeof Data), PaletteBlock(&Palette, sizeof Palette);
    TzelMethodInfo* M =
        Invoke(a, "SaveToClipboardFormat", {Variant(Integer(0)), Variant::FromAddress(&Data), Variant::FromAddress(&Palette)});
    // The format goes in as 0 and comes back through the argument itself. The other two arguments
    // keep their addresses, and their results are found in the variables behind them.
    EXPECT_EQ(M->GetArgs(0)->GetValue(), Variant(Integer(CF_DIB)));
    EXPECT_EQ(M->GetArgs(1)->GetValue().AsAddress(), AddressOf(&Data));
    EXPECT_EQ(M->GetArgs(2)->GetValue().AsAddress(), AddressOf(&Palette));
    EXPECT_TRUE(IsLiveHandle(Data, TGdiKind::Memory));
    EXPECT_EQ(Palette, 0u);
    // And back, through the picture's adapter.
    TPicture P;
    Invoke(AdapterOf(&P), "LoadFromClipboardFormat",
           {Variant(Integer(CF_DIB)), Variant::FromAddress(&Data), Variant::FromAddress(&Palette)});
    EXPECT_EQ(P.GetWidth(), B.GetWidth());
    // Loading did not take over the memory block, so the test still has to free it.
    GlobalFree(Data);
    // Variables that are no library memory are refused before anything is written.
    THandle Loose = 5;
    EXPECT_THROW(Invoke(a, "SaveToClipboardFormat",
                        {Variant(Integer(0)), Variant::FromAddress(&Loose), Variant::FromAddress(&Palette)}),
                 EInvalidPointer);
    EXPECT_EQ(Loose, 5u);
}

TEST_F(GraphicsUnit, BitmapLoadsFromFilesAndResources) {
    TBitmap B;
    auto& a = AdapterOf(&B);
    Invoke(a, "LoadFromFile", {Variant(DataPath("pal4.bmp"))});
    EXPECT_EQ(B.GetWidth(), 8);
    const std::string Bytes = FileBytes(DataPath("rgb24.bmp"));
    RegisterResource(HInstance, "ZELGRAPHICSBMP", "BITMAP",
                     std::span<const Byte>(reinterpret_cast<const Byte*>(Bytes.data()), Bytes.size()));
    // The adapter takes the module handle by address, so it is copied into a variable that can be
    // registered.
    THandle Module = HInstance;
    TRegisteredBlock Block(&Module, sizeof Module);
    Invoke(a, "LoadFromResourceName", {Variant::FromAddress(&Module), Variant("ZELGRAPHICSBMP")});
    // The bitmap held pal4.bmp until now, so the new pixel format shows that the resource has
    // replaced it.
    EXPECT_EQ(B.GetPixelFormat(), pf24bit);
    EXPECT_EQ(B.GetCanvas()->GetPixels(0, 0), clRed);
    EXPECT_THROW(Invoke(a, "LoadFromResourceName", {Variant::FromAddress(&Module), Variant("NOSUCH")}), EResNotFound);
    // ScanLine gives the row's address; a row outside raises.
    EXPECT_EQ(Read(a, "ScanLine", {Variant(Integer(1))}).AsAddress(), AddressOf(B.GetScanLine(1)));
    EXPECT_THROW(Read(a, "ScanLine", {Variant(Integer(6))}), ERangeError);
}

// An outside party watching a font: counts its references and the changes it hears.
class TNotifier : public TInterfacedObject, public IChangeNotifier {
    ZEL_CLASS(TNotifier, TInterfacedObject, IChangeNotifier)
public:
    TNotifier() = default;
    void Changed() override { ++Heard; }
    Integer Heard = 0;
};

TEST_F(GraphicsUnit, FontAdapterIsAnInterfaceReference) {
    auto* N = new TNotifier;
    // This reference keeps the notifier alive for the whole test, including after the font has let
    // go of it.
    TInterfacePtr<IUnknown> Keep(static_cast<IUnknown*>(N));
    TFont Font;
    auto& a = AdapterOf(&Font);
    // The count is taken with Keep already holding its reference, so the checks measure only what
    // the adapter adds and gives back.
    const Integer Before = N->GetRefCount();
    Write(a, "FontAdapter", {}, Variant::FromAddress(static_cast<IUnknown*>(N)));
    EXPECT_EQ(N->GetRefCount(), Before + 1);
    EXPECT_NE(Read(a, "FontAdapter").AsAddress(), 0u);
    EXPECT_EQ(N->GetRefCount(), Before + 1);  // reading takes no reference
    Font.SetSize(30);
    EXPECT_EQ(N->Heard, 1);
    // Writing a null address detaches the notifier, and the font's reference is released with it.
    Write(a, "FontAdapter", {}, Variant::FromAddress(nullptr));
    EXPECT_EQ(N->GetRefCount(), Before);
}

TEST_F(GraphicsUnit, AnAdapterOnACanvasFontLeavesTheCanvasReacting) {
    TBitmap B;
    B.SetSize(40, 20);
    TCanvas* C = B.GetCanvas();
    // A clear brush keeps the text's background from being painted, so a red pixel can only come
    // from the letter.
    C->GetBrush()->SetStyle(bsClear);
    C->GetFont()->SetStyle({fsBold});
    auto& a = AdapterOf(C->GetFont());
    // The ear listens through the adapter while the canvas must still learn of the change by its
    // own means. The red pixel searched for below is the proof of the second.
    TEar Ear(a, "OnChange");
    Write(a, "Color", {}, Variant(Integer(clRed)));
    EXPECT_EQ(Ear.Heard, 1);
    C->TextOut(0, 0, "I");
    bool Red = false;
    // The scan covers the left half of the 40 x 20 bitmap, where text placed at (0, 0) begins. A
    // single pixel of exactly clRed is enough.
    for (Integer Y = 0; Y < 20; ++Y)
        for (Integer X = 0; X < 20; ++X) Red |= C->GetPixels(X, Y) == clRed;
    EXPECT_TRUE(Red) << "the canvas did not hear of the new colour";
}

}  // namespace
