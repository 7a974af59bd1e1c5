// The adapters of the StdCtrls unit: every adapter walked against a live object of its class; the
// details the package relies on (the selection written into checked memory only, Lines and Items
// assigned as copies, SetParams refusing a Max below the Min); the character kind, the by-address
// buffers and the owner-draw and scroll events' parameters; and the adapters' events reaching
// listeners when a person uses the controls.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "adapters/zelstdctrls.h"
#include "control_walk.h"
#include "platform/input.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

using control_walk::CurrentHost;

// ---------------------------------------------------------------------------------------------
// The walk

template <class T>
void MakeGraphic(TSubject& s) {
    auto* c = new T(&s.Owner);
    c->SetBounds(0, 0, 30, 20);
    s.Object = c;
    control_walk::FireControlEvents(s, c);
}
template <class T>
void MakeWindowed(TSubject& s) {
    control_walk::MakeWindowed<T>(s, 30, 20);
}
template <class T>
void MakeEdit(TSubject& s) {
    // MakeWindowed has to come first: it puts the new control into s.Object, which the cast then
    // reads back. The maker functions for lists, combo boxes and the scroll bar rely on the same
    // order.
    MakeWindowed<T>(s);
    auto* e = static_cast<T*>(s.Object);
    // Adding a character makes the text differ at each call, as in x, then xx, so there is a real
    // change to report.
    s.Fire["OnChange"] = [e] { e->SetText(e->GetText() + "x"); };
}
// A few items, for Selected[0], and the owner-drawn styles in which the library measures and
// draws them through the events.
template <class T>
void MakeList(TSubject& s) {
    MakeWindowed<T>(s);
    auto* l = static_cast<T*>(s.Object);
    l->GetItems()->SetText("one\ntwo\n");
    // In the variable style a height is asked for when an item is added, so the style has to be
    // set before the Add.
    s.Fire["OnMeasureItem"] = [l] {
        l->SetStyle(lbOwnerDrawVariable);
        l->GetItems()->Add("three");
    };
    // Each trigger sets the style it needs, so the two work in whichever order they are fired.
    s.Fire["OnDrawItem"] = [l] {
        l->SetStyle(lbOwnerDrawFixed);
        l->Repaint();
    };
}
template <class T>
void MakeCombo(TSubject& s) {
    MakeWindowed<T>(s);
    auto* c = static_cast<T*>(s.Object);
    c->GetItems()->SetText("one\ntwo\n");
    s.Fire["OnChange"] = [c] {  // the user's typing in the edit part
        // Typed text goes to the window with the focus and arrives as messages; without the last
        // call the trigger would return before the edit part had seen the key.
        InputFocus(c->GetHandle());
        InputTypeText("t");
        ProcessPendingMessages();
    };
    s.Fire["OnDropDown"] = [c] {
        c->SetDroppedDown(true);
        c->SetDroppedDown(false);
    };
    s.Fire["OnMeasureItem"] = [c] {
        c->SetStyle(csOwnerDrawVariable);
        c->GetItems()->Add("three");
    };
    s.Fire["OnDrawItem"] = [c] {
        c->SetStyle(csOwnerDrawFixed);
        c->SetItemIndex(0);
        c->Repaint();
    };
}
void MakeScrollBar(TSubject& s) {
    MakeWindowed<TScrollBar>(s);
    auto* b = static_cast<TScrollBar*>(s.Object);
    s.Fire["OnChange"] = [b] { b->SetPosition(b->GetPosition() + 1); };
    // Perform hands the key straight to the bar, so neither focus nor waiting messages matter.
    // OnChange needs no key: a position one higher is enough.
    s.Fire["OnScroll"] = [b] { b->Perform(WM_KEYDOWN, VK_DOWN, 0); };
}

