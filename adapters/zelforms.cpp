/*
 * Makes scroll bars, forms, data modules, monitors, the screen and the application reachable by
 * name, with values carried in Variants. The initialization function hands the registry a class
 * name and an adapter class for each supported class, and a Members function lists an adapter's
 * properties, methods and events by binding accessors to name strings. Two kinds of value need
 * their own conversion here: an exception pointer, accepted back only while that exception is
 * being handled, and the hint record, rebuilt member by member from raw bytes. Both
 * specializations must stay above the Members functions, because C++ requires a specialization to
 * be declared before the first use that would instantiate the general template.
 */
#include "adapters/zelforms.h"

#include <cstring>
#include <exception>

#include "core/zelregistry.h"

namespace {

// The $ is literal text that marks the number as hexadecimal, and %s takes the address padded to
// at least eight digits, so 0x12F7C0 is reported as $0012F7C0.
constexpr std::string_view SNotHandledException =
    "$%s is not the exception being handled now: an exception is given by address only while it is reported";

// An exception is no library object, so the only one whose life is known is the one being handled
// now (OnException runs inside the handler that caught it): an address is taken only for it.
Exception* HandledException(std::uintptr_t Address) {
    // Outside any handler current_exception gives a null pointer, the block is skipped and the
    // address is refused below. With nested handlers it gives the innermost exception, so the
    // address of an outer one is refused until the inner handler has ended.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            // An exception_ptr does not let its object be inspected, so the exception is thrown
            // again inside this try and caught at once, only to learn its type and address. The
            // comparison below depends on the rethrow giving the same object and not a copy.
            std::rethrow_exception(current);
        } catch (Exception& e) {
            // Both sides are the address of the Exception part, since ToVariant below also starts
            // from an Exception*, so a derived exception class still matches. An address kept from
            // an earlier exception passes only if the exception handled now lies at that very
            // place. The pointer is good for as long as the surrounding handler keeps the
            // exception alive, so callers must not store it.
            if (reinterpret_cast<std::uintptr_t>(&e) == Address) return &e;
        } catch (...) {
        }
    }
    // Reached in three cases: nothing is being handled, the handled object is not an Exception
    // (swallowed by the catch-all above), or its address differs. Address 0 always ends here,
    // since no object lies there. The throw stands outside the try block, as inside it the catch
    // clauses would swallow the refusal itself.
    throw EInvalidOperation(Fmt(SNotHandledException, {IntToHex(static_cast<Int64>(Address), 8)}));
}

}  // namespace

