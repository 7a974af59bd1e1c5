// Painting the list view: the items of each view, the report's header and grid lines, and the
// owner's say through custom drawing (the whole control, each item, each sub-item) and owner
// drawing of the report's rows.
#include <algorithm>

#include "platform/comctrls_listview.h"
#include "platform/extctrls.h"
#include "platform/gdi.h"
#include "platform/winsys.h"

namespace {
// Kept clear on both sides of the text by DrawLabel. PaintIconItem adds it twice when it sizes a
// label to its text, so the two must use the same value or captions end in an ellipsis.
constexpr Integer TextMargin = 4;

// States without a counterpart here, cdsMarked and cdsHot among them, are dropped. A drop target
// that isn't selected thus reaches DrawItem without odSelected, though PaintReportItem has already
// set the highlight colours for it.
TOwnerDrawState OwnerDrawStateOf(TCustomDrawState S) {
    TOwnerDrawState O;
    if (S.Contains(cdsSelected)) O.Include(odSelected);
    if (S.Contains(cdsFocused)) O.Include(odFocused);
    if (S.Contains(cdsDisabled)) O.Include(odDisabled);
    if (S.Contains(cdsChecked)) O.Include(odChecked);
    return O;
}

// A check box in the theme's look: the frame, white inside, a tick when checked.
void DrawCheckBox(TCanvas* C, const TRect& Box, bool Checked) {
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(Checked ? static_cast<TColor>(Theme().Accent) : clWindow);
    C->FillRect(Box);
    C->GetBrush()->SetColor(Checked ? static_cast<TColor>(Theme().Accent) : static_cast<TColor>(Theme().Border));
    C->FrameRect(Box);
    if (!Checked) return;
    C->GetPen()->SetColor(clWhite);
    C->GetPen()->SetWidth(2);
    const Integer L = Box.Left, T = Box.Top, S = Box.Width();
    // The points scale with the box. With S = 16 and the box at 0,0 the tick runs from 4,8 down to
    // 7,11 and up to 13,5.
    C->Polyline({{L + S / 4, T + S / 2}, {L + S / 2 - 1, T + 3 * S / 4 - 1}, {L + 3 * S / 4 + 1, T + S / 4 + 1}});
    // The canvas is shared with the code that draws the header's dividers and the grid, which sets
    // a pen colour but no width.
    C->GetPen()->SetWidth(1);
}
// An item's image with its overlay; a cut item's is a ghost of it, washed halfway into the
// background Back it stands on.
void DrawItemImage(TCustomImageList* Images, TCanvas* C, Integer X, Integer Y, Integer Index, Integer Overlay, bool Cut,
                   TColor Back) {
    auto Draw = [&](TCanvas* On, Integer AtX, Integer AtY) {
        if (Overlay >= 0) Images->DrawOverlay(On, AtX, AtY, Index, Overlay);
        else Images->Draw(On, AtX, AtY, Index);
    };
    if (!Cut) {
        Draw(C, X, Y);
        return;
    }
    const Integer W = Images->GetWidth(), H = Images->GetHeight();
    TBitmap Ghost;
    Ghost.SetSize(W, H);
    // The ghost starts out filled with Back, so where the image is transparent the wash blends
    // Back with itself and leaves it as it was, give or take one step per channel.
    Ghost.GetCanvas()->GetBrush()->SetColor(Back);
    Ghost.GetCanvas()->FillRect(Rect(0, 0, W, H));
    Draw(Ghost.GetCanvas(), 0, 0);
    TSurface* Pixels = Ghost.Surface();
    // Clearing the lowest bit of each channel lets the whole pixel be halved with one shift, as no
    // bit slides into the channel below. Each half is at most 0x7F, so the sum can't carry either:
    // a black pixel on white gives 0x7F7F7F, a white one 0xFEFEFE.
    const TColorRef Wash = ColorToRGB(Back) & 0xFEFEFE;
    for (Integer PY = 0; PY < H; ++PY)
        for (Integer PX = 0; PX < W; ++PX)
            SetSurfacePixel(Pixels, PX, PY, ((SurfacePixel(Pixels, PX, PY) & 0xFEFEFE) >> 1) + (Wash >> 1));
    // The caller's copy mode is put back after the copy, since the canvas goes on to draw other
    // things.
    const TCopyMode Mode = C->GetCopyMode();
    C->SetCopyMode(cmSrcCopy);
    C->CopyRect(Bounds(X, Y, W, H), Ghost.GetCanvas(), Rect(0, 0, W, H));
    C->SetCopyMode(Mode);
}
}  // namespace

