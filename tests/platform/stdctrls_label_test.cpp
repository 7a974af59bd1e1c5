// Labels and static texts: AutoSize against the font's own measure, accelerators moving the focus
// through the keyboard, the focus control's lifetime, and how a panel of them looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_fixture.h"
#include "golden.h"
#include "platform/input.h"
#include "platform/stdctrls.h"

namespace {

// Stands in for the form: an Alt+key that reaches it asks its controls for the accelerator.
class TDialogRoot : public TWinControl {
    ZEL_CLASS(TDialogRoot, TWinControl)
public:
    explicit TDialogRoot(TComponent* AOwner) : TWinControl(AOwner) {}
    // Turns WM_SYSCHAR into CM_DIALOGCHAR with the same parameters and broadcasts it to the child
    // controls. A nonzero Result means that a control has taken the key, and the message ends
    // here; otherwise the base class handles it as usual.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_SYSCHAR) {
            // A second message, so that the original reaches the base class unaltered when no
            // control answers.
            TMessage Dialog;
            Dialog.Msg = CM_DIALOGCHAR;
            Dialog.WParam = Message.WParam;
            Dialog.LParam = Message.LParam;
            Broadcast(Dialog);
            if (Dialog.Result) return;
        }
        TWinControl::WndProc(Message);
    }
};

// The root is a TDialogRoot because the accelerator tests need its broadcast; the sizing and
// painting tests use it as a plain parent.
class StdCtrlsLabelTest : public RootedControlsTest<TDialogRoot> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 320, 200));
    }
    // The size the label's font gives the text on one line.
    static TSize TextSize(TControl* C, const String& Text) {
        // The bitmap serves only to provide a canvas to measure with. It is one pixel in size,
        // which does not limit the extent that TextExtent reports.
        TBitmap B;
        B.SetWidth(1);
        B.SetHeight(1);
        B.GetCanvas()->GetFont()->Assign(C->GetFont());
        return B.GetCanvas()->TextExtent(Text);
    }
};

// A doubled ampersand is a literal one and is passed over as a pair. In "A&&B&c" the pair is
// skipped, so B is no accelerator, and the single ampersand makes it C. Case does not matter, and
// an ampersand at the end of the caption marks nothing.
TEST(StdCtrlsAccel, TheCharacterAfterASingleAmpersand) {
    struct TCase {
        const char* Caption;
        char Key;
        bool Expected;
    } Cases[] = {
        {"&File", 'F', true},   {"&File", 'f', true},  {"&File", 'i', false}, {"&&File", 'F', false},
        {"A&&B&c", 'C', true},  {"A&&B&c", 'B', false}, {"Tail&", 'l', false}, {"", 'a', false},
        {"No accel", 'N', false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Caption) + " / " + C.Key);
        EXPECT_EQ(IsAccel(static_cast<Word>(C.Key), C.Caption), C.Expected);
    }
}

