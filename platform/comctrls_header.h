// Header controls: a row of sections (column titles) that a person clicks, sizes by dragging the
// divider at a section's right edge, and, with DragReorder, moves by dragging the section itself.
// Sections keep their width within MinWidth and MaxWidth; AutoSize sections share the room the
// others leave.
#pragma once

#include "platform/collections.h"
#include "platform/comctrls_bidiitem.h"
#include "platform/comctrls_common.h"

class THeaderControl;
class THeaderSection;

ZEL_ENUM(THeaderSectionStyle, Byte, hsText, hsOwnerDraw)
ZEL_ENUM(THeaderStyle, Byte, hsButtons, hsFlat)
ZEL_ENUM(TSectionTrackState, Byte, tsTrackBegin, tsTrackMove, tsTrackEnd)

using TDrawSectionEvent =
    TClosure<void(THeaderControl* HeaderControl, THeaderSection* Section, const TRect& Rect, bool Pressed)>;
using TSectionNotifyEvent = TClosure<void(THeaderControl* HeaderControl, THeaderSection* Section)>;
using TSectionTrackEvent =
    TClosure<void(THeaderControl* HeaderControl, THeaderSection* Section, Integer Width, TSectionTrackState State)>;
using TSectionDragEvent =
    TClosure<void(TObject* Sender, THeaderSection* FromSection, THeaderSection* ToSection, bool& AllowDrag)>;

class THeaderSection : public TBiDiCollectionItem {
    ZEL_CLASS(THeaderSection, TCollectionItem)
public:
    explicit THeaderSection(TCollection* Collection);
    static void Publish(TClassBuilder<THeaderSection>& c);
    void Assign(TPersistent* Source) override;
    // The section's text, or the class's name while it has none.
    String GetDisplayName() override;

    // Where the section starts and ends in the header's client area.
    Integer GetLeft() const;
    Integer GetRight() const { return GetLeft() + FWidth; }

    TAlignment GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // Whether a click presses the section and fires OnSectionClick.
    bool GetAllowClick() const noexcept { return FAllowClick; }
    void SetAllowClick(bool Value) noexcept { FAllowClick = Value; }
    // Whether the section shares the room the others leave (each AutoSize section an equal part).
    bool GetAutoSize() const noexcept { return FAutoSize; }
    void SetAutoSize(bool Value);
    // The image of the header's Images shown before the text; -1 for none.
    Integer GetImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(Integer Value);
    // The limits of Width; a limit that crosses the other moves it along.
    Integer GetMaxWidth() const noexcept { return FMaxWidth; }
    void SetMaxWidth(Integer Value);
    Integer GetMinWidth() const noexcept { return FMinWidth; }
    void SetMinWidth(Integer Value);
    THeaderSectionStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(THeaderSectionStyle Value);
    const String& GetText() const noexcept { return FText; }
    void SetText(const String& Value);
    Integer GetWidth() const noexcept { return FWidth; }
    // Kept within MinWidth and MaxWidth.
    void SetWidth(Integer Value);

    THeaderControl* GetHeaderControl() const;

protected:
    TControl* GetBiDiParent() const override;

private:
    friend class THeaderControl;
    TAlignment FAlignment = taLeftJustify;
    bool FAllowClick = true;
    bool FAutoSize = false;
    Integer FImageIndex = -1;
    Integer FMaxWidth = 10000;
    Integer FMinWidth = 0;
    THeaderSectionStyle FStyle = hsText;
    String FText;
    Integer FWidth = 50;
};

class THeaderSections : public TCollection {
    ZEL_CLASS(THeaderSections, TCollection)
public:
    explicit THeaderSections(THeaderControl* HeaderControl);

    THeaderSection* Add();
    THeaderSection* GetItems(Integer Index) const;
    void SetItems(Integer Index, THeaderSection* Value);
    THeaderControl* GetHeaderControl() const noexcept { return FHeaderControl; }

protected:
    TPersistent* GetOwner() override;
    void Update(TCollectionItem* Item) override;

private:
    THeaderControl* FHeaderControl;
};

class THeaderControl : public TWinControl {
    ZEL_CLASS(THeaderControl, TWinControl)
public:
    explicit THeaderControl(TComponent* AOwner);
    ~THeaderControl() override;
    static void Publish(TClassBuilder<THeaderControl>& c);