TCustomDrawState TCustomListView::DrawStateOf(Integer Index) {
    const TItemStates S = StatesOf(Index);
    TCustomDrawState D;
    // With FHideSelection set, the selection shows only while the list has the focus. The item
    // stays selected in StatesOf; only its look changes.
    if (S.Contains(isSelected) && (Focused() || !FHideSelection)) D.Include(cdsSelected);
    if (S.Contains(isFocused) && Focused()) D.Include(cdsFocused);
    if (S.Contains(isDropHilited)) D.Include(cdsMarked);
    if (Index == FHotIndex && FHotTrack) D.Include(cdsHot);
    if (!IsEnabledInParents()) D.Include(cdsDisabled);
    return D;
}

// Changes the canvas font's colour and style and doesn't put them back, so a caller that draws
// several texts has to assign the font afresh between them, as PaintItem and the sub-item loop do.
void TCustomListView::DrawLabel(const TRect& R, const String& Text, TAlignment Alignment, bool Selected, bool Hot,
                                bool Wrap) {
    TCanvas* C = FCanvas;
    Cardinal Format = DT_NOPREFIX | DT_END_ELLIPSIS;
    Format |= Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
    // DT_VCENTER works only together with DT_SINGLELINE, so wrapped text starts at the top of R
    // instead.
    Format |= Wrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
    if (Selected) C->GetFont()->SetColor(clHighlightText);
    if (Hot && FHotTrackStyles.Contains(htUnderlineHot)) C->GetFont()->SetStyle(C->GetFont()->GetStyle() + TFontStyles{fsUnderline});
    else if (!Hot && FHotTrack && FHotTrackStyles.Contains(htUnderlineCold))
        C->GetFont()->SetStyle(C->GetFont()->GetStyle() + TFontStyles{fsUnderline});
    // With a solid brush the text would paint its own background over the highlight or image under
    // it. The brush goes back to solid afterwards because the callers fill with it.
    C->GetBrush()->SetStyle(bsClear);
    TRect Inside = Rect(R.Left + TextMargin, R.Top, R.Right - TextMargin, R.Bottom);
    DrawText(C->GetHandle(), Text, Inside, Format);
    C->GetBrush()->SetStyle(bsSolid);
}