// An auto-sizing label takes the size of its text as shown, and its alignment decides which edge
// stays put while the width changes.
TEST_F(StdCtrlsLabelTest, AutoSizeFitsTheCaption) {
    struct TCase {
        const char* Name;
        const char* Caption;
        TAlignment Alignment;
        bool ShowAccelChar;
        const char* Shown;  // what the width is measured from
    } Cases[] = {
        {"plain", "Name:", taLeftJustify, true, "Name:"},
        {"the ampersand is not shown", "&Name:", taLeftJustify, true, "Name:"},
        {"shown without accelerators", "&Name:", taLeftJustify, false, "&Name:"},
        {"right-justified keeps its right edge", "Longer caption", taRightJustify, true, "Longer caption"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* L = Add<TLabel>(Bounds(100, 20, 50, 10));
        L->SetAlignment(C.Alignment);
        L->SetShowAccelChar(C.ShowAccelChar);
        // The edges are read after the alignment and ShowAccelChar are set and just before the
        // caption, so only the resize that the caption causes is judged.
        const Integer Left = L->GetLeft(), Right = L->GetLeft() + L->GetWidth();
        L->SetCaption(C.Caption);
        const TSize Expected = TextSize(L, C.Shown);
        EXPECT_EQ(L->GetWidth(), Expected.cx);
        EXPECT_EQ(L->GetHeight(), Expected.cy);
        // A right-justified label grows to the left and keeps Left plus Width; the left-justified
        // ones keep Left.
        if (C.Alignment == taRightJustify)
            EXPECT_EQ(L->GetLeft() + L->GetWidth(), Right);
        else
            EXPECT_EQ(L->GetLeft(), Left);
        L->Free();
    }
}

TEST_F(StdCtrlsLabelTest, WordWrapKeepsTheWidthAndGrowsInHeight) {
    auto* L = Add<TLabel>(Bounds(10, 10, 60, 10));
    L->SetWordWrap(true);
    // Given again after WordWrap is on, so that wrapping starts from 60 whatever auto-sizing made
    // of the width before.
    L->SetWidth(60);
    L->SetCaption("several words that cannot fit on one line");
    // The height of one line in the label's font. The wrapped height must be a whole multiple of
    // it and at least three lines, without fixing where the lines break.
    const Integer Line = TextSize(L, "x").cy;
    EXPECT_EQ(L->GetWidth(), 60);
    EXPECT_GE(L->GetHeight(), 3 * Line);
    EXPECT_EQ(L->GetHeight() % Line, 0) << "whole lines";
    // Without AutoSize the bounds stay as they are set.
    L->SetAutoSize(false);
    L->SetBounds(10, 10, 40, 5);
    L->SetCaption("another text");
    EXPECT_EQ(L->GetBoundsRect(), Bounds(10, 10, 40, 5));
    // A bigger font gives a taller line.
    auto* Big = Add<TLabel>(Bounds(0, 0, 10, 10));
    Big->SetCaption("Text");
    // Read after the caption has sized the label. The font is then changed in place, so the label
    // has to learn of it from the font.
    const Integer Before = Big->GetHeight();
    Big->GetFont()->SetSize(20);
    EXPECT_GT(Big->GetHeight(), Before);
}

// Follows a key through the whole chain: Alt+N reaches the root as WM_SYSCHAR, the root broadcasts
// CM_DIALOGCHAR, and the label whose caption marks that letter focuses its target. The rows after
// the first each spoil one condition, and the focus must then stay away from the target.
TEST_F(StdCtrlsLabelTest, AnAcceleratorMovesTheFocusToTheFocusControl) {
    struct TCase {
        const char* Name;
        // The defaults describe the case that works, so the first row gives only its name.
        bool ShowAccelChar = true;
        bool LabelEnabled = true;
        bool TargetEnabled = true;
        Word Key = 'N';
        bool Moves = true;
    } Cases[] = {
        {"the accelerator"},
        {"another key", true, true, true, 'X', false},
        {"accelerators not shown", false, true, true, 'N', false},
        {"a disabled label", true, false, true, 'N', false},
        {"a target that cannot take the focus", true, true, false, 'N', false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (bool Static : {false, true}) {
            SCOPED_TRACE(Static ? "static text" : "label");
            auto* Target = Add<TWinControl>(Bounds(100, 10, 80, 20));
            Target->SetEnabled(C.TargetEnabled);
            // Caption, enabling and freeing are common to both kinds and go through TControl. The
            // focus control and ShowAccelChar are set through the concrete class in each branch.
            TControl* L;
            if (Static) {
                auto* S = Add<TStaticText>(Bounds(10, 10, 80, 20));
                S->SetFocusControl(Target);
                S->SetShowAccelChar(C.ShowAccelChar);
                L = S;
            } else {
                auto* Label = Add<TLabel>(Bounds(10, 10, 80, 20));
                Label->SetFocusControl(Target);
                Label->SetShowAccelChar(C.ShowAccelChar);
                L = Label;
            }
            L->SetCaption("&Name:");
            L->SetEnabled(C.LabelEnabled);
            // The root must hold the focus for the key to arrive at its WndProc, and a target that
            // is focused afterwards can only have got there through the accelerator.
            InputFocus(Root->GetHandle());
            InputKeyPress(C.Key, imAlt);
            ProcessPendingMessages();
            EXPECT_EQ(Target->Focused(), C.Moves);
            // Both go before the next pass. A label left behind would still mark N and could
            // answer the next broadcast in place of the one being tested.
            L->Free();
            Target->Free();
        }
    }
}

// Both kinds of label must drop their reference when the target is destroyed. The key press at the
// end runs the accelerator path once more, where a stale pointer would be used.
TEST_F(StdCtrlsLabelTest, AFreedFocusControlIsForgotten) {
    auto* Target = Add<TWinControl>(Bounds(100, 10, 80, 20));
    auto* L = Add<TLabel>(Bounds(10, 10, 80, 20));
    auto* S = Add<TStaticText>(Bounds(10, 40, 80, 20));
    L->SetFocusControl(Target);
    S->SetFocusControl(Target);
    L->SetCaption("&Name:");
    Target->Free();
    EXPECT_EQ(L->GetFocusControl(), nullptr);
    EXPECT_EQ(S->GetFocusControl(), nullptr);
    InputFocus(Root->GetHandle());
    InputKeyPress('N', imAlt);
    ProcessPendingMessages();  // nothing to focus, nothing touched
}

// Compares one picture of the drawing variants: accelerator underline, disabled, opaque and
// centred, right and bottom, wrapped, transparent over another colour, and the two static text
// borders.
TEST_F(StdCtrlsLabelTest, APanelOfLabelsPaints) {
    auto* Plain = Add<TLabel>(Bounds(10, 10, 0, 0));
    Plain->SetCaption("&Name:");
    auto* Disabled = Add<TLabel>(Bounds(10, 30, 0, 0));
    Disabled->SetCaption("Disabled");
    Disabled->SetEnabled(false);
    auto* Boxed = Add<TLabel>(Bounds(10, 50, 140, 40));
    Boxed->SetAutoSize(false);
    // The bounds are set again once AutoSize is off, since the label may have been resized while
    // it was still on.
    Boxed->SetBounds(10, 50, 140, 40);
    Boxed->SetTransparent(false);
    Boxed->SetColor(clWindow);
    Boxed->SetAlignment(taCenter);
    Boxed->SetLayout(tlCenter);
    Boxed->SetCaption("Centred");
    auto* Right = Add<TLabel>(Bounds(10, 100, 140, 20));
    Right->SetAutoSize(false);
    Right->SetBounds(10, 100, 140, 20);
    Right->SetAlignment(taRightJustify);
    Right->SetLayout(tlBottom);
    Right->SetCaption("Right, bottom");
    auto* Wrapped = Add<TLabel>(Bounds(10, 130, 140, 0));
    Wrapped->SetWordWrap(true);
    Wrapped->SetWidth(140);
    Wrapped->SetCaption("A longer caption that wraps onto a second line");
    auto* Panel = Add<TWinControl>(Bounds(170, 10, 140, 60));
    Panel->SetColor(clWindow);
    // A child of Panel, so its position counts from the panel, and being transparent it must show
    // the panel's clWindow behind its text instead of the root's colour.
    auto* Over = Add<TLabel>(Bounds(10, 10, 0, 0), Panel);
    Over->SetTransparent(true);
    Over->SetCaption("Transparent");
    auto* Single = Add<TStaticText>(Bounds(170, 90, 0, 0));
    Single->SetBorderStyle(sbsSingle);
    Single->SetCaption("Single border");
    auto* Sunken = Add<TStaticText>(Bounds(170, 120, 0, 0));
    Sunken->SetBorderStyle(sbsSunken);
    Sunken->SetCaption("S&unken border");
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "stdctrls_labels"));
}

}  // namespace
