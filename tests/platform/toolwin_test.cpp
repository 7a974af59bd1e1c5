// Tool windows: their edges (drawn from the theme, the children kept inside them), and a tool
// window dragged by the mouse out of a dock site into a floating tool dock form and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "platform/classreg.h"
#include "platform/input.h"
#include "platform/textform.h"
#include "platform/toolwin.h"

namespace {

// Hears the dock site's and the tool window's docking events.
class TDockSink : public TObject {
    ZEL_CLASS(TDockSink, TObject)
public:
    std::vector<std::string> Log;
    // Only the entry is logged, so the log doesn't depend on how many moves a drag is made of. The
    // accept flag is left untouched.
    void DockOver(TObject*, TDragDockObject* Source, Integer, Integer, TDragState State, bool&) {
        if (State == dsDragEnter) Log.push_back(std::string("over by ") + Source->ClassName().c_str());
    }
    void EndDock(TObject*, TObject* Target, Integer, Integer) {
        // The target is null when a drag ends on nothing, and is then logged as "nil".
        Log.push_back(std::string("end on ") + (Target ? Target->ClassName().c_str() : "nil"));
    }
};

class ToolWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        FormsInitialization();
        ToolWinInitialization();
    }
    void TearDown() override {
        // A tool dock form releases itself once it is empty, so a pointer in Made may be stale;
        // only objects still in the live set are freed.
        for (TComponent* C : Made)
            if (IsLiveObject(C)) C->Free();
        ResetWindowSystem();
    }
    TForm* MakeForm(TRect Bounds) {
        auto* F = new TForm(nullptr);
        // Keeps the form where the test puts it, since the tests derive mouse positions from these
        // bounds.
        F->SetPosition(poDesigned);
        F->SetBoundsRect(Bounds);
        Made.push_back(F);
        return F;
    }
    static TToolWindow* MakeTool(TWinControl* Parent, TRect Bounds) {
        // The parent is also the owner, so the tool window is freed with its form and isn't
        // entered in Made.
        auto* T = new TToolWindow(Parent);
        T->SetParent(Parent);
        T->SetBoundsRect(Bounds);
        return T;
    }
    static void Pump() { ProcessPendingMessages(); }
    // The forms TearDown has to free, including a floating one that a test adds itself.
    std::vector<TComponent*> Made;
};