// Expects the font and brush as PaintItem and the custom draw handlers left them. It reads its
// base colours from the canvas, so a handler recolours a row just by setting them.
void TCustomListView::PaintReportItem(TListItem* Item, Integer Index, const TRect& Row, TCustomDrawState State) {
    TCanvas* C = FCanvas;
    const bool Selected = State.Contains(cdsSelected) || State.Contains(cdsMarked);  // the drop target shows so too
    const bool Cut = StatesOf(Index).Contains(isCut);
    if (Cut) C->GetFont()->SetColor(clGrayText);
    // Text and Back are taken before the highlight changes the canvas, because the sub-items need
    // the row's own colours again later.
    const TColor Text = C->GetFont()->GetColor();
    const TColor Back = C->GetBrush()->GetColor();
    // The second colour is for a highlight that shows without the focus: a selection with
    // FHideSelection off, or a drop target.
    const TColor Highlight = Focused() ? static_cast<TColor>(Theme().Accent) : clBtnFace;
    const TRect Label = ItemPart(Index, drLabel);
    // Owner drawing, when the owner draws the report's rows.
    if (FOwnerDraw && FOnDrawItem) {
        if (Selected) {
            C->GetBrush()->SetColor(Highlight);
            C->GetFont()->SetColor(clHighlightText);
        }
        // The owner's drawing stands in for the whole row: check box, images, caption, sub-items
        // and focus rectangle are all skipped.
        DrawItem(Item, Row, OwnerDrawStateOf(State));
        return;
    }
    if (Selected) {
        C->GetBrush()->SetColor(Highlight);
        // Without row select the fill covers the caption's part alone, though at the row's full
        // height.
        C->FillRect(FRowSelect ? Row : Rect(Label.Left, Row.Top, Label.Right, Row.Bottom));
    }
    // X walks right past each part that is present. From Row.Left = 0, a 13 pixel check box moves
    // it from 2 to 19, a 16 pixel state image to 37, and an indent of 1 with 16 pixel images to
    // 53. The caption doesn't follow X; its place comes from ItemPart.
    Integer X = Row.Left + 2;
    if (FCheckboxes) {
        const Integer S = Theme().CheckBoxSize;
        DrawCheckBox(C, Bounds(X, Row.Top + (Row.Height() - S) / 2, S, S), Item->FChecked);
        X += S + 4;
    }
    if (FStateImages && Item->FStateIndex >= 0) {
        if (Item->FStateIndex < FStateImages->GetCount())
            FStateImages->Draw(C, X, Row.Top + (Row.Height() - FStateImages->GetHeight()) / 2, Item->FStateIndex);
        // The room is taken even when the index lies beyond the image list, but not when the item
        // has no state image.
        X += FStateImages->GetWidth() + 2;
    }
    if (FSmallImages) {
        X += Item->FIndent * FSmallImages->GetWidth();
        const Integer Y = Row.Top + (Row.Height() - FSmallImages->GetHeight()) / 2;
        // A cut image is washed into the highlight only under row select. Otherwise the fill
        // begins at the label, and the image still stands on Back.
        if (Item->FImageIndex >= 0 && Item->FImageIndex < FSmallImages->GetCount())
            DrawItemImage(FSmallImages, C, X, Y, Item->FImageIndex, Item->FOverlayIndex, Cut,
                          FRowSelect && Selected ? Highlight : Back);
    }
    const bool FullRow = FRowSelect && Selected;
    if (!Selected) C->GetFont()->SetColor(Text);
    const TAlignment First = ColumnCount() > 0 ? FColumns->GetItems(0)->FAlignment : taLeftJustify;
    DrawLabel(Label, Item->FCaption, First, Selected, State.Contains(cdsHot), false);
    // The sub-items, each in its column.
    for (Integer Column = 1; Column < ColumnCount(); ++Column) {
        // Column 0 is the caption, so sub-items count from the second column: column 3 shows
        // string 2.
        const Integer Sub = Column - 1;
        const Integer Left = ColumnLeft(Column) - FOrigin.X;
        TRect Cell = Rect(Left, Row.Top, Left + ColumnWidth(Column), Row.Bottom);
        // Columns scrolled out of sight are skipped before the events, so their handlers don't
        // run.
        if (Cell.Right <= 0 || Cell.Left >= GetClientRect().Right) continue;
        // Each cell starts again from FFont, so a style set for one cell doesn't run on into the
        // next. From the item's own handler only the text and background colours carry over, not a
        // font style.
        C->GetFont()->Assign(FFont);
        if (!FullRow) C->GetFont()->SetColor(Text);
        C->GetBrush()->SetColor(FullRow ? Highlight : Back);
        bool DefaultDraw = true;
        Fire(FOnCustomDrawSubItem, this, Item, Column, State, DefaultDraw);
        Fire(FOnAdvancedCustomDrawSubItem, this, Item, Column, State, cdPrePaint, DefaultDraw);
        // A handler may have begun to destroy the list, so stop before the item is read again.
        if (Destroying()) return;
        if (DefaultDraw) {
            // An item may have fewer sub-items than there are columns. Its spare cells start with
            // no image and empty text, yet GetSubItemImage is still asked.
            Integer Image = Sub < Item->FSubItems->GetCount() ? Item->GetSubItemImages(Sub) : -1;
            GetSubItemImage(Item, Sub, Image);
            if (FSmallImages && Image >= 0 && Image < FSmallImages->GetCount()) {
                FSmallImages->Draw(C, Cell.Left + 2, Row.Top + (Row.Height() - FSmallImages->GetHeight()) / 2, Image);
                Cell.Left += FSmallImages->GetWidth() + 2;
            }
            const String SubText = Sub < Item->FSubItems->GetCount() ? Item->FSubItems->GetStrings(Sub) : String();
            DrawLabel(Cell, SubText, FColumns->GetItems(Column)->FAlignment, FullRow, false, false);
        }
        Fire(FOnAdvancedCustomDrawSubItem, this, Item, Column, State, cdPostPaint, DefaultDraw);
    }
    if (State.Contains(cdsFocused)) C->DrawFocusRect(FRowSelect ? Row : Label);
}

