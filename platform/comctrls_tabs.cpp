// Tab controls, tab sheets and page controls.
//
// The tabs are laid out in a canonical frame, as if they stood on top: "along" runs left to right
// down the strip, "across" top to bottom from the control's outer edge to the display area. Each
// tab position then turns or mirrors that frame onto the client area, so the layout, the painting
// and the hit tests are written once for the four sides.
#include "platform/comctrls_tabs.h"

#include <algorithm>

#include "platform/filer.h"
#include "platform/forms.h"
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/sysutils.h"
#include "platform/theme.h"

namespace {

constexpr Integer StripInset = 2;    // room for the chosen tab to stand out along and across
constexpr Integer TextPadding = 6;   // either side of a tab's caption
constexpr Integer ImageGap = 3;      // between a tab's image and its caption
constexpr Integer ButtonGap = 3;     // between button tabs
constexpr Integer ArrowLength = 17;  // each scroll arrow along the strip
constexpr Integer DisplayInset = 4;  // from the display frame to the display area (tabs)

TColor BorderColor() { return static_cast<TColor>(Theme().Border); }
TColor AccentColor() { return static_cast<TColor>(Theme().Accent); }

}  // namespace

// Draws a filled triangle centred in R and leaves the canvas's pen and brush solid in the arrow's
// colour. D, a third of the shorter side but at least 2, sets the size: in a 17 by 24 rectangle D
// is 5, so a right arrow has its tip at Cx + 3 and its base from Cy - 5 to Cy + 5 at Cx - 2.
void DrawScrollArrow(TCanvas* Canvas, const TRect& R, TArrowDirection Direction, bool Enabled) {
    const Integer Cx = (R.Left + R.Right) / 2, Cy = (R.Top + R.Bottom) / 2;
    const Integer D = std::max<Integer>(2, std::min(R.Width(), R.Height()) / 3);
    std::vector<TPoint> Points;
    switch (Direction) {
        case adLeft: Points = {{Cx - D / 2 - 1, Cy}, {Cx + D / 2, Cy - D}, {Cx + D / 2, Cy + D}}; break;
        case adRight: Points = {{Cx + D / 2 + 1, Cy}, {Cx - D / 2, Cy - D}, {Cx - D / 2, Cy + D}}; break;
        case adUp: Points = {{Cx, Cy - D / 2 - 1}, {Cx - D, Cy + D / 2}, {Cx + D, Cy + D / 2}}; break;
        case adDown: Points = {{Cx, Cy + D / 2 + 1}, {Cx - D, Cy - D / 2}, {Cx + D, Cy - D / 2}}; break;
    }
    const TColor Color = Enabled ? clBtnText : clGrayText;
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetPen()->SetColor(Color);
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(Color);
    Canvas->Polygon(Points);
}

// ---------------------------------------------------------------------------------------------
// TCustomTabControl

TCustomTabControl::TCustomTabControl(TComponent* AOwner)
    : TWinControl(AOwner), FTabs(new TStringList), FImageChangeLink(new TChangeLink) {
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
    // The whole set is assigned, so styles the base class put there are dropped unless named here.
    FControlStyle = TControlStyle{csAcceptsControls, csDoubleClicks, csCaptureMouse, csClickEvents};
    FParentColor = false;
    FColor = clBtnFace;
    FTabStop = true;
    // From here on a change in the list comes back through TabsChange to TabsChanged, which brings
    // the marks, the chosen tab and the layout into step with it.
    FTabs->SetOnChange(TNotifyEvent::Bind<&TCustomTabControl::TabsChange>(this));
    FImageChangeLink->SetOnChange(TNotifyEvent::Bind<&TCustomTabControl::ImageListChange>(this));
    SetBounds(0, 0, 289, 193);
}

TCustomTabControl::~TCustomTabControl() {
    // The handler comes off first, so changes to the list during the teardown no longer reach
    // TabsChanged.
    FTabs->SetOnChange({});
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    // The children go while the canvas and the tabs are still here for anything they ask.
    while (!FControls.empty()) {
        // The last child goes first, and it is taken off the list before it is freed; the loop
        // ends only when FControls is empty.
        TControl* Child = FControls.back();
        Remove(Child);
        Child->Free();
    }
    // The window goes before the canvas and the tab list, so messages sent while it is destroyed
    // still find both.
    if (FHandle) DestroyHandle();
    delete FImageChangeLink;
    delete FCanvas;
    // The base destructor still has to run after this body, so the pointer is not left pointing at
    // a freed canvas.
    FCanvas = nullptr;
    delete FTabs;
}

void TCustomTabControl::Publish(TClassBuilder<TCustomTabControl>& c) {
    c.Message<CM_DIALOGKEY, &TCustomTabControl::CMDialogKey>();
    c.Message<WM_GETDLGCODE, &TCustomTabControl::WMGetDlgCode>();
    c.Message<WM_MOUSELEAVE, &TCustomTabControl::WMMouseLeave>();
}

void TTabControl::Publish(TClassBuilder<TTabControl>& c) {
    PublishInherited(c, igAlign | igFont | igTabStop | igDocking | igFocusEvents | igMouseEvents);
    c.Property<&TTabControl::GetHotTrack, &TTabControl::SetHotTrack>("HotTrack").Default(false);
    c.Property<&TTabControl::GetImages, &TTabControl::SetImages>("Images");
    c.Property<&TTabControl::GetMultiLine, &TTabControl::SetMultiLine>("MultiLine").Default(false);
    c.Property<&TTabControl::GetMultiSelect, &TTabControl::SetMultiSelect>("MultiSelect").Default(false);
    c.Property<&TTabControl::GetOwnerDraw, &TTabControl::SetOwnerDraw>("OwnerDraw").Default(false);
    c.Property<&TTabControl::GetRaggedRight, &TTabControl::SetRaggedRight>("RaggedRight").Default(false);
    c.Property<&TTabControl::GetScrollOpposite, &TTabControl::SetScrollOpposite>("ScrollOpposite").Default(false);
    c.Property<&TTabControl::GetStyle, &TTabControl::SetStyle>("Style").Default(tsTabs);
    c.Property<&TTabControl::GetTabHeight, &TTabControl::SetTabHeight>("TabHeight").Default(0);
    c.Property<&TTabControl::GetTabPosition, &TTabControl::SetTabPosition>("TabPosition").Default(tpTop);
    c.Property<&TTabControl::GetTabs, &TTabControl::SetTabs>("Tabs");
    // After Tabs, so a stored index finds its tab.
    c.Property<&TTabControl::GetTabIndex, &TTabControl::SetTabIndex>("TabIndex").Default(-1);
    c.Property<&TTabControl::GetTabWidth, &TTabControl::SetTabWidth>("TabWidth").Default(0);
    c.Property<&TTabControl::GetOnChange, &TTabControl::SetOnChange>("OnChange");
    c.Property<&TTabControl::GetOnChanging, &TTabControl::SetOnChanging>("OnChanging");
    c.Property<&TTabControl::GetOnDrawTab, &TTabControl::SetOnDrawTab>("OnDrawTab");
    c.Property<&TTabControl::GetOnGetImageIndex, &TTabControl::SetOnGetImageIndex>("OnGetImageIndex");
    c.Property<&TTabControl::GetOnResize, &TTabControl::SetOnResize>("OnResize");
}

void TCustomTabControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    // A mere move keeps the layout. The flag drops before the inherited call because resizing may
    // align the children, and their area comes from GetDisplayRect, which must then lay out for
    // the new size.
    if (AWidth != FWidth || AHeight != FHeight) FLayoutValid = false;
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// The children (a page control's sheets) fill the display area.
void TCustomTabControl::AdjustClientRect(TRect& Rect) {
    TWinControl::AdjustClientRect(Rect);
    // GetDisplayRect is measured from the edges of the whole control, so it is intersected with
    // what the base class left over instead of being subtracted from it a second time.
    Rect = IntersectRect(Rect, GetDisplayRect());
}

