// Status bars as a person and a program use them: panels laid out (the last one takes the rest,
// up to the size grip in a sizeable form) and owner drawn on the bar's canvas, the application's
// hint shown with AutoHint, the grip dragged to size the form, the panels' bidirectional mode;
// and the bar's panels and a header's sections read back from a form file as written.
#include <gtest/gtest.h>

#include <vector>

#include "control_fixture.h"
#include "golden.h"
#include "platform/comctrls.h"
#include "platform/classreg.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/stdctrls.h"
#include "platform/textform.h"
#include "platform/visualunits.h"

namespace {

// Exercises status bars in two settings and then their form files together with a header's. Under
// a bare root window the tests check panel rectangles, owner drawing, reading direction and the
// font; on a shown form with its own application object they move the mouse to check hints, drag
// the size grip and compare a picture. The log object is bound to the events and records which
// panels were drawn and how many hints were heard. The last test writes a form to text, reads it
// into a second one and compares the two texts.
class TPanelLog : public TObject {
    ZEL_CLASS(TPanelLog, TObject)
public:
    std::vector<std::pair<Integer, TRect>> Drawn;  // panel index and rectangle
    // Once a panel is drawn without a canvas handle this stays false, so one check after painting
    // covers all the panels drawn so far.
    bool CanvasReady = true;
    Integer Hints = 0;
    // The rectangle is stored as it was passed, so a test can hold it against the one GetPanelRect
    // gives for the same index.
    void DrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect) {
        Drawn.emplace_back(Panel->GetIndex(), Rect);
        CanvasReady = CanvasReady && Bar->GetCanvas()->GetHandle() != 0;
    }
    void Hint(TObject*) { ++Hints; }
    // A green mark and a word, for the picture.
    void DrawSaved(TStatusBar* Bar, TStatusPanel*, const TRect& Rect) {
        TCanvas* C = Bar->GetCanvas();
        C->GetBrush()->SetColor(clGreen);
        C->FillRect({Rect.Left + 3, Rect.Top + 3, Rect.Left + 12, Rect.Bottom - 3});
        // A clear brush leaves the panel's background behind the letters instead of filling a box
        // in the mark's green.
        C->GetBrush()->SetStyle(bsClear);
        C->GetFont()->SetColor(clGreen);
        C->TextOut(Rect.Left + 16, Rect.Top + 1, "Saved");
    }
};

// Three panels of 60, 80 and 50 on a bar 400 wide: the widths add up to 190, so the last panel has
// a rest to take.
class StatusBarTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(0, 0, 400, 100), false);
        Bar = new TStatusBar(Root);
        Bar->SetParent(Root);
        for (Integer Width : {60, 80, 50}) Bar->GetPanels()->Add()->SetWidth(Width);
        Bar->SetOnDrawPanel(TDrawPanelEvent::Bind<&TPanelLog::DrawPanel>(&Log));
    }
    // Paints into a bitmap of the bar's own size, so the drawing events have come by the time it
    // returns and no messages need processing.
    void Paint() {
        TBitmap Target;
        Target.SetSize(Bar->GetWidth(), Bar->GetHeight());
        Bar->PaintTo(Target.GetCanvas()->GetHandle(), 0, 0);
    }
    TStatusBar* Bar = nullptr;
    TPanelLog Log;
};

