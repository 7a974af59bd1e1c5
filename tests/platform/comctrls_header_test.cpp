// Header controls driven by the mouse: a divider dragged (track events in order, the width kept
// within the section's limits, live or at the release), sections pressed and clicked, dragged to
// another place (refused or allowed); and the widths by code (limits, shared room, Left/Right).
#include <gtest/gtest.h>

#include <vector>

#include "control_fixture.h"
#include "golden.h"
#include "platform/comctrls.h"
#include "platform/input.h"

namespace {

// Plays mouse gestures on a THeaderControl with three sections and compares the events it raises,
// written as text lines by THeaderLog, with expected lists. HeaderControlTest builds the header
// and binds the events, its Drag performs a whole press, move and release, and Order gives the
// sections' sequence as one string. Some tests swap in handlers that free a section in the middle
// of a gesture or draw it themselves. The remaining checks cover hot tracking, a comparison with a
// stored picture, and widths set by code.
const char* StateName(TSectionTrackState State) {
    switch (State) {
        case tsTrackBegin: return "begin";
        case tsTrackMove: return "move";
        default: return "end";
    }
}

// What the header's events told, one line each.
class THeaderLog : public TObject {
    ZEL_CLASS(THeaderLog, TObject)
public:
    std::vector<String> Lines;
    // The answer Drag gives the header; false makes it refuse the new place after the "drag" line
    // has been logged.
    bool AllowDrag = true;
    // Logs the tracked width and, in brackets, the width the section has at that moment. The two
    // agree when the section is sized live and differ when it waits for the release: "85 (85)"
    // against "85 (80)".
    void Track(THeaderControl*, THeaderSection* Section, Integer Width, TSectionTrackState State) {
        Lines.push_back("track " + Section->GetText() + " " + StateName(State) + " " + IntToStr(Width) + " (" +
                        IntToStr(Section->GetWidth()) + ")");
    }
    void Resize(THeaderControl*, THeaderSection* Section) {
        Lines.push_back("resize " + Section->GetText() + " " + IntToStr(Section->GetWidth()));
    }
    void Click(THeaderControl*, THeaderSection* Section) { Lines.push_back("click " + Section->GetText()); }
    void Drag(TObject*, THeaderSection* From, THeaderSection* To, bool& Allow) {
        Lines.push_back("drag " + From->GetText() + " to " + To->GetText());
        Allow = AllowDrag;
    }
    void EndDrag(TObject*) { Lines.push_back("end drag"); }
    // Frees the section a track ends on, or the section a drag goes to.
    void FreeOnTrackEnd(THeaderControl*, THeaderSection* Section, Integer, TSectionTrackState State) {
        // Nothing is logged here, so a test using this handler can expect an empty log unless some
        // other event follows.
        if (State == tsTrackEnd) Section->Free();
    }
    void FreeTarget(TObject*, THeaderSection*, THeaderSection* To, bool&) {
        Lines.push_back("drag");
        // Allow is left as it came in; the test is about the target being gone, not about a
        // refusal.
        To->Free();
    }
    std::vector<std::pair<TRect, bool>> Drawn;
    // Records what the header passed in, then draws the text with a star, so a picture shows which
    // sections came through this event. A pressed section's text shifts by one pixel right and
    // down. The clear brush keeps the text from painting a background over the section.
    void DrawSection(THeaderControl* Header, THeaderSection* Section, const TRect& Rect, bool Pressed) {
        Drawn.emplace_back(Rect, Pressed);
        TCanvas* C = Header->GetCanvas();
        C->GetBrush()->SetStyle(bsClear);
        C->GetFont()->SetColor(clMaroon);
        C->TextOut(Rect.Left + 6 + (Pressed ? 1 : 0), Rect.Top + 3 + (Pressed ? 1 : 0), Section->GetText() + "*");
    }
};

// The sections start as Name 0..100, Size 100..180 and Date 180..240, and the x positions in the
// tests are chosen from these edges. Changing a width here shifts what those positions hit.
class HeaderControlTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 400, 100), false);
        Header = new THeaderControl(Root);
        Header->SetParent(Root);
        for (const char* Text : {"Name", "Size", "Date"}) Header->GetSections()->Add()->SetText(Text);
        Header->GetSections()->GetItems(0)->SetWidth(100);
        Header->GetSections()->GetItems(1)->SetWidth(80);
        // Only Size gets limits; the tests of dragging and of widths by code both rely on 40 and
        // 120.
        Header->GetSections()->GetItems(1)->SetMinWidth(40);
        Header->GetSections()->GetItems(1)->SetMaxWidth(120);
        Header->GetSections()->GetItems(2)->SetWidth(60);
        Header->SetOnSectionTrack(TSectionTrackEvent::Bind<&THeaderLog::Track>(&Log));
        Header->SetOnSectionResize(TSectionNotifyEvent::Bind<&THeaderLog::Resize>(&Log));
        Header->SetOnSectionClick(TSectionNotifyEvent::Bind<&THeaderLog::Click>(&Log));
        Header->SetOnSectionDrag(TSectionDragEvent::Bind<&THeaderLog::Drag>(&Log));
        Header->SetOnSectionEndDrag(TNotifyEvent::Bind<&THeaderLog::EndDrag>(&Log));
        ProcessPendingMessages();
    }
    // A press, four moves and a release along the header (client coordinates).
    void Drag(Integer FromX, Integer ToX) {
        const HWND Wnd = Header->GetHandle();
        InputMouseMove(Wnd, {FromX, 8});
        InputMouseDown(Wnd, {FromX, 8});
        // Multiplying before dividing keeps the steps even in integers and makes the last one land
        // exactly on ToX: 180 to 200 gives 185, 190, 195 and 200.
        for (Integer I = 1; I <= 4; ++I) InputMouseMove(Wnd, {FromX + (ToX - FromX) * I / 4, 8});
        InputMouseUp(Wnd, {ToX, 8});
        ProcessPendingMessages();
        GetVirtualClock()->Advance(1000);  // the next press is no double click
    }
    // Joins the texts in index order, as in "Name,Size,Date", so one comparison shows both a
    // changed order and a missing section.
    String Order() const {
        String Texts;
        for (Integer I = 0; I < Header->GetSections()->GetCount(); ++I)
            Texts += (I ? "," : "") + Header->GetSections()->GetItems(I)->GetText();
        return Texts;
    }
    THeaderControl* Header = nullptr;
    THeaderLog Log;
};

