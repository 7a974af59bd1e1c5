// The form designer's design-time interfaces: the designer interface that editors call, property
// editors and the registry that picks one for each published property, component editors, and
// the component palette.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/typinfo.h"

// A property editor refused a value; the designer shows the message and keeps the old value.
ZEL_DECLARE_EXCEPTION(EPropertyError, Exception);

using TGetStrProc = TClosure<void(const String& S)>;

// ---------------------------------------------------------------------------------------------
// Selections

// A list of persistent objects (components, collection items) to select in the designer.
class IDesignerSelections : public virtual IUnknown {
public:
    ZEL_INTERFACE("{3F1C6E20-5B7A-4C1D-9E2F-7A8B9C0D1E21}");
    virtual Integer Add(TPersistent* Item) = 0;  // the index of the new entry
    virtual Integer GetCount() = 0;
    virtual TPersistent* Get(Integer Index) = 0;  // EListError outside 0 … count-1
};

// An empty, counted selection list.
TInterfacePtr<IDesignerSelections> CreateSelectionList();
// Objects enter selections as persistent objects; there is nothing to wrap here.
inline TPersistent* MakeIPersistent(TPersistent* Instance) noexcept { return Instance; }

// ---------------------------------------------------------------------------------------------
// The designer interface

class IFormDesigner : public virtual IUnknown {
public:
    ZEL_INTERFACE("{3F1C6E20-5B7A-4C1D-9E2F-7A8B9C0D1E22}");
    // The designed form.
    virtual TComponent* GetRoot() = 0;
    // A new component of a component class, owned by the designed form and named after its class
    // (UniqueName of the class name without its leading T). Parent and bounds place a control;
    // a non-visual component keeps Left and Top in its DesignInfo.
    virtual TComponent* CreateComponent(TClass ComponentClass, TComponent* Parent, Integer Left, Integer Top,
                                        Integer Width, Integer Height) = 0;
    // BaseName followed by the first number from 1 that no component of the form (nor the form)
    // has as its name, compared without regard to case.
    virtual String UniqueName(const String& BaseName) = 0;
    // The form's component of that name (the form itself for its own name), or null.
    virtual TComponent* GetComponent(std::string_view Name) = 0;
    // The component's name, or "" for none.
    virtual String GetComponentName(TComponent* Component) = 0;
    // Calls Proc with the name of each component of the form that is a ComponentClass, in the
    // form's order.
    virtual void GetComponentNames(TClass ComponentClass, TGetStrProc Proc) = 0;
    // Makes Instance (none: nothing) the selection, so the object inspector shows it.
    virtual void SelectComponent(TPersistent* Instance) = 0;
    virtual void SetSelections(IDesignerSelections* List) = 0;
    // Appends the current selection to List.
    virtual void GetSelections(IDesignerSelections* List) = 0;
    // Marks the designed form as changed and tells whoever listens.
    virtual void Modified() = 0;
};

// ---------------------------------------------------------------------------------------------
// Property editors

// What the object inspector offers for a property: a drop-down list of values, sorted by the
// inspector; a value that can be reverted; an ellipsis button that calls Edit; no typing.
enum TPropertyAttribute : Byte { paValueList, paSortList, paRevertable, paDialog, paReadOnly };
using TPropertyAttributes = TSet<TPropertyAttribute, Byte>;

// Edits one published property of the selected objects. Editors are made by class (a public
// default constructor) for one use and keep nothing between uses. Values are read from the first
// object and written to all, each write then reported to the designer (Modified).
class TPropertyEditor : public TObject {
    ZEL_CLASS(TPropertyEditor, TObject)
public:
    TPropertyEditor() = default;

    // Sets the editor up; every object must publish Prop.
    void Initialize(IFormDesigner* ADesigner, std::vector<TPersistent*> AComponents, const TPropInfo* AProp);

    virtual TPropertyAttributes GetAttributes();
    // The text the inspector shows.
    virtual String GetValue();
    // Takes a typed text; the base has no text form and raises EPropertyError.
    virtual void SetValue(const String& Value);
    // Calls Proc with each value of the drop-down list.
    virtual void GetValues(TGetStrProc Proc);
    // The ellipsis button (or a double click): the base steps to the next value of the list.
    virtual void Edit();

    String GetName() const;
    // The edited object at Index, or null outside 0 … count-1.
    TPersistent* GetComponent(Integer Index) const;
    Integer GetPropCount() const noexcept { return static_cast<Integer>(FComponents.size()); }
    const TPropInfo* GetPropInfo() const noexcept { return FProp; }
    const TTypeInfo* GetPropType() const noexcept { return FProp ? FProp->PropType : nullptr; }
    IFormDesigner* GetDesigner() const noexcept { return FDesigner; }
    // Tells the designer the form changed.
    void Modified();

    // The value in the kind of the property. Reading a kind the property does not have, or
    // writing a property without a setter, raises EPropertyError.
    Int64 GetOrdValue() const;
    void SetOrdValue(Int64 Value);
    double GetFloatValue() const;
    void SetFloatValue(double Value);
    String GetStrValue() const;
    void SetStrValue(const String& Value);
    TObject* GetObjValue() const;
    // The object must fit the property's class.
    void SetObjValue(TObject* Value);
    TMethod GetMethodValue() const;
    void SetMethodValue(const TMethod& Value);
    // The Variant view of any kind: ordinals as integers, floats as doubles, strings, objects as
    // their address, Variants as they are.
    Variant GetVarValue() const;
    void SetVarValue(const Variant& Value);

protected:
    // The edited property's type; EPropertyError before Initialize.
    const TTypeInfo& PropType() const;

private:
    TObject* First() const;
    template <class Writer>
    void WriteAll(bool Settable, Writer&& Write);

