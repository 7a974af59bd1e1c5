// Form files read into new instances of their form classes (see formload.h).
#include "platform/formload.h"

#include "platform/forms.h"
#include "platform/rtlconsts.h"
#include "platform/textform.h"

namespace {

// The designing state is the designer's to set; a form file read for the designer sets it on
// its new root, as any descendant could.
struct TDesignAccess : TComponent {
    using TComponent::SetDesigning;
};

// The OnCreate of a form or data module; an empty closure for any other component.
TNotifyEvent OnCreateOf(TComponent* Root) {
    if (Root->Is<TCustomForm>()) return static_cast<TCustomForm*>(Root)->GetOnCreate();
    if (Root->Is<TDataModule>()) return static_cast<TDataModule*>(Root)->GetOnCreate();
    return TNotifyEvent();
}

template <class ReadInto>
TComponent* CreateForm(TClass FormClass, TComponent* AOwner, bool Designing, ReadInto Read) {
    if (!FormClass || !FormClass->IsComponentClass() || !FormClass->CanCreateComponent())
        throw EClassNotFound(Fmt(rtl::SNotComponentClass, {FormClass ? FormClass->ClassName() : String("nil")}));
    // Making the form by its class runs AfterConstruction, which fires OnCreate before the file
    // has given the handler; only a handler the constructor set fires there.
    TComponent* root = FormClass->CreateComponent(AOwner);
    try {
        const TNotifyEvent constructed = OnCreateOf(root);
        if (Designing) (root->*(&TDesignAccess::SetDesigning))(true, true);
        Read(root);
        // OnCreate comes once the form is read and loaded, as the library orders it; a handler
        // that already ran at construction does not run again.
        if (!Designing)
            if (const TNotifyEvent created = OnCreateOf(root); created.Assigned() && created != constructed)
                created(root);
    } catch (...) {
        root->Free();
        throw;
    }
    return root;
}

}  // namespace

TComponent* CreateFormFromStream(TStream* Stream, TClass FormClass, TComponent* AOwner, bool Designing) {
    return CreateForm(FormClass, AOwner, Designing, [Stream](TComponent* Root) { Stream->ReadComponent(Root); });
}

TComponent* CreateFormFromText(const String& Text, TClass FormClass, TComponent* AOwner, bool Designing) {
    return CreateForm(FormClass, AOwner, Designing, [&Text](TComponent* Root) { ReadComponentFromText(Text, Root); });
}
