// The package's registration with the form designer, and the property editors that turn the
// connections' member-name properties into drop-down lists filled from the class adapters. Every
// editor works on the first selected object (GetComponent(0)); with none, its lists are empty.
#pragma once

#include "platform/designintf.h"

class TzelPropertyInfo;
class TzelE2MConnection;

// Every class name of the class registry, in registration order.
class TzelClassTypeNameProperty : public TStringProperty {
    ZEL_CLASS(TzelClassTypeNameProperty, TStringProperty)
public:
    TPropertyAttributes GetAttributes() override;
    void GetValues(TGetStrProc Proc) override;
};

// The base list, without the components that have no adapter class.
class TzelComponentProperty : public TComponentProperty {
    ZEL_CLASS(TzelComponentProperty, TComponentProperty)
public:
    void GetValues(TGetStrProc Proc) override;
};

// SourceProperty, TargetProperty, ValueComponentProperty, ComponentProperty: the properties of
// that side's adapter that are not protected and are readable (the target: writable).
class TzelPropertyInfoProperty : public TStringProperty {
    ZEL_CLASS(TzelPropertyInfoProperty, TStringProperty)
public:
    TPropertyAttributes GetAttributes() override;
    void GetValues(TGetStrProc Proc) override;
    void SetValue(const String& Value) override;
};

// The index arrays: shown as the names of the member's index parameters, edited in the property
// index editor.
class TzelPropertyIndexesProperty : public TPropertyEditor {
    ZEL_CLASS(TzelPropertyIndexesProperty, TPropertyEditor)
public:
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void Edit() override;
};

// SourceEvent, TargetEvent: the events of that side's adapter that are not protected.
class TzelEventInfoProperty : public TStringProperty {
    ZEL_CLASS(TzelEventInfoProperty, TStringProperty)
public:
    TPropertyAttributes GetAttributes() override;
    void GetValues(TGetStrProc Proc) override;
    void SetValue(const String& Value) override;
};

// ValueEventParameter, EventParameter: the source event's parameters in their order.
class TzelEventParamProperty : public TStringProperty {
    ZEL_CLASS(TzelEventParamProperty, TStringProperty)
public:
    TPropertyAttributes GetAttributes() override;
    void GetValues(TGetStrProc Proc) override;
    void SetValue(const String& Value) override;
};

// TargetMethod: every method of the Target's adapter.
class TzelMethodInfoProperty : public TStringProperty {
    ZEL_CLASS(TzelMethodInfoProperty, TStringProperty)
public:
    TPropertyAttributes GetAttributes() override;
    void GetValues(TGetStrProc Proc) override;
    void SetValue(const String& Value) override;
};

// ParameterName of a binding cannot be changed here.
class TzelMethodParamProperty : public TStringProperty {
    ZEL_CLASS(TzelMethodParamProperty, TStringProperty)
public:
    TPropertyAttributes GetAttributes() override;
};

// TargetMethodParameters: edited in the method parameter list window.
class TzelMethodParamsProperty : public TClassProperty {
    ZEL_CLASS(TzelMethodParamsProperty, TClassProperty)
public:
    TPropertyAttributes GetAttributes() override;
    void Edit() override;
};

// The editor windows are installed by the units that make them. Until one is, the Edit that
// would open it raises EPropertyError and changes nothing.
using TzelPropertyIndexEditorProc = void (*)(IFormDesigner* Designer, TPersistent* Instance, const Variant& Indexes,
                                             TzelPropertyInfo* Info);
using TzelMethodParameterEditorProc = void (*)(IFormDesigner* Designer, TzelE2MConnection* Connection);
void zelSetPropertyIndexEditor(TzelPropertyIndexEditorProc Proc);
void zelSetMethodParameterEditor(TzelMethodParameterEditorProc Proc);

// Called by the form designer when the package is installed or loaded into it.
void Register();