// Serves the views other than the report. As there, the font and brush must come prepared by
// PaintItem.
void TCustomListView::PaintIconItem(TListItem* Item, Integer Index, TCustomDrawState State) {
    TCanvas* C = FCanvas;
    const bool Selected = State.Contains(cdsSelected) || State.Contains(cdsMarked);
    const bool Cut = StatesOf(Index).Contains(isCut);
    if (Cut) C->GetFont()->SetColor(clGrayText);
    const TColor Highlight = Focused() ? static_cast<TColor>(Theme().Accent) : clBtnFace;
    const TColor Back = C->GetBrush()->GetColor();
    const TRect Icon = ItemPart(Index, drIcon);
    TRect Label = ItemPart(Index, drLabel);
    TCustomImageList* Images = FViewStyle == vsIcon ? FLargeImages : FSmallImages;
    if (FCheckboxes && FViewStyle != vsIcon) {
        const Integer S = Theme().CheckBoxSize;
        const TRect B = ItemBounds(Index);
        DrawCheckBox(C, Bounds(B.Left + 2, B.Top + (B.Height() - S) / 2, S, S), Item->FChecked);
    }
    if (Images && Item->FImageIndex >= 0 && Item->FImageIndex < Images->GetCount()) {
        // Large images hang from the top of the icon's part, with the label below; small ones are
        // centred on the line.
        const Integer Y = FViewStyle == vsIcon ? Icon.Top : Icon.Top + (Icon.Height() - Images->GetHeight()) / 2;
        DrawItemImage(Images, C, Icon.Left, Y, Item->FImageIndex, Item->FOverlayIndex, Cut, Back);
    }
    const bool Wrap = FViewStyle == vsIcon && FIconOptions->GetWrapText();
    if (FViewStyle == vsIcon) {
        // The label's own extent, centred under the icon: that is what the selection fills.
        TRect Extent = Rect(Label.Left + TextMargin, Label.Top, Label.Right - TextMargin, Label.Bottom);
        // DT_CALCRECT draws nothing; it shrinks or grows Extent to the text's measured size.
        DrawText(C->GetHandle(), Item->FCaption, Extent,
                 DT_CALCRECT | DT_NOPREFIX | DT_CENTER | (Wrap ? DT_WORDBREAK : DT_SINGLELINE));
        // The margins taken off for measuring are added back, and the label's part is the limit. A
        // text 60 wide in a part 100 wide gives W = 68, placed 16 in from the left.
        const Integer W = std::min(Extent.Width() + 2 * TextMargin, Label.Width());
        const Integer H = std::min(Extent.Height(), Label.Height());
        Label = Bounds(Label.Left + (Label.Width() - W) / 2, Label.Top, W, H);
    } else {
        Label.Right = std::min(Label.Right, Label.Left + C->TextWidth(Item->FCaption) + 2 * TextMargin);
    }
    if (Selected) {
        C->GetBrush()->SetColor(Highlight);
        C->FillRect(Label);
    }
    DrawLabel(Label, Item->FCaption, FViewStyle == vsIcon ? taCenter : taLeftJustify, Selected, State.Contains(cdsHot),
              Wrap);
    if (State.Contains(cdsFocused)) C->DrawFocusRect(Label);
}

