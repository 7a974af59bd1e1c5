// A form's ClientWidth and ClientHeight are the area inside its frame and below its menu bar, the
// same before and after its window exists: a form file's client size is what the shown form has,
// whatever its border style, and its aligned children are laid out once, in that area.
#include <gtest/gtest.h>

#include "platform/classreg.h"
#include "platform/extctrls.h"
#include "platform/formload.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "platform/textform.h"
#include "platform/visualunits.h"

namespace {

// A form that counts its alignments.
class TClientSizeForm : public TForm {
    ZEL_CLASS(TClientSizeForm, TForm)
public:
    using TForm::TForm;
    int Aligns = 0;

protected:
    void AlignControls(TControl* AControl, TRect& Rect) override {
        // Counted before the inherited call does the layout, so each request is seen, even one
        // that moves nothing.
        ++Aligns;
        inherited::AlignControls(AControl, Rect);
    }
};

const char* StyleName(TFormBorderStyle Style) {
    switch (Style) {
        case bsNone: return "bsNone";
        case bsSingle: return "bsSingle";
        case bsSizeable: return "bsSizeable";
        case bsDialog: return "bsDialog";
        case bsToolWindow: return "bsToolWindow";
        case bsSizeToolWin: return "bsSizeToolWin";
    }
    // Reached only for a value outside the enumeration; the result would then make the form text
    // unreadable and fail the test.
    return "?";
}

String FormText(TFormBorderStyle Style, bool Menu) {
    // With poDesigned the form stays at the Left and Top given here, which the exact comparison of
    // bounds relies on.
    String Text = "object Form1: TClientSizeForm\n  Left = 10\n  Top = 10\n  Position = poDesigned\n";
    Text += "  BorderStyle = " + String(StyleName(Style)) + "\n  ClientWidth = 400\n  ClientHeight = 300\n";
    // The menu is named here but defined at the end of the text, so the reference can only be
    // resolved after the children have been read.
    if (Menu) Text += "  Menu = MainMenu1\n";
    Text += "  object Tools: TPanel\n    Align = alLeft\n    Width = 40\n  end\n";
    Text += "  object Body: TPanel\n    Align = alClient\n  end\n";
    // Corner ends at 390 and 290, ten pixels short of the 400 by 300 client area. It is anchored
    // to the right and bottom, so it would move if its distances were taken from any other size.
    Text += "  object Corner: TPanel\n    Left = 340\n    Top = 250\n    Width = 50\n    Height = 40\n"
            "    Anchors = [akRight, akBottom]\n  end\n";
    if (Menu) Text += "  object MainMenu1: TMainMenu\n    object File1: TMenuItem\n      Caption = 'File'\n    end\n  end\n";
    return Text + "end\n";
}

class FormsClientSize : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        InitializeVisualUnits();
        // The menu classes are the host's to register with the reader, as the menu tests do.
        RegisterClasses({TClientSizeForm::StaticClass(), TMainMenu::StaticClass(), TMenuItem::StaticClass()});
    }
    void TearDown() override {
        // The first test frees its forms and leaves the pointer as it was, while another leaves
        // its form to be freed here. The check tells these apart and also covers a test that
        // stopped early.
        if (IsLiveObject(Form)) Form->Free();
        UnRegisterClasses({TClientSizeForm::StaticClass()});
        ResetWindowSystem();
    }
    TRect BoundsOf(const char* Name) { return static_cast<TControl*>(Form->FindComponent(Name))->GetBoundsRect(); }
    TClientSizeForm* Form = nullptr;
};

