// Bitmaps, icons, metafiles and pictures: files, streams, forms and the clipboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/classes.h"
#include "platform/graphics.h"
#include "platform/textform.h"
#include "test_data.h"
#include "test_support.h"

namespace {

// Where two surfaces differ, as text; empty when they are alike in size, colour and opacity.
std::string Difference(const TSurface* A, const TSurface* B) {
    if (!(SurfaceSize(A) == SurfaceSize(B))) return "sizes differ";
    const TSize S = SurfaceSize(A);
    for (Integer Y = 0; Y < S.cy; ++Y)
        for (Integer X = 0; X < S.cx; ++X) {
            const Byte AA = SurfaceAlpha(A, X, Y), BA = SurfaceAlpha(B, X, Y);
            if (AA != BA || (AA && SurfacePixel(A, X, Y) != SurfacePixel(B, X, Y)))
                return Fmt("pixel %s,%s: $%s/%s against $%s/%s",
                           {IntToStr(X), IntToStr(Y), IntToHex(SurfacePixel(A, X, Y), 6), IntToStr(AA),
                            IntToHex(SurfacePixel(B, X, Y), 6), IntToStr(BA)});
        }
    return {};
}

// The surface of a PNG file, freed with the holder.
struct TPngFile {
    explicit TPngFile(const std::string& Path) : S(SurfaceFromPNG(FileBytes(Path))) {}
    ~TPngFile() { FreeSurface(S); }
    TSurface* S;
};

TEST(GraphicsFiles, BitmapsWrittenByAnotherProgramReadAsItReadsThem) {
    struct Case {
        const char* Bmp;
        TPixelFormat Format;
    };
    const Case Cases[] = {{"rgb24", pf24bit}, {"pal8", pf8bit}, {"pal4", pf4bit}, {"mono1", pf1bit}, {"argb32", pf32bit}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Bmp);
        TBitmap B;
        B.LoadFromFile(DataPath(std::string(C.Bmp) + ".bmp"));
        EXPECT_EQ(B.GetPixelFormat(), C.Format);
        const TPngFile Expected(DataPath(std::string(C.Bmp) + ".png"));
        EXPECT_EQ(Difference(B.Surface(), Expected.S), "");
    }
    TIcon Icon;
    Icon.LoadFromFile(DataPath("icon.ico"));
    EXPECT_EQ(Icon.GetWidth(), 8);
    const TPngFile Expected(DataPath("icon.png"));
    EXPECT_EQ(Difference(IconSurface(Icon.GetHandle()), Expected.S), "");
    // PNG through the bitmap.
    TBitmap Png;
    Png.LoadFromFile(DataPath("rgb24.png"));
    EXPECT_EQ(Difference(Png.Surface(), Expected.S).empty(), false);  // a different picture
    const TPngFile Rgb(DataPath("rgb24.png"));
    EXPECT_EQ(Difference(Png.Surface(), Rgb.S), "");
}

TEST(GraphicsFiles, RoundTripsThroughBmpPngAndIco) {
    TBitmap Source;
    Source.LoadFromFile(DataPath("argb32.bmp"));
    struct Case {
        TPixelFormat Format;
        bool KeepsAlpha;
    };
    for (const Case& C : {Case{pf24bit, false}, Case{pf32bit, true}}) {
        SCOPED_TRACE(int(C.Format));
        TBitmap B;
        B.Assign(&Source);
        B.SetPixelFormat(C.Format);
        TMemoryStream S;
        B.SaveToStream(&S);
        S.SetPosition(0);
        TBitmap Back;
        Back.LoadFromStream(&S);
        EXPECT_EQ(Back.GetPixelFormat(), C.Format);
        EXPECT_EQ(SurfaceAlpha(Back.Surface(), 7, 5), C.KeepsAlpha ? 0 : 255);
        EXPECT_EQ(SurfacePixel(Back.Surface(), 0, 0), SurfacePixel(Source.Surface(), 0, 0));
    }
    const std::string Dir = testing::TempDir();
    Source.SaveToFile(Dir + "/round.png");
    TBitmap FromPng;
    FromPng.LoadFromFile(Dir + "/round.png");
    EXPECT_EQ(Difference(FromPng.Surface(), Source.Surface()), "");
    TIcon Icon;
    Icon.LoadFromFile(DataPath("icon.ico"));
    Icon.SaveToFile(Dir + "/round.ico");
    TIcon Back;
    Back.LoadFromFile(Dir + "/round.ico");
    EXPECT_EQ(Difference(IconSurface(Back.GetHandle()), IconSurface(Icon.GetHandle())), "");
    EXPECT_THROW(Icon.SetWidth(16), EInvalidGraphicOperation);
}