TEST_F(HeaderControlTest, DraggingADividerTracksTheWidthWithinItsLimitsThenResizes) {
    // The divider of "Size" lies at 180; it is 80 wide, kept within 40 .. 120.
    struct TCase {
        const char* Name;
        bool FullDrag;
        Integer ToX;
        std::vector<String> Events;
    } Cases[] = {
        {"wider, live", true, 200,
         {"track Size begin 80 (80)", "track Size move 85 (85)", "track Size move 90 (90)", "track Size move 95 (95)",
          "track Size move 100 (100)", "track Size end 100 (100)", "resize Size 100"}},
        {"past the maximum", true, 300,
         {"track Size begin 80 (80)", "track Size move 110 (110)", "track Size move 120 (120)",
          "track Size end 120 (120)", "resize Size 120"}},
        {"below the minimum", true, 100,
         {"track Size begin 80 (80)", "track Size move 60 (60)", "track Size move 40 (40)", "track Size end 40 (40)",
          "resize Size 40"}},
        {"sized at the release", false, 200,
         {"track Size begin 80 (80)", "track Size move 85 (80)", "track Size move 90 (80)", "track Size move 95 (80)",
          "track Size move 100 (80)", "track Size end 100 (80)", "resize Size 100"}},
    };
    // A move is reported only when the tracked width changes. Dragging to 300 passes 210, 240, 270
    // and 300, which ask for 110, 140, 170 and 200; the second is cut to 120 and the last two add
    // no line. The resize comes once, after the track's end, and without FullDrag the section
    // takes its new width only then.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The width goes back before the log is cleared, so a line this might cause is not counted
        // in the case.
        Header->GetSections()->GetItems(1)->SetWidth(80);
        Header->SetFullDrag(C.FullDrag);
        Log.Lines.clear();
        Drag(180, C.ToX);
        EXPECT_EQ(Log.Lines, C.Events);
        EXPECT_EQ(Header->GetSections()->GetItems(0)->GetWidth(), 100);
        // The section to the right moves along with the divider and keeps its own width.
        EXPECT_EQ(Header->GetSections()->GetItems(2)->GetLeft(), Header->GetSections()->GetItems(1)->GetRight());
    }
}

