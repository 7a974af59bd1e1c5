// The Dialogs unit: message dialogs, modal forms of a message and buttons that a person or a
// script answers. The application's MessageBox and error box are shown through them.
#pragma once

#include "platform/forms.h"

ZEL_ENUM(TMsgDlgType, Byte, mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)
ZEL_ENUM(TMsgDlgBtn, Byte, mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll,
         mbHelp)
using TMsgDlgButtons = TSet<TMsgDlgBtn, Word>;

inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline constexpr TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

// A new dialog form (owned by the application, not shown) with the message, the buttons in the
// library's order and the dialog type's title. DefaultButton is the default one (Enter) when it is
// among Buttons, else the first; Cancel (or No, else the only button) answers Escape. At least
// one button: an empty set gives OK.
TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           TMsgDlgBtn DefaultButton = mbOK);
// Shows such a dialog modally and gives the modal result of the button chosen (mrYes …; mrCancel
// when it is closed). The dialog is freed either way; with no input left for it, ShowModal's error
// naming the dialog.
Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, THelpContext HelpCtx);
// The same with the dialog's top left corner at X, Y on the screen (-1: centred).
Integer MessageDlgPos(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, THelpContext HelpCtx,
                      Integer X, Integer Y);
// A dialog with the message and OK, titled with the application's title.
void ShowMessage(const String& Msg);

// Installs the message box of the application (MessageBoxHook); the end takes it away.
void DialogsInitialization();
void DialogsFinalization();
