// Menu items stream as the children of their menu and of their parent items, and read back into
// the same tree, with their click handlers bound to the form's methods.
#include <gtest/gtest.h>

#include "platform/classreg.h"
#include "platform/menus.h"
#include "platform/textform.h"

namespace {

// Plays the form: it is the root that gets written, the owner of the menus and their items, and
// the object whose published method the click handlers name.
class TMenusForm : public TComponent {
    ZEL_CLASS(TMenusForm, TComponent)
public:
    using TComponent::TComponent;
    int Clicked = 0;
    void OpenClick(TObject*) { ++Clicked; }
    // The published name is what links a handler to text: it is written as OnClick = OpenClick,
    // and on reading it is looked up again in the form being filled.
    static void Publish(TClassBuilder<TMenusForm>& c) { c.Method<&TMenusForm::OpenClick>("OpenClick"); }

protected:
    // The form owns the nested items as well as the menus, so items that have a parent are left
    // out here. Otherwise File1 or Open1 would be handed over at the top level besides being
    // written under its menu.
    void GetChildren(TGetChildProc Proc, TComponent*) override {
        for (Integer i = 0; i < GetComponentCount(); ++i)
            if (!GetComponents(i)->HasParent()) Proc(GetComponents(i));
    }
};

// Owner and Parent are separate links: the owner is the form, and the parent gives the place in
// the menu tree.
TMenuItem* NamedItem(TComponent* Owner, TMenuItem* Parent, const char* Name, const char* Caption) {
    auto* item = new TMenuItem(Owner);
    item->SetName(Name);
    item->SetCaption(Caption);
    Parent->Add(item);
    return item;
}

TEST(MenuStreaming, ItemsAreWrittenAsChildrenAndReadBackIntoTheSameTree) {
    // The text holds classes by name, so they are registered before anything is read back.
    RegisterClasses({TMenusForm::StaticClass(), TMainMenu::StaticClass(), TPopupMenu::StaticClass(),
                     TMenuItem::StaticClass()});
    TMenusForm form(nullptr);
    form.SetName("Form1");
    auto* menu = new TMainMenu(&form);
    menu->SetName("MainMenu1");
    TMenuItem* file = NamedItem(&form, menu->GetItems(), "File1", "&File");
    TMenuItem* open = NamedItem(&form, file, "Open1", "&Open...");
    // Written as 16463 below: scCtrl is 16384 and the letter O is 79.
    open->SetShortCut(scCtrl | 'O');
    open->SetOnClick(TNotifyEvent::Bind<&TMenusForm::OpenClick>(&form));
    NamedItem(&form, file, "N1", "-");
    TMenuItem* wrap = NamedItem(&form, file, "Wrap1", "&Word wrap");
    wrap->SetChecked(true);
    wrap->SetRadioItem(true);
    wrap->SetGroupIndex(2);
    auto* popup = new TPopupMenu(&form);
    popup->SetName("PopupMenu1");
    popup->SetAutoPopup(false);
    NamedItem(&form, popup->GetItems(), "Cut1", "Cu&t");

    const String text = WriteComponentToText(&form);
    // Values left at their defaults are not written: Open1 has no Checked line, and N1 has nothing
    // but its caption.
    EXPECT_EQ(text,
              "object Form1: TMenusForm\n"
              "  object MainMenu1: TMainMenu\n"
              "    object File1: TMenuItem\n"
              "      Caption = '&File'\n"
              "      object Open1: TMenuItem\n"
              "        Caption = '&Open...'\n"
              "        ShortCut = 16463\n"
              "        OnClick = OpenClick\n"
              "      end\n"
              "      object N1: TMenuItem\n"
              "        Caption = '-'\n"
              "      end\n"
              "      object Wrap1: TMenuItem\n"
              "        Caption = '&Word wrap'\n"
              "        Checked = True\n"
              "        GroupIndex = 2\n"
              "        RadioItem = True\n"
              "      end\n"
              "    end\n"
              "  end\n"
              "  object PopupMenu1: TPopupMenu\n"
              "    AutoPopup = False\n"
              "    object Cut1: TMenuItem\n"
              "      Caption = 'Cu&t'\n"
              "    end\n"
              "  end\n"
              "end\n");

    TMenusForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    auto* readMenu = static_cast<TMainMenu*>(copy.FindComponent("MainMenu1"));
    ASSERT_NE(readMenu, nullptr);
    ASSERT_EQ(readMenu->GetItems()->GetCount(), 1);
    TMenuItem* readFile = readMenu->GetItems()->GetItems(0);
    EXPECT_EQ(readFile->GetName(), "File1");
    ASSERT_EQ(readFile->GetCount(), 3);
    EXPECT_EQ(readFile->GetItems(2)->GetGroupIndex(), 2);
    EXPECT_TRUE(readFile->GetItems(2)->GetChecked());
    EXPECT_EQ(readFile->GetItems(0)->GetParentMenu(), readMenu);
    EXPECT_EQ(WriteComponentToText(&copy), text);
    // The command runs through the menu that was read, and the count is taken from the copy, so
    // the handler must be bound to the copy and not to the form that was written.
    EXPECT_TRUE(readMenu->DispatchCommand(readFile->GetItems(0)->GetCommand()));
    EXPECT_EQ(copy.Clicked, 1);
}

}  // namespace