    IFormDesigner* FDesigner = nullptr;
    std::vector<TPersistent*> FComponents;
    const TPropInfo* FProp = nullptr;
};

// The values of an editor's drop-down list, sorted as AnsiCompareText orders them when the editor
// says so (paSortList): what the object inspector shows.
std::vector<String> PropertyValueList(TPropertyEditor* Editor);

// Integers and Int64s as decimal text; a value outside the type's range is refused.
class TIntegerProperty : public TPropertyEditor {
    ZEL_CLASS(TIntegerProperty, TPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;
};

// A character as itself when printable, else #<code>.
class TCharProperty : public TPropertyEditor {
    ZEL_CLASS(TCharProperty, TPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;
};

// An enumeration (Booleans too) by its value names.
class TEnumProperty : public TPropertyEditor {
    ZEL_CLASS(TEnumProperty, TPropertyEditor)
public:
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
    void GetValues(TGetStrProc Proc) override;
};

// A set as [a, b] of its element names.
class TSetProperty : public TPropertyEditor {
    ZEL_CLASS(TSetProperty, TPropertyEditor)
public:
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void SetValue(const String& Value) override;

private:
    const TTypeInfo& SetElementType() const;
};

class TFloatProperty : public TPropertyEditor {
    ZEL_CLASS(TFloatProperty, TPropertyEditor)
public:
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
};

class TStringProperty : public TPropertyEditor {
    ZEL_CLASS(TStringProperty, TPropertyEditor)
public:
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
};

// An object property shown as "(<class name>)", or "" for none; its object is edited by its own
// properties, not by text.
class TClassProperty : public TPropertyEditor {
    ZEL_CLASS(TClassProperty, TPropertyEditor)
public:
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
};

// A reference to a component of the designed form, by name; the list offers the designer's
// components of the property's type.
class TComponentProperty : public TPropertyEditor {
    ZEL_CLASS(TComponentProperty, TPropertyEditor)
public:
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    // "" for none; else the name of a component of the form of the property's type.
    void SetValue(const String& Value) override;
    void GetValues(TGetStrProc Proc) override;
};

// An event, by the name of the designed form's published method that handles it; the list
// offers the form's methods of the event's type.
class TMethodProperty : public TPropertyEditor {
    ZEL_CLASS(TMethodProperty, TPropertyEditor)
public:
    TPropertyAttributes GetAttributes() override;
    String GetValue() override;
    void SetValue(const String& Value) override;
    void GetValues(TGetStrProc Proc) override;
};

// A Variant shown as its text; typed text is stored as a string, "" as Unassigned.
class TVariantProperty : public TPropertyEditor {
    ZEL_CLASS(TVariantProperty, TPropertyEditor)
public:
    String GetValue() override;
    void SetValue(const String& Value) override;
};

// Registers EditorClass (a TPropertyEditor descendant) for the properties of PropertyType in
// ComponentClass (none: any class) and its descendants, only the one named PropertyName when it
// is not empty (compared without regard to case). An object type also covers properties of its
// descendant classes.
void RegisterPropertyEditor(const TTypeInfo* PropertyType, TClass ComponentClass, std::string_view PropertyName,
                            TClass EditorClass);
// The editor class for Prop of an object of class ObjectClass. Of the registrations that match,
// one naming the property wins over one that does not; then the one for the nearer class; then
// the one for the nearer type; then the later one. Without a match, the standard editor of the
// property's kind.
TClass GetEditorClass(const TPropInfo* Prop, TClass ObjectClass);
// A new editor for Prop of Components (the caller frees it).
TPropertyEditor* CreatePropertyEditor(IFormDesigner* Designer, std::vector<TPersistent*> Components,
                                      const TPropInfo* Prop);

// ---------------------------------------------------------------------------------------------
// Component editors

// The context-menu commands of a component on the designed form, and its double click. Made by
// class for one use.
class TComponentEditor : public TObject {
    ZEL_CLASS(TComponentEditor, TObject)
public:
    TComponentEditor() = default;
    void Initialize(TComponent* AComponent, IFormDesigner* ADesigner);

    // The double click: runs the first verb, when there is one.
    virtual void Edit();
    virtual void ExecuteVerb(Integer Index);
    virtual String GetVerb(Integer Index);
    virtual Integer GetVerbCount();

    TComponent* GetComponent() const noexcept { return FComponent; }
    IFormDesigner* GetDesigner() const noexcept { return FDesigner; }

private:
    TComponent* FComponent = nullptr;
    IFormDesigner* FDesigner = nullptr;
};

// EditorClass (a TComponentEditor descendant) for ComponentClass and its descendants; the
// registration for the nearest class wins, the later one for the same class.
void RegisterComponentEditor(TClass ComponentClass, TClass EditorClass);
// A new editor for Component (the caller frees it): the registered one, else TComponentEditor.
TComponentEditor* CreateComponentEditor(TComponent* Component, IFormDesigner* Designer);

// ---------------------------------------------------------------------------------------------
// The component palette

// Adds the classes to the palette page, in order, and makes them known to the reader. A class
// already on the page stays where it is.
void RegisterComponents(const String& Page, std::span<const TClass> ComponentClasses);
void RegisterComponents(const String& Page, std::initializer_list<TClass> ComponentClasses);
// Classes that get no palette button and no icon on the designed form.
void RegisterNoIcon(std::span<const TClass> ComponentClasses);
void RegisterNoIcon(std::initializer_list<TClass> ComponentClasses);

std::vector<String> GetPalettePages();  // in the order of their first registration
std::vector<TClass> GetPaletteClasses(std::string_view Page);
bool IsNoIcon(TClass ComponentClass);

// Forgets every registration of editors, palette classes and no-icon classes: the designer
// unloading its packages.
void ClearDesignRegistrations();