TEST_F(ToolWinTest, ADockedToolWindowFloatsOutByTheMouseIntoAToolDockFormAndDocksBack) {
    TDockSink Sink;
    TForm* Site = MakeForm(Bounds(0, 0, 300, 200));
    Site->SetDockSite(true);
    Site->SetOnDockOver(TDockOverEvent::Bind<&TDockSink::DockOver>(&Sink));
    TToolWindow* Tool = MakeTool(Site, Bounds(0, 0, 80, 30));
    Tool->SetCaption("Tools");
    Tool->SetDragKind(dkDock);
    Tool->SetDragMode(dmAutomatic);
    Tool->SetOnEndDock(TEndDragEvent::Bind<&TDockSink::EndDock>(&Sink));
    Site->Show();
    Pump();
    // Docks without the mouse first, so that the drag starts from a known host site.
    ASSERT_TRUE(Tool->ManualDock(Site, nullptr, alTop));
    Pump();
    ASSERT_EQ(Tool->GetHostDockSite(), Site);

    // Out of the site onto nothing: the tool window floats in a tool dock form that fits it.
    const TPoint From = Tool->ClientToScreen({10, 10});
    // The site is 300 by 200, so moving 400 right and 300 down from near its corner ends well
    // outside it.
    const TPoint To{From.X + 400, From.Y + 300};
    // Taken before the drag. The floating form must appear at this corner moved by the same (400,
    // 300), so the tool window keeps its place under the mouse.
    const TPoint Origin = Tool->ClientToScreen({0, 0});
    InputDrag(From, To, 6);
    Pump();
    auto* Float = dynamic_cast<TToolDockForm*>(Tool->GetHostDockSite());
    ASSERT_NE(Float, nullptr);
    // Added in case the test stops before the form has released itself; TearDown skips it if it is
    // gone.
    Made.push_back(Float);
    EXPECT_TRUE(Tool->GetFloating());
    EXPECT_EQ(Tool->GetParent(), Float);
    EXPECT_TRUE(Float->GetVisible());
    EXPECT_EQ(Float->GetCaption(), "Tools");
    EXPECT_EQ(Float->GetBorderStyle(), bsToolWindow);
    EXPECT_EQ(Float->GetBoundsRect().TopLeft(), (TPoint{Origin.X + 400, Origin.Y + 300})) << "where it was let go";
    EXPECT_EQ(Float->GetClientWidth(), Site->GetClientWidth()) << "as wide as it was docked at the top";
    // Docking at the top stretched only the width, so the height is still the 30 given at
    // creation.
    EXPECT_EQ(Float->GetClientHeight(), 30);
    EXPECT_EQ(Site->GetDockClientCount(), 0);
    EXPECT_EQ(WindowFromPoint(Tool->ClientToScreen({5, 5})), Tool->GetHandle()) << "on the screen, on top";
    // The drag begins over the site, which gives the single entry, and its end names the new
    // floating form as the target.
    EXPECT_EQ(Sink.Log, (std::vector<std::string>{"over by TToolDockObject", "end on TToolDockForm"}))
        << "the site heard it leave";

    // Back into the site: the emptied tool dock form releases itself.
    Sink.Log.clear();
    InputDrag(Tool->ClientToScreen({10, 10}), Site->ClientToScreen({150, 100}), 6);
    Pump();
    EXPECT_EQ(Tool->GetHostDockSite(), Site);
    EXPECT_EQ(Tool->GetParent(), Site);
    EXPECT_FALSE(Tool->GetFloating());
    // Float may point to a freed object by now, so only its address is looked up.
    EXPECT_FALSE(IsLiveObject(Float)) << "the empty tool dock form went";
    EXPECT_EQ(Sink.Log, (std::vector<std::string>{"over by TToolDockObject", "end on TForm"}));
}

TEST_F(ToolWinTest, AToolWindowFreedWhileItIsDraggedEndsTheDragQuietly) {
    TForm* Site = MakeForm(Bounds(0, 0, 300, 200));
    TToolWindow* Tool = MakeTool(Site, Bounds(10, 10, 80, 30));
    Tool->SetDragKind(dkDock);
    Tool->SetDragMode(dmAutomatic);
    Site->Show();
    Pump();
    const TPoint From = Tool->ClientToScreen({10, 10});
    InputMouseDown(From);
    // The button stays down, so after this move the drag is under way, as the assert below makes
    // sure before the tool window is freed.
    InputMouseMove({From.X + 40, From.Y + 40});
    Pump();
    ASSERT_TRUE(Tool->Dragging());
    Tool->Free();  // its dock object goes with it, after the drag
    // The release arrives when the dragged window no longer exists; it must neither dock anything
    // nor reach the freed object.
    InputMouseUp({From.X + 60, From.Y + 60});
    Pump();
    EXPECT_EQ(Site->GetControlCount(), 0);
}

