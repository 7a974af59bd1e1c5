// Cool bars: bands in rows, each holding a control that the band sizes and places, with a
// gripper, an image and a text before it. A band starts a new row when it breaks; the user moves
// and sizes bands by dragging their grippers, within a row or into another, and maximises one by
// clicking (or double-clicking) its gripper.
#pragma once

#include <vector>

#include "platform/collections.h"
#include "platform/comctrls_common.h"
#include "platform/toolwin.h"

class TCoolBar;
class TCoolBands;

ZEL_ENUM(TCoolBandMaximize, Byte, bmNone, bmClick, bmDblClick)

// ---------------------------------------------------------------------------------------------
// TCoolBand

class TCoolBand : public TCollectionItem {
    ZEL_CLASS(TCoolBand, TCollectionItem)
public:
    explicit TCoolBand(TCollection* Collection);
    ~TCoolBand() override;
    static void Publish(TClassBuilder<TCoolBand>& c);
    void Assign(TPersistent* Source) override;
    String GetDisplayName() override;

    TCoolBar* GetCoolBar() const;
    // The height the band takes: its row's.
    Integer GetHeight() const noexcept { return FBounds.Height(); }
    // Where the band lies on the bar (client coordinates).
    TRect GetBounds() const noexcept { return FBounds; }

    TBitmap* GetBitmap() const noexcept { return FBitmap; }
    void SetBitmap(TBitmap* Value);
    TBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetBreak() const noexcept { return FBreak; }
    void SetBreak(bool Value);
    TColor GetColor() const noexcept { return FColor; }
    void SetColor(TColor Value);
    TWinControl* GetControl() const noexcept { return FControl; }
    // The control joins the bar; the bar itself, one of its parents, or a control another band
    // holds is refused (EInvalidOperation), and nothing changes.
    void SetControl(TWinControl* Value);
    bool GetFixedBackground() const noexcept { return FFixedBackground; }
    void SetFixedBackground(bool Value);
    bool GetFixedSize() const noexcept { return FFixedSize; }
    void SetFixedSize(bool Value);
    bool GetHorizontalOnly() const noexcept { return FHorizontalOnly; }
    void SetHorizontalOnly(bool Value);
    TImageIndex GetImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(TImageIndex Value);
    Integer GetMinHeight() const noexcept { return FMinHeight; }
    void SetMinHeight(Integer Value);
    Integer GetMinWidth() const noexcept { return FMinWidth; }
    void SetMinWidth(Integer Value);
    bool GetParentBitmap() const noexcept { return FParentBitmap; }
    void SetParentBitmap(bool Value);
    bool GetParentColor() const noexcept { return FParentColor; }
    void SetParentColor(bool Value);
    const String& GetText() const noexcept { return FText; }
    void SetText(const String& Value);
    // Whether the band shows (a band that is HorizontalOnly hides on a vertical bar).
    bool GetVisible() const noexcept { return FVisible; }
    void SetVisible(bool Value);
    bool Showing() const;
    Integer GetWidth() const noexcept { return FWidth; }
    void SetWidth(Integer Value);

    bool IsColorStored() const { return !FParentColor; }
    bool IsBitmapStored() const;

private:
    friend class TCoolBar;
    friend class TCoolBands;
    void BitmapChanged(TObject* Sender);
    void ShowControl();

    TWinControl* FControl = nullptr;
    TBitmap* FBitmap;
    TBorderStyle FBorderStyle = bsNone;
    bool FBreak = true;
    bool FFixedBackground = true;
    bool FFixedSize = false;
    bool FHorizontalOnly = false;
    bool FParentBitmap = true;
    bool FParentColor = true;
    bool FVisible = true;
    TColor FColor = clBtnFace;
    TImageIndex FImageIndex = -1;
    Integer FMinHeight = 25;
    Integer FMinWidth = 0;
    Integer FWidth = 0;
    String FText;
    TRect FBounds;  // set by the bar's layout
};

// ---------------------------------------------------------------------------------------------
// TCoolBands

class TCoolBands : public TCollection {
    ZEL_CLASS(TCoolBands, TCollection)
public:
    explicit TCoolBands(TCoolBar* CoolBar);
    TCoolBand* Add() { return static_cast<TCoolBand*>(TCollection::Add()); }
    // The band whose control is AControl, or nil.
    TCoolBand* FindBand(TControl* AControl) const;
    TCoolBar* GetCoolBar() const noexcept { return FCoolBar; }
    TCoolBand* GetItems(Integer Index) const { return static_cast<TCoolBand*>(TCollection::GetItems(Index)); }
    // The bands in order, without one still being made (a new item joins the collection, which
    // tells the bar, before its own constructor has run).
    std::vector<TCoolBand*> Built() const;
    void SetItems(Integer Index, TCoolBand* Value) { TCollection::SetItems(Index, Value); }

protected:
    TPersistent* GetOwner() override;
    void Update(TCollectionItem* Item) override;
    // A band that leaves leaves the bar's rows and drag at once, before any update comes.
    void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
    TCoolBar* FCoolBar;
};