// --- properties

void TCustomTabControl::SetHotTrack(bool Value) { ChangeLayout(FHotTrack, Value); }
void TCustomTabControl::SetMultiLine(bool Value) { ChangeLayout(FMultiLine, Value); }
void TCustomTabControl::SetMultiSelect(bool Value) { ChangeLayout(FMultiSelect, Value); }
void TCustomTabControl::SetOwnerDraw(bool Value) { ChangeLayout(FOwnerDraw, Value); }
void TCustomTabControl::SetRaggedRight(bool Value) { ChangeLayout(FRaggedRight, Value); }
void TCustomTabControl::SetScrollOpposite(bool Value) { ChangeLayout(FScrollOpposite, Value); }
void TCustomTabControl::SetStyle(TTabStyle Value) { ChangeLayout(FStyle, Value); }
void TCustomTabControl::SetTabHeight(SmallInt Value) { ChangeLayout(FTabHeight, Value); }
void TCustomTabControl::SetTabWidth(SmallInt Value) { ChangeLayout(FTabWidth, Value); }
void TCustomTabControl::SetTabPosition(TTabPosition Value) { ChangeLayout(FTabPosition, Value); }

void TCustomTabControl::SetImages(TCustomImageList* Value) {
    // Setting the same list again stops here, so the change link is not registered twice with one
    // list.
    if (Value == FImages) return;
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink);
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(FImageChangeLink);
        // The free notification brings the list's end to Notification, which clears FImages before
        // the pointer goes stale.
        FImages->FreeNotification(this);
    }
    // The images' width and height go into CaptionLength and RowThickness, so a new list can move
    // all the tabs and the display area.
    LayoutChanged();
}

void TCustomTabControl::ImageListChange(TObject*) { LayoutChanged(); }

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // The list is on its way out, so its pointer is only dropped; there is no unregistering as in
    // SetImages.
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        LayoutChanged();
    }
}

// The contents are copied into the control's own list, which keeps the change handler set in the
// constructor.
void TCustomTabControl::SetTabs(TStrings* Value) { FTabs->Assign(Value); }

// A change made by code: neither OnChanging nor OnChange fires, unlike in UserSelect. -1 means no
// tab chosen, and an index outside the tabs is ignored without an error.
void TCustomTabControl::SetTabIndex(Integer Value) {
    if (FComponentState.Contains(csLoading)) {
        FTabIndex = Value;  // checked in Loaded, once the tabs are read
        return;
    }
    if (Value == FTabIndex || Value < -1 || Value >= FTabs->GetCount()) return;
    FTabIndex = Value;
    // EnsureVisible may move FFirstVisible, which survives the new layout that follows since
    // Layout only clamps it. The layout itself must be redone because with several rows the chosen
    // tab decides which row lies next to the display area.
    EnsureVisible(Value);
    LayoutChanged();
}

void TCustomTabControl::Loaded() {
    TWinControl::Loaded();
    // A stored index that fits no tab falls back to the first one, or to -1 without tabs: 5 with
    // three tabs becomes 0. A stored -1 is kept.
    if (FTabIndex < -1 || FTabIndex >= FTabs->GetCount()) FTabIndex = FTabs->GetCount() > 0 ? 0 : -1;
    LayoutChanged();
}

void TCustomTabControl::FontChanged(TObject* Sender) {
    TWinControl::FontChanged(Sender);
    LayoutChanged();
}

void TCustomTabControl::TabsChange(TObject*) { TabsChanged(); }

void TCustomTabControl::TabsChanged() {
    const Integer Count = FTabs->GetCount();
    // FMarked runs parallel to FTabs by index, and GetTabMarked, MouseDown and PaintTab index it
    // without a check of their own, so it must be resized before anything else uses the new count.
    // Added entries start unmarked.
    FMarked.resize(static_cast<std::size_t>(Count), false);
    if (!FComponentState.Contains(csLoading)) {
        // When the chosen tab was past the new end, the last tab takes over: with index 2 and two
        // tabs left it becomes 1, and with none left -1. No event fires. While loading the index
        // is left for Loaded to check.
        if (FTabIndex >= Count) FTabIndex = Count - 1;
        if (FTabIndex < 0 && Count > 0) FTabIndex = 0;  // the first tab added is the chosen one
    }
    if (FHotIndex >= Count) FHotIndex = -1;
    LayoutChanged();
}

// The one way to say that something the layout depends on has changed. Nothing is computed here:
// the next caller of Layout does that. The flag must drop before Realign, since aligning the
// children asks for the display area and would otherwise get the old one.
void TCustomTabControl::LayoutChanged() {
    FLayoutValid = false;
    if (!FComponentState.Contains(csLoading) && !Destroying()) Realign();
    Invalidate();
}

// Raises EListError outside the tabs, by way of TabRect, so FMarked is not read out of bounds.
bool TCustomTabControl::GetTabMarked(Integer Index) {
    (void)TabRect(Index);  // the index check
    return FMarked[static_cast<std::size_t>(Index)];
}

bool TCustomTabControl::GetScrolling() {
    // FArrows is a result of the layout and may be out of date until Layout has run.
    Layout();
    return FArrows;
}

// --- layout

Integer TCustomTabControl::RowThickness(TCanvas* Measure) {
    // TabHeight replaces the measuring altogether. For tabs on the left or right it therefore sets
    // how wide the strip is, since thickness is counted across the strip.
    if (FTabHeight > 0) return FTabHeight;
    const Integer ImageHeight = FImages ? FImages->GetHeight() + 4 : 0;
    // The larger of the text with 6 pixels to spare and the image with 4 wins: a text height of 13
    // and images 16 high give max(19, 20) = 20.
    const Integer Across = std::max(Measure->TextHeight("Wg") + 6, ImageHeight);
    if (!Vertical()) return Across;
    // Standing on the left or right, a row is as thick as the widest caption.
    Integer Widest = 0;
    for (Integer I = 0; I < FTabs->GetCount(); ++I) Widest = std::max(Widest, CaptionLength(Measure, I));
    return std::max(Widest, Across);
}

// The caption and image, with their padding (and a button's gap).
Integer TCustomTabControl::CaptionLength(TCanvas* Measure, Integer Index) {
    // Room for an image is set aside on each tab as soon as there is an image list, whatever the
    // tab's image index. That is why a changed index needs only a repaint.
    const Integer Image = FImages ? FImages->GetWidth() + ImageGap : 0;
    // With a caption 40 wide and images 16 wide a tab is 40 + 12 + 19 = 71 long, and a button 74.
    return Measure->TextWidth(FTabs->GetStrings(Index)) + 2 * TextPadding + Image + (FStyle == tsTabs ? 0 : ButtonGap);
}

// The length tabs may use along the strip, without the inset at both ends: 285 for a width of 289,
// and 0 for a control too small to hold the insets.
Integer TCustomTabControl::StripLength() {
    return std::max<Integer>(0, (Vertical() ? FHeight : FWidth) - 2 * StripInset);
}

