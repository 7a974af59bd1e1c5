// Header controls and their sections: layout with limits and shared room, the mouse (dividers
// dragged, sections pressed, clicked and dragged to another place), and painting from the theme.
#include "platform/comctrls_header.h"

#include <algorithm>
#include <cstdlib>

#include "platform/extctrls.h"
#include "platform/theme.h"

namespace {

// Sections whose constructor runs: their collection hears of them before they are whole, so
// it waits until the constructor ends.
thread_local Integer SectionsBeingMade = 0;
// Runs while the base class's argument is worked out, so the count is up before the base
// constructor can add the item to its collection. The body of THeaderSection's constructor takes
// it down again.
TCollection* Announce(TCollection* Collection) {
    ++SectionsBeingMade;
    return Collection;
}

// Reaches to both sides: a divider at 50 answers to X from 47 to 53.
constexpr Integer DividerGrip = 3;    // how near a divider the mouse sizes the section
constexpr Integer ContentMargin = 4;  // from a section's edge to its image and text

// DrawText's alignment, mirrored for a right-to-left item, and its reading order.
Cardinal TextFormat(TAlignment Alignment, bool RightToLeftAlignment, bool RightToLeftReading) {
    // Both tables are indexed by the ordinal of TAlignment and must keep its order (left, right,
    // center). Mirroring swaps left and right; centered text stays centered.
    static constexpr Cardinal Aligned[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    static constexpr Cardinal Mirrored[] = {DT_RIGHT, DT_LEFT, DT_CENTER};
    const auto Index = static_cast<std::size_t>(Alignment);
    return (RightToLeftAlignment ? Mirrored : Aligned)[Index] | (RightToLeftReading ? DT_RTLREADING : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// THeaderSection

THeaderSection::THeaderSection(TCollection* Collection) : TBiDiCollectionItem(Announce(Collection)) {
    // The count drops before the Changed below: THeaderSections::Update is silent while it is
    // above zero, and the header would not lay out the new section.
    --SectionsBeingMade;
    ParentBiDiModeChanged();
    Changed(true);
}

// The defaults repeat the field initialisers in the class; change both together. SetWidth clamps
// to the limits of the moment, so a Width of 12000 survives only if MaxWidth has been raised
// before it is set.
void THeaderSection::Publish(TClassBuilder<THeaderSection>& c) {
    using S = THeaderSection;
    c.Property<&S::GetAlignment, &S::SetAlignment>("Alignment").Default(taLeftJustify);
    c.Property<&S::GetAllowClick, &S::SetAllowClick>("AllowClick").Default(true);
    c.Property<&S::GetAutoSize, &S::SetAutoSize>("AutoSize").Default(false);
    c.Property<&S::GetBiDiMode, &S::SetBiDiMode>("BiDiMode").Stored<&S::IsBiDiModeStored>();
    c.Property<&S::GetImageIndex, &S::SetImageIndex>("ImageIndex").Default(-1);
    c.Property<&S::GetMaxWidth, &S::SetMaxWidth>("MaxWidth").Default(10000);
    c.Property<&S::GetMinWidth, &S::SetMinWidth>("MinWidth").Default(0);
    c.Property<&S::GetParentBiDiMode, &S::SetParentBiDiMode>("ParentBiDiMode").Default(true);
    c.Property<&S::GetStyle, &S::SetStyle>("Style").Default(hsText);
    c.Property<&S::GetText, &S::SetText>("Text");
    c.Property<&S::GetWidth, &S::SetWidth>("Width");
}

// Copies the fields directly instead of through the setters: the width is not clamped by this
// section's old limits on the way, and the header hears of one change, not one for each property.
// A source of another class, or nil, goes to the base.
void THeaderSection::Assign(TPersistent* Source) {
    auto* From = dynamic_cast<THeaderSection*>(Source);
    if (!From) {
        TCollectionItem::Assign(Source);
        return;
    }
    FAlignment = From->FAlignment;
    FAllowClick = From->FAllowClick;
    FAutoSize = From->FAutoSize;
    AssignBiDiMode(*From);
    FImageIndex = From->FImageIndex;
    FMaxWidth = From->FMaxWidth;
    FMinWidth = From->FMinWidth;
    FStyle = From->FStyle;
    FText = From->FText;
    FWidth = From->FWidth;
    Changed(true);
}

String THeaderSection::GetDisplayName() { return FText.empty() ? TCollectionItem::GetDisplayName() : FText; }

// Nil for a section without a collection, or in one that is not a THeaderSections.
THeaderControl* THeaderSection::GetHeaderControl() const {
    auto* Sections = dynamic_cast<THeaderSections*>(GetCollection());
    return Sections ? Sections->GetHeaderControl() : nullptr;
}

// Positions are not stored but summed from the widths before this one: after sections of 50 and 80
// the third starts at 130. Without a collection the answer is 0.
Integer THeaderSection::GetLeft() const {
    Integer Left = 0;
    if (TCollection* Sections = GetCollection())
        for (Integer I = 0; I < GetIndex(); ++I) Left += static_cast<THeaderSection*>(Sections->GetItems(I))->FWidth;
    return Left;
}

void THeaderSection::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Changed(false);
}

void THeaderSection::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    // The width of every AutoSize section depends on how many share the room, so the whole row is
    // laid out again.
    Changed(true);
}

TControl* THeaderSection::GetBiDiParent() const { return GetHeaderControl(); }

void THeaderSection::SetImageIndex(Integer Value) {
    if (Value == FImageIndex) return;
    FImageIndex = Value;
    Changed(false);
}

// The other limit is moved before SetWidth runs, because std::clamp needs the lower bound not to
// exceed the upper. With limits 30 to 100 and a width of 80, a maximum of 20 makes both limits 20
// and the width 20. A negative value counts as 0.
void THeaderSection::SetMaxWidth(Integer Value) {
    Value = std::max(Value, 0);
    FMaxWidth = Value;
    FMinWidth = std::min(FMinWidth, Value);
    SetWidth(FWidth);
    // SetWidth reports only a width that changed. An AutoSize section held at its old maximum
    // keeps its width there, and grows only through the new sharing this call starts.
    Changed(true);
}

// The mirror of SetMaxWidth: with a maximum of 100 and a width of 80, a minimum of 150 raises both
// to 150.
void THeaderSection::SetMinWidth(Integer Value) {
    Value = std::max(Value, 0);
    FMinWidth = Value;
    FMaxWidth = std::max(FMaxWidth, Value);
    SetWidth(FWidth);
    Changed(true);
}

void THeaderSection::SetStyle(THeaderSectionStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed(false);
}

void THeaderSection::SetText(const String& Value) {
    if (Value == FText) return;
    FText = Value;
    Changed(false);
}

// On an AutoSize section a width set from outside does not last: Changed leads back to
// UpdateAutoSizes, which gives the section its share again.
void THeaderSection::SetWidth(Integer Value) {
    Value = std::clamp(Value, FMinWidth, FMaxWidth);
    if (Value == FWidth) return;
    FWidth = Value;
    Changed(true);  // the sections after it move
}

// ---------------------------------------------------------------------------------------------
// THeaderSections

THeaderSections::THeaderSections(THeaderControl* HeaderControl)
    : TCollection(THeaderSection::StaticClass()), FHeaderControl(HeaderControl) {}

// The casts here and in GetItems hold because the constructor hands THeaderSection's class to
// TCollection as the class of its items.
THeaderSection* THeaderSections::Add() { return static_cast<THeaderSection*>(TCollection::Add()); }

THeaderSection* THeaderSections::GetItems(Integer Index) const {
    return static_cast<THeaderSection*>(TCollection::GetItems(Index));
}

void THeaderSections::SetItems(Integer Index, THeaderSection* Value) { TCollection::SetItems(Index, Value); }

TPersistent* THeaderSections::GetOwner() { return FHeaderControl; }

// The item is ignored: whichever section changed, the header works out its shared widths and
// repaints as a whole.
void THeaderSections::Update(TCollectionItem*) {
    if (FHeaderControl && SectionsBeingMade == 0) FHeaderControl->SectionsChanged();
}

// ---------------------------------------------------------------------------------------------
// THeaderControl

THeaderControl::THeaderControl(TComponent* AOwner)
    : TWinControl(AOwner), FSections(new THeaderSections(this)), FImageChangeLink(new TChangeLink) {
    // FCanvas is declared as a plain TCanvas but holds a TControlCanvas; the casts in the
    // destructor and in PaintWindow rely on that.
    auto* Canvas = new TControlCanvas();
    Canvas->SetControl(this);
    FCanvas = Canvas;
    FImageChangeLink->SetOnChange(TNotifyEvent::Bind<&THeaderControl::ImagesChanged>(this));
    // Capturing the mouse keeps moves and the release coming once the pointer has left the header,
    // which sizing and dragging past its ends depend on. Opaque fits PaintWindow, which fills the
    // whole client area.
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    FColor = clBtnFace;
    FParentColor = false;
    SetAlign(alTop);
    SetBounds(0, 0, 170, 20);
}

THeaderControl::~THeaderControl() {
    // Must come while FImageChangeLink still exists, since the image list is asked to unregister
    // that link.
    SetImages(nullptr);
    // The canvas lets go of its device context while the window it belongs to still exists.
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    if (FHandle) DestroyHandle();
    THeaderSections* Sections = FSections;
    FSections = nullptr;  // the sections that go tell nobody
    delete Sections;
    delete FImageChangeLink;
    delete FCanvas;
    FCanvas = nullptr;
}

void THeaderControl::Publish(TClassBuilder<THeaderControl>& c) {
    using H = THeaderControl;
    PublishInherited(c, igAlign | igFont | igMouseEvents);
    c.Property<&H::GetBorderWidth, &H::SetBorderWidth>("BorderWidth").Default(0);
    c.Property<&H::GetDragReorder, &H::SetDragReorder>("DragReorder").Default(false);
    c.Property<&H::GetFullDrag, &H::SetFullDrag>("FullDrag").Default(true);
    c.Property<&H::GetHotTrack, &H::SetHotTrack>("HotTrack").Default(false);
    c.Property<&H::GetImages, &H::SetImages>("Images");
    c.Property<&H::GetSections, &H::SetSections>("Sections");
    c.Property<&H::GetStyle, &H::SetStyle>("Style").Default(hsButtons);
    c.Property<&H::GetOnDrawSection, &H::SetOnDrawSection>("OnDrawSection");
    c.Property<&H::GetOnResize, &H::SetOnResize>("OnResize");
    c.Property<&H::GetOnSectionClick, &H::SetOnSectionClick>("OnSectionClick");
    c.Property<&H::GetOnSectionDrag, &H::SetOnSectionDrag>("OnSectionDrag");
    c.Property<&H::GetOnSectionEndDrag, &H::SetOnSectionEndDrag>("OnSectionEndDrag");
    c.Property<&H::GetOnSectionResize, &H::SetOnSectionResize>("OnSectionResize");
    c.Property<&H::GetOnSectionTrack, &H::SetOnSectionTrack>("OnSectionTrack");
    c.Message<CM_BIDIMODECHANGED, &H::CMBiDiModeChanged>();
    c.Message<WM_MOUSELEAVE, &H::WMMouseLeave>();
}

void THeaderControl::SetHotTrack(bool Value) {
    if (Value == FHotTrack) return;
    FHotTrack = Value;
    // Turned off, this clears the section drawn hot. Turned on, it changes nothing, as FHot is
    // already -1; the next mouse move finds the section.
    SetHot(-1);
}

// The list is not owned. The change link brings repaints when its images change; the free
// notification lets Notification drop the pointer when the list is destroyed. Both are undone on
// the old list before the new one is taken.
void THeaderControl::SetImages(TCustomImageList* Value) {
    if (Value == FImages) return;
    if (FImages) {
        FImages->UnRegisterChanges(FImageChangeLink);
        FImages->RemoveFreeNotification(this);
    }
    FImages = Value;
    if (FImages) {
        FImages->RegisterChanges(FImageChangeLink);
        FImages->FreeNotification(this);
    }
    if (!Destroying()) Invalidate();
}

void THeaderControl::ImagesChanged(TObject*) { Invalidate(); }

void THeaderControl::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // The list itself is going, so the pointer is just dropped, with nothing unregistered.
    if (Operation == opRemove && AComponent == FImages) {
        FImages = nullptr;
        if (!Destroying()) Invalidate();
    }
}

void THeaderControl::SetStyle(THeaderStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Invalidate();
}

void THeaderControl::CMBiDiModeChanged(TMessage&) {
    for (Integer I = 0; I < FSections->GetCount(); ++I) FSections->GetItems(I)->ParentBiDiModeChanged();
    Invalidate();
}

void THeaderControl::SectionsChanged() {
    // FSections is nil while the destructor deletes the sections, whose removal can still report
    // here.
    if (Destroying() || !FSections) return;
    UpdateAutoSizes();
    // FSection and FHot are indexes, so one left past the end must be reset before MouseMove,
    // MouseUp or painting passes it to GetItems. When no section is held FSection is -1 and the
    // test fails.
    if (FSection >= FSections->GetCount()) EndMouse();  // the section held went
    if (FHot >= FSections->GetCount()) FHot = -1;
    Invalidate();
}

void THeaderControl::Resize() {
    TWinControl::Resize();
    UpdateAutoSizes();
}

// Fixed widths are summed first, then the rest is dealt out. With 300 pixels, 100 of them fixed
// and three AutoSize sections, the parts are 200/3 = 66, 134/2 = 67 and 67/1 = 67, so no pixel is
// lost to rounding.
void THeaderControl::UpdateAutoSizes() {
    // SetWidth below reports through SectionsChanged, which calls this method again; the flag
    // stops that inner call from sharing out the room anew halfway through.
    if (FUpdatingAutoSizes || !FSections) return;
    Integer Fixed = 0, Shared = 0;
    for (Integer I = 0; I < FSections->GetCount(); ++I) {
        const THeaderSection* S = FSections->GetItems(I);
        if (S->FAutoSize)
            ++Shared;
        else
            Fixed += S->FWidth;
    }
    if (Shared == 0) return;
    FUpdatingAutoSizes = true;
    // Fixed sections wider than the header leave 0, and the AutoSize sections then shrink to their
    // MinWidth.
    Integer Room = std::max(GetClientWidth() - Fixed, 0);
    for (Integer I = 0; I < FSections->GetCount() && Shared > 0; ++I) {
        THeaderSection* S = FSections->GetItems(I);
        if (!S->FAutoSize) continue;
        const Integer Part = Room / Shared--;  // the last one takes what division leaves
        S->SetWidth(Part);
        // Room drops by the part offered, not by the width SetWidth settled on, so the limits of
        // one section do not alter the parts of the others.
        Room -= Part;
    }
    FUpdatingAutoSizes = false;
}

// A section owns its left edge but not its right: with widths 50 and 80, X 49 is in the first, 50
// and 129 in the second, and 130 in none. A section of width 0 is never found.
THeaderSection* THeaderControl::SectionAt(Integer X) const {
    if (X < 0) return nullptr;
    Integer Left = 0;
    for (Integer I = 0; I < FSections->GetCount(); ++I) {
        THeaderSection* S = FSections->GetItems(I);
        if (X < Left + S->FWidth) return S;
        Left += S->FWidth;
    }
    return nullptr;
}

// The loop does not stop at the first match. With widths 50 and 0 both dividers lie at 50 and the
// second section is taken, so one closed to nothing can be dragged open again.
THeaderSection* THeaderControl::DividerAt(Integer X) const {
    THeaderSection* Found = nullptr;
    Integer Right = 0;
    for (Integer I = 0; I < FSections->GetCount(); ++I) {
        THeaderSection* S = FSections->GetItems(I);
        Right += S->FWidth;
        if (std::abs(X - Right) <= DividerGrip) Found = S;  // of sections side by side, the last
    }
    return Found;
}

THeaderSection* THeaderControl::GetPressedSection() const {
    return FMode == TMode::Pressing && FPressedShown ? FSections->GetItems(FSection) : nullptr;
}

// FHot may keep its value while a section is pressed or dragged; the hot look is merely withheld
// until the mode is None again.
THeaderSection* THeaderControl::GetHotSection() const {
    return FHotTrack && FHot >= 0 && FMode == TMode::None ? FSections->GetItems(FHot) : nullptr;
}

void THeaderControl::SetHot(Integer Index) {
    // Callers need not look at HotTrack themselves: while it is off, every index becomes -1.
    if (!FHotTrack) Index = -1;
    if (Index == FHot) return;
    // Windows drops a leave request once WM_MOUSELEAVE has been sent, so it is made anew each time
    // the mouse comes from no section to one. Moves between sections need no new request.
    if (FHot < 0 && Index >= 0 && HandleAllocated()) {
        TTrackMouseEvent Track;
        Track.dwFlags = TME_LEAVE;
        Track.hwndTrack = FHandle;
        TrackMouseEvent(Track);  // to hear when the mouse leaves
    }
    FHot = Index;
    Invalidate();
}

void THeaderControl::WMMouseLeave(TMessage&) { SetHot(-1); }

void THeaderControl::EndMouse() {
    FMode = TMode::None;
    FSection = -1;
    FPressedShown = false;
    Invalidate();
}

void THeaderControl::DrawSection(THeaderSection* Section, const TRect& Rect, bool Pressed) {
    Fire(FOnDrawSection, this, Section, Rect, Pressed);
}
void THeaderControl::SectionClick(THeaderSection* Section) { Fire(FOnSectionClick, this, Section); }
bool THeaderControl::SectionDrag(THeaderSection* FromSection, THeaderSection* ToSection) {
    // Starts true, so the move goes ahead unless a handler refuses it.
    bool AllowDrag = true;
    Fire(FOnSectionDrag, this, FromSection, ToSection, AllowDrag);
    return AllowDrag;
}
void THeaderControl::SectionEndDrag() { Fire(FOnSectionEndDrag, this); }
void THeaderControl::SectionResize(THeaderSection* Section) { Fire(FOnSectionResize, this, Section); }
void THeaderControl::SectionTrack(THeaderSection* Section, Integer Width, TSectionTrackState State) {
    Fire(FOnSectionTrack, this, Section, Width, State);
}

void THeaderControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    TWinControl::MouseDown(Button, Shift, X, Y);
    // A left press while another gesture runs is ignored, so its mode and section are not
    // overwritten.
    if (Button != mbLeft || FMode != TMode::None || GetComponentState().Contains(csDesigning)) return;
    FDownX = X;
    // Asked before SectionAt, because the grip lies over the sections: with a divider at 50, a
    // press at 48 sizes the first section and does not click it.
    if (THeaderSection* Divider = DividerAt(X)) {
        FMode = TMode::Tracking;
        FSection = Divider->GetIndex();
        FTrackStart = FTrackWidth = Divider->FWidth;
        SetHot(-1);
        // Comes last, so the handler finds the tracking state complete.
        SectionTrack(Divider, FTrackWidth, tsTrackBegin);
    } else if (THeaderSection* Section = SectionAt(X)) {
        FMode = TMode::Pressing;
        FSection = Section->GetIndex();
        // A section without AllowClick still enters Pressing, since DragReorder may turn the press
        // into a drag; it is just not drawn pressed.
        FPressedShown = Section->FAllowClick;
        Invalidate();
    }
}

void THeaderControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    TWinControl::MouseMove(Shift, X, Y);
    switch (FMode) {
        case TMode::None:
            SetCursor(DividerAt(X) ? crHSplit : crDefault);
            SetHot(IndexOrNone(SectionAt(X)));
            break;
        case TMode::Tracking: {
            THeaderSection* Section = FSections->GetItems(FSection);
            // Reckoned from the width and place of the press, not from the last move, so the
            // divider stays with the mouse after hitting a limit. Start 50, pressed at 52,
            // MinWidth 30: X 20 gives 18, held at 30; back at X 42 it gives 40.
            const Integer NewWidth = std::clamp(FTrackStart + X - FDownX, Section->FMinWidth, Section->FMaxWidth);
            if (NewWidth == FTrackWidth) break;
            FTrackWidth = NewWidth;
            // Without FullDrag the section keeps its width until MouseUp applies FTrackWidth; the
            // track event fires either way.
            if (FFullDrag) Section->SetWidth(NewWidth);
            SectionTrack(Section, NewWidth, tsTrackMove);
            break;
        }
        case TMode::Pressing: {
            THeaderSection* Section = FSections->GetItems(FSection);
            // Nothing leads from Dragging back to Pressing, so a press that became a drag cannot
            // end as a click, even when let go where it began.
            if (FDragReorder && std::abs(X - FDownX) > (Mouse ? Mouse->GetDragThreshold() : 5)) {
                FMode = TMode::Dragging;
                FPressedShown = false;
                Invalidate();
                break;
            }
            // Sliding off the section releases its pressed look and sliding back restores it; the
            // repaint comes only when that changes.
            const bool Over = Section->FAllowClick && SectionAt(X) == Section;
            if (Over == FPressedShown) break;
            FPressedShown = Over;
            Invalidate();
            break;
        }
        // Nothing follows the mouse during the drag; MouseUp picks the target from the place of
        // release.
        case TMode::Dragging: break;
    }
}

void THeaderControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    if (Button == mbLeft && FMode != TMode::None) {
        // Mode and section are taken aside because EndMouse wipes both.
        const TMode Mode = FMode;
        THeaderSection* Section = FSections->GetItems(FSection);
        // A handler may free sections: each step goes on only with what is still there.
        const auto Alive = [this](THeaderSection* S, Integer ID) { return FSections->FindItemID(ID) == S; };
        // Read now, as a freed section cannot be asked for it. Alive looks the ID up and merely
        // compares the old pointer, without reading through it.
        const Integer ID = Section->GetID();
        // Ends the gesture before any handler below runs, so one that changes the sections or
        // shows a window does not meet a half-finished drag.
        EndMouse();
        switch (Mode) {
            case TMode::Tracking: {
                // Clamped once more, as the limits may have changed since the last move.
                const Integer Width = std::clamp(FTrackWidth, Section->FMinWidth, Section->FMaxWidth);
                SectionTrack(Section, Width, tsTrackEnd);
                if (!Alive(Section, ID)) break;
                Section->SetWidth(Width);
                SectionResize(Section);
                break;
            }
            case TMode::Pressing:
                // FPressedShown is already cleared by EndMouse, so whether the mouse is still over
                // the section is worked out afresh. Let go elsewhere, the press ends without a
                // click.
                if (Section->FAllowClick && SectionAt(X) == Section) SectionClick(Section);
                break;
            case TMode::Dragging: {
                // Let go past either end, the section goes to that end.
                THeaderSection* Target = SectionAt(std::max(X, 0));
                if (!Target && X >= 0 && FSections->GetCount() > 0) Target = FSections->GetItems(FSections->GetCount() - 1);
                // Let go over itself, the section stays and no drag event fires.
                if (!Target || Target == Section) break;
                const Integer TargetID = Target->GetID();
                // The handler is asked first and both sections are looked up after it, since it
                // may have freed either one.
                if (!SectionDrag(Section, Target) || !Alive(Section, ID) || !Alive(Target, TargetID)) break;
                // The section takes the place the target holds: of three, the first dropped on the
                // third leaves second, third, first.
                Section->SetIndex(Target->GetIndex());
                SectionEndDrag();
                break;
            }
            case TMode::None: break;
        }
    }
    // The base comes last here, but first in MouseDown and MouseMove, so it runs when the gesture
    // is over and its events have fired.
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void THeaderControl::PaintSection(THeaderSection* Section, const TRect& Rect, bool Pressed, bool Hot) {
    FCanvas->GetBrush()->SetStyle(bsSolid);
    // Held down, the section takes the selection's light shade, as a pressed menu item does.
    FCanvas->GetBrush()->SetColor(Pressed ? clMenuHighlight : FColor);
    FCanvas->FillRect(Rect);
    // Edge becomes the area inside the frame, while Rect stays whole for the owner-draw handler.
    TRect Edge = Rect;
    if (FStyle == hsButtons || Pressed || Hot) {
        if (Pressed)
            Frame3D(FCanvas, Edge, cl3DDkShadow, clBtnHighlight, 1);
        else
            Frame3D(FCanvas, Edge, clBtnHighlight, clBtnShadow, 1);
    } else {
        // Flat: a divider at the right only.
        FCanvas->GetPen()->SetColor(clBtnShadow);
        FCanvas->MoveTo(Rect.Right - 1, Rect.Top + 3);
        FCanvas->LineTo(Rect.Right - 1, Rect.Bottom - 3);
        // Takes off the same pixel a frame would, so the content of a flat section does not jump
        // when it turns hot.
        Edge = InflateRect(Rect, -1, -1);
    }
    // Image and text shift one pixel right and down, as on a pressed button.
    if (Pressed) Edge = OffsetRect(Edge, 1, 1);
    if (Section->FStyle == hsOwnerDraw) {
        // The handler gets the full rectangle, with background and edge already painted. The font
        // is set back after it, so its changes do not reach the next section.
        DrawSection(Section, Rect, Pressed);
        FCanvas->SetFont(FFont);
        return;
    }
    // The edge has already taken one pixel, hence the + 1: in a section from 0 to 50 the content
    // runs from 4 to 46.
    TRect Content = InflateRect(Edge, -ContentMargin + 1, 0);
    // An index past the end of the list counts as no image, and the text starts at the margin.
    if (FImages && Section->FImageIndex >= 0 && Section->FImageIndex < FImages->GetCount()) {
        const Integer Top = Content.Top + (Content.Height() - FImages->GetHeight()) / 2;
        FImages->Draw(FCanvas, Content.Left, Top, Section->FImageIndex, IsEnabledInParents());
        Content.Left += FImages->GetWidth() + ContentMargin;
    }
    // The image can use up all the room. The font has not been touched yet, so there is nothing to
    // set back.
    if (Content.Right <= Content.Left) return;
    // A clear brush keeps the text from painting a box over the background.
    FCanvas->GetBrush()->SetStyle(bsClear);
    // Disabled wins over hot.
    FCanvas->GetFont()->SetColor(!IsEnabledInParents() ? clGrayText : Hot ? clHotLight : FFont->GetColor());
    const Cardinal Format =
        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | TextFormat(Section->FAlignment, Section->UseRightToLeftAlignment(),
                                                                  Section->UseRightToLeftReading());
    DrawText(FCanvas->GetHandle(), Section->FText, Content, Format);
    FCanvas->SetFont(FFont);
}