// A BMP header and info header for W x H at Bits, with the pixel offset and file size given.
std::string BmpHeader(Integer W, Integer H, Word Bits, Cardinal Offset, Cardinal Colors = 0) {
    std::string S = "BM";
    auto Put = [&](Cardinal V, int N) {
        for (int I = 0; I < N; ++I) S += char((V >> (8 * I)) & 0xFF);
    };
    Put(0, 4), Put(0, 4), Put(Offset, 4);
    Put(40, 4), Put(Cardinal(W), 4), Put(Cardinal(H), 4), Put(1, 2), Put(Bits, 2), Put(0, 4), Put(0, 4);
    Put(0, 4), Put(0, 4), Put(Colors, 4), Put(0, 4);
    return S;
}

TEST(GraphicsFiles, BadFilesRaiseAClearErrorAndReadNothingOutside) {
    const std::string Good = FileBytes(DataPath("rgb24.bmp"));
    const std::string Ico = FileBytes(DataPath("icon.ico"));
    const std::string Runs = FileBytes(DataPath("pal8.bmp"));  // run-length encoded
    struct Case {
        const char* What;
        std::string Bytes;
        bool Icon;
        const char* Message;
    };
    std::string WrongIcoOffset = Ico;
    WrongIcoOffset[18] = char(0x7F);
    const Case Cases[] = {
        {"truncated pixels", Good.substr(0, Good.size() - 10), false, "Invalid bitmap image: the pixel data is truncated"},
        {"truncated header", Good.substr(0, 20), false, "Invalid bitmap image: the file is truncated"},
        {"huge dimensions", BmpHeader(30000, 30000, 24, 54) + std::string(64, '\0'), false,
         "Invalid bitmap image: invalid dimensions 30000 x 30000"},
        {"pixels promised but absent", BmpHeader(1000, 1000, 24, 54) + std::string(64, '\0'), false,
         "Invalid bitmap image: the pixel data is truncated"},
        {"offset beyond the file", BmpHeader(2, 2, 24, 100000) + std::string(16, '\0'), false,
         "Invalid bitmap image: the pixel offset 100000 lies beyond the file"},
        {"offset into the header", BmpHeader(2, 2, 24, 20) + std::string(16, '\0'), false,
         "Invalid bitmap image: the pixel data overlaps the header"},
        {"too many colours", BmpHeader(2, 2, 1, 54, 300) + std::string(64, '\0'), false,
         "Invalid bitmap image: a palette of 300 colours for 1 bits per pixel"},
        {"truncated runs", Runs.substr(0, Runs.size() - 200), false, "Invalid bitmap image: the file is truncated"},
        {"no signature", "XY" + Good.substr(2), false, "Invalid bitmap image: no bitmap signature"},
        {"icon image beyond the file", WrongIcoOffset, true, "Invalid icon image: the image at offset 127 lies beyond the file"},
        {"truncated icon", Ico.substr(0, 10), true, "Invalid icon image: the file is truncated"},
        {"no icon", "\x01\x02\x03\x04\x05\x06", true, "Invalid icon image: no icon signature"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TStringStream S(C.Bytes);
        if (C.Icon) {
            TIcon I;
            EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { I.LoadFromStream(&S); }), C.Message);
            EXPECT_TRUE(I.GetEmpty());
        } else {
            TBitmap B;
            B.SetSize(3, 3);
            EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { B.LoadFromStream(&S); }), C.Message);
            EXPECT_EQ(B.GetWidth(), 3);  // left as it was
        }
    }
}

