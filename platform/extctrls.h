// The ExtCtrls unit: the extra controls of a form. Shapes, paint boxes, images and bevels are
// graphic controls; the timer ticks from the window system's timers on its clock; panels, radio
// groups, notebooks, headers, splitters and control bars are the windowed and layout controls.
// Everything paints from the theme table and takes input only as the window system delivers it.
#pragma once

#include <vector>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/stdctrls.h"

ZEL_ENUM(TShapeType, Byte, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle)
ZEL_ENUM(TBevelStyle, Byte, bsLowered, bsRaised)
ZEL_ENUM(TBevelShape, Byte, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer)
using TPanelBevel = TBevelCut;
ZEL_ENUM(TResizeStyle, Byte, rsNone, rsLine, rsUpdate, rsPattern)
ZEL_ENUM(TBandPaintOption, Byte, bpoGrabber, bpoFrame)
using TBandPaintOptions = TSet<TBandPaintOption, Byte>;

// The splitter's own resize question (the control's OnCanResize asks about width and height).
using TSplitterCanResizeEvent = TClosure<void(TObject* Sender, Integer& NewSize, bool& Accept)>;
using TSectionEvent = TClosure<void(TObject* Sender, Integer ASection, Integer AWidth)>;
using TBandDragEvent = TClosure<void(TObject* Sender, TControl* Control, bool& Drag)>;
using TBandInfoEvent =
    TClosure<void(TObject* Sender, TControl* Control, TRect& Insets, Integer& PreferredSize, Integer& RowCount)>;
using TBandMoveEvent = TClosure<void(TObject* Sender, TControl* Control, TRect& ARect)>;
using TBandPaintEvent =
    TClosure<void(TObject* Sender, TControl* Control, TCanvas* Canvas, TRect& ARect, TBandPaintOptions& Options)>;

// ---------------------------------------------------------------------------------------------
// Shapes, paint boxes, images and bevels

class TShape : public TGraphicControl {
    ZEL_CLASS(TShape, TGraphicControl)
public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;
    static void Publish(TClassBuilder<TShape>& c);

    TBrush* GetBrush() const noexcept { return FBrush; }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    TPen* GetPen() const noexcept { return FPen; }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TShapeType GetShape() const noexcept { return FShape; }
    void SetShape(TShapeType Value);
    // The pen or brush changed: repaint.
    void StyleChanged(TObject* Sender);

protected:
    void Paint() override;

private:
    TPen* FPen;
    TBrush* FBrush;
    TShapeType FShape = stRectangle;
};

class TPaintBox : public TGraphicControl {
    ZEL_CLASS(TPaintBox, TGraphicControl)
public:
    explicit TPaintBox(TComponent* AOwner);
    static void Publish(TClassBuilder<TPaintBox>& c);

    TNotifyEvent GetOnPaint() const noexcept { return FOnPaint; }
    void SetOnPaint(TNotifyEvent Value) noexcept { FOnPaint = Value; }

protected:
    // The canvas gets the box's font and colour, then OnPaint draws.
    void Paint() override;

private:
    TNotifyEvent FOnPaint;
};

class TImage : public TGraphicControl {
    ZEL_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    static void Publish(TClassBuilder<TImage>& c);

    // The canvas of the picture's bitmap. An empty picture gets a bitmap of the image's size
    // first; a picture holding another kind of graphic raises EInvalidOperation.
    TCanvas* GetCanvas();
    bool GetCenter() const noexcept { return FCenter; }
    void SetCenter(bool Value);
    bool GetIncrementalDisplay() const noexcept { return FIncrementalDisplay; }
    void SetIncrementalDisplay(bool Value) noexcept { FIncrementalDisplay = Value; }
    TPicture* GetPicture() const noexcept { return FPicture; }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool GetProportional() const noexcept { return FProportional; }
    void SetProportional(bool Value);
    bool GetStretch() const noexcept { return FStretch; }
    void SetStretch(bool Value);
    bool GetTransparent() const noexcept { return FTransparent; }
    void SetTransparent(bool Value);
    void SetAutoSize(bool Value) override;
    TProgressEvent GetOnProgress() const noexcept { return FOnProgress; }
    void SetOnProgress(TProgressEvent Value) noexcept { FOnProgress = Value; }

