// Splitters and control bars: controls that move and size their neighbours by dragging.
#include <algorithm>

#include "platform/extctrls.h"
#include "platform/theme.h"

// ---------------------------------------------------------------------------------------------
// TSplitter

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
    // The size is set after the alignment: 3 pixels across the drag axis of an alLeft splitter,
    // 100 along it. FCursor is written directly here, while later changes go through UpdateCursor.
    SetAlign(alLeft);
    SetBounds(0, 0, 3, 100);
    FCursor = crHSplit;
}

void TSplitter::Publish(TClassBuilder<TSplitter>& c) {
    // Same value the constructor passes to SetAlign, so keep the two in step.
    c.Property<&TSplitter::GetAlign, &TSplitter::SetAlign>("Align").Default(alLeft);
    c.Property<&TSplitter::GetAutoSnap, &TSplitter::SetAutoSnap>("AutoSnap").Default(true);
    c.Property<&TSplitter::GetBeveled, &TSplitter::SetBeveled>("Beveled").Default(false);
    c.Property<&TSplitter::GetColor, &TSplitter::SetColor>("Color").Stored<&TSplitter::IsColorStored>();
    c.Property<&TSplitter::GetMinSize, &TSplitter::SetMinSize>("MinSize").Default(30);
    c.Property<&TSplitter::GetResizeStyle, &TSplitter::SetResizeStyle>("ResizeStyle").Default(rsPattern);
    c.Property<&TSplitter::GetOnCanResize, &TSplitter::SetOnCanResize>("OnCanResize");
    c.Property<&TSplitter::GetOnMoved, &TSplitter::SetOnMoved>("OnMoved");
    c.Property<&TSplitter::GetOnPaint, &TSplitter::SetOnPaint>("OnPaint");
}

void TSplitter::SetBeveled(bool Value) {
    if (Value == FBeveled) return;
    FBeveled = Value;
    Invalidate();
}

// Zero and negative values become 1. Only the limit is stored: the neighbour keeps its size until
// a drag next runs SizeFor.
void TSplitter::SetMinSize(TConstraintSize Value) { FMinSize = std::max<TConstraintSize>(Value, 1); }

// A splitter laid across the other way gets the other sizing cursor.
void TSplitter::UpdateCursor() {
    // A cursor other than the two split cursors was chosen by the user of the control and is left
    // alone.
    if (FCursor != crHSplit && FCursor != crVSplit) return;
    SetCursor(Horizontal() ? crHSplit : crVSplit);
}

// The visible, enabled sibling whose edge touches the splitter on the side it is aligned to.
TControl* TSplitter::ResizeControl() {
    if (!FParent) return nullptr;
    // P becomes a probe point one pixel outside the splitter, level with its top left corner. For
    // alLeft at Left 100 it is X = 99; for alRight at Left 97 and width 3 it is X = 100, the first
    // pixel past the splitter, because right edges are exclusive.
    TPoint P{FLeft, FTop};
    switch (FAlign) {
        case alLeft: --P.X; break;
        case alRight: P.X += FWidth; break;
        case alTop: --P.Y; break;
        case alBottom: P.Y += FHeight; break;
        default: return nullptr;
    }
    for (Integer I = 0; I < FParent->GetControlCount(); ++I) {
        TControl* C = FParent->GetControls(I);
        if (C == this || !C->GetVisible() || !C->GetEnabled()) continue;
        TRect R = C->GetBoundsRect();
        const bool Before = FAlign == alTop || FAlign == alLeft;
        // A neighbour snapped to size 0 has an empty rectangle that no point can hit, so it could
        // never be dragged open again. It is widened by one pixel away from the splitter: closed
        // at 0 beside an alLeft splitter at 0, it becomes -1..0 and contains the probe X = -1.
        if (R.Width() == 0) (Before ? R.Left : R.Right) += Before ? -1 : 1;
        if (R.Height() == 0) (Before ? R.Top : R.Bottom) += Before ? -1 : 1;
        if (PtInRect(R, P)) return C;
    }
    return nullptr;
}

