// The Dialogs unit: message dialogs built of a label and buttons.
#include "platform/dialogs.h"

#include <algorithm>
#include <array>

#include "platform/rtlconsts.h"
#include "platform/stdctrls.h"
#include "platform/theme.h"

namespace {

// What each button says and answers, in the library's order of buttons.
struct TButtonInfo {
    TMsgDlgBtn Button;
    std::string_view Caption;
    const char* Name;
    TModalResult Result;
};
// The order of the rows is the order in which buttons appear: TMsgDlgButtons is a set and has none
// of its own, so both loops that collect buttons walk this table and test the set.
constexpr std::array<TButtonInfo, 11> ButtonInfos{{
    {mbYes, rtl::SMsgDlgYes, "Yes", mrYes},
    {mbNo, rtl::SMsgDlgNo, "No", mrNo},
    {mbOK, rtl::SMsgDlgOK, "OK", mrOk},
    {mbCancel, rtl::SMsgDlgCancel, "Cancel", mrCancel},
    {mbAbort, rtl::SMsgDlgAbort, "Abort", mrAbort},
    {mbRetry, rtl::SMsgDlgRetry, "Retry", mrRetry},
    {mbIgnore, rtl::SMsgDlgIgnore, "Ignore", mrIgnore},
    {mbAll, rtl::SMsgDlgAll, "All", mrAll},
    {mbNoToAll, rtl::SMsgDlgNoToAll, "NoToAll", mrNoToAll},
    {mbYesToAll, rtl::SMsgDlgYesToAll, "YesToAll", mrYesToAll},
    {mbHelp, rtl::SMsgDlgHelp, "Help", mrNone},
}};

// A custom dialog has no title of its own, so it leaves the switch and takes the application's
// title, or an empty string when there is no Application yet.
String TitleOf(TMsgDlgType DlgType) {
    switch (DlgType) {
        case mtWarning: return String(rtl::SMsgDlgWarning);
        case mtError: return String(rtl::SMsgDlgError);
        case mtInformation: return String(rtl::SMsgDlgInformation);
        case mtConfirmation: return String(rtl::SMsgDlgConfirm);
        case mtCustom: break;
    }
    return Application ? Application->GetTitle() : String();
}

constexpr Integer Margin = 12, ButtonWidth = 75, ButtonHeight = 25, ButtonGap = 8, MaxTextWidth = 360;

// The message box: the buttons of the flags' low bits, the type of its icon bits.
Integer ShowMessageBox(const String& Text, const String& Caption, Integer Flags) {
    TMsgDlgButtons Buttons;
    // The low four bits hold one number, not separate flags. Whatever matches no case gives a lone
    // OK, so Buttons is never empty and Shown.front() below has an element.
    switch (Flags & 0x0F) {
        case MB_OKCANCEL: Buttons = {mbOK, mbCancel}; break;
        case MB_ABORTRETRYIGNORE: Buttons = {mbAbort, mbRetry, mbIgnore}; break;
        case MB_YESNOCANCEL: Buttons = {mbYes, mbNo, mbCancel}; break;
        case MB_YESNO: Buttons = {mbYes, mbNo}; break;
        case MB_RETRYCANCEL: Buttons = {mbRetry, mbCancel}; break;
        default: Buttons = {mbOK}; break;
    }
    // The icon is compared as a whole value because the Win32 codes share bits: MB_ICONEXCLAMATION
    // is 0x30, which contains the bits of both MB_ICONHAND (0x10) and MB_ICONQUESTION (0x20).
    const Integer Icon = Flags & 0xF0;
    const TMsgDlgType Type = Icon == MB_ICONHAND          ? mtError
                             : Icon == MB_ICONQUESTION    ? mtConfirmation
                             : Icon == MB_ICONEXCLAMATION ? mtWarning
                             : Icon == MB_ICONASTERISK    ? mtInformation
                                                          : mtCustom;
    // The default button by its place among those shown.
    std::vector<TMsgDlgBtn> Shown;
    // Collecting in table order makes the index count the buttons as CreateMessageDialog lays them
    // out from left to right.
    for (const TButtonInfo& B : ButtonInfos)
        if (Buttons.Contains(B.Button)) Shown.push_back(B.Button);
    // MB_DEFBUTTON2 is 0x100, which gives index 1: with MB_YESNO that is No. An index past the
    // last button falls back to the first.
    const std::size_t DefaultIndex = static_cast<std::size_t>((Flags & 0xF00) >> 8);
    const TMsgDlgBtn Default = DefaultIndex < Shown.size() ? Shown[DefaultIndex] : Shown.front();
    TForm* Dialog = CreateMessageDialog(Text, Type, Buttons, Default);
    // This has to follow the creation, which has already set a title taken from the dialog type.
    Dialog->SetCaption(Caption);
    Integer Answer;
    try {
        Answer = Dialog->ShowModal();
    } catch (...) {
        // The form belongs to Application, so without this a failed ShowModal would leave it alive
        // until the application goes.
        Dialog->Free();
        throw;
    }
    Dialog->Free();
    // The modal results of the buttons are the box's answers (mrOk is IDOK, …).
    return Answer;
}

}  // namespace