// ---------------------------------------------------------------------------------------------
// TCoolBar

class TCoolBar : public TToolWindow {
    ZEL_CLASS(TCoolBar, TToolWindow)
public:
    explicit TCoolBar(TComponent* AOwner);
    ~TCoolBar() override;
    static void Publish(TClassBuilder<TCoolBar>& c);

    TBorderStyle GetBandBorderStyle() const noexcept { return FBandBorderStyle; }
    void SetBandBorderStyle(TBorderStyle Value);
    TCoolBandMaximize GetBandMaximize() const noexcept { return FBandMaximize; }
    void SetBandMaximize(TCoolBandMaximize Value) noexcept { FBandMaximize = Value; }
    TCoolBands* GetBands() const noexcept { return FBands; }
    void SetBands(TCoolBands* Value) { FBands->Assign(Value); }
    TBitmap* GetBitmap() const noexcept { return FBitmap; }
    void SetBitmap(TBitmap* Value);
    bool GetFixedOrder() const noexcept { return FFixedOrder; }
    void SetFixedOrder(bool Value) noexcept { FFixedOrder = Value; }
    bool GetFixedSize() const noexcept { return FFixedSize; }
    void SetFixedSize(bool Value);
    TCustomImageList* GetImages() const noexcept { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetShowText() const noexcept { return FShowText; }
    void SetShowText(bool Value);
    bool GetVertical() const noexcept { return FVertical; }
    void SetVertical(bool Value);
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }

    // How many rows the visible bands make.
    Integer RowCount() const noexcept { return static_cast<Integer>(FRows.size()); }
    // The gripper of a band (client coordinates): where a press moves or sizes it.
    TRect GripRect(const TCoolBand* Band) const;
    // Lays the bands out again and repaints.
    void BandsChanged();
    // Gives a band all of its row that the others' minimum widths leave (the user's maximise).
    void MaximizeBand(TCoolBand* Band);

    void PaintWindow(HDC DC) override;

protected:
    void AlignControls(TControl* AControl, TRect& Rect) override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    virtual void Change();
    void CMControlListChange(TMessage& Message);

private:
    friend class TCoolBand;
    friend class TCoolBands;
    void BandLeaving(const TCollectionItem* Band);  // compared, never read
    struct TRow {
        Integer Top = 0, Bottom = 0;  // across the rows (logical)
        std::vector<TCoolBand*> Bands;
    };
    // Logical coordinates run along the rows (x) and across them (y); a vertical bar swaps them.
    TRect Physical(const TRect& R) const noexcept;
    TPoint Logical(TPoint P) const noexcept;
    TRect LogicalClient(Integer Width, Integer Height);
    Integer HeaderWidth(const TCoolBand* Band) const;
    Integer MinBandWidth(const TCoolBand* Band) const;
    Integer NaturalHeight(const TCoolBand* Band) const;
    // The rows of the visible bands for a client of that size; Place moves the controls too.
    std::vector<TRow> LayOut(Integer Width, Integer Height, bool Place);
    TCoolBand* GripAt(TPoint Logical) const;
    const TRow* RowOf(const TCoolBand* Band) const;
    // The user's drag: sizing within the row or moving to another; true when the layout changed.
    bool DragTo(TPoint Logical);
    bool MoveToRow(TCoolBand* Band, Integer RowIndex, Integer X);
    void ImagesChanged(TObject* Sender);
    void BitmapChanged(TObject* Sender);
    void ForgetControl(const void* Control);  // compared, never read
    void PaintBand(TCanvas* Canvas, TCoolBand* Band, bool LastInRow);

    TCoolBands* FBands;
    TBitmap* FBitmap;
    TChangeLink* FImageLink;
    TControlCanvas* FCanvas;
    TCustomImageList* FImages = nullptr;
    TBorderStyle FBandBorderStyle = bsSingle;
    TCoolBandMaximize FBandMaximize = bmClick;
    bool FFixedOrder = false;
    bool FFixedSize = false;
    bool FShowText = true;
    bool FVertical = false;
    bool FLayingOut = false;
    std::vector<TRow> FRows;
    TCoolBand* FDragBand = nullptr;
    Integer FDragOffset = 0;  // from the band's left edge to the press (logical)
    TPoint FDragStart{};      // where the press was (client coordinates)
    bool FDragMoved = false;  // the press became a drag: no click follows
    TNotifyEvent FOnChange;
};
