/*
 * Binds the masked edit's members and registers its two adapters. Only the custom class has
 * bindings here; TMaskEditClassInfo has an empty Members and relies on those of its ancestors.
 */
#include "adapters/zelmask.h"

#include "core/zelregistry.h"

void TCustomMaskEditClassInfo::Members(TzelMembers<TCustomMaskEditClassInfo, TCustomMaskEdit>& m) {
    m.Property<&TCustomMaskEdit::GetEditMask, &TCustomMaskEdit::SetEditMask>("EditMask");
    m.Property<&TCustomMaskEdit::GetMaskState, &TCustomMaskEdit::SetMaskState>("MaskState");
    // Without this line the name would be left to the binding in TCustomEditClassInfo, which goes
    // through the plain edit's accessors.
    m.Property<&TCustomMaskEdit::GetMaxLength, &TCustomMaskEdit::SetMaxLength>("MaxLength");
    m.Property<&TCustomMaskEdit::GetIsMasked>("IsMasked");
    m.Property<&TCustomMaskEdit::GetEditText, &TCustomMaskEdit::SetEditText>("EditText");
    m.Property<&TCustomMaskEdit::GetText, &TCustomMaskEdit::SetText>("Text");
    m.Method<&TCustomMaskEdit::ValidateEdit>("ValidateEdit");
    m.Method<&TCustomMaskEdit::GetTextLen>("GetTextLen");
}

void zelmask_Initialization() {
    TzelClassRegistry::RegisterClass("TCustomMaskEdit", TCustomMaskEditClassInfo::StaticClass());
    TzelClassRegistry::RegisterClass("TMaskEdit", TMaskEditClassInfo::StaticClass());
}

void zelmask_Finalization() {}