    // Where the picture is drawn, as Stretch, Proportional and Center place it.
    TRect DestRect();

protected:
    void Paint() override;
    bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;

private:
    void PictureChanged(TObject* Sender);
    void PictureProgress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                         const String& Msg);
    TPicture* FPicture;
    bool FCenter = false;
    bool FIncrementalDisplay = false;
    bool FProportional = false;
    bool FStretch = false;
    bool FTransparent = false;
    bool FPictureChanging = false;  // the graphic's Transparent set from here tells of a change again
    TProgressEvent FOnProgress;
};

class TBevel : public TGraphicControl {
    ZEL_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* AOwner);
    static void Publish(TClassBuilder<TBevel>& c);

    TBevelShape GetShape() const noexcept { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(TBevelStyle Value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// ---------------------------------------------------------------------------------------------
// The timer: OnTimer every Interval milliseconds of the window system's clock while Enabled.
// It runs only with an interval above 0 and a handler; a change of Enabled, Interval or OnTimer
// starts it afresh. An exception from OnTimer goes to the application's HandleException (without
// an application it passes on).

class TTimer : public TComponent {
    ZEL_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    static void Publish(TClassBuilder<TTimer>& c);

    bool GetEnabled() const noexcept { return FEnabled; }
    void SetEnabled(bool Value);
    Cardinal GetInterval() const noexcept { return FInterval; }
    void SetInterval(Cardinal Value);
    TNotifyEvent GetOnTimer() const noexcept { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);
    // Whether a window-system timer is set now.
    bool GetRunning() const noexcept { return FRunning; }

protected:
    virtual void Timer();
    void Loaded() override;

private:
    void UpdateTimer();
    void WndProc(HWND Wnd, TMessage& Message);
    HWND FWindowHandle = 0;
    bool FEnabled = true;
    bool FRunning = false;
    Cardinal FInterval = 1000;
    TNotifyEvent FOnTimer;
};

// ---------------------------------------------------------------------------------------------
// Panels: a caption on a face with an outer and an inner bevel.

class TCustomPanel : public TCustomControl {
    ZEL_CLASS(TCustomPanel, TCustomControl)
public:
    explicit TCustomPanel(TComponent* AOwner);
    static void Publish(TClassBuilder<TCustomPanel>& c);

    // Protected in the library's sense (the ready class publishes them). The bevels are the
    // panel's own, apart from the windowed control's BevelKind bevels.
    TAlignment GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TPanelBevel GetBevelInner() const noexcept { return FPanelInner; }
    void SetBevelInner(TPanelBevel Value);
    TPanelBevel GetBevelOuter() const noexcept { return FPanelOuter; }
    void SetBevelOuter(TPanelBevel Value);
    TBevelWidth GetBevelWidth() const noexcept { return FPanelBevelWidth; }
    // At least 1.
    void SetBevelWidth(TBevelWidth Value);
    TBorderWidth GetBorderWidth() const noexcept { return TWinControl::GetBorderWidth(); }
    void SetBorderWidth(TBorderWidth Value);
    TBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetFullRepaint() const noexcept { return FFullRepaint; }
    void SetFullRepaint(bool Value) noexcept { FFullRepaint = Value; }
    // A locked panel stays where it is when an embedded object would replace it (kept for forms).
    bool GetLocked() const noexcept { return FLocked; }
    void SetLocked(bool Value) noexcept { FLocked = Value; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void AdjustClientRect(TRect& Rect) override;
    void Paint() override;
    void CMTextChanged(TMessage& Message);

private:
    TAlignment FAlignment = taCenter;
    TPanelBevel FPanelInner = bvNone;
    TPanelBevel FPanelOuter = bvRaised;
    TBevelWidth FPanelBevelWidth = 1;
    TBorderStyle FBorderStyle = bsNone;
    bool FFullRepaint = true;
    bool FLocked = false;
};

class TPanel : public TCustomPanel {
    ZEL_CLASS(TPanel, TCustomPanel)
public:
    explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
    static void Publish(TClassBuilder<TPanel>& c);
};

// Draws a bevel of the theme's highlight and shadow into Rect, Width pixels deep, and moves
// Rect inside it (bvNone draws nothing and leaves Rect).
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width);

// ---------------------------------------------------------------------------------------------
// Radio groups: a group box whose Items are radio buttons of its own, in Columns.

class TCustomRadioGroup : public TCustomGroupBox {
    ZEL_CLASS(TCustomRadioGroup, TCustomGroupBox)
public:
    explicit TCustomRadioGroup(TComponent* AOwner);
    ~TCustomRadioGroup() override;
    // The buttons follow: they are disabled with the group.
    void SetEnabled(bool Value) override;
    void Resize() override;

    // Protected in the library's sense.
    // 1 to 16; a value outside is brought inside.
    Integer GetColumns() const noexcept { return FColumns; }
    void SetColumns(Integer Value);
    // -1 (none) to the last item; a value outside is brought inside, as the library does.
    Integer GetItemIndex() const noexcept { return FItemIndex; }
    void SetItemIndex(Integer Value);
    TStrings* GetItems() const noexcept { return FItems; }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    // The radio buttons, one per item (for tests and hosts).
    Integer GetButtonCount() const noexcept { return static_cast<Integer>(FButtons.size()); }
    TRadioButton* GetButtons(Integer Index) const;

protected:
    void Loaded() override;
    void FontChanged(TObject* Sender) override;

private:
    friend class TGroupButton;
    void ItemsChange(TObject* Sender);
    void ButtonClick(TObject* Sender);
    void ButtonKeyDown(TRadioButton* Button, Word& Key, TShiftState Shift);
    void UpdateTabStops();
    void UpdateButtons();
    void ArrangeButtons();
    TStringList* FItems;
    std::vector<TRadioButton*> FButtons;
    Integer FColumns = 1;
    Integer FItemIndex = -1;
    bool FUpdating = false;  // the buttons are being set to the index: no clicks
};

class TRadioGroup : public TCustomRadioGroup {
    ZEL_CLASS(TRadioGroup, TCustomRadioGroup)
public:
    explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
    static void Publish(TClassBuilder<TRadioGroup>& c);
};

// ---------------------------------------------------------------------------------------------
// Notebooks: pages on top of each other, one showing.

class TPage : public TCustomControl {
    ZEL_CLASS(TPage, TCustomControl)
public:
    explicit TPage(TComponent* AOwner);
    ~TPage() override;  // leaves its notebook's pages
    static void Publish(TClassBuilder<TPage>& c);
    void ReadState(TReader* Reader) override;

protected:
    void Paint() override;
};

class TNotebook : public TCustomControl {
    ZEL_CLASS(TNotebook, TCustomControl)
public:
    explicit TNotebook(TComponent* AOwner);
    ~TNotebook() override;
    static void Publish(TClassBuilder<TNotebook>& c);
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void ReadState(TReader* Reader) override;

    // The caption of the page showing ("" with none); a name no page has changes nothing, as
    // the library does.
    String GetActivePage() const;
    void SetActivePage(const String& Value);
    // An index outside the pages changes nothing, as the library does.
    Integer GetPageIndex() const noexcept { return FPageIndex; }
    void SetPageIndex(Integer Value);
    // The pages' captions; adding, deleting and renaming lines adds, frees and renames pages.
    TStrings* GetPages() const noexcept { return FAccess; }
    void SetPages(TStrings* Value) { FAccess->Assign(Value); }
    TNotifyEvent GetOnPageChanged() const noexcept { return FOnPageChanged; }
    void SetOnPageChanged(TNotifyEvent Value) noexcept { FOnPageChanged = Value; }

    Integer GetPageCount() const noexcept { return static_cast<Integer>(FPageList.size()); }
    TPage* GetPage(Integer Index) const;

protected:
    void Loaded() override;

private:
    friend class TPage;
    friend class TNotebookPages;
    TPage* NewPage(Integer Index, const String& Caption);
    void DeletePage(Integer Index);
    void AdoptPage(TPage* Page);  // a page the reader made
    void ForgetPage(TPage* Page);  // a page that goes
    std::vector<TPage*> FPageList;
    TStrings* FAccess;
    Integer FPageIndex = -1;
    bool FClearedForReading = false;
    TNotifyEvent FOnPageChanged;
};

// ---------------------------------------------------------------------------------------------
// Headers: sections side by side, sized by dragging their right edge.

class THeader : public TCustomControl {
    ZEL_CLASS(THeader, TCustomControl)
public:
    explicit THeader(TComponent* AOwner);
    ~THeader() override;
    static void Publish(TClassBuilder<THeader>& c);

    // Outside the sections: EStringListError, as the list of sections gives.
    Integer GetSectionWidth(Integer X) const;
    // A negative width is taken as 0.
    void SetSectionWidth(Integer X, Integer Value);
    bool GetAllowResize() const noexcept { return FAllowResize; }
    void SetAllowResize(bool Value) noexcept { FAllowResize = Value; }
    TBorderStyle GetBorderStyle() const noexcept { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TStrings* GetSections() const noexcept { return FSections; }
    void SetSections(TStrings* Value) { FSections->Assign(Value); }
    TSectionEvent GetOnSizing() const noexcept { return FOnSizing; }
    void SetOnSizing(TSectionEvent Value) noexcept { FOnSizing = Value; }
    TSectionEvent GetOnSized() const noexcept { return FOnSized; }
    void SetOnSized(TSectionEvent Value) noexcept { FOnSized = Value; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    virtual void Sizing(Integer ASection, Integer AWidth);
    virtual void Sized(Integer ASection, Integer AWidth);

private:
    void SectionsChange(TObject* Sender);
    // The section whose right edge lies within a few pixels of X; -1 for none.
    Integer EdgeAt(Integer X) const;
    TStringList* FSections;
    std::vector<Integer> FWidths;
    bool FAllowResize = true;
    TBorderStyle FBorderStyle = bsSingle;
    Integer FSizingSection = -1;
    Integer FSizingOffset = 0;  // from the press to the section's right edge
    TSectionEvent FOnSizing;
    TSectionEvent FOnSized;
};

// ---------------------------------------------------------------------------------------------
// Splitters: dragging one resizes the control aligned to the same side just before it.

class TSplitter : public TGraphicControl {
    ZEL_CLASS(TSplitter, TGraphicControl)
public:
    explicit TSplitter(TComponent* AOwner);
    static void Publish(TClassBuilder<TSplitter>& c);

    bool GetAutoSnap() const noexcept { return FAutoSnap; }
    void SetAutoSnap(bool Value) noexcept { FAutoSnap = Value; }
    bool GetBeveled() const noexcept { return FBeveled; }
    void SetBeveled(bool Value);
    // The smallest size the neighbour may get (at least 1); below it AutoSnap closes it.
    TConstraintSize GetMinSize() const noexcept { return FMinSize; }
    void SetMinSize(TConstraintSize Value);
    TResizeStyle GetResizeStyle() const noexcept { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle Value) noexcept { FResizeStyle = Value; }
    TSplitterCanResizeEvent GetOnCanResize() const noexcept { return FOnSplitCanResize; }
    void SetOnCanResize(TSplitterCanResizeEvent Value) noexcept { FOnSplitCanResize = Value; }
    TNotifyEvent GetOnMoved() const noexcept { return FOnMoved; }
    void SetOnMoved(TNotifyEvent Value) noexcept { FOnMoved = Value; }
    TNotifyEvent GetOnPaint() const noexcept { return FOnPaint; }
    void SetOnPaint(TNotifyEvent Value) noexcept { FOnPaint = Value; }

    // The control the splitter resizes now (found afresh at each press).
    TControl* ResizeControl();

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    using TGraphicControl::CanResize;  // the control's own question about width and height
    virtual bool CanResize(Integer& NewSize);
    virtual bool DoCanResize(Integer& NewSize);
    virtual void Moved();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool Horizontal() const noexcept { return FAlign == alLeft || FAlign == alRight; }
    // The neighbour's size for the splitter moved to client position X, Y of its own.
    Integer SizeFor(Integer X, Integer Y) const;
    void UpdateCursor();
    void ApplySize();
    TControl* FControl = nullptr;  // the neighbour while a drag lasts
    Integer FDownPos = 0;          // where the press was, on the axis that moves
    Integer FOldSize = -1, FNewSize = 0, FMaxSize = 0;
    bool FAutoSnap = true;
    bool FBeveled = false;
    TConstraintSize FMinSize = 30;
    TResizeStyle FResizeStyle = rsPattern;
    TSplitterCanResizeEvent FOnSplitCanResize;
    TNotifyEvent FOnMoved;
    TNotifyEvent FOnPaint;
};

// ---------------------------------------------------------------------------------------------
// Control bars: every child is a band with a grabber, in rows of RowSize; dragging a band by
// its grabber moves it within its row or into another.

class TCustomControlBar : public TCustomControl {
    ZEL_CLASS(TCustomControlBar, TCustomControl)
public:
    explicit TCustomControlBar(TComponent* AOwner);
    ~TCustomControlBar() override;

    // Places every band in its row, each asking OnBandInfo for its insets and OnBandMove for its
    // place.
    void StickControls();

    TPicture* GetPicture() const noexcept { return FPicture; }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    // Protected in the library's sense.
    // Whether controls dragged onto the bar dock there.
    bool GetAutoDock() const noexcept { return FAutoDock; }
    void SetAutoDock(bool Value) noexcept { FAutoDock = Value; }
    // Whether a band dragged out of the bar leaves it and floats.
    bool GetAutoDrag() const noexcept { return FAutoDrag; }
    void SetAutoDrag(bool Value) noexcept { FAutoDrag = Value; }
    Integer GetRowSize() const noexcept { return FRowSize; }
    // At least 1.
    void SetRowSize(Integer Value);
    bool GetRowSnap() const noexcept { return FRowSnap; }
    void SetRowSnap(bool Value);
    TBandDragEvent GetOnBandDrag() const noexcept { return FOnBandDrag; }
    void SetOnBandDrag(TBandDragEvent Value) noexcept { FOnBandDrag = Value; }
    TBandInfoEvent GetOnBandInfo() const noexcept { return FOnBandInfo; }
    void SetOnBandInfo(TBandInfoEvent Value) noexcept { FOnBandInfo = Value; }
    TBandMoveEvent GetOnBandMove() const noexcept { return FOnBandMove; }
    void SetOnBandMove(TBandMoveEvent Value) noexcept { FOnBandMove = Value; }
    TBandPaintEvent GetOnBandPaint() const noexcept { return FOnBandPaint; }
    void SetOnBandPaint(TBandPaintEvent Value) noexcept { FOnBandPaint = Value; }
    TNotifyEvent GetOnPaint() const noexcept { return FOnPaint; }
    void SetOnPaint(TNotifyEvent Value) noexcept { FOnPaint = Value; }

    // The band's rectangle with its grabber and frame (client coordinates).
    TRect BandRect(TControl* Control);

protected:
    void Paint() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    virtual bool DoBandDrag(TControl* Control);
    virtual void DoBandInfo(TControl* Control, TRect& Insets, Integer& PreferredSize, Integer& RowCount);
    virtual void DoBandMove(TControl* Control, TRect& ARect);
    virtual void DoBandPaint(TControl* Control, TCanvas* Canvas, TRect& ARect, TBandPaintOptions& Options);
    void DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TRect InsetsOf(TControl* Control);
    TControl* BandAt(Integer X, Integer Y);
    void PictureChanged(TObject* Sender);
    TPicture* FPicture;
    bool FAutoDock = true;
    bool FAutoDrag = true;
    Integer FRowSize = 26;
    bool FRowSnap = true;
    bool FSticking = false;
    TControl* FDragControl = nullptr;
    TPoint FDragOffset{};  // from the band's corner to the press
    TBandDragEvent FOnBandDrag;
    TBandInfoEvent FOnBandInfo;
    TBandMoveEvent FOnBandMove;
    TBandPaintEvent FOnBandPaint;
    TNotifyEvent FOnPaint;
};

class TControlBar : public TCustomControlBar {
    ZEL_CLASS(TControlBar, TCustomControlBar)
public:
    explicit TControlBar(TComponent* AOwner) : TCustomControlBar(AOwner) {}
    static void Publish(TClassBuilder<TControlBar>& c);
};

// Registers the unit's classes with the reader, and takes them back.
void ExtCtrlsInitialization();
void ExtCtrlsFinalization();
