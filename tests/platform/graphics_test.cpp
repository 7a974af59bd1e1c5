// Colours, fonts, pens, brushes and the canvas.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <thread>

#include "golden.h"
#include "test_support.h"

namespace {

// Counts the calls of an event and keeps the last sender.
struct TSink : TObject {
    Integer Calls = 0;
    TObject* Sender = nullptr;
    void Notify(TObject* S) {
        ++Calls;
        Sender = S;
    }
    TNotifyEvent Event() { return TNotifyEvent::Bind<&TSink::Notify>(this); }
};

TEST(GraphicsColors, NamesSystemColoursAndRGB) {
    struct Case {
        TColor Color;
        const char* Name;
    };
    const Case Cases[] = {{clRed, "clRed"}, {clBtnFace, "clBtnFace"}, {clWindowText, "clWindowText"},
                          {clNone, "clNone"}, {clGray, "clGray"}, {clHighlight, "clHighlight"}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        String Name;
        ASSERT_TRUE(ColorToIdent(C.Color, Name));
        EXPECT_EQ(Name, C.Name);
        Integer Back = 0;
        ASSERT_TRUE(IdentToColor(AnsiLowerCase(C.Name), Back));
        EXPECT_EQ(Back, C.Color);
    }
    Integer Color = 0;
    EXPECT_TRUE(IdentToColor("clDkGray", Color));
    EXPECT_EQ(Color, clGray);
    EXPECT_FALSE(IdentToColor("clNoSuchColour", Color));
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
    EXPECT_EQ(StringToColor("$00123456"), 0x123456);
    EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
    // System colours come from the theme; others are their low three bytes.
    EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGB(clWindow), Theme().SystemColors[COLOR_WINDOW]);
    EXPECT_EQ(ColorToRGB(clRed | 0x02000000), 0x0000FFu);
}

TEST(GraphicsFont, SizeAndHeightFollowThePixelsPerInch) {
    TFont Font;
    EXPECT_EQ(Font.GetName(), "DejaVu Sans");
    EXPECT_EQ(Font.GetSize(), 9);
    EXPECT_EQ(Font.GetHeight(), -12);
    struct Case {
        Integer PixelsPerInch, Size, Height;
    };
    for (const Case& C : {Case{96, 12, -16}, Case{120, 12, -20}, Case{72, 10, -10}}) {
        SCOPED_TRACE(C.PixelsPerInch);
        Font.SetPixelsPerInch(C.PixelsPerInch);
        Font.SetSize(C.Size);
        EXPECT_EQ(Font.GetHeight(), C.Height);
        EXPECT_EQ(Font.GetSize(), C.Size);
    }
    EXPECT_THROW(Font.SetPixelsPerInch(0), EInvalidGraphicOperation);
}

TEST(GraphicsFont, ChangesTellOnceAndMakeANewHandle) {
    TFont Font;
    TSink Sink;
    Font.SetOnChange(Sink.Event());
    const HFONT First = Font.GetHandle();
    EXPECT_EQ(Font.GetHandle(), First);
    Font.SetStyle({fsBold, fsItalic});
    Font.SetStyle({fsBold, fsItalic});  // unchanged: no event
    EXPECT_EQ(Sink.Calls, 1);
    EXPECT_EQ(Sink.Sender, &Font);
    EXPECT_FALSE(IsLiveHandle(First));
    const TLogFont Log = GetFontInfo(Font.GetHandle());
    EXPECT_EQ(Log.lfWeight, FW_BOLD);
    EXPECT_EQ(Log.lfItalic, 1);
    // A handle given to the font sets its properties.
    TLogFont Mono;
    Mono.lfHeight = -20;
    std::strcpy(Mono.lfFaceName, "DejaVu Sans Mono");
    Mono.lfPitchAndFamily = FIXED_PITCH;
    Font.SetHandle(CreateFontIndirect(Mono));
    EXPECT_EQ(Font.GetName(), "DejaVu Sans Mono");
    EXPECT_EQ(Font.GetPitch(), fpFixed);
    EXPECT_EQ(Font.GetSize(), 15);
    EXPECT_EQ(Font.GetStyle(), TFontStyles());
    EXPECT_THROW(Font.SetHandle(CreatePen(PS_SOLID, 1, 0)), EInvalidGraphicOperation);
    TFont Copy;
    Copy.Assign(&Font);
    EXPECT_EQ(Copy.GetName(), "DejaVu Sans Mono");
    EXPECT_EQ(Copy.GetHeight(), -20);
    EXPECT_EQ(sizeof(TFontStyles), 1u);
}

