// A form's aligned children lie in its client area once its window exists, whether they were made
// before the window (aligned in the bounds, all a control without a window knows) or after it,
// and whether the form was made in code or read from a form file.
#include <gtest/gtest.h>

#include "platform/classreg.h"
#include "platform/extctrls.h"
#include "platform/formload.h"
#include "platform/forms.h"
#include "platform/visualunits.h"

namespace {

// A form that counts its alignments.
class TCountingForm : public TForm {
    ZEL_CLASS(TCountingForm, TForm)
public:
    using TForm::TForm;
    // Test code sets this back to 0 after loading, so what it holds afterwards counts the
    // alignments from that moment on.
    int Aligns = 0;

protected:
    // The count goes up before the work is passed on. Without the inherited call the children
    // would stay where their own bounds put them.
    void AlignControls(TControl* AControl, TRect& Rect) override {
        ++Aligns;
        inherited::AlignControls(AControl, Rect);
    }
};

// Where a child of the given size and alignment lies in Client, alone.
TRect Expected(TAlign Align, TRect Client, Integer Width, Integer Height) {
    // For a client area of 0,0,300,200 and a child of 40 by 30, alTop gives 0,0,300,30 and alRight
    // gives 260,0,300,200: one dimension is the child's own, the other is stretched. alClient ends
    // in the default branch.
    switch (Align) {
        case alTop: return {Client.Left, Client.Top, Client.Right, Client.Top + Height};
        case alBottom: return {Client.Left, Client.Bottom - Height, Client.Right, Client.Bottom};
        case alLeft: return {Client.Left, Client.Top, Client.Left + Width, Client.Bottom};
        case alRight: return {Client.Right - Width, Client.Top, Client.Right, Client.Bottom};
        default: return Client;
    }
}

class ControlsRealign : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        InitializeVisualUnits();
        RegisterClasses({TCountingForm::StaticClass()});
    }
    void TearDown() override {
        // The looped test frees its forms itself and leaves the pointer set, so the object must be
        // known to be live before it is freed here. This comes before the class is unregistered
        // and the windows are reset.
        if (IsLiveObject(Form)) Form->Free();
        UnRegisterClasses({TCountingForm::StaticClass()});
        ResetWindowSystem();
    }
    TForm* Form = nullptr;
};

TEST_F(ControlsRealign, AlignedChildrenLieInTheClientAreaOfTheShownForm) {
    // The two styles separate the cases: with a caption the client area is smaller than the
    // bounds, without a frame it equals them.
    const struct {
        const char* Name;
        TFormBorderStyle Style;
    } Borders[] = {{"caption and frame", bsSizeable}, {"no frame", bsNone}};
    for (const auto& Border : Borders) {
        for (TAlign Align : {alTop, alBottom, alLeft, alRight, alClient}) {
            for (const bool MadeBeforeWindow : {true, false}) {
                SCOPED_TRACE(std::string(Border.Name) + ", align " + std::to_string(static_cast<int>(Align)) +
                             (MadeBeforeWindow ? ", made before the window" : ", made after the window"));
                Form = new TForm(nullptr);
                Form->SetPosition(poDesigned);
                Form->SetBorderStyle(Border.Style);
                Form->SetBounds(20, 20, 300, 200);
                if (!MadeBeforeWindow) Form->Show();
                auto* Child = new TPanel(Form);
                Child->SetBounds(0, 0, 40, 30);
                Child->SetParent(Form);
                // In the round before the window this aligns within 300 by 200. For bsSizeable
                // that is larger than the later client area, so Show has to align the child again.
                Child->SetAlign(Align);
                if (MadeBeforeWindow) Form->Show();
                const TRect Client = Form->GetClientRect();
                if (Border.Style == bsNone)
                    EXPECT_EQ(Client, Bounds(0, 0, 300, 200));
                else
                    EXPECT_LT(Client.Height(), 200) << "the caption takes part of the window";
                EXPECT_EQ(Child->GetBoundsRect(), Expected(Align, Client, 40, 30));
                // A window made again with the other frame realigns too.
                Form->SetBorderStyle(Border.Style == bsNone ? bsSizeable : bsNone);
                // Makes sure that the new frame really changed the client area; otherwise the next
                // check could pass without any realignment.
                EXPECT_NE(Form->GetClientRect(), Client);
                EXPECT_EQ(Child->GetBoundsRect(), Expected(Align, Form->GetClientRect(), 40, 30));
                Form->Free();
            }
        }
    }
}