TEST_F(StatusBarTest, PanelsLieSideBySideTheLastTakingTheRestAndOwnerDrawnOnesPaintThroughTheEvent) {
    EXPECT_EQ(Bar->GetAlign(), alBottom);
    EXPECT_EQ(Bar->GetTop(), 100 - Bar->GetHeight());
    EXPECT_EQ(Bar->GetWidth(), 400);
    EXPECT_TRUE(IsRectEmpty(Bar->GetGripRect())) << "no grip outside a sizeable form";
    const Integer Bottom = Bar->GetClientHeight() - 1;
    // A panel's rectangle starts 1 right of its left edge and ends 3 before its right one: the
    // second lies on 60 to 140 and gives 61 to 137. The third ignores its width of 50 and runs to
    // 400 - 1.
    const TRect Expected[] = {{1, 3, 57, Bottom}, {61, 3, 137, Bottom}, {141, 3, 399, Bottom}};
    for (Integer I = 0; I < 3; ++I) EXPECT_EQ(Bar->GetPanelRect(I), Expected[I]) << "panel " << I;
    EXPECT_THROW(Bar->GetPanelRect(3), EListError);

    struct TCase {
        const char* Name;
        bool Simple;
        std::vector<TStatusPanelStyle> Styles;
        // The indexes expected, in drawing order. With the simple panel shown the list is empty
        // even if all the styles ask for owner drawing.
        std::vector<Integer> Drawn;
    } Cases[] = {
        {"text panels", false, {psText, psText, psText}, {}},
        {"the middle one owner drawn", false, {psText, psOwnerDraw, psText}, {1}},
        {"all owner drawn", false, {psOwnerDraw, psOwnerDraw, psOwnerDraw}, {0, 1, 2}},
        {"the simple panel instead", true, {psOwnerDraw, psOwnerDraw, psOwnerDraw}, {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Bar->SetSimplePanel(C.Simple);
        // Every case sets all three styles, so none depends on what the case before it left.
        for (Integer I = 0; I < 3; ++I) Bar->GetPanels()->GetItems(I)->SetStyle(C.Styles[I]);
        // Emptied after the changes, so what is recorded comes from the paint that follows.
        Log.Drawn.clear();
        Paint();
        std::vector<Integer> Drawn;
        for (const auto& [Index, Rect] : Log.Drawn) {
            Drawn.push_back(Index);
            EXPECT_EQ(Rect, Expected[Index]);
        }
        EXPECT_EQ(Drawn, C.Drawn);
        EXPECT_TRUE(Log.CanvasReady);
    }
    // A wider bar widens the last panel only.
    Root->SetWidth(500);
    EXPECT_EQ(Bar->GetPanelRect(1), Expected[1]);
    // The bar is aligned to the bottom and takes the root's new width of 500, which puts the right
    // end at 499.
    EXPECT_EQ(Bar->GetPanelRect(2).Right, 499);
}

TEST_F(StatusBarTest, PanelsFollowTheBarsBiDiModeUntilGivenTheirOwn) {
    TStatusPanel* First = Bar->GetPanels()->GetItems(0);
    TStatusPanel* Second = Bar->GetPanels()->GetItems(1);
    // Giving a panel its own mode also stops it from following the bar, as the next line shows.
    Second->SetBiDiMode(bdRightToLeftReadingOnly);
    EXPECT_FALSE(Second->GetParentBiDiMode());
    Bar->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(First->GetBiDiMode(), bdRightToLeft);
    EXPECT_TRUE(First->UseRightToLeftAlignment());
    EXPECT_TRUE(First->UseRightToLeftReading());
    EXPECT_EQ(Second->GetBiDiMode(), bdRightToLeftReadingOnly);
    // Reading only turns the order of the text around but leaves the alignment, so the two answers
    // differ here, while for the first panel both are true.
    EXPECT_FALSE(Second->UseRightToLeftAlignment());
    EXPECT_TRUE(Second->UseRightToLeftReading());
    EXPECT_EQ(Bar->GetPanels()->Add()->GetBiDiMode(), bdRightToLeft) << "a new panel starts with the bar's";
    Second->SetParentBiDiMode(true);
    // Following the bar again takes over its present mode at once, without waiting for the next
    // change.
    EXPECT_EQ(Second->GetBiDiMode(), bdRightToLeft);
}

TEST_F(StatusBarTest, UseSystemFontKeepsTheThemesFontUntilTheBarGetsOneOfItsOwn) {
    // A font made without any settings stands for the theme's font in the comparisons below.
    const TFont Theme;
    EXPECT_TRUE(Bar->GetUseSystemFont());
    EXPECT_FALSE(Bar->GetParentFont());
    Root->GetFont()->SetSize(20);  // the parent's font does not reach it
    EXPECT_EQ(Bar->GetFont()->GetSize(), Theme.GetSize());
    Bar->GetFont()->SetSize(14);
    // Changing the bar's font is enough to switch the system font off, and from then on the font
    // is stored in form files.
    EXPECT_FALSE(Bar->GetUseSystemFont());
    EXPECT_TRUE(Bar->IsFontStored());
    Bar->SetUseSystemFont(true);
    // Switching it on again throws away the size of 14, and there is nothing left to store.
    EXPECT_EQ(Bar->GetFont()->GetSize(), Theme.GetSize());
    EXPECT_FALSE(Bar->IsFontStored());
}

// ---------------------------------------------------------------------------------------------
// On a shown form

class StatusBarFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        // The global Application is replaced for the length of a test and put back in TearDown, so
        // the old one has to be kept.
        Saved = Application;
        Application = App = new TApplication(nullptr);
        App->Initialize();
        Form = App->CreateForm<TForm>();
        Form->SetBounds(20, 20, 300, 200);
        Form->HandleNeeded();  // the bar is aligned in the window's client area
        Edit = new TEdit(Form);
        Edit->SetBounds(10, 10, 120, 24);
        Edit->SetParent(Form);
        // The part before the bar is the short hint and the part after it the long one, which is
        // what the status bar shows.
        Edit->SetHint("Name|The name of the file");
        // Has no hint, so moving the mouse here takes the other edit's hint away again.
        Plain = new TEdit(Form);
        Plain->SetBounds(10, 50, 120, 24);
        Plain->SetParent(Form);
        Bar = new TStatusBar(Form);
        Bar->SetParent(Form);
        Form->Show();
        App->ProcessMessages();
    }
    void TearDown() override {
        // The global is put back before the test's application is freed, so it does not point at a
        // freed object.
        Application = Saved;
        App->Free();
        ResetWindowSystem();
    }
    TApplication* Saved = nullptr;
    TApplication* App = nullptr;
    TForm* Form = nullptr;
    TEdit* Edit = nullptr;
    TEdit* Plain = nullptr;
    TStatusBar* Bar = nullptr;
    // Two logs, to tell the bar's own OnHint from the application's.
    TPanelLog Log, AppLog;
};