TEST(GraphicsPenBrush, PropertiesMakeTheirHandles) {
    TPen Pen;
    Pen.SetColor(clBlue);
    Pen.SetStyle(psDot);
    Pen.SetWidth(0);  // at least one pixel
    EXPECT_EQ(Pen.GetWidth(), 1);
    const TLogPen LogPen = GetPenInfo(Pen.GetHandle());
    EXPECT_EQ(LogPen.lopnStyle, Cardinal(PS_DOT));
    EXPECT_EQ(LogPen.lopnColor, 0xFF0000u);
    TBrush Brush;
    struct Case {
        TBrushStyle Style;
        Cardinal LogStyle, Hatch;
    };
    for (const Case& C : {Case{bsSolid, BS_SOLID, 0}, Case{bsClear, BS_NULL, 0}, Case{bsCross, BS_HATCHED, HS_CROSS},
                          Case{bsDiagCross, BS_HATCHED, HS_DIAGCROSS}}) {
        SCOPED_TRACE(int(C.Style));
        Brush.SetStyle(C.Style);
        const TLogBrush Log = GetBrushInfo(Brush.GetHandle());
        EXPECT_EQ(Log.lbStyle, C.LogStyle);
        if (C.LogStyle == BS_HATCHED) {
            EXPECT_EQ(Log.lbHatch, C.Hatch);
        }
    }
    // A brush's pattern bitmap that goes away first is forgotten.
    auto* Pattern = new TBitmap;
    Pattern->SetSize(2, 2);
    Brush.SetBitmap(Pattern);
    EXPECT_EQ(GetBrushInfo(Brush.GetHandle()).lbStyle, Cardinal(BS_PATTERN));
    Pattern->Free();
    EXPECT_EQ(Brush.GetBitmap(), nullptr);
}

// A bitmap of W x H to draw on, white.
TBitmap* NewBitmap(Integer W, Integer H) {
    auto* B = new TBitmap;
    B->SetSize(W, H);
    return B;
}

TEST(GraphicsCanvas, DrawsTheShapesOfTheGolden) {
    TBitmap* B = NewBitmap(96, 64);
    TCanvas* C = B->GetCanvas();
    C->GetBrush()->SetColor(clBtnFace);
    C->FillRect({0, 0, 96, 64});
    C->GetPen()->SetColor(clNavy);
    C->GetBrush()->SetColor(clYellow);
    C->Rectangle(4, 4, 40, 28);
    C->GetBrush()->SetStyle(bsDiagCross);
    C->GetBrush()->SetColor(clGreen);
    C->Ellipse(44, 4, 92, 28);
    C->GetPen()->SetStyle(psDash);
    C->MoveTo(4, 32);
    C->LineTo(92, 32);
    C->GetPen()->SetStyle(psSolid);
    C->GetPen()->SetWidth(3);
    C->GetPen()->SetColor(clRed);
    C->GetBrush()->SetStyle(bsClear);
    C->Polygon({{60, 36}, {92, 60}, {60, 60}});
    C->GetPen()->SetWidth(1);
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(clWhite);
    C->Pie(4, 36, 28, 60, 28, 48, 16, 36);
    C->GetFont()->SetColor(clWindowText);
    C->GetBrush()->SetStyle(bsClear);
    C->TextOut(32, 40, "Zel");
    EXPECT_TRUE(MatchesGolden(B->Surface(), "canvas_shapes"));
    B->Free();
}

TEST(GraphicsCanvas, TextAtTwoSizesMatchesTheGolden) {
    TBitmap* B = NewBitmap(120, 44);
    TCanvas* C = B->GetCanvas();
    C->GetBrush()->SetStyle(bsClear);
    C->TextOut(2, 2, "Quick fox 9pt");
    C->GetFont()->SetSize(14);
    C->GetFont()->SetStyle({fsBold, fsUnderline});
    C->GetFont()->SetColor(clBlue);
    C->TextOut(2, 18, "Bold 14");
    EXPECT_EQ(C->TextHeight("x"), 22);
    EXPECT_TRUE(MatchesGolden(B->Surface(), "canvas_text"));
    B->Free();
}

