// The headless form designer: a designed form with its selection, unique names and modified flag,
// and the object-inspector model over it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/designintf.h"

enum TDesignerChange : Byte { dcModified, dcSelection };
class TFormDesigner;
using TDesignerListener = TClosure<void(TFormDesigner* Sender, TDesignerChange Change)>;

// Holds a designed form: the form and its components are in the designing state, so nothing on
// it starts (connections neither subscribe nor copy). The designer owns the form and frees it with
// itself. It is not reference counted: its owner frees it. A form should be read in the designing
// state (as zel's loader does with Design): one that was started first keeps its subscriptions.
class TFormDesigner : public TObject, public IFormDesigner {
    ZEL_CLASS(TFormDesigner, TObject, IUnknown, IFormDesigner)
public:
    // Takes over Root and puts it and its components in the designing state.
    explicit TFormDesigner(TComponent* Root);
    ~TFormDesigner() override;

    TComponent* GetRoot() override { return FRoot; }
    // Parent is for controls; components here have none.
    TComponent* CreateComponent(TClass ComponentClass, TComponent* Parent, Integer Left, Integer Top, Integer Width,
                                Integer Height) override;
    String UniqueName(const String& BaseName) override;
    TComponent* GetComponent(std::string_view Name) override;
    String GetComponentName(TComponent* Component) override;
    void GetComponentNames(TClass ComponentClass, TGetStrProc Proc) override;
    void SelectComponent(TPersistent* Instance) override;
    void SetSelections(IDesignerSelections* List) override;
    void GetSelections(IDesignerSelections* List) override;
    void Modified() override;

    // The selection in order; an object that is destroyed leaves it.
    Integer GetSelectionCount() const noexcept { return static_cast<Integer>(FSelection.size()); }
    TPersistent* GetSelection(Integer Index) const;
    bool IsModified() const noexcept { return FModified; }
    // After the form was saved.
    void ClearModified() noexcept { FModified = false; }

    // Listeners hear of every Modified and every change of the selection. One removed while
    // they are told is not told afterwards.
    void AddListener(TDesignerListener Listener);
    void RemoveListener(TDesignerListener Listener);

    HRESULT QueryInterface(const TGUID& AIID, void** Obj) override;
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }

private:
    void ReplaceSelection(std::vector<TPersistent*> Items);
    void SelectedDestroyed(TObject* Object);
    void Tell(TDesignerChange Change);

    TComponent* FRoot;
    std::vector<TPersistent*> FSelection;
    std::vector<TObject*> FSelectedObjects;  // the same objects, as their destroy watchers see them
    bool FModified = false;
    std::vector<TDesignerListener> FListeners;  // an unassigned entry was removed while telling
    Integer FTelling = 0;
};

// The object inspector: for the designer's selection, the published properties that every
// selected object has, in the first object's order, each with the editor the registrations give.
// It follows the selection.
class TObjectInspector : public TObject {
    ZEL_CLASS(TObjectInspector, TObject)
public:
    explicit TObjectInspector(TFormDesigner* Designer);
    ~TObjectInspector() override;

    // Makes the editors again for the current selection.
    void Refresh();
    Integer GetPropertyCount() const noexcept { return static_cast<Integer>(FEditors.size()); }
    TPropertyEditor* GetEditor(Integer Index) const;
    // The editor of the property of that name (without regard to case); EPropertyError when the
    // selection has none.
    TPropertyEditor* FindEditor(std::string_view Name) const;

    TPropertyAttributes GetAttributes(std::string_view Name) const { return FindEditor(Name)->GetAttributes(); }
    String GetValueText(std::string_view Name) const { return FindEditor(Name)->GetValue(); }
    // The drop-down list, sorted when the editor asks for it; empty without paValueList.
    std::vector<String> GetValueList(std::string_view Name) const;
    // Sets the typed text through the editor. A refused value (an EPropertyError of the editor, or
    // the property's own setter failing) leaves the old value: false, with the message in Error.
    // A read-only property takes no typing.
    bool SetValue(std::string_view Name, const String& Text, String& Error);
    // The ellipsis button; false with the message when it fails.
    bool Edit(std::string_view Name, String& Error);

private:
    void DesignerChanged(TFormDesigner* Sender, TDesignerChange Change);
    void Clear();
    // Runs an editor's operation, catching its failure into Error; a selection change meanwhile
    // rebuilds the editors only afterwards.
    template <class Action>
    bool Run(String& Error, Action&& Act);

    TFormDesigner* FDesigner;
    std::vector<TPropertyEditor*> FEditors;  // owned
    Integer FBusy = 0;
    bool FStale = false;
};
