// The form designer's design-time interfaces: selections, property editors and their registry,
// component editors and the palette.
#include "platform/designintf.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "platform/classreg.h"
#include "platform/rtlconsts.h"

// ---------------------------------------------------------------------------------------------
// Selections

namespace {

// A plain list of pointers that neither owns nor watches its objects. It accepts nulls and
// repeats; the designer filters them when it takes the list over.
class TDesignerSelections : public TInterfacedObject, public IDesignerSelections {
    ZEL_CLASS(TDesignerSelections, TInterfacedObject, IDesignerSelections)
public:
    TDesignerSelections() = default;
    Integer Add(TPersistent* Item) override {
        FItems.push_back(Item);
        return static_cast<Integer>(FItems.size()) - 1;
    }
    Integer GetCount() override { return static_cast<Integer>(FItems.size()); }
    TPersistent* Get(Integer Index) override {
        if (Index < 0 || Index >= GetCount()) throw EListError(Fmt(rtl::SListIndexError, {IntToStr(Index)}));
        return FItems[static_cast<std::size_t>(Index)];
    }

private:
    std::vector<TPersistent*> FItems;
};

// Counts the class itself and its ancestors: a root class has depth 1, null has 0. The difference
// between two depths on one line of descent is the number of generations between them.
Integer Depth(TClass Class) {
    Integer depth = 0;
    for (TClass c = Class; c; c = c->ClassParent()) ++depth;
    return depth;
}

// Collects what a TGetStrProc is called with.
struct TStrCollector {
    std::vector<String> Items;
    void Add(const String& S) { Items.push_back(S); }
    // The closure holds this object's address, so the collector must stay in place while the
    // procedure is in use.
    TGetStrProc Proc() { return TGetStrProc::Bind<&TStrCollector::Add>(this); }
};

}  // namespace

TInterfacePtr<IDesignerSelections> CreateSelectionList() {
    return TInterfacePtr<IDesignerSelections>(new TDesignerSelections());
}

// ---------------------------------------------------------------------------------------------
// TPropertyEditor

void TPropertyEditor::Initialize(IFormDesigner* ADesigner, std::vector<TPersistent*> AComponents,
                                 const TPropInfo* AProp) {
    // Both checks come before the first assignment, so a failed call leaves the editor as it was.
    // An empty list passes here and is reported by First when a value is read.
    if (!AProp) throw EPropertyError(Fmt(rtl::SNoSelectedProperty, {"(none)"}));
    // The accessors take the object as the class that published them, so each object must be one.
    for (TPersistent* c : AComponents)
        if (!c || ::GetPropInfo(c->ClassType(), AProp->Name) != AProp)
            throw EPropertyError(Fmt(rtl::SNoSelectedProperty, {AProp->Name}));
    FDesigner = ADesigner;
    FComponents = std::move(AComponents);
    FProp = AProp;
}

TPropertyAttributes TPropertyEditor::GetAttributes() {
    return {};
}

String TPropertyEditor::GetValue() {
    return "(unknown)";
}

// The base editor takes no text; editors that can parse one override this.
void TPropertyEditor::SetValue(const String& /*Value*/) {
    throw EPropertyError(Fmt(rtl::SPropertyNoText, {GetName()}));
}

void TPropertyEditor::GetValues(TGetStrProc /*Proc*/) {}

