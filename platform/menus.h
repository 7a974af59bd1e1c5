// Menus: trees of menu items with captions, accelerators, check marks, shortcuts and images; the
// menu bar of a form (TMainMenu) and pop-up menus (TPopupMenu) shown in pop-up windows of the
// window system. A chosen item reaches its menu as WM_COMMAND with the item's command number.
#pragma once

#include <vector>

#include "platform/actnlist.h"
#include "platform/lists.h"
#include "platform/shortcuts.h"
#include "platform/types.h"

class TBitmap;
class TCanvas;
class TChangeLink;
class TCustomImageList;
class TMenu;
class TMenuItem;
class TMainMenu;
class TPopupMenu;
class TMenuActionLink;

ZEL_DECLARE_EXCEPTION(EMenuError, Exception);

ZEL_ENUM(TMenuBreak, Byte, mbNone, mbBreak, mbBarBreak)
ZEL_ENUM(TMenuAutoFlag, Byte, maAutomatic, maManual, maParent)
using TMenuItemAutoFlag = TMenuAutoFlag;
ZEL_ENUM(TPopupAlignment, Byte, paLeft, paRight, paCenter)
ZEL_ENUM(TTrackButton, Byte, tbRightButton, tbLeftButton)
ZEL_ENUM(TMenuAnimations, Byte, maLeftToRight, maRightToLeft, maTopToBottom, maBottomToTop, maNone)
using TMenuAnimation = TSet<TMenuAnimations, Byte>;
ZEL_ENUM(TFindItemKind, Byte, fkCommand, fkHandle, fkShortCut)
// The reading order of menus and controls; the Controls unit uses the same type.
ZEL_ENUM(TBiDiMode, Byte, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly)
// What an owner-drawn item (or list entry) is drawn as; the controls' owner drawing shares it.
ZEL_ENUM(TOwnerDrawStateItem, Byte, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault,
         odHotLight, odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit)
using TOwnerDrawState = TSet<TOwnerDrawStateItem, Word>;

using THelpContext = Integer;
using TImageIndex = Integer;

using TMenuChangeEvent = TClosure<void(TObject* Sender, TMenuItem* Source, bool Rebuild)>;
using TMenuDrawItemEvent = TClosure<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    TClosure<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;
using TMenuMeasureItemEvent = TClosure<void(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height)>;

inline constexpr char cHotkeyPrefix = '&';
inline constexpr const char* cLineCaption = "-";

// The caption without its accelerator marks ("&&" stays one "&").
String StripHotkey(const String& Text);
// The accelerator character of a caption (upper case), or 0 when it has none.
char GetHotkey(const String& Text);
// Whether two captions are the same, ignoring accelerator marks and case.
bool AnsiSameCaption(const String& Text1, const String& Text2);

// The link of a menu item to its action: the item shows the action's caption, check mark,
// enabled state, hint, image, shortcut and visibility, and a click executes the action.
class TMenuActionLink : public TActionLink {
    ZEL_CLASS(TMenuActionLink, TActionLink)
public:
    explicit TMenuActionLink(TObject* AClient);

protected:
    void AssignClient(TObject* AClient) override;
    bool IsCaptionLinked() override;
    bool IsCheckedLinked() override;
    bool IsEnabledLinked() override;
    bool IsHelpContextLinked() override;
    bool IsHintLinked() override;
    bool IsGroupIndexLinked() override;
    bool IsImageIndexLinked() override;
    bool IsShortCutLinked() override;
    bool IsVisibleLinked() override;
    void SetCaption(const String& Value) override;
    void SetChecked(bool Value) override;
    void SetEnabled(bool Value) override;
    void SetHelpContext(Integer Value) override;
    void SetHint(const String& Value) override;
    void SetImageIndex(Integer Value) override;
    void SetGroupIndex(Integer Value) override;
    void SetShortCut(TShortCut Value) override;
    void SetVisible(bool Value) override;

