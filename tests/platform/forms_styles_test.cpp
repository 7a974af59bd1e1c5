// The shape and place of a form: the caption's boxes clicked through the input API, window states,
// stay-on-top forms, the floating dock form, the screen's monitors, fonts and cursors, and what
// the unit refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/forms.h"
#include "platform/input.h"
#include "platform/stringlist.h"
#include "platform/theme.h"

namespace {

// Forms entered in Made, by Make or by hand, are freed by TearDown if they are still alive, also
// when an assertion ended the test early. Input is queued, so a test pumps the messages before it
// looks at what a click did.
class FormStylesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        FormsInitialization();
    }
    void TearDown() override {
        // A form may already be gone by now, as the dock form is once its control has docked back;
        // the check keeps it from being freed twice.
        for (TComponent* C : Made)
            if (IsLiveObject(C)) C->Free();
        ResetWindowSystem();
    }
    TForm* Make(TRect Bounds) {
        auto* F = new TForm(nullptr);
        // Another position could move the form when it is shown, and the tests count on the bounds
        // given here.
        F->SetPosition(poDesigned);
        F->SetBoundsRect(Bounds);
        Made.push_back(F);
        return F;
    }
    // The middle of the caption's square Index places left of the close box (0: the close box).
    static TPoint CaptionBox(TForm* F, Integer Index) {
        const TRect R = GetWindowRect(F->GetHandle());
        const Integer Size = Theme().CaptionHeight;
        // The 2 steps over the window's edge. With a caption height of 20, a form at (40, 30) that
        // is 240 wide has its right side at 280, so Index 1 gives X = 280 - 2 - 10 - 20 = 248 and
        // Y = 30 + 2 + 10 = 42.
        return {R.Right - 2 - Size / 2 - Index * Size, R.Top + 2 + Size / 2};
    }
    static void Pump() { ProcessPendingMessages(); }
    std::vector<TComponent*> Made;
};

TEST_F(FormStylesTest, TheCaptionsBoxesMaximiseRestoreAndMinimiseTheForm) {
    TForm* F = Make(Bounds(40, 30, 240, 160));
    F->Show();
    Pump();
    // This local hides the global Screen object for the rest of the test.
    const TSize Screen = GetScreenSize();
    InputClick(CaptionBox(F, 1));  // maximise
    Pump();
    EXPECT_EQ(F->GetWindowState(), wsMaximized);
    EXPECT_EQ(F->GetBoundsRect(), Bounds(0, 0, Screen.cx, Screen.cy)) << "fills the screen";
    // The point is worked out again from the present window, because the box moved to the screen's
    // corner when the form was maximised.
    InputClick(CaptionBox(F, 1));  // the same box restores
    Pump();
    EXPECT_EQ(F->GetWindowState(), wsNormal);
    EXPECT_EQ(F->GetBoundsRect(), Bounds(40, 30, 240, 160));
    InputClick(CaptionBox(F, 2));  // minimise
    Pump();
    EXPECT_EQ(F->GetWindowState(), wsMinimized);
    EXPECT_TRUE(IsIconic(F->GetHandle()));
    F->SetWindowState(wsNormal);
    EXPECT_FALSE(IsIconic(F->GetHandle()));

    // Without biMaximize and biMinimize there are no boxes: the squares are caption.
    struct TCase {
        const char* Name;
        TBorderIcons Icons;
        TFormBorderStyle Style;
        Integer Hit1;
    };
    const TCase Cases[] = {
        {"close box alone", {biSystemMenu}, bsSizeable, HTCAPTION},
        {"minimise without maximise", {biSystemMenu, biMinimize}, bsSizeable, HTMINBUTTON},
        {"a dialog has help but no boxes", {biSystemMenu, biMinimize, biMaximize, biHelp}, bsDialog, 21},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        F->SetBorderIcons(C.Icons);
        F->SetBorderStyle(C.Style);
        Pump();
        // Worked out after both setters and the pump, so the point fits the new frame. A hit test
        // names the part under the point without pressing it, so the form's state stays as it was
        // between cases.
        const TPoint P = CaptionBox(F, 1);
        EXPECT_EQ(SendMessage(F->GetHandle(), WM_NCHITTEST, 0, MakeLParam(P.X, P.Y)), C.Hit1);
    }
    F->SetBorderIcons({});
    const TPoint Close = CaptionBox(F, 0);
    EXPECT_NE(SendMessage(F->GetHandle(), WM_NCHITTEST, 0, MakeLParam(Close.X, Close.Y)), HTCLOSE)
        << "no system menu: no close box either";
}

