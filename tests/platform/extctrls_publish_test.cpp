// What the ready classes of the ExtCtrls unit publish: exactly their own members and the inherited
// ones the library publishes for them; and a form that sets the inherited ones reads back as written.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/classreg.h"
#include "platform/extctrls.h"
#include "platform/textform.h"
#include "platform/typinfo.h"
#include "platform/visualunits.h"

namespace {

// Checks two things about published properties: that eleven control classes publish the expected
// names and no others, and that values set on a form survive a trip through text. Published turns
// a class's property list into a set of names, so order plays no part when sets are compared. The
// first test builds each expected set from what the base class publishes plus a written list of
// names. The second sets properties and events on a form, writes it to text, reads the text into a
// second form, and compares both the text written again and single values.
std::set<std::string> Published(TClass Class) {
    std::set<std::string> Result;
    for (const TPropInfo* P : GetPropInfos(Class)) Result.insert(P->Name);
    return Result;
}

TEST(ExtCtrlsPublish, EachReadyClassPublishesWhatTheLibraryPublishesForIt) {
    // The trailing space in this and the next lists is needed: the lists are joined by plain
    // concatenation and split at white space later. Without it OnStartDrag and ParentShowHint
    // would merge into one name that no class publishes.
    const std::string Drag = "DragCursor DragKind DragMode OnDragDrop OnDragOver OnEndDock OnEndDrag OnStartDock "
                             "OnStartDrag ";
    const std::string Hints = "ParentShowHint ShowHint ";
    const std::string BiDi = "BiDiMode ParentBiDiMode ";
    const std::string Mouse = "OnMouseDown OnMouseMove OnMouseUp ";
    const std::string Clicks = "OnClick OnDblClick ";
    const std::string Docking = "DockSite OnDockDrop OnDockOver OnGetSiteInfo OnUnDock ";
    const std::string Resizing = "OnCanResize OnConstrainedResize OnResize ";
    struct TCase {
        TClass Class;
        std::string Members;  // beyond what TGraphicControl or TWinControl publish
    };
    // The order of names within an entry is free, since they end up in a set. A shared list
    // belongs in an entry only if the class publishes the whole of it; TSplitter, for instance,
    // names its OnCanResize singly because it lacks the other two in Resizing.
    const TCase Cases[] = {
        {TShape::StaticClass(), "Align Anchors Brush Constraints Enabled Pen Shape Visible OnContextPopup " + Drag +
                                    Hints + Mouse},
        {TPaintBox::StaticClass(), "Align Anchors Color Constraints Enabled Font ParentColor ParentFont PopupMenu "
                                   "Visible OnContextPopup OnPaint " + Drag + Hints + Clicks + Mouse},
        {TImage::StaticClass(), "Align Anchors AutoSize Center Constraints Enabled IncrementalDisplay Picture "
                                "PopupMenu Proportional Stretch Transparent Visible OnContextPopup OnProgress " +
                                    Drag + Hints + Clicks + Mouse},
        {TBevel::StaticClass(), "Align Anchors Constraints Shape Style Visible " + Hints},
        {TPanel::StaticClass(), "Align Alignment Anchors AutoSize BevelInner BevelOuter BevelWidth BorderWidth "
                                "BorderStyle Caption Color Constraints Ctl3D UseDockManager Enabled FullRepaint "
                                "Font Locked ParentColor ParentCtl3D ParentFont PopupMenu TabOrder TabStop Visible "
                                "OnContextPopup OnEnter OnExit " + BiDi + Drag + Hints + Clicks + Mouse + Docking +
                                    Resizing},
        {TPage::StaticClass(), "Caption TabOrder Visible"},
        {TNotebook::StaticClass(), "ActivePage Align Anchors Color Ctl3D Font Enabled Constraints PageIndex Pages "
                                   "ParentColor ParentCtl3D ParentFont PopupMenu TabOrder TabStop Visible "
                                   "OnContextPopup OnEnter OnExit OnPageChanged " + Drag + Hints + Clicks + Mouse},
        {THeader::StaticClass(), "Align AllowResize Anchors BorderStyle Constraints Enabled Font ParentFont PopupMenu "
                                 "Sections TabOrder TabStop Visible OnContextPopup OnSizing OnSized " + Hints},
        {TRadioGroup::StaticClass(), "Align Anchors Caption Color Columns Ctl3D Enabled Font ItemIndex Items "
                                     "Constraints ParentColor ParentCtl3D ParentFont PopupMenu TabOrder TabStop "
                                     "Visible OnClick OnContextPopup OnEnter OnExit " + BiDi + Drag + Hints},
        {TSplitter::StaticClass(), "Align AutoSnap Beveled Color Constraints MinSize ParentColor ResizeStyle Visible "
                                   "OnCanResize OnMoved OnPaint"},
        {TControlBar::StaticClass(), "Align Anchors AutoDock AutoDrag AutoSize BevelEdges BevelInner BevelOuter "
                                     "BevelKind BevelWidth BorderWidth Color Constraints Enabled ParentColor "
                                     "ParentCtl3D ParentFont Picture PopupMenu RowSize RowSnap TabOrder TabStop "
                                     "Visible OnBandDrag OnBandInfo OnBandMove OnBandPaint OnContextPopup OnEnter "
                                     "OnExit OnPaint " + Drag + Hints + Clicks + Mouse + Docking + Resizing},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Class->ClassName());
        // The base is chosen by descent: TPanel descends from TWinControl and is measured against
        // it, while a class that doesn't, such as TShape, falls to TGraphicControl. Reading the
        // base's names at run time keeps these lists valid when a base gains or loses a property.
        const TClass Base = C.Class->InheritsFrom(TWinControl::StaticClass()) ? TWinControl::StaticClass()
                                                                               : TGraphicControl::StaticClass();
        std::set<std::string> Expected = Published(Base);
        std::istringstream In(C.Members);
        // Extraction skips runs of white space and ends the loop at the end of the string.
        // Inserting a name the base already gave changes nothing.
        for (std::string W; In >> W;) Expected.insert(W);
        // Equality works both ways: a listed name the class lacks fails, and so does a published
        // name that nobody listed.
        EXPECT_EQ(Published(C.Class), Expected);
    }
}