// Works out the places of all tabs along the strip, their rows, the row thickness and the
// scrolling state, and keeps them until FLayoutValid drops. Methods that read these fields call it
// first; ArrowRect and PlaceToRect do not, and count on their callers having done so.
void TCustomTabControl::Layout() {
    if (FLayoutValid) return;
    // The flag goes up before the work, so a call back into Layout from in here returns at once
    // instead of starting over.
    FLayoutValid = true;
    const Integer Count = FTabs->GetCount();
    // All places start afresh. The single-row branch below does not set Row and relies on the
    // value a new place has.
    FPlaces.assign(static_cast<std::size_t>(Count), {});
    // Text is measured on a scratch bitmap: no window is needed to lay the tabs out.
    TBitmap Scratch;
    Scratch.SetSize(1, 1);
    TCanvas* Measure = Scratch.GetCanvas();
    Measure->GetFont()->Assign(FFont);
    FThickness = RowThickness(Measure);
    // Along a top or bottom strip a tab is as long as its caption and image; along a side strip a
    // line of text; TabWidth, when set, for all.
    const Integer Line = Measure->TextHeight("Wg") + 8;
    for (Integer I = 0; I < Count; ++I)
        FPlaces[static_cast<std::size_t>(I)].Length =
            FTabWidth > 0 ? FTabWidth : Vertical() ? Line : CaptionLength(Measure, I);
    const Integer Room = StripLength();
    FArrows = false;
    FRows = 1;
    // One near row is counted even without tabs, so the strip keeps its thickness when it is
    // empty.
    FNearRows = 1;
    FFarRows = 0;
    if (!FMultiLine) {
        Integer At = 0;
        for (auto& P : FPlaces) {
            P.Start = At;
            At += P.Length;
        }
        // A single tab gets no arrows even when it is too long, as there would be nothing to
        // scroll to.
        FArrows = At > Room && Count > 1;
        if (FArrows) {
            // The last tabs fill the room left of the arrows when scrolled to the end.
            const Integer Left = Room - 2 * ArrowLength;
            Integer Tail = 0;
            // The walk goes back from the last tab for as long as the tail still fits. With a room
            // of 200 the arrows leave 166; of five tabs 60 long the last two take 120 and three
            // would take 180, so the result is 3. Starting from Count - 1 keeps the last tab
            // reachable even if it alone is too long.
            FMaxFirstVisible = Count - 1;
            for (Integer I = Count - 1; I >= 0; --I) {
                Tail += FPlaces[static_cast<std::size_t>(I)].Length;
                if (Tail > Left) break;
                FMaxFirstVisible = I;
            }
        } else {
            FMaxFirstVisible = 0;
        }
        // The scroll position outlives a new layout where it can, and is pulled back when tabs go
        // or the strip grows. Without arrows the maximum is 0, which brings the strip back to its
        // start.
        FFirstVisible = std::clamp(FFirstVisible, 0, FMaxFirstVisible);
        return;
    }
    // Several rows: the tabs wrap in order; then, unless ragged, each full row is stretched to the
    // strip's length.
    FFirstVisible = FMaxFirstVisible = 0;
    // Each pair is half open: the second number is the first tab of the next row.
    std::vector<std::pair<Integer, Integer>> Rows;  // first tab, end
    Integer First = 0, At = 0;
    for (Integer I = 0; I < Count; ++I) {
        auto& P = FPlaces[static_cast<std::size_t>(I)];
        // The test for At > 0 gives a tab longer than the strip a row of its own without leaving
        // an empty row before it. With a room of 100, tabs of 40, 50 and 30 make the rows [0, 2)
        // and [2, 3).
        if (At > 0 && At + P.Length > Room) {
            Rows.emplace_back(First, I);
            First = I;
            At = 0;
        }
        P.Start = At;
        At += P.Length;
    }
    // The loop closes a row only when the next one begins, so the last row is added here.
    if (Count > 0) Rows.emplace_back(First, Count);
    FRows = std::max<Integer>(1, static_cast<Integer>(Rows.size()));
    // A lone row keeps its natural lengths. With two or more, each one is stretched, the last one
    // included.
    if (!FRaggedRight && Rows.size() > 1)
        for (const auto& [From, To] : Rows) {
            // Tabs in a row touch, so the end of the last one is the length the row uses. A single
            // tab longer than the strip makes Extra negative, and it is then shrunk to fit: 130 in
            // a room of 100 gets a share of -30.
            const Integer Used = FPlaces[static_cast<std::size_t>(To - 1)].Start + FPlaces[static_cast<std::size_t>(To - 1)].Length;
            const Integer Extra = Room - Used, Tabs = To - From;
            Integer Added = 0;
            for (Integer I = From; I < To; ++I) {
                auto& P = FPlaces[static_cast<std::size_t>(I)];
                // Taking the difference of two rounded-down running totals makes the shares add up
                // to exactly Extra. Ten pixels over three tabs give 3, 3 and 4, where plain
                // division would lose one.
                const Integer Share = Extra * (I - From + 1) / Tabs - Extra * (I - From) / Tabs;
                // The tabs before this one have grown by Added in all, so it starts that much
                // later.
                P.Start += Added;
                P.Length += Share;
                Added += Share;
            }
        }
    // The chosen tab's row stands next to the display area; the rows after it follow outwards, and
    // the rows before it either wrap round behind them or, with ScrollOpposite, go to the other side.
    Integer Chosen = 0;
    // When no tab is chosen no row matches, and the first one counts as the chosen row.
    for (std::size_t R = 0; R < Rows.size(); ++R)
        if (FTabIndex >= Rows[R].first && FTabIndex < Rows[R].second) Chosen = static_cast<Integer>(R);
    for (std::size_t R = 0; R < Rows.size(); ++R) {
        const auto Logical = static_cast<Integer>(R);
        // Row 0 touches the display area, higher numbers lie further out, and negative ones are on
        // the opposite side. With four rows and the second one chosen, logical rows 0 to 3 become
        // 3, 0, 1, 2, or with ScrollOpposite -1, 0, 1, 2.
        const Integer Row = Logical >= Chosen ? Logical - Chosen
                            : FScrollOpposite ? -(Chosen - Logical)
                                              : FRows - Chosen + Logical;
        for (Integer I = Rows[R].first; I < Rows[R].second; ++I) FPlaces[static_cast<std::size_t>(I)].Row = Row;
        // These counts decide how much room each side takes. In the ScrollOpposite case just given
        // there are three near rows and one far row.
        FNearRows = std::max(FNearRows, Row + 1);
        FFarRows = std::max(FFarRows, -Row);
    }
}

Integer TCustomTabControl::RowCount() {
    Layout();
    return FRows;
}

// The canonical rectangle turned onto the client area for the tab position.
static TRect TurnRect(const TRect& C, TTabPosition Position, Integer Width, Integer Height) {
    // Bottom mirrors across, left swaps the two axes, and right does both. The mirrored edges
    // trade places so the rectangle stays the right way round: in a width of 200, (2, 2, 62, 22)
    // becomes (178, 2, 198, 62) for tpRight.
    switch (Position) {
        case tpTop: return C;
        case tpBottom: return Rect(C.Left, Height - C.Bottom, C.Right, Height - C.Top);
        case tpLeft: return Rect(C.Top, C.Left, C.Bottom, C.Right);
        case tpRight: return Rect(Width - C.Bottom, C.Left, Width - C.Top, C.Right);
    }
    return C;
}

TRect TCustomTabControl::PlaceToRect(const TTabPlace& Place, Integer Shift) {
    const Integer AcrossSize = Vertical() ? FWidth : FHeight;
    const Integer FarEdge = AcrossSize - StripInset - FFarRows * FThickness;  // the display's far side
    // Near rows count back from the display area: with three of them 20 thick, row 0 starts at 2 +
    // 40 = 42 and row 2 at 2. Far rows start at FarEdge and grow outwards, so with a size of 200
    // and one far row, row -1 covers 178 to 198.
    const Integer Top = Place.Row >= 0 ? StripInset + (FNearRows - 1 - Place.Row) * FThickness
                                       : FarEdge + (-Place.Row - 1) * FThickness;
    const Integer Left = StripInset + Place.Start - Shift;
    return TurnRect(Rect(Left, Top, Left + Place.Length, Top + FThickness), FTabPosition, FWidth, FHeight);
}

