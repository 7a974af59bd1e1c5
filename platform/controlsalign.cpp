// Alignment, anchors, scaling, scrolling and flipping of a windowed control's children.
#include <algorithm>

#include "platform/controls.h"
#include "platform/controls_internal.h"

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
    if (FAlignLevel > 0) --FAlignLevel;
    if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
    if (Destroying()) return;
    if (FAlignLevel != 0 || FComponentState.Contains(csLoading)) {
        FControlState.Include(csAlignmentNeeded);
        return;
    }
    DisableAlign();
    try {
        TRect R = GetClientRect();
        FAlignedClientRect = R;
        AlignControls(AControl, R);
    } catch (...) {
        FControlState.Exclude(csAlignmentNeeded);
        --FAlignLevel;
        throw;
    }
    FControlState.Exclude(csAlignmentNeeded);
    --FAlignLevel;
    if (FAutoSize) AdjustSize();
}

// A new window's frame may leave a client area other than the one the children were aligned in
// (without a window, the bounds): the aligned children move into it, once, and the anchored ones
// keep their places, following the client area's sides from there.
void TWinControl::RealignToWindow() {
    if (FControls.empty() || GetClientRect() == FAlignedClientRect) return;
    for (TControl* C : FControls) C->UpdateAnchorRules();
    Realign();
}

// Anchored children keep their distances to the anchored sides of the client area; a side
// anchored on neither end keeps the control's centre where it was, in proportion.
void TWinControl::AnchorChildren() {
    const TRect Client = GetClientRect();
    for (TControl* C : FControls) {
        if (C->FAlign != alNone) continue;
        const TAnchors A = C->FAnchors;
        if (A.Contains(akLeft) && A.Contains(akTop) && !A.Contains(akRight) && !A.Contains(akBottom)) continue;
        const TRect B = C->FAnchorBounds;
        const TSize Original = C->FOriginalParentSize;
        const Integer DW = Client.Width() - Original.cx, DH = Client.Height() - Original.cy;
        Integer L = B.Left, W = B.Width(), T = B.Top, H = B.Height();
        if (A.Contains(akRight)) {
            if (A.Contains(akLeft))
                W += DW;
            else
                L += DW;
        } else if (!A.Contains(akLeft)) {
            L += DW / 2;
        }
        if (A.Contains(akBottom)) {
            if (A.Contains(akTop))
                H += DH;
            else
                T += DH;
        } else if (!A.Contains(akTop)) {
            T += DH / 2;
        }
        C->FAnchoring = true;
        try {
            C->SetBounds(L, T, std::max(W, 0), std::max(H, 0));
        } catch (...) {
            C->FAnchoring = false;
            throw;
        }
        C->FAnchoring = false;
    }
}

bool TWinControl::CustomAlignInsertBefore(TControl*, TControl*) { return false; }

void TWinControl::CustomAlignPosition(TControl*, Integer&, Integer&, Integer&, Integer&, TRect&, TAlignInfo&) {}

// Each custom child goes before the first one the parent says it precedes, the control being
// placed (AControl) first: an insertion, since the parent's answer need not be an ordering a
// sort could rely on. Custom alignment is rare and the lists short.
void TWinControl::AlignCustomControls(TControl* AControl, TRect& Rect) {
    std::vector<TControl*> List;
    auto Takes = [&](TControl* C) { return C->FAlign == alCustom && (C->FVisible || FComponentState.Contains(csDesigning)); };
    if (AControl && AControl->FParent == this && Takes(AControl)) List.push_back(AControl);
    for (TControl* C : FControls) {
        if (C == AControl || !Takes(C)) continue;
        auto At = std::find_if(List.begin(), List.end(), [&](TControl* Other) { return CustomAlignInsertBefore(C, Other); });
        List.insert(At, C);
    }
    TAlignInfo Info{&List, 0, alCustom, 0};
    for (std::size_t I = 0; I < List.size(); ++I) {
        TControl* C = List[I];
        Integer Left = C->FLeft, Top = C->FTop, Width = C->FWidth, Height = C->FHeight;
        Info.ControlIndex = static_cast<Integer>(I);
        CustomAlignPosition(C, Left, Top, Width, Height, Rect, Info);
        C->SetBounds(Left, Top, Width, Height);
    }
}