void TSplitter::Paint() {
    TRect R = GetClientRect();
    FCanvas->GetBrush()->SetStyle(bsSolid);
    FCanvas->GetBrush()->SetColor(FColor);
    FCanvas->FillRect(R);
    if (FBeveled) {
        // The frame is stretched by 2 along the splitter so that its short ends fall outside the
        // client area and only the long lines show. With a width of 3, the highlight lands in
        // column 2, the shadow in column 0, and column 1 keeps FColor.
        R = Horizontal() ? InflateRect(R, -1, 2) : InflateRect(R, 2, -1);
        R = OffsetRect(R, 1, 1);
        FCanvas->GetBrush()->SetColor(clBtnHighlight);
        FCanvas->FrameRect(R);
        R = OffsetRect(R, -2, -2);
        FCanvas->GetBrush()->SetColor(clBtnShadow);
        FCanvas->FrameRect(R);
    }
    Fire(FOnPaint, this);
}

Integer TSplitter::SizeFor(Integer X, Integer Y) const {
    // X and Y are relative to the splitter, so Split is the distance moved since the press only
    // while the splitter stands still. Under rsUpdate it follows its neighbour, and the sum still
    // holds because the neighbour's current size is read each time: 100 wide with a 20 pixel move
    // gives 120, and after applying that, 120 with a move of 0 gives 120 again.
    const Integer Split = Horizontal() ? X - FDownPos : Y - FDownPos;
    Integer S = 0;
    switch (FAlign) {
        case alLeft: S = FControl->GetWidth() + Split; break;
        case alRight: S = FControl->GetWidth() - Split; break;
        case alTop: S = FControl->GetHeight() + Split; break;
        case alBottom: S = FControl->GetHeight() - Split; break;
        default: break;
    }
    // FMinSize wins when the parent is too small to leave room. The inner max also keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    return std::clamp(S, FMinSize, std::max(FMaxSize, FMinSize));
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    UpdateCursor();
    if (Button != mbLeft) return;
    // FControl is non-null only during a drag; the other mouse handlers and ApplySize use it as
    // the test for one.
    FControl = ResizeControl();
    if (!FControl) return;
    FControl->FreeNotification(this);  // a neighbour freed meanwhile ends the drag
    FDownPos = Horizontal() ? X : Y;
    // Room for the neighbour: the parent's client extent less the other controls on this axis,
    // less MinSize for the control that takes what is left.
    const bool Across = Horizontal();
    // With a client width of 400, MinSize 30, a neighbour of 100 and this splitter of 3, the loop
    // leaves 400 - 30 - 100 - 3 = 267. Adding the neighbour's own 100 back gives 367, at which
    // exactly 30 pixels remain for the rest.
    FMaxSize = (Across ? FParent->GetClientWidth() : FParent->GetClientHeight()) - FMinSize;
    for (Integer I = 0; I < FParent->GetControlCount(); ++I) {
        TControl* C = FParent->GetControls(I);
        if (!C->GetVisible()) continue;
        const TAlign A = C->GetAlign();
        if (Across && (A == alLeft || A == alRight)) FMaxSize -= C->GetWidth();
        if (!Across && (A == alTop || A == alBottom)) FMaxSize -= C->GetHeight();
    }
    FMaxSize += Across ? FControl->GetWidth() : FControl->GetHeight();
    // MouseUp applies FNewSize even if no move came in between, so it needs a value from this
    // press and not from the previous drag.
    FNewSize = SizeFor(X, Y);
}

void TSplitter::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FControl || !Shift.Contains(ssLeft)) return;
    Integer NewSize = SizeFor(X, Y);
    // A refused size leaves FNewSize at the last accepted one, which is what MouseUp then applies.
    if (!DoCanResize(NewSize)) return;
    FNewSize = NewSize;
    // With the other resize styles the neighbour keeps its size until the button is released.
    if (FResizeStyle == rsUpdate) ApplySize();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FControl) return;
    ApplySize();
    // ApplySize fires OnMoved, and a handler that frees the neighbour makes Notification clear
    // FControl, hence the second test.
    if (FControl) FControl->RemoveFreeNotification(this);
    FControl = nullptr;
}

void TSplitter::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
}