// Every cut and many corruptions of real files load or raise EInvalidGraphic; the sanitizers catch
// any read outside the bytes given.
TEST(GraphicsFiles, CutAndCorruptedFilesNeverReadOutside) {
    TMetafile Recorded;
    Recorded.SetWidth(8);
    Recorded.SetHeight(8);
    {
        TMetafileCanvas C(&Recorded, 0);
        C.Polygon({{0, 0}, {5, 0}, {0, 5}});
        C.TextOut(1, 1, "ab");
    }
    TStringStream Stored;
    Recorded.SaveToStream(&Stored);
    struct Case {
        const char* Name;
        std::string Bytes;
        std::function<void(TStream*)> Load;
    };
    TBitmap B;
    TIcon I;
    TMetafile M;
    const Case Cases[] = {
        {"rgb24.bmp", FileBytes(DataPath("rgb24.bmp")), [&](TStream* S) { B.LoadFromStream(S); }},
        {"pal8.bmp", FileBytes(DataPath("pal8.bmp")), [&](TStream* S) { B.LoadFromStream(S); }},
        {"argb32.bmp", FileBytes(DataPath("argb32.bmp")), [&](TStream* S) { B.LoadFromStream(S); }},
        {"rgb24.png", FileBytes(DataPath("rgb24.png")), [&](TStream* S) { B.LoadFromStream(S); }},
        {"icon.ico", FileBytes(DataPath("icon.ico")), [&](TStream* S) { I.LoadFromStream(S); }},
        {"metafile", Stored.GetDataString(), [&](TStream* S) { M.LoadFromStream(S); }},
    };
    std::uint32_t Seed = 12345;
    auto Next = [&] { return Seed = Seed * 1664525u + 1013904223u; };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Try = [&](const std::string& Bytes) {
            TStringStream S(Bytes);
            try {
                C.Load(&S);
            } catch (const EInvalidGraphic&) {
            }
        };
        for (std::size_t Length = 0; Length < C.Bytes.size(); ++Length) Try(C.Bytes.substr(0, Length));
        for (int Round = 0; Round < 200; ++Round) {
            std::string Bytes = C.Bytes;
            for (int K = 0; K < 3; ++K) Bytes[Next() % Bytes.size()] = char(Next() >> 24);
            Try(Bytes);
        }
    }
}