TEST_F(HeaderControlTest, ASectionIsPressedWhileHeldAndClickedOrDraggedToAnotherPlace) {
    struct TCase {
        const char* Name;
        bool DragReorder;
        bool AllowDrag;
        bool AllowClick;
        Integer FromX, ToX;
        std::vector<String> Events;
        const char* Order;
    } Cases[] = {
        {"a click", false, true, true, 130, 140, {"click Size"}, "Name,Size,Date"},
        {"let go on another section", false, true, true, 130, 220, {}, "Name,Size,Date"},
        {"a click refused by AllowClick", false, true, false, 130, 140, {}, "Name,Size,Date"},
        {"a drag refused", true, false, true, 50, 220, {"drag Name to Date"}, "Name,Size,Date"},
        {"a drag allowed", true, true, true, 50, 220, {"drag Name to Date", "end drag"}, "Size,Date,Name"},
        {"a drag past the end", true, true, true, 130, 390, {"drag Size to Date", "end drag"}, "Name,Date,Size"},
        {"a drag onto itself", true, true, true, 110, 170, {}, "Name,Size,Date"},
    };
    // A click needs press and release on the same section. With DragReorder a section let go over
    // another takes that one's place, so Name dropped on Date gives "Size,Date,Name". At 390, past
    // the last edge at 240, the last section is the target. Moving from 110 to 170 stays within
    // Size and raises no event, not even a click.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Header->SetDragReorder(C.DragReorder);
        Log.AllowDrag = C.AllowDrag;
        // Index 1 is Size here only because each case ends by restoring the first order.
        Header->GetSections()->GetItems(1)->SetAllowClick(C.AllowClick);
        Log.Lines.clear();
        Drag(C.FromX, C.ToX);
        EXPECT_EQ(Log.Lines, C.Events);
        EXPECT_EQ(Order(), C.Order);
        EXPECT_EQ(Header->GetPressedSection(), nullptr);
        // Back to the first order for the next case.
        const char* First[] = {"Name", "Size", "Date"};
        for (Integer I = 0; I < 3; ++I)
            for (Integer J = 0; J < 3; ++J)
                if (Header->GetSections()->GetItems(J)->GetText() == First[I]) Header->GetSections()->GetItems(J)->SetIndex(I);
        // This must follow the reordering; before it, index 1 could be another section, and Size
        // would keep a false AllowClick.
        Header->GetSections()->GetItems(1)->SetAllowClick(true);
    }

    // Pressed while the mouse holds it over the section, not while it is away.
    Header->SetDragReorder(false);
    Log.Lines.clear();
    const HWND Wnd = Header->GetHandle();
    THeaderSection* Size = Header->GetSections()->GetItems(1);
    InputMouseMove(Wnd, {130, 8});
    InputMouseDown(Wnd, {130, 8});
    // Messages are processed after every step, unlike in Drag, because the pressed section is
    // checked while the button is still down.
    ProcessPendingMessages();
    EXPECT_EQ(Header->GetPressedSection(), Size);
    // 30 lies on Name; 150 below is back on Size.
    InputMouseMove(Wnd, {30, 8});
    ProcessPendingMessages();
    EXPECT_EQ(Header->GetPressedSection(), nullptr);
    InputMouseMove(Wnd, {150, 8});
    ProcessPendingMessages();
    EXPECT_EQ(Header->GetPressedSection(), Size);
    InputMouseUp(Wnd, {150, 8});
    ProcessPendingMessages();
    EXPECT_EQ(Header->GetPressedSection(), nullptr);
    // Leaving and coming back while the button is held does not spoil the click, and it is raised
    // once.
    EXPECT_EQ(Log.Lines, std::vector<String>{"click Size"});
}