TEST_F(FormsClientSize, AFormFileShowsTheClientSizeItGives) {
    // Six styles, each with and without a menu, since the frame and the bar both change how far
    // the window is larger than its client area.
    for (TFormBorderStyle Style : {bsSizeable, bsDialog, bsSingle, bsToolWindow, bsSizeToolWin, bsNone}) {
        for (const bool Menu : {false, true}) {
            SCOPED_TRACE(String(StyleName(Style)) + (Menu ? " with a menu" : ""));
            Form = static_cast<TClientSizeForm*>(CreateFormFromText(FormText(Style, Menu), TClientSizeForm::StaticClass(), nullptr));
            const TRect Client{0, 0, 400, 300};
            EXPECT_EQ(Form->GetClientWidth(), 400);
            EXPECT_EQ(Form->GetClientHeight(), 300);
            EXPECT_EQ(Form->GetClientRect(), Client);
            // Only a form with neither frame nor menu has bounds equal to its client area. A
            // borderless form with a menu is taller by its bar, so it belongs to the other branch.
            if (Style == bsNone && !Menu) EXPECT_EQ(Form->GetBoundsRect(), Bounds(10, 10, 400, 300));
            else EXPECT_GT(Form->GetHeight(), 300) << "the frame lies around the client area";
            // Checked before the window exists: Tools takes the left 40 pixels and Body the rest,
            // up to 400 by 300.
            EXPECT_EQ(BoundsOf("Body"), (TRect{40, 0, 400, 300}));
            EXPECT_EQ(BoundsOf("Corner"), Bounds(340, 250, 50, 40));

            // Reading the file has aligned the children already. The count starts again so that it
            // shows only what Show causes.
            Form->Aligns = 0;
            Form->Show();
            EXPECT_EQ(Form->Aligns, 0) << "laid out in the final client area already";
            // This asks the window by its handle, the next check asks the form. The two must agree
            // once the window exists.
            EXPECT_EQ(GetClientRect(Form->GetHandle()), Client) << "the menu bar lies in the frame";
            EXPECT_EQ(Form->GetClientRect(), Client);
            if (Menu) {
                // Two pixels above the client origin, in screen coordinates. The point must still
                // belong to the form's window, and the hit test must report it as menu and not as
                // caption or client area.
                const TPoint Origin = Form->ClientToScreen({0, 0});
                EXPECT_EQ(WindowFromPoint({Origin.X + 10, Origin.Y - 2}), Form->GetHandle());
                EXPECT_EQ(SendMessage(Form->GetHandle(), WM_NCHITTEST, 0, MakeLParam(Origin.X + 10, Origin.Y - 2)), HTMENU)
                    << "the bar lies just above the client area";
            }
            EXPECT_EQ(BoundsOf("Tools"), (TRect{0, 0, 40, 300}));
            EXPECT_EQ(BoundsOf("Body"), (TRect{40, 0, 400, 300}));
            EXPECT_EQ(BoundsOf("Corner"), Bounds(340, 250, 50, 40));

            // The form writes its bounds, which read back to the same client area.
            const String Written = WriteComponentToText(Form);
            // Writing the client size as well would give the size twice, with Width and Height
            // already covering the frame.
            EXPECT_EQ(Written.find("ClientWidth"), String::npos);
            Form->Free();
            Form = static_cast<TClientSizeForm*>(CreateFormFromText(Written, TClientSizeForm::StaticClass(), nullptr));
            EXPECT_EQ(Form->GetClientRect(), Client);
            Form->Free();
        }
    }
}

TEST_F(FormsClientSize, ClientSizeSetInCodeHoldsBeforeAndAfterTheWindow) {
    for (TFormBorderStyle Style : {bsSizeable, bsDialog, bsToolWindow, bsNone}) {
        SCOPED_TRACE(StyleName(Style));
        auto* F = new TForm(nullptr);
        F->SetPosition(poDesigned);
        F->SetBorderStyle(Style);
        // Set while there is no window, so the form has to work out the frame for its style by
        // itself. Show must then produce the same client area.
        F->SetClientWidth(250);
        F->SetClientHeight(120);
        EXPECT_EQ(F->GetClientRect(), (TRect{0, 0, 250, 120}));
        F->Show();
        EXPECT_EQ(F->GetClientRect(), (TRect{0, 0, 250, 120}));
        // With the window: a new size, and a menu taking its bar from the client area.
        F->SetClientHeight(150);
        EXPECT_EQ(GetClientRect(F->GetHandle()), (TRect{0, 0, 250, 150}));
        auto* Menu = new TMainMenu(F);
        F->SetMenu(Menu);
        // Adding a menu keeps the window's outer size, so the client area shrinks by the bar's
        // height. Setting ClientHeight to 150 again makes the window taller instead, and removing
        // the menu later leaves 150 plus the bar.
        EXPECT_EQ(F->GetClientHeight(), 150 - TMainMenu::MenuBarHeight()) << "the bar takes its strip from the window";
        F->SetClientHeight(150);
        EXPECT_EQ(GetClientRect(F->GetHandle()), (TRect{0, 0, 250, 150}));
        F->SetMenu(nullptr);
        EXPECT_EQ(F->GetClientHeight(), 150 + TMainMenu::MenuBarHeight()) << "and gives it back";
        F->Free();
    }
}

TEST_F(FormsClientSize, AClientSizeReadAtOtherPixelsPerInchIsScaled) {
    const String Text =
        "object Form1: TClientSizeForm\n  Position = poDesigned\n  ClientWidth = 400\n  ClientHeight = 300\n"
        "  PixelsPerInch = 192\nend\n";
    Form = static_cast<TClientSizeForm*>(CreateFormFromText(Text, TClientSizeForm::StaticClass(), nullptr));
    // The file was written at 192 pixels per inch and the sizes are halved on reading: 400 becomes
    // 200 and 300 becomes 150.
    EXPECT_EQ(Form->GetClientWidth(), 200);
    EXPECT_EQ(Form->GetClientHeight(), 150);
}

}  // namespace