TEST(GraphicsCanvas, PenStylesHatchesAndMixModesMatchTheGolden) {
    TBitmap* B = NewBitmap(120, 72);
    TCanvas* C = B->GetCanvas();
    for (Integer S = psSolid; S <= psDashDotDot; ++S) {  // one line per styled pen
        C->GetPen()->SetStyle(TPenStyle(S));
        C->MoveTo(4, 4 + 4 * S);
        C->LineTo(116, 4 + 4 * S);
    }
    C->GetPen()->SetStyle(psSolid);
    C->GetPen()->SetColor(clGray);
    for (Integer S = bsHorizontal; S <= bsDiagCross; ++S) {  // one box per hatch
        C->GetBrush()->SetStyle(TBrushStyle(S));
        C->GetBrush()->SetColor(clNavy);
        const Integer X = 4 + (S - bsHorizontal) * 19;
        C->Rectangle(X, 26, X + 17, 43);
    }
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(clYellow);
    C->RoundRect(4, 48, 40, 68, 10, 10);
    C->Chord(44, 48, 76, 68, 76, 58, 44, 58);
    C->Arc(80, 48, 116, 68, 116, 68, 80, 48);
    C->GetPen()->SetMode(pmXor);  // a white bar across all of it, inverting
    C->GetPen()->SetColor(clWhite);
    C->GetPen()->SetWidth(4);
    C->MoveTo(0, 56);
    C->LineTo(120, 56);
    C->DrawFocusRect({2, 46, 118, 70});
    EXPECT_TRUE(MatchesGolden(B->Surface(), "canvas_styles"));
    B->Free();
}

TEST(GraphicsCanvas, EveryDrawingOperationIsBracketedByItsEvents) {
    TBitmap* B = NewBitmap(20, 20);
    TBitmap* Other = NewBitmap(4, 4);
    TCanvas* C = B->GetCanvas();
    struct Case {
        const char* Name;
        std::function<void()> Draw;
    };
    const Case Cases[] = {
        {"Arc", [&] { C->Arc(0, 0, 9, 9, 0, 0, 9, 9); }},
        {"BrushCopy", [&] { C->BrushCopy({0, 0, 4, 4}, Other, {0, 0, 4, 4}, clWhite); }},
        {"Chord", [&] { C->Chord(0, 0, 9, 9, 0, 0, 9, 9); }},
        {"CopyRect", [&] { C->CopyRect({0, 0, 4, 4}, Other->GetCanvas(), {0, 0, 4, 4}); }},
        {"Draw", [&] { C->Draw(1, 1, Other); }},
        {"DrawFocusRect", [&] { C->DrawFocusRect({1, 1, 5, 5}); }},
        {"Ellipse", [&] { C->Ellipse(0, 0, 5, 5); }},
        {"FillRect", [&] { C->FillRect({0, 0, 5, 5}); }},
        {"FloodFill", [&] { C->FloodFill(10, 10, clBlack, fsBorder); }},
        {"FrameRect", [&] { C->FrameRect({0, 0, 5, 5}); }},
        {"LineTo", [&] { C->LineTo(5, 5); }},
        {"Pie", [&] { C->Pie(0, 0, 9, 9, 0, 0, 9, 9); }},
        {"Pixels", [&] { C->SetPixels(2, 2, clRed); }},
        {"Polygon", [&] { C->Polygon({{0, 0}, {5, 0}, {0, 5}}); }},
        {"Polyline", [&] { C->Polyline({{0, 0}, {5, 0}, {0, 5}}); }},
        {"Rectangle", [&] { C->Rectangle(0, 0, 5, 5); }},
        {"RoundRect", [&] { C->RoundRect(0, 0, 9, 9, 3, 3); }},
        {"StretchDraw", [&] { C->StretchDraw({0, 0, 8, 8}, Other); }},
        {"TextOut", [&] { C->TextOut(0, 0, "a"); }},
        {"TextRect", [&] { C->TextRect({0, 0, 9, 9}, 0, 0, "a"); }},
    };
    TSink Changing, Change;
    C->SetOnChanging(Changing.Event());
    C->SetOnChange(Change.Event());
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        Changing.Calls = Change.Calls = 0;
        K.Draw();
        EXPECT_EQ(Changing.Calls, 1);
        EXPECT_EQ(Change.Calls, 1);
        EXPECT_EQ(Change.Sender, C);
    }
    Changing.Calls = 0;
    C->MoveTo(3, 3);
    C->TextExtent("abc");
    C->GetPixels(1, 1);
    EXPECT_EQ(Changing.Calls, 0);  // no drawing
    Other->Free();
    B->Free();
}