// DefaultDraw is set here whatever the caller passed, and returns what the handlers made of it.
// State is taken once, before they run, so both events and the painting work from the same one.
void TCustomListView::PaintItem(Integer Index, bool& DefaultDraw) {
    TListItem* Item = ItemOf(Index);
    GetImageIndex(Item);
    if (Destroying()) return;
    const TCustomDrawState State = DrawStateOf(Index);
    TCanvas* C = FCanvas;
    C->GetFont()->Assign(FFont);
    if (State.Contains(cdsDisabled)) C->GetFont()->SetColor(clGrayText);
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(IsEnabledInParents() ? FColor : clBtnFace);
    DefaultDraw = true;
    Fire(FOnCustomDrawItem, this, Item, State, DefaultDraw);
    Fire(FOnAdvancedCustomDrawItem, this, Item, State, cdPrePaint, DefaultDraw);
    if (Destroying()) return;
    if (FOwnerData) Item = ItemOf(Index);  // the handlers may have filled the item for another index
    if (DefaultDraw) {
        if (FViewStyle == vsReport) PaintReportItem(Item, Index, ItemBounds(Index), State);
        else PaintIconItem(Item, Index, State);
    }
    if (Destroying()) return;
    Fire(FOnAdvancedCustomDrawItem, this, Item, State, cdPostPaint, DefaultDraw);
}

// The header stays at the top of the client area and scrolls only sideways, with FOrigin.X.
void TCustomListView::PaintHeader(const TRect& Clip) {
    TCanvas* C = FCanvas;
    const Integer H = HeaderHeight();
    C->GetFont()->Assign(FFont);
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(clBtnFace);
    C->FillRect(Rect(Clip.Left, 0, Clip.Right, H));
    Integer Right = -FOrigin.X;
    for (Integer I = 0; I < ColumnCount(); ++I) {
        const TRect R = HeaderRect(I);
        Right = std::max(Right, R.Right);
        if (R.Right <= Clip.Left || R.Left >= Clip.Right) continue;
        TListColumn* Column = FColumns->GetItems(I);
        TRect Text = Rect(R.Left + 2, R.Top, R.Right - 2, R.Bottom);
        if (FSmallImages && Column->FImageIndex >= 0 && Column->FImageIndex < FSmallImages->GetCount()) {
            FSmallImages->Draw(C, Text.Left + 2, (H - FSmallImages->GetHeight()) / 2, Column->FImageIndex);
            Text.Left += FSmallImages->GetWidth() + 4;
        }
        C->GetFont()->SetColor(clBtnText);
        DrawLabel(Text, Column->FCaption, Column->FAlignment, false, false, false);
        // The divider at the column's right.
        C->GetPen()->SetColor(clBtnShadow);
        C->MoveTo(R.Right - 1, 3);
        C->LineTo(R.Right - 1, H - 3);
    }
    C->GetPen()->SetColor(clBtnShadow);
    C->MoveTo(Clip.Left, H - 1);
    C->LineTo(Clip.Right, H - 1);
}