TEST(GraphicsBitmap, ScanLinesAreRegisteredOnlyWhileValid) {
    TBitmap B;
    B.SetSize(4, 3);
    auto* Row = static_cast<std::uint32_t*>(B.GetScanLine(2));
    EXPECT_EQ(MemoryFromAddress(AddressOf(Row), 16), Row);
    Row[1] = 0xFF0000FF;  // blue
    EXPECT_EQ(B.GetCanvas()->GetPixels(1, 2), clBlue);
    for (Integer Bad : {-1, 3}) {
        SCOPED_TRACE(Bad);
        EXPECT_EQ(MessageOf<ERangeError>([&] { B.GetScanLine(Bad); }),
                  Fmt("Scan line index out of range (%s)", {IntToStr(Bad)}));
    }
    struct Case {
        const char* What;
        std::function<void()> Move;
    };
    const Case Cases[] = {
        {"resize", [&] { B.SetWidth(5); }},
        {"format", [&] { B.SetPixelFormat(pf32bit); }},
        {"dormant", [&] { B.Dormant(); }},
        {"new image", [&] { TBitmap Other; Other.SetSize(1, 1); B.Assign(&Other); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        void* Line = B.GetScanLine(0);
        C.Move();
        EXPECT_THROW(MemoryFromAddress(AddressOf(Line), 1), EInvalidPointer);
    }
}

TEST(GraphicsBitmap, AnEmptyBitmapsCanvasDrawsNowhereUntilTheBitmapHasASize) {
    TBitmap B;
    B.GetCanvas()->FillRect({0, 0, 5, 5});
    EXPECT_EQ(B.GetCanvas()->GetPixels(0, 0), -1);
    EXPECT_EQ(B.GetCanvas()->GetClipRect(), TRect());
    B.SetSize(3, 3);
    B.GetCanvas()->GetBrush()->SetColor(clRed);
    B.GetCanvas()->FillRect({0, 0, 5, 5});
    EXPECT_EQ(B.GetCanvas()->GetPixels(2, 2), clRed);
    B.SetSize(0, 3);
    EXPECT_TRUE(B.GetEmpty());
    B.GetCanvas()->FillRect({0, 0, 5, 5});
}

TEST(GraphicsBitmap, CopiesShareTheImageUntilOneChanges) {
    TBitmap A;
    A.SetSize(2, 2);
    A.GetCanvas()->SetPixels(0, 0, clRed);
    TBitmap B;
    B.Assign(&A);
    EXPECT_EQ(B.GetCanvas()->GetPixels(0, 0), clRed);
    B.GetCanvas()->SetPixels(0, 0, clBlue);
    EXPECT_EQ(A.GetCanvas()->GetPixels(0, 0), clRed);
    EXPECT_EQ(B.GetCanvas()->GetPixels(0, 0), clBlue);
    // A handle given away belongs to the caller; the bitmap keeps its picture.
    const HBITMAP H = A.ReleaseHandle();
    EXPECT_EQ(SurfacePixel(BitmapSurface(H), 0, 0), 0x0000FFu);
    EXPECT_TRUE(DeleteObject(H));
    EXPECT_EQ(A.GetCanvas()->GetPixels(0, 0), clRed);
    // Dormant keeps the pixels; the handle comes back on demand.
    A.Dormant();
    EXPECT_FALSE(A.HandleAllocated());
    EXPECT_EQ(A.GetCanvas()->GetPixels(0, 0), clRed);
}

TEST(GraphicsBitmap, TransparencyMaskAndMonochrome) {
    TBitmap B;
    B.SetSize(3, 1);
    B.GetCanvas()->SetPixels(0, 0, clLime);  // the bottom-left pixel: the automatic transparent colour
    EXPECT_EQ(B.GetTransparentColor(), clLime | 0x02000000);
    B.SetTransparentColor(clWhite);
    EXPECT_EQ(B.GetTransparentMode(), tmFixed);
    const HBITMAP Mask = B.GetMaskHandle();
    EXPECT_EQ(SurfacePixel(BitmapSurface(Mask), 0, 0), 0u);
    EXPECT_EQ(SurfacePixel(BitmapSurface(Mask), 1, 0), 0xFFFFFFu);
    // A transparent bitmap leaves the destination where it has the transparent colour.
    B.SetTransparent(true);
    TBitmap Dest;
    Dest.SetSize(3, 1);
    Dest.GetCanvas()->GetBrush()->SetColor(clNavy);
    Dest.GetCanvas()->FillRect({0, 0, 3, 1});
    Dest.GetCanvas()->Draw(0, 0, &B);
    EXPECT_EQ(Dest.GetCanvas()->GetPixels(0, 0), clLime);
    EXPECT_EQ(Dest.GetCanvas()->GetPixels(1, 0), clNavy);
    B.SetMonochrome(true);
    EXPECT_EQ(B.GetPixelFormat(), pf1bit);
    EXPECT_EQ(B.GetCanvas()->GetPixels(0, 0), clWhite);  // lime is light
}

TEST(GraphicsMetafile, RecordsReplayScaledAndStore) {
    TMetafile M;
    M.SetWidth(20);
    M.SetHeight(10);
    {
        TMetafileCanvas C(&M, 0, "zel", "test");
        C.GetBrush()->SetColor(clRed);
        C.FillRect({0, 0, 10, 10});
        C.GetPen()->SetColor(clBlue);
        C.MoveTo(10, 5);
        C.LineTo(20, 5);
        TBitmap Green;
        Green.SetSize(2, 2);
        Green.GetCanvas()->GetBrush()->SetColor(clLime);
        Green.GetCanvas()->FillRect({0, 0, 2, 2});
        C.Draw(16, 7, &Green);
    }
    EXPECT_FALSE(M.GetEmpty());
    EXPECT_EQ(M.GetCreatedBy(), "zel");
    EXPECT_EQ(M.GetDescription(), "test");
    TBitmap B;
    B.SetSize(40, 20);
    B.GetCanvas()->StretchDraw({0, 0, 40, 20}, &M);  // twice the size
    EXPECT_EQ(B.GetCanvas()->GetPixels(19, 19), clRed);
    EXPECT_EQ(B.GetCanvas()->GetPixels(21, 5), clWhite);
    EXPECT_EQ(B.GetCanvas()->GetPixels(25, 10), clBlue);
    EXPECT_EQ(B.GetCanvas()->GetPixels(33, 15), clLime);  // the drawn bitmap, scaled too
    // The canvas's tools are put back after the replay.
    EXPECT_EQ(B.GetCanvas()->GetBrush()->GetColor(), clWhite);
    TMemoryStream S;
    M.SaveToStream(&S);
    S.SetPosition(0);
    TMetafile Back;
    Back.LoadFromStream(&S);
    EXPECT_EQ(Back.GetWidth(), 20);
    EXPECT_EQ(Back.GetCreatedBy(), "zel");
    EXPECT_EQ(MetafileRecords(Back.GetHandle()), MetafileRecords(M.GetHandle()));
    // Records cut short are refused.
    std::string Bytes(static_cast<const char*>(S.GetMemory()), std::size_t(S.GetSize()));
    TStringStream Cut(Bytes.substr(0, Bytes.size() - 3));
    EXPECT_THROW(Back.LoadFromStream(&Cut), EInvalidGraphic);
    EXPECT_EQ(Back.GetWidth(), 20);
}

TEST(GraphicsPicture, RegisteredFormatsDecideTheGraphicClass) {
    InitGraphics();
    TPicture P;
    P.LoadFromFile(DataPath("icon.ico"));
    EXPECT_EQ(P.GetGraphic()->ClassType(), TIcon::StaticClass());
    P.LoadFromFile(DataPath("pal8.bmp"));
    EXPECT_EQ(P.GetGraphic()->ClassType(), TBitmap::StaticClass());
    EXPECT_EQ(P.GetWidth(), 24);
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { P.LoadFromFile("picture.xyz"); }), "Unknown picture file extension (.xyz)");
    EXPECT_EQ(MessageOf<EInvalidGraphicOperation>([] { TPicture::RegisterFileFormat("lst", "Lists", TList::StaticClass()); }),
              "TList is not a graphic class");
    EXPECT_THROW(TPicture::RegisterClipboardFormat(99, nullptr), EInvalidGraphicOperation);
    EXPECT_EQ(TPicture::GraphicFilter(TIcon::StaticClass()), "All (*.ico)|*.ico|Icons (*.ico)|*.ico");
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_DIB));
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(CF_PALETTE));
    // Asking for a bitmap makes one in place of the icon.
    P.LoadFromFile(DataPath("icon.ico"));
    TBitmap* B = P.GetBitmap();
    EXPECT_EQ(P.GetGraphic(), B);
    EXPECT_TRUE(B->GetEmpty());
}

