// A property-to-property connection between two controls: the second control's Left follows the
// first one while a person drags the first one with the mouse, or docks it elsewhere.
#include "adapters/zelcontrols.h"
#include "connection_test_support.h"
#include "platform/input.h"

using namespace conn_test;

namespace {

// A panel a person moves by dragging it: while the left button is held, each mouse move takes it
// as far as the mouse went, through its own handlers as an application writes them.
class TDraggedPanel : public TCustomControl {
    ZEL_CLASS(TDraggedPanel, TCustomControl)
public:
    explicit TDraggedPanel(TComponent* AOwner) : TCustomControl(AOwner) {
        SetOnMouseDown(TMouseEvent::Bind<&TDraggedPanel::Grab>(this));
        SetOnMouseMove(TMouseMoveEvent::Bind<&TDraggedPanel::Follow>(this));
    }

private:
    void Grab(TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { FGrab = {X, Y}; }
    void Follow(TObject*, TShiftState Shift, Integer X, Integer Y) {
        if (Shift.Contains(ssLeft)) SetBounds(GetLeft() + X - FGrab.X, GetTop() + Y - FGrab.Y, GetWidth(), GetHeight());
    }
    TPoint FGrab;
};

class ControlsConnectionTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        TWndClass cls;
        if (!GetClassInfo("ZelControlsP2PHost", cls)) {
            cls.lpszClassName = "ZelControlsP2PHost";
            RegisterClass(cls);
        }
        Window = CreateWindowEx(0, "ZelControlsP2PHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0);
        Site = Make<TWinControl>("Site");
        Site->SetParentWindow(Window);
        Site->SetBounds(0, 0, 400, 300);
        Panel1 = Panel("Panel1", 20);
        Panel2 = Panel("Panel2", 150);
    }
    void TearDown() override {
        ConnectionTest::TearDown();  // frees the form and its controls
        DestroyWindow(Window);
    }
    TDraggedPanel* Panel(const char* Name, Integer Top) {
        auto* p = Make<TDraggedPanel>(Name);
        p->SetParent(Site);
        p->SetBounds(10, Top, 60, 40);
        return p;
    }

    HWND Window = 0;
    TWinControl* Site = nullptr;
    TDraggedPanel* Panel1 = nullptr;
    TDraggedPanel* Panel2 = nullptr;
};

TEST_F(ControlsConnectionTest, TheFollowersLeftStaysEqualWhileTheSourceIsDragged) {
    Panel2->SetLeft(200);
    auto* c = Link("FollowLeft", Panel1, "Left", Panel2, "Left", "OnMouseMove");
    ASSERT_TRUE(c->Connect());
    EXPECT_EQ(Panel2->GetLeft(), 10);  // the start copy

    std::vector<Integer> seen;
    for (Integer step : {1, 2, 3}) {
        const TPoint from = Panel1->ClientToScreen({5, 5});
        InputDrag(from, {from.X + 20 * step, from.Y + 3}, step);
        ProcessPendingMessages();
        seen.push_back(Panel1->GetLeft());
        EXPECT_EQ(Panel2->GetLeft(), Panel1->GetLeft()) << "after a drag of " << 20 * step;
    }
    EXPECT_EQ(seen, (std::vector<Integer>{30, 70, 130}));
    EXPECT_EQ(Panel1->GetTop(), 29);   // dragged down 3 pixels each time
    EXPECT_EQ(Panel2->GetTop(), 150);  // only Left is connected

    c->Unconnect();
    const TPoint from = Panel1->ClientToScreen({5, 5});
    InputDrag(from, {from.X + 10, from.Y}, 2);
    ProcessPendingMessages();
    EXPECT_EQ(Panel1->GetLeft(), 140);
    EXPECT_EQ(Panel2->GetLeft(), 130);
}

// The library's own dragging: the source is docked into another site by the mouse, and the
// follower hears of it through the end of the dock.
TEST_F(ControlsConnectionTest, TheFollowersLeftFollowsADockDrag) {
    auto* dockSite = Make<TWinControl>("DockSite");
    dockSite->SetParent(Site);
    dockSite->SetBounds(250, 0, 100, 200);
    dockSite->SetDockSite(true);
    dockSite->SetUseDockManager(true);  // the dock tree lays the docked control out
    Panel1->SetDragKind(dkDock);
    Panel1->SetDragMode(dmAutomatic);
    auto* c = Link("FollowDock", Panel1, "Left", Panel2, "Left", "OnEndDock");
    ASSERT_TRUE(c->Connect());
    ASSERT_EQ(Panel2->GetLeft(), 10);

    InputDrag(Panel1->ClientToScreen({5, 5}), dockSite->ClientToScreen({40, 20}), 4);
    ProcessPendingMessages();
    EXPECT_EQ(Panel1->GetParent(), dockSite);
    EXPECT_NE(Panel1->GetLeft(), 10);
    EXPECT_EQ(Panel2->GetLeft(), Panel1->GetLeft());
}

}  // namespace