TEST_F(StatusBarFormTest, AutoHintShowsTheHintOfTheControlUnderTheMouseInTheSimplePanelOrTheFirstPanel) {
    struct TCase {
        const char* Name;
        bool AutoHint;
        bool Simple;
        Integer Panels;
        bool OnHint;
        bool ApplicationOnHint;
        const char* SimpleText;
        // Null where there is no panel to look at, which differs from "", a panel that has to be
        // empty.
        const char* FirstPanel;
        Integer Hints;
    } Cases[] = {
        {"no panels", true, false, 0, false, false, "The name of the file", nullptr, 0},
        {"simple, with OnHint", true, true, 2, true, false, "The name of the file", "", 1},
        {"panels", true, false, 2, true, false, "", "The name of the file", 1},
        {"AutoHint off", false, false, 2, true, false, "", "", 0},
        {"the application's own OnHint", true, false, 2, true, true, "", "", 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case starts over the edit without a hint, so the later move counts as entering the
        // other one and its hint is raised afresh.
        InputMouseMove(Plain->GetHandle(), {5, 5});  // no hint there
        App->ProcessMessages();
        Bar->SetAutoHint(C.AutoHint);
        Bar->SetSimplePanel(C.Simple);
        Bar->SetSimpleText("");
        Bar->GetPanels()->Clear();
        for (Integer I = 0; I < C.Panels; ++I) Bar->GetPanels()->Add();
        // A default event has no handler, so a case without OnHint also removes the one set by the
        // case before.
        Bar->SetOnHint(C.OnHint ? TNotifyEvent::Bind<&TPanelLog::Hint>(&Log) : TNotifyEvent());
        App->SetOnHint(C.ApplicationOnHint ? TNotifyEvent::Bind<&TPanelLog::Hint>(&AppLog) : TNotifyEvent());
        // Zeroed after the set-up and before the move, so the count covers this one hint.
        Log.Hints = 0;
        InputMouseMove(Edit->GetHandle(), {5, 5});
        App->ProcessMessages();
        EXPECT_EQ(Bar->GetSimpleText(), C.SimpleText);
        if (C.FirstPanel) {
            EXPECT_EQ(Bar->GetPanels()->GetItems(0)->GetText(), C.FirstPanel);
        }
        EXPECT_EQ(Log.Hints, C.Hints);
    }
    // This log is not reset in the loop. The last case alone binds it, and does so after the mouse
    // went to the plain edit, so just the move to the hinted one is counted.
    EXPECT_EQ(AppLog.Hints, 1) << "the application's OnHint heard the move instead";

    // A bar on a form that is not the active one hears nothing.
    App->SetOnHint({});
    // Created but not shown, so the first form stays the active one and its bar keeps getting the
    // hints.
    auto* Other = App->CreateForm<TForm>();
    auto* OtherBar = new TStatusBar(Other);
    OtherBar->SetParent(Other);
    OtherBar->SetAutoHint(true);
    // Without panels the hint goes to the simple text, which the checks below read.
    Bar->GetPanels()->Clear();
    InputMouseMove(Plain->GetHandle(), {5, 5});
    App->ProcessMessages();
    // Moving to a control without a hint clears the old text, so the text seen next has to be a
    // new one.
    EXPECT_EQ(Bar->GetSimpleText(), "");
    InputMouseMove(Edit->GetHandle(), {5, 5});
    App->ProcessMessages();
    EXPECT_EQ(Bar->GetSimpleText(), "The name of the file");
    EXPECT_EQ(OtherBar->GetSimpleText(), "");
}

TEST_F(StatusBarFormTest, DraggingTheSizeGripSizesTheForm) {
    for (Integer Width : {60, 80}) Bar->GetPanels()->Add()->SetWidth(Width);
    const TRect Grip = Bar->GetGripRect();
    ASSERT_FALSE(IsRectEmpty(Grip));
    EXPECT_EQ(Grip.Right, Bar->GetClientWidth());
    // On a bar without a grip the last panel ends 1 before the bar's edge; here it ends 1 before
    // the grip instead.
    EXPECT_EQ(Bar->GetPanelRect(1).Right, Grip.Left - 1) << "the last panel stops at the grip";

    // The press lands 7 pixels into the grip, and is given in screen coordinates, which do not
    // move while the form grows.
    const TPoint Start = Bar->ClientToScreen({Grip.Left + 7, Grip.Top + 7});
    const Integer Width = Form->GetWidth(), Height = Form->GetHeight();
    InputDrag(Start, {Start.X + 30, Start.Y + 20}, 3);
    App->ProcessMessages();
    // The form grows by exactly the distance dragged, 30 and 20, wherever in the grip the press
    // was.
    EXPECT_EQ(Form->GetWidth(), Width + 30);
    EXPECT_EQ(Form->GetHeight(), Height + 20);
    EXPECT_EQ(Bar->GetTop() + Bar->GetHeight(), Form->GetClientHeight()) << "the bar stays at the bottom";

    // Without the grip the same press is a press on the bar: the form keeps its size.
    Bar->SetSizeGrip(false);
    EXPECT_TRUE(IsRectEmpty(Bar->GetGripRect()));
    GetVirtualClock()->Advance(1000);
    const TPoint Corner = Bar->ClientToScreen({Bar->GetClientWidth() - 5, Bar->GetClientHeight() - 5});
    InputDrag(Corner, {Corner.X + 30, Corner.Y + 20}, 3);
    App->ProcessMessages();
    // Still the size the first drag left: the second one has added nothing.
    EXPECT_EQ(Form->GetWidth(), Width + 30);
    EXPECT_EQ(Form->GetHeight(), Height + 20);
}

TEST_F(StatusBarFormTest, AFormWithAHeaderAndAStatusBarLooksLikeADesktopsOne) {
    // The screen's size is fixed because the picture is of the whole screen.
    SetScreenSize(360, 200);
    Form->SetCaption("Files");
    Form->SetBounds(10, 10, 340, 170);
    Edit->SetVisible(false);
    Plain->SetVisible(false);
    auto* Header = new THeaderControl(Form);
    Header->SetParent(Form);
    auto* Images = new TImageList(Form, 12, 12);
    TBitmap Icon;
    Icon.SetSize(12, 12);
    Icon.GetCanvas()->GetBrush()->SetColor(clNavy);
    // A yellow square of 6 by 6 inside a navy one of 12 by 12, so the icon can be told from its
    // background in the picture.
    Icon.GetCanvas()->FillRect({0, 0, 12, 12});
    Icon.GetCanvas()->GetBrush()->SetColor(clYellow);
    Icon.GetCanvas()->FillRect({3, 3, 9, 9});
    Images->Add(&Icon, nullptr);
    Header->SetImages(Images);
    struct TSectionLook {
        const char* Text;
        Integer Width;
        TAlignment Alignment;
        // An index into the image list; -1 stands for a section without an image.
        Integer Image;
    } Looks[] = {{"Name", 110, taLeftJustify, 0}, {"Size", 60, taRightJustify, -1},
                 {"Type", 70, taCenter, -1}, {"Modified", 90, taLeftJustify, -1}};
    for (const TSectionLook& L : Looks) {
        THeaderSection* S = Header->GetSections()->Add();
        S->SetText(L.Text);
        S->SetWidth(L.Width);
        S->SetAlignment(L.Alignment);
        S->SetImageIndex(L.Image);
    }
    for (const char* Text : {"12 files", "", "Read only"}) Bar->GetPanels()->Add()->SetText(Text);
    Bar->GetPanels()->GetItems(0)->SetWidth(90);
    Bar->GetPanels()->GetItems(1)->SetWidth(80);
    // The middle panel has no text of its own: the mark and the word in it come from the drawing
    // event.
    Bar->GetPanels()->GetItems(1)->SetStyle(psOwnerDraw);
    Bar->SetOnDrawPanel(TDrawPanelEvent::Bind<&TPanelLog::DrawSaved>(&Log));
    App->ProcessMessages();
    // "Size" held down by the mouse.
    InputMouseMove(Header->GetHandle(), {140, 8});
    // "Name" is 110 wide and "Size" 60, so "Size" covers 110 to 170 and 140 is its middle, away
    // from the edges.
    InputMouseDown(Header->GetHandle(), {140, 8});
    App->ProcessMessages();
    ASSERT_EQ(Header->GetPressedSection(), Header->GetSections()->GetItems(1));
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "comctrls_statusbar_and_header"));
    // Released after the picture is taken, since the picture has to show the section pressed.
    InputMouseUp(Header->GetHandle(), {140, 8});
    App->ProcessMessages();
}

