// Bytes from the fuzzer read as an image file: the first byte picks the reader (a bitmap, which
// takes BMP and PNG; an icon, which takes ICO; a metafile), the rest is the file. A file is read or
// refused with EInvalidGraphic; what was read draws onto a canvas, is written back and reads again
// to the same size.
#include "fuzz/fuzz_support.h"
#include "platform/graphics.h"

namespace {

TGraphic* MakeGraphic(std::uint8_t Kind) {
    switch (Kind % 3) {
        case 0: return new TBitmap;
        case 1: return new TIcon;
        default: return new TMetafile;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size < 1) return 0;
    static const bool Ready = (InitGraphics(), true);
    (void)Ready;
    TGraphic* Graphic = MakeGraphic(Data[0]);
    TMemoryStream In;
    In.WriteBuffer(Data + 1, static_cast<Integer>(Size - 1));
    In.SetPosition(0);
    try {
        Graphic->LoadFromStream(&In);
    } catch (const EInvalidGraphic&) {
        Graphic->Free();
        return 0;
    }
    const Integer Width = Graphic->GetWidth(), Height = Graphic->GetHeight();
    if (Width < 0 || Height < 0) fuzz::Fail("a read image has a negative size");

    TBitmap Target;
    Target.SetWidth(16);
    Target.SetHeight(16);
    Target.GetCanvas()->StretchDraw(Rect(0, 0, 16, 16), Graphic);

    TMemoryStream Out;
    Graphic->SaveToStream(&Out);
    Out.SetPosition(0);
    TGraphic* Back = MakeGraphic(Data[0]);
    Back->LoadFromStream(&Out);  // what was written must read, or the fuzzer reports the exception
    if (Back->GetWidth() != Width || Back->GetHeight() != Height) fuzz::Fail("an image changed its size on its way back");
    Back->Free();
    Graphic->Free();
    return 0;
}