// A root with a handler for the stored events.
class TPublishForm : public TWinControl {
    ZEL_CLASS(TPublishForm, TWinControl)
public:
    using TWinControl::TWinControl;
    // The counters belong to the instance, so they tell which form a handler ran on, the one
    // written or the one read back.
    Integer Pressed = 0, Entered = 0;
    void ShapeMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Pressed; }
    void GroupEnter(TObject*) { ++Entered; }
    // The form text refers to handlers by name, as in "OnMouseDown = ShapeMouseDown". Both methods
    // are therefore published under the same names the test later looks for.
    static void Publish(TClassBuilder<TPublishForm>& c) {
        c.Method<&TPublishForm::ShapeMouseDown>("ShapeMouseDown");
        c.Method<&TPublishForm::GroupEnter>("GroupEnter");
    }
};

TEST(ExtCtrlsPublish, AFormSettingInheritedMembersReadsBackAsWritten) {
    InitializeVisualUnits();  // the unit's classes known to the reader
    // The form's own class is registered here by hand, and taken out again at the end so that
    // later tests find the registry without it.
    RegisterClass(TPublishForm::StaticClass());
    TPublishForm Form(nullptr);
    Form.SetName("Form1");
    // The form is passed as owner, which is why nothing is deleted here and why FindComponent on
    // the form finds the controls. The parent is set separately: Shape1 sits inside Panel1 but is
    // still owned by the form.
    auto* Panel = new TPanel(&Form);
    Panel->SetName("Panel1");
    Panel->SetParent(&Form);
    auto* Shape = new TShape(&Form);
    Shape->SetName("Shape1");
    Shape->SetParent(Panel);
    auto* Group = new TRadioGroup(&Form);
    Group->SetName("Group1");
    Group->SetParent(&Form);
    Group->GetItems()->SetCommaText("A,B");
    // The casts give the list one element type; three different pointer types would not deduce.
    for (TControl* C : {static_cast<TControl*>(Panel), static_cast<TControl*>(Shape), static_cast<TControl*>(Group)}) {
        C->SetEnabled(false);
        C->SetVisible(false);
        // The hint carries the control's name, so a value read into the wrong control would show:
        // Panel1 must come back with "Help for Panel1".
        C->SetHint("Help for " + C->GetName());
        C->SetShowHint(true);
    }
    Panel->GetFont()->SetHeight(-20);
    Panel->SetColor(clWindow);  // not its own face colour: kept though it is the windows' colour
    // Nothing but name and parent is set on the bar, so the text shows what it writes from its
    // defaults.
    auto* Bar = new TControlBar(&Form);
    Bar->SetName("Bar1");
    Bar->SetParent(&Form);
    Group->GetFont()->SetStyle(TFontStyles{fsBold});
    Panel->SetOnMouseDown(TMouseEvent::Bind<&TPublishForm::ShapeMouseDown>(&Form));
    Shape->SetOnMouseDown(TMouseEvent::Bind<&TPublishForm::ShapeMouseDown>(&Form));
    Group->SetOnEnter(TNotifyEvent::Bind<&TPublishForm::GroupEnter>(&Form));

    const String Text = WriteComponentToText(&Form);
    // These fragments are searched for in the whole text and don't tell which control wrote them.
    // The checks on the controls read back do that.
    for (const char* Line : {"Enabled = False", "Visible = False", "ShowHint = True", "Hint = 'Help for Shape1'",
                             "Font.Height = -20", "Font.Style = [fsBold]", "OnMouseDown = ShapeMouseDown",
                             "OnEnter = GroupEnter"})
        EXPECT_NE(Text.find(Line), String::npos) << Line << "\n" << Text;
    EXPECT_EQ(Text.find("DockSite"), String::npos) << "a control bar is a dock site from the start\n" << Text;
    TPublishForm Copy(nullptr);
    ReadComponentFromText(Text, &Copy);
    // The copy starts without a name or children, so equal text means the reader restored the
    // names, the nesting and the properties that were written.
    EXPECT_EQ(WriteComponentToText(&Copy), Text);
    auto* ReadShape = static_cast<TShape*>(Copy.FindComponent("Shape1"));
    auto* ReadGroup = static_cast<TRadioGroup*>(Copy.FindComponent("Group1"));
    auto* ReadPanel = static_cast<TPanel*>(Copy.FindComponent("Panel1"));
    // A component that wasn't found stays null through the cast. The test must stop here then, as
    // the lines below dereference all three.
    ASSERT_TRUE(ReadShape && ReadGroup && ReadPanel);
    EXPECT_FALSE(ReadShape->GetEnabled());
    EXPECT_FALSE(ReadGroup->GetVisible());
    EXPECT_EQ(ReadPanel->GetHint(), "Help for Panel1");
    EXPECT_EQ(ReadPanel->GetFont()->GetHeight(), -20);
    EXPECT_EQ(ReadPanel->GetColor(), clWindow);
    // The event is called directly, as the control would call it on a press. Counting one in Copy
    // shows that the stored name was bound to the copy's method and not to the first form's.
    ReadShape->GetOnMouseDown()(ReadShape, mbLeft, {}, 1, 1);
    ReadGroup->GetOnEnter()(ReadGroup);
    EXPECT_EQ(Copy.Pressed, 1);
    EXPECT_EQ(Copy.Entered, 1);
    UnRegisterClass(TPublishForm::StaticClass());
}

}  // namespace