// The order of the steps matters: the label is measured first, its size and the number of buttons
// give the client size, and only then are the buttons placed. The label and buttons are owned by
// the form, so freeing it after an exception takes them along.
TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton) {
    // The code below relies on at least one button, both for Shown.front() and for the Count - 1
    // gaps.
    if (Buttons.Empty()) Buttons = {mbOK};
    auto* Dialog = new TForm(Application);
    try {
        Dialog->SetName("MessageDialog");
        Dialog->SetBorderStyle(bsDialog);
        Dialog->SetBorderIcons({biSystemMenu});
        Dialog->SetPosition(poScreenCenter);
        Dialog->SetCaption(TitleOf(DlgType));

        auto* Message = new TLabel(Dialog);
        Message->SetName("Message");
        Message->SetParent(Dialog);
        // An ampersand in the message is shown as it is instead of underlining the next letter.
        Message->SetShowAccelChar(false);
        Message->SetCaption(Msg);
        // The width is read after the caption is set, because the label sizes itself to its text.
        // Only a text wider than 360 pixels is wrapped; wrapping makes the label taller, so it
        // must be done before ButtonTop reads the height.
        if (Message->GetWidth() > MaxTextWidth) {
            Message->SetWordWrap(true);
            Message->SetWidth(MaxTextWidth);
        }
        Message->SetLeft(Margin);
        Message->SetTop(Margin);

        std::vector<const TButtonInfo*> Shown;
        for (const TButtonInfo& B : ButtonInfos)
            if (Buttons.Contains(B.Button)) Shown.push_back(&B);
        const auto Count = static_cast<Integer>(Shown.size());
        // Three buttons take 3 * 75 + 2 * 8 = 241 pixels. With a shorter text the client width is
        // then 241 + 24 = 265.
        const Integer ButtonsWidth = Count * ButtonWidth + (Count - 1) * ButtonGap;
        const Integer ClientWidth = std::max(Message->GetWidth(), ButtonsWidth) + 2 * Margin;
        const Integer ButtonTop = Margin + Message->GetHeight() + Margin;
        Dialog->HandleNeeded();  // the client size is the window's, inside its caption and frame
        Dialog->SetClientWidth(ClientWidth);
        Dialog->SetClientHeight(ButtonTop + ButtonHeight + Margin);

        const bool DefaultShown = Buttons.Contains(DefaultButton);
        // Escape: Cancel, else No, else the only button.
        const TMsgDlgBtn CancelButton = Buttons.Contains(mbCancel) ? mbCancel
                                        : Buttons.Contains(mbNo)   ? mbNo
                                        : Count == 1               ? Shown.front()->Button
                                                                   : mbHelp;
        // Centres the row under a wider text: with a 360 pixel label the client is 384 wide, and
        // three buttons start at (384 - 241) / 2 = 71.
        Integer Left = (ClientWidth - ButtonsWidth) / 2;
        for (const TButtonInfo* Info : Shown) {
            auto* Button = new TButton(Dialog);
            Button->SetName(Info->Name);
            Button->SetParent(Dialog);
            Button->SetCaption(String(Info->Caption));
            // Clicking a button with a modal result ends ShowModal, which returns this value as
            // the answer.
            Button->SetModalResult(Info->Result);
            Button->SetBounds(Left, ButtonTop, ButtonWidth, ButtonHeight);
            Button->SetTabStop(true);
            const bool IsDefault = DefaultShown ? Info->Button == DefaultButton : Info == Shown.front();
            if (IsDefault) {
                Button->SetDefault(true);
                Dialog->SetActiveControl(Button);
            }
            if (Info->Button == CancelButton) Button->SetCancel(true);
            Left += ButtonWidth + ButtonGap;
        }
    } catch (...) {
        Dialog->Free();
        throw;
    }
    return Dialog;
}

// OK is preferred as the default button, then Yes. When the set has neither, CreateMessageDialog
// takes the first one shown, such as Abort for Abort, Retry, Ignore.
Integer MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, THelpContext HelpCtx,
                      Integer X, Integer Y) {
    TForm* Dialog = CreateMessageDialog(Msg, DlgType, Buttons, Buttons.Contains(mbOK) ? mbOK : mbYes);
    Integer Answer;
    try {
        Dialog->SetHelpContext(HelpCtx);
        if (X >= 0) {
            // The form was created with poScreenCenter, which would move it away from the given
            // corner when it is shown.
            Dialog->SetPosition(poDesigned);
            Dialog->SetLeft(X);
        }
        if (Y >= 0) {
            Dialog->SetPosition(poDesigned);
            Dialog->SetTop(Y);
        }
        Answer = Dialog->ShowModal();
    } catch (...) {
        Dialog->Free();
        throw;
    }
    Dialog->Free();
    return Answer;
}

Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, THelpContext HelpCtx) {
    return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

void ShowMessage(const String& Msg) { MessageDlg(Msg, mtCustom, {mbOK}, 0); }

void DialogsInitialization() { MessageBoxHook = &ShowMessageBox; }

void DialogsFinalization() {
    // The hook is cleared only while it still points here, so one installed later by other code
    // stays in place.
    if (MessageBoxHook == &ShowMessageBox) MessageBoxHook = nullptr;
}