TEST_F(HeaderControlTest, AHandlerThatFreesTheSectionsOfTheGestureEndsIt) {
    // Replaces the logging handler, while resize stays bound to the log and would show up if it
    // were raised.
    Header->SetOnSectionTrack(TSectionTrackEvent::Bind<&THeaderLog::FreeOnTrackEnd>(&Log));
    Drag(180, 200);
    EXPECT_EQ(Order(), "Name,Date");
    EXPECT_EQ(Log.Lines, std::vector<String>{}) << "no resize of a section that went";

    Header->SetDragReorder(true);
    Header->SetOnSectionDrag(TSectionDragEvent::Bind<&THeaderLog::FreeTarget>(&Log));
    // With Size gone, Date has moved left to 100..160, so 130 is on it.
    Drag(50, 130);
    EXPECT_EQ(Order(), "Name");
    EXPECT_EQ(Log.Lines, std::vector<String>{"drag"}) << "no end of a drag whose target went";
}

TEST_F(HeaderControlTest, HotTrackingFollowsTheMouseUntilItLeaves) {
    Header->SetHotTrack(true);
    const HWND Wnd = Header->GetHandle();
    InputMouseMove(Wnd, {30, 8});
    ProcessPendingMessages();
    EXPECT_EQ(Header->GetHotSection(), Header->GetSections()->GetItems(0));
    InputMouseMove(Wnd, {200, 8});
    ProcessPendingMessages();
    EXPECT_EQ(Header->GetHotSection(), Header->GetSections()->GetItems(2));
    // A point on the root below the header: the hot section has to be cleared when the mouse goes
    // to another window.
    InputMouseMove(Root->GetHandle(), {200, 80});  // off the header
    ProcessPendingMessages();
    EXPECT_EQ(Header->GetHotSection(), nullptr);
}

TEST_F(HeaderControlTest, OwnerDrawnSectionsPaintThroughTheEventWithTheirRectangleAndPressedState) {
    Header->GetSections()->GetItems(1)->SetStyle(hsOwnerDraw);
    Header->SetOnDrawSection(TDrawSectionEvent::Bind<&THeaderLog::DrawSection>(&Log));
    const HWND Wnd = Header->GetHandle();
    const TRect Size{100, 0, 180, Header->GetClientHeight()};
    // The list holds one entry because the handler was bound just before and no messages were
    // processed in between.
    Header->Repaint();
    ASSERT_EQ(Log.Drawn.size(), 1u) << "only the owner-drawn section";
    EXPECT_EQ(Log.Drawn[0], std::make_pair(Size, false));
    InputMouseMove(Wnd, {130, 8});
    InputMouseDown(Wnd, {130, 8});
    ProcessPendingMessages();
    Header->Repaint();
    // The press may cause paints of its own, so only the last entry is compared.
    EXPECT_EQ(Log.Drawn.back(), std::make_pair(Size, true));
    InputMouseUp(Wnd, {130, 8});
    ProcessPendingMessages();
}