// The tab's place in the client area with scrolling taken in; EListError outside the tabs. Tabs
// scrolled away still get a rectangle, one that lies before the strip or under the arrows, so
// callers have to skip or clip those themselves.
TRect TCustomTabControl::TabRect(Integer Index) {
    if (Index < 0 || Index >= FTabs->GetCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    Layout();
    const TTabPlace& P = FPlaces[static_cast<std::size_t>(Index)];
    // Starts are kept unscrolled in FPlaces. Taking off the first visible tab's start puts that
    // tab at the beginning of the strip, so scrolling needs no new layout.
    const Integer Shift = FArrows ? FPlaces[static_cast<std::size_t>(FFirstVisible)].Start : 0;
    return PlaceToRect(P, Shift);
}

// The two arrows share the far end of the strip, with the forward one last. In a width of 289 the
// back arrow starts at 2 + 285 - 34 = 253 and the forward one at 270. FThickness must be up to
// date, so Layout has to run before this.
TRect TCustomTabControl::ArrowRect(bool Forward) {
    const Integer Room = StripLength();
    const Integer Along = StripInset + Room - (Forward ? 1 : 2) * ArrowLength;
    const Integer Top = StripInset;  // single row only
    return TurnRect(Rect(Along, Top, Along + ArrowLength, Top + FThickness), FTabPosition, FWidth, FHeight);
}

// What the rows leave free, less a margin for the frame. At 289 by 193 with one row 20 thick on
// top, the rows leave (0, 22, 289, 193) and tabs style gives (4, 26, 285, 189). The button styles
// have no frame and give up only a gap next to the strip.
TRect TCustomTabControl::GetDisplayRect() {
    Layout();
    const Integer AlongSize = Vertical() ? FHeight : FWidth, AcrossSize = Vertical() ? FWidth : FHeight;
    TRect C = Rect(0, StripInset + FNearRows * FThickness, AlongSize,
                   AcrossSize - (FFarRows > 0 ? StripInset + FFarRows * FThickness : 0));
    if (FStyle == tsTabs)
        C = InflateRect(C, -DisplayInset, -DisplayInset);
    else
        C.Top += ButtonGap;
    // In a control smaller than its strip the area shrinks to nothing rather than turning inside
    // out. This is done before the turn, while top and left still mean across and along.
    if (C.Bottom < C.Top) C.Bottom = C.Top;
    if (C.Right < C.Left) C.Right = C.Left;
    return TurnRect(C, FTabPosition, FWidth, FHeight);
}

// Moves FFirstVisible just far enough to bring the tab into view. It does not repaint, so callers
// follow it with LayoutChanged. An index outside the tabs, -1 included, is ignored.
void TCustomTabControl::EnsureVisible(Integer Index) {
    Layout();
    if (!FArrows || Index < 0 || Index >= FTabs->GetCount()) return;
    if (Index < FFirstVisible) {
        FFirstVisible = Index;
        return;
    }
    const Integer Room = StripLength() - 2 * ArrowLength;
    const auto& Tab = FPlaces[static_cast<std::size_t>(Index)];
    // Only the distance from the first visible tab's start to this tab's end counts. With tabs of
    // 60 and a room of 166, tab 3 seen from the start needs 240, then 180, then 120, so the strip
    // stops at tab 2.
    while (FFirstVisible < FMaxFirstVisible &&
           Tab.Start + Tab.Length - FPlaces[static_cast<std::size_t>(FFirstVisible)].Start > Room)
        ++FFirstVisible;
}

void TCustomTabControl::ScrollTabs(Integer Delta) {
    Layout();
    if (!FArrows) return;
    // Delta counts tabs, not pixels, and the result stops at either end. The chosen tab does not
    // change and may scroll out of view.
    const Integer Next = std::clamp(FFirstVisible + Delta, 0, FMaxFirstVisible);
    if (Next == FFirstVisible) return;
    FFirstVisible = Next;
    Invalidate();
}

// --- hit tests

Integer TCustomTabControl::IndexOfTabAt(Integer X, Integer Y) {
    Layout();
    const TPoint P{X, Y};
    // The arrows lie over the strip, so a tab reaching under them cannot be hit there.
    if (FArrows && (PtInRect(ArrowRect(false), P) || PtInRect(ArrowRect(true), P))) return -1;
    const Integer Count = FTabs->GetCount();
    // The chosen tab stands out over its neighbours, so it is asked first.
    if (FTabIndex >= 0 && FTabIndex < Count && PtInRect(TabRect(FTabIndex), P)) return FTabIndex;
    for (Integer I = 0; I < Count; ++I) {
        // A tab scrolled away ends where the first visible one begins, and its rectangle would
        // still take the points in the small inset before the strip.
        if (FArrows && I < FFirstVisible) continue;
        if (PtInRect(TabRect(I), P)) return I;
    }
    return -1;
}

THitTests TCustomTabControl::GetHitTestInfoAt(Integer X, Integer Y) {
    THitTests Result;
    // Outside the control two flags can come together, such as htToLeft with htAbove beyond the
    // top left corner. No tab is looked for then.
    if (X < 0) Result.Include(htToLeft);
    if (X >= FWidth) Result.Include(htToRight);
    if (Y < 0) Result.Include(htAbove);
    if (Y >= FHeight) Result.Include(htBelow);
    if (!Result.Empty()) return Result;
    const Integer Index = IndexOfTabAt(X, Y);
    // The scroll arrows, the display area and the empty part of the strip all end up here.
    if (Index < 0) {
        Result.Include(htNowhere);
        return Result;
    }
    Result.Include(htOnItem);
    const TRect R = TabRect(Index);
    // This fires OnGetImageIndex, so a mere hit test can run the application's handler.
    const Integer Image = GetImageIndex(Index);
    const bool HasImage = FImages && Image >= 0 && Image < FImages->GetCount();
    // The icon's column starts at the same padding from the left edge as in PaintTab, whichever
    // side the tabs are on. Only X is compared, so the points above and below the image count as
    // the icon too.
    if (HasImage && X >= R.Left + TextPadding && X < R.Left + TextPadding + FImages->GetWidth())
        Result.Include(htOnIcon);
    else
        Result.Include(htOnLabel);
    return Result;
}

// --- the user's switch

bool TCustomTabControl::CanChange() {
    // The change goes ahead unless an OnChanging handler clears this.
    bool Allow = true;
    Fire(FOnChanging, this, Allow);
    return Allow;
}

// Called once the choice has been made. TPageControl overrides it to switch the sheets before the
// event fires.
void TCustomTabControl::Change() { Fire(FOnChange, this); }

Integer TCustomTabControl::DefaultImageIndex(Integer TabIndex) { return TabIndex; }

// The default is handed to OnGetImageIndex, which may replace it with any number, so callers
// compare the result with the image list before using it.
Integer TCustomTabControl::GetImageIndex(Integer TabIndex) {
    Integer Result = DefaultImageIndex(TabIndex);
    Fire(FOnGetImageIndex, this, TabIndex, Result);
    return Result;
}

void TCustomTabControl::DrawTab(Integer TabIndex, const TRect& Rect, bool Active) {
    Fire(FOnDrawTab, this, TabIndex, Rect, Active);
}

// A change made by the user, from the mouse or the keys. OnChanging is asked last of the checks,
// so it fires only for a real change, and FTabIndex moves before Change because
// TPageControl::Change reads it to find the sheet. Returns whether the tab changed.
bool TCustomTabControl::UserSelect(Integer Index) {
    if (Index == FTabIndex || Index < 0 || Index >= FTabs->GetCount()) return false;
    if (!CanChange()) return false;
    FTabIndex = Index;
    EnsureVisible(Index);
    LayoutChanged();
    Change();
    return true;
}

void TCustomTabControl::SelectNextTab(bool GoForward) {
    const Integer Count = FTabs->GetCount();
    if (Count == 0) return;
    // Goes round at both ends; adding Count - 1 is a step back that stays positive. Of four tabs,
    // 3 goes forward to 0 and 0 goes back to 3. With none chosen, forward gives the first and back
    // the last.
    UserSelect(((FTabIndex < 0 ? (GoForward ? -1 : 0) : FTabIndex) + (GoForward ? 1 : Count - 1)) % Count);
}

void TCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft && !FComponentState.Contains(csDesigning)) {
        Layout();
        // The focus comes here before the switch, so whatever a control does on losing it happens
        // while its page is still the active one.
        if (CanFocus() && !Focused()) SetFocus();
        if (FArrows && PtInRect(ArrowRect(false), {X, Y})) {
            ScrollTabs(-1);
        } else if (FArrows && PtInRect(ArrowRect(true), {X, Y})) {
            ScrollTabs(1);
        } else if (const Integer Index = IndexOfTabAt(X, Y); Index >= 0) {
            // With Ctrl in the button styles a click only turns the mark on or off; the chosen tab
            // stays and no change event fires.
            if (FMultiSelect && FStyle != tsTabs && Shift.Contains(ssCtrl)) {
                FMarked[static_cast<std::size_t>(Index)] = !FMarked[static_cast<std::size_t>(Index)];
                Invalidate();
            } else {
                UserSelect(Index);
            }
        }
    }
    // The inherited handling comes last and so sees the control after any scroll or switch.
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TCustomTabControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TWinControl::MouseMove(Shift, X, Y);
    if (!FHotTrack) return;
    const Integer Hot = IndexOfTabAt(X, Y);
    // Most moves stay on one tab and end here, without a repaint or a new tracking request.
    if (Hot == FHotIndex) return;
    FHotIndex = Hot;
    TTrackMouseEvent Track;
    // Windows reports the mouse leaving only on request, and each request is used up by one
    // message, so it is made anew when the hot tab changes.
    Track.dwFlags = TME_LEAVE;
    Track.hwndTrack = GetHandle();
    TrackMouseEvent(Track);
    Invalidate();
}