bool TSplitter::CanResize(Integer& NewSize) {
    bool Accept = true;
    // NewSize goes by reference, so a handler can replace the size as well as refuse it. Its value
    // is not clamped again; without a handler every size is accepted.
    if (FOnSplitCanResize.Assigned() && !Destroying()) FOnSplitCanResize(this, NewSize, Accept);
    return Accept;
}

// Below MinSize an accepted size snaps the neighbour closed when AutoSnap is on.
bool TSplitter::DoCanResize(Integer& NewSize) {
    const bool Accept = CanResize(NewSize);
    // SizeFor never returns less than FMinSize, so equality is the usual way in here: with MinSize
    // 30, a drag to 12 arrives as 30 and becomes 0. With AutoSnap off it stays 30.
    if (Accept && NewSize <= FMinSize && FAutoSnap) NewSize = 0;
    return Accept;
}

void TSplitter::ApplySize() {
    // Moves that yield the size applied last neither resize the neighbour nor fire OnMoved again.
    if (!FControl || FNewSize == FOldSize) return;
    switch (FAlign) {
        case alLeft: FControl->SetWidth(FNewSize); break;
        case alTop: FControl->SetHeight(FNewSize); break;
        case alRight:
            // The far edge has to stay put, so position and width change together: Left 300 and
            // width 100 resized to 120 gives Left 280, with the right edge still at 400. Alignment
            // is held off until the new bounds are in place.
            FParent->DisableAlign();
            FControl->SetBounds(FControl->GetLeft() + FControl->GetWidth() - FNewSize, FControl->GetTop(), FNewSize,
                                FControl->GetHeight());
            FParent->EnableAlign();
            break;
        case alBottom:
            FParent->DisableAlign();
            FControl->SetBounds(FControl->GetLeft(), FControl->GetTop() + FControl->GetHeight() - FNewSize,
                                FControl->GetWidth(), FNewSize);
            FParent->EnableAlign();
            break;
        default: break;
    }
    // Recorded before Moved, so a handler that leads back here with the same size returns at once.
    FOldSize = FNewSize;
    Moved();
}

void TSplitter::Moved() { Fire(FOnMoved, this); }

// ---------------------------------------------------------------------------------------------
// TCustomControlBar

namespace {

// Room for the two grip lines that Paint draws from 3 to 6 and from 6 to 9.
constexpr Integer GrabberWidth = 9;
// Paint draws a one-pixel frame line, which leaves one pixel between it and the control.
constexpr Integer BandFrame = 2;

struct TBandLayout {
    // Not a rectangle but four distances from the control's edges out to the band's edges.
    TRect Insets;
    // Width of the whole band in pixels, insets included.
    Integer PreferredSize;
    Integer RowCount;
};

}  // namespace

TCustomControlBar::TCustomControlBar(TComponent* AOwner) : TCustomControl(AOwner), FPicture(new TPicture) {
    // csOpaque fits Paint, which fills the whole client area itself.
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    FColor = clBtnFace;
    FPicture->SetOnChange(TNotifyEvent::Bind<&TCustomControlBar::PictureChanged>(this));
    SetBounds(0, 0, 100, 50);
    SetDockSite(true);
}

// The bar owns FPicture, created in the constructor.
TCustomControlBar::~TCustomControlBar() { delete FPicture; }

void TControlBar::Publish(TClassBuilder<TControlBar>& c) {
    c.Property<&TControlBar::GetAlign, &TControlBar::SetAlign>("Align").Default(alNone);
    c.Property<&TControlBar::GetAutoDock, &TControlBar::SetAutoDock>("AutoDock").Default(true);
    c.Property<&TControlBar::GetAutoDrag, &TControlBar::SetAutoDrag>("AutoDrag").Default(true);
    c.Property<&TControlBar::GetColor, &TControlBar::SetColor>("Color").Stored<&TControlBar::IsColorStored>();
    c.Property<&TControlBar::GetPicture, &TControlBar::SetPicture>("Picture");
    c.Property<&TControlBar::GetRowSize, &TControlBar::SetRowSize>("RowSize").Default(26);
    c.Property<&TControlBar::GetRowSnap, &TControlBar::SetRowSnap>("RowSnap").Default(true);
    c.Property<&TControlBar::GetOnBandDrag, &TControlBar::SetOnBandDrag>("OnBandDrag");
    c.Property<&TControlBar::GetOnBandInfo, &TControlBar::SetOnBandInfo>("OnBandInfo");
    c.Property<&TControlBar::GetOnBandMove, &TControlBar::SetOnBandMove>("OnBandMove");
    c.Property<&TControlBar::GetOnBandPaint, &TControlBar::SetOnBandPaint>("OnBandPaint");
    c.Property<&TControlBar::GetOnPaint, &TControlBar::SetOnPaint>("OnPaint");
}