void THeaderControl::PaintWindow(HDC DC) {
    // The canvas may hold a device context of its own from drawing outside a paint; it is released
    // before the caller's takes its place.
    static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
    FCanvas->SetHandle(DC);
    try {
        TWinControl::PaintWindow(DC);
        const TRect Client = GetClientRect();
        FCanvas->GetBrush()->SetStyle(bsSolid);
        FCanvas->GetBrush()->SetColor(FColor);
        // Covers the part right of the last section too, which no section paints.
        FCanvas->FillRect(Client);
        FCanvas->SetFont(FFont);
        THeaderSection* Pressed = GetPressedSection();
        THeaderSection* Hot = GetHotSection();
        Integer Left = Client.Left;
        // Stops at the first section that starts beyond the right edge.
        for (Integer I = 0; I < FSections->GetCount() && Left < Client.Right; ++I) {
            THeaderSection* Section = FSections->GetItems(I);
            const TRect R{Left, Client.Top, Left + Section->FWidth, Client.Bottom};
            // With nothing pressed or hot those pointers are nil and match no section.
            if (Section->FWidth > 0) PaintSection(Section, R, Section == Pressed, Section == Hot);
            Left = R.Right;
        }
    } catch (...) {
        // The device context belongs to the caller, so the canvas must let go of it even when a
        // draw handler throws.
        FCanvas->SetHandle(0);
        throw;
    }
    FCanvas->SetHandle(0);
}
