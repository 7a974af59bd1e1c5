/*
 * A class makes copying work by overriding either side: Assign defers to the source's AssignTo,
 * whose default calls AssignError on the destination.
 */
#include "platform/persistent.h"

void TPersistent::Assign(TPersistent* Source) {
    if (Source)
        Source->AssignTo(this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) {
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source) {
    const String source = Source ? Source->ClassName() : String("nil");
    throw EConvertError(Fmt(rtl::SAssignError, {source, ClassName()}));
}

String TPersistent::GetNamePath() {
    String result = ClassName();
    if (TPersistent* owner = GetOwner()) {
        String ownerPath = owner->GetNamePath();
        // An owner whose path is empty adds neither text nor dot, leaving the bare class name.
        if (!ownerPath.empty()) result = ownerPath + "." + result;
    }
    return result;
}

void TPersistent::DefineProperties(TFiler*) {}

TPersistent* TPersistent::GetOwner() {
    return nullptr;
}