void TCustomControlBar::SetRowSize(Integer Value) {
    // StickControls divides by FRowSize, so it must never reach 0.
    Value = std::max(Value, 1);
    if (Value == FRowSize) return;
    FRowSize = Value;
    StickControls();
    Invalidate();
}

void TCustomControlBar::SetRowSnap(bool Value) {
    if (Value == FRowSnap) return;
    FRowSnap = Value;
    StickControls();
    Invalidate();
}

void TCustomControlBar::PictureChanged(TObject*) { Invalidate(); }

bool TCustomControlBar::DoBandDrag(TControl* Control) {
    bool Drag = true;
    // A refusal leaves FDragControl unset, so the moves and the release that follow do nothing to
    // the band.
    if (FOnBandDrag.Assigned() && !Destroying()) FOnBandDrag(this, Control, Drag);
    return Drag;
}

void TCustomControlBar::DoBandInfo(TControl* Control, TRect& Insets, Integer& PreferredSize, Integer& RowCount) {
    // The arguments already hold the defaults, and a handler changes only those it cares about.
    if (FOnBandInfo.Assigned() && !Destroying()) FOnBandInfo(this, Control, Insets, PreferredSize, RowCount);
}

void TCustomControlBar::DoBandMove(TControl* Control, TRect& ARect) {
    if (FOnBandMove.Assigned() && !Destroying()) FOnBandMove(this, Control, ARect);
}

void TCustomControlBar::DoBandPaint(TControl* Control, TCanvas* Canvas, TRect& ARect, TBandPaintOptions& Options) {
    if (FOnBandPaint.Assigned() && !Destroying()) FOnBandPaint(this, Control, Canvas, ARect, Options);
}

// The grabber on the left and a frame round the control, unless OnBandInfo says otherwise.
TRect TCustomControlBar::InsetsOf(TControl* Control) {
    TRect Insets = Rect(GrabberWidth + BandFrame, BandFrame, BandFrame, BandFrame);
    // Only the insets matter here; the size and row count are passed as 0 and dropped. OnBandInfo
    // therefore also fires for painting and hit testing, and should give the same insets each
    // time, or the drawn frame no longer matches the layout made by StickControls.
    Integer Preferred = 0, Rows = 0;
    DoBandInfo(Control, Insets, Preferred, Rows);
    return Insets;
}

TRect TCustomControlBar::BandRect(TControl* Control) {
    const TRect Insets = InsetsOf(Control);
    const TRect B = Control->GetBoundsRect();
    // With the default insets, a control at 11, 2 sized 100 by 22 has the band 0, 0 to 113, 26.
    return Rect(B.Left - Insets.Left, B.Top - Insets.Top, B.Right + Insets.Right, B.Bottom + Insets.Bottom);
}