namespace zel {

// Exceptions travel as their address; one comes back only while it is being handled.
template <>
struct TzelValue<Exception*> : TzelDirect<Exception*> {
    // Nothing is checked on the way out, and the second parameter is ignored. The test comes when
    // the address returns through FromVariant.
    static Variant ToVariant(Exception* v, void*) { return Variant::FromAddress(v); }
    // Throws EInvalidOperation instead of returning null when the address is refused, so code that
    // receives the result needs no null test for that case.
    static Exception* FromVariant(const Variant& v) { return HandledException(v.AsAddress()); }
};

// The hint record travels by address like a plain record, but it holds a string, so it is never
// copied as bytes: from the checked record a listener leaves, the plain members are copied one by
// one and the control and class go through the checked conversions. The string comes back through
// the HintStr parameter, since no string can be read safely from bytes.
template <>
struct TzelValue<THintInfo> {
    static constexpr bool ByAddress = true;
    // Fills To from the raw bytes at From in two stages: the two pointer members are read and
    // converted into locals first, and only then is To written. HintStr is left out, so To keeps
    // the string it already had. A member added to THintInfo is not carried over until it gets a
    // line here, as a plain copy or, if it is a pointer that will be followed, through a checked
    // conversion.
    static void CopyRecord(THintInfo& To, const void* From) {
        // The source is only ever viewed as bytes and read with memcpy, never as a THintInfo. It
        // therefore needs no particular alignment, and the string inside it is not touched.
        const auto* record = static_cast<const Byte*>(From);
        // A pointer to member cannot be turned into a byte offset directly, so the distance is
        // measured on a real object. It is built once, on the first call, and only the addresses
        // of its members are used, not their values.
        static const THintInfo layout;  // where each member lies in a record
        const auto offset = [](auto Member) {
            // Both addresses are cast to Byte pointers so that the subtraction counts bytes: a
            // member that starts 12 bytes into the object gives 12.
            return static_cast<std::size_t>(reinterpret_cast<const Byte*>(&(layout.*Member)) -
                                            reinterpret_cast<const Byte*>(&layout));
        };
        // Copies one member by its own size: a 4-byte member at offset 16 takes bytes 16 to 19 of
        // the record. Use it only for members that may be overwritten as bytes; on a string it
        // would replace the internal pointers and break ownership.
        const auto plain = [&](auto Member) {
            std::memcpy(&(To.*Member), record + offset(Member), sizeof(To.*Member));
        };
        // Reads a pointer member as a bare number, so that it can be checked before it is used as
        // a pointer. The byte count comes from uintptr_t and not from the member, so this fits
        // only members exactly as wide as a pointer.
        const auto address = [&](auto Member) {
            std::uintptr_t value = 0;
            std::memcpy(&value, record + offset(Member), sizeof value);
            return value;
        };
        // Checked before anything is copied, so a refused record leaves the caller's as it was.
        TControl* control = ObjectFromAddress<TControl>(address(&THintInfo::HintControl));
        // Both conversions must stay ahead of the first assignment to To. If this one throws after
        // the control was accepted, the control is still only in a local and To has not changed.
        const TClass windowClass = ClassFromAddress(address(&THintInfo::HintWindowClass));
        // From here on there are only pointer assignments and memcpy calls, which cannot throw, so
        // the copy is not left half done.
        To.HintControl = control;
        To.HintWindowClass = windowClass;
        plain(&THintInfo::HintPos);
        plain(&THintInfo::HintMaxWidth);
        plain(&THintInfo::HintColor);
        plain(&THintInfo::CursorRect);
        plain(&THintInfo::CursorPos);
        plain(&THintInfo::ReshowTimeout);
        plain(&THintInfo::HideTimeout);
        plain(&THintInfo::HintData);  // stored by the library, never read through
    }
};

}  // namespace zel

// An entry binds accessors as template arguments, so a renamed accessor stops the build, while
// nothing here ties the name string to the accessor beside it. With a single accessor, as for Kind
// and ScrollPos, no setter is registered; adding a second argument is what makes a property
// writable.
void TControlScrollBarClassInfo::Members(TzelMembers<TControlScrollBarClassInfo, TControlScrollBar>& m) {
    m.Property<&TControlScrollBar::GetKind>("Kind");
    m.Property<&TControlScrollBar::GetScrollPos>("ScrollPos");
    m.Property<&TControlScrollBar::GetButtonSize, &TControlScrollBar::SetButtonSize>("ButtonSize");
    m.Property<&TControlScrollBar::GetColor, &TControlScrollBar::SetColor>("Color");
    m.Property<&TControlScrollBar::GetIncrement, &TControlScrollBar::SetIncrement>("Increment");
    m.Property<&TControlScrollBar::GetMargin, &TControlScrollBar::SetMargin>("Margin");
    m.Property<&TControlScrollBar::GetParentColor, &TControlScrollBar::SetParentColor>("ParentColor");
    m.Property<&TControlScrollBar::GetPosition, &TControlScrollBar::SetPosition>("Position");
    m.Property<&TControlScrollBar::GetRange, &TControlScrollBar::SetRange>("Range");
    m.Property<&TControlScrollBar::GetSmooth, &TControlScrollBar::SetSmooth>("Smooth");
    m.Property<&TControlScrollBar::GetSize, &TControlScrollBar::SetSize>("Size");
    m.Property<&TControlScrollBar::GetStyle, &TControlScrollBar::SetStyle>("Style");
    m.Property<&TControlScrollBar::GetThumbSize, &TControlScrollBar::SetThumbSize>("ThumbSize");
    m.Property<&TControlScrollBar::GetTracking, &TControlScrollBar::SetTracking>("Tracking");
    m.Property<&TControlScrollBar::GetVisible, &TControlScrollBar::SetVisible>("Visible");

    // Method entries bind a function to be called, with no getter and setter pair.
    m.Method<&TControlScrollBar::ChangeBiDiPosition>("ChangeBiDiPosition");
    m.Method<&TControlScrollBar::IsScrollBarVisible>("IsScrollBarVisible");
}

