// An event-to-method connection from a tool button's OnClick to a memo's Clear: a click on the
// button through the mouse clears the memo after the author's handler; a click on the arrow of a
// drop-down button, on a disabled button or on a separator clears nothing; and one to a list
// view's AlphaSort, which sorts its items by caption although the list view's adapter has hooked
// its OnCompare.
#include "adapters/zelcomctrls_listview.h"
#include "adapters/zelcomctrls_toolbar.h"
#include "adapters/zelstdctrls.h"
#include "e2x_test_support.h"
#include "platform/input.h"

using namespace conn_test;

namespace {

struct TAuthor {
    TMemo* Memo = nullptr;
    std::vector<Integer> LinesSeen;  // what the author's handler found: the connection runs after it
    void Click(TObject*) { LinesSeen.push_back(Memo->GetLines()->GetCount()); }
};

class ToolButtonConnectionTest : public E2XTest {
protected:
    void SetUp() override {
        E2XTest::SetUp();
        TWndClass cls;
        if (!GetClassInfo("ZelToolButtonHost", cls)) {
            cls.lpszClassName = "ZelToolButtonHost";
            RegisterClass(cls);
        }
        Window = CreateWindowEx(0, "ZelToolButtonHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0);
        Bar = Make<TToolBar>("ToolBar1");
        Bar->SetParentWindow(Window);
        Bar->SetBounds(0, 0, 400, 30);
        Memo = Make<TMemo>("Memo1");
        Memo->SetParentWindow(Window);
        Memo->SetBounds(0, 40, 200, 100);
        Author.Memo = Memo;
    }
    void TearDown() override {
        E2XTest::TearDown();
        DestroyWindow(Window);
    }
    TToolButton* Button(const char* Name, TToolButtonStyle Style) {
        auto* b = Make<TToolButton>(Name);
        b->SetStyle(Style);
        b->SetParent(Bar);
        b->SetOnClick(TNotifyEvent::Bind<&TAuthor::Click>(&Author));
        return b;
    }
    void Fill() { Memo->GetLines()->SetText("one\ntwo\nthree"); }
    static void ClickAt(TControl* C, TPoint P) {
        GetVirtualClock()->Advance(1000);
        InputClick(C->ClientToScreen(P));
        ProcessPendingMessages();
    }

    HWND Window = 0;
    TToolBar* Bar = nullptr;
    TMemo* Memo = nullptr;
    TAuthor Author;
};

TEST_F(ToolButtonConnectionTest, AClickOnTheButtonClearsTheMemoAfterTheAuthorsHandler) {
    TToolButton* Clear = Button("ClearButton", tbsButton);
    TToolButton* Gap = Button("Gap", tbsSeparator);
    TToolButton* More = Button("More", tbsDropDown);
    auto* Menu = Make<TPopupMenu>("PopupMenu1");
    More->SetDropdownMenu(Menu);
    TzelE2MConnection* clearing = E2M("E2M1", Clear, "OnClick", Memo, "Clear");
    TzelE2MConnection* dropping = E2M("E2M2", More, "OnClick", Memo, "Clear");
    ASSERT_TRUE(clearing->Connect());
    ASSERT_TRUE(dropping->Connect());

    struct TCase {
        const char* Name;
        TToolButton* Target;
        TPoint At;  // in the button
        bool Enabled;
        bool Cleared;
    } cases[] = {
        {"the button", Clear, {10, 10}, true, true},
        {"a separator", Gap, {3, 10}, true, false},
        {"a disabled button", Clear, {10, 10}, false, false},
        {"the face of the drop-down button", More, {5, 10}, true, true},
        {"the arrow of the drop-down button opens its menu", More, {30, 10}, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fill();
        Author.LinesSeen.clear();
        c.Target->SetEnabled(c.Enabled);
        ClickAt(c.Target, c.At);
        EXPECT_EQ(Memo->GetLines()->GetCount(), c.Cleared ? 0 : 3);
        EXPECT_EQ(Author.LinesSeen, c.Cleared ? std::vector<Integer>{3} : std::vector<Integer>{});
        c.Target->SetEnabled(true);
        Menu->CloseMenu();
    }

    // With the connection gone, the author's handler alone runs.
    clearing->Free();
    Fill();
    ClickAt(Clear, {10, 10});
    EXPECT_EQ(Memo->GetLines()->GetCount(), 3);
    EXPECT_EQ(Author.LinesSeen, std::vector<Integer>{3});
}

TEST_F(ToolButtonConnectionTest, AClickOnTheButtonSortsAListView) {
    auto* View = Make<TListView>("ListView1");
    View->SetParentWindow(Window);
    View->SetBounds(210, 40, 180, 200);
    for (const char* Caption : {"pear", "apple", "fig"}) View->GetItems()->Add()->SetCaption(Caption);
    auto Captions = [View] {
        std::vector<String> Result;
        for (Integer i = 0; i < View->GetItems()->GetCount(); ++i) Result.push_back(View->GetItems()->GetItem(i)->GetCaption());
        return Result;
    };
    TToolButton* Sort = Button("SortButton", tbsButton);
    ASSERT_TRUE(E2M("E2M1", Sort, "OnClick", View, "AlphaSort")->Connect());
    EXPECT_EQ(Captions(), (std::vector<String>{"pear", "apple", "fig"})) << "nothing sorts before the click";
    ClickAt(Sort, {10, 10});
    EXPECT_EQ(Captions(), (std::vector<String>{"apple", "fig", "pear"}));
    EXPECT_EQ(Author.LinesSeen.size(), 1u) << "the author's handler ran too";
}

}  // namespace