TEST_F(ToolWinTest, EdgesFrameTheWindowAndKeepItsChildrenInside) {
    TForm* F = MakeForm(Bounds(0, 0, 320, 150));
    F->SetBorderStyle(bsNone);
    struct TCase {
        TEdgeBorders Borders;
        TEdgeStyle Inner, Outer;
        TRect Insets;  // left, top, right, bottom
    };
    // Each of the two styles other than esNone takes one pixel on every side listed in Borders.
    // Raised with lowered gives 2, esNone with raised gives 1, and sides not listed stay at 0
    // whatever the styles.
    const TCase Cases[] = {
        {{ebLeft, ebTop, ebRight, ebBottom}, esRaised, esLowered, {2, 2, 2, 2}},  // the default
        {{ebLeft, ebTop, ebRight, ebBottom}, esNone, esRaised, {1, 1, 1, 1}},
        {{ebTop, ebBottom}, esLowered, esRaised, {0, 2, 0, 2}},
        {{ebLeft}, esRaised, esNone, {1, 0, 0, 0}},
        {{}, esRaised, esLowered, {0, 0, 0, 0}},
        {{ebRight, ebBottom}, esLowered, esLowered, {0, 0, 2, 2}},
    };
    Integer I = 0;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(I);
        // Lays the cases out in three columns, 100 by 70 apart, so that they don't overlap in the
        // picture. Case 4 falls in column 1, row 1, at (110, 80).
        TToolWindow* T = MakeTool(F, Bounds(10 + (I % 3) * 100, 10 + (I / 3) * 70, 90, 60));
        T->SetEdgeBorders(C.Borders);
        T->SetEdgeInner(C.Inner);
        T->SetEdgeOuter(C.Outer);
        // A borderless child aligned to the client area takes on exactly the room the edges leave,
        // which makes the insets measurable.
        auto* Inside = new TToolWindow(F);
        Inside->SetEdgeBorders({});
        Inside->SetColor(clInfoBk);  // shows the client area the edges leave
        Inside->SetParent(T);
        Inside->SetAlign(alClient);
        // For the third case, with insets {0, 2, 0, 2}, the 90 by 60 window leaves the child (0,
        // 2, 90, 58).
        EXPECT_EQ(Inside->GetBoundsRect(), (TRect{C.Insets.Left, C.Insets.Top, 90 - C.Insets.Right, 60 - C.Insets.Bottom}));
        ++I;
    }
    F->Show();
    UpdateAllWindows();
    EXPECT_TRUE(MatchesGolden(ComposeScreen(), "toolwin_edges"));
}

TEST_F(ToolWinTest, ATextFormKeepsTheEdgesThatDifferFromTheDefaults) {
    // Reading the text back finds classes by name, so both have to be registered first.
    ASSERT_EQ(GetClass("TToolWindow"), TToolWindow::StaticClass());
    ASSERT_EQ(GetClass("TToolDockForm"), TToolDockForm::StaticClass());
    TForm Form(nullptr);
    Form.SetName("Holder");
    TToolWindow* Plain = MakeTool(&Form, Bounds(0, 0, 50, 20));
    Plain->SetName("Plain");
    TToolWindow* Framed = MakeTool(&Form, Bounds(0, 30, 50, 20));
    Framed->SetName("Framed");
    Framed->SetEdgeBorders({ebTop, ebBottom});
    Framed->SetEdgeInner(esNone);
    Framed->SetEdgeOuter(esRaised);
    const String Text = WriteComponentToText(&Form);
    for (const char* Line : {"EdgeBorders = [ebTop, ebBottom]", "EdgeInner = esNone", "EdgeOuter = esRaised"})
        EXPECT_NE(Text.find(Line), String::npos) << Line << "\n" << Text;
    const auto PlainAt = Text.find("object Plain"), FramedAt = Text.find("object Framed");
    ASSERT_LT(PlainAt, FramedAt);
    // Looks only at the stretch from Plain's header to Framed's, where an edge property of Framed
    // can't be mistaken for one of Plain. The assert above keeps the length from wrapping below
    // zero.
    EXPECT_EQ(Text.substr(PlainAt, FramedAt - PlainAt).find("Edge"), String::npos) << "defaults are not stored";

    TForm Copy(nullptr);
    ReadComponentFromText(Text, &Copy);
    auto* Read = dynamic_cast<TToolWindow*>(Copy.FindComponent("Framed"));
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->GetEdgeBorders(), (TEdgeBorders{ebTop, ebBottom}));
    EXPECT_EQ(Read->GetEdgeInner(), esNone);
    EXPECT_EQ(Read->GetEdgeOuter(), esRaised);
    // Writing the copy again must give the same text, which also catches a property that was lost
    // while reading.
    EXPECT_EQ(WriteComponentToText(&Copy), Text);
}

}  // namespace