// Both scroll bar properties are registered with a setter as well as a getter, so the bar can be
// assigned as a whole in addition to being read and then changed through its own members.
void TScrollingWinControlClassInfo::Members(TzelMembers<TScrollingWinControlClassInfo, TScrollingWinControl>& m) {
    m.Property<&TScrollingWinControl::GetAutoScroll, &TScrollingWinControl::SetAutoScroll>("AutoScroll");
    m.Property<&TScrollingWinControl::GetHorzScrollBar, &TScrollingWinControl::SetHorzScrollBar>("HorzScrollBar");
    m.Property<&TScrollingWinControl::GetVertScrollBar, &TScrollingWinControl::SetVertScrollBar>("VertScrollBar");

    m.Method<&TScrollingWinControl::DisableAutoRange>("DisableAutoRange");
    m.Method<&TScrollingWinControl::EnableAutoRange>("EnableAutoRange");
    m.Method<&TScrollingWinControl::ScrollInView>("ScrollInView");
}

// Lists only the border style; the scrolling members are registered once, with
// TScrollingWinControl above, and are not repeated here.
void TScrollBoxClassInfo::Members(TzelMembers<TScrollBoxClassInfo, TScrollBox>& m) {
    m.Property<&TScrollBox::GetBorderStyle, &TScrollBox::SetBorderStyle>("BorderStyle");
}

