// The common animations, drawn by us as short frame sequences: a magnifier going round a folder,
// a file or a computer while it searches; a page flying from folder to folder while files copy; a
// page going into the recycle bin, out of it, or away.
#include <algorithm>
#include <cmath>

#include "platform/comctrls_animate.h"
#include "platform/graphics.h"

namespace {

// Every scene coordinate below is a literal measured against this 96 by 48 area, so changing the
// size does not rescale the drawings.
constexpr Integer ClipWidth = 96;
constexpr Integer ClipHeight = 48;
// Twelve frames of 100000 microseconds make one pass last 1.2 seconds.
constexpr Integer ClipFrames = 12;
constexpr Cardinal ClipMicroSecPerFrame = 100000;
constexpr double Pi = 3.14159265358979323846;

// The back with its tab is painted first and the slanted front over it, so the order of the two
// polygons matters. The shape covers X to X + 31 and Y + 4 to Y + 26.
void Folder(TCanvas* C, Integer X, Integer Y) {
    C->GetPen()->SetColor(TColor(0x00207FA0));
    C->GetBrush()->SetColor(TColor(0x0040C8F0));
    C->Polygon({{X, Y + 4}, {X + 10, Y + 4}, {X + 13, Y + 7}, {X + 28, Y + 7}, {X + 28, Y + 26}, {X, Y + 26}});
    C->GetBrush()->SetColor(TColor(0x0070E0FF));
    C->Polygon({{X, Y + 26}, {X + 3, Y + 12}, {X + 31, Y + 12}, {X + 28, Y + 26}});
}

void Page(TCanvas* C, Integer X, Integer Y, Integer Size = 12) {
    // Integer division rounds the height down: a size of 12 gives 16, and 16 gives 21.
    const Integer W = Size, H = Size * 4 / 3;
    C->GetPen()->SetColor(TColor(0x00606060));
    C->GetBrush()->SetColor(clWhite);
    C->Polygon({{X, Y}, {X + W - 4, Y}, {X + W, Y + 4}, {X + W, Y + H}, {X, Y + H}});
    C->GetPen()->SetColor(TColor(0x00C09060));
    // The text lines shrink away with the page. Size 12 draws them at offsets 4, 7, 10 and 13,
    // while size 2 has a height of 2 and draws none.
    for (Integer L = Y + 4; L < Y + H - 2; L += 3) {
        C->MoveTo(X + 2, L);
        C->LineTo(X + W - 2, L);
    }
}

void Computer(TCanvas* C, Integer X, Integer Y) {
    C->GetPen()->SetColor(TColor(0x00404040));
    C->GetBrush()->SetColor(TColor(0x00C0C0C0));
    C->Rectangle(X, Y, X + 30, Y + 22);
    C->GetBrush()->SetColor(TColor(0x00804000));
    C->Rectangle(X + 3, Y + 3, X + 27, Y + 18);
    C->GetBrush()->SetColor(TColor(0x00C0C0C0));
    C->Rectangle(X + 11, Y + 22, X + 19, Y + 25);
    C->Rectangle(X + 5, Y + 25, X + 25, Y + 28);
}

void Bin(TCanvas* C, Integer X, Integer Y) {
    C->GetPen()->SetColor(TColor(0x00404040));
    C->GetBrush()->SetColor(TColor(0x00D0D0D0));
    C->Polygon({{X, Y + 4}, {X + 22, Y + 4}, {X + 19, Y + 28}, {X + 3, Y + 28}});
    C->Rectangle(X - 2, Y + 1, X + 24, Y + 5);
    for (Integer L = X + 6; L <= X + 16; L += 5) {
        C->MoveTo(L, Y + 8);
        C->LineTo(L, Y + 25);
    }
}

// X and Y are the centre of the lens, not a corner as in the other shapes. The handle goes first
// so that the lens covers its inner end.
void Magnifier(TCanvas* C, Integer X, Integer Y) {
    C->GetPen()->SetColor(TColor(0x00303030));
    C->GetPen()->SetWidth(3);
    C->MoveTo(X + 6, Y + 6);
    C->LineTo(X + 12, Y + 12);
    C->GetPen()->SetWidth(2);
    C->GetBrush()->SetColor(TColor(0x00FFF0E0));
    C->Ellipse(X - 6, Y - 6, X + 7, Y + 7);
    // The other shapes never set a pen width, so they rely on finding it at 1.
    C->GetPen()->SetWidth(1);
}

// Somewhere along an arc from (X0, Y0) to (X1, Y1), T from 0 to 1.
TPoint Along(Integer X0, Integer Y0, Integer X1, Integer Y1, double T, Integer Rise) {
    // The sine is 0 at both ends and 1 halfway, so the path meets both points exactly. Rise is
    // subtracted because Y grows downwards: from (12, 18) to (70, 18) with a rise of 16, T = 0.5
    // gives (41, 2).
    return {static_cast<Integer>(std::lround(X0 + (X1 - X0) * T)),
            static_cast<Integer>(std::lround(Y0 + (Y1 - Y0) * T - Rise * std::sin(Pi * T)))};
}

void DrawScene(TCanvas* C, TCommonAVI Kind, Integer Frame) {
    // Dividing by ClipFrames - 1 lets the last frame reach T = 1, the end of the flight. The angle
    // divides by ClipFrames instead: frame 11 stops 30 degrees short of the full circle, so a
    // repeated clip does not show the same position twice.
    const double T = double(Frame) / (ClipFrames - 1);
    const double Angle = 2 * Pi * Frame / ClipFrames;
    const TPoint Orbit{static_cast<Integer>(std::lround(48 + 12 * std::cos(Angle))),
                       static_cast<Integer>(std::lround(22 + 8 * std::sin(Angle)))};
    switch (Kind) {
        case aviFindFolder: Folder(C, 34, 10); Magnifier(C, Orbit.X, Orbit.Y); break;
        case aviFindFile: Page(C, 40, 12, 16); Magnifier(C, Orbit.X, Orbit.Y); break;
        case aviFindComputer: Computer(C, 33, 10); Magnifier(C, Orbit.X, Orbit.Y); break;
        case aviCopyFiles:
        case aviCopyFile: {
            Folder(C, 4, 16);
            Folder(C, 62, 16);
            const TPoint P = Along(12, 18, 70, 18, T, 16);
            Page(C, P.X, P.Y);
            // The second page trails the first by 0.3. It first shows in frame 4, where T is about
            // 0.36, and has covered 0.7 of the way in the last frame.
            if (Kind == aviCopyFiles && T > 0.3) {
                const TPoint Q = Along(12, 18, 70, 18, T - 0.3, 16);
                Page(C, Q.X, Q.Y);
            }
            break;
        }
        case aviRecycleFile: {
            Folder(C, 4, 16);
            Bin(C, 66, 16);
            const TPoint P = Along(12, 18, 71, 14, T, 14);
            Page(C, P.X, P.Y);
            break;
        }
        case aviEmptyRecycle: {
            Bin(C, 37, 16);
            const TPoint P = Along(43, 16, 84, 2, T, 10);
            // Integer halves shrink the page from 12 in frame 0 to 7 in frame 11.
            Page(C, P.X, P.Y, 12 - Frame / 2);
            break;
        }
        case aviDeleteFile: {
            Folder(C, 4, 16);
            const TPoint P = Along(12, 18, 76, 10, T, 12);
            // The page loses a pixel of width per frame; the floor of 2 takes effect in frame 11,
            // where 12 - 11 would leave 1.
            Page(C, P.X, P.Y, std::max(12 - Frame, 2));
            break;
        }
        case aviNone: break;
    }
}

}  // namespace

