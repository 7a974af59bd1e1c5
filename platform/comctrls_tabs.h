// Tab controls and page controls. A tab control is a row (or rows) of tabs over a display area;
// the user picks a tab with the mouse, the arrow keys or Ctrl+Tab (Ctrl+Shift+Tab back), which asks
// OnChanging (which may refuse) and then tells OnChange. A change by code asks and tells nothing.
// A page control is a tab control whose tabs are its tab sheets: child controls of which one, the
// active page, shows in the display area.
#pragma once

#include <vector>

#include "platform/comctrls_common.h"
#include "platform/imglist.h"
#include "platform/stringlist.h"

ZEL_ENUM(TTabPosition, Byte, tpTop, tpBottom, tpLeft, tpRight)
ZEL_ENUM(TTabStyle, Byte, tsTabs, tsButtons, tsFlatButtons)

class TCustomTabControl;
class TTabSheet;
class TPageControl;

using TTabChangingEvent = TClosure<void(TObject* Sender, bool& AllowChange)>;
using TDrawTabEvent = TClosure<void(TCustomTabControl* Control, Integer TabIndex, const TRect& Rect, bool Active)>;
using TTabGetImageEvent = TClosure<void(TObject* Sender, Integer TabIndex, Integer& ImageIndex)>;

// A small filled triangle pointing Left, Up, Right or Down in the middle of R: the scroll arrows of
// the tab strip and of the page scroller.
ZEL_ENUM(TArrowDirection, Byte, adLeft, adUp, adRight, adDown)
void DrawScrollArrow(TCanvas* Canvas, const TRect& R, TArrowDirection Direction, bool Enabled);

// ---------------------------------------------------------------------------------------------
// Tab controls

class TCustomTabControl : public TWinControl {
    ZEL_CLASS(TCustomTabControl, TWinControl)
public:
    explicit TCustomTabControl(TComponent* AOwner);
    ~TCustomTabControl() override;
    static void Publish(TClassBuilder<TCustomTabControl>& c);
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    TCanvas* GetCanvas() const noexcept { return FCanvas; }
    // The tab under the client point; -1 where there is none.
    Integer IndexOfTabAt(Integer X, Integer Y);
    // What lies at the client point: a tab (its image or its label), nothing, or a side outside.
    THitTests GetHitTestInfoAt(Integer X, Integer Y);
    // The tab's rectangle in client coordinates (a tab scrolled out of a single row lies outside
    // the strip). An index outside the tabs raises EListError.
    TRect TabRect(Integer Index);
    Integer RowCount();
    // Scrolls a single row of tabs that does not fit by Delta tabs (negative: back).
    void ScrollTabs(Integer Delta);

