// The adapters of the Menus unit: each walked against a live object of its class, then the cases
// where an item, a message, a listener's answer or a pop-up menu crosses between menu and adapter.
#include <gtest/gtest.h>

#include "adapters/zelmenus.h"
#include "platform/graphics.h"
#include "platform/menus_internal.h"
#include "test_support.h"
#include "unit_walk.h"

namespace {

using unit_walk::TEar;
using unit_walk::TSubject;
using unit_walk::TWalkCase;

TMenuItem* AddItem(TSubject& s, TMenuItem* Parent, const String& Caption) {
    auto* item = new TMenuItem(&s.Owner);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

// The link is not handed to Owner as the action and the item are; Plain takes it over instead. The
// action is set before the trigger is used, since a new caption on the action reaches the link
// only while the two are connected.
void MakeLink(TSubject& s) {
    auto* action = new TAction(&s.Owner);
    auto* item = new TMenuItem(&s.Owner);
    auto* link = new TMenuActionLink(item);
    link->SetAction(action);
    s.Plain.reset(link);
    s.Object = link;
    s.Fire["OnChange"] = [action] { action->SetCaption("changed"); };
}

void MakeItem(TSubject& s) {
    auto* menu = new TPopupMenu(&s.Owner);
    menu->SetOwnerDraw(true);
    // The item gets a menu above it and a child below it, so its Parent is set and its Count is 1
    // while it is walked.
    TMenuItem* item = AddItem(s, menu->GetItems(), "&Open");
    AddItem(s, item, "Recent");
    s.Object = item;
    // The triggers keep the canvas pointer and run after this function has returned, so the bitmap
    // that owns the canvas has to be static; a local one would leave them a dead canvas.
    static TBitmap canvasOwner;
    canvasOwner.SetWidth(40);
    canvasOwner.SetHeight(20);
    TCanvas* canvas = canvasOwner.GetCanvas();
    s.Fire["OnClick"] = [item] { item->Click(); };
    s.Fire["OnDrawItem"] = [item, canvas] { item->DrawItem(canvas, TRect{0, 0, 40, 20}, true); };
    s.Fire["OnAdvancedDrawItem"] = [item, canvas] {
        item->AdvancedDrawItem(canvas, TRect{0, 0, 40, 20}, TOwnerDrawState{odSelected}, false);
    };
    s.Fire["OnMeasureItem"] = [item, canvas] {
        Integer w = 10, h = 10;
        item->MeasureItem(canvas, w, h);
    };
}

template <class M>
void MakeMenu(TSubject& s) {
    auto* menu = new M(&s.Owner);
    TMenuItem* item = AddItem(s, menu->GetItems(), "&File");
    s.Object = menu;
    s.Fire["OnChange"] = [item] { item->SetCaption("&Edit"); };
    // Popup is called only where M is TPopupMenu or derived from it; for TMenu and TMainMenu the
    // branch is dropped at compile time, so M need not have that method.
    if constexpr (std::is_base_of_v<TPopupMenu, M>)
        s.Fire["OnPopup"] = [menu] {
            menu->GetItems()->Clear();  // nothing to show: the event alone
            menu->Popup(10, 10);
        };
}

void MakePopupList(TSubject& s) {
    auto* list = new TPopupList;
    s.Plain.reset(list);
    list->Add(new TPopupMenu(&s.Owner));
    s.Object = list;
}

// In the unit's registration order.
const TWalkCase WalkCases[] = {
    {"TMenuActionLink", "TActionLinkClassInfo", {0, 0, 0, 0}, MakeLink},
    {"TMenuItem", "TComponentClassInfo", {24, 17, 0, 4}, MakeItem},
    {"TMenu", "TComponentClassInfo", {9, 7, 0, 1}, MakeMenu<TMenu>},
    {"TMainMenu", "TMenuClassInfo", {1, 3, 0, 0}, MakeMenu<TMainMenu>},
    {"TPopupMenu", "TMenuClassInfo", {7, 1, 0, 1}, MakeMenu<TPopupMenu>},
    {"TPopupList", "TListClassInfo", {1, 2, 0, 0}, MakePopupList},
};

class MenusUnit : public unit_walk::AdapterUnit {};
class MenusWalk : public MenusUnit, public testing::WithParamInterface<TWalkCase> {};

TEST_F(MenusUnit, RegistersItsAdaptersInOrderRightAfterTheImgListUnit) {
    // WalkCases is also the expected order, so a row may not be moved merely for looks: the first
    // one has to follow TCustomImageList.
    unit_walk::ExpectRegisteredAfter("TCustomImageList", WalkCases);
}

TEST_P(MenusWalk, EveryDescribedMemberIsHandled) {
    unit_walk::Walk(GetParam());
}

// Googletest wants unique names of letters, digits and underscores here. Class names serve as long
// as no class has two rows.
INSTANTIATE_TEST_SUITE_P(Adapters, MenusWalk, testing::ValuesIn(WalkCases),
                         [](const testing::TestParamInfo<TWalkCase>& c) { return String(c.param.ClassName); });

TEST_F(MenusUnit, InsertRefusesACycleAndASecondParentAndChangesNothing) {
    TComponent owner(nullptr);
    auto* menu = new TMainMenu(&owner);
    auto* file = new TMenuItem(&owner);
    auto* recent = new TMenuItem(&owner);
    auto* other = new TMenuItem(&owner);
    menu->GetItems()->Add(file);
    file->Add(recent);
    auto& a = AdapterOf(recent);
    struct TCase {
        const char* Name;
        TMenuItem* Into;
        TMenuItem* Item;
    } cases[] = {{"its own parent", recent, file}, {"itself", recent, recent}, {"an item with a parent", other, recent}};
    // Before each try the tree is menu, file, recent, with other standing loose. Putting file into
    // recent would close a ring, and recent already has file as its parent, so other may not take
    // it.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(Invoke(AdapterOf(c.Into), "Insert", {Variant(Integer(0)), AddressOf(c.Item)}), EMenuError);
        EXPECT_EQ(file->GetParent(), menu->GetItems());
        EXPECT_EQ(recent->GetParent(), file);
        EXPECT_EQ(recent->GetCount() + other->GetCount(), 0);
    }
    // The address is that of a live object, but a TMainMenu is no TMenuItem, so the call fails at
    // the cast and not in the menu's own checks.
    EXPECT_THROW(Invoke(a, "Insert", {Variant(Integer(0)), AddressOf(menu)}), EInvalidCast);
    Invoke(AdapterOf(file), "Remove", {AddressOf(recent)});
    Invoke(AdapterOf(other), "Insert", {Variant(Integer(0)), AddressOf(recent)});
    EXPECT_EQ(Read(a, "Parent"), AddressOf(other));
    EXPECT_EQ(Invoke(AdapterOf(other), "IndexOf", {AddressOf(recent)})->GetResult(), Variant(Integer(0)));
}

TEST_F(MenusUnit, ReadOnlyPropertiesOfAnItemAreNotFoundForWriting) {
    TComponent owner(nullptr);
    auto* item = new TMenuItem(&owner);
    auto& a = AdapterOf(item);
    for (const char* name : {"Count", "Command", "Handle", "Parent"}) {
        SCOPED_TRACE(name);
        const std::string message = MessageOf<Exception>([&] { Write(a, name, {}, Variant(Integer(0))); });
        EXPECT_EQ(message, "Property " + std::string(name) + " not found!");
    }
    // The handle travels by the address of one buffer, holding the handle of the last read.
    const Variant first = Read(a, "Handle"), second = Read(a, "Handle");
    // Equal Variants here mean the same address twice, and say nothing yet about the handle; the
    // next check follows the address to it.
    EXPECT_EQ(first, second);
    EXPECT_EQ(*reinterpret_cast<const HMENU*>(first.AsInt64()), item->GetHandle());
    EXPECT_EQ(Read(a, "Command"), Variant(Integer(item->GetCommand())));
}

TEST_F(MenusUnit, AListenersHeightIsTheHeightTheMenuUses) {
    TComponent owner(nullptr);
    auto* menu = new TPopupMenu(&owner);
    menu->SetOwnerDraw(true);
    auto* item = new TMenuItem(&owner);
    item->SetCaption("Tall");
    menu->GetItems()->Add(item);
    // Argument 3 is the height. It already holds a positive default when the listener is called,
    // and what the listener leaves there, 57, is read back.
    TEar ear(AdapterOf(item), "OnMeasureItem", [](TzelEventInfo* e) {
        EXPECT_GT(e->GetArgs(3)->GetValue().AsInteger(), 0);
        e->GetArgs(3)->SetValue(Variant(Integer(57)));
    });
    const MenuDetail::TPopupLayout layout = MenuDetail::LayoutPopup(menu, menu->GetItems());
    EXPECT_EQ(ear.Heard, 1);
    ASSERT_EQ(layout.Rects.size(), 1u);
    EXPECT_EQ(layout.Rects[0].Height(), 57);

    // The rectangle of a draw event arrives by the address of a copy.
    TBitmap bitmap;
    bitmap.SetWidth(30);
    bitmap.SetHeight(30);
    TRect seen;
    TEar draw(AdapterOf(item), "OnDrawItem", [&seen](TzelEventInfo* e) {
        // The rectangle is copied out while the event runs, so the check below does not depend on
        // how long the address stays good.
        seen = *reinterpret_cast<const TRect*>(e->GetArgs(2)->GetValue().AsInt64());
        EXPECT_EQ(e->GetArgs(3)->GetValue(), Variant(true));
    });
    item->DrawItem(bitmap.GetCanvas(), TRect{1, 2, 28, 20}, true);
    EXPECT_EQ(seen, (TRect{1, 2, 28, 20}));
}

TEST_F(MenusUnit, MessagesTravelByTheAddressOfAWholeRegisteredRecord) {
    TComponent owner(nullptr);
    auto* menu = new TMainMenu(&owner);
    auto* save = new TMenuItem(&owner);
    save->SetCaption("&Save");
    save->SetShortCut(0x71);  // F2
    menu->GetItems()->Add(save);
    int clicks = 0;
    struct TCounter {
        int* Count;
        void Clicked(TObject*) { ++*Count; }
    } counter{&clicks};
    save->SetOnClick(TNotifyEvent::Bind<&TCounter::Clicked>(&counter));
    auto& a = AdapterOf(menu);

    TMessage key{.Msg = 0x0100, .WParam = 0x71};
    const TRegisteredBlock registered(&key, sizeof key);
    EXPECT_EQ(Invoke(a, "IsShortCut", {Variant::FromAddress(&key)})->GetResult(), Variant(true));
    // IsShortCut does more than answer: a key that matches an item's shortcut also clicks the
    // item.
    EXPECT_EQ(clicks, 1);
    TMessage menuChar{.Msg = 0x0120, .WParam = 's'};
    const TRegisteredBlock registeredChar(&menuChar, sizeof menuChar);
    Invoke(a, "ProcessMenuChar", {Variant::FromAddress(&menuChar)});
    // The code goes in the high word; the low word stays 0, the index of save as the only item.
    // The lower-case s matches the S marked in &Save.
    EXPECT_EQ(menuChar.Result, MNC_EXECUTE << 16);

    // A registered block that is shorter than a TMessage is refused like the plain number 12345,
    // which is no block at all: both the address and the size are checked.
    Byte small[8] = {0x71};
    const TRegisteredBlock tooSmall(small, sizeof small);
    for (const char* method : {"IsShortCut", "ProcessMenuChar"}) {
        SCOPED_TRACE(method);
        EXPECT_THROW(Invoke(a, method, {Variant::FromAddress(small)}), EInvalidPointer);
        EXPECT_THROW(Invoke(a, method, {Variant(Integer(12345))}), EInvalidPointer);
    }
    // Still 1: neither ProcessMenuChar nor the refused calls clicked the item.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Invoke(a, "DispatchCommand", {Variant(Integer(save->GetCommand()))})->GetResult(), Variant(true));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(Invoke(a, "FindItem", {Variant(Integer(0x71)), Variant(Integer(fkShortCut))})->GetResult(),
              AddressOf(save));
}

TEST_F(MenusUnit, ThePopupListTakesPopupMenusOnly) {
    TComponent owner(nullptr);
    auto* popup = new TPopupMenu(&owner);
    auto* main = new TMainMenu(&owner);
    TPopupList list;
    auto& a = AdapterOf(&list);
    Invoke(a, "Add", {AddressOf(popup)});
    Invoke(a, "Add", {AddressOf(popup)});  // once
    EXPECT_EQ(list.GetCount(), 1);
    // A main menu is a live menu object but not a pop-up one; the refusal leaves the count at 1.
    EXPECT_THROW(Invoke(a, "Add", {AddressOf(main)}), Exception);
    EXPECT_THROW(list.Add(nullptr), EMenuError);
    EXPECT_EQ(list.GetCount(), 1);
    // This empties the local list only; the menu stays in the list PopupList() returns, as the
    // check below shows.
    Invoke(a, "Remove", {AddressOf(popup)});
    EXPECT_EQ(list.GetCount(), 0);
    // Every pop-up menu is in the one list while it lives.
    EXPECT_GE(PopupList()->IndexOf(popup), 0);
    popup->Free();
    EXPECT_LT(PopupList()->IndexOf(main), 0);
}

}  // namespace
