// The window system's screen as the server sees it: the road-of-one-event form driven by the
// page's kinds of input, its changes, its pictures and its cursor.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/actnlist.h"
#include "platform/classreg.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/stdctrls.h"
#include "tests/golden.h"
#include "tools/zel/zelhost.h"
#include "tools/zelserve/zelwindowscreen.h"

namespace {

// A handler that fails, as an application's may.
class TFailing : public TObject {
    ZEL_CLASS(TFailing, TObject)
public:
    void Change(TObject*) { throw Exception("The handler failed"); }
};

// The idle work a served form's application does: OnIdle heard, and an action that may run only
// while the edit holds text.
class TIdleWork : public TObject {
    ZEL_CLASS(TIdleWork, TObject)
public:
    int Idles = 0;
    TEdit* Edit = nullptr;
    void Idle(TObject*, bool&) { ++Idles; }
    void Update(TObject* Sender) { static_cast<TAction*>(Sender)->SetEnabled(!Edit->GetText().empty()); }
};

const std::string RoadForm =
    (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "serve-road.form").string();

class WindowScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWindowSystem();
        zelHostInitialization();
        if (!GetClass("TForm")) RegisterClass(TForm::StaticClass());
        Saved = Application;
        Application = App = new TApplication(nullptr);
        App->Initialize();
        Root = zelLoadForm(RoadForm, false);
        Form = static_cast<TCustomForm*>(Root);
        Form->Show();
        Served.emplace([this] { return !Form->GetVisible(); });
    }
    void TearDown() override {
        Served.reset();
        Root->Free();
        Application = Saved;
        App->Free();
        ResetWindowSystem();
    }
    template <class T>
    T* Find(const char* Name) {
        return static_cast<T*>(Root->FindComponent(Name));
    }
    // Where a control's middle lies on the screen.
    TPoint Middle(TControl* C) {
        return C->GetParent()->ClientToScreen({C->GetLeft() + C->GetWidth() / 2, C->GetTop() + C->GetHeight() / 2});
    }
    static TServedInput Pointer(TServedInputKind Kind, TPoint P) {
        TServedInput E;
        E.Kind = Kind;
        E.Pos = P;
        if (Kind != TServedInputKind::PointerMove) E.Button = TServedButton::Left;
        return E;
    }
    void Click(TPoint P) {
        for (auto Kind : {TServedInputKind::PointerMove, TServedInputKind::PointerDown, TServedInputKind::PointerUp})
            Served->Input(Pointer(Kind, P));
        Served->Pump({});
    }
    void Key(TServedInputKind Kind, std::uint8_t K) {
        TServedInput E;
        E.Kind = Kind;
        E.Key = K;
        Served->Input(E);
    }
    void Text(const std::string& T) {
        TServedInput E;
        E.Kind = TServedInputKind::Text;
        E.Text = T;
        Served->Input(E);
    }
    static bool Covers(const std::vector<TRect>& Rects, const TRect& R) {
        TRegionData Area;
        for (const TRect& Part : Rects) Area.Union(Part);
        TRegionData Missing(R);
        Missing.Subtract(Area);
        return Missing.IsEmpty();
    }

    TApplication* Saved = nullptr;
    TApplication* App = nullptr;
    TComponent* Root = nullptr;
    TCustomForm* Form = nullptr;
    std::optional<TzelWindowScreen> Served;  // made after the window system starts afresh
};

TEST_F(WindowScreenTest, TheRoadOfOneEventTypedAndClickedAsThePageSendsIt) {
    Served->Pump({});
    const TSize Size = Served->Size();
    const std::vector<TRect> First = Served->TakeChangedRects();
    EXPECT_TRUE(Covers(First, {0, 0, Size.cx, Size.cy})) << "the first call gives the whole screen";
    Served->Pump({});
    EXPECT_TRUE(Served->TakeChangedRects().empty()) << "nothing changed since";

    auto* Edit = Find<TEdit>("Edit1");
    auto* Label = Find<TLabel>("Label1");
    Click(Middle(Edit));
    EXPECT_EQ(CursorOfHandle(GetCursor()), crIBeam) << "an edit shows the text cursor, as on a desktop";
    // Key downs carry no characters: the page sends them as text, so each arrives once.
    Key(TServedInputKind::KeyDown, VK_SHIFT);
    Key(TServedInputKind::KeyDown, 'H');
    Text("H");
    Key(TServedInputKind::KeyUp, 'H');
    Key(TServedInputKind::KeyUp, VK_SHIFT);
    Text("ello");
    Served->Pump({});
    EXPECT_EQ(Edit->GetText(), "Hello");
    Served->TakeChangedRects();

    Click(Middle(Find<TButton>("Button1")));
    EXPECT_EQ(Label->GetCaption(), "Hello");
    const TRect LabelOnScreen = Bounds(Middle(Label).X - Label->GetWidth() / 2, Middle(Label).Y - Label->GetHeight() / 2,
                                       Label->GetWidth(), Label->GetHeight());
    EXPECT_TRUE(Covers(Served->TakeChangedRects(), LabelOnScreen)) << "the label's new caption goes out";

    TSurface* Shown = SurfaceFromPNG(Served->PNGOf({0, 0, Size.cx, Size.cy}));
    EXPECT_TRUE(MatchesGolden(Shown, "serve_road"));
    FreeSurface(Shown);
    const TRect Part = Bounds(LabelOnScreen.Left, LabelOnScreen.Top, 10, 7);
    TSurface* Piece = SurfaceFromPNG(Served->PNGOf(Part));
    EXPECT_EQ(SurfaceSize(Piece).cx, 10);
    EXPECT_EQ(SurfaceSize(Piece).cy, 7);
    FreeSurface(Piece);
    EXPECT_THROW(Served->PNGOf({-20, -20, -10, -10}), EWindowError);

    // What is no text comes from its key alone; a character is one byte.
    Click(Middle(Edit));  // the button took the focus, as a desktop's does
    Text(" \xC3\xA9");
    Key(TServedInputKind::KeyDown, VK_BACK);
    Key(TServedInputKind::KeyUp, VK_BACK);
    Text("!");
    Served->Pump({});
    EXPECT_EQ(Edit->GetText(), "Hello \xC3!");

    EXPECT_FALSE(Served->Finished());
    Form->Close();
    EXPECT_TRUE(Served->Finished()) << "the main form closing ends the server";
}