// Holds the bulk of what is published for forms, so a member added to TCustomForm belongs here and
// not in the short TForm list below. State that the form works out itself, such as Active,
// FormState, Monitor and the MDI child list, is registered without a setter.
void TCustomFormClassInfo::Members(TzelMembers<TCustomFormClassInfo, TCustomForm>& m) {
    m.Property<&TCustomForm::GetActiveMDIChild>("ActiveMDIChild");
    m.Property<&TCustomForm::GetBorderIcons, &TCustomForm::SetBorderIcons>("BorderIcons");
    m.Property<&TCustomForm::GetClientHandle>("ClientHandle");
    m.Property<&TCustomForm::GetDefaultMonitor, &TCustomForm::SetDefaultMonitor>("DefaultMonitor");
    m.Property<&TCustomForm::GetFormStyle, &TCustomForm::SetFormStyle>("FormStyle");
    m.Property<&TCustomForm::GetIcon, &TCustomForm::SetIcon>("Icon");
    m.Property<&TCustomForm::GetMDIChildCount>("MDIChildCount");
    m.Property<&TCustomForm::GetMDIChildren>("MDIChildren");
    m.Property<&TCustomForm::GetOldCreateOrder, &TCustomForm::SetOldCreateOrder>("OldCreateOrder");
    m.Property<&TCustomForm::GetObjectMenuItem, &TCustomForm::SetObjectMenuItem>("ObjectMenuItem");
    m.Property<&TCustomForm::GetPixelsPerInch, &TCustomForm::SetPixelsPerInch>("PixelsPerInch");
    m.Property<&TCustomForm::GetPosition, &TCustomForm::SetPosition>("Position");
    m.Property<&TCustomForm::GetPrintScale, &TCustomForm::SetPrintScale>("PrintScale");
    m.Property<&TCustomForm::GetScaled, &TCustomForm::SetScaled>("Scaled");
    m.Property<&TCustomForm::GetTileMode, &TCustomForm::SetTileMode>("TileMode");
    m.Property<&TCustomForm::GetWindowMenu, &TCustomForm::SetWindowMenu>("WindowMenu");
    m.Property<&TCustomForm::GetActive>("Active");
    m.Property<&TCustomForm::GetActiveControl, &TCustomForm::SetActiveControl>("ActiveControl");
    m.Property<&TCustomForm::GetActiveOleControl, &TCustomForm::SetActiveOleControl>("ActiveOleControl");
    m.Property<&TCustomForm::GetBorderStyle, &TCustomForm::SetBorderStyle>("BorderStyle");
    m.Property<&TCustomForm::GetCanvas>("Canvas");
    // An interface from its address: the object must answer the designer's interface.
    m.Property<&TCustomForm::GetDesigner, &TCustomForm::SetDesigner>("Designer");
    m.Property<&TCustomForm::GetDropTarget, &TCustomForm::SetDropTarget>("DropTarget");
    m.Property<&TCustomForm::GetFormState>("FormState");
    m.Property<&TCustomForm::GetHelpFile, &TCustomForm::SetHelpFile>("HelpFile");
    m.Property<&TCustomForm::GetKeyPreview, &TCustomForm::SetKeyPreview>("KeyPreview");
    m.Property<&TCustomForm::GetMenu, &TCustomForm::SetMenu>("Menu");
    m.Property<&TCustomForm::GetModalResult, &TCustomForm::SetModalResult>("ModalResult");
    m.Property<&TCustomForm::GetMonitor>("Monitor");
    // The form holds the new object and lets the old one go.
    m.Property<&TCustomForm::GetOleFormObject, &TCustomForm::SetOleFormObject>("OleFormObject");
    m.Property<&TCustomForm::GetWindowState, &TCustomForm::SetWindowState>("WindowState");

    m.Method<&TCustomForm::Close>("Close");
    m.Method<&TCustomForm::CloseQuery>("CloseQuery");
    m.Method<&TCustomForm::DefocusControl>("DefocusControl");
    m.Method<&TCustomForm::FocusControl>("FocusControl");
    // Registered as a method under its full name, Get included, unlike the other Get functions in
    // this list, which serve as property or event accessors.
    m.Method<&TCustomForm::GetFormImage>("GetFormImage");
    m.Method<&TCustomForm::Hide>("Hide");
    // The key message record at the argument's address, checked to be a whole record.
    m.Method<&TCustomForm::IsShortCut>("IsShortCut");
    m.Method<&TCustomForm::Print>("Print");
    m.Method<&TCustomForm::Release>("Release");
    m.Method<&TCustomForm::SendCancelMode>("SendCancelMode");
    m.Method<&TCustomForm::SetFocusedControl>("SetFocusedControl");
    m.Method<&TCustomForm::Show>("Show");
    m.Method<&TCustomForm::ShowModal>("ShowModal");
    // The message record at the argument's address, checked to be a whole record.
    m.Method<&TCustomForm::WantChildKey>("WantChildKey");

    // Events take a getter and a setter like a writable property, but go through Event because the
    // value is a handler and not data. Every event in these lists has both, so a handler can be
    // read back as well as replaced.
    m.Event<&TCustomForm::GetOnActivate, &TCustomForm::SetOnActivate>("OnActivate");
    m.Event<&TCustomForm::GetOnClose, &TCustomForm::SetOnClose>("OnClose");
    m.Event<&TCustomForm::GetOnCloseQuery, &TCustomForm::SetOnCloseQuery>("OnCloseQuery");
    m.Event<&TCustomForm::GetOnCreate, &TCustomForm::SetOnCreate>("OnCreate");
    m.Event<&TCustomForm::GetOnDestroy, &TCustomForm::SetOnDestroy>("OnDestroy");
    m.Event<&TCustomForm::GetOnDeactivate, &TCustomForm::SetOnDeactivate>("OnDeactivate");
    m.Event<&TCustomForm::GetOnHelp, &TCustomForm::SetOnHelp>("OnHelp");
    m.Event<&TCustomForm::GetOnHide, &TCustomForm::SetOnHide>("OnHide");
    m.Event<&TCustomForm::GetOnPaint, &TCustomForm::SetOnPaint>("OnPaint");
    m.Event<&TCustomForm::GetOnShortCut, &TCustomForm::SetOnShortCut>("OnShortCut");
    m.Event<&TCustomForm::GetOnShow, &TCustomForm::SetOnShow>("OnShow");
}

