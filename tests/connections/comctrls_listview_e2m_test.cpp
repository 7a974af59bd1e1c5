// An event-to-method connection whose source is a list view's OnSelectItem and whose bound
// arguments are the event's Item and Selected: clicks and keys of the user, and selection by code,
// hand the method each item as it is deselected and selected.
#include "adapters/zelclasses.h"
#include "e2x_test_support.h"
#include "platform/comctrls.h"
#include "platform/input.h"
#include "platform/winsys.h"

using namespace conn_test;

namespace {

// Writes down the items it is handed.
class TItemCollector : public TComponent {
    ZEL_CLASS(TItemCollector, TComponent)
public:
    explicit TItemCollector(TComponent* AOwner) : TComponent(AOwner) {}
    // Adds "+" for selected and "-" for deselected before the caption, with a blank between
    // entries, so one string such as "-East +West" checks both the items and their order. Item
    // must not be null.
    void Take(TListItem* Item, bool Selected) { Heard += String(Heard.empty() ? "" : " ") + (Selected ? "+" : "-") + Item->GetCaption(); }
    String Heard;
};

class TItemCollectorClassInfo : public TzelAdapter<TItemCollectorClassInfo, TItemCollector, TComponentClassInfo> {
    ZEL_CLASS(TItemCollectorClassInfo, TComponentClassInfo)
public:
    // The parameter names stand in the order of Take's arguments, which the test fills through
    // bindings 0 and 1.
    static constexpr TzelCompact Descriptors{.Methods = "Take(Item,Selected)"};
    static void Members(TzelMembers<TItemCollectorClassInfo, TItemCollector>& m) { m.Method<&TItemCollector::Take>("Take"); }
};

class ListViewConnectionTest : public E2XTest {
protected:
    void SetUp() override {
        E2XTest::SetUp();
        // The collector's adapter is registered before the test connects to its Take method by
        // name.
        TzelClassRegistry::RegisterClass("TItemCollector", TItemCollectorClassInfo::StaticClass());
        ResetWindowSystem();
        // Root has no owner, so TearDown has to free it.
        Root = new TWinControl(nullptr);
        Root->SetBounds(0, 0, 300, 200);
        Root->HandleNeeded();
        View = Make<TListView>("ListView1");
        View->SetParent(Root);
        View->SetBounds(10, 10, 250, 150);
        View->SetViewStyle(vsReport);
        View->GetColumns()->Add()->SetCaption("Name");
        for (const char* C : {"North", "East", "South", "West"}) View->GetItems()->Add()->SetCaption(C);
        Collector = Make<TItemCollector>("Collector1");
    }
    // The view goes before Root, its parent, and both go before the window system is reset.
    void TearDown() override {
        View->Free();
        Root->Free();
        ResetWindowSystem();
        E2XTest::TearDown();
    }
    void ClickOn(Integer Index) {
        // The point lies 5 to the right of and 3 below the label's corner, so the click hits the
        // caption of the item.
        const TRect R = View->GetItems()->GetItem(Index)->DisplayRect(drLabel);
        InputClick(View->GetHandle(), {R.Left + 5, R.Top + 3});
        ProcessPendingMessages();
    }
    TWinControl* Root = nullptr;
    TListView* View = nullptr;
    TItemCollector* Collector = nullptr;
};

// The cases build on each other: each starts with the item that the one before left selected. The
// first starts with no selection and therefore hears only "+East".
TEST_F(ListViewConnectionTest, TheMethodIsHandedEachItemAsItIsDeselectedAndSelected) {
    TzelE2MConnection* c = E2M("E2M1", View, "OnSelectItem", Collector, "Take");
    BindEvent(Binding(c, 0), "Item");
    BindEvent(Binding(c, 1), "Selected");
    ASSERT_TRUE(c->Connect());

    struct TCase {
        const char* How;
        std::function<void()> Do;
        const char* Heard;
    } cases[] = {
        {"a click", [this] { ClickOn(1); }, "+East"},
        {"a click on another item", [this] { ClickOn(3); }, "-East +West"},
        {"a key", [this] {
             InputKeyPress(VK_HOME);
             ProcessPendingMessages();
         }, "-West +North"},
        {"code", [this] { View->SetSelected(View->GetItems()->GetItem(2)); }, "-North +South"},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.How);
        // Cleared each time so that only the events of this step are compared.
        Collector->Heard.clear();
        k.Do();
        EXPECT_EQ(Collector->Heard, k.Heard);
    }
    // With the connection gone, nothing is handed on.
    c->Free();
    Collector->Heard.clear();
    ClickOn(0);
    EXPECT_EQ(Collector->Heard, "");
    // The click still selects the item, which shows that the silence comes from the missing
    // connection and not from a click that went astray.
    EXPECT_EQ(View->GetSelected(), View->GetItems()->GetItem(0));
}

}  // namespace