    TMenuItem* FClient = nullptr;
};

// One item of a menu, and the sub-menu of its children. Items are owned by the form (or by
// nobody) and held by their parent, which frees the ones still in it; an item is in at most one
// parent, and never inside itself. Children stream as the item's children in forms.
class TMenuItem : public TComponent {
    ZEL_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    // Executes the action (through its link) or, without one, fires OnClick. A disabled item
    // does nothing.
    virtual void Click();
    // Updates the action so the item shows its current state.
    void InitiateAction();

    // Item joins at Index (0 .. Count). EMenuError, and nothing changes, for nil, an item that
    // already has a parent, this item itself or one of its ancestors.
    void Insert(Integer Index, TMenuItem* Item);
    void Add(TMenuItem* Item);
    // Removes the child at Index without freeing it.
    void Delete(Integer Index);
    // Frees every child.
    void Clear();
    // Removes Item (a child) without freeing it; EMenuError when it is not a child.
    void Remove(TMenuItem* Item);
    // The first child whose caption is ACaption (accelerators and case ignored), or nil.
    TMenuItem* Find(const String& ACaption) const;
    Integer IndexOf(const TMenuItem* Item) const;
    // A separator: the caption "-".
    bool IsLine() const;
    // The images the item draws from: the nearest SubMenuImages of its parents, else the menu's.
    TCustomImageList* GetImageList() const;
    TMenu* GetParentMenu() const;
    // Separators at the top or bottom of the children, added when missing; their index.
    Integer NewTopLine();
    Integer NewBottomLine();
    Integer InsertNewLineBefore(TMenuItem* AItem);
    Integer InsertNewLineAfter(TMenuItem* AItem);
    // Gives every child with AutoHotkeys a unique accelerator; true when a caption changed.
    bool RethinkHotkeys();
    // Hides separators at the ends and doubled ones (AutoLineReduction); true when one changed.
    bool RethinkLines();

    TMenuActionLink* GetActionLink() const noexcept { return FActionLink; }
    void SetActionLink(TMenuActionLink* Value);
    // The number WM_COMMAND carries for this item, unique among the live items.
    Word GetCommand() const noexcept { return FCommand; }
    // The menu handle of the item's sub-menu (made on first use).
    HMENU GetHandle() const;
    Integer GetCount() const noexcept { return static_cast<Integer>(FItems.size()); }
    // EMenuError for an index out of range.
    TMenuItem* GetItems(Integer Index) const;
    Integer GetMenuIndex() const;
    // Moves the item among its parent's children (clamped).
    void SetMenuIndex(Integer Value);
    TMenuItem* GetParent() const noexcept { return FParent; }

    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    TMenuItemAutoFlag GetAutoHotkeys() const noexcept { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuItemAutoFlag Value);
    TMenuItemAutoFlag GetAutoLineReduction() const noexcept { return FAutoLineReduction; }
    void SetAutoLineReduction(TMenuItemAutoFlag Value);
    // The item's own picture, drawn where an image would be (made on first use).
    TBitmap* GetBitmap() const;
    void SetBitmap(TBitmap* Value);
    // Whether the item has a picture of its own (a bitmap that is not empty).
    bool IsBitmapStored() const;
    TMenuBreak GetBreak() const noexcept { return FBreak; }
    void SetBreak(TMenuBreak Value);
    const String& GetCaption() const noexcept { return FCaption; }
    void SetCaption(const String& Value);
    bool GetChecked() const noexcept { return FChecked; }
    // Checking a radio item unchecks the other radio items of its GroupIndex among its siblings.
    void SetChecked(bool Value);
    TCustomImageList* GetSubMenuImages() const noexcept { return FSubMenuImages; }
    void SetSubMenuImages(TCustomImageList* Value);
    bool GetDefault() const noexcept { return FDefault; }
    void SetDefault(bool Value);
    bool GetEnabled() const noexcept { return FEnabled; }
    void SetEnabled(bool Value);
    Byte GetGroupIndex() const noexcept { return FGroupIndex; }
    void SetGroupIndex(Byte Value);
    THelpContext GetHelpContext() const noexcept { return FHelpContext; }
    void SetHelpContext(THelpContext Value);
    const String& GetHint() const noexcept { return FHint; }
    void SetHint(const String& Value);
    TImageIndex GetImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(TImageIndex Value);
    bool GetRadioItem() const noexcept { return FRadioItem; }
    void SetRadioItem(bool Value);
    TShortCut GetShortCut() const noexcept { return FShortCut; }
    void SetShortCut(TShortCut Value);
    bool GetVisible() const noexcept { return FVisible; }
    void SetVisible(bool Value);