void TCustomTabControl::WMMouseLeave(TMessage&) {
    if (FHotIndex < 0) return;
    FHotIndex = -1;
    Invalidate();
}

void TCustomTabControl::KeyDown(Word& Key, TShiftState Shift) {
    // The inherited call comes first, so a handler that sets Key to 0 keeps the arrows from
    // changing the tab.
    TWinControl::KeyDown(Key, Shift);
    const bool Back = Key == VK_LEFT || Key == VK_UP, Forward = Key == VK_RIGHT || Key == VK_DOWN;
    if (!Back && !Forward) return;
    // The key counts as used even at the first or last tab, where nothing moves: unlike Ctrl+Tab,
    // the arrows do not go round. Both pairs of arrow keys work whichever side the tabs are on.
    Key = 0;
    const Integer Next = FTabIndex + (Forward ? 1 : -1);
    if (Next >= 0 && Next < FTabs->GetCount()) UserSelect(Next);
}

// Without this answer the arrow keys would be taken for moving between the controls of the form
// and would not reach KeyDown.
void TCustomTabControl::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

// Ctrl+Tab and Ctrl+Shift+Tab go to the next and previous tab while the focus is on the control
// or inside it (on a page).
void TCustomTabControl::CMDialogKey(TMessage& Message) {
    const TShiftState Shift = KeyDataToShiftState(static_cast<Integer>(Message.LParam));
    if (Message.WParam == VK_TAB && Shift.Contains(ssCtrl) && FTabs->GetCount() > 0) {
        TWinControl* Focus = FindControl(GetFocus());
        if (Focus && ContainsControl(Focus)) {
            SelectNextTab(!Shift.Contains(ssShift));
            // The key is used up even when the tab did not change, for instance because OnChanging
            // refused; it does not go on to the base class.
            Message.Result = 1;
            return;
        }
    }
    TWinControl::CMDialogKey(Message);
}

// --- painting

void TCustomTabControl::PaintTab(Integer Index, bool Active) {
    TRect R = TabRect(Index);
    const bool Marked = FMarked[static_cast<std::size_t>(Index)];
    const bool Hot = FHotTrack && Index == FHotIndex;
    const bool Highlighted = IsTabHighlighted(Index);
    TColor Back = Highlighted ? clMenuHighlight : clBtnFace;
    if (FStyle == tsTabs) {
        if (Active) {
            // The chosen tab stands out and opens into the display area.
            R = InflateRect(R, 2, 2);
            // The side facing the display area is moved to cover one pixel of its frame. With a
            // display top of 26 the frame's line is at 22 and the tab's bottom becomes 26 - 4 + 1
            // = 23, so the tab takes in just that line.
            const TRect Display = GetDisplayRect();
            switch (FTabPosition) {
                case tpTop: R.Bottom = Display.Top - DisplayInset + 1; break;
                case tpBottom: R.Top = Display.Bottom + DisplayInset - 1; break;
                case tpLeft: R.Right = Display.Left - DisplayInset + 1; break;
                case tpRight: R.Left = Display.Right + DisplayInset - 1; break;
            }
        }
        FCanvas->GetBrush()->SetColor(Back);
        FCanvas->FillRect(R);
        FCanvas->GetBrush()->SetColor(BorderColor());
        FCanvas->FrameRect(R);
        if (Active) {
            // Open towards the display; an accent line on the outer edge.
            FCanvas->GetBrush()->SetColor(Back);
            // Open is the one-pixel line shared with the display frame, less the corners so that
            // the side borders run on; filling it with Back makes tab and page look joined. Mark
            // is two pixels thick on the side away from the display area.
            TRect Open = R, Mark = R;
            switch (FTabPosition) {
                case tpTop: Open = Rect(R.Left + 1, R.Bottom - 1, R.Right - 1, R.Bottom); Mark = Rect(R.Left, R.Top, R.Right, R.Top + 2); break;
                case tpBottom: Open = Rect(R.Left + 1, R.Top, R.Right - 1, R.Top + 1); Mark = Rect(R.Left, R.Bottom - 2, R.Right, R.Bottom); break;
                case tpLeft: Open = Rect(R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1); Mark = Rect(R.Left, R.Top, R.Left + 2, R.Bottom); break;
                case tpRight: Open = Rect(R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1); Mark = Rect(R.Right - 2, R.Top, R.Right, R.Bottom); break;
            }
            FCanvas->FillRect(Open);
            FCanvas->GetBrush()->SetColor(AccentColor());
            FCanvas->FillRect(Mark);
        }
    } else {
        // Buttons: a gap between them; the chosen (and marked) ones pressed in the accent's light shade.
        if (Vertical())
            R.Bottom -= ButtonGap;
        else
            R.Right -= ButtonGap;
        const bool Pressed = Active || Marked;
        // Flat buttons get a frame only while pressed, marked or under the mouse; tsButtons has
        // one at any time.
        const bool Framed = FStyle == tsButtons || Pressed || Hot;
        FCanvas->GetBrush()->SetColor(Pressed ? clMenuHighlight : Back);
        FCanvas->FillRect(R);
        if (Framed) {
            FCanvas->GetBrush()->SetColor(Pressed ? AccentColor() : BorderColor());
            FCanvas->FrameRect(R);
        } else if (Index + 1 < FTabs->GetCount()) {
            // Flat buttons are parted by a thin line.
            FCanvas->GetBrush()->SetColor(BorderColor());
            // The button was shortened by the gap of 3, and the line takes the middle pixel of the
            // gap.
            FCanvas->FillRect(Vertical() ? Rect(R.Left + 3, R.Bottom + 1, R.Right - 3, R.Bottom + 2)
                                         : Rect(R.Right + 1, R.Top + 3, R.Right + 2, R.Bottom - 3));
        }
    }
    FCanvas->GetBrush()->SetColor(Back);
    FCanvas->GetFont()->Assign(FFont);
    // The handler finds the background and frame already drawn, the brush in Back and the
    // control's font set. The image, the caption and the focus frame are left out for it to draw.
    if (FOwnerDraw) {
        DrawTab(Index, R, Active);
        return;
    }
    TRect Content = R;
    const Integer Image = GetImageIndex(Index);
    if (FImages && Image >= 0 && Image < FImages->GetCount()) {
        const Integer Top = (R.Top + R.Bottom - FImages->GetHeight()) / 2;
        FImages->Draw(FCanvas, R.Left + TextPadding, Top, Image, IsEnabledInParents());
        // With images 16 wide this adds 6 + 16 + 3 - 3 = 22, so the text area begins right at the
        // image's edge and the centring of the caption makes the space between them.
        Content.Left += TextPadding + FImages->GetWidth() + ImageGap - TextPadding / 2;
    }
    FCanvas->GetFont()->SetColor(!IsEnabledInParents() ? clGrayText : Hot ? AccentColor() : clBtnText);
    // A clear brush keeps the text from painting a box behind itself. It has to be solid again
    // afterwards for the fills that follow.
    FCanvas->GetBrush()->SetStyle(bsClear);
    DrawText(FCanvas->GetHandle(), FTabs->GetStrings(Index), Content, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    FCanvas->GetBrush()->SetStyle(bsSolid);
    if (Active && Focused()) FCanvas->DrawFocusRect(InflateRect(R, -3, -3));
}

void TCustomTabControl::PaintWindow(HDC DC) {
    // The canvas gives up any DC of its own before it borrows the one passed in.
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        Layout();
        const TRect Client = Rect(0, 0, FWidth, FHeight);
        FCanvas->GetBrush()->SetStyle(bsSolid);
        // The area around the tabs takes the parent's colour, so the strip seems to lie directly
        // on the parent.
        FCanvas->GetBrush()->SetColor(FParent ? FParent->GetColor() : clBtnFace);
        FCanvas->FillRect(Client);
        if (FStyle == tsTabs) {
            // The frame is painted before the tabs, because the chosen tab wipes out the part of
            // its line that it opens into.
            const TRect Frame = InflateRect(GetDisplayRect(), DisplayInset, DisplayInset);
            FCanvas->GetBrush()->SetColor(FColor);
            FCanvas->FillRect(Frame);
            FCanvas->GetBrush()->SetColor(BorderColor());
            FCanvas->FrameRect(Frame);
        }
        // The strip is clipped before the arrows, so tabs scrolled away stay out of sight.
        const Integer Count = FTabs->GetCount();
        // The clipping below must end with the tabs, since the arrows lie in the very part it
        // shuts out. Saving and restoring the DC undoes it.
        const Integer SavedDC = SaveDC(DC);
        if (FArrows) {
            const TRect Back = ArrowRect(false);
            const TRect Keep = Vertical() ? Rect(0, 0, FWidth, Back.Top) : Rect(0, 0, Back.Left, FHeight);
            IntersectClipRect(DC, Keep.Left, Keep.Top, Keep.Right, Keep.Bottom);
        }
        for (Integer I = 0; I < Count; ++I)
            if (I != FTabIndex) PaintTab(I, false);
        // The chosen tab is painted last because it is two pixels larger on its sides and covers
        // the edges of its neighbours.
        if (FTabIndex >= 0 && FTabIndex < Count) PaintTab(FTabIndex, true);
        RestoreDC(DC, SavedDC);
        if (FArrows)
            for (const bool Forward : {false, true}) {
                const TRect A = ArrowRect(Forward);
                FCanvas->GetBrush()->SetColor(clBtnFace);
                FCanvas->FillRect(A);
                FCanvas->GetBrush()->SetColor(BorderColor());
                FCanvas->FrameRect(A);
                // An arrow turns grey when there is nothing more to scroll to on its side.
                const bool Enabled = Forward ? FFirstVisible < FMaxFirstVisible : FFirstVisible > 0;
                DrawScrollArrow(FCanvas, A, Vertical() ? (Forward ? adDown : adUp) : (Forward ? adRight : adLeft), Enabled);
            }
    } catch (...) {
        // The DC belongs to the caller, so the canvas must let go of it on an exception as well.
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}

// ---------------------------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = FControlStyle + TControlStyle{csAcceptsControls};
    FVisible = false;  // the page control shows its active page
    FParentColor = false;
    FColor = clBtnFace;
    // As a client-aligned child the sheet fills what AdjustClientRect leaves, which is the display
    // area.
    SetAlign(alClient);
}