// The library's order: top, bottom, left, right, then the client, then custom; within one
// alignment by position, the control being placed (AControl) first among equals at its side.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    AnchorChildren();
    AdjustClientRect(Rect);
    struct TEntry {
        TControl* Control;
        Integer Key;
        Integer Order;
    };
    std::vector<TEntry> List;
    for (TAlign Align : {alTop, alBottom, alLeft, alRight, alClient}) {
        List.clear();
        const bool Backwards = Align == alBottom || Align == alRight;
        Integer Index = 1;
        for (TControl* C : FControls) {
            if (C->FAlign != Align || !(C->FVisible || FComponentState.Contains(csDesigning))) continue;
            Integer Key = 0;
            switch (Align) {
                case alTop: Key = C->FTop; break;
                case alBottom: Key = -(C->FTop + C->FHeight); break;
                case alLeft: Key = C->FLeft; break;
                case alRight: Key = -(C->FLeft + C->FWidth); break;
                default: break;
            }
            const Integer Order = C == AControl ? 0 : Index++;
            List.push_back({C, Key, Backwards ? -Order : Order});
        }
        if (List.empty()) continue;
        std::sort(List.begin(), List.end(), [](const TEntry& A, const TEntry& B) {
            return A.Key != B.Key ? A.Key < B.Key : A.Order < B.Order;
        });
        for (const TEntry& E : List) {
            TControl* C = E.Control;
            const Integer W = std::max(Rect.Width(), 0), H = std::max(Rect.Height(), 0);
            switch (Align) {
                case alTop:
                    C->SetBounds(Rect.Left, Rect.Top, W, C->FHeight);
                    Rect.Top += C->FHeight;
                    break;
                case alBottom:
                    C->SetBounds(Rect.Left, Rect.Bottom - C->FHeight, W, C->FHeight);
                    if (C->FTop + C->FHeight != Rect.Bottom) C->SetBounds(Rect.Left, Rect.Bottom - C->FHeight, C->FWidth, C->FHeight);
                    Rect.Bottom -= C->FHeight;
                    break;
                case alLeft:
                    C->SetBounds(Rect.Left, Rect.Top, C->FWidth, H);
                    Rect.Left += C->FWidth;
                    break;
                case alRight:
                    C->SetBounds(Rect.Right - C->FWidth, Rect.Top, C->FWidth, H);
                    if (C->FLeft + C->FWidth != Rect.Right) C->SetBounds(Rect.Right - C->FWidth, Rect.Top, C->FWidth, C->FHeight);
                    Rect.Right -= C->FWidth;
                    break;
                case alClient: C->SetBounds(Rect.Left, Rect.Top, W, H); break;
                default: break;
            }
        }
    }
    AlignCustomControls(AControl, Rect);
}

// The smallest size that holds the visible children (an aligned child keeps its own extent).
bool TWinControl::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
    if (FControls.empty()) return true;
    Integer Right = 0, Bottom = 0;
    for (TControl* C : FControls) {
        if (!C->FVisible) continue;
        Right = std::max(Right, C->FLeft + C->FWidth);
        Bottom = std::max(Bottom, C->FTop + C->FHeight);
    }
    TRect Inner{0, 0, FWidth, FHeight};
    AdjustClientRect(Inner);
    const Integer FrameW = FWidth - Inner.Width(), FrameH = FHeight - Inner.Height();
    NewWidth = Right + FrameW;
    NewHeight = Bottom + FrameH;
    return true;
}

void TWinControl::ChangeScale(Integer M, Integer D) {
    if (D == 0 || M == D) return;
    DisableAlign();
    try {
        for (TControl* C : std::vector<TControl*>(FControls)) C->ChangeScale(M, D);
        TControl::ChangeScale(M, D);
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

// The children scale in place and size; the control keeps its position and scales its size.
void TWinControl::ScaleBy(Integer M, Integer D) {
    if (D == 0 || M == D) return;
    auto Scale = [&](Integer V) { return static_cast<Integer>((static_cast<Int64>(V) * M) / D); };
    DisableAlign();
    try {
        for (TControl* C : std::vector<TControl*>(FControls)) C->ChangeScale(M, D);
        if (!FParentFont) FFont->SetHeight(Scale(FFont->GetHeight()));
        SetBounds(FLeft, FTop, Scale(FWidth), Scale(FHeight));
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TWinControl::ScrollBy(Integer DeltaX, Integer DeltaY) {
    if (DeltaX == 0 && DeltaY == 0) return;
    DisableAlign();
    try {
        for (TControl* C : std::vector<TControl*>(FControls))
            C->SetBounds(C->FLeft + DeltaX, C->FTop + DeltaY, C->FWidth, C->FHeight);
    } catch (...) {
        EnableAlign();
        throw;
    }
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
    Invalidate();
}

// Mirrors the children left to right: positions across the client area, left and right
// alignments swapped; AllLevels goes into the children's children.
void TWinControl::FlipChildren(bool AllLevels) {
    if (FControls.empty()) return;
    const Integer Width = GetClientWidth();
    DisableAlign();
    try {
        for (TControl* C : std::vector<TControl*>(FControls)) {
            if (C->FAlign == alLeft)
                C->FAlign = alRight;
            else if (C->FAlign == alRight)
                C->FAlign = alLeft;
            else if (C->FAlign == alNone) {
                TAnchors A = C->FAnchors;
                if (A.Contains(akLeft) != A.Contains(akRight)) {
                    if (A.Contains(akLeft)) A.Exclude(akLeft).Include(akRight);
                    else A.Exclude(akRight).Include(akLeft);
                    C->FAnchors = A;
                }
            }
            C->SetBounds(Width - C->FLeft - C->FWidth, C->FTop, C->FWidth, C->FHeight);
            if (AllLevels && C->FWindowed) static_cast<TWinControl*>(C)->FlipChildren(true);
        }
    } catch (...) {
        EnableAlign();
        throw;
    }
    FControlState.Include(csAlignmentNeeded);
    EnableAlign();
}