// ---------------------------------------------------------------------------------------------
// Form files

class TBarsForm : public TWinControl {
    ZEL_CLASS(TBarsForm, TWinControl)
public:
    explicit TBarsForm(TComponent* AOwner) : TWinControl(AOwner) {}
};

TEST(ComCtrlsStatusHeaderStreaming, PanelsAndSectionsReadBackAsWritten) {
    InitializeVisualUnits();
    // Registered before anything is read, so that the class name in the text can be resolved.
    RegisterClass(TBarsForm::StaticClass());
    TBarsForm form(nullptr);
    form.SetName("Form1");
    // Owned by the form on the stack, so the bar goes when the form does and needs no Free.
    auto* bar = new TStatusBar(&form);
    bar->SetName("StatusBar1");
    bar->SetParent(&form);
    bar->SetAutoHint(true);
    bar->SetSizeGrip(false);
    TStatusPanel* first = bar->GetPanels()->Add();
    first->SetText("Ready");
    first->SetWidth(120);
    TStatusPanel* second = bar->GetPanels()->Add();
    second->SetStyle(psOwnerDraw);
    second->SetBevel(pbRaised);
    second->SetAlignment(taCenter);
    second->SetBiDiMode(bdRightToLeft);
    auto* header = new THeaderControl(&form);
    header->SetName("Header1");
    header->SetParent(&form);
    header->SetDragReorder(true);
    header->SetStyle(hsFlat);
    THeaderSection* name = header->GetSections()->Add();
    name->SetText("Name");
    name->SetWidth(140);
    name->SetMinWidth(60);
    THeaderSection* size = header->GetSections()->Add();
    size->SetText("Size");
    size->SetAlignment(taRightJustify);
    size->SetAllowClick(false);
    // No image list is attached; the index is kept and written as a plain number.
    size->SetImageIndex(2);

    const String text = WriteComponentToText(&form);
    EXPECT_NE(text.find("Panels = <"), String::npos) << text;
    EXPECT_NE(text.find("Sections = <"), String::npos) << text;
    EXPECT_EQ(text.find("ParentFont"), String::npos) << "the bar's theme font and the header's parent font are defaults";
    TBarsForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    // The copy is written out again and compared as text, so a property lost or changed in reading
    // fails without being checked by name.
    EXPECT_EQ(WriteComponentToText(&copy), text);

    // The components are found by the names given above, and the results are tested for null
    // before they are used.
    auto* readBar = static_cast<TStatusBar*>(copy.FindComponent("StatusBar1"));
    ASSERT_NE(readBar, nullptr);
    ASSERT_EQ(readBar->GetPanels()->GetCount(), 2);
    EXPECT_EQ(readBar->GetPanels()->GetItems(0)->GetText(), "Ready");
    EXPECT_EQ(readBar->GetPanels()->GetItems(1)->GetStyle(), psOwnerDraw);
    // The panel's own direction was read back as its own, so it does not follow the bar.
    EXPECT_FALSE(readBar->GetPanels()->GetItems(1)->GetParentBiDiMode());
    auto* readHeader = static_cast<THeaderControl*>(copy.FindComponent("Header1"));
    ASSERT_NE(readHeader, nullptr);
    ASSERT_EQ(readHeader->GetSections()->GetCount(), 2);
    EXPECT_EQ(readHeader->GetSections()->GetItems(0)->GetMinWidth(), 60);
    // Not set anywhere above: the position follows from the first section's width of 140.
    EXPECT_EQ(readHeader->GetSections()->GetItems(1)->GetLeft(), 140);
    EXPECT_FALSE(readHeader->GetSections()->GetItems(1)->GetAllowClick());
}

}  // namespace