    TNotifyEvent GetOnClick() const noexcept { return FOnClick; }
    void SetOnClick(TNotifyEvent Value) noexcept { FOnClick = Value; }
    TMenuDrawItemEvent GetOnDrawItem() const noexcept { return FOnDrawItem; }
    void SetOnDrawItem(TMenuDrawItemEvent Value) noexcept { FOnDrawItem = Value; }
    TAdvancedMenuDrawItemEvent GetOnAdvancedDrawItem() const noexcept { return FOnAdvancedDrawItem; }
    void SetOnAdvancedDrawItem(TAdvancedMenuDrawItemEvent Value) noexcept { FOnAdvancedDrawItem = Value; }
    TMenuMeasureItemEvent GetOnMeasureItem() const noexcept { return FOnMeasureItem; }
    void SetOnMeasureItem(TMenuMeasureItemEvent Value) noexcept { FOnMeasureItem = Value; }

    // Owner drawing, when the menu has OwnerDraw: OnMeasureItem may change the size the item
    // takes; OnAdvancedDrawItem (else OnDrawItem, else the standard look) paints it into ARect.
    virtual void MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height);
    virtual void AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel);
    // OnDrawItem, else the standard look.
    virtual void DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected);

    bool HasParent() override;
    TComponent* GetParentComponent() override;
    void GetChildren(TGetChildProc Proc, TComponent* Root) override;
    void ReadState(TReader* Reader) override;

    static void Publish(TClassBuilder<TMenuItem>& c);

protected:
    void SetParentComponent(TComponent* AParent) override;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The menu (or parent) hears of a change: Rebuild when the children changed.
    void MenuChanged(bool Rebuild);
    void DoActionChange(TObject* Sender);

private:
    friend class TMenu;
    friend class TMenuActionLink;
    void TurnSiblingsOff();
    String DisplayName() const;
    void CheckIndex(Integer Index, Integer Extra) const;

    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;  // the menu whose Items is this item (the root only)
    std::vector<TMenuItem*> FItems;
    TMenuActionLink* FActionLink = nullptr;
    Word FCommand = 0;
    mutable HMENU FHandle = 0;
    TMenuItemAutoFlag FAutoHotkeys = maParent;
    TMenuItemAutoFlag FAutoLineReduction = maParent;
    mutable TBitmap* FBitmap = nullptr;
    TMenuBreak FBreak = mbNone;
    String FCaption;
    bool FChecked = false;
    TCustomImageList* FSubMenuImages = nullptr;
    bool FDefault = false;
    bool FEnabled = true;
    Byte FGroupIndex = 0;
    THelpContext FHelpContext = 0;
    String FHint;
    TImageIndex FImageIndex = -1;
    bool FRadioItem = false;
    TShortCut FShortCut = scNone;
    bool FVisible = true;
    TNotifyEvent FOnClick;
    TMenuDrawItemEvent FOnDrawItem;
    TAdvancedMenuDrawItemEvent FOnAdvancedDrawItem;
    TMenuMeasureItemEvent FOnMeasureItem;
};

// A menu: the tree under Items, the images its items draw from, and the window that receives
// its WM_COMMAND messages.
class TMenu : public TComponent {
    ZEL_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;

