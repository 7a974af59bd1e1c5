// The package's registration and its property editors.
//
// The connection classes are made known to the reader by the connection units' own start-up,
// which runs whenever the package is loaded, at run time as at design time; nothing here repeats it.
#include "design/zelreg.h"

#include <string_view>

#include "connections/zele2m.h"
#include "connections/zele2p.h"
#include "connections/zelp2p.h"
#include "core/zelcommon.h"
#include "variables/zelvar.h"

namespace {

// This text reports an editor attached to a property or class it does not serve; the next one
// reports a typed member name that the lookup does not find.
const char* const SUnknownProperty = "Unknown property!";
const char* const SUnknownPropertyName = "Unknown property name!";
const char* const SNoIndexEditor = "The property index editor is not installed";
const char* const SNoMethodParameterEditor = "The method parameter editor is not installed";

[[noreturn]] void UnknownProperty() {
    throw EPropertyError(SUnknownProperty);
}

[[noreturn]] void UnknownPropertyName() {
    throw EPropertyError(SUnknownPropertyName);
}

// The edited object as T; an editor attached to a class it does not serve knows no property.
template <class T>
T* As(TPersistent* Instance) {
    // The test makes the cast below valid. Instance must not be null here, so the callers in this
    // file test for null before they come this far.
    if (!Instance->Is<T>()) UnknownProperty();
    return static_cast<T*>(Instance);
}

// These four share one signature so that the side tables can hold them as plain function pointers.
// Each refuses an object of another class through As.
TzelClassInfo* SourceInfo(TPersistent* P) { return As<TzelConnection>(P)->GetSourceInfo(); }
TzelClassInfo* TargetInfo(TPersistent* P) { return As<TzelConnection>(P)->GetTargetInfo(); }
TzelClassInfo* ValueComponentInfo(TPersistent* P) { return As<TzelE2PConnection>(P)->GetValueComponentInfo(); }
TzelClassInfo* BindingComponentInfo(TPersistent* P) { return As<TzelParameterConnection>(P)->GetComponentInfo(); }

// A member-name property: the adapter of its side, and which of the adapter's properties it lists.
struct TSide {
    std::string_view Property;
    TzelClassInfo* (*Adapter)(TPersistent*);
    TzelPropertyStyleItem Access;  // for property names: readable or writable
};

// TargetProperty alone asks for writable members, since it names the property that receives the
// value; the other sides are read from.
constexpr TSide PropertySides[] = {
    {"SourceProperty", SourceInfo, psReadable},
    {"TargetProperty", TargetInfo, psWritable},
    {"ValueComponentProperty", ValueComponentInfo, psReadable},
    {"ComponentProperty", BindingComponentInfo, psReadable},
};

constexpr TSide EventSides[] = {
    {"SourceEvent", SourceInfo, psReadable},
    {"TargetEvent", TargetInfo, psReadable},
};

// Finds the row for a property name by a linear scan. UnknownProperty does not return, so a name
// without a row leaves by EPropertyError and no fallback row is needed.
template <std::size_t N>
const TSide& SideOf(const TSide (&Sides)[N], const String& Property) {
    for (const TSide& side : Sides)
        if (side.Property == Property) return side;
    UnknownProperty();
}

// The adapter of the edited property's side, or null when nothing is edited or the side has none.
template <std::size_t N>
TzelClassInfo* SideAdapter(const TSide (&Sides)[N], const TPropertyEditor* Editor) {
    // The row is looked up before the instance is tested, so an editor registered for a property
    // missing from the table fails even when nothing is edited.
    const TSide& side = SideOf(Sides, Editor->GetName());
    // Only the first edited object counts; with several selected, the list and the name check
    // follow that one.
    TPersistent* instance = Editor->GetComponent(0);
    return instance ? side.Adapter(instance) : nullptr;
}

// The name to store for a typed member name: "" when there is nothing to look it up in; a name
// the adapter does not describe is refused.
String CheckedMemberName(const String& Value, bool HasLookup, bool Found) {
    // The missing lookup must be tested before Found: callers pass Found as false when they have
    // no adapter or event, and the order turns that into an empty name instead of an error. Typing
    // "Caption" with no adapter thus clears the property, while with an adapter that lacks it the
    // name is refused.
    if (Value.empty() || !HasLookup) return String();
    if (!Found) UnknownPropertyName();
    return Value;
}

// The source event of the edited connection or binding; null when there is none.
TzelEventInfo* SourceEventOf(TPersistent* Instance) {
    if (!Instance) return nullptr;
    // The E2P connection holds its source event itself. A parameter binding has to go through the
    // E2M connection it belongs to, which may be null; an object of a third kind is refused by As.
    if (Instance->Is<TzelE2PConnection>()) return static_cast<TzelE2PConnection*>(Instance)->GetSourceEventInfo();
    TzelE2MConnection* connection = As<TzelParameterConnection>(Instance)->GetConnection();
    return connection ? connection->GetSourceEventInfo() : nullptr;
}

// The member description whose index parameters an index property addresses.
TzelPropertyInfo* IndexedMemberOf(const TPropertyEditor* Editor) {
    // The property name decides which class is expected and which description is fetched. A known
    // name with no edited object gives null, which the callers treat as having no indexes; an
    // unknown name raises EPropertyError.
    const String name = Editor->GetName();
    TPersistent* p = Editor->GetComponent(0);
    if (name == "SourcePropertyIndex") return p ? As<TzelP2PConnection>(p)->GetSourcePropertyInfo() : nullptr;
    if (name == "TargetPropertyIndex") {
        if (!p) return nullptr;
        // Both the P2P and the E2P connection have a property of this name, so the class is tested
        // here, and As refuses whatever is neither.
        if (p->Is<TzelP2PConnection>()) return static_cast<TzelP2PConnection*>(p)->GetTargetPropertyInfo();
        return As<TzelE2PConnection>(p)->GetTargetPropertyInfo();
    }
    if (name == "ValueComponentPropertyIndex")
        return p ? As<TzelE2PConnection>(p)->GetValueComponentPropertyInfo() : nullptr;
    if (name == "ComponentPropertyIndex")
        return p ? As<TzelParameterConnection>(p)->GetComponentPropertyInfo() : nullptr;
    UnknownProperty();
}

// Both hooks stay null until a setter below installs a window. The Edit methods test them and
// raise EPropertyError, so setting one back to nullptr uninstalls its window.
TzelPropertyIndexEditorProc PropertyIndexEditor = nullptr;
TzelMethodParameterEditorProc MethodParameterEditor = nullptr;

constexpr TPropertyAttributes DropDown{paValueList, paSortList, paRevertable};

}  // namespace