TEST(GraphicsPicture, ClipboardDataTravelsInGlobalMemory) {
    InitGraphics();
    TPicture P;
    P.LoadFromFile(DataPath("rgb24.bmp"));
    Word Format = 0;
    THandle Data = 0;
    HPALETTE Palette = 0;
    P.SaveToClipboardFormat(Format, Data, Palette);
    EXPECT_EQ(Format, CF_DIB);
    EXPECT_GT(GlobalSize(Data), 40u);
    TPicture Back;
    Back.LoadFromClipboardFormat(Format, Data, Palette);
    EXPECT_EQ(Difference(Back.GetBitmap()->Surface(), P.GetBitmap()->Surface()), "");
    GlobalFree(Data);
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { Back.LoadFromClipboardFormat(CF_PALETTE, 0, 0); }),
              "Unsupported clipboard format 9");
    EXPECT_THROW(Back.LoadFromClipboardFormat(CF_DIB, Data, 0), EInvalidGraphic);  // freed
}

// A component with a bitmap and a picture, as a form would hold them.
class TPictureHolder : public TComponent {
    ZEL_CLASS(TPictureHolder, TComponent)
public:
    explicit TPictureHolder(TComponent* AOwner) : TComponent(AOwner) {}
    ~TPictureHolder() override {
        FBitmap->Free();
        FPicture->Free();
        FFont->Free();
    }
    static void Publish(TClassBuilder<TPictureHolder>& c) {
        c.Property<&TPictureHolder::GetBitmap, &TPictureHolder::SetBitmap>("Bitmap");
        c.Property<&TPictureHolder::GetPicture, &TPictureHolder::SetPicture>("Picture");
        c.Property<&TPictureHolder::GetFont, &TPictureHolder::SetFont>("Font");
    }
    TFont* GetFont() const { return FFont; }
    void SetFont(TFont* V) { FFont->Assign(V); }
    TBitmap* GetBitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* V) { FBitmap->Assign(V); }
    TPicture* GetPicture() const { return FPicture; }
    void SetPicture(TPicture* V) { FPicture->Assign(V); }