void TCustomListView::PaintWindow(HDC DC) {
    // The canvas drops its own handle and draws on the caller's DC for the length of this paint.
    FCanvas->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        const TRect Client = GetClientRect();
        const TRect List = ListRect();
        FCanvas->GetFont()->Assign(FFont);
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(IsEnabledInParents() ? FColor : clBtnFace);
        FCanvas->FillRect(Client);
        bool DefaultDraw = true;
        Fire(FOnCustomDraw, this, Client, DefaultDraw);
        Fire(FOnAdvancedCustomDraw, this, Client, cdPrePaint, DefaultDraw);
        if (Destroying()) return;
        if (FViewStyle == vsReport) LayoutColumns();
        if (DefaultDraw) {
            if (FShowWorkAreas && IconView())
                for (Integer I = 0; I < FWorkAreas->GetCount(); ++I) {
                    TWorkArea* Area = FWorkAreas->GetItems(I);
                    FCanvas->GetBrush()->SetColor(Area->GetColor());
                    FCanvas->FrameRect(OffsetRect(Area->GetRect(), -FOrigin.X, List.Top - FOrigin.Y));
                }
            // The items that can show: a range of indexes for the views that place by order.
            Integer First = 0, Last = Count() - 1;
            if (FViewStyle == vsReport) {
                // At least 1, as it is divided by below.
                const Integer H = std::max<Integer>(RowHeight(), 1);
                First = FOrigin.Y / H;
                // One row more than fits, for the partly shown ones at both ends. With H = 20, an
                // origin of 50 and a height of 100, First is 2 and Last 8, while rows 2 to 7 cover
                // the view.
                Last = std::min(Last, First + List.Height() / H + 1);
            } else if (FViewStyle == vsList) {
                const Integer Rows = RowsPerColumn(), W = std::max<Integer>(CellSize().cx, 1);
                First = (FOrigin.X / W) * Rows;
                // Whole columns of items, with two added for those cut at either edge. With 10
                // rows, W = 100, an origin of 150 and a width of 300, the range is 10 to 59.
                Last = std::min(Last, First + (List.Width() / W + 2) * Rows - 1);
            } else if (FOwnerData) {
                const TSize Cell = CellSize();
                const Integer Per = CellsPerRow();
                // Only this arrangement narrows the range of a virtual list; for others it stays
                // at every item, and the bounds test in the loop sorts them out.
                if (FIconOptions->GetArrangement() == iaTop) {
                    First = (FOrigin.Y / std::max<Integer>(Cell.cy, 1)) * Per;
                    Last = std::min(Last, First + (List.Height() / std::max<Integer>(Cell.cy, 1) + 2) * Per - 1);
                }
            }
            // The owner hears the range before any item of it is painted. An empty list has Last =
            // -1 and gives no hint.
            if (FOwnerData && First <= Last) OwnerDataHint(First, Last);
            const HRGN Clip = CreateRectRgnIndirect(List);
            // Keeps a partly scrolled item from painting over the header. The DC takes a copy of
            // the region, so the handle still has to be deleted below.
            SelectClipRgn(DC, Clip);
            // Count is asked again on each turn because a handler may have removed items since
            // Last was worked out.
            for (Integer I = First; I <= Last && I < Count(); ++I) {
                if (!IsRectEmpty(IntersectRect(ItemBounds(I), List)) || FViewStyle == vsReport) {
                    bool ItemDefault = true;
                    PaintItem(I, ItemDefault);
                    // A break rather than a return, so that the clipping is undone and the region
                    // deleted.
                    if (Destroying()) break;
                }
            }
            SelectClipRgn(DC, 0);
            DeleteObject(Clip);
            if (FViewStyle == vsReport && FGridLines) {
                FCanvas->GetPen()->SetColor(clBtnFace);
                const Integer H = std::max<Integer>(RowHeight(), 1);
                // The lines go on below the last item to the bottom of the list.
                for (Integer Y = List.Top + H - 1; Y < List.Bottom; Y += H) {
                    FCanvas->MoveTo(List.Left, Y);
                    FCanvas->LineTo(List.Right, Y);
                }
                for (Integer I = 0; I < ColumnCount(); ++I) {
                    const Integer X = ColumnLeft(I) + ColumnWidth(I) - FOrigin.X - 1;
                    FCanvas->MoveTo(X, List.Top);
                    FCanvas->LineTo(X, List.Bottom);
                }
            }
            // Comes after the clipping is lifted, as the header lies outside ListRect.
            if (HeaderHeight() > 0) PaintHeader(Client);
        }
        // Fired even when a handler turned the default drawing off.
        if (!Destroying()) Fire(FOnAdvancedCustomDraw, this, Client, cdPostPaint, DefaultDraw);
    } catch (...) {
        // The DC belongs to the caller, so the canvas lets go of it before the exception travels
        // on.
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}
