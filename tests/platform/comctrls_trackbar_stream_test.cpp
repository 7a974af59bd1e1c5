// What the track bar, progress bar, up-down, hot key and animation publish, and a form holding
// them with their own values that reads back as written (the up-down's associate resolved by
// name, the range read before it is checked, the animation playing once loaded).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/classreg.h"
#include "platform/comctrls.h"
#include "platform/stdctrls.h"
#include "platform/textform.h"
#include "platform/typinfo.h"
#include "platform/visualunits.h"

namespace {

// Checks what the range controls publish in two ways: by name, and by a form text that makes a
// round trip. Published gathers the property names of a class into a set, and the first test
// compares such sets with TWinControl's names plus a list for the class. The second test reads a
// text into a TRangesForm, writes it out, reads the result into a second form and expects the same
// text again, then looks at the live controls. The visual units are initialized and the form class
// is registered before the reading, and the class is unregistered at the end.
std::set<std::string> Published(TClass Class) {
    std::set<std::string> Result;
    for (const TPropInfo* P : GetPropInfos(Class)) Result.insert(P->Name);
    return Result;
}

// The sets are compared for equality, so a property published beyond the list fails the test just
// as a missing one does.
TEST(RangesPublish, EachReadyClassPublishesWhatTheLibraryPublishesForIt) {
    // The shared lists are joined to the others as plain text, hence the blank at their end:
    // without it "OnStartDrag" and "Align" would be read as one name.
    const std::string Drag = "DragCursor DragKind DragMode OnDragDrop OnDragOver OnEndDock OnEndDrag OnStartDock "
                             "OnStartDrag ";
    const std::string Common = "Anchors Constraints ParentShowHint ShowHint Visible ";
    const std::string Mouse = "OnMouseDown OnMouseMove OnMouseUp ";
    struct TCase {
        TClass Class;
        std::string Members;  // beyond what TWinControl publishes
    } Cases[] = {
        {TTrackBar::StaticClass(), Common + Drag + "Align BorderWidth Ctl3D Enabled LineSize Max Min Orientation "
                                   "ParentCtl3D PageSize PopupMenu Frequency Position SliderVisible SelEnd SelStart "
                                   "TabOrder TabStop ThumbLength TickMarks TickStyle OnContextPopup OnChange OnEnter "
                                   "OnExit OnKeyDown OnKeyPress OnKeyUp"},
        {TProgressBar::StaticClass(), Common + Drag + Mouse + "Align BorderWidth Enabled Min Max Orientation PopupMenu "
                                      "Position Smooth Step TabOrder TabStop OnContextPopup OnEnter OnExit"},
        {TUpDown::StaticClass(), Common + Mouse + "AlignButton Associate ArrowKeys Enabled Min Max Increment "
                                 "Orientation PopupMenu Position TabOrder TabStop Thousands Wrap OnChanging "
                                 "OnChangingEx OnContextPopup OnClick OnEnter OnExit"},
        {THotKey::StaticClass(), Common + Mouse + "AutoSize BiDiMode Enabled HotKey InvalidKeys Modifiers "
                                 "ParentBiDiMode PopupMenu TabOrder TabStop OnContextPopup OnEnter OnExit"},
        {TAnimate::StaticClass(), Common + "Align Active AutoSize BorderWidth Center Color CommonAVI FileName "
                                  "ParentColor Repetitions StartFrame StopFrame Timers Transparent OnOpen OnClose "
                                  "OnStart OnStop"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Class->ClassName());
        // The names start afresh from TWinControl's for each class. A list may repeat a name that
        // is already there, since inserting it into the set again changes nothing.
        std::set<std::string> Expected = Published(TWinControl::StaticClass());
        std::istringstream In(C.Members);
        for (std::string W; In >> W;) Expected.insert(W);
        EXPECT_EQ(Published(C.Class), Expected);
    }
}

// The form that the text is read into. UpDownClick is published under its name, which lets the
// text's "OnClick = UpDownClick" be bound to it on reading and be written back as a name.
class TRangesForm : public TWinControl {
    ZEL_CLASS(TRangesForm, TWinControl)
public:
    using TWinControl::TWinControl;
    // Counts the calls of UpDownClick, which shows that the handler was really bound and not just
    // written back.
    Integer Clicks = 0;
    void UpDownClick(TObject*, TUDBtnType) { ++Clicks; }
    static void Publish(TClassBuilder<TRangesForm>& c) { c.Method<&TRangesForm::UpDownClick>("UpDownClick"); }
};

TEST(RangesPublish, AFormOfTheRangeControlsReadsBackAsWritten) {
    InitializeVisualUnits();
    RegisterClass(TRangesForm::StaticClass());
    // Several values depend on others that stand elsewhere in the text: Max = 50 comes before Min
    // = 20, and Position, SelStart and SelEnd have to lie between the two. HotKey = 16459 is 16384
    // + 75, the Ctrl bit with the code of 'K', which is checked below as scCtrl | 'K'. The edit's
    // '1,200' agrees with the up-down's position of 1200.
    const String Text =
        "object Form1: TRangesForm\n"
        "  Left = 0\n"
        "  Top = 0\n"
        "  Width = 400\n"
        "  Height = 300\n"
        "  object TrackBar1: TTrackBar\n"
        "    Left = 8\n"
        "    Top = 8\n"
        "    Width = 200\n"
        "    Height = 45\n"
        "    Max = 50\n"
        "    Min = 20\n"
        "    Orientation = trVertical\n"
        "    Frequency = 5\n"
        "    Position = 30\n"
        "    SelEnd = 40\n"
        "    SelStart = 25\n"
        "    TickMarks = tmBoth\n"
        "    TickStyle = tsManual\n"
        "  end\n"
        "  object ProgressBar1: TProgressBar\n"
        "    Left = 8\n"
        "    Top = 60\n"
        "    Width = 150\n"
        "    Height = 16\n"
        "    Max = 40\n"
        "    Position = 25\n"
        "    Smooth = True\n"
        "    Step = 5\n"
        "  end\n"
        "  object Edit1: TEdit\n"
        "    Left = 8\n"
        "    Top = 90\n"
        "    Width = 80\n"
        "    Height = 23\n"
        "    Text = '1,200'\n"
        "  end\n"
        "  object UpDown1: TUpDown\n"
        "    Left = 88\n"
        "    Top = 90\n"
        "    Width = 17\n"
        "    Height = 23\n"
        "    Associate = Edit1\n"
        "    Max = 2000\n"
        "    Increment = 100\n"
        "    Position = 1200\n"
        "    Wrap = True\n"
        "    OnClick = UpDownClick\n"
        "  end\n"
        "  object HotKey1: THotKey\n"
        "    Left = 8\n"
        "    Top = 130\n"
        "    Width = 121\n"
        "    Height = 25\n"
        "    HotKey = 16459\n"
        "    InvalidKeys = [hcNone, hcShift, hcCtrl]\n"
        "    Modifiers = [hkCtrl, hkAlt]\n"
        "  end\n"
        "  object Animate1: TAnimate\n"
        "    Left = 8\n"
        "    Top = 170\n"
        "    Width = 96\n"
        "    Height = 48\n"
        "    Active = True\n"
        "    CommonAVI = aviFindFolder\n"
        "    Repetitions = 3\n"
        "  end\n"
        "end\n";
    TRangesForm Form(nullptr);
    ReadComponentFromText(Text, &Form);
    const String Written = WriteComponentToText(&Form);
    // The lines are looked for one by one because the comparison of the two written texts below
    // would also succeed if a property were dropped in both. A line is found wherever it stands,
    // so this does not tell which control it belongs to.
    for (const char* Line : {"Max = 50", "Min = 20", "Orientation = trVertical", "SelStart = 25", "TickStyle = tsManual",
                             "Smooth = True", "Associate = Edit1", "Wrap = True", "OnClick = UpDownClick",
                             "HotKey = 16459", "InvalidKeys = [hcNone, hcShift, hcCtrl]", "Modifiers = [hkCtrl, hkAlt]",
                             "Active = True", "CommonAVI = aviFindFolder", "Repetitions = 3"})
        EXPECT_NE(Written.find(Line), String::npos) << Line << "\n" << Written;
    TRangesForm Copy(nullptr);
    ReadComponentFromText(Written, &Copy);
    // What the writer puts out has to read back into a form that writes the same text, so a value
    // changed on the way in or out shows up here.
    EXPECT_EQ(WriteComponentToText(&Copy), Written);
    auto* Track = static_cast<TTrackBar*>(Form.FindComponent("TrackBar1"));
    auto* UpDown = static_cast<TUpDown*>(Form.FindComponent("UpDown1"));
    auto* Animate = static_cast<TAnimate*>(Form.FindComponent("Animate1"));
    // The casts leave a null from FindComponent null, and the assertion stops the test before one
    // of the three is used.
    ASSERT_TRUE(Track && UpDown && Animate);
    EXPECT_EQ(Track->GetPosition(), 30);  // Max came before Min: checked once loaded
    EXPECT_EQ(UpDown->GetAssociate(), Form.FindComponent("Edit1"));
    EXPECT_EQ(UpDown->GetPosition(), 1200);
    EXPECT_EQ(static_cast<THotKey*>(Form.FindComponent("HotKey1"))->GetHotKey(), scCtrl | 'K');
    EXPECT_TRUE(Animate->GetActive());
    // Active stands before CommonAVI in the text, so it is read while no clip is named yet. More
    // than one frame shows that the clip was loaded all the same.
    EXPECT_GT(Animate->GetFrameCount(), 1);
    // A step by code goes through OnClick, which the reading bound to UpDownClick by its name, so
    // the count goes from 0 to 1.
    UpDown->Step(btNext);
    EXPECT_EQ(Form.Clicks, 1);
    UnRegisterClass(TRangesForm::StaticClass());
}

}  // namespace