void zelSetPropertyIndexEditor(TzelPropertyIndexEditorProc Proc) {
    PropertyIndexEditor = Proc;
}

void zelSetMethodParameterEditor(TzelMethodParameterEditorProc Proc) {
    MethodParameterEditor = Proc;
}

// ---------------------------------------------------------------------------------------------

TPropertyAttributes TzelClassTypeNameProperty::GetAttributes() {
    return DropDown;
}

// Iterate passes the names in registration order; the alphabetical order of the list is left to
// paSortList.
void TzelClassTypeNameProperty::GetValues(TGetStrProc Proc) {
    TzelClassRegistry::Iterate(Proc);
}

namespace {
// Passes on the names whose component has an adapter class.
struct TAdaptedNames {
    // Lives on the stack of TzelComponentProperty::GetValues, and the closure bound to Add points
    // at it, so the closure must not be kept beyond that call.
    IFormDesigner* Designer;
    TGetStrProc Next;
    void Add(const String& Name) {
        // A name the designer cannot resolve is dropped. Only the adapter class is asked for, not
        // GetClassInfo, so filling the list creates no adapters and hooks no components.
        TComponent* c = Designer->GetComponent(Name);
        if (c && TzelClassRegistry::FindClassInfoClass(c)) Next(Name);
    }
};
}  // namespace

void TzelComponentProperty::GetValues(TGetStrProc Proc) {
    // Without a designer the names cannot be resolved to components, so the list stays empty.
    if (!GetDesigner()) return;
    TAdaptedNames filter{GetDesigner(), Proc};
    inherited::GetValues(TGetStrProc::Bind<&TAdaptedNames::Add>(&filter));
}

TPropertyAttributes TzelPropertyInfoProperty::GetAttributes() {
    return DropDown;
}

void TzelPropertyInfoProperty::GetValues(TGetStrProc Proc) {
    // The row is needed for its Access as well as its adapter function. With a null adapter the
    // loop below ends at once and the list is empty.
    const TSide& side = SideOf(PropertySides, GetName());
    TzelClassInfo* adapter = SideAdapter(PropertySides, this);
    for (Integer i = 0; adapter && i < adapter->GetPropertyCount(); ++i) {
        TzelPropertyInfo* p = adapter->GetProperties(i);
        if (p->GetVisibility() != pvProtected && p->GetStyle().Contains(side.Access)) Proc(p->GetName());
    }
}

void TzelPropertyInfoProperty::SetValue(const String& Value) {
    TzelClassInfo* adapter = SideAdapter(PropertySides, this);
    // The check asks only whether the adapter finds the name; visibility and Access are tested for
    // the list alone. The && keeps FindProperty from being called on a null adapter.
    SetStrValue(CheckedMemberName(Value, adapter, adapter && adapter->FindProperty(Value)));
}