void TCustomControlBar::StickControls() {
    // The SetBounds calls below can realign the bar and come back here through AlignControls;
    // FSticking stops that recursion.
    if (FSticking || FComponentState.Contains(csLoading) || Destroying()) return;
    FSticking = true;
    struct TBand {
        TControl* Control;
        TBandLayout Layout;
        TRect Rect;
        Integer Row;
    };
    std::vector<TBand> Bands;
    for (Integer I = 0; I < GetControlCount(); ++I) {
        TControl* C = GetControls(I);
        if (!C->GetVisible() && !FComponentState.Contains(csDesigning)) continue;
        TBandLayout L{Rect(GrabberWidth + BandFrame, BandFrame, BandFrame, BandFrame), 0, 0};
        L.PreferredSize = C->GetWidth() + L.Insets.Left + L.Insets.Right;
        // Rounds up to whole rows. With RowSize 26, a control 22 high needs 26 pixels and gets one
        // row, while one 23 high needs 27 and gets two.
        L.RowCount = std::max(1, (C->GetHeight() + L.Insets.Top + L.Insets.Bottom + FRowSize - 1) / FRowSize);
        DoBandInfo(C, L.Insets, L.PreferredSize, L.RowCount);
        // The handler may have set less than one row, so the lower limit is applied again.
        L.RowCount = std::max(L.RowCount, 1);
        const TRect B = C->GetBoundsRect();
        const TRect R = Rect(B.Left - L.Insets.Left, B.Top - L.Insets.Top, B.Right + L.Insets.Right, B.Bottom + L.Insets.Bottom);
        // With RowSnap a band goes to the nearest row: at RowSize 26, a top of 12 gives row 0 and
        // 13 gives row 1. Without it the row is the one containing the top edge. Bands above the
        // bar count as row 0.
        const Integer Row = std::max(0, FRowSnap ? (R.Top + FRowSize / 2) / FRowSize : R.Top / FRowSize);
        Bands.push_back({C, L, R, Row});
    }
    // Row by row, left to right; the band being dragged goes first among equals.
    std::stable_sort(Bands.begin(), Bands.end(), [&](const TBand& A, const TBand& B) {
        if (A.Row != B.Row) return A.Row < B.Row;
        if (A.Rect.Left != B.Rect.Left) return A.Rect.Left < B.Rect.Left;
        return A.Control == FDragControl && B.Control != FDragControl;
    });
    try {
        // Rows without bands close up: each row starts below the tallest band of the row above.
        Integer Row = -1, Next = 0, Placed = 0, Tallest = 0;
        for (TBand& Band : Bands) {
            if (Band.Row != Row) {
                Row = Band.Row;
                Placed += Tallest;
                Tallest = 0;
                Next = 0;
            }
            Tallest = std::max(Tallest, Band.Layout.RowCount);
            // A band keeps its own left edge unless the previous one reaches past it: after a band
            // ending at 113, one at 80 moves to 113 and one at 150 stays.
            const Integer Left = std::max(Band.Rect.Left, Next);
            const Integer Top = FRowSnap ? Placed * FRowSize : std::max(Band.Rect.Top, 0);
            const Integer Height = FRowSnap ? Band.Layout.RowCount * FRowSize : Band.Rect.Height();
            TRect R = Bounds(Left, Top, Band.Layout.PreferredSize, Height);
            // The handler may change R. The result is used as it is, and the next band in the row
            // is placed after the changed right edge.
            DoBandMove(Band.Control, R);
            const TRect& I = Band.Layout.Insets;
            // Converts the band back to its control. With RowSnap the control is stretched to fill
            // its rows, and a band smaller than its insets gives size 0 instead of a negative one.
            Band.Control->SetBounds(R.Left + I.Left, R.Top + I.Top, std::max(R.Width() - I.Left - I.Right, 0),
                                    std::max(R.Height() - I.Top - I.Bottom, 0));
            Next = R.Right;
        }
    } catch (...) {
        // Left set, the flag would turn every later layout into a no-op.
        FSticking = false;
        throw;
    }
    FSticking = false;
    Invalidate();
}

void TCustomControlBar::AlignControls(TControl* AControl, TRect& Rect) {
    TCustomControl::AlignControls(AControl, Rect);
    StickControls();
}

void TCustomControlBar::Paint() {
    const TRect Client = GetClientRect();
    FCanvas->GetBrush()->SetStyle(bsSolid);
    FCanvas->GetBrush()->SetColor(FColor);
    FCanvas->FillRect(Client);
    // The tiling loops advance by the picture's width and height, so a size of 0 would never end.
    if (TGraphic* G = FPicture->GetGraphic(); G && !G->GetEmpty() && G->GetWidth() > 0 && G->GetHeight() > 0)
        for (Integer Y = 0; Y < Client.Bottom; Y += G->GetHeight())
            for (Integer X = 0; X < Client.Right; X += G->GetWidth()) FCanvas->Draw(X, Y, G);
    for (Integer I = 0; I < GetControlCount(); ++I) {
        TControl* C = GetControls(I);
        if (!C->GetVisible()) continue;
        TRect R = BandRect(C);
        TBandPaintOptions Options{bpoGrabber, bpoFrame};
        // The handler can alter the rectangle and drop the grabber or frame before either is
        // drawn.
        DoBandPaint(C, FCanvas, R, Options);
        if (Options.Contains(bpoFrame)) {
            // A copy, so the grip lines below are still measured from the band's own edges.
            TRect Edge = R;
            Frame3D(FCanvas, Edge, clBtnHighlight, clBtnShadow, 1);
        }
        if (Options.Contains(bpoGrabber))
            for (Integer Line = 0; Line < 2; ++Line) {
                TRect Grip = Rect(R.Left + 3 + Line * 3, R.Top + 3, R.Left + 6 + Line * 3, R.Bottom - 3);
                Frame3D(FCanvas, Grip, clBtnHighlight, clBtnShadow, 1);
            }
    }
    Fire(FOnPaint, this);
}