// Adds one property to what is listed for TCustomForm. AxBorderStyle has its own accessors and is
// separate from the form's BorderStyle.
void TCustomActiveFormClassInfo::Members(TzelMembers<TCustomActiveFormClassInfo, TCustomActiveForm>& m) {
    m.Property<&TCustomActiveForm::GetAxBorderStyle, &TCustomActiveForm::SetAxBorderStyle>("AxBorderStyle");
}

// Only the methods declared for TForm itself are listed; properties and events of forms are with
// TCustomForm.
void TFormClassInfo::Members(TzelMembers<TFormClassInfo, TForm>& m) {
    m.Method<&TForm::ArrangeIcons>("ArrangeIcons");
    m.Method<&TForm::Cascade>("Cascade");
    m.Method<&TForm::Next>("Next");
    m.Method<&TForm::Previous>("Previous");
    m.Method<&TForm::Tile>("Tile");
}

// A data module has no window, so its list is short: design-time placement, creation order and the
// two lifetime events. The names OldCreateOrder, OnCreate and OnDestroy also occur for
// TCustomForm, but here they are bound to TDataModule's own accessors.
void TDataModuleClassInfo::Members(TzelMembers<TDataModuleClassInfo, TDataModule>& m) {
    m.Property<&TDataModule::GetDesignOffset, &TDataModule::SetDesignOffset>("DesignOffset");
    m.Property<&TDataModule::GetDesignSize, &TDataModule::SetDesignSize>("DesignSize");
    m.Property<&TDataModule::GetOldCreateOrder, &TDataModule::SetOldCreateOrder>("OldCreateOrder");

    m.Event<&TDataModule::GetOnCreate, &TDataModule::SetOnCreate>("OnCreate");
    m.Event<&TDataModule::GetOnDestroy, &TDataModule::SetOnDestroy>("OnDestroy");
}

// All six properties are registered with a getter only, so a monitor can be read but not changed
// from here. Handle goes through a lambda because its type has to be converted; a lambda can stand
// as a template argument only if it captures nothing, and only from C++20 on.
void TMonitorClassInfo::Members(TzelMembers<TMonitorClassInfo, TMonitor>& m) {
    // A monitor handle is a number, given as an integer rather than by address.
    m.Property<[](TMonitor& M) { return static_cast<Integer>(M.GetHandle()); }>("Handle");
    m.Property<&TMonitor::GetMonitorNum>("MonitorNum");
    m.Property<&TMonitor::GetLeft>("Left");
    m.Property<&TMonitor::GetHeight>("Height");
    m.Property<&TMonitor::GetTop>("Top");
    m.Property<&TMonitor::GetWidth>("Width");
}