    // The item whose command number is ACommand clicked; false when the menu has none.
    bool DispatchCommand(Word ACommand);
    // The item whose sub-menu handle is AHandle initiates its action; false when there is none.
    bool DispatchPopup(HMENU AHandle);
    // The item of that command number, sub-menu handle or shortcut, or nil.
    TMenuItem* FindItem(Integer Value, TFindItemKind Kind) const;
    // Whether Item belongs to this menu (or to a menu merged into it).
    virtual bool ContainsItem(const TMenuItem* Item) const;
    THelpContext GetHelpContext(Integer Value, bool ByCommand) const;
    bool IsRightToLeft() const;
    // A key message (WParam the key code, LParam the key data): clicks the enabled item whose
    // shortcut it is; true when one was clicked.
    virtual bool IsShortCut(TMessage& Message);
    // WM_MENUCHAR (WParam's low word the character): Result is MNC_EXECUTE with the index of the
    // visible, enabled item of that accelerator, else MNC_IGNORE.
    void ProcessMenuChar(TMessage& Message);

    TMenuItem* GetItems() const noexcept { return FItems; }
    TCustomImageList* GetImages() const noexcept { return FImages; }
    void SetImages(TCustomImageList* Value);
    TMenuAutoFlag GetAutoHotkeys() const noexcept { return FAutoHotkeys; }
    void SetAutoHotkeys(TMenuAutoFlag Value);
    TMenuAutoFlag GetAutoLineReduction() const noexcept { return FAutoLineReduction; }
    void SetAutoLineReduction(TMenuAutoFlag Value);
    TBiDiMode GetBiDiMode() const noexcept { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    virtual HMENU GetHandle() const;
    bool GetOwnerDraw() const noexcept { return FOwnerDraw; }
    void SetOwnerDraw(bool Value);
    bool GetParentBiDiMode() const noexcept { return FParentBiDiMode; }
    void SetParentBiDiMode(bool Value);
    // The window that receives WM_COMMAND for the menu's items.
    HWND GetWindowHandle() const noexcept { return FWindowHandle; }
    void SetWindowHandle(HWND Value);

    void GetChildren(TGetChildProc Proc, TComponent* Root) override;

    static void Publish(TClassBuilder<TMenu>& c);

protected:
    friend class TMenuItem;
    void SetChildOrder(TComponent* Child, Integer Order) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild);
    // The roots whose items shortcuts are looked for under: Items, and merged menus' Items.
    virtual std::vector<TMenuItem*> ShortCutRoots() const;

    TMenuChangeEvent GetOnChange() const noexcept { return FOnChange; }
    void SetOnChange(TMenuChangeEvent Value) noexcept { FOnChange = Value; }

    TMenuItem* FItems;
    TCustomImageList* FImages = nullptr;
    TChangeLink* FImageChangeLink;
    TMenuAutoFlag FAutoHotkeys = maAutomatic;
    TMenuAutoFlag FAutoLineReduction = maAutomatic;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FOwnerDraw = false;
    bool FParentBiDiMode = true;
    HWND FWindowHandle = 0;
    TMenuChangeEvent FOnChange;

private:
    void ImagesChanged(TObject* Sender);
};

// The menu bar of a form. The form draws the bar (PaintMenuBar) into the top of its window and
// hands it presses (MenuBarClick) and Alt+accelerator keys (MenuBarKey); a top-level item with
// children drops its sub-menu down in a pop-up window, one without is clicked. Commands go to
// WindowHandle as WM_COMMAND.
class TMainMenu : public TMenu {
    ZEL_CLASS(TMainMenu, TMenu)
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;

    // Menu's top-level items join this menu's by GroupIndex: an item of a group this menu has
    // replaces that group's items, the others go in group order. Unmerge puts back what was.
    void Merge(TMainMenu* Menu);
    void Unmerge(TMainMenu* Menu);
    void SetOle2MenuHandle(HMENU Handle);