TPropertyAttributes TzelEventInfoProperty::GetAttributes() {
    return DropDown;
}

void TzelEventInfoProperty::GetValues(TGetStrProc Proc) {
    // Events are filtered by visibility only; a null adapter gives an empty list.
    TzelClassInfo* adapter = SideAdapter(EventSides, this);
    for (Integer i = 0; adapter && i < adapter->GetEventCount(); ++i)
        if (TzelEventInfo* e = adapter->GetEvents(i); e->GetVisibility() != pvProtected) Proc(e->GetName());
}

void TzelEventInfoProperty::SetValue(const String& Value) {
    TzelClassInfo* adapter = SideAdapter(EventSides, this);
    SetStrValue(CheckedMemberName(Value, adapter, adapter && adapter->FindEvent(Value)));
}

TPropertyAttributes TzelEventParamProperty::GetAttributes() {
    // Unlike DropDown this leaves out paSortList, so the parameters can be shown in the order the
    // event declares them.
    return {paValueList, paRevertable};
}

void TzelEventParamProperty::GetValues(TGetStrProc Proc) {
    TzelEventInfo* event = SourceEventOf(GetComponent(0));
    for (Integer i = 0; event && i < event->GetArgCount(); ++i) Proc(event->GetArgs(i)->GetName());
}

void TzelEventParamProperty::SetValue(const String& Value) {
    TzelEventInfo* event = SourceEventOf(GetComponent(0));
    // Here the event takes the adapter's place as the lookup: with no source event a typed name is
    // stored as empty, otherwise it must name one of the event's parameters.
    SetStrValue(CheckedMemberName(Value, event, event && event->Find(Value)));
}

TPropertyAttributes TzelMethodInfoProperty::GetAttributes() {
    return DropDown;
}

namespace {
// Method names have a single side, so one comparison stands in for a side table. TargetInfo then
// accepts any TzelConnection.
TzelClassInfo* MethodTargetAdapter(const TPropertyEditor* Editor) {
    if (Editor->GetName() != "TargetMethod") UnknownProperty();
    TPersistent* instance = Editor->GetComponent(0);
    return instance ? TargetInfo(instance) : nullptr;
}
}  // namespace

void TzelMethodInfoProperty::GetValues(TGetStrProc Proc) {
    TzelClassInfo* adapter = MethodTargetAdapter(this);
    for (Integer i = 0; adapter && i < adapter->GetMethodCount(); ++i) Proc(adapter->GetMethods(i)->GetName());
}

void TzelMethodInfoProperty::SetValue(const String& Value) {
    TzelClassInfo* adapter = MethodTargetAdapter(this);
    SetStrValue(CheckedMemberName(Value, adapter, adapter && adapter->FindMethod(Value)));
}

TPropertyAttributes TzelPropertyIndexesProperty::GetAttributes() {
    // The attributes depend on the member currently chosen: the dialog is offered only if that
    // member has index parameters. The text itself is never typed in.
    TzelPropertyInfo* info = IndexedMemberOf(this);
    TPropertyAttributes attributes{paReadOnly};
    if (info && info->GetIndexCount() > 0) attributes.Include(paDialog);
    return attributes;
}

String TzelPropertyIndexesProperty::GetValue() {
    TzelPropertyInfo* info = IndexedMemberOf(this);
    if (!info || info->GetIndexCount() == 0) return "(None)";
    String text = "[";
    // The separator goes before each name but the first, so parameters Col and Row give "[Col,
    // Row]".
    for (Integer i = 0; i < info->GetIndexCount(); ++i) text += (i ? ", " : "") + info->GetIndexes(i)->GetName();
    return text + "]";
}

void TzelPropertyIndexesProperty::Edit() {
    TzelPropertyInfo* info = IndexedMemberOf(this);
    // Repeats the condition of GetAttributes, so that a direct call with nothing to index returns
    // quietly instead of complaining about a missing window.
    if (!info || info->GetIndexCount() == 0) return;
    if (!PropertyIndexEditor) throw EPropertyError(SNoIndexEditor);
    Variant indexes = GetVarValue();
    PropertyIndexEditor(GetDesigner(), GetComponent(0), indexes, info);
    // The window leaves the values in the description's index parameters.
    if (indexes.ArrayDimCount() == 1) {
        // An existing one-dimensional array keeps its bounds and is overwritten from its low bound
        // up. With bounds 1..3 and two parameters, elements 1 and 2 are replaced and 3 stays; the
        // test on high keeps PutElement within the array.
        const Integer low = indexes.ArrayLowBound(1), high = indexes.ArrayHighBound(1);
        for (Integer i = 0; i < info->GetIndexCount() && low + i <= high; ++i)
            indexes.PutElement({low + i}, info->GetIndexes(i)->GetValue());
    } else {
        // Any other value, such as one that is not an array yet, is replaced by a new array with
        // one element per index parameter, in their order.
        std::vector<Variant> values;
        for (Integer i = 0; i < info->GetIndexCount(); ++i) values.push_back(info->GetIndexes(i)->GetValue());
        indexes = Variant::ArrayOf(values);
    }
    // Stored last, so an exception from the window or while collecting the values skips this step.
    SetVarValue(indexes);
}

