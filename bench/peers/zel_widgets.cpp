// The package's class library doing the visual rows' work: the form of 200 standard controls read
// from its stored form, shown and painted by the window system into the screen; a click through
// the input API reaching a button's OnClick; 1,000 characters typed into an edit with an OnChange
// handler; one full repaint of the form and its controls.
#include <memory>

#include "bench/peers/peers.h"
#include "bench/peers/widgets.h"
#include "package/zelpackage.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/stdctrls.h"
#include "platform/streams.h"
#include "platform/textform.h"

namespace peers {
namespace {

String Quoted(const std::string& Text) { return "'" + Text + "'"; }

// The form as a form author stores it: the text form, made binary as forms are kept.
TMemoryStream& StoredForm() {
    static auto* stored = [] {
        String text = "object Form1: TForm\n  Left = 0\n  Top = 0\n  Width = " + std::to_string(FormWidth + 16) +
                      "\n  Height = " + std::to_string(FormHeight + 40) + "\n  Caption = 'Controls'\n";
        static constexpr const char* ClassOf[] = {"TLabel", "TEdit", "TButton", "TCheckBox", "TListBox"};
        for (int i = 0; i < ControlCount; ++i) {
            const TCell cell = CellOf(i);
            text += "  object " + cell.Name + ": " + ClassOf[static_cast<int>(cell.Kind)] + "\n";
            text += "    Left = " + std::to_string(cell.X) + "\n    Top = " + std::to_string(cell.Y) + "\n";
            text += "    Width = " + std::to_string(cell.Width) + "\n    Height = " + std::to_string(cell.Height) + "\n";
            switch (cell.Kind) {
                case TControlKind::Edit: text += "    Text = " + Quoted(cell.Caption) + "\n"; break;
                case TControlKind::ListBox:
                    text += "    Items.Strings = (";
                    for (int k = 0; k < ListItems; ++k) text += "\n      " + Quoted("Item " + std::to_string(k));
                    text += ")\n";
                    break;
                default: text += "    Caption = " + Quoted(cell.Caption) + "\n"; break;
            }
            text += "  end\n";
        }
        text += "end\n";
        TStringStream in(text);
        auto* binary = new TMemoryStream;  // lives as long as the process
        ObjectTextToBinary(&in, binary);
        return binary;
    }();
    return *stored;
}

void StartWindowSystem() {
    LoadZELPackage();
    ResetWindowSystem();
    SetScreenSize(FormWidth + 64, FormHeight + 96);
}

struct TZelForm {
    TForm* Form = nullptr;
    TZelForm() {
        StartWindowSystem();
        TMemoryStream in;
        in.WriteBuffer(StoredForm().GetMemory(), StoredForm().GetSize());
        in.SetPosition(0);
        Form = new TForm(nullptr);
        in.ReadComponent(Form);
        Form->Show();
        ProcessPendingMessages();  // painted into the screen
    }
    ~TZelForm() {
        if (Form) Form->Free();
        ResetWindowSystem();
    }
    template <class T>
    T* Find(const char* Name) const {
        return static_cast<T*>(Form->FindComponent(Name));
    }
};

struct TMakeForm {
    std::unique_ptr<TZelForm> Made;
    TMakeForm() {
        StartWindowSystem();
        StoredForm();
    }
    void Step() { Made = std::make_unique<TZelForm>(); }
    void Untimed() { Made.reset(); }
};

class TCounter : public TObject {
    ZEL_CLASS(TCounter, TObject)
public:
    int Count = 0;
    void Counted(TObject*) { ++Count; }
};

struct TClick {
    TZelForm Made;
    TButton* Button = Made.Find<TButton>("Button1");
    TCounter Clicks;
    TClick() { Button->SetOnClick(TNotifyEvent::Bind<&TCounter::Counted>(&Clicks)); }
    void Step() {
        GetVirtualClock()->Advance(1000);  // a click of its own, never the second of a double click
        InputClick(Button->GetHandle(), {10, 10});
        ProcessPendingMessages();
    }
    const char* Check() const { return Clicks.Count > 0 ? nullptr : "the button's OnClick was not called"; }
};

struct TTyping {
    TZelForm Made;
    TEdit* Edit = Made.Find<TEdit>("Edit1");
    TCounter Changes;
    String Text;
    TTyping() {
        Edit->SetOnChange(TNotifyEvent::Bind<&TCounter::Counted>(&Changes));
        for (int i = 0; i < TypedCharacters; ++i) Text += TypedText[static_cast<std::size_t>(i) % TypedText.size()];
        InputFocus(Edit->GetHandle());
    }
    void Step() {
        Edit->SetText("");
        InputTypeText(Text);
        ProcessPendingMessages();
    }
    const char* Check() const {
        return Edit->GetText().size() == static_cast<std::size_t>(TypedCharacters) ? nullptr
                                                                                  : "the edit did not get every character";
    }
};

struct TRepaint {
    TZelForm Made;
    void Step() {
        RedrawWindow(Made.Form->GetHandle(), nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
};

}  // namespace

void AddPackageWidgetsRows() {
    Add<TMakeForm>({.Name = "Package/UI/Form", .Family = "ui-form", .Group = "ui-form", .Peer = "package",
                    .Label = "TForm of 200 controls read from its stored form, shown and painted",
                    .CountIterations = 5, .Slow = true});
    Add<TClick>({.Name = "Package/UI/Click", .Family = "ui-click", .Group = "ui-click", .Peer = "package",
                 .Label = "InputClick on a TButton -> OnClick", .CountIterations = 2000});
    Add<TTyping>({.Name = "Package/UI/Typing", .Family = "ui-typing", .Group = "ui-typing", .Peer = "package",
                  .Label = "InputTypeText of 1,000 characters into a TEdit, OnChange handler", .CountIterations = 5,
                  .Slow = true});
    Add<TRepaint>({.Name = "Package/UI/Repaint", .Family = "ui-repaint", .Group = "ui-repaint", .Peer = "package",
                   .Label = "RedrawWindow of the whole form and its controls", .CountIterations = 10, .Slow = true});
}

}  // namespace peers