// Gathers what GetValues reports. With paSortList the order is by text without regard to case, and
// the stable sort keeps equal texts in the order they were reported.
std::vector<String> PropertyValueList(TPropertyEditor* Editor) {
    TStrCollector values;
    Editor->GetValues(values.Proc());
    if (Editor->GetAttributes().Contains(paSortList))
        std::stable_sort(values.Items.begin(), values.Items.end(),
                         [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
    return values.Items;
}

// By default, editing steps to the next value of the list and wraps round: with A, B and C, B
// becomes C and C becomes A. A current value that is not in the list leads to A. The step goes
// through SetValue, so the editor's own checks apply.
void TPropertyEditor::Edit() {
    if (!GetAttributes().Contains(paValueList)) return;
    const std::vector<String> values = PropertyValueList(this);
    if (values.empty()) return;
    const String current = GetValue();
    auto it = std::find(values.begin(), values.end(), current);
    SetValue(it == values.end() || std::next(it) == values.end() ? values.front() : *std::next(it));
}

// Gives an empty name before Initialize, which lets the error paths use it without a test.
String TPropertyEditor::GetName() const {
    return FProp ? FProp->Name : String();
}

// An index out of range gives null here, unlike the selection lists, which throw.
TPersistent* TPropertyEditor::GetComponent(Integer Index) const {
    return Index >= 0 && Index < GetPropCount() ? FComponents[static_cast<std::size_t>(Index)] : nullptr;
}

void TPropertyEditor::Modified() {
    if (FDesigner) FDesigner->Modified();
}

// The getters read the first object alone, so with several objects selected the value shown is
// that of the first.
TObject* TPropertyEditor::First() const {
    if (FComponents.empty()) throw EPropertyError(Fmt(rtl::SNoSelectedProperty, {GetName()}));
    return FComponents.front();
}

template <class Writer>
void TPropertyEditor::WriteAll(bool Settable, Writer&& Write) {
    // Checked before the loop, so a read-only property is refused before any object is touched.
    // Modified follows the last write, which gives one notice for the whole selection.
    if (!Settable) throw EPropertyError(Fmt(rtl::SPropertyReadOnly, {GetName()}));
    for (TPersistent* c : FComponents) Write(static_cast<TObject*>(c));
    Modified();
}

namespace {
// Does not return, so the callers can go on to use the accessor they have just tested.
[[noreturn]] void KindError(const TPropertyEditor* Editor, const char* Kind) {
    throw EPropertyError(Fmt(rtl::SPropertyKind, {Editor->GetName(), Kind}));
}
}  // namespace

// Throws when there is no type, so the editors can work with a reference and need no null test.
const TTypeInfo& TPropertyEditor::PropType() const {
    if (!FProp || !FProp->PropType) throw EPropertyError(Fmt(rtl::SNoSelectedProperty, {GetName()}));
    return *FProp->PropType;
}

const TTypeInfo& TSetProperty::SetElementType() const {
    // For a set, CompType describes the elements; their names and ordinals come from there, while
    // the size stays with the set type.
    const TTypeInfo* element = PropType().CompType;
    if (!element) KindError(this, "set");
    return *element;
}

Int64 TPropertyEditor::GetOrdValue() const {
    if (!FProp || !FProp->GetOrd) KindError(this, "ordinal");
    return FProp->GetOrd(First());
}

void TPropertyEditor::SetOrdValue(Int64 Value) {
    // The getter decides whether the property is of this kind at all. A missing setter is a
    // different case, reported by WriteAll as read-only. The other typed setters follow the same
    // pattern.
    if (!FProp || !FProp->GetOrd) KindError(this, "ordinal");
    WriteAll(FProp->SetOrd != nullptr, [&](TObject* o) { FProp->SetOrd(o, Value); });
}

double TPropertyEditor::GetFloatValue() const {
    if (!FProp || !FProp->GetFloat) KindError(this, "float");
    return FProp->GetFloat(First());
}

void TPropertyEditor::SetFloatValue(double Value) {
    if (!FProp || !FProp->GetFloat) KindError(this, "float");
    WriteAll(FProp->SetFloat != nullptr, [&](TObject* o) { FProp->SetFloat(o, Value); });
}

String TPropertyEditor::GetStrValue() const {
    if (!FProp || !FProp->GetStr) KindError(this, "string");
    return FProp->GetStr(First());
}

void TPropertyEditor::SetStrValue(const String& Value) {
    if (!FProp || !FProp->GetStr) KindError(this, "string");
    WriteAll(FProp->SetStr != nullptr, [&](TObject* o) { FProp->SetStr(o, Value); });
}

TObject* TPropertyEditor::GetObjValue() const {
    if (!FProp || !FProp->GetObj) KindError(this, "class");
    return FProp->GetObj(First());
}

void TPropertyEditor::SetObjValue(TObject* Value) {
    if (!FProp || !FProp->GetObj) KindError(this, "class");
    const TClass required = FProp->PropType->ClassType ? FProp->PropType->ClassType() : nullptr;
    // Tested before the first write, because the accessor takes the object as the property's
    // class. Null passes and clears the reference; a type that names no class accepts any object.
    if (Value && required && !Value->InheritsFrom(required))
        throw EPropertyError(Fmt(rtl::SObjectDoesNotFit, {Value->ClassName(), required->ClassName()}));
    WriteAll(FProp->SetObj != nullptr, [&](TObject* o) { FProp->SetObj(o, Value); });
}

TMethod TPropertyEditor::GetMethodValue() const {
    if (!FProp || !FProp->GetMethod) KindError(this, "method");
    return FProp->GetMethod(First());
}

void TPropertyEditor::SetMethodValue(const TMethod& Value) {
    if (!FProp || !FProp->GetMethod) KindError(this, "method");
    WriteAll(FProp->SetMethod != nullptr, [&](TObject* o) { FProp->SetMethod(o, Value); });
}

namespace {
// Boolean is an enumeration here, told from the others by its type name.
bool IsBoolean(const TTypeInfo* Type) {
    return Type && Type->Kind == tkEnumeration && Type->Name == "Boolean";
}
}  // namespace

// The first accessor present decides the form of the result. An ordinal becomes a Boolean, an
// Integer when it fits, or an Int64 otherwise. An object travels as its address, which SetVarValue
// turns back into an object.
Variant TPropertyEditor::GetVarValue() const {
    if (!FProp) KindError(this, "Variant");
    if (FProp->GetVariant) return FProp->GetVariant(First());
    if (FProp->GetStr) return Variant(FProp->GetStr(First()));
    if (FProp->GetFloat) return Variant(FProp->GetFloat(First()));
    if (FProp->GetObj) return Variant::FromAddress(FProp->GetObj(First()));
    if (FProp->GetOrd) {
        const Int64 v = FProp->GetOrd(First());
        if (IsBoolean(FProp->PropType)) return Variant(v != 0);
        if (v >= std::numeric_limits<Integer>::min() && v <= std::numeric_limits<Integer>::max())
            return Variant(static_cast<Integer>(v));
        return Variant(v);
    }
    KindError(this, "Variant");
}

// Tests the accessors in the same order as GetVarValue, so a value that was read goes back by the
// same route. Apart from the Variant case it goes through the typed setters and keeps their
// checks.
void TPropertyEditor::SetVarValue(const Variant& Value) {
    if (!FProp) KindError(this, "Variant");
    if (FProp->GetVariant) {
        WriteAll(FProp->SetVariant != nullptr, [&](TObject* o) { FProp->SetVariant(o, Value); });
    } else if (FProp->GetStr) {
        SetStrValue(Value.AsString());
    } else if (FProp->GetFloat) {
        SetFloatValue(Value.AsDouble());
    } else if (FProp->GetObj) {
        SetObjValue(ObjectFromAddress(Value.AsAddress()));
    } else if (FProp->GetOrd) {
        // A Boolean is reduced to 1 or 0, whatever number the Variant holds.
        SetOrdValue(IsBoolean(FProp->PropType) ? (Value.AsBoolean() ? 1 : 0) : Value.AsInt64());
    } else {
        KindError(this, "Variant");
    }
}

// ---------------------------------------------------------------------------------------------
// The standard editors

String TIntegerProperty::GetValue() {
    return IntToStr(GetOrdValue());
}

void TIntegerProperty::SetValue(const String& Value) {
    // Parsed as a 64-bit number so that the range test sees the typed value before any narrowing.
    // With a range of 0 to 255, "255" is accepted and "300" is refused with both bounds in the
    // message.
    Int64 v = 0;
    if (!TryStrToInt64(Trim(Value), v)) throw EPropertyError(String(rtl::SInvalidPropertyValue));
    const TTypeInfo& type = PropType();
    if (v < type.MinValue || v > type.MaxValue)
        throw EPropertyError(Fmt(rtl::SValueOutOfRange, {IntToStr(type.MinValue), IntToStr(type.MaxValue)}));
    SetOrdValue(v);
}

String TCharProperty::GetValue() {
    const Int64 code = GetOrdValue();
    // Codes 33 to 126 show as the character, others as # and the number: 65 gives "A", a space
    // gives "#32".
    if (code > 32 && code < 127) return String(1, static_cast<char>(code));
    String text(1, '#');
    return text += IntToStr(code);
}

void TCharProperty::SetValue(const String& Value) {
    // One character stands for itself, so "#" alone is 35 and a typed space is 32; for that reason
    // the text is not trimmed. The cast to Byte keeps characters above 127 from turning negative.
    // "#65" gives 65, and empty or longer text ends as -1 and is refused.
    Int64 code = Value.size() == 1 ? static_cast<Byte>(Value[0]) : -1;
    if (Value.size() > 1 && Value[0] == '#' && !TryStrToInt64(std::string_view(Value).substr(1), code)) code = -1;
    if (code < 0 || code > 255) throw EPropertyError(String(rtl::SInvalidPropertyValue));
    SetOrdValue(code);
}

TPropertyAttributes TEnumProperty::GetAttributes() {
    return {paValueList, paSortList, paRevertable};
}

String TEnumProperty::GetValue() {
    return PropType().EnumName(GetOrdValue());
}

void TEnumProperty::SetValue(const String& Value) {
    const Integer v = PropType().EnumValue(Trim(Value));
    // A negative result means that no element has this name.
    if (v < 0) throw EPropertyError(String(rtl::SInvalidPropertyValue));
    SetOrdValue(v);
}

// Reports the names in the order of the type; paSortList has PropertyValueList sort them
// afterwards.
void TEnumProperty::GetValues(TGetStrProc Proc) {
    for (const String& name : PropType().EnumNames) Proc(name);
}

TPropertyAttributes TSetProperty::GetAttributes() {
    return {paRevertable};
}

// Bit i stands for element i: with the names A, B and C, the value 5 has bits 0 and 2 set and
// gives "[A, C]". The limit of 64 keeps the shift within the width of the integer. A length above
// 1 means that a name already follows the bracket, so a comma is due.
String TSetProperty::GetValue() {
    const TTypeInfo& element = SetElementType();
    const auto bits = static_cast<UInt64>(GetOrdValue());
    String text = "[";
    for (std::size_t i = 0; i < element.EnumNames.size() && i < 64; ++i)
        if (bits & (UInt64{1} << i)) text += (text.size() > 1 ? ", " : "") + element.EnumNames[i];
    return text + "]";
}

void TSetProperty::SetValue(const String& Value) {
    const TTypeInfo& element = SetElementType();
    String text = Trim(Value);
    // The length test comes first, since a lone bracket cannot be both ends.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        throw EPropertyError(String(rtl::SInvalidPropertyValue));
    text = Trim(std::string_view(text).substr(1, text.size() - 2));
    UInt64 bits = 0;
    // Every piece between commas is an element name; only "[]" is empty.
    for (std::size_t start = 0; !text.empty() && start <= text.size();) {
        // Without a further comma the piece runs to the end, and start then passes the length and
        // ends the loop. After a trailing comma start equals the length, so the empty piece is
        // still looked up. "A, C" gives 1 | 4 = 5, and a repeated name changes nothing.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const Integer v = element.EnumValue(Trim(std::string_view(text).substr(start, comma - start)));
        // SetSize counts bytes, so a set of one byte takes the ordinals 0 to 7. The test also
        // guards the shift below.
        if (v < 0 || v >= PropType().SetSize * 8) throw EPropertyError(String(rtl::SInvalidPropertyValue));
        bits |= UInt64{1} << v;
        start = comma + 1;
    }
    SetOrdValue(static_cast<Int64>(bits));
}

TPropertyAttributes TFloatProperty::GetAttributes() {
    return {paRevertable};
}

String TFloatProperty::GetValue() {
    return FloatToStr(GetFloatValue());
}

void TFloatProperty::SetValue(const String& Value) {
    double v = 0;
    if (!TryStrToFloat(Trim(Value), v)) throw EPropertyError(String(rtl::SInvalidPropertyValue));
    SetFloatValue(v);
}

TPropertyAttributes TStringProperty::GetAttributes() {
    return {paRevertable};
}

String TStringProperty::GetValue() {
    return GetStrValue();
}

void TStringProperty::SetValue(const String& Value) {
    // Not trimmed, unlike numbers and names: spaces are part of a string's value.
    SetStrValue(Value);
}

TPropertyAttributes TClassProperty::GetAttributes() {
    // An object that is not a component has no name to type, so the inspector shows its class in
    // brackets and takes no text.
    return {paReadOnly};
}

String TClassProperty::GetValue() {
    TObject* o = GetObjValue();
    return o ? "(" + o->ClassName() + ")" : String();
}

namespace {
// The class a reference must have, or TComponent when the type names none.
TClass PropertyClass(const TPropertyEditor* Editor) {
    const TTypeInfo* type = Editor->GetPropType();
    return type && type->ClassType ? type->ClassType() : TComponent::StaticClass();
}
}  // namespace

TPropertyAttributes TComponentProperty::GetAttributes() {
    return {paValueList, paSortList, paRevertable};
}

String TComponentProperty::GetValue() {
    TObject* o = GetObjValue();
    // The cast below needs a component; another object, like a null reference, shows as empty
    // text.
    if (!o || !o->Is<TComponent>()) return String();
    return GetDesigner() ? GetDesigner()->GetComponentName(static_cast<TComponent*>(o))
                         : static_cast<TComponent*>(o)->GetName();
}

// Empty text clears the reference. Other text is a component name, which takes a designer to
// resolve; without one it is refused. The class is tested here as well as in SetObjValue, so that
// the message can name the class and the text typed.
void TComponentProperty::SetValue(const String& Value) {
    const String name = Trim(Value);
    if (name.empty()) {
        SetObjValue(nullptr);
        return;
    }
    const TClass required = PropertyClass(this);
    TComponent* c = GetDesigner() ? GetDesigner()->GetComponent(name) : nullptr;
    if (!c || !c->InheritsFrom(required))
        throw EPropertyError(Fmt(rtl::SNoComponentNamed, {required->ClassName(), name}));
    SetObjValue(c);
}

void TComponentProperty::GetValues(TGetStrProc Proc) {
    if (GetDesigner()) GetDesigner()->GetComponentNames(PropertyClass(this), Proc);
}

namespace {
TComponent* DesignedRoot(const TPropertyEditor* Editor) {
    return Editor->GetDesigner() ? Editor->GetDesigner()->GetRoot() : nullptr;
}

// The root's published method of that name whose closure type is the event's.
const TPublishedMethod* HandlerOf(TComponent* Root, std::string_view Name, const TTypeInfo* EventType) {
    // A method fits when its signature equals the event's by content, so separate records of the
    // same signature match. A missing root, method or signature gives null.
    const TPublishedMethod* m = Root ? Root->ClassType()->FindPublishedMethod(Name) : nullptr;
    return m && EventType && EventType->MethodSignature && *m->Signature == *EventType->MethodSignature ? m : nullptr;
}
}  // namespace

TPropertyAttributes TMethodProperty::GetAttributes() {
    return {paValueList, paSortList, paRevertable};
}

// Shows a handler when it belongs to the designed root; one bound to another object gives empty
// text. The root is converted to TObject before void, since a pointer to another base could have a
// different address. SetValue stores Data in that same form.
String TMethodProperty::GetValue() {
    const TMethod m = GetMethodValue();
    TComponent* root = DesignedRoot(this);
    if (!m.Code || !root || m.Data != static_cast<void*>(static_cast<TObject*>(root))) return String();
    return root->MethodName(m.Code);
}

void TMethodProperty::SetValue(const String& Value) {
    const String name = Trim(Value);
    if (name.empty()) {
        // An empty TMethod disconnects the event.
        SetMethodValue(TMethod{});
        return;
    }
    TComponent* root = DesignedRoot(this);
    const TPublishedMethod* m = HandlerOf(root, name, GetPropType());
    if (!m) throw EPropertyError(Fmt(rtl::SNoMethodNamed, {name, GetName()}));
    SetMethodValue(TMethod{m->Code, static_cast<void*>(static_cast<TObject*>(root))});
}

void TMethodProperty::GetValues(TGetStrProc Proc) {
    TComponent* root = DesignedRoot(this);
    if (!root) return;
    std::unordered_set<String> seen;  // an ancestor's method of a name already listed is hidden
    // Goes from the root's class up to its ancestors. A name enters seen before its signature is
    // tested, so a method that does not fit still hides an ancestor's of the same name, as it
    // would in a lookup by name.
    for (TClass c = root->ClassType(); c; c = c->ClassParent())
        for (const TPublishedMethod& m : c->OwnPublishedMethods())
            if (seen.insert(AnsiLowerCase(m.Name)).second && HandlerOf(root, m.Name, GetPropType())) Proc(m.Name);
}

String TVariantProperty::GetValue() {
    const Variant v = GetVarValue();
    // An array has no text form here, so a fixed text stands for it.
    return v.IsArray() ? String("(Array)") : VarToStr(v);
}

void TVariantProperty::SetValue(const String& Value) {
    // Empty text gives an empty Variant; other text is passed on as a string, so typing 12 hands
    // over the text "12", not a number.
    SetVarValue(Value.empty() ? Variant() : Variant(Value));
}

// ---------------------------------------------------------------------------------------------
// The registry of property editors

namespace {

// A null ComponentClass means any class and an empty Name any property. The type is held by
// pointer and must outlive the registration.
struct TPropertyEditorRegistration {
    const TTypeInfo* Type;
    TClass ComponentClass;
    String Name;
    TClass EditorClass;
};

std::vector<TPropertyEditorRegistration>& PropertyEditors() {
    // Created at the first call, so registrations made while other statics are being initialized
    // find it ready. The other registries below do the same.
    static std::vector<TPropertyEditorRegistration> registrations;
    return registrations;
}

constexpr Integer NoMatch = -1;
// The largest distance, so a registration for any class matches but loses to one that names a
// class, if both or neither name the property.
constexpr Integer AnyClass = std::numeric_limits<Integer>::max();

// How far the registered type is from the property's: 0 for the same type, the number of
// generations for an ancestor class; NoMatch otherwise.
Integer TypeDistance(const TTypeInfo* Registered, const TTypeInfo* Actual) {
    if (Registered == Actual) return 0;
    if (!Registered || !Actual || Registered->Kind != Actual->Kind) return NoMatch;
    if (Actual->Kind == tkClass && Registered->ClassType && Actual->ClassType) {
        TClass base = Registered->ClassType(), cls = Actual->ClassType();
        // With the registered class at depth 2 and the actual one at depth 4, the distance is 2. A
        // registration for a descendant does not apply to its ancestor.
        return cls->InheritsFrom(base) ? Depth(cls) - Depth(base) : NoMatch;
    }
    // Event types are compared by signature, so an editor registered for one also serves another
    // type with the same parameters.
    if (Actual->Kind == tkMethod && Registered->MethodSignature && Actual->MethodSignature)
        return *Registered->MethodSignature == *Actual->MethodSignature ? 0 : NoMatch;
    return NoMatch;
}

// Zero for the class itself, one for its parent and so on. A registration that names a class does
// not match a null object class.
Integer ClassDistance(TClass Registered, TClass Actual) {
    if (!Registered) return AnyClass;
    return Actual && Actual->InheritsFrom(Registered) ? Depth(Actual) - Depth(Registered) : NoMatch;
}

TClass StandardEditorClass(const TTypeInfo* Type) {
    switch (Type ? Type->Kind : tkUnknown) {
        case tkInteger:
        case tkInt64:
            return TIntegerProperty::StaticClass();
        case tkChar:
            return TCharProperty::StaticClass();
        case tkEnumeration:
            return TEnumProperty::StaticClass();
        case tkFloat:
            return TFloatProperty::StaticClass();
        case tkString:
        case tkWString:
            return TStringProperty::StaticClass();
        case tkSet:
            return TSetProperty::StaticClass();
        case tkClass:
            // A reference to a component can be picked by name in the designer; other objects get
            // the read-only editor.
            return Type->ClassType && Type->ClassType()->InheritsFrom(TComponent::StaticClass())
                       ? TComponentProperty::StaticClass()
                       : TClassProperty::StaticClass();
        case tkMethod:
            return TMethodProperty::StaticClass();
        case tkVariant:
            return TVariantProperty::StaticClass();
        default:
            // Covers a missing type as well: the base editor shows a fixed text and refuses
            // typing.
            return TPropertyEditor::StaticClass();
    }
}

// Editors are made through the class's Create and then cast to Base, so both descent and the
// ability to create are checked at registration.
void CheckMadeClass(TClass Class, TClass Base) {
    if (!Class || !Class->InheritsFrom(Base) || !Class->CanCreate())
        throw EInvalidCast(Fmt(rtl::SNotEditorClass, {Class ? Class->ClassName() : String("nil"), Base->ClassName()}));
}

}  // namespace

void RegisterPropertyEditor(const TTypeInfo* PropertyType, TClass ComponentClass, std::string_view PropertyName,
                            TClass EditorClass) {
    if (!PropertyType) throw EInvalidOperation(String(rtl::SNoPropertyType));
    CheckMadeClass(EditorClass, TPropertyEditor::StaticClass());
    // Earlier entries stay in the list; a later one for the same type, class and name wins through
    // the tie rule in GetEditorClass.
    PropertyEditors().push_back({PropertyType, ComponentClass, String(PropertyName), EditorClass});
}

// Ranks the matching registrations by three keys in order: naming the property, then the nearer
// component class, then the nearer type. So class distance 1 with type distance 3 beats 2 with 0,
// and a named registration for any class beats an unnamed one for the exact class. The standard
// editor applies when none matches.
TClass GetEditorClass(const TPropInfo* Prop, TClass ObjectClass) {
    const TPropertyEditorRegistration* best = nullptr;
    bool bestNamed = false;
    Integer bestClass = 0, bestType = 0;
    for (const TPropertyEditorRegistration& r : PropertyEditors()) {
        const bool named = !r.Name.empty();
        if (named && !SameText(r.Name, Prop->Name)) continue;
        const Integer classDistance = ClassDistance(r.ComponentClass, ObjectClass);
        const Integer typeDistance = TypeDistance(r.Type, Prop->PropType);
        if (classDistance == NoMatch || typeDistance == NoMatch) continue;
        // Ties go to the later registration.
        const bool better = !best || named > bestNamed ||
                            (named == bestNamed && (classDistance < bestClass ||
                                                    (classDistance == bestClass && typeDistance <= bestType)));
        if (better) {
            best = &r;
            bestNamed = named;
            bestClass = classDistance;
            bestType = typeDistance;
        }
    }
    return best ? best->EditorClass : StandardEditorClass(Prop->PropType);
}

TPropertyEditor* CreatePropertyEditor(IFormDesigner* Designer, std::vector<TPersistent*> Components,
                                      const TPropInfo* Prop) {
    if (Components.empty() || !Components.front() || !Prop)
        throw EPropertyError(Fmt(rtl::SNoSelectedProperty, {Prop ? Prop->Name : String("(none)")}));
    // The first object's class chooses the editor for the whole selection. The caller owns the
    // result and must free it.
    TClass cls = GetEditorClass(Prop, Components.front()->ClassType());
    auto* editor = static_cast<TPropertyEditor*>(cls->Create());
    try {
        editor->Initialize(Designer, std::move(Components), Prop);
    } catch (...) {
        // Initialize refuses an object that lacks the property; the editor is freed here because
        // the caller does not receive it.
        editor->Free();
        throw;
    }
    return editor;
}

// ---------------------------------------------------------------------------------------------
// Component editors

void TComponentEditor::Initialize(TComponent* AComponent, IFormDesigner* ADesigner) {
    FComponent = AComponent;
    FDesigner = ADesigner;
}

void TComponentEditor::Edit() {
    // The first verb is the default action, and a component without verbs does nothing.
    if (GetVerbCount() > 0) ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(Integer /*Index*/) {}

String TComponentEditor::GetVerb(Integer /*Index*/) {
    return String();
}

Integer TComponentEditor::GetVerbCount() {
    return 0;
}

namespace {
struct TComponentEditorRegistration {
    TClass ComponentClass;
    TClass EditorClass;
};

std::vector<TComponentEditorRegistration>& ComponentEditors() {
    static std::vector<TComponentEditorRegistration> registrations;
    return registrations;
}
}  // namespace

void RegisterComponentEditor(TClass ComponentClass, TClass EditorClass) {
    // A class is required here, unlike for property editors, so ClassDistance cannot return
    // AnyClass for these entries.
    if (!ComponentClass || !ComponentClass->IsComponentClass())
        throw EInvalidCast(Fmt(rtl::SNotComponentClass, {ComponentClass ? ComponentClass->ClassName() : String("nil")}));
    CheckMadeClass(EditorClass, TComponentEditor::StaticClass());
    ComponentEditors().push_back({ComponentClass, EditorClass});
}

TComponentEditor* CreateComponentEditor(TComponent* Component, IFormDesigner* Designer) {
    TClass editorClass = TComponentEditor::StaticClass();
    // NoMatch also stands for "none found yet". The nearest class wins and a tie goes to the later
    // registration. Without a match, or for a null component, the base editor with no verbs is
    // made. The caller frees the result.
    Integer bestDistance = NoMatch;
    if (Component)
        for (const TComponentEditorRegistration& r : ComponentEditors()) {
            const Integer d = ClassDistance(r.ComponentClass, Component->ClassType());
            if (d != NoMatch && (bestDistance == NoMatch || d <= bestDistance)) {
                bestDistance = d;
                editorClass = r.EditorClass;
            }
        }
    auto* editor = static_cast<TComponentEditor*>(editorClass->Create());
    editor->Initialize(Component, Designer);
    return editor;
}

// ---------------------------------------------------------------------------------------------
// The palette

namespace {
struct TPalettePage {
    String Name;
    std::vector<TClass> Classes;
};

std::vector<TPalettePage>& Palette() {
    static std::vector<TPalettePage> pages;
    return pages;
}

std::unordered_set<TClass>& NoIconClasses() {
    static std::unordered_set<TClass> classes;
    return classes;
}

// Runs over the whole list before the callers store anything, so one unsuitable class keeps the
// entire call from taking effect.
void CheckComponentClasses(std::span<const TClass> Classes) {
    for (TClass c : Classes)
        if (!c || !c->IsComponentClass() || !c->CanCreateComponent())
            throw EInvalidCast(Fmt(rtl::SNotComponentClass, {c ? c->ClassName() : String("nil")}));
}
}  // namespace

void RegisterComponents(const String& Page, std::span<const TClass> ComponentClasses) {
    CheckComponentClasses(ComponentClasses);
    RegisterClasses(ComponentClasses);
    auto& pages = Palette();
    auto page = std::find_if(pages.begin(), pages.end(), [&](const TPalettePage& p) { return p.Name == Page; });
    // Growing the vector can invalidate iterators, so page takes the one that insert returns. Page
    // names are compared exactly, with case, and pages keep the order in which they first
    // appeared.
    if (page == pages.end()) page = pages.insert(pages.end(), TPalettePage{Page, {}});
    // A class registered again on the same page keeps its first place; it may also stand on other
    // pages.
    for (TClass c : ComponentClasses)
        if (std::find(page->Classes.begin(), page->Classes.end(), c) == page->Classes.end()) page->Classes.push_back(c);
}

void RegisterComponents(const String& Page, std::initializer_list<TClass> ComponentClasses) {
    RegisterComponents(Page, std::span<const TClass>(ComponentClasses.begin(), ComponentClasses.size()));
}

void RegisterNoIcon(std::span<const TClass> ComponentClasses) {
    CheckComponentClasses(ComponentClasses);
    NoIconClasses().insert(ComponentClasses.begin(), ComponentClasses.end());
}

void RegisterNoIcon(std::initializer_list<TClass> ComponentClasses) {
    RegisterNoIcon(std::span<const TClass>(ComponentClasses.begin(), ComponentClasses.size()));
}

std::vector<String> GetPalettePages() {
    std::vector<String> names;
    for (const TPalettePage& p : Palette()) names.push_back(p.Name);
    return names;
}

// Returns a copy, so later registrations do not disturb the caller's list. An unknown page gives
// an empty one.
std::vector<TClass> GetPaletteClasses(std::string_view Page) {
    for (const TPalettePage& p : Palette())
        if (p.Name == Page) return p.Classes;
    return {};
}

bool IsNoIcon(TClass ComponentClass) {
    return NoIconClasses().count(ComponentClass) != 0;
}

// Empties the design-time registries, after which properties get their standard editors. The
// classes that RegisterComponents passed to RegisterClasses are not withdrawn here.
void ClearDesignRegistrations() {
    PropertyEditors().clear();
    ComponentEditors().clear();
    Palette().clear();
    NoIconClasses().clear();
}