    // Protected in the library's sense (the ready classes publish them).
    // Where the pages or the content go: the client area less the tabs and the frame.
    TRect GetDisplayRect();
    bool GetHotTrack() const noexcept { return FHotTrack; }
    void SetHotTrack(bool Value);
    TCustomImageList* GetImages() const noexcept { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetMultiLine() const noexcept { return FMultiLine; }
    void SetMultiLine(bool Value);
    // Button styles only: Ctrl+click marks more tabs than the chosen one.
    bool GetMultiSelect() const noexcept { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool GetOwnerDraw() const noexcept { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);
    bool GetRaggedRight() const noexcept { return FRaggedRight; }
    void SetRaggedRight(bool Value);
    // Rows of tabs before the chosen tab's row go to the opposite side of the display area.
    bool GetScrollOpposite() const noexcept { return FScrollOpposite; }
    void SetScrollOpposite(bool Value);
    TTabStyle GetStyle() const noexcept { return FStyle; }
    void SetStyle(TTabStyle Value);
    // 0: as the caption and image need.
    SmallInt GetTabHeight() const noexcept { return FTabHeight; }
    void SetTabHeight(SmallInt Value);
    SmallInt GetTabWidth() const noexcept { return FTabWidth; }
    void SetTabWidth(SmallInt Value);
    // -1 (none) to the last tab; a value outside changes nothing. By code: no events.
    Integer GetTabIndex() const noexcept { return FTabIndex; }
    virtual void SetTabIndex(Integer Value);
    TTabPosition GetTabPosition() const noexcept { return FTabPosition; }
    void SetTabPosition(TTabPosition Value);
    // The tabs' captions, live: changing a line changes the tab.
    TStrings* GetTabs() const noexcept { return FTabs; }
    virtual void SetTabs(TStrings* Value);
    TNotifyEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) noexcept { FOnChange = Value; }
    TTabChangingEvent GetOnChanging() const noexcept { return FOnChanging; }
    void SetOnChanging(TTabChangingEvent Value) noexcept { FOnChanging = Value; }
    TDrawTabEvent GetOnDrawTab() const noexcept { return FOnDrawTab; }
    void SetOnDrawTab(TDrawTabEvent Value) noexcept { FOnDrawTab = Value; }
    TTabGetImageEvent GetOnGetImageIndex() const noexcept { return FOnGetImageIndex; }
    void SetOnGetImageIndex(TTabGetImageEvent Value) noexcept { FOnGetImageIndex = Value; }

    // Whether a tab is marked by a multi-selecting Ctrl+click (button styles).
    bool GetTabMarked(Integer Index);
    // Whether the single row is scrolled, and how far (the first tab in view).
    bool GetScrolling();
    Integer GetFirstVisibleTab() const noexcept { return FFirstVisible; }

    // Overridable steps: the user's switch asks CanChange, then tells Change.
    virtual bool CanChange();
    virtual void Change();
    // Owner drawing: OnDrawTab paints the tab's content on the canvas.
    virtual void DrawTab(Integer TabIndex, const TRect& Rect, bool Active);
    // The tab's image: what DefaultImageIndex gives, as OnGetImageIndex may change it.
    virtual Integer GetImageIndex(Integer TabIndex);
    virtual Integer DefaultImageIndex(Integer TabIndex);
    // Ctrl+Tab: the next tab round the ends, as the user's switch.
    virtual void SelectNextTab(bool GoForward);
    // Whether the tab is drawn highlighted (a page control's highlighted sheet).
    virtual bool IsTabHighlighted(Integer) { return false; }

protected:
    void PaintWindow(HDC DC) override;
    void AdjustClientRect(TRect& Rect) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void FontChanged(TObject* Sender) override;
    void CMDialogKey(TMessage& Message);
    void WMGetDlgCode(TMessage& Message);
    void WMMouseLeave(TMessage& Message);
    // The user picks Index: asked, switched, told. Gives whether it switched.
    bool UserSelect(Integer Index);
    // The tabs changed (lines, captions, count): the rows are laid out again.
    void TabsChanged();
    void LayoutChanged();
    // Scrolls a single row so that the tab is in view.
    void EnsureVisible(Integer Index);

    TStringList* FTabs;
    Integer FTabIndex = -1;
    TCanvas* FCanvas;

private:
    struct TTabPlace {
        Integer Row = 0;      // counted from the display area outwards
        Integer Start = 0;    // along the strip, from its start
        Integer Length = 0;
    };
    void TabsChange(TObject* Sender);
    void Layout();
    bool Vertical() const noexcept { return FTabPosition == tpLeft || FTabPosition == tpRight; }
    // The row thickness across the strip and one tab's natural length along it.
    Integer RowThickness(TCanvas* Measure);
    Integer CaptionLength(TCanvas* Measure, Integer Index);
    Integer StripLength();
    TRect PlaceToRect(const TTabPlace& Place, Integer Shift);
    TRect ArrowRect(bool Forward);
    void PaintTab(Integer Index, bool Active);
    // A setting that changes the layout.
    template <class T>
    void ChangeLayout(T& Field, T Value) {
        if (Field == Value) return;
        Field = Value;
        LayoutChanged();
    }
    bool FLayoutValid = false;
    std::vector<TTabPlace> FPlaces;
    std::vector<bool> FMarked;
    Integer FRows = 1;
    Integer FNearRows = 1;  // rows between the display area and the tab position's side
    Integer FFarRows = 0;   // rows on the other side (ScrollOpposite)
    Integer FThickness = 0;
    Integer FFirstVisible = 0;
    Integer FMaxFirstVisible = 0;
    bool FArrows = false;
    Integer FHotIndex = -1;
    bool FHotTrack = false;
    TCustomImageList* FImages = nullptr;
    TChangeLink* FImageChangeLink;
    bool FMultiLine = false;
    bool FMultiSelect = false;
    bool FOwnerDraw = false;
    bool FRaggedRight = false;
    bool FScrollOpposite = false;
    TTabStyle FStyle = tsTabs;
    SmallInt FTabHeight = 0;
    SmallInt FTabWidth = 0;
    TTabPosition FTabPosition = tpTop;
    TNotifyEvent FOnChange;
    TTabChangingEvent FOnChanging;
    TDrawTabEvent FOnDrawTab;
    TTabGetImageEvent FOnGetImageIndex;
    void ImageListChange(TObject* Sender);
};

class TTabControl : public TCustomTabControl {
    ZEL_CLASS(TTabControl, TCustomTabControl)
public:
    explicit TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}
    static void Publish(TClassBuilder<TTabControl>& c);
};

