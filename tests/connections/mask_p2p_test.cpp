// A property-to-property connection from a masked edit's Text to a label's Caption: the label
// shows the masked text (literals saved or not, blanks as spaces) at every key a person types,
// and refused keys change nothing.
#include "adapters/zelmask.h"
#include "connection_test_support.h"
#include "platform/input.h"

using namespace conn_test;

namespace {

class MaskConnectionTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        TWndClass cls;
        if (!GetClassInfo("ZelMaskP2PHost", cls)) {
            cls.lpszClassName = "ZelMaskP2PHost";
            RegisterClass(cls);
        }
        Window = CreateWindowEx(0, "ZelMaskP2PHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0);
        auto* site = Make<TWinControl>("Site");
        site->SetParentWindow(Window);
        site->SetBounds(0, 0, 400, 300);
        Edit = Make<TMaskEdit>("TypedMaskEdit");
        Edit->SetParent(site);
        Edit->SetBounds(10, 10, 150, 24);
        Edit->SetAutoSelect(false);
        Label = Make<TLabel>("CopyLabel");
        Label->SetParent(site);
        Label->SetBounds(10, 50, 150, 24);
    }
    void TearDown() override {
        ConnectionTest::TearDown();
        DestroyWindow(Window);
    }
    HWND Window = 0;
    TMaskEdit* Edit = nullptr;
    TLabel* Label = nullptr;
};

TEST_F(MaskConnectionTest, TheLabelShowsTheMaskedTextAsItIsTyped) {
    const struct {
        const char* Mask;
        const char* Keys;
        std::vector<String> Captions;  // after each key
    } cases[] = {
        {"00-00;1;_", "1x234", {"1 -  ", "1 -  ", "12-  ", "12-3 ", "12-34"}},
        {"00-00;0;_", "12", {"1   ", "12  "}},
        {">LL;1;_", "ab", {"A ", "AB"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mask);
        Edit->SetEditMask(c.Mask);
        Edit->SetText("");
        auto* link = Link("TextToCaption", Edit, "Text", Label, "Caption", "OnChange");
        ASSERT_TRUE(link->Connect());
        InputFocus(Edit->GetHandle());
        std::vector<String> seen;
        for (const char* k = c.Keys; *k; ++k) {
            InputTypeText(String(1, *k));
            ProcessPendingMessages();
            seen.push_back(Label->GetCaption());
        }
        EXPECT_EQ(seen, c.Captions);
        EXPECT_EQ(Label->GetCaption(), Edit->GetText());
        link->Unconnect();
        link->Free();
        Edit->SetEditMask("");  // the next mask starts from an unmasked, valid edit
    }
}

}  // namespace