// Among the properties only Cursor, Cursors and the three fonts have setters; the lists of forms,
// data modules and monitors and the desktop measures can only be read. Lists such as Forms and
// CustomForms are registered next to a count, which a caller needs to stay within range.
void TScreenClassInfo::Members(TzelMembers<TScreenClassInfo, TScreen>& m) {
    m.Property<&TScreen::GetActiveControl>("ActiveControl");
    m.Property<&TScreen::GetActiveCustomForm>("ActiveCustomForm");
    m.Property<&TScreen::GetActiveForm>("ActiveForm");
    m.Property<&TScreen::GetCustomFormCount>("CustomFormCount");
    m.Property<&TScreen::GetCustomForms>("CustomForms");
    m.Property<&TScreen::GetCursor, &TScreen::SetCursor>("Cursor");
    // The cursor handle at the index, by address; a handle given by address is installed there.
    m.Property<&TScreen::GetCursors, &TScreen::SetCursors>("Cursors");
    m.Property<&TScreen::GetDataModules>("DataModules");
    m.Property<&TScreen::GetDataModuleCount>("DataModuleCount");
    m.Property<&TScreen::GetMonitorCount>("MonitorCount");
    m.Property<&TScreen::GetMonitors>("Monitors");
    m.Property<&TScreen::GetDesktopHeight>("DesktopHeight");
    m.Property<&TScreen::GetDesktopLeft>("DesktopLeft");
    m.Property<&TScreen::GetDesktopTop>("DesktopTop");
    m.Property<&TScreen::GetDesktopWidth>("DesktopWidth");
    m.Property<&TScreen::GetHintFont, &TScreen::SetHintFont>("HintFont");
    m.Property<&TScreen::GetIconFont, &TScreen::SetIconFont>("IconFont");
    m.Property<&TScreen::GetMenuFont, &TScreen::SetMenuFont>("MenuFont");
    m.Property<&TScreen::GetFonts>("Fonts");
    m.Property<&TScreen::GetFormCount>("FormCount");
    m.Property<&TScreen::GetForms>("Forms");
    m.Property<&TScreen::GetImes>("Imes");
    m.Property<&TScreen::GetDefaultIme>("DefaultIme");
    m.Property<&TScreen::GetDefaultKbLayout>("DefaultKbLayout");
    m.Property<&TScreen::GetHeight>("Height");
    m.Property<&TScreen::GetPixelsPerInch>("PixelsPerInch");
    m.Property<&TScreen::GetWidth>("Width");

    m.Method<&TScreen::DisableAlign>("DisableAlign");
    m.Method<&TScreen::EnableAlign>("EnableAlign");
    m.Method<&TScreen::Realign>("Realign");
    m.Method<&TScreen::ResetFonts>("ResetFonts");

    m.Event<&TScreen::GetOnActiveControlChange, &TScreen::SetOnActiveControlChange>("OnActiveControlChange");
    m.Event<&TScreen::GetOnActiveFormChange, &TScreen::SetOnActiveFormChange>("OnActiveFormChange");
}