// In the unit's registration order; the counts are the records each adapter adds of its own.
const TWalkCase WalkCases[] = {
    {"TCustomGroupBox", "TCustomControlClassInfo", {0, 0, 0, 0}, MakeWindowed<TCustomGroupBox>},
    {"TGroupBox", "TCustomGroupBoxClassInfo", {0, 0, 0, 0}, MakeWindowed<TGroupBox>},
    {"TCustomLabel", "TGraphicControlClassInfo", {7, 0, 0, 0}, MakeGraphic<TCustomLabel>},
    {"TLabel", "TCustomLabelClassInfo", {0, 0, 0, 0}, MakeGraphic<TLabel>},
    {"TCustomEdit", "TWinControlClassInfo", {14, 10, 0, 1}, MakeEdit<TCustomEdit>},
    {"TEdit", "TCustomEditClassInfo", {0, 0, 0, 0}, MakeEdit<TEdit>},
    {"TCustomMemo", "TCustomEditClassInfo", {7, 0, 0, 0}, MakeEdit<TCustomMemo>},
    {"TMemo", "TCustomMemoClassInfo", {0, 0, 0, 0}, MakeEdit<TMemo>},
    {"TCustomComboBox", "TWinControlClassInfo", {15, 2, 0, 4}, MakeCombo<TCustomComboBox>},
    {"TComboBox", "TCustomComboBoxClassInfo", {0, 0, 0, 0}, MakeCombo<TComboBox>},
    {"TButtonActionLink",
     "TWinControlActionLinkClassInfo",
     {0, 0, 0, 0},
     control_walk::MakeControlActionLink<TButtonActionLink, TButton>},
    {"TButtonControl", "TWinControlClassInfo", {2, 0, 0, 0}, MakeWindowed<TButtonControl>},
    {"TButton", "TButtonControlClassInfo", {3, 0, 0, 0}, MakeWindowed<TButton>},
    {"TCustomCheckBox", "TButtonControlClassInfo", {3, 0, 0, 0}, MakeWindowed<TCustomCheckBox>},
    {"TCheckBox", "TCustomCheckBoxClassInfo", {0, 0, 0, 0}, MakeWindowed<TCheckBox>},
    {"TRadioButton", "TButtonControlClassInfo", {1, 0, 0, 0}, MakeWindowed<TRadioButton>},
    {"TCustomListBox", "TWinControlClassInfo", {15, 3, 0, 2}, MakeList<TCustomListBox>},
    {"TListBox", "TCustomListBoxClassInfo", {0, 0, 0, 0}, MakeList<TListBox>},
    {"TScrollBar", "TWinControlClassInfo", {7, 1, 0, 2}, MakeScrollBar},
    {"TCustomStaticText", "TWinControlClassInfo", {5, 0, 0, 0}, MakeWindowed<TCustomStaticText>},
    {"TStaticText", "TCustomStaticTextClassInfo", {0, 0, 0, 0}, MakeWindowed<TStaticText>},
};

// The lambdas and the free Make function below call Child through a StdCtrlsUnit reference, so it
// has to stay public in this class.
class StdCtrlsUnit : public control_walk::HostedUnit {};
class StdCtrlsWalk : public StdCtrlsUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(StdCtrlsUnit, RegistersItsAdaptersInTheUnitsOrderAfterTheControlsUnit) {
    unit_walk::ExpectRegisteredAfter("TMouse", WalkCases);
}