    bool GetAutoMerge() const noexcept { return FAutoMerge; }
    void SetAutoMerge(bool Value);

    // The items the bar shows: the visible top-level items of this menu and of the menus merged
    // into it, in GroupIndex order; a group that a merged menu has is shown from that menu only.
    std::vector<TMenuItem*> MenuBarItems() const;
    // The bar: its height, the rectangles of MenuBarItems inside Bar, painting (Hot: the index
    // of the item shown highlighted, -1 none) and the item at a point.
    static Integer MenuBarHeight();
    std::vector<TRect> MenuBarItemRects(const TRect& Bar) const;
    void PaintMenuBar(HDC DC, const TRect& Bar, Integer Hot = -1) const;
    // The index (in MenuBarItems) of the item at ClientPos of Wnd, -1 for none.
    Integer MenuBarHitTest(HWND Wnd, TPoint ClientPos) const;
    // The bar lies at the top of Wnd's client area, MenuBarHeight high.
    static TRect MenuBarRect(HWND Wnd);
    // Paints the bar through a DC of Wnd.
    void PaintMenuBar(HWND Wnd) const;
    // A press at ClientPos: drops the item's sub-menu down or clicks it; false off the items.
    bool MenuBarClick(HWND Wnd, TPoint ClientPos);
    // WM_SYSCHAR (Alt+character): the top-level item of that accelerator drops down or is
    // clicked; false when no item has it.
    bool MenuBarKey(HWND Wnd, TMessage& Message);
    // Item Index of MenuBarItems drops its sub-menu down (ByKey: its first item highlighted) or,
    // without children, is chosen; false for an index off the bar.
    bool MenuBarSelect(HWND Wnd, Integer Index, bool ByKey);

    bool ContainsItem(const TMenuItem* Item) const override;

    static void Publish(TClassBuilder<TMainMenu>& c);

    using TMenu::GetOnChange;
    using TMenu::SetOnChange;

private:
    friend class TMenu;
    std::vector<TMenuItem*> ShortCutRoots() const override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    bool FAutoMerge = false;
    HMENU FOle2Menu = 0;
    std::vector<TMainMenu*> FMerged;  // menus merged in, in order
};

// A menu that pops up in a window of its own at a screen point: the controls pop theirs up on a
// right click when AutoPopup is set. While it shows, the mouse and the keys (arrows, Enter,
// Escape, accelerators) choose from it; a chosen item reaches the pop-up list's window as
// WM_COMMAND and is clicked.
class TPopupMenu : public TMenu {
    ZEL_CLASS(TPopupMenu, TMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // OnPopup, then the menu's window at (X, Y) as Alignment places it, kept on the screen.
    virtual void Popup(Integer X, Integer Y);
    // Closes the menu's windows, if it shows.
    void CloseMenu();
    // Whether the menu's window shows now.
    bool IsShowing() const noexcept;
    // The window of the deepest open level (0 when closed), for tests and hosts.
    HWND GetPopupWindow() const noexcept;

    TPoint GetPopupPoint() const noexcept { return FPopupPoint; }
    TComponent* GetPopupComponent() const noexcept { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value);
    TPopupAlignment GetAlignment() const noexcept { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) noexcept { FAlignment = Value; }
    bool GetAutoPopup() const noexcept { return FAutoPopup; }
    void SetAutoPopup(bool Value) noexcept { FAutoPopup = Value; }
    THelpContext GetHelpContext() const noexcept { return FHelpContext; }
    void SetHelpContext(THelpContext Value) noexcept { FHelpContext = Value; }
    using TMenu::GetHelpContext;
    TMenuAnimation GetMenuAnimation() const noexcept { return FMenuAnimation; }
    void SetMenuAnimation(TMenuAnimation Value) noexcept { FMenuAnimation = Value; }
    TTrackButton GetTrackButton() const noexcept { return FTrackButton; }
    void SetTrackButton(TTrackButton Value) noexcept { FTrackButton = Value; }

    TNotifyEvent GetOnPopup() const noexcept { return FOnPopup; }
    void SetOnPopup(TNotifyEvent Value) noexcept { FOnPopup = Value; }
    using TMenu::GetOnChange;
    using TMenu::SetOnChange;

    static void Publish(TClassBuilder<TPopupMenu>& c);

protected:
    virtual void DoPopup(TObject* Sender);
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TPoint FPopupPoint;
    TComponent* FPopupComponent = nullptr;
    TPopupAlignment FAlignment = paLeft;
    bool FAutoPopup = true;
    THelpContext FHelpContext = 0;
    TMenuAnimation FMenuAnimation;
    TTrackButton FTrackButton = tbRightButton;
    TNotifyEvent FOnPopup;
};

// The pop-up menus that exist, and the hidden window that receives their WM_COMMAND messages
// and hands each to the menu that has the item. Only pop-up menus join it.
class TPopupList : public TList {
    ZEL_CLASS(TPopupList, TList)
public:
    TPopupList() = default;
    ~TPopupList() override;