TPropertyAttributes TzelMethodParamProperty::GetAttributes() {
    return {paReadOnly};
}

TPropertyAttributes TzelMethodParamsProperty::GetAttributes() {
    return {paDialog, paReadOnly};
}

void TzelMethodParamsProperty::Edit() {
    // A null value or an object of another class leaves connection null, and Edit returns before
    // it asks for the window.
    TObject* bindings = GetObjValue();
    TzelE2MConnection* connection =
        bindings && bindings->Is<TzelParameterConnections>()
            ? static_cast<TzelParameterConnections*>(bindings)->GetConnection()
            : nullptr;
    if (!connection) return;
    if (!MethodParameterEditor) throw EPropertyError(SNoMethodParameterEditor);
    MethodParameterEditor(GetDesigner(), connection);
}

// ---------------------------------------------------------------------------------------------

void Register() {
    const TTypeInfo* component = TypeInfo<TComponent*>();
    const TTypeInfo* string = TypeInfo<String>();
    const TTypeInfo* variant = TypeInfo<Variant>();
    const TClass p2p = TzelP2PConnection::StaticClass();
    const TClass e2p = TzelE2PConnection::StaticClass();
    const TClass e2m = TzelE2MConnection::StaticClass();
    const TClass binding = TzelParameterConnection::StaticClass();
    const TClass componentEditor = TzelComponentProperty::StaticClass();
    const TClass propertyEditor = TzelPropertyInfoProperty::StaticClass();
    const TClass indexEditor = TzelPropertyIndexesProperty::StaticClass();
    const TClass eventEditor = TzelEventInfoProperty::StaticClass();
    const TClass parameterEditor = TzelEventParamProperty::StaticClass();
    struct TRow {
        const TTypeInfo* Type;
        TClass Class;
        const char* Property;
        TClass Editor;
    };
    // The names given to propertyEditor and eventEditor must have a row in PropertySides or
    // EventSides, those given to indexEditor a branch in IndexedMemberOf, and the method editor
    // accepts TargetMethod alone. A row added here without its counterpart there ends in "Unknown
    // property!" as soon as the editor looks up its name.
    const TRow rows[] = {
        {component, TzelConnection::StaticClass(), "", componentEditor},
        {string, p2p, "SourceProperty", propertyEditor},
        {variant, p2p, "SourcePropertyIndex", indexEditor},
        {string, p2p, "SourceEvent", eventEditor},
        {string, p2p, "TargetProperty", propertyEditor},
        {variant, p2p, "TargetPropertyIndex", indexEditor},
        {string, p2p, "TargetEvent", eventEditor},
        {string, e2p, "SourceEvent", eventEditor},
        {string, e2p, "TargetProperty", propertyEditor},
        {variant, e2p, "TargetPropertyIndex", indexEditor},
        {string, e2p, "ValueComponentProperty", propertyEditor},
        {variant, e2p, "ValueComponentPropertyIndex", indexEditor},
        {string, e2p, "ValueEventParameter", parameterEditor},
        {string, e2m, "SourceEvent", eventEditor},
        {string, e2m, "TargetMethod", TzelMethodInfoProperty::StaticClass()},
        {TypeInfo<TzelParameterConnections*>(), e2m, "TargetMethodParameters",
         TzelMethodParamsProperty::StaticClass()},
        {component, binding, "Component", componentEditor},
        {string, binding, "ParameterName", TzelMethodParamProperty::StaticClass()},
        {string, binding, "ComponentProperty", propertyEditor},
        {variant, binding, "ComponentPropertyIndex", indexEditor},
        {string, binding, "EventParameter", parameterEditor},
        {string, TzelVariable::StaticClass(), "ClassTypeName", TzelClassTypeNameProperty::StaticClass()},
    };
    for (const TRow& row : rows) RegisterPropertyEditor(row.Type, row.Class, row.Property, row.Editor);
    // The component editors (the connection list's and the variable's), the palette page with its
    // pictures and the no-icon connection classes are registered with the editor windows they
    // open; this registers what exists so far.
}