TEST_F(FormStylesTest, AStayOnTopFormStaysAboveTheNormalOnesAndMDIIsRefused) {
    TForm* Top = Make(Bounds(50, 50, 200, 150));
    Top->SetFormStyle(fsStayOnTop);
    TForm* A = Make(Bounds(0, 0, 200, 150));
    TForm* B = Make(Bounds(100, 100, 200, 150));
    Top->Show();
    A->Show();
    B->Show();
    Pump();
    EXPECT_TRUE(B->GetActive());
    // (120, 120) lies in all three forms, so the answer shows their stacking order; (60, 60) below
    // lies in Top and A but outside B, which begins at 100.
    EXPECT_EQ(WindowFromPoint({120, 120}), Top->GetHandle()) << "above B, which is active";
    A->Show();
    Pump();
    EXPECT_EQ(WindowFromPoint({60, 60}), Top->GetHandle()) << "above A too";
    Top->SetFormStyle(fsNormal);
    // A is shown last so that it ends uppermost among three normal forms.
    B->Show();
    A->Show();
    Pump();
    EXPECT_EQ(WindowFromPoint({60, 60}), A->GetHandle()) << "a normal form again";

    for (TFormStyle Style : {fsMDIForm, fsMDIChild}) {
        SCOPED_TRACE(Style == fsMDIForm ? "MDI form" : "MDI child");
        try {
            A->SetFormStyle(Style);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& E) {
            EXPECT_NE(E.Message().find("MDI is not supported"), String::npos) << E.Message();
        }
        EXPECT_EQ(A->GetFormStyle(), fsNormal);
    }
    EXPECT_THROW(A->GetMDIChildren(0), EListError);
    EXPECT_EQ(A->GetMDIChildCount(), 0);
}

TEST_F(FormStylesTest, AnActiveFormsFrameFollowsAxBorderStyle) {
    struct TCase {
        TActiveFormBorderStyle Style;
        Cardinal StyleBits, ExStyleBits;
    };
    for (const TCase& C : {TCase{afbNone, 0, 0}, TCase{afbSingle, WS_BORDER, 0}, TCase{afbSunken, 0, WS_EX_CLIENTEDGE},
                           TCase{afbRaised, WS_DLGFRAME, 0}}) {
        SCOPED_TRACE(static_cast<int>(C.Style));
        auto* F = new TCustomActiveForm(nullptr);
        Made.push_back(F);
        // The window must exist before the style changes, so that the test covers remaking it; the
        // handle is therefore fetched again afterwards.
        F->HandleNeeded();
        F->SetAxBorderStyle(C.Style);  // a new frame makes the window again
        const auto Style = static_cast<Cardinal>(GetWindowLong(F->GetHandle(), GWL_STYLE));
        const auto ExStyle = static_cast<Cardinal>(GetWindowLong(F->GetHandle(), GWL_EXSTYLE));
        EXPECT_EQ(Style & (WS_BORDER | WS_DLGFRAME), C.StyleBits);
        EXPECT_EQ(ExStyle & WS_EX_CLIENTEDGE, C.ExStyleBits);
    }
}

TEST_F(FormStylesTest, AControlFloatsOutIntoADockFormAndDocksBack) {
    TForm* F = Make(Bounds(0, 0, 300, 200));
    F->SetDockSite(true);
    auto* Tool = new TWinControl(F);
    Tool->SetParent(F);
    Tool->SetCaption("Tools");
    Tool->SetBounds(10, 10, 60, 40);
    F->Show();
    Pump();
    // The rectangle is in screen coordinates, so (410, 310) further down is a point 10 pixels
    // inside the floating form.
    ASSERT_TRUE(Tool->ManualFloat(Bounds(400, 300, 120, 80)));
    Pump();
    auto* Host = dynamic_cast<TCustomDockForm*>(Tool->GetHostDockSite());
    ASSERT_NE(Host, nullptr) << "the default dock form class";
    // Entered so that TearDown frees it if the test stops before docking back.
    Made.push_back(Host);
    EXPECT_EQ(Tool->GetParent(), Host);
    EXPECT_TRUE(Host->GetVisible());
    EXPECT_EQ(Host->GetCaption(), "Tools");
    EXPECT_EQ(Host->GetFormStyle(), fsStayOnTop);
    EXPECT_EQ(Host->GetBorderStyle(), bsSizeToolWin);
    EXPECT_EQ(WindowFromPoint({410, 310}), Host->GetHandle());
    // Docking back takes the control out of Host, and the messages are pumped before IsLiveObject
    // asks whether the emptied form has gone.
    ASSERT_TRUE(Tool->ManualDock(F));
    Pump();
    EXPECT_EQ(Tool->GetParent(), F);
    EXPECT_FALSE(IsLiveObject(Host)) << "the empty dock form went";
}