private:
    TBitmap* FBitmap = new TBitmap;
    TPicture* FPicture = new TPicture;
    TFont* FFont = new TFont;
};

TEST(GraphicsStreaming, BitmapsAndPicturesRoundTripThroughForms) {
    InitGraphics();
    RegisterClass(TPictureHolder::StaticClass());
    auto* Holder = new TPictureHolder(nullptr);
    Holder->SetName("Holder");
    Holder->GetBitmap()->LoadFromFile(DataPath("pal4.bmp"));
    Holder->GetPicture()->LoadFromFile(DataPath("icon.ico"));
    const String Text = WriteComponentToText(Holder);
    EXPECT_NE(Text.find("Bitmap.Data = {"), String::npos) << Text;
    EXPECT_NE(Text.find("Picture.Data = {"), String::npos) << Text;
    auto* FromText = static_cast<TPictureHolder*>(ReadComponentFromText(Text, nullptr));
    EXPECT_EQ(Difference(FromText->GetBitmap()->Surface(), Holder->GetBitmap()->Surface()), "");
    ASSERT_NE(FromText->GetPicture()->GetGraphic(), nullptr);
    EXPECT_EQ(FromText->GetPicture()->GetGraphic()->ClassType(), TIcon::StaticClass());
    EXPECT_EQ(Difference(IconSurface(FromText->GetPicture()->GetIcon()->GetHandle()),
                         IconSurface(Holder->GetPicture()->GetIcon()->GetHandle())),
              "");
    TMemoryStream Binary;
    Binary.WriteComponent(FromText);
    Binary.SetPosition(0);
    auto* FromBinary = static_cast<TPictureHolder*>(Binary.ReadComponent(nullptr));
    EXPECT_EQ(WriteComponentToText(FromBinary), Text);
    FromBinary->Free();
    FromText->Free();
    Holder->Free();
}

TEST(GraphicsStreaming, ColoursWithNamesAreStoredByName) {
    InitGraphics();
    RegisterClass(TPictureHolder::StaticClass());
    struct Case {
        TColor Color;
        const char* Stored;
    } Cases[] = {{clRed, "Font.Color = clRed"}, {clBtnFace, "Font.Color = clBtnFace"}, {0x123456, "Font.Color = 1193046"}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Stored);
        auto* Holder = new TPictureHolder(nullptr);
        Holder->SetName("Holder");
        Holder->GetFont()->SetColor(C.Color);
        const String Text = WriteComponentToText(Holder);
        EXPECT_NE(Text.find(C.Stored), String::npos) << Text;
        auto* Back = static_cast<TPictureHolder*>(ReadComponentFromText(Text, nullptr));
        EXPECT_EQ(Back->GetFont()->GetColor(), C.Color);
        Back->Free();
        Holder->Free();
    }
    const String Bad = "object Holder: TPictureHolder\n  Font.Color = clBogus\nend\n";
    try {
        ReadComponentFromText(Bad, nullptr);
        ADD_FAILURE() << "a colour name that does not exist was read";
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message().find("clBogus is no name of a value of property Color"), String::npos) << E.Message();
    }
}

}  // namespace