// Most entries bind library functions directly. CreateForm and HandleException go through lambdas,
// because the first must turn its result into a Variant and the second needs a test before the
// call. Active, CurrentHelpFile, ExeName, MainForm and Terminated are registered without setters.
void TApplicationClassInfo::Members(TzelMembers<TApplicationClassInfo, TApplication>& m) {
    m.Property<&TApplication::GetActive>("Active");
    m.Property<&TApplication::GetAllowTesting, &TApplication::SetAllowTesting>("AllowTesting");
    m.Property<&TApplication::GetCurrentHelpFile>("CurrentHelpFile");
    m.Property<&TApplication::GetDialogHandle, &TApplication::SetDialogHandle>("DialogHandle");
    m.Property<&TApplication::GetExeName>("ExeName");
    // The application takes 0 or a live window.
    m.Property<&TApplication::GetHandle, &TApplication::SetHandle>("Handle");
    m.Property<&TApplication::GetHelpFile, &TApplication::SetHelpFile>("HelpFile");
    m.Property<&TApplication::GetHint, &TApplication::SetHint>("Hint");
    m.Property<&TApplication::GetHintColor, &TApplication::SetHintColor>("HintColor");
    m.Property<&TApplication::GetHintHidePause, &TApplication::SetHintHidePause>("HintHidePause");
    m.Property<&TApplication::GetHintPause, &TApplication::SetHintPause>("HintPause");
    m.Property<&TApplication::GetHintShortCuts, &TApplication::SetHintShortCuts>("HintShortCuts");
    m.Property<&TApplication::GetHintShortPause, &TApplication::SetHintShortPause>("HintShortPause");
    m.Property<&TApplication::GetIcon, &TApplication::SetIcon>("Icon");
    m.Property<&TApplication::GetMainForm>("MainForm");
    m.Property<&TApplication::GetBiDiMode, &TApplication::SetBiDiMode>("BiDiMode");
    m.Property<&TApplication::GetBiDiKeyboard, &TApplication::SetBiDiKeyboard>("BiDiKeyboard");
    m.Property<&TApplication::GetNonBiDiKeyboard, &TApplication::SetNonBiDiKeyboard>("NonBiDiKeyboard");
    m.Property<&TApplication::GetShowHint, &TApplication::SetShowHint>("ShowHint");
    m.Property<&TApplication::GetShowMainForm, &TApplication::SetShowMainForm>("ShowMainForm");
    m.Property<&TApplication::GetTerminated>("Terminated");
    m.Property<&TApplication::GetTitle, &TApplication::SetTitle>("Title");
    m.Property<&TApplication::GetUpdateFormatSettings, &TApplication::SetUpdateFormatSettings>("UpdateFormatSettings");
    m.Property<&TApplication::GetUpdateMetricSettings, &TApplication::SetUpdateMetricSettings>("UpdateMetricSettings");

    m.Method<&TApplication::ActivateHint>("ActivateHint");
    m.Method<&TApplication::BringToFront>("BringToFront");
    m.Method<&TApplication::ControlDestroyed>("ControlDestroyed");
    m.Method<&TApplication::CancelHint>("CancelHint");
    // The new form's address comes back in Reference as an integer: the form is never written into
    // the Variant's own storage. The library refuses a class that is no form or data module class.
    m.Method<[](TApplication& A, TClass InstanceClass, Variant& Reference) {
        // The cast settles which address travels, that of the TObject part, whatever pointer type
        // CreateForm returns. The assignment runs only after CreateForm has returned, so if
        // creation throws, Reference keeps its earlier value.
        Reference = Variant::FromAddress(static_cast<TObject*>(A.CreateForm(InstanceClass)));
    }>("CreateForm");
    m.Method<&TApplication::CreateHandle>("CreateHandle");
    // The library reports the exception being handled; with none (a call outside any handler) there
    // is nothing to report, where rethrowing nothing would end the program.
    m.Method<[](TApplication& A, TObject* Sender) {
        // The pointer tests true only while an exception is being handled, for example in a call
        // made from an OnException listener. At any other time the method returns quietly, and the
        // caller gets no error.
        if (std::current_exception()) A.HandleException(Sender);
    }>("HandleException");
    m.Method<&TApplication::HandleMessage>("HandleMessage");
    m.Method<&TApplication::HelpCommand>("HelpCommand");
    m.Method<&TApplication::HelpContext>("HelpContext");
    m.Method<&TApplication::HelpJump>("HelpJump");
    m.Method<&TApplication::HideHint>("HideHint");
    // The message record at the argument's address, checked to be a whole record.
    m.Method<&TApplication::HintMouseMessage>("HintMouseMessage");
    m.Method<&TApplication::Initialize>("Initialize");
    m.Method<&TApplication::IsRightToLeft>("IsRightToLeft");
    m.Method<&TApplication::MessageBox>("MessageBox");
    m.Method<&TApplication::Minimize>("Minimize");
    m.Method<&TApplication::NormalizeAllTopMosts>("NormalizeAllTopMosts");
    m.Method<&TApplication::NormalizeTopMosts>("NormalizeTopMosts");
    m.Method<&TApplication::ProcessMessages>("ProcessMessages");
    m.Method<&TApplication::Restore>("Restore");
    m.Method<&TApplication::RestoreTopMosts>("RestoreTopMosts");
    m.Method<&TApplication::Run>("Run");
    m.Method<&TApplication::ShowException>("ShowException");
    m.Method<&TApplication::Terminate>("Terminate");
    m.Method<&TApplication::UseRightToLeftAlignment>("UseRightToLeftAlignment");
    m.Method<&TApplication::UseRightToLeftReading>("UseRightToLeftReading");
    m.Method<&TApplication::UseRightToLeftScrollBar>("UseRightToLeftScrollBar");

    m.Event<&TApplication::GetOnActionExecute, &TApplication::SetOnActionExecute>("OnActionExecute");
    m.Event<&TApplication::GetOnActionUpdate, &TApplication::SetOnActionUpdate>("OnActionUpdate");
    m.Event<&TApplication::GetOnActivate, &TApplication::SetOnActivate>("OnActivate");
    m.Event<&TApplication::GetOnDeactivate, &TApplication::SetOnDeactivate>("OnDeactivate");
    // A listener runs while the exception is still being handled, so the address it receives is
    // accepted by HandledException if it is passed back during the event. Once the handler has
    // ended, the same address no longer counts.
    m.Event<&TApplication::GetOnException, &TApplication::SetOnException>("OnException");
    m.Event<&TApplication::GetOnIdle, &TApplication::SetOnIdle>("OnIdle");
    m.Event<&TApplication::GetOnHelp, &TApplication::SetOnHelp>("OnHelp");
    m.Event<&TApplication::GetOnHint, &TApplication::SetOnHint>("OnHint");
    m.Event<&TApplication::GetOnMessage, &TApplication::SetOnMessage>("OnMessage");
    m.Event<&TApplication::GetOnMinimize, &TApplication::SetOnMinimize>("OnMinimize");
    m.Event<&TApplication::GetOnRestore, &TApplication::SetOnRestore>("OnRestore");
    // The hint record of this event is the type converted by CopyRecord above: changes to its
    // plain members, control and class are taken over, while a string changed inside the record is
    // not.
    m.Event<&TApplication::GetOnShowHint, &TApplication::SetOnShowHint>("OnShowHint");
    m.Event<&TApplication::GetOnShortCut, &TApplication::SetOnShortCut>("OnShortCut");
}