// The band whose grabber or frame (outside its control) lies at X, Y.
TControl* TCustomControlBar::BandAt(Integer X, Integer Y) {
    // Paint draws the controls in ascending order, so searching backwards finds the topmost band
    // where two overlap.
    for (Integer I = GetControlCount() - 1; I >= 0; --I) {
        TControl* C = GetControls(I);
        if (C->GetVisible() && PtInRect(BandRect(C), {X, Y})) return C;
    }
    return nullptr;
}

void TCustomControlBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    TControl* Band = BandAt(X, Y);
    if (!Band || !DoBandDrag(Band)) return;
    FDragControl = Band;
    Band->FreeNotification(this);
    // Measured from the control, not the band, so it is negative on the grabber: a press at X = 5
    // with the control at 11 gives -6, and a move to X = 25 puts the control at 31.
    FDragOffset = {X - Band->GetLeft(), Y - Band->GetTop()};
}

void TCustomControlBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FDragControl) return;
    // Dragged well outside the bar, a band leaves it and floats where the mouse took it.
    const Integer Margin = FRowSize / 2;
    // At RowSize 26 the margin is 13 pixels, so small overshoots do not tear a band off.
    if (FAutoDrag && !PtInRect(InflateRect(GetClientRect(), Margin, Margin), {X, Y})) {
        TControl* Band = FDragControl;
        Band->RemoveFreeNotification(this);
        // The drag ends before ManualFloat, so that nothing it triggers still treats the band as
        // being dragged.
        FDragControl = nullptr;
        const TPoint Corner = ClientToScreen({X - FDragOffset.X, Y - FDragOffset.Y});
        Band->ManualFloat(Bounds(Corner.X, Corner.Y, Band->GetWidth(), Band->GetHeight()));
        // Closes the gap the band left behind.
        StickControls();
        return;
    }
    // Kept within the bar (the row below the last still open to it).
    const TRect Client = GetClientRect();
    // The inner max keeps the upper bound at 0 or more when the control is wider than the bar, as
    // std::clamp needs.
    const Integer Left = std::clamp(X - FDragOffset.X, 0, std::max(Client.Right - FDragControl->GetWidth(), 0));
    const Integer Top = std::clamp(Y - FDragOffset.Y, 0, std::max(Client.Bottom - FDragControl->GetHeight(), 0));
    FDragControl->SetBounds(Left, Top, FDragControl->GetWidth(), FDragControl->GetHeight());
    // The bounds just set are only a proposal: the layout picks the row and pushes bands apart,
    // moving a control at Left 0 to 11 to make room for the default grabber.
    StickControls();
}

void TCustomControlBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (!FDragControl) return;
    FDragControl->RemoveFreeNotification(this);
    // Cleared before the final layout, which then favours no band among equals.
    FDragControl = nullptr;
    StickControls();
}

// Controls dragged onto the bar dock on it only with AutoDock; ManualDock is never refused.
void TCustomControlBar::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
    TCustomControl::DockOver(Source, X, Y, State, Accept);
    // AutoDock can only withdraw acceptance; when it is on, the inherited answer stands.
    if (!FAutoDock) Accept = false;
}

void TCustomControlBar::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    // A band freed in mid-drag ends the drag, since MouseMove and MouseUp return when FDragControl
    // is null.
    if (Operation == opRemove && AComponent == FDragControl) FDragControl = nullptr;
}