    // EMenuError for nil or anything that is not a live TPopupMenu; a menu joins once.
    void Add(TPopupMenu* Popup);
    void Remove(TPopupMenu* Popup);
    // The window for the menus' commands (made on first use).
    HWND GetWindow();

private:
    void WndProc(HWND Wnd, TMessage& Message);
    HWND FWindow = 0;
};

// The one list of pop-up menus (made on first use).
TPopupList* PopupList();

// What the opener of an item's pop-up (PopupMenuItem) hears while it shows, so that it can act as
// a bar of menus does. The mouse and step events answer true when the opener took the input (it
// closed the pop-up, or opened another in its place); false lets the pop-up carry on.
//   OnMouse: the mouse moved (Press false) or was pressed at a screen point off every level; a
//            press nobody takes closes the pop-up.
//   OnStep:  Left (-1) or Right (+1) with no deeper level to close and no sub-menu to open.
//   OnClose: the pop-up closed, whatever closed it (Sender: the item whose children it showed).
using TMenuTrackMouseEvent = TClosure<bool(TPoint ScreenPos, bool Press)>;
using TMenuTrackStepEvent = TClosure<bool(Integer Step)>;
struct TMenuTracking {
    TMenuTrackMouseEvent OnMouse;
    TMenuTrackStepEvent OnStep;
    TNotifyEvent OnClose;
};

// Opens the children of Parent, an item of a menu, as a pop-up at a screen point (kept on the
// screen) in place of any menu open now: their actions update, then it takes the mouse and the
// keys as any pop-up does. A chosen item closes it and reaches Target as WM_COMMAND with the
// item's command, for Target to hand to the item's menu (DispatchCommand). HotFirst: the first
// item highlighted, as when a key opens it. False, and nothing opens, for nil, an item in no
// menu, or one without visible children. An opener that goes closes its pop-up first.
bool PopupMenuItem(TMenuItem* Parent, TPoint ScreenPos, HWND Target, bool HotFirst,
                   const TMenuTracking& Tracking = {});
// The window showing Parent's children while they pop up (at any level), 0 when they do not.
HWND MenuItemPopupWindow(const TMenuItem* Parent);
// Closes the open menu if it shows Parent's children.
void CloseMenuItemPopup(const TMenuItem* Parent);

// The messages the menus answer.
inline constexpr Integer MNC_IGNORE = 0;
inline constexpr Integer MNC_CLOSE = 1;
inline constexpr Integer MNC_EXECUTE = 2;
inline constexpr Integer MNC_SELECT = 3;

// Items built in one expression, as menus are often made in code.
TMenuItem* NewItem(const String& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled, TNotifyEvent AOnClick,
                   THelpContext HelpContext, const String& AName);
TMenuItem* NewLine();

// The unit's start-up: main menus, pop-up menus and their items become known to the reader by
// class name, so a form file can hold them. Calling it again does nothing more.
void MenusInitialization();