TEST_F(WindowScreenTest, AModalLoopServesThePageWhileItWaitsAndStopsWhenTheServerDoes) {
    Served->Pump({});  // nothing waits now: the next GetMessage asks the wait hook
    int Waits = 0;
    Served->SetServe([&](std::chrono::milliseconds For) {
        EXPECT_LE(For.count(), 8);
        if (++Waits == 1) {
            // Input arriving while the loop waits.
            for (auto Kind : {TServedInputKind::PointerMove, TServedInputKind::PointerDown, TServedInputKind::PointerUp})
                Served->Input(Pointer(Kind, Middle(Find<TButton>("Button1"))));
            return true;
        }
        return false;  // the server stopped
    });
    TMsg Msg;
    EXPECT_TRUE(GetMessage(Msg));  // the click's first message came through the wait
    while (PeekMessage(Msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(Msg);
        DispatchMessage(Msg);
    }
    EXPECT_EQ(Find<TLabel>("Label1")->GetCaption(), "");
    EXPECT_THROW(GetMessage(Msg), EWindowError) << "no input is left once the server stopped";
    EXPECT_EQ(Waits, 2);
}

TEST_F(WindowScreenTest, EachPumpDoesTheIdleWorkAndPaintsWhatTheActionsUpdateChanged) {
    auto* Button = Find<TButton>("Button1");
    auto* List = new TActionList(Root);  // the served form is owned by nobody, not the application
    auto* Copy = new TAction(Root);
    Copy->SetCaption("Copy");
    Copy->SetActionList(List);
    TIdleWork Work;
    Work.Edit = Find<TEdit>("Edit1");
    Copy->SetOnUpdate(TNotifyEvent::Bind<&TIdleWork::Update>(&Work));
    App->SetOnIdle(TIdleEvent::Bind<&TIdleWork::Idle>(&Work));
    Button->SetAction(Copy);
    Served->Pump({});
    Served->TakeChangedRects();
    Served->Pump({});
    EXPECT_EQ(Work.Idles, 2) << "once per pump";
    EXPECT_FALSE(Button->GetEnabled()) << "the action's Update ran for the served form";
    Click(Middle(Work.Edit));
    Text("x");
    Served->TakeChangedRects();
    Served->Pump({});
    EXPECT_TRUE(Button->GetEnabled());
    const TPoint Corner = Button->ClientToScreen({0, 0});
    const TRect ButtonOnScreen = Bounds(Corner.X, Corner.Y, Button->GetWidth(), Button->GetHeight());
    EXPECT_TRUE(Covers(Served->TakeChangedRects(), ButtonOnScreen)) << "the enabled button is painted in the same pump";
    App->SetOnIdle(nullptr);
}

TEST_F(WindowScreenTest, AHandlerThatRaisesShowsTheApplicationsErrorAndTheScreenGoesOn) {
    TFailing Failing;
    auto* Edit = Find<TEdit>("Edit1");
    Edit->SetOnChange(TNotifyEvent::Bind<&TFailing::Change>(&Failing));
    // The error box is modal: while it waits, the person in the page answers it with Enter.
    int Answers = 0;
    Served->SetServe([&](std::chrono::milliseconds) {
        ++Answers;
        InputKeyPress(VK_RETURN);
        return true;
    });
    Click(Middle(Edit));
    Text("x");
    EXPECT_NO_THROW(Served->Pump({}));
    EXPECT_EQ(App->GetLastShownException(), "The handler failed");
    EXPECT_EQ(Answers, 1) << "the error waited for the page once";
    Served->SetServe(nullptr);
    Edit->SetOnChange(nullptr);
    Click(Middle(Find<TButton>("Button1")));
    EXPECT_EQ(Find<TLabel>("Label1")->GetCaption(), "x") << "the next input is handled as before";
}

}  // namespace