// Flat sections with the one under the mouse hot, above raised ones with an owner-drawn section.
TEST_F(HeaderControlTest, FlatAndButtonHeadersLookLikeADesktopsOnes) {
    // Leaves a 10-pixel margin of screen on every side of the root, which is 400 by 100 at 10, 10.
    SetScreenSize(420, 120);
    Root->SetBounds(10, 10, 400, 100);
    Root->SetColor(clWindow);
    Header->SetStyle(hsFlat);
    Header->SetHotTrack(true);
    auto* Buttons = new THeaderControl(Root);
    Buttons->SetParent(Root);
    Buttons->SetTop(40);
    for (const char* Text : {"Owner", "Group", "Rights"}) Buttons->GetSections()->Add()->SetText(Text);
    Buttons->GetSections()->GetItems(0)->SetWidth(120);
    Buttons->GetSections()->GetItems(1)->SetStyle(hsOwnerDraw);
    Buttons->GetSections()->GetItems(1)->SetWidth(90);
    Buttons->GetSections()->GetItems(2)->SetAlignment(taCenter);
    Buttons->GetSections()->GetItems(2)->SetWidth(100);
    Buttons->SetOnDrawSection(TDrawSectionEvent::Bind<&THeaderLog::DrawSection>(&Log));
    // Has to come before the painting, since the picture shows Size, at 100..180, as hot.
    InputMouseMove(Header->GetHandle(), {130, 8});
    ProcessPendingMessages();
    ASSERT_EQ(Header->GetHotSection(), Header->GetSections()->GetItems(1));
    // Paints what is still outstanding, so the composed screen shows the final state of both
    // headers.
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_header_styles"));
}

TEST_F(HeaderControlTest, WidthsByCodeKeepTheirLimitsAndAutoSizeSectionsShareTheRoomLeft) {
    // Keeps the parent's layout from setting the bounds, so the widths of 400 and 300 given here
    // hold.
    Header->SetAlign(alNone);
    Header->SetBounds(0, 0, 400, 20);
    THeaderSections* Sections = Header->GetSections();
    THeaderSection* Size = Sections->GetItems(1);
    struct TCase {
        const char* Name;
        // When the limits cross, the one set last wins and pulls the other along: a minimum of 150
        // raises the maximum from 120 to 150, and the width of 80 follows it.
        void (*Change)(THeaderSection*);
        Integer Width, MinWidth, MaxWidth;
    } Cases[] = {
        {"above the maximum", [](THeaderSection* S) { S->SetWidth(500); }, 120, 40, 120},
        {"below the minimum", [](THeaderSection* S) { S->SetWidth(-5); }, 40, 40, 120},
        {"a minimum above the maximum", [](THeaderSection* S) { S->SetMinWidth(150); }, 150, 150, 150},
        {"a maximum below the minimum", [](THeaderSection* S) { S->SetMaxWidth(20); }, 20, 20, 20},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The width is set last because it is held within the limits. After the case that leaves
        // 20, 20 and 20, setting 80 first would be cut to 20.
        Size->SetMinWidth(40);
        Size->SetMaxWidth(120);
        Size->SetWidth(80);
        C.Change(Size);
        EXPECT_EQ(Size->GetWidth(), C.Width);
        EXPECT_EQ(Size->GetMinWidth(), C.MinWidth);
        EXPECT_EQ(Size->GetMaxWidth(), C.MaxWidth);
        EXPECT_EQ(Size->GetLeft(), 100);
        EXPECT_EQ(Size->GetRight(), 100 + C.Width);
    }
    // Two AutoSize sections share what the fixed one leaves of the 400 pixels, the last one the odd pixel.
    Sections->GetItems(0)->SetAutoSize(true);
    // The last case left Size with a maximum of 20, so this has to be raised before the width of
    // 79 can be taken.
    Size->SetMaxWidth(10000);
    Size->SetMinWidth(0);
    Size->SetWidth(79);
    Sections->GetItems(2)->SetAutoSize(true);
    // 400 - 79 leaves 321, shared as 160 and 161.
    EXPECT_EQ(Sections->GetItems(0)->GetWidth(), 160);
    EXPECT_EQ(Sections->GetItems(2)->GetWidth(), 161);
    Header->SetWidth(300);
    EXPECT_EQ(Sections->GetItems(0)->GetWidth() + Sections->GetItems(2)->GetWidth(), 300 - 79);
    EXPECT_EQ(Header->SectionAt(0), Sections->GetItems(0));
    EXPECT_EQ(Header->SectionAt(299), Sections->GetItems(2));
    // The right edge does not belong to the section: 299 is the last pixel inside and 300 is past
    // the end.
    EXPECT_EQ(Header->SectionAt(300), nullptr);
}

}  // namespace