// Gives the registry one row for each of the thirteen adapters. A new adapter needs a row here as
// well as its class, or this function will not register it. Nothing checks that the name and the
// adapter in a row belong together, so a mismatched pair would publish one class's members under
// the name of another.
void zelforms_Initialization() {
    const std::pair<const char*, TClass> Adapters[] = {
        {"TControlScrollBar", TControlScrollBarClassInfo::StaticClass()},
        {"TScrollingWinControl", TScrollingWinControlClassInfo::StaticClass()},
        {"TScrollBox", TScrollBoxClassInfo::StaticClass()},
        {"TCustomFrame", TCustomFrameClassInfo::StaticClass()},
        {"TFrame", TFrameClassInfo::StaticClass()},
        {"TCustomForm", TCustomFormClassInfo::StaticClass()},
        {"TCustomActiveForm", TCustomActiveFormClassInfo::StaticClass()},
        {"TForm", TFormClassInfo::StaticClass()},
        {"TCustomDockForm", TCustomDockFormClassInfo::StaticClass()},
        {"TDataModule", TDataModuleClassInfo::StaticClass()},
        {"TMonitor", TMonitorClassInfo::StaticClass()},
        {"TScreen", TScreenClassInfo::StaticClass()},
        {"TApplication", TApplicationClassInfo::StaticClass()},
    };
    // Registers in table order, where general classes stand ahead of the ones built on them, such
    // as TCustomForm before TForm; keep that order when adding rows. The array is gone when the
    // function returns, but the names are string literals and last as long as the process.
    for (const auto& [Name, Adapter] : Adapters) TzelClassRegistry::RegisterClass(Name, Adapter);
}

// The descriptor strings are made once per adapter class and live with the process.
void zelforms_Finalization() {}
