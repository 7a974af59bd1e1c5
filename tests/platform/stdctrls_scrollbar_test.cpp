// The scroll bar driven through the input API: presses on its arrows and track, drags of its box
// and keys against the OnScroll codes, the positions and OnChange; its range checks; and a form
// that sets its range one property at a time.
#include <gtest/gtest.h>

#include <vector>

#include "control_fixture.h"
#include "platform/classreg.h"
#include "platform/input.h"
#include "platform/stdctrls.h"
#include "platform/streams.h"
#include "platform/textform.h"

namespace {

struct TScrollStep {
    TScrollCode Code;
    Integer Pos;
    bool operator==(const TScrollStep&) const = default;
};

class TScrollRecorder : public TObject {
    ZEL_CLASS(TScrollRecorder, TObject)
public:
    std::vector<TScrollStep> Steps;
    std::vector<Integer> Changes;  // the position at each OnChange
    Integer Redirect = -1;         // where a line down goes instead, when set
    void Scrolled(TObject*, TScrollCode Code, Integer& Pos) {
        Steps.push_back({Code, Pos});
        if (Code == scLineDown && Redirect >= 0) Pos = Redirect;
    }
    void Changed(TObject* Sender) { Changes.push_back(static_cast<TScrollBar*>(Sender)->GetPosition()); }
};

class StdCtrlsScrollBarTest : public RootedControlsTest<> {
protected:
    void SetUp() override {
        ResetWindowSystem();
        MakeRoot(Bounds(10, 10, 300, 100), false);
        Bar = new TScrollBar(Root);
        Bar->SetName("Bar");
        Bar->SetBounds(10, 10, 200, GetSystemMetrics(SM_CYHSCROLL));
        Bar->SetParent(Root);
        Bar->SetLargeChange(10);
        Bar->SetOnScroll(TScrollEvent::Bind<&TScrollRecorder::Scrolled>(&Recorder));
        Bar->SetOnChange(TNotifyEvent::Bind<&TScrollRecorder::Changed>(&Recorder));
    }

public:
    // A point on the bar, Along pixels from its left end, in screen coordinates.
    TPoint At(Integer Along) {
        const TRect R = GetWindowRect(Bar->GetHandle());
        return {R.Left + Along, R.Top + R.Height() / 2};
    }
    TScrollBar* Bar = nullptr;
    TScrollRecorder Recorder;
};

TEST_F(StdCtrlsScrollBarTest, TheMouseAndTheKeysScroll) {
    const Integer Arrow = GetSystemMetrics(SM_CYHSCROLL);  // the arrows are squares
    struct TCase {
        const char* Name;
        Integer Start, PageSize;
        void (*Act)(StdCtrlsScrollBarTest&, Integer Arrow);
        std::vector<TScrollStep> Steps;
        Integer Position;
    };
    const std::vector<TCase> Cases = {
        {"the right arrow steps by SmallChange", 0, 0, [](auto& T, Integer A) { InputClick(T.At(200 - A / 2)); },
         {{scLineDown, 1}, {scEndScroll, 1}}, 1},
        {"the left arrow stops at Min", 0, 0, [](auto& T, Integer A) { InputClick(T.At(A / 2)); },
         {{scLineUp, 0}, {scEndScroll, 0}}, 0},
        {"the track right of the box pages by LargeChange", 0, 0, [](auto& T, Integer) { InputClick(T.At(150)); },
         {{scPageDown, 10}, {scEndScroll, 10}}, 10},
        {"the track left of the box pages back", 50, 0, [](auto& T, Integer) { InputClick(T.At(40)); },
         {{scPageUp, 40}, {scEndScroll, 40}}, 40},
        {"dragging the box tracks, then settles", 0, 0,
         [](auto& T, Integer A) { InputDrag(T.At(A + A / 2), T.At(200 - A - A / 2), 2); },
         {{scTrack, 50}, {scTrack, 100}, {scPosition, 100}, {scEndScroll, 100}}, 100},
        {"with a page the box ends a page before Max", 0, 20,
         [](auto& T, Integer) { InputFocus(T.Bar->GetHandle()); InputKeyPress(VK_END); },
         {{scBottom, 81}, {scEndScroll, 81}}, 81},
        {"arrow keys step, Home goes to Min", 5, 0,
         [](auto& T, Integer) {
             InputFocus(T.Bar->GetHandle());
             InputKeyPress(VK_RIGHT);
             InputKeyPress(VK_HOME);
         },
         {{scLineDown, 6}, {scEndScroll, 6}, {scTop, 0}, {scEndScroll, 0}}, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Bar->SetPageSize(0);
        Bar->SetPosition(C.Start);
        Bar->SetPageSize(C.PageSize);
        ProcessPendingMessages();
        Recorder.Steps.clear();
        Recorder.Changes.clear();
        C.Act(*this, Arrow);
        ProcessPendingMessages();
        EXPECT_EQ(Recorder.Steps, C.Steps);
        EXPECT_EQ(Bar->GetPosition(), C.Position);
        // OnChange once for each new position, never for the same one.
        std::vector<Integer> Expected;
        Integer Last = C.Start;
        for (const TScrollStep& S : C.Steps)
            if (S.Pos != Last) Expected.push_back(Last = S.Pos);
        EXPECT_EQ(Recorder.Changes, Expected);
    }
}

TEST_F(StdCtrlsScrollBarTest, OnScrollDecidesWhereTheBarGoes) {
    Recorder.Redirect = 42;
    Bar->SetFocus();
    InputKeyPress(VK_DOWN);
    ProcessPendingMessages();
    EXPECT_EQ(Bar->GetPosition(), 42);
    EXPECT_EQ(Recorder.Changes, std::vector<Integer>{42});
    TScrollInfo Info;
    Info.fMask = SIF_POS;
    GetScrollInfo(Bar->GetHandle(), SB_HORZ, Info);
    EXPECT_EQ(Info.nPos, 42) << "the window's bar shows the position";
}

TEST_F(StdCtrlsScrollBarTest, ARangeWithoutRoomIsRefusedAndChangesNothing) {
    Bar->SetParams(30, 0, 100);
    Recorder.Changes.clear();
    EXPECT_THROW(Bar->SetParams(5, 10, 9), EInvalidOperation);
    EXPECT_THROW(Bar->SetMax(-1), EInvalidOperation);
    EXPECT_THROW(Bar->SetPageSize(102), EInvalidOperation);
    EXPECT_THROW(Bar->SetPageSize(-1), EInvalidOperation);
    EXPECT_THROW(Bar->SetSmallChange(0), EInvalidOperation);
    EXPECT_THROW(Bar->SetLargeChange(-5), EInvalidOperation);
    Bar->SetPageSize(20);
    EXPECT_THROW(Bar->SetParams(0, 0, 10), EInvalidOperation);  // a range of 11 holds no page of 20
    EXPECT_EQ(Bar->GetPosition(), 30);
    EXPECT_EQ(Bar->GetMin(), 0);
    EXPECT_EQ(Bar->GetMax(), 100);
    EXPECT_EQ(Bar->GetSmallChange(), 1);
    EXPECT_EQ(Bar->GetLargeChange(), 10);
    EXPECT_TRUE(Recorder.Changes.empty());
    // A position outside the range stands at its end, and says so once.
    Bar->SetPosition(500);
    EXPECT_EQ(Bar->GetPosition(), 100);
    Bar->SetPosition(500);
    EXPECT_EQ(Recorder.Changes, std::vector<Integer>{100});
}

TEST_F(StdCtrlsScrollBarTest, AFormSetsTheRangeOnePropertyAtATime) {
    // Max is read before Min: a range below the default Min must not be refused half-way.
    const bool Known = GetClass("TScrollBar") != nullptr;  // registered by the unit's start-up
    if (!Known) RegisterClass(TScrollBar::StaticClass());
    TStringStream Text("object Bar2: TScrollBar\n  Max = -10\n  Min = -50\n  PageSize = 5\n  Position = -20\nend\n");
    TMemoryStream Binary;
    ObjectTextToBinary(&Text, &Binary);
    Binary.SetPosition(0);
    auto* Read = static_cast<TScrollBar*>(Binary.ReadComponent(nullptr));
    EXPECT_EQ(Read->GetMin(), -50);
    EXPECT_EQ(Read->GetMax(), -10);
    EXPECT_EQ(Read->GetPageSize(), 5);
    EXPECT_EQ(Read->GetPosition(), -20);
    Read->Free();
    TStringStream Bad("object Bar3: TScrollBar\n  Max = -10\n  Min = 0\nend\n");
    TMemoryStream BadBinary;
    ObjectTextToBinary(&Bad, &BadBinary);
    BadBinary.SetPosition(0);
    EXPECT_THROW(BadBinary.ReadComponent(nullptr), EInvalidOperation);
    if (!Known) UnRegisterClass(TScrollBar::StaticClass());
}

}  // namespace