TEST_F(FormStylesTest, TheScreenHasOneMonitorItsFontsAndItsCursors) {
    TScreen* S = Screen;
    ASSERT_EQ(S->GetMonitorCount(), 1);
    TMonitor* M = S->GetMonitors(0);
    const TSize Size = GetScreenSize();
    EXPECT_EQ(M->GetWidth(), Size.cx);
    EXPECT_EQ(M->GetHeight(), Size.cy);
    EXPECT_TRUE(M->GetPrimary());
    EXPECT_THROW(S->GetMonitors(1), EListError);
    TForm* F = Make(Bounds(10, 10, 100, 100));
    EXPECT_EQ(F->GetMonitor(), M);

    TStrings* Fonts = S->GetFonts();
    ASSERT_GT(Fonts->GetCount(), 0);
    EXPECT_GE(Fonts->IndexOf("DejaVu Sans"), 0);
    // A strict less-than against the name before demands sorted names without duplicates.
    for (Integer I = 1; I < Fonts->GetCount(); ++I) EXPECT_LT(Fonts->GetStrings(I - 1), Fonts->GetStrings(I));

    S->SetCursors(crHourGlass, 0x1234);
    EXPECT_EQ(S->GetCursors(crHourGlass), 0x1234u);
    S->SetCursors(crHourGlass, 0);
    EXPECT_EQ(S->GetCursors(crHourGlass), S->GetCursors(crDefault)) << "removed: the default cursor's";
    EXPECT_NE(S->GetHintFont(), nullptr);
    EXPECT_NE(S->GetMenuFont(), S->GetHintFont());
}

TEST_F(FormStylesTest, AFormShownMaximisedFillsTheScreenAndKeepsItsBoundsForLater) {
    TForm* F = Make(Bounds(20, 20, 200, 100));
    F->SetWindowState(wsMaximized);
    F->Show();
    Pump();
    const TSize Screen = GetScreenSize();
    EXPECT_EQ(F->GetBoundsRect(), Bounds(0, 0, Screen.cx, Screen.cy));
    EXPECT_EQ(F->GetWindowState(), wsMaximized);
    // The form has not yet been seen at its own bounds, so they must have been kept from before
    // Show.
    F->SetWindowState(wsNormal);
    EXPECT_EQ(F->GetBoundsRect(), Bounds(20, 20, 200, 100));
}

TEST_F(FormStylesTest, APositionCentresTheFormOnTheScreenTheMainFormOrItsOwner) {
    TApplication App(nullptr);
    TApplication* const Saved = Application;
    // Main is to be the main form of a private application, so the global points at App while the
    // forms are placed. It is put back before the local App is destroyed at the end of the test.
    Application = &App;
    auto* Main = static_cast<TForm*>(App.CreateForm(TForm::StaticClass()));
    Main->SetPosition(poDesigned);
    Main->SetBounds(100, 100, 400, 300);
    Main->Show();
    const TSize Screen = GetScreenSize();
    struct TCase {
        const char* Name;
        TPosition Position;
        bool OwnedByMain;
        TPoint TopLeft;
    };
    // Main covers (100, 100) to (500, 400), so its centre is (300, 250); a 200 by 100 form centred
    // there begins at (300 - 100, 250 - 50) = (200, 200).
    const TCase Cases[] = {
        {"the screen's centre", poScreenCenter, false, {(Screen.cx - 200) / 2, (Screen.cy - 100) / 2}},
        {"the main form's centre", poMainFormCenter, false, {200, 200}},
        {"the owner's centre", poOwnerFormCenter, true, {200, 200}},
        {"no owner form: the screen's centre", poOwnerFormCenter, false, {(Screen.cx - 200) / 2, (Screen.cy - 100) / 2}},
        {"where it was designed", poDesigned, false, {5, 6}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* F = new TForm(C.OwnedByMain ? Main : nullptr);
        F->SetBounds(5, 6, 200, 100);
        F->SetPosition(C.Position);
        F->Show();
        EXPECT_EQ(TPoint(F->GetLeft(), F->GetTop()), C.TopLeft);
        F->Free();
    }
    Application = Saved;
}

}  // namespace