TAviClip CommonAviClip(TCommonAVI Kind) {
    TAviClip Clip;
    if (Kind == aviNone) return Clip;
    Clip.Width = ClipWidth;
    Clip.Height = ClipHeight;
    Clip.MicroSecPerFrame = ClipMicroSecPerFrame;
    TBitmap Bitmap;
    Bitmap.SetSize(ClipWidth, ClipHeight);
    TCanvas* C = Bitmap.GetCanvas();
    for (Integer F = 0; F < ClipFrames; ++F) {
        C->GetBrush()->SetColor(clWhite);
        C->GetPen()->SetColor(clWhite);
        // One bitmap serves all frames, so each starts by wiping the one before.
        C->FillRect(Rect(0, 0, ClipWidth, ClipHeight));
        DrawScene(C, Kind, F);
        std::vector<Cardinal> Pixels(static_cast<std::size_t>(ClipWidth) * ClipHeight);
        for (Integer Y = 0; Y < ClipHeight; ++Y) {
            // Rows are read as one Cardinal per pixel and stored top to bottom without padding, so
            // X = 5, Y = 2 lands at index 197. The top byte is forced to FF in every pixel.
            const auto* Row = static_cast<const Cardinal*>(Bitmap.GetScanLine(Y));
            for (Integer X = 0; X < ClipWidth; ++X)
                Pixels[static_cast<std::size_t>(Y * ClipWidth + X)] = 0xFF000000u | Row[X];
        }
        Clip.Frames.push_back(std::move(Pixels));
    }
    return Clip;
}