// The page control is asked while it is whole: it forgets its sheets before it goes.
TTabSheet::~TTabSheet() {
    if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::Publish(TClassBuilder<TTabSheet>& c) {
    c.Message<CM_TEXTCHANGED, &TTabSheet::CMTextChanged>();
    c.Property<&TTabSheet::GetBorderWidth, &TTabSheet::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&TTabSheet::GetCaption, &TTabSheet::SetCaption>("Caption").Stored<&TTabSheet::IsCaptionStored>();
    c.Property<&TTabSheet::GetConstraints, &TTabSheet::SetConstraints>("Constraints");
    c.Property<&TTabSheet::GetDragMode, &TTabSheet::SetDragMode>("DragMode").Default(dmManual);
    c.Property<&TTabSheet::GetEnabled, &TTabSheet::SetEnabled>("Enabled").Default(true).Stored<&TTabSheet::IsEnabledStored>();
    c.Property<&TTabSheet::GetFont, &TTabSheet::SetFont>("Font").Stored<&TTabSheet::IsFontStored>();
    c.Property<&TTabSheet::GetHighlighted, &TTabSheet::SetHighlighted>("Highlighted").Default(false);
    c.Property<&TTabSheet::GetImageIndex, &TTabSheet::SetImageIndex>("ImageIndex").Default(0);
    // The order of the pages is the order their sheets are stored in.
    c.Property<&TTabSheet::GetPageIndex, &TTabSheet::SetPageIndex>("PageIndex").NotStored();
    c.Property<&TTabSheet::GetParentFont, &TTabSheet::SetParentFont>("ParentFont").Default(true);
    c.Property<&TTabSheet::GetParentShowHint, &TTabSheet::SetParentShowHint>("ParentShowHint").Default(true);
    c.Property<&TTabSheet::GetPopupMenu, &TTabSheet::SetPopupMenu>("PopupMenu");
    c.Property<&TTabSheet::GetShowHint, &TTabSheet::SetShowHint>("ShowHint").Stored<&TTabSheet::IsShowHintStored>();
    c.Property<&TTabSheet::GetTabVisible, &TTabSheet::SetTabVisible>("TabVisible").Default(true);
    // Which sheet shows is the page control's ActivePage.
    c.Property<&TTabSheet::GetVisible, &TTabSheet::SetVisible>("Visible").NotStored();
    c.Property<&TTabSheet::GetOnContextPopup, &TTabSheet::SetOnContextPopup>("OnContextPopup");
    c.Property<&TTabSheet::GetOnDragDrop, &TTabSheet::SetOnDragDrop>("OnDragDrop");
    c.Property<&TTabSheet::GetOnDragOver, &TTabSheet::SetOnDragOver>("OnDragOver");
    c.Property<&TTabSheet::GetOnEndDrag, &TTabSheet::SetOnEndDrag>("OnEndDrag");
    c.Property<&TTabSheet::GetOnEnter, &TTabSheet::SetOnEnter>("OnEnter");
    c.Property<&TTabSheet::GetOnExit, &TTabSheet::SetOnExit>("OnExit");
    c.Property<&TTabSheet::GetOnHide, &TTabSheet::SetOnHide>("OnHide");
    c.Property<&TTabSheet::GetOnMouseDown, &TTabSheet::SetOnMouseDown>("OnMouseDown");
    c.Property<&TTabSheet::GetOnMouseMove, &TTabSheet::SetOnMouseMove>("OnMouseMove");
    c.Property<&TTabSheet::GetOnMouseUp, &TTabSheet::SetOnMouseUp>("OnMouseUp");
    c.Property<&TTabSheet::GetOnResize, &TTabSheet::SetOnResize>("OnResize");
    c.Property<&TTabSheet::GetOnShow, &TTabSheet::SetOnShow>("OnShow");
    c.Property<&TTabSheet::GetOnStartDrag, &TTabSheet::SetOnStartDrag>("OnStartDrag");
}

void TTabSheet::SetParent(TWinControl* AParent) {
    // Any parent that is not a page control gives null here, and the sheet then just leaves its
    // old page control.
    auto* Next = dynamic_cast<TPageControl*>(AParent);
    // The sheet leaves the old page control before the parent changes and joins the new one after
    // it. InsertPage may show the sheet at once, so its parent has to be in place by then. Setting
    // the same parent again does neither.
    if (FPageControl && FPageControl != Next) FPageControl->RemovePage(this);
    TWinControl::SetParent(AParent);
    if (Next && FPageControl != Next) Next->InsertPage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
    // Everything goes through SetParent, which keeps the parent and the page list in step; null
    // takes the sheet out of both.
    if (Value != FPageControl) SetParent(Value);
}

// Counts only sheets whose tab shows, in the order UpdateTabs adds them, so the result is an index
// into the tab list. With pages A, B and C and B's tab hidden, C gives 1 and B gives -1.
Integer TTabSheet::GetTabIndex() {
    if (!FPageControl || !FTabVisible) return -1;
    Integer Index = 0;
    for (TTabSheet* Page : FPageControl->FPages) {
        if (Page == this) return Index;
        if (Page->FTabVisible) ++Index;
    }
    return -1;
}

// The place among all the sheets, hidden tabs included: with B's tab hidden in A, B, C, C still
// gives 2.
Integer TTabSheet::GetPageIndex() {
    if (!FPageControl) return -1;
    const auto& Pages = FPageControl->FPages;
    return static_cast<Integer>(std::find(Pages.begin(), Pages.end(), this) - Pages.begin());
}

void TTabSheet::SetPageIndex(Integer Value) {
    // An index outside the pages is ignored, which is also what keeps MovePage within its list.
    if (FPageControl && Value >= 0 && Value < FPageControl->GetPageCount()) FPageControl->MovePage(this, Value);
}

void TTabSheet::SetHighlighted(bool Value) {
    if (Value == FHighlighted) return;
    FHighlighted = Value;
    if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::SetImageIndex(Integer Value) {
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    if (FPageControl) FPageControl->Invalidate();
}

void TTabSheet::SetTabVisible(bool Value) {
    if (Value == FTabVisible) return;
    FTabVisible = Value;
    // Hiding the active sheet's tab does not switch pages: the sheet goes on showing, with no tab
    // chosen.
    if (FPageControl) FPageControl->UpdateTabs();
}

void TTabSheet::CMTextChanged(TMessage&) {
    // The tab list holds copies of the captions, so it has to be rebuilt when one changes.
    if (FPageControl) FPageControl->UpdateTabs();
}

void TTabSheet::DoHide() { Fire(FOnHide, this); }
void TTabSheet::DoShow() { Fire(FOnShow, this); }

void TTabSheet::PaintWindow(HDC DC) {
    TCanvas Canvas;
    Canvas.SetHandle(DC);
    Canvas.GetBrush()->SetColor(FColor);
    Canvas.FillRect(GetClientRect());
    // In the designer a dashed outline shows where an empty sheet lies.
    if (FComponentState.Contains(csDesigning)) {
        Canvas.GetPen()->SetStyle(psDash);
        Canvas.GetBrush()->SetStyle(bsClear);
        Canvas.Rectangle(0, 0, FWidth, FHeight);
    }
    // The borrowed DC is let go before the local canvas is destroyed and before the base class
    // paints on it.
    Canvas.SetHandle(0);
    TWinControl::PaintWindow(DC);
}

// ---------------------------------------------------------------------------------------------
// TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

TPageControl::~TPageControl() {
    // The sheets outlive the page control's own part (they go with it as its children, or later
    // with their owner): none may ask it for anything once it is gone.
    for (TTabSheet* Page : FPages) Page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = FStoredActivePage = nullptr;
}

void TPageControl::Publish(TClassBuilder<TPageControl>& c) {
    c.Property<&TPageControl::GetActivePage, &TPageControl::SetActivePage>("ActivePage");
    PublishInherited(c, igAlign | igFont | igTabStop | igDocking | igFocusEvents | igMouseEvents);
    c.Property<&TPageControl::GetHotTrack, &TPageControl::SetHotTrack>("HotTrack").Default(false);
    c.Property<&TPageControl::GetImages, &TPageControl::SetImages>("Images");
    c.Property<&TPageControl::GetMultiLine, &TPageControl::SetMultiLine>("MultiLine").Default(false);
    c.Property<&TPageControl::GetOwnerDraw, &TPageControl::SetOwnerDraw>("OwnerDraw").Default(false);
    c.Property<&TPageControl::GetRaggedRight, &TPageControl::SetRaggedRight>("RaggedRight").Default(false);
    c.Property<&TPageControl::GetScrollOpposite, &TPageControl::SetScrollOpposite>("ScrollOpposite").Default(false);
    c.Property<&TPageControl::GetStyle, &TPageControl::SetStyle>("Style").Default(tsTabs);
    c.Property<&TPageControl::GetTabHeight, &TPageControl::SetTabHeight>("TabHeight").Default(0);
    c.Property<&TPageControl::GetTabPosition, &TPageControl::SetTabPosition>("TabPosition").Default(tpTop);
    c.Property<&TPageControl::GetTabWidth, &TPageControl::SetTabWidth>("TabWidth").Default(0);
    c.Property<&TPageControl::GetOnChange, &TPageControl::SetOnChange>("OnChange");
    c.Property<&TPageControl::GetOnChanging, &TPageControl::SetOnChanging>("OnChanging");
    c.Property<&TPageControl::GetOnDrawTab, &TPageControl::SetOnDrawTab>("OnDrawTab");
    c.Property<&TPageControl::GetOnGetImageIndex, &TPageControl::SetOnGetImageIndex>("OnGetImageIndex");
    c.Property<&TPageControl::GetOnResize, &TPageControl::SetOnResize>("OnResize");
}

// The sheets in page order, then any other child.
void TPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
    // Both loops walk over copies, so Proc may change the lists while they run.
    for (TTabSheet* Page : std::vector<TTabSheet*>(FPages))
        if (Page->GetOwner() == Root) Proc(Page);
    for (TControl* C : std::vector<TControl*>(FControls))
        if (C->GetOwner() == Root && !dynamic_cast<TTabSheet*>(C)) Proc(C);
}

TTabSheet* TPageControl::GetPages(Integer Index) const {
    if (Index < 0 || Index >= GetPageCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
    return FPages[static_cast<std::size_t>(Index)];
}

Integer TPageControl::GetActivePageIndex() const {
    if (!FActivePage) return -1;
    return static_cast<Integer>(std::find(FPages.begin(), FPages.end(), FActivePage) - FPages.begin());
}

// An index outside the pages does not raise an error as GetPages does; it leaves no page active.
void TPageControl::SetActivePageIndex(Integer Value) {
    SetActivePage(Value >= 0 && Value < GetPageCount() ? FPages[static_cast<std::size_t>(Value)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Value) {
    // A sheet of another page control is ignored. Null is accepted and leaves no page showing.
    if (Value && Value->FPageControl != this) return;
    if (FComponentState.Contains(csLoading)) {
        FStoredActivePage = Value;  // shown once the form is read
        return;
    }
    ChangeActivePage(Value);
}

// The pages' visibility follows: the sheet leaving hides (OnHide), the new one shows (OnShow).
void TPageControl::ChangeActivePage(TTabSheet* Page) {
    // The central switch for code and user alike. It fires the sheets' OnHide and OnShow but not
    // OnChanging or OnChange, which are left to the callers acting for the user.
    if (Page == FActivePage) return;
    TTabSheet* Old = FActivePage;
    // The focus does not stay on a page that goes out of sight: it comes to the page control.
    if (Old) {
        TWinControl* Focus = FindControl(GetFocus());
        if (Focus && Old->ContainsControl(Focus) && CanFocus()) SetFocus();
        // The form's active control is looked at apart from the focus, because it can lie on the
        // old page while the focus is in another window.
        TCustomForm* Form = GetParentForm(this);
        if (Form && Form->GetActiveControl() && Old->ContainsControl(Form->GetActiveControl()))
            Form->SetActiveControl(CanFocus() ? this : nullptr);
    }
    FActivePage = Page;
    if (Page) {
        // The new sheet comes to the front and shows before the old one hides, so the bare display
        // area is not uncovered in between. The events come after: OnHide of the old sheet, then
        // OnShow of the new.
        Page->BringToFront();
        Page->SetVisible(true);
    }
    if (Old) {
        Old->SetVisible(false);
        Old->DoHide();
    }
    if (Page) Page->DoShow();
    // A sheet whose tab is hidden gives -1 here, which EnsureVisible ignores.
    FTabIndex = Page ? Page->GetTabIndex() : -1;
    EnsureVisible(FTabIndex);
    LayoutChanged();
}

void TPageControl::SetTabIndex(Integer Value) {
    if (FComponentState.Contains(csLoading)) return;  // the active page is stored, not the tab
    // -1 is let through: SheetOfTab finds no sheet for it, and so no page is left active.
    if (Value < -1 || Value >= FTabs->GetCount()) return;
    ChangeActivePage(SheetOfTab(Value));
}

TTabSheet* TPageControl::SheetOfTab(Integer TabIndex) {
    if (TabIndex < 0 || TabIndex >= FTabs->GetCount()) return nullptr;
    // The cast relies on UpdateTabs, which stores each tab's sheet as the object of its line.
    return static_cast<TTabSheet*>(FTabs->GetObjects(TabIndex));
}

// The user chose a tab: its sheet becomes the active page, then OnChange.
void TPageControl::Change() {
    ChangeActivePage(SheetOfTab(FTabIndex));
    TCustomTabControl::Change();
}

// The step starts from the active page, not from the chosen tab, so it also works while the active
// page's tab is hidden and FTabIndex is -1.
void TPageControl::SelectNextTab(bool GoForward) { SelectNextPage(GoForward); }

Integer TPageControl::DefaultImageIndex(Integer TabIndex) {
    TTabSheet* Page = SheetOfTab(TabIndex);
    return Page ? Page->GetImageIndex() : TabIndex;
}

bool TPageControl::IsTabHighlighted(Integer TabIndex) {
    TTabSheet* Page = SheetOfTab(TabIndex);
    return Page && Page->GetHighlighted();
}

// Looks round the circle of pages, at most once. The last step comes back to CurPage, so a page
// that is the only match is returned itself, and callers must expect that.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) {
    const auto Count = static_cast<Integer>(FPages.size());
    if (Count == 0) return nullptr;
    const auto Found = std::find(FPages.begin(), FPages.end(), CurPage);
    // For null or a sheet not in the list the start is put one step before the wanted end: forward
    // then begins with the first page and backward with the last.
    const Integer Start = Found != FPages.end() ? static_cast<Integer>(Found - FPages.begin()) : GoForward ? Count - 1 : 0;
    for (Integer Step = 1; Step <= Count; ++Step) {
        // The remainder of a negative number is negative in C++, hence the added Count: one step
        // back from 0 of 3 gives (-1 + 3) % 3 = 2.
        TTabSheet* Page = FPages[static_cast<std::size_t>(((Start + (GoForward ? Step : -Step)) % Count + Count) % Count)];
        if (!CheckTabVisible || Page->FTabVisible) return Page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
    TTabSheet* Page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
    if (!Page || Page == FActivePage || !CanChange()) return;
    ChangeActivePage(Page);
    // The base class's Change is called on purpose. This class's own would look the sheet up again
    // by FTabIndex, and for a page whose tab is hidden that is -1, which would leave no page
    // active.
    TCustomTabControl::Change();
}

void TPageControl::InsertPage(TTabSheet* Page) {
    FPages.push_back(Page);
    Page->FPageControl = this;
    // A sheet comes in hidden, whatever its state before, since only the active page is to show.
    Page->SetVisible(false);
    UpdateTabs();
    // The first page a page control gets is the one it shows.
    if (!FActivePage && !FComponentState.Contains(csLoading) && !Page->GetComponentState().Contains(csLoading))
        ChangeActivePage(Page);
}

void TPageControl::RemovePage(TTabSheet* Page) {
    const auto It = std::find(FPages.begin(), FPages.end(), Page);
    if (It == FPages.end()) return;
    // The successor must be found while the page still has its place in the list. It is the next
    // one with a visible tab, going round: when C leaves A, B, C, A follows. If some other page is
    // active, that one stays.
    TTabSheet* Next = Page == FActivePage ? FindNextPage(Page, true, true) : FActivePage;
    // With no other visible tab the search comes back to the page that is leaving, and then none
    // follows.
    if (Next == Page) Next = nullptr;
    if (FStoredActivePage == Page) FStoredActivePage = nullptr;
    FPages.erase(std::find(FPages.begin(), FPages.end(), Page));
    Page->FPageControl = nullptr;
    if (Page == FActivePage) {
        // Cleared before the switch below, so ChangeActivePage sees no old page: the one leaving
        // gets no OnHide and is not asked about the focus.
        FActivePage = nullptr;
        if (!Page->Destroying()) Page->SetVisible(false);
    }
    UpdateTabs();
    // A page control that is itself being destroyed does not bring up another page.
    if (!Destroying()) ChangeActivePage(Next);
}

void TPageControl::MovePage(TTabSheet* Page, Integer NewIndex) {
    FPages.erase(std::find(FPages.begin(), FPages.end(), Page));
    // The index is counted with the page already taken out: moving A to 2 in A, B, C, D gives B,
    // C, A, D. The caller has checked the range, so the highest index allowed is just the end of
    // the shortened list.
    FPages.insert(FPages.begin() + NewIndex, Page);
    UpdateTabs();
}

void TPageControl::UpdateTabs() {
    // The tab list is rebuilt whole, between BeginUpdate and EndUpdate so that the half-filled
    // list is not acted on.
    FTabs->BeginUpdate();
    FTabs->Clear();
    for (TTabSheet* Page : FPages)
        if (Page->FTabVisible) FTabs->AddObject(Page->GetCaption(), Page);
    // The change notice leads to TabsChanged, which may pick a tab by itself. FTabIndex is
    // therefore set from the active page only after this call.
    FTabs->EndUpdate();
    // A hidden tab's sheet stays the active page, with no tab chosen.
    FTabIndex = FActivePage ? FActivePage->GetTabIndex() : -1;
    LayoutChanged();
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect) {
    TCustomTabControl::AlignControls(AControl, Rect);
    // Hidden sheets are given the display area's size here as well, so a sheet already fits when
    // its turn comes to show.
    TRect Display = GetClientRect();
    AdjustClientRect(Display);
    for (TTabSheet* Page : FPages)
        if (!Page->GetVisible() && Page->GetAlign() == alClient && Page->GetBoundsRect() != Display)
            Page->SetBounds(Display.Left, Display.Top, Display.Width(), Display.Height());
}

void TPageControl::Loaded() {
    // The base class settles a tab index by the tabs alone; the switch at the end replaces it with
    // the active page's own.
    TCustomTabControl::Loaded();
    TTabSheet* Stored = FStoredActivePage;
    FStoredActivePage = nullptr;
    for (TTabSheet* Page : FPages) Page->SetVisible(false);
    // With no active page on record the switch below runs in full even for the stored page, and no
    // OnHide fires.
    FActivePage = nullptr;
    // Without a stored page the first one with a visible tab is shown. The sheet's OnShow fires,
    // but OnChange does not.
    ChangeActivePage(Stored ? Stored : FindNextPage(nullptr, true, true));
}