TEST_P(StdCtrlsWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Adapters, StdCtrlsWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

// ---------------------------------------------------------------------------------------------
// Edits

// The selection goes only into library memory of at least BufSize bytes; a smaller block or an
// address that is no block is refused before a byte is written.
TEST_F(StdCtrlsUnit, GetSelTextBufWritesAtMostBufSizeIntoCheckedMemory) {
    auto* e = Child<TEdit>();
    e->SetText("xabcdefy");
    // The selection is abcdef, with x before it and y after it, so a copy that starts or ends at
    // the wrong place would show.
    e->SetSelStart(1);
    e->SetSelLength(6);
    auto& a = AdapterOf(e);
    std::array<char, 10> buffer;
    // Each row gives the size of the block, BufSize, whether the call is refused, the count of
    // characters and the text. BufSize includes the closing zero: 4 leaves room for abc, and 1 for
    // the zero alone. A block of 4 with BufSize 8 is refused although the address is known, and
    // size 0 stands for no block.
    const control_walk::TTextBufCase cases[] = {{10, 10, false, 6, "abcdef"},
                                                {10, 4, false, 3, "abc"},
                                                {10, 1, false, 0, ""},
                                                {4, 8, true, 0, ""},
                                                {0, 4, true, 0, ""}};
    control_walk::ExpectTextBufChecked(a, "GetSelTextBuf", buffer, cases);
    EXPECT_EQ(e->GetText(), "xabcdefy");
}

TEST_F(StdCtrlsUnit, SetSelTextBufTakesATextOfLibraryMemoryOnly) {
    auto* e = Child<TEdit>();
    e->SetText("one two");
    e->SetSelStart(4);
    e->SetSelLength(3);
    auto& a = AdapterOf(e);
    char text[] = "three";
    // The array is ordinary stack memory, so its address is refused until the block below
    // registers it. The same address then works, and the selected word two gives way to three.
    EXPECT_THROW(Invoke(a, "SetSelTextBuf", {Variant::FromAddress(text)}), EInvalidPointer);
    EXPECT_EQ(e->GetText(), "one two");
    const TRegisteredBlock block(text, sizeof text);
    Invoke(a, "SetSelTextBuf", {Variant::FromAddress(text)});
    EXPECT_EQ(e->GetText(), "one three");
}

// The character kind: one character, the character 0 included; a longer string gives its first.
TEST_F(StdCtrlsUnit, PasswordCharTravelsAsOneCharacter) {
    auto* e = Child<TEdit>();
    auto& a = AdapterOf(e);
    // The string is built with its length, since a literal would end at the zero and give an empty
    // string.
    EXPECT_EQ(Read(a, "PasswordChar"), Variant(String(1, '\0')));
    Write(a, "PasswordChar", {}, Variant("*x"));
    EXPECT_EQ(e->GetPasswordChar(), '*');
    EXPECT_EQ(Read(a, "PasswordChar"), Variant("*"));
    // An empty string has no first character and sets the character 0, the value the edit started
    // with.
    Write(a, "PasswordChar", {}, Variant(""));
    EXPECT_EQ(e->GetPasswordChar(), '\0');
}

TEST_F(StdCtrlsUnit, ReadOnlyMembersAreNotFoundWhenAssigned) {
    auto& memo = AdapterOf(Child<TMemo>());
    auto& combo = AdapterOf(Child<TComboBox>());
    auto& list = AdapterOf(Child<TListBox>());
    const std::pair<TzelClassInfo*, const char*> cases[] = {
        {&memo, "CanUndo"}, {&memo, "CaretPos"}, {&combo, "EditHandle"}, {&combo, "ListHandle"},
        {&combo, "Canvas"}, {&list, "Canvas"},   {&list, "SelCount"}};
    for (const auto& [a, name] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(MessageOf<Exception>([&] { Write(*a, name, {}, Variant(Integer(0))); }),
                  "Property " + String(name) + " not found!");
    }
}

// ---------------------------------------------------------------------------------------------
// Memos and scroll bars

template <class T>
const T& At(const Variant& Address) {
    // MemoryFromAddress throws EInvalidPointer when the address does not lead to enough library
    // memory for a T. The result refers to that memory itself and is no copy, so a later read by
    // the adapter can change what an earlier address shows; several tests below rely on that.
    return *static_cast<const T*>(MemoryFromAddress(Address.AsAddress(), sizeof(T)));
}

// Assigning a strings object copies its lines into the control's own, which stays the control's:
// the object given may go at once, and a change to it changes nothing in the control.
TEST_F(StdCtrlsUnit, AssigningLinesOrItemsCopiesTheStrings) {
    struct Case {
        const char* Name;
        std::function<TControl*(StdCtrlsUnit&)> Make;
        const char* Property;
        std::function<TStrings*(TControl*)> Own;
    } const cases[] = {
        {"memo", [](StdCtrlsUnit& u) -> TControl* { return u.Child<TMemo>(); }, "Lines",
         [](TControl* c) { return static_cast<TMemo*>(c)->GetLines(); }},
        {"list box", [](StdCtrlsUnit& u) -> TControl* { return u.Child<TListBox>(); }, "Items",
         [](TControl* c) { return static_cast<TListBox*>(c)->GetItems(); }},
        {"combo box", [](StdCtrlsUnit& u) -> TControl* { return u.Child<TComboBox>(); }, "Items",
         [](TControl* c) { return static_cast<TComboBox*>(c)->GetItems(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TControl* c = k.Make(*this);
        auto& a = AdapterOf(c);
        // The control's own object is noted before the assignment, so that the checks can tell
        // copied lines from an exchanged object.
        TStrings* own = k.Own(c);
        auto* given = new TStringList;
        given->SetText("one\ntwo\nthree\n");
        Write(a, k.Property, {}, AddressOf(given));
        EXPECT_EQ(k.Own(c), own);
        EXPECT_EQ(Read(a, k.Property), AddressOf(own));
        EXPECT_EQ(own->GetCommaText(), "one,two,three");
        // The added line and the Free come before the count is checked, so 3 shows that no tie to
        // the given object is left.
        given->Add("four");
        given->Free();
        EXPECT_EQ(own->GetCount(), 3);
        // 4242 is the address of no object. It is refused before the old lines are cleared, so the
        // three stay.
        EXPECT_THROW(Write(a, k.Property, {}, Variant(Integer(4242))), EInvalidPointer);
        EXPECT_EQ(own->GetCount(), 3);
    }
}

TEST_F(StdCtrlsUnit, CaretPosIsOneBufferHoldingTheLatestCaret) {
    auto* memo = Child<TMemo>(10, 10, 200, 100);
    memo->GetLines()->SetText("first\nsecond line\n");
    auto& a = AdapterOf(memo);
    memo->SetSelStart(3);
    const Variant first = Read(a, "CaretPos");
    EXPECT_EQ(At<TPoint>(first), (TPoint{3, 0}));
    memo->SetSelStart(static_cast<Integer>(memo->GetText().find("second")) + 3);
    const Variant second = Read(a, "CaretPos");
    EXPECT_EQ(second.AsAddress(), first.AsAddress());
    // The older Variant now shows the newer caret, so a caller who needs both positions has to
    // copy the first before reading again.
    EXPECT_EQ(At<TPoint>(first), (TPoint{3, 1}));
}

// ---------------------------------------------------------------------------------------------
// List boxes and combo boxes

TEST_F(StdCtrlsUnit, SelectedTakesTheItemFromItsIndexVariant) {
    auto* list = Child<TListBox>(10, 10, 100, 120);
    list->SetMultiSelect(true);
    list->GetItems()->SetText("a\nb\nc\nd\n");
    auto& a = AdapterOf(list);
    EXPECT_EQ(Read(a, "Selected", {Variant(Integer(2))}), Variant(false));
    Write(a, "Selected", {Variant(Integer(2))}, Variant(true));
    EXPECT_TRUE(list->GetSelected(2));
    EXPECT_FALSE(list->GetSelected(1));
    EXPECT_EQ(Read(a, "Selected", {Variant(Integer(2))}), Variant(true));
    EXPECT_EQ(Read(a, "SelCount"), Variant(Integer(1)));
    // Past the end: the library's error, nothing selected.
    EXPECT_THROW(Write(a, "Selected", {Variant(Integer(4))}, Variant(true)), EListError);
    // Four items have the indexes 0 to 3, so 4 is the first that fails; the one selected before is
    // still the only one.
    EXPECT_EQ(list->GetSelCount(), 1);
}

TEST_F(StdCtrlsUnit, ItemRectIsOneBufferHoldingTheNewerResult) {
    auto* list = Child<TListBox>(10, 10, 100, 120);
    list->GetItems()->SetText("a\nb\nc\n");
    auto& a = AdapterOf(list);
    const Variant first = Invoke(a, "ItemRect", {Variant(Integer(0))})->GetResult();
    EXPECT_EQ(At<TRect>(first), list->ItemRect(0));
    const Variant second = Invoke(a, "ItemRect", {Variant(Integer(2))})->GetResult();
    EXPECT_EQ(second.AsAddress(), first.AsAddress());
    EXPECT_EQ(At<TRect>(first), list->ItemRect(2));
    // If both items had the same rectangle, the check above would pass even with a buffer that was
    // never rewritten.
    EXPECT_NE(list->ItemRect(2), list->ItemRect(0));

    // ItemAtPos takes its point by address, from library memory only.
    TPoint inside{5, list->ItemRect(1).Top + 1};
    EXPECT_THROW(Invoke(a, "ItemAtPos", {Variant::FromAddress(&inside), Variant(true)}), EInvalidPointer);
    // The point lies one row below the top of item 1, so the answer is 1 once the block makes its
    // address acceptable.
    const TRegisteredBlock block(&inside, sizeof inside);
    EXPECT_EQ(Invoke(a, "ItemAtPos", {Variant::FromAddress(&inside), Variant(true)})->GetResult(), Variant(Integer(1)));
}

TEST_F(StdCtrlsUnit, EditHandleIsOneBufferHoldingTheEditWindowsHandle) {
    auto* combo = Child<TComboBox>();
    auto& a = AdapterOf(combo);
    const Variant first = Read(a, "EditHandle");
    // The handle is copied out, since the next read of EditHandle writes over the buffer.
    const HWND edit = At<HWND>(first);
    EXPECT_TRUE(IsWindow(edit));
    EXPECT_EQ(edit, combo->GetEditHandle());
    EXPECT_EQ(GetParent(edit), combo->GetHandle());
    combo->SetStyle(csDropDownList);  // no edit part
    const Variant second = Read(a, "EditHandle");
    EXPECT_EQ(second.AsAddress(), first.AsAddress());
    EXPECT_EQ(At<HWND>(first), combo->GetEditHandle());
    EXPECT_TRUE(IsWindow(At<HWND>(Read(a, "ListHandle"))));
}

// The height a listener leaves in the Height Variant is the item's height.
TEST_F(StdCtrlsUnit, AnOnMeasureItemListenerSetsTheItemsHeight) {
    struct Case {
        const char* Name;
        std::function<TWinControl*(StdCtrlsUnit&)> Make;
        std::function<void(TWinControl*)> AddItem;
        std::function<TCustomListBox*(TWinControl*)> List;  // where the items stand
    } const cases[] = {
        {"list box",
         [](StdCtrlsUnit& u) -> TWinControl* {
             auto* l = u.Child<TListBox>(10, 10, 100, 120);
             l->SetStyle(lbOwnerDrawVariable);
             return l;
         },
         [](TWinControl* c) { static_cast<TListBox*>(c)->GetItems()->Add("tall"); },
         [](TWinControl* c) { return static_cast<TCustomListBox*>(c); }},
        {"combo box",
         [](StdCtrlsUnit& u) -> TWinControl* {
             auto* c = u.Child<TComboBox>();
             c->SetStyle(csOwnerDrawVariable);
             return c;
         },
         [](TWinControl* c) { static_cast<TComboBox*>(c)->GetItems()->Add("tall"); },
         [](TWinControl* c) {
             // The items of a combo box stand in a separate list window; FindControl turns its
             // handle into the control, or null, which the ASSERT_NE below stops.
             return static_cast<TCustomListBox*>(FindControl(static_cast<TComboBox*>(c)->GetListHandle()));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TWinControl* c = k.Make(*this);
        auto& a = AdapterOf(c);
        Variant index;
        TEar ear(a, "OnMeasureItem", [&](TzelEventInfo* e) {
            // Argument 1 is the item's index and argument 2 its height; the 30 written here comes
            // back to the control as the measured height.
            index = e->GetArgs(1)->GetValue();
            e->GetArgs(2)->SetValue(Variant(Integer(30)));
        });
        // The listener is in place before the item is added, because adding is what asks for the
        // height, once.
        k.AddItem(c);
        EXPECT_EQ(ear.Heard, 1);
        EXPECT_EQ(index, Variant(Integer(0)));
        TCustomListBox* list = k.List(c);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->ItemRect(0).Bottom - list->ItemRect(0).Top, 30);
    }
}

// Rect and State go by the address of copies that are library memory while the event runs only.
TEST_F(StdCtrlsUnit, OnDrawItemHandsOutItsRectAndStateWhileItRuns) {
    auto* list = Child<TListBox>(10, 10, 100, 120);
    list->GetItems()->SetText("a\nb\n");
    list->SetStyle(lbOwnerDrawFixed);
    // Item 1 is chosen before the listener is attached, so the drawing this may cause is not
    // counted, and State should hold odSelected for the second item alone.
    list->SetItemIndex(1);
    auto& a = AdapterOf(list);
    std::vector<TRect> rects;
    std::vector<bool> selected;
    Variant rectAddress;
    TEar ear(a, "OnDrawItem", [&](TzelEventInfo* e) {
        rectAddress = e->GetArgs(2)->GetValue();
        // The values are copied while the event runs; the address is kept only to show afterwards
        // that it has expired.
        rects.push_back(At<TRect>(rectAddress));
        selected.push_back(At<TOwnerDrawState>(e->GetArgs(3)->GetValue()).Contains(odSelected));
    });
    list->Repaint();
    // Equal vectors also mean that each item was drawn once, from the top down.
    EXPECT_EQ(rects, (std::vector<TRect>{list->ItemRect(0), list->ItemRect(1)}));
    EXPECT_EQ(selected, (std::vector<bool>{false, true}));
    EXPECT_THROW(MemoryFromAddress(rectAddress.AsAddress(), sizeof(TRect)), EInvalidPointer);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

// A range whose Max lies below its Min is the library's error, and the bar keeps its range.
TEST_F(StdCtrlsUnit, SetParamsRefusesAMaxBelowTheMin) {
    auto* bar = Child<TScrollBar>();
    auto& a = AdapterOf(bar);
    // The order is position, Min, Max: 5 in the range 0 to 50.
    Invoke(a, "SetParams", {Variant(Integer(5)), Variant(Integer(0)), Variant(Integer(50))});
    EXPECT_EQ(Read(a, "Position"), Variant(Integer(5)));
    EXPECT_EQ(Read(a, "Max"), Variant(Integer(50)));
    // Here Max 10 lies below Min 20. The position 7 would fit the old range, but nothing of a
    // refused call is taken, so 5 remains.
    EXPECT_THROW(Invoke(a, "SetParams", {Variant(Integer(7)), Variant(Integer(20)), Variant(Integer(10))}),
                 EInvalidOperation);
    EXPECT_THROW(Write(a, "Min", {}, Variant(Integer(60))), EInvalidOperation);
    EXPECT_EQ(bar->GetMin(), 0);
    EXPECT_EQ(bar->GetMax(), 50);
    EXPECT_EQ(bar->GetPosition(), 5);
}

// A listener's ScrollPos is where the bar goes: the var parameter comes back from its Variant.
TEST_F(StdCtrlsUnit, AnOnScrollListenerMovesTheScrollBar) {
    auto* bar = Child<TScrollBar>();
    auto& a = AdapterOf(bar);
    std::vector<Variant> codes;
    TEar ear(a, "OnScroll", [&](TzelEventInfo* e) {
        codes.push_back(e->GetArgs(1)->GetValue());
        // One key may raise more than one scroll event, so only the first is answered and checked;
        // the later ones keep the position they bring.
        if (codes.size() == 1) {
            EXPECT_EQ(e->GetArgs(2)->GetValue(), Variant(Integer(1)));  // where the step would go
            e->GetArgs(2)->SetValue(Variant(Integer(40)));
        }
    });
    InputFocus(bar->GetHandle());
    InputKeyPress(VK_DOWN);
    ProcessPendingMessages();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), Variant(Integer(scLineDown)));
    EXPECT_EQ(bar->GetPosition(), 40);
}

// ---------------------------------------------------------------------------------------------
// Events a person causes reach the adapters' listeners, with the control as the sender.

struct TEventCase {
    const char* Name;
    const char* Event;
    std::function<TControl*(StdCtrlsUnit&)> Make;
    std::function<void(TControl*)> Use;  // what a person does, through the input API
    int Heard;
};
// Googletest finds this overload by the argument's namespace and prints the name; without it a
// failure would show the bytes of the struct.
void PrintTo(const TEventCase& c, std::ostream* os) {
    *os << c.Name;
}

class StdCtrlsEvents : public StdCtrlsUnit, public testing::WithParamInterface<TEventCase> {};

// Gives back a function and creates nothing: the table of cases is built before a fixture exists,
// so the control can only be made when the test runs.
template <class T>
std::function<TControl*(StdCtrlsUnit&)> Make() {
    return [](StdCtrlsUnit& u) -> TControl* { return u.Child<T>(); };
}

void ClickInside(TControl* c) {
    // A control without a window gets its clicks through its parent's window, so the point is
    // moved by its place there: at left 10 and top 20 the click goes to 14, 24.
    if (auto* w = dynamic_cast<TWinControl*>(c))
        InputClick(w->GetHandle(), {4, 4});
    else
        InputClick(c->GetParent()->GetHandle(), {c->GetLeft() + 4, c->GetTop() + 4});
}
// A list box or combo box with items to choose from.
void GiveItems(TControl* c) {
    if (auto* l = dynamic_cast<TCustomListBox*>(c)) l->GetItems()->SetText("one\ntwo\n");
    if (auto* b = dynamic_cast<TCustomComboBox*>(c)) b->GetItems()->SetText("one\ntwo\n");
}
// The control has to be a windowed one, as the cast is not checked. An empty text gives the focus
// and types nothing, which is what the OnEnter case uses.
void TypeInto(TControl* c, const char* Text) {
    InputFocus(static_cast<TWinControl*>(c)->GetHandle());
    InputTypeText(Text);
}
// No modifier keys are sent; the Alt case in the table calls the input functions itself.
void PressKeysIn(TControl* c, std::initializer_list<Word> Keys) {
    InputFocus(static_cast<TWinControl*>(c)->GetHandle());
    for (Word key : Keys) InputKeyPress(key);
}

// Heard is an exact count: abc gives three changes, one for each character.
const TEventCase EventCases[] = {
    {"TypingIntoAnEdit", "OnChange", Make<TEdit>(), [](TControl* c) { TypeInto(c, "abc"); }, 3},
    {"TypingIntoAMemo", "OnChange", Make<TMemo>(), [](TControl* c) { TypeInto(c, "abc"); }, 3},
    {"ArrowKeysOnAScrollBar", "OnChange", Make<TScrollBar>(),
     [](TControl* c) {
         // Right moves the bar by a step and End takes it to the far end, so the position changes
         // twice.
         PressKeysIn(c, {VK_RIGHT, VK_END});
     },
     2},
    {"ClickingAListBox", "OnClick", Make<TListBox>(), ClickInside, 1},
    {"ArrowKeyInAComboBox", "OnChange", Make<TComboBox>(), [](TControl* c) { PressKeysIn(c, {VK_DOWN}); }, 1},
    {"AltDownOnAComboBox", "OnDropDown", Make<TComboBox>(),
     [](TControl* c) {
         InputFocus(static_cast<TWinControl*>(c)->GetHandle());
         InputKeyPress(VK_DOWN, imAlt);
     },
     1},
    {"ClickingAButton", "OnClick", Make<TButton>(), ClickInside, 1},
    {"SpaceOnAButton", "OnClick", Make<TButton>(), [](TControl* c) { TypeInto(c, " "); }, 1},
    {"ClickingACheckBox", "OnClick", Make<TCheckBox>(), ClickInside, 1},
    {"ClickingARadioButton", "OnClick", Make<TRadioButton>(), ClickInside, 1},
    {"ClickingALabel", "OnClick", Make<TLabel>(), ClickInside, 1},
    {"ClickingAStaticText", "OnClick", Make<TStaticText>(), ClickInside, 1},
    {"ClickingAGroupBox", "OnClick", Make<TGroupBox>(), ClickInside, 1},
    {"EnteringAnEdit", "OnEnter", Make<TEdit>(), [](TControl* c) { TypeInto(c, ""); }, 1},
};

TEST_P(StdCtrlsEvents, ReachTheListeners) {
    const TEventCase& k = GetParam();
    TControl* c = k.Make(*this);
    // Filling comes before the listener is attached, so whatever it raises is not counted.
    GiveItems(c);
    auto& a = AdapterOf(c);
    Variant sender;
    TEar ear(a, k.Event, [&](TzelEventInfo* e) { sender = e->GetArgs(0)->GetValue(); });
    k.Use(c);
    // The input waits as messages until they are processed, so the checks have to come after this
    // call.
    ProcessPendingMessages();
    EXPECT_EQ(ear.Heard, k.Heard);
    EXPECT_EQ(sender, AddressOf(c));
}

INSTANTIATE_TEST_SUITE_P(Input, StdCtrlsEvents, testing::ValuesIn(EventCases),
                         [](const testing::TestParamInfo<TEventCase>& c) { return String(c.param.Name); });

}  // namespace