TEST_F(ControlsRealign, AnAnchoredChildMadeBeforeTheWindowKeepsItsPlace) {
    Form = new TForm(nullptr);
    Form->SetPosition(poDesigned);
    Form->SetBounds(20, 20, 300, 200);
    auto* Child = new TPanel(Form);
    Child->SetBounds(200, 100, 50, 40);
    Child->SetParent(Form);
    // Set while the form knows just its bounds, which leave 50 to the right of the child and 60
    // below it. The window's smaller client area must not be taken for a shrinking parent, or the
    // child would move when the form shows.
    Child->SetAnchors({akRight, akBottom});
    Form->Show();
    EXPECT_EQ(Child->GetBoundsRect(), Bounds(200, 100, 50, 40));
    // From there it follows the client area's far sides.
    Form->SetBounds(20, 20, 330, 220);
    // The frame stays the same, so the client area grows by as much as the bounds: 330 - 300 moves
    // the child from 200 to 230, and 220 - 200 moves it from 100 to 120.
    EXPECT_EQ(Child->GetBoundsRect(), Bounds(230, 120, 50, 40));
}

TEST_F(ControlsRealign, AFormReadFromAFileIsAlignedOnceAsItShows) {
    const String Text =
        "object Form1: TCountingForm\n"
        "  Left = 20\n  Top = 20\n  Width = 300\n  Height = 200\n  Position = poDesigned\n"
        "  object Header: TPanel\n    Align = alTop\n    Height = 30\n  end\n"
        "  object Status: TPanel\n    Align = alBottom\n    Height = 20\n  end\n"
        "  object Tools: TPanel\n    Align = alLeft\n    Width = 40\n  end\n"
        "  object Body: TPanel\n    Align = alClient\n  end\n"
        "end\n";
    auto* Counting = static_cast<TCountingForm*>(CreateFormFromText(Text, TCountingForm::StaticClass(), nullptr));
    Form = Counting;
    // Drops the alignments made while loading, so that the check after Show counts just those that
    // showing causes.
    Counting->Aligns = 0;
    Form->Show();
    EXPECT_EQ(Counting->Aligns, 0) << "aligned at the end of loading in the client area the window has";
    const TRect Client = Form->GetClientRect();
    // If the client area were as high as the bounds, the rectangles below could not tell an
    // alignment in one from an alignment in the other.
    ASSERT_LT(Client.Height(), 200);
    auto Rect = [&](const char* Name) { return static_cast<TControl*>(Form->FindComponent(Name))->GetBoundsRect(); };
    EXPECT_EQ(Rect("Header"), (TRect{0, 0, Client.Right, 30}));
    EXPECT_EQ(Rect("Status"), (TRect{0, Client.Bottom - 20, Client.Right, Client.Bottom}));
    // The top and bottom panels are placed first and keep the full width; the left one gets the
    // height between them, from 30 to 20 above the client's bottom.
    EXPECT_EQ(Rect("Tools"), (TRect{0, 30, 40, Client.Bottom - 20}));
    EXPECT_EQ(Rect("Body"), (TRect{40, 30, Client.Right, Client.Bottom - 20}));
}

TEST_F(ControlsRealign, AWindowedControlKnowsItsClientAreaBeforeItsWindow) {
    Form = new TForm(nullptr);
    Form->SetPosition(poDesigned);
    Form->SetBounds(20, 20, 300, 200);
    auto* Box = new TPanel(Form);
    Box->SetParent(Form);
    Box->SetBorderStyle(bsSingle);  // the client edge
    // Without a bevel the child aligned to the client can fill the whole 100 by 50.
    Box->SetBevelOuter(bvNone);
    Box->SetClientWidth(100);
    Box->SetClientHeight(50);
    auto* Child = new TPanel(Form);
    Child->SetParent(Box);
    Child->SetAlign(alClient);
    EXPECT_FALSE(Form->HandleAllocated()) << "telling the frame makes no window";
    EXPECT_EQ(Box->GetClientRect(), (TRect{0, 0, 100, 50}));
    // The client edge lies outside the client width of 100, so the control itself must be wider.
    EXPECT_GT(Box->GetWidth(), 100);
    EXPECT_EQ(Child->GetBoundsRect(), (TRect{0, 0, 100, 50}));
    Form->Show();
    // This asks the window system about the real window, while the check before Show asked the
    // control. Both must agree, or the child would have to move once the window exists.
    EXPECT_EQ(GetClientRect(Box->GetHandle()), (TRect{0, 0, 100, 50}));
    EXPECT_EQ(Child->GetBoundsRect(), (TRect{0, 0, 100, 50}));
}

}  // namespace
