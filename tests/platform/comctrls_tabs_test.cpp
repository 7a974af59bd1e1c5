// Tab controls and page controls driven as a person and a program would: tabs clicked and switched
// with Ctrl+Tab (a switch the user makes is asked and told, one by code is neither), hidden tabs,
// reordered pages, rows and scroll arrows, hit tests, owner drawing, and the list errors of
// indexes outside the tabs and pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "platform/classreg.h"
#include "platform/comctrls.h"
#include "platform/input.h"
#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/textform.h"
#include "platform/visualunits.h"

namespace {

// What the tab controls and sheets tell, in order.
class TTabLog : public TObject {
    ZEL_CLASS(TTabLog, TObject)
public:
    // The tests compare this list whole, so a missing event, an extra one or a changed order each
    // fails.
    std::vector<String> Heard;
    // Makes Changing refuse the switch. The event is still written down first, so a refused switch
    // reads {"changing"} with nothing after it.
    bool Refuse = false;
    void Changing(TObject*, bool& AllowChange) {
        Heard.push_back("changing");
        // AllowChange is written only to refuse. Otherwise it keeps the value the control passed
        // in, so an allowed switch depends on the control starting it as true.
        if (Refuse) AllowChange = false;
    }
    void Change(TObject*) { Heard.push_back("change"); }
    // The cast is unchecked: Hide and Show may be bound only to events whose sender is a
    // component. The entry holds the sender's name, so a sheet needs one to be told apart.
    void Hide(TObject* Sender) { Heard.push_back("hide " + static_cast<TComponent*>(Sender)->GetName()); }
    void Show(TObject* Sender) { Heard.push_back("show " + static_cast<TComponent*>(Sender)->GetName()); }
    // Tab indexes in the order they were drawn, kept apart from Heard so that painting never
    // disturbs the list of switch events.
    std::vector<Integer> Drawn;
    void DrawTab(TCustomTabControl* Control, Integer TabIndex, const TRect& Rect, bool Active) {
        Drawn.push_back(TabIndex);
        Control->GetCanvas()->TextOut(Rect.Left + 2, Rect.Top + 2, Active ? "*" : "-");
    }
    // The answer is shifted by 10 so that it cannot be mistaken for the tab's own index: tab 1
    // gives image 11.
    void GetImageIndex(TObject*, Integer TabIndex, Integer& ImageIndex) { ImageIndex = 10 + TabIndex; }
};

class ComCtrlsTabsTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 420, 300));
    }
    // A page control with three sheets, each telling its hide and show.
    TPageControl* ThreePages() {
        auto* Pages = Add<TPageControl>(Bounds(10, 10, 300, 200));
        for (const char* Name : {"Sheet1", "Sheet2", "Sheet3"}) {
            // Root owns the sheet, while SetPageControl below decides where it stands. That is why
            // Root->DestroyComponents() can clear the sheets away between cases.
            auto* Sheet = new TTabSheet(Root);
            // No caption is set here, yet the tabs read "Sheet1", "Sheet2" and "Sheet3": the
            // caption follows the name. Tests that compare the tabs' comma text rely on this.
            Sheet->SetName(Name);
            Sheet->SetPageControl(Pages);
            Sheet->SetOnHide(TNotifyEvent::Bind<&TTabLog::Hide>(&Log));
            Sheet->SetOnShow(TNotifyEvent::Bind<&TTabLog::Show>(&Log));
        }
        Pages->SetOnChanging(TTabChangingEvent::Bind<&TTabLog::Changing>(&Log));
        Pages->SetOnChange(TNotifyEvent::Bind<&TTabLog::Change>(&Log));
        return Pages;
    }
    // A click in the middle of a tab, through the window system; the clock moves on so that the
    // next click is no double click.
    static void ClickTab(TCustomTabControl* Tabs, Integer Index) {
        // Index counts tabs, not pages: with the second of three sheets hidden, index 1 is the
        // third sheet. The rectangle is asked for at each click, so it follows scrolling and
        // changes of layout.
        const TRect R = Tabs->TabRect(Index);
        InputClick(Tabs->GetHandle(), {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
        ProcessPendingMessages();
        GetVirtualClock()->Advance(1000);
    }
    // The key goes to the window that has the focus, so callers set the focus first. Like ClickTab
    // this is static, because the case tables call it from lambdas that capture nothing.
    static void Keys(Word Key, TInputModifiers Modifiers) {
        InputKeyPress(Key, Modifiers);
        ProcessPendingMessages();
    }
    TTabLog Log;
};

// Each case builds a new page control on Sheet1, does one thing to it, and compares the events
// heard and the page left active. The user's ways of switching expect "changing" first and
// "change" last; the setters called by code expect neither.
TEST_F(ComCtrlsTabsTest, AUserSwitchIsAskedAndToldAndASwitchByCodeOnlyHidesAndShows) {
    struct TCase {
        const char* Name;
        bool Refuse;
        std::function<void(TPageControl*)> Act;
        std::vector<String> Heard;
        Integer Active;
    } Cases[] = {
        {"a click on a tab", false, [](TPageControl* P) { ClickTab(P, 1); },
         {"changing", "hide Sheet1", "show Sheet2", "change"}, 1},
        {"a click refused", true, [](TPageControl* P) { ClickTab(P, 2); }, {"changing"}, 0},
        {"a click on the active tab", false, [](TPageControl* P) { ClickTab(P, 0); }, {}, 0},
        {"Ctrl+Tab", false,
         [](TPageControl* P) {
             InputFocus(P->GetHandle());
             Keys(VK_TAB, imCtrl);
         },
         {"changing", "hide Sheet1", "show Sheet2", "change"}, 1},
        {"Ctrl+Shift+Tab round the start", false,
         [](TPageControl* P) {
             // Going back from page 0 wraps to the last page, so the expected index is 2.
             InputFocus(P->GetHandle());
             Keys(VK_TAB, imCtrl | imShift);
         },
         {"changing", "hide Sheet1", "show Sheet3", "change"}, 2},
        {"Ctrl+Tab refused", true,
         [](TPageControl* P) {
             InputFocus(P->GetHandle());
             Keys(VK_TAB, imCtrl);
         },
         {"changing"}, 0},
        {"the right arrow key", false,
         [](TPageControl* P) {
             InputFocus(P->GetHandle());
             Keys(VK_RIGHT, 0);
         },
         {"changing", "hide Sheet1", "show Sheet2", "change"}, 1},
        {"SelectNextPage back", false, [](TPageControl* P) { P->SelectNextPage(false); },
         {"changing", "hide Sheet1", "show Sheet3", "change"}, 2},
        {"ActivePage by code", false, [](TPageControl* P) { P->SetActivePage(P->GetPages(2)); },
         {"hide Sheet1", "show Sheet3"}, 2},
        {"ActivePageIndex by code", false, [](TPageControl* P) { P->SetActivePageIndex(1); },
         {"hide Sheet1", "show Sheet2"}, 1},
        {"TabIndex by code", false, [](TPageControl* P) { P->SetTabIndex(1); }, {"hide Sheet1", "show Sheet2"}, 1},
        {"ActivePageIndex outside: no page", false, [](TPageControl* P) { P->SetActivePageIndex(7); },
         {"hide Sheet1"}, -1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The sheets of the last case belong to Root and bear the same names, so they must go
        // before ThreePages makes them again.
        Root->DestroyComponents();
        TPageControl* Pages = ThreePages();
        ASSERT_EQ(Pages->GetActivePageIndex(), 0);  // the first page a page control gets shows
        // Building the pages and freeing the old ones may have told events of their own. Clearing
        // here leaves just what the action causes.
        Log.Heard.clear();
        // Set anew for each case, so that a refusing case does not make the next one refuse too.
        Log.Refuse = C.Refuse;
        C.Act(Pages);
        EXPECT_EQ(Log.Heard, C.Heard);
        EXPECT_EQ(Pages->GetActivePageIndex(), C.Active);
        // Page index and tab index agree here because no tab is hidden; with no page active both
        // are -1.
        EXPECT_EQ(Pages->GetTabIndex(), C.Active);
        // When Active is -1 no index equals it, so this asks that every sheet be hidden.
        for (Integer I = 0; I < Pages->GetPageCount(); ++I) EXPECT_EQ(Pages->GetPages(I)->GetVisible(), I == C.Active);
    }
}

TEST_F(ComCtrlsTabsTest, CtrlTabReachesThePageControlFromAControlOnItsPage) {
    TPageControl* Pages = ThreePages();
    // The edit stands on page 0, the page that shows, so it can take the focus before the key is
    // pressed.
    auto* Edit = Add<TEdit>(Bounds(5, 5, 80, 22), Pages->GetPages(0));
    InputFocus(Edit->GetHandle());
    Keys(VK_TAB, imCtrl);
    EXPECT_EQ(Pages->GetActivePageIndex(), 1);
    // The edit went out of sight with its page: the focus is not left on it.
    EXPECT_NE(GetFocus(), Edit->GetHandle());
    // A plain Tab is the form's, not the pages'.
    Keys(VK_TAB, 0);
    EXPECT_EQ(Pages->GetActivePageIndex(), 1);
}

TEST_F(ComCtrlsTabsTest, AHiddenTabLeavesTheTabsAndTheOrderOfPagesIsTheOrderOfTabs) {
    TPageControl* Pages = ThreePages();
    // The sheets are held by pointer because their indexes change below: Third starts as page 2
    // and later becomes page 0.
    TTabSheet* Second = Pages->GetPages(1);
    TTabSheet* Third = Pages->GetPages(2);
    // Hiding a tab takes the sheet out of the tabs but not out of the pages. Second keeps page
    // index 1 and gets tab index -1, while Third stays page 2 and moves up to tab 1.
    Second->SetTabVisible(false);
    EXPECT_EQ(Pages->GetTabs()->GetCommaText(), "Sheet1,Sheet3");
    EXPECT_EQ(Second->GetTabIndex(), -1);
    EXPECT_EQ(Third->GetTabIndex(), 1);
    EXPECT_EQ(Second->GetPageIndex(), 1);
    // The last argument says whether pages with hidden tabs are passed over. Forward from page 0
    // that gives Third when true and Second when false.
    EXPECT_EQ(Pages->FindNextPage(Pages->GetPages(0), true, true), Third);
    EXPECT_EQ(Pages->FindNextPage(Pages->GetPages(0), true, false), Second);
    EXPECT_EQ(Pages->FindNextPage(nullptr, true, true), Pages->GetPages(0));  // not a page: from the end
    // A click on the second tab now reaches the third sheet.
    ClickTab(Pages, 1);
    EXPECT_EQ(Pages->GetActivePage(), Third);

    // The pages now run Sheet3, Sheet1, Sheet2. Sheet2 is still hidden, so two tabs remain, in the
    // order of their pages.
    Third->SetPageIndex(0);
    EXPECT_EQ(Pages->GetPages(0), Third);
    EXPECT_EQ(Pages->GetTabs()->GetCommaText(), "Sheet3,Sheet1");
    EXPECT_EQ(Pages->GetTabIndex(), 0);  // the active page keeps its tab
    Third->SetPageIndex(5);              // outside: nothing moves
    EXPECT_EQ(Third->GetPageIndex(), 0);

    // A sheet moved to another page control leaves this one; freed, it leaves it too.
    auto* Other = Add<TPageControl>(Bounds(10, 220, 200, 60));
    // Third is the active page when it leaves, so both controls must choose again: Other shows its
    // first page, and Pages falls back to Sheet1.
    Third->SetPageControl(Other);
    EXPECT_EQ(Pages->GetPageCount(), 2);
    EXPECT_EQ(Other->GetActivePage(), Third);
    EXPECT_EQ(Pages->GetActivePage(), Pages->GetPages(0));  // the next page shows where it left
    // Page 0 is Sheet1, the last sheet with a tab. Freeing it leaves Second alone, whose tab is
    // hidden.
    Pages->GetPages(0)->Free();
    EXPECT_EQ(Pages->GetPageCount(), 1);
    EXPECT_EQ(Pages->GetActivePage(), nullptr);  // no other tab: a page whose tab is hidden does not show
    EXPECT_FALSE(Second->GetVisible());
    // The caption changes while the sheet has no tab to carry it. It must be kept by the sheet and
    // used when the tab comes back on the next line.
    Second->SetCaption("Renamed");
    Second->SetTabVisible(true);
    EXPECT_EQ(Pages->GetTabs()->GetCommaText(), "Renamed");
}

TEST_F(ComCtrlsTabsTest, IndexesOutsideTheTabsAndPagesRaiseTheListErrorAndChangeNothing) {
    TPageControl* Pages = ThreePages();
    auto* Tabs = Add<TTabControl>(Bounds(10, 220, 300, 60));
    Tabs->GetTabs()->SetCommaText("One,Two");
    // Index is the text expected inside the message, so "-1" checks that a negative index is
    // reported as it was given.
    struct TCase {
        const char* Name;
        std::function<void()> Act;
        const char* Index;
    } Cases[] = {
        {"TabRect past the end", [&] { (void)Tabs->TabRect(2); }, "2"},
        {"TabRect negative", [&] { (void)Tabs->TabRect(-1); }, "-1"},
        {"a page control's TabRect", [&] { (void)Pages->TabRect(3); }, "3"},
        {"Pages past the end", [&] { (void)Pages->GetPages(3); }, "3"},
        {"Pages negative", [&] { (void)Pages->GetPages(-1); }, "-1"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A plain try block is used because the message is checked as well as the type. If the
        // action returns normally, ADD_FAILURE records it; an exception of another type is not
        // caught here.
        try {
            C.Act();
            ADD_FAILURE() << "no error";
        } catch (const EListError& E) {
            EXPECT_EQ(E.Message(), Fmt(rtl::SListIndexError, {C.Index}));
        }
        // Checked after each case, so an action that raised but had already moved a tab or page
        // would show at once under its own name.
        EXPECT_EQ(Tabs->GetTabIndex(), 0);
        EXPECT_EQ(Pages->GetActivePageIndex(), 0);
        EXPECT_EQ(Pages->GetPageCount(), 3);
    }
}

TEST_F(ComCtrlsTabsTest, ATabControlsTabsAreLiveAndOnlyTheUsersSwitchIsAsked) {
    auto* Tabs = Add<TTabControl>(Bounds(10, 10, 300, 120));
    Tabs->SetOnChanging(TTabChangingEvent::Bind<&TTabLog::Changing>(&Log));
    Tabs->SetOnChange(TNotifyEvent::Bind<&TTabLog::Change>(&Log));
    // With no tabs there is nothing to choose, which is told as -1.
    EXPECT_EQ(Tabs->GetTabIndex(), -1);
    Tabs->GetTabs()->SetCommaText("Red,Green,Blue");
    EXPECT_EQ(Tabs->GetTabIndex(), 0);  // the first tab added is chosen
    const TRect Before = Tabs->TabRect(1);
    Tabs->GetTabs()->SetStrings(0, "A much longer red");
    EXPECT_GT(Tabs->TabRect(1).Left, Before.Left);  // the caption's change moved the next tab

    // An index outside is treated differently here than by a page control's ActivePageIndex: with
    // three tabs, 5 leaves tab 2 chosen, while an outside ActivePageIndex leaves no page active.
    Tabs->SetTabIndex(2);
    Tabs->SetTabIndex(5);  // outside: nothing changes
    EXPECT_EQ(Tabs->GetTabIndex(), 2);
    EXPECT_TRUE(Log.Heard.empty());
    ClickTab(Tabs, 1);
    EXPECT_EQ(Tabs->GetTabIndex(), 1);
    EXPECT_EQ(Log.Heard, (std::vector<String>{"changing", "change"}));
    InputFocus(Tabs->GetHandle());
    Log.Heard.clear();
    // From tab 1 the first press reaches tab 2 and the second wraps to tab 0. Each press is a
    // switch of its own, so the pair of events is heard twice.
    Keys(VK_TAB, imCtrl);
    Keys(VK_TAB, imCtrl);  // round the end
    EXPECT_EQ(Tabs->GetTabIndex(), 0);
    EXPECT_EQ(Log.Heard, (std::vector<String>{"changing", "change", "changing", "change"}));
    // Deleting from the end keeps the remaining indexes valid. The chosen tab 0 goes last, and the
    // index then returns to -1.
    Tabs->GetTabs()->Delete(2);
    Tabs->GetTabs()->Delete(1);
    Tabs->GetTabs()->Delete(0);
    EXPECT_EQ(Tabs->GetTabIndex(), -1);
}

TEST_F(ComCtrlsTabsTest, TabsStandOnEachSideWithTheDisplayAreaBesideThem) {
    auto* Tabs = Add<TTabControl>(Bounds(10, 10, 300, 200));
    Tabs->GetTabs()->SetCommaText("One,Two");
    struct TCase {
        TTabPosition Position;
        // Whether the tab lies before the display area on the axis the position names.
        std::function<bool(const TRect& Tab, const TRect& Display)> Beside;
    } Cases[] = {
        {tpTop, [](const TRect& T, const TRect& D) { return T.Bottom <= D.Top && T.Top >= 0; }},
        {tpBottom, [](const TRect& T, const TRect& D) { return T.Top >= D.Bottom && T.Bottom <= 200; }},
        {tpLeft, [](const TRect& T, const TRect& D) { return T.Right <= D.Left && T.Left >= 0; }},
        {tpRight, [](const TRect& T, const TRect& D) { return T.Left >= D.Right && T.Right <= 300; }},
    };
    // One control is turned through the four positions, so each layout is also reached from the
    // one before. The 200 and 300 in the lambdas are the height and width given to the control
    // above.
    for (const auto& C : Cases) {
        SCOPED_TRACE(static_cast<int>(C.Position));
        Tabs->SetTabPosition(C.Position);
        const TRect Display = Tabs->GetDisplayRect();
        EXPECT_FALSE(IsRectEmpty(Display));
        for (Integer I = 0; I < 2; ++I) EXPECT_TRUE(C.Beside(Tabs->TabRect(I), Display));
        EXPECT_TRUE(IsRectEmpty(IntersectRect(Tabs->TabRect(0), Tabs->TabRect(1))));
        const TRect Tab = Tabs->TabRect(1);
        // TabRect and IndexOfTabAt must agree: the middle of tab 1's rectangle has to lead back to
        // index 1.
        EXPECT_EQ(Tabs->IndexOfTabAt((Tab.Left + Tab.Right) / 2, (Tab.Top + Tab.Bottom) / 2), 1);
    }
}

TEST_F(ComCtrlsTabsTest, TabWidthAndTabHeightSizeEveryTabAndAPageShownByCodeComesIntoView) {
    auto* Tabs = Add<TTabControl>(Bounds(10, 10, 300, 100));
    Tabs->GetTabs()->SetCommaText("A,Rather long caption,C");
    Tabs->SetTabWidth(50);
    Tabs->SetTabHeight(30);
    // The captions differ much in length, so equal widths show that the set size overrides the one
    // measured from the text.
    for (Integer I = 0; I < 3; ++I) {
        EXPECT_EQ(Tabs->TabRect(I).Width(), 50);
        EXPECT_EQ(Tabs->TabRect(I).Height(), 30);
    }
    // The display area starts at 36: a margin of 2 above the tab, the tab's height of 30, and a
    // gap of 4 below it.
    EXPECT_EQ(Tabs->GetDisplayRect().Top, 2 + 30 + 4);

    auto* Pages = Add<TPageControl>(Bounds(10, 120, 160, 100));
    for (const char* Caption : {"First", "Second", "Third", "Fourth", "Fifth"}) {
        auto* Sheet = new TTabSheet(Root);
        Sheet->SetCaption(Caption);
        Sheet->SetPageControl(Pages);
    }
    // The checks below mean something only if the five tabs do not fit in a width of 160, so the
    // test stops here if they do.
    ASSERT_TRUE(Pages->GetScrolling());
    Pages->SetActivePageIndex(4);
    EXPECT_GT(Pages->GetFirstVisibleTab(), 0);
    // The right edge may reach 124 at most: 160 less a border of 2 and two arrows of 17 each.
    EXPECT_LE(Pages->TabRect(4).Right, 160 - 2 - 2 * 17);
}

TEST_F(ComCtrlsTabsTest, TabsThatDoNotFitWrapIntoRowsOrScrollBetweenArrows) {
    auto* Tabs = Add<TTabControl>(Bounds(10, 10, 200, 150));
    Tabs->GetTabs()->SetCommaText("January,February,March,April,May,June");
    // One row: arrows at its end, and ScrollTabs moves the first tab in view.
    EXPECT_EQ(Tabs->RowCount(), 1);
    EXPECT_TRUE(Tabs->GetScrolling());
    // Kept to show that TabRect takes scrolling into account: once the row has scrolled, tab 0
    // lies further left than it did.
    const Integer FirstLeft = Tabs->TabRect(0).Left;
    Tabs->ScrollTabs(2);
    EXPECT_EQ(Tabs->GetFirstVisibleTab(), 2);
    EXPECT_LT(Tabs->TabRect(0).Left, FirstLeft);
    // Scrolling back by more than there is stops at the first tab: 2 - 10 gives 0, not a negative
    // index.
    Tabs->ScrollTabs(-10);
    EXPECT_EQ(Tabs->GetFirstVisibleTab(), 0);
    // A click on the forward arrow scrolls by one tab, choosing none.
    InputClick(Tabs->GetHandle(), {200 - 2 - 8, Tabs->TabRect(0).Top + 5});
    // The click was at x = 190, inside the last 17 units before the border at 198, where the
    // forward arrow stands.
    ProcessPendingMessages();
    EXPECT_EQ(Tabs->GetFirstVisibleTab(), 1);
    EXPECT_EQ(Tabs->GetTabIndex(), 0);
    // Choosing a tab out of view by code brings it into view.
    Tabs->SetTabIndex(5);
    EXPECT_GT(Tabs->GetFirstVisibleTab(), 1);
    EXPECT_LE(Tabs->TabRect(5).Right, 200 - 2 - 2 * 17);  // left of the arrows

    Tabs->SetMultiLine(true);
    EXPECT_FALSE(Tabs->GetScrolling());
    // Kept for the comparison below: RaggedRight changes the width of the tabs but not how they
    // are shared out among the rows.
    const Integer Rows = Tabs->RowCount();
    EXPECT_GT(Rows, 1);
    // The chosen tab's row stands next to the display area; full rows fill the strip's length.
    EXPECT_EQ(Tabs->TabRect(5).Bottom, Tabs->GetDisplayRect().Top - 4);
    // The tabs are on top, so a larger Top is nearer to the display area. Tab 0 must therefore
    // stand in another row than tab 5, which the ScrollOpposite check below also needs.
    EXPECT_GT(Tabs->TabRect(5).Top, Tabs->TabRect(0).Top);  // the other rows stand behind it
    const Integer Stretched = Tabs->TabRect(0).Width();
    Tabs->SetRaggedRight(true);
    EXPECT_EQ(Tabs->RowCount(), Rows);
    EXPECT_LT(Tabs->TabRect(0).Width(), Stretched);
    // ScrollOpposite: the rows before the chosen one go to the other side of the display.
    Tabs->SetScrollOpposite(true);
    EXPECT_GE(Tabs->TabRect(0).Top, Tabs->GetDisplayRect().Bottom);
}

TEST_F(ComCtrlsTabsTest, HitTestsImagesAndOwnerDrawing) {
    auto* Images = new TImageList(Root);
    Images->SetWidth(16);
    Images->SetHeight(16);
    TBitmap Strip;
    // The strip is 320 wide and is cut into 20 images of 16, indexes 0 to 19. The indexes that
    // GetImageIndex gives for the two tabs, 10 and 11, are among them.
    Strip.SetSize(16 * 20, 16);
    Images->Add(&Strip, nullptr);
    auto* Tabs = Add<TTabControl>(Bounds(10, 10, 300, 120));
    Tabs->GetTabs()->SetCommaText("One,Two");
    Tabs->SetImages(Images);
    Tabs->SetOnGetImageIndex(TTabGetImageEvent::Bind<&TTabLog::GetImageIndex>(&Log));
    EXPECT_EQ(Tabs->GetImageIndex(1), 11);
    // Measured after the images are set, since the points below are taken from a tab that holds
    // both an image and a caption.
    const TRect Tab = Tabs->TabRect(1);
    const Integer Middle = (Tab.Top + Tab.Bottom) / 2;
    // The points are in the control's own coordinates, 300 by 120. Left + 8 is the middle of an
    // image 16 wide; {310, 130} is past both edges and so expects two flags, while {-3, 50} is
    // outside on one axis only.
    struct TCase {
        const char* Name;
        TPoint At;
        THitTests Expected;
    } Cases[] = {
        {"the image", {Tab.Left + 8, Middle}, THitTests{htOnItem, htOnIcon}},
        {"the caption", {Tab.Right - 6, Middle}, THitTests{htOnItem, htOnLabel}},
        {"the display area", {150, 100}, THitTests{htNowhere}},
        {"left of the control", {-3, 50}, THitTests{htToLeft}},
        {"below and right", {310, 130}, THitTests{htToRight, htBelow}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The sets are compared as wholes, so a flag too many fails as well as one missing.
        EXPECT_EQ(Tabs->GetHitTestInfoAt(C.At.X, C.At.Y), C.Expected);
    }
    EXPECT_EQ(Tabs->IndexOfTabAt(150, 100), -1);
    // An image list freed leaves the tabs without images.
    Images->Free();
    EXPECT_EQ(Tabs->GetImages(), nullptr);

    Tabs->SetOnDrawTab(TDrawTabEvent::Bind<&TTabLog::DrawTab>(&Log));
    UpdateAllWindows();
    EXPECT_TRUE(Log.Drawn.empty());  // drawn by the control until OwnerDraw
    Tabs->SetOwnerDraw(true);
    UpdateAllWindows();
    EXPECT_EQ(Log.Drawn, (std::vector<Integer>{1, 0}));  // the chosen tab last, over its neighbours
}

TEST_F(ComCtrlsTabsTest, WithHotTrackTheTabUnderTheMouseIsDrawnApartUntilTheMouseLeaves) {
    auto* Tabs = Add<TTabControl>(Bounds(10, 10, 300, 80));
    Tabs->GetTabs()->SetCommaText("One,Two");
    const TRect Tab = Tabs->TabRect(1);
    // The pixels of tab 1 as the control paints them now.
    auto Picture = [&] {
        // The control is painted into a fresh bitmap at each call, so the pixels show its state at
        // that moment and do not depend on whether the screen has been repainted.
        TBitmap Target;
        Target.SetSize(300, 80);
        Tabs->PaintTo(Target.GetCanvas()->GetHandle(), 0, 0);
        std::vector<TColor> Pixels;
        for (Integer Y = Tab.Top; Y < Tab.Bottom; ++Y)
            for (Integer X = Tab.Left; X < Tab.Right; ++X) Pixels.push_back(Target.GetCanvas()->GetPixels(X, Y));
        return Pixels;
    };
    // The picture to compare with, taken before HotTrack is set and before the mouse is moved in
    // this test.
    const auto Plain = Picture();
    struct TCase {
        bool HotTrack;
        bool Apart;
    } Cases[] = {{false, false}, {true, true}};
    // The first case makes the same mouse move with HotTrack off and expects no difference. This
    // shows that in the second case the change comes from HotTrack and not from the mouse alone.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.HotTrack);
        Tabs->SetHotTrack(C.HotTrack);
        InputMouseMove(Tabs->GetHandle(), {(Tab.Left + Tab.Right) / 2, (Tab.Top + Tab.Bottom) / 2});
        ProcessPendingMessages();
        EXPECT_EQ(Picture() != Plain, C.Apart);
        // This point lies outside the control, which covers 10 to 310 across and 10 to 90 down in
        // Root, so the mouse leaves the tab.
        InputMouseMove(Root->GetHandle(), {400, 250});
        ProcessPendingMessages();
        EXPECT_EQ(Picture(), Plain);
    }
}

TEST_F(ComCtrlsTabsTest, ButtonTabsMarkMoreTabsWithCtrlWhenMultiSelecting) {
    auto* Tabs = Add<TTabControl>(Bounds(10, 10, 300, 60));
    Tabs->GetTabs()->SetCommaText("Bold,Italic,Underline");
    Tabs->SetStyle(tsButtons);
    Tabs->SetMultiSelect(true);
    const TRect R = Tabs->TabRect(2);
    // ClickTab takes no modifiers, so the click is sent directly, a little inside the tab's
    // corner.
    InputClick(Tabs->GetHandle(), {R.Left + 5, R.Top + 5}, TInputButton::Left, imCtrl);
    ProcessPendingMessages();
    EXPECT_TRUE(Tabs->GetTabMarked(2));
    // Marking is not choosing: tab 2 is marked while tab 0, chosen when the tabs were added, stays
    // chosen.
    EXPECT_EQ(Tabs->GetTabIndex(), 0);
    // Without MultiSelect a Ctrl+click is a plain choice.
    Tabs->SetMultiSelect(false);
    GetVirtualClock()->Advance(1000);
    const TRect R1 = Tabs->TabRect(1);
    InputClick(Tabs->GetHandle(), {R1.Left + 5, R1.Top + 5}, TInputButton::Left, imCtrl);
    ProcessPendingMessages();
    EXPECT_EQ(Tabs->GetTabIndex(), 1);
    EXPECT_FALSE(Tabs->GetTabMarked(1));
}

// ---------------------------------------------------------------------------------------------
// Form files

class TTabsForm : public TWinControl {
    // Adds nothing to TWinControl but a class of its own, to serve as the root component that is
    // written and read back.
    ZEL_CLASS(TTabsForm, TWinControl)
public:
    explicit TTabsForm(TComponent* AOwner) : TWinControl(AOwner) {}
};

// Builds a form, writes it as text, reads that into an empty second form and writes it again.
// Equal texts show that nothing written was lost or changed; the checks after that look at the
// objects themselves, where a mistake made alike in both writings would show.
TEST(ComCtrlsTabsStreaming, APageControlsSheetsAndTheirControlsReadBackAsWritten) {
    InitializeVisualUnits();
    RegisterClass(TTabsForm::StaticClass());
    // The form owns the components made with &form below, so they are freed with it when the test
    // ends.
    TTabsForm form(nullptr);
    form.SetName("Form1");
    form.SetBounds(0, 0, 400, 300);
    auto* pages = new TPageControl(&form);
    pages->SetName("Pages");
    pages->SetParent(&form);
    pages->SetBounds(8, 8, 300, 200);
    pages->SetTabPosition(tpBottom);
    const char* Names[] = {"General", "Details", "Notes"};
    for (const char* Name : Names) {
        auto* sheet = new TTabSheet(&form);
        sheet->SetName(Name);
        sheet->SetPageControl(pages);
        auto* edit = new TEdit(&form);
        // Names such as "GeneralEdit" let the copy's edits be found again below and matched to
        // their sheets.
        edit->SetName(String(Name) + "Edit");
        edit->SetParent(sheet);
        edit->SetBounds(8, 8, 120, 22);
    }
    // A hidden last tab and an active middle page make the state differ from that of a new page
    // control, so reading back the defaults would not pass.
    pages->GetPages(2)->SetTabVisible(false);
    pages->GetPages(1)->SetImageIndex(3);
    pages->SetActivePage(pages->GetPages(1));
    auto* tabs = new TTabControl(&form);
    tabs->SetName("Tabs");
    tabs->SetParent(&form);
    tabs->SetBounds(8, 220, 300, 60);
    tabs->GetTabs()->SetCommaText("One,Two,Three");
    // Set after the tabs are filled, because an index outside the tabs changes nothing.
    tabs->SetTabIndex(2);
    tabs->SetStyle(tsFlatButtons);

    const String text = WriteComponentToText(&form);
    EXPECT_NE(text.find("ActivePage = Details"), String::npos) << text;
    EXPECT_EQ(text.find("PageIndex"), String::npos) << text;  // the order of the sheets says it
    TTabsForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    EXPECT_EQ(WriteComponentToText(&copy), text);

    auto* readPages = static_cast<TPageControl*>(copy.FindComponent("Pages"));
    ASSERT_NE(readPages, nullptr);
    // An assertion, because GetPages raises the list error for an index past the last page and the
    // loop below asks for three.
    ASSERT_EQ(readPages->GetPageCount(), 3);
    for (Integer I = 0; I < 3; ++I) {
        EXPECT_EQ(readPages->GetPages(I)->GetName(), Names[I]);
        EXPECT_EQ(readPages->GetPages(I)->GetVisible(), I == 1);
        // Out of sight or not, each sheet stands on the display area.
        EXPECT_EQ(readPages->GetPages(I)->GetBoundsRect(), readPages->GetDisplayRect());
        // The edit must be a child of its own sheet. Had it been read back onto the form or the
        // page control, it would still be found by name but have another parent.
        EXPECT_EQ(static_cast<TControl*>(copy.FindComponent(String(Names[I]) + "Edit"))->GetParent(),
                  readPages->GetPages(I));
    }
    EXPECT_EQ(readPages->GetActivePage(), readPages->GetPages(1));
    // "Notes" was read back as a page without a tab, so there are three pages but two tabs.
    EXPECT_EQ(readPages->GetTabs()->GetCommaText(), "General,Details");
    EXPECT_EQ(readPages->GetTabIndex(), 1);
    auto* readTabs = static_cast<TTabControl*>(copy.FindComponent("Tabs"));
    EXPECT_EQ(readTabs->GetTabIndex(), 2);
    EXPECT_EQ(readTabs->GetStyle(), tsFlatButtons);
}

}  // namespace