// ---------------------------------------------------------------------------------------------
// Tab sheets and page controls

class TTabSheet : public TWinControl {
    ZEL_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;  // leaves its page control
    static void Publish(TClassBuilder<TTabSheet>& c);
    // Into a page control it becomes one of its pages; out of it, no page.
    void SetParent(TWinControl* AParent) override;

    TPageControl* GetPageControl() const noexcept { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    // The sheet's place among the visible tabs; -1 when its tab is hidden or it has no page control.
    Integer GetTabIndex();
    bool GetHighlighted() const noexcept { return FHighlighted; }
    void SetHighlighted(bool Value);
    Integer GetImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(Integer Value);
    // The sheet's place among the pages (-1 without a page control); a place outside changes nothing.
    Integer GetPageIndex();
    void SetPageIndex(Integer Value);
    bool GetTabVisible() const noexcept { return FTabVisible; }
    void SetTabVisible(bool Value);
    TNotifyEvent GetOnHide() const noexcept { return FOnHide; }
    void SetOnHide(TNotifyEvent Value) noexcept { FOnHide = Value; }
    TNotifyEvent GetOnShow() const noexcept { return FOnShow; }
    void SetOnShow(TNotifyEvent Value) noexcept { FOnShow = Value; }

protected:
    virtual void DoHide();
    virtual void DoShow();
    void PaintWindow(HDC DC) override;
    void CMTextChanged(TMessage& Message);

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FHighlighted = false;
    Integer FImageIndex = 0;
    bool FTabVisible = true;
    TNotifyEvent FOnHide;
    TNotifyEvent FOnShow;
};

class TPageControl : public TCustomTabControl {
    ZEL_CLASS(TPageControl, TCustomTabControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    static void Publish(TClassBuilder<TPageControl>& c);
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;

    // The next (or previous) page after CurPage, round the ends, skipping hidden tabs when
    // CheckTabVisible; nil when there is none. A CurPage not among the pages starts at the end.
    TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible);
    // As the user would: asks OnChanging, switches, tells OnChange.
    void SelectNextPage(bool GoForward, bool CheckTabVisible = true);

    Integer GetPageCount() const noexcept { return static_cast<Integer>(FPages.size()); }
    // An index outside the pages raises EListError.
    TTabSheet* GetPages(Integer Index) const;
    TTabSheet* GetActivePage() const noexcept { return FActivePage; }
    // By code: the sheets' OnHide and OnShow, no OnChanging or OnChange. A sheet of another page
    // control changes nothing.
    void SetActivePage(TTabSheet* Value);
    Integer GetActivePageIndex() const;
    // Outside the pages: no page is active.
    void SetActivePageIndex(Integer Value);
    void SetTabIndex(Integer Value) override;
    // The tabs follow the sheets; lines cannot be set from outside.
    void SetTabs(TStrings*) override {}

    void Change() override;
    Integer DefaultImageIndex(Integer TabIndex) override;
    bool IsTabHighlighted(Integer TabIndex) override;
    void SelectNextTab(bool GoForward) override;

protected:
    void Loaded() override;
    // The sheets out of sight take the display area too, so each stands ready where it will show.
    void AlignControls(TControl* AControl, TRect& Rect) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void MovePage(TTabSheet* Page, Integer NewIndex);
    // The visible sheets' captions become the tabs; the active page's tab is the tab index.
    void UpdateTabs();
    void ChangeActivePage(TTabSheet* Page);
    TTabSheet* SheetOfTab(Integer TabIndex);
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TTabSheet* FStoredActivePage = nullptr;  // read from a form, shown once loaded
};