TEST(GraphicsCanvas, PixelsPenPosClipAndCopyMode) {
    TBitmap* B = NewBitmap(8, 6);
    TCanvas* C = B->GetCanvas();
    C->SetPixels(3, 5, clRed);
    EXPECT_EQ(C->GetPixels(3, 5), clRed);
    EXPECT_EQ(C->GetPixels(8, 0), -1);  // outside
    EXPECT_EQ(C->GetClipRect(), (TRect{0, 0, 8, 6}));
    C->MoveTo(2, 3);
    EXPECT_EQ(C->GetPenPos(), (TPoint{2, 3}));
    C->TextOut(1, 1, "ab");
    EXPECT_EQ(C->GetPenPos(), (TPoint{1 + C->TextWidth("ab"), 1}));
    // CopyMode applies to CopyRect.
    TBitmap* Src = NewBitmap(8, 6);
    Src->GetCanvas()->SetPixels(0, 0, 0x0F0F0F);
    C->SetPixels(0, 0, 0xF0F0F0);
    C->SetCopyMode(cmSrcPaint);
    C->CopyRect({0, 0, 1, 1}, Src->GetCanvas(), {0, 0, 1, 1});
    EXPECT_EQ(C->GetPixels(0, 0), 0xFFFFFF);
    Src->Free();
    B->Free();
    // A plain canvas has no handle to draw on.
    TCanvas Plain;
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Plain.FillRect({0, 0, 1, 1}); }), "Canvas does not allow drawing");
}

TEST(GraphicsCanvas, UnlockNeverDrivesTheCountBelowZero) {
    TCanvas C;
    C.Unlock();
    EXPECT_EQ(C.GetLockCount(), 0);
    C.Lock();
    EXPECT_TRUE(C.TryLock());
    EXPECT_EQ(C.GetLockCount(), 2);
    bool OtherGotIt = true;
    std::thread([&] { OtherGotIt = C.TryLock(); }).join();
    EXPECT_FALSE(OtherGotIt);
    std::string Message;
    std::thread([&] { Message = MessageOf<EInvalidOperation>([&] { C.Unlock(); }); }).join();
    EXPECT_EQ(Message, "TCanvas.Unlock called by a thread that does not hold the lock");
    C.Unlock();
    C.Unlock();
    C.Unlock();
    EXPECT_EQ(C.GetLockCount(), 0);
}

// Whoever replaces the font's OnChange passes changes on to the handler it found: the canvas then
// still hears of them and draws with the new font.
struct TChainingListener : TObject {
    TNotifyEvent Saved;
    Integer Heard = 0;
    void Changed(TObject* Sender) {
        ++Heard;
        if (Saved) Saved(Sender);
    }
};

TEST(GraphicsCanvas, ListensToItsFontThroughThePublicEvent) {
    TBitmap* B = NewBitmap(40, 20);
    TCanvas* C = B->GetCanvas();
    C->GetBrush()->SetStyle(bsClear);
    C->GetFont()->SetStyle({fsBold});  // a bold stem has fully covered pixels
    C->GetFont()->SetSize(12);
    C->TextOut(0, 0, "I");
    TChainingListener L;
    L.Saved = C->GetFont()->GetOnChange();
    ASSERT_TRUE(L.Saved.Assigned());
    C->GetFont()->SetOnChange(TNotifyEvent::Bind<&TChainingListener::Changed>(&L));
    C->GetFont()->SetColor(clRed);
    C->TextOut(20, 0, "I");
    EXPECT_EQ(L.Heard, 1);
    // The ink of the second letter is red, the first's stays black.
    auto Ink = [&](Integer From, Integer To) {
        TColor Darkest = clWhite;
        for (Integer Y = 0; Y < 20; ++Y)
            for (Integer X = From; X < To; ++X)
                if (GetRValue(C->GetPixels(X, Y)) + GetGValue(C->GetPixels(X, Y)) <
                    GetRValue(Darkest) + GetGValue(Darkest))
                    Darkest = C->GetPixels(X, Y);
        return Darkest;
    };
    EXPECT_EQ(Ink(20, 40), clRed);
    EXPECT_EQ(Ink(0, 20), ColorToRGB(clWindowText));
    B->Free();
}

}  // namespace