    // The canvas owner-drawn sections paint on while OnDrawSection runs.
    TCanvas* GetCanvas() const noexcept { return FCanvas; }
    // Whether dragging a section moves it to where it is let go (OnSectionDrag may refuse).
    bool GetDragReorder() const noexcept { return FDragReorder; }
    void SetDragReorder(bool Value) noexcept { FDragReorder = Value; }
    // Whether a dragged divider sizes its section as the mouse moves, or only when let go.
    bool GetFullDrag() const noexcept { return FFullDrag; }
    void SetFullDrag(bool Value) noexcept { FFullDrag = Value; }
    // Whether the section under the mouse is drawn hot.
    bool GetHotTrack() const noexcept { return FHotTrack; }
    void SetHotTrack(bool Value);
    TCustomImageList* GetImages() const noexcept { return FImages; }
    void SetImages(TCustomImageList* Value);
    THeaderSections* GetSections() const noexcept { return FSections; }
    void SetSections(THeaderSections* Value) { FSections->Assign(Value); }
    THeaderStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(THeaderStyle Value);

    TDrawSectionEvent GetOnDrawSection() const noexcept { return FOnDrawSection; }
    void SetOnDrawSection(TDrawSectionEvent Value) noexcept { FOnDrawSection = Value; }
    TSectionNotifyEvent GetOnSectionClick() const noexcept { return FOnSectionClick; }
    void SetOnSectionClick(TSectionNotifyEvent Value) noexcept { FOnSectionClick = Value; }
    TSectionDragEvent GetOnSectionDrag() const noexcept { return FOnSectionDrag; }
    void SetOnSectionDrag(TSectionDragEvent Value) noexcept { FOnSectionDrag = Value; }
    TNotifyEvent GetOnSectionEndDrag() const noexcept { return FOnSectionEndDrag; }
    void SetOnSectionEndDrag(TNotifyEvent Value) noexcept { FOnSectionEndDrag = Value; }
    TSectionNotifyEvent GetOnSectionResize() const noexcept { return FOnSectionResize; }
    void SetOnSectionResize(TSectionNotifyEvent Value) noexcept { FOnSectionResize = Value; }
    TSectionTrackEvent GetOnSectionTrack() const noexcept { return FOnSectionTrack; }
    void SetOnSectionTrack(TSectionTrackEvent Value) noexcept { FOnSectionTrack = Value; }

    // The section at X of the client area; nil past the last one.
    THeaderSection* SectionAt(Integer X) const;
    // The section drawn pressed now (held by the mouse), or nil.
    THeaderSection* GetPressedSection() const;
    // The section drawn hot now (HotTrack, under the mouse), or nil.
    THeaderSection* GetHotSection() const;

    void PaintWindow(HDC DC) override;
    void Resize() override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void DrawSection(THeaderSection* Section, const TRect& Rect, bool Pressed);
    virtual void SectionClick(THeaderSection* Section);
    virtual bool SectionDrag(THeaderSection* FromSection, THeaderSection* ToSection);
    virtual void SectionEndDrag();
    virtual void SectionResize(THeaderSection* Section);
    virtual void SectionTrack(THeaderSection* Section, Integer Width, TSectionTrackState State);

private:
    friend class THeaderSections;
    friend class THeaderSection;
    enum class TMode : Byte { None, Tracking, Pressing, Dragging };
    void CMBiDiModeChanged(TMessage& Message);
    void WMMouseLeave(TMessage& Message);
    void SectionsChanged();
    void UpdateAutoSizes();
    void ImagesChanged(TObject* Sender);
    // The section whose divider lies within a few pixels of X (the last such), or nil.
    THeaderSection* DividerAt(Integer X) const;
    Integer IndexOrNone(THeaderSection* Section) const { return Section ? Section->GetIndex() : -1; }
    void SetHot(Integer Index);
    void EndMouse();
    void PaintSection(THeaderSection* Section, const TRect& Rect, bool Pressed, bool Hot);
    TCanvas* FCanvas;
    THeaderSections* FSections;
    TCustomImageList* FImages = nullptr;
    TChangeLink* FImageChangeLink;
    bool FDragReorder = false;
    bool FFullDrag = true;
    bool FHotTrack = false;
    bool FUpdatingAutoSizes = false;
    THeaderStyle FStyle = hsButtons;
    // What the mouse does now, on which section, and from where.
    TMode FMode = TMode::None;
    Integer FSection = -1;
    Integer FDownX = 0;
    Integer FTrackStart = 0;  // the width when the divider was pressed
    Integer FTrackWidth = 0;
    bool FPressedShown = false;
    Integer FHot = -1;
    TDrawSectionEvent FOnDrawSection;
    TSectionNotifyEvent FOnSectionClick;
    TSectionDragEvent FOnSectionDrag;
    TNotifyEvent FOnSectionEndDrag;
    TSectionNotifyEvent FOnSectionResize;
    TSectionTrackEvent FOnSectionTrack;
};
