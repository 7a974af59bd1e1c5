// One test per adapter the package registers, taken from the registry itself: a new adapter unit
// is covered as soon as its initialization registers it. Each adapter is built (its declaration
// checked), read unbound, then bound to a fresh object of its class (or of the first registered
// class below it that can be made by class) and every readable property read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/zeladapter.h"
#include "core/zelregistry.h"
#include "package/zelpackage.h"
#include "platform/classreg.h"
#include "platform/collections.h"
#include "platform/component.h"

namespace {

struct TFreeObject {
    void operator()(TObject* o) const {
        if (IsLiveObject(o)) o->Free();
    }
};
template <class T>
using TOwned = std::unique_ptr<T, TFreeObject>;

std::vector<String> RegisteredNames() {
    std::vector<String> names;
    TzelClassRegistry::Iterate(TzelClassNameProc(
        [](void* Data, const String& Name) { static_cast<std::vector<String>*>(Data)->push_back(Name); }, &names));
    return names;
}

// The names the package registers, in registration order, read when the tests are listed.
std::vector<std::string> PackageAdapterNames() {
    const bool loaded = ZELPackageLoaded();
    if (!loaded) LoadZELPackage();
    std::vector<std::string> names;
    for (const String& name : RegisteredNames()) names.push_back(name);
    if (!loaded) UnloadZELPackage();
    return names;
}

// The class an adapter class wraps: its table's for a toolkit adapter, else the library class of
// the registered name (an adapter its objects supply themselves). Null when neither is known or
// the toolkit adapter's table cannot be built.
TClass WrappedClass(TClass AdapterClass, const String& Name) {
    if (AdapterClass->CanCreate()) {
        TOwned<TObject> probe(AdapterClass->Create());
        if (auto* toolkit = dynamic_cast<zel::TzelAdapterBase*>(probe.get())) {
            try {
                return toolkit->Table().Wrapped;
            } catch (const EInvalidOperation&) {
                return nullptr;  // a declaration that disagrees with itself: its own test says so
            }
        }
    }
    return GetClass(Name);
}

// A fresh object made through the metaclass's factories, with whatever holds it.
struct TInstance {
    TOwned<TObject> Holder;  // the collection of an item
    TOwned<TObject> Object;
};
TInstance MakeInstance(TClass Class) {
    TInstance made;
    if (Class->CanCreate()) {
        made.Object.reset(Class->Create());
    } else if (Class->CanCreateComponent()) {
        made.Object.reset(Class->CreateComponent(nullptr));
    } else if (Class->CanCreateItem()) {
        auto* collection = new TCollection(Class);
        made.Holder.reset(collection);
        made.Object.reset(collection->Add());
    }
    return made;
}
bool CanMake(TClass Class) { return Class->CanCreate() || Class->CanCreateComponent() || Class->CanCreateItem(); }

// The class an instance is made of for an adapter of Wrapped: Wrapped itself, else the first
// registered class below it that can be made by class.
TClass SubjectClass(TClass Wrapped) {
    if (!Wrapped || CanMake(Wrapped)) return Wrapped;
    for (const String& name : RegisteredNames()) {
        const TClass other = WrappedClass(TzelClassRegistry::FindClassInfo(name), name);
        if (other && other != Wrapped && other->InheritsFrom(Wrapped) && CanMake(other)) return other;
    }
    return nullptr;
}

// Reads every readable property with its indexes at 0. An adapter may refuse a read (the
// library's exception, or no object bound); anything else, or a crash, fails.
void ReadEveryProperty(TzelClassInfo& Adapter) {
    for (Integer i = 0; i < Adapter.GetPropertyCount(); ++i) {
        TzelPropertyInfo* p = Adapter.GetProperties(i);
        if (!p->GetStyle().Contains(psReadable)) continue;
        SCOPED_TRACE("property " + p->GetName());
        for (Integer k = 0; k < p->GetIndexCount(); ++k) p->GetIndexes(k)->SetValue(Variant(Integer(0)));
        try {
            Adapter.GetProperty(p);
        } catch (const Exception&) {
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a library exception: " << e.what();
        }
    }
}

class RegistryWalk : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        UnloadZELPackage();
        zelcommon_Finalization();
        LoadZELPackage();
    }
    void TearDown() override { UnloadZELPackage(); }
};

TEST_P(RegistryWalk, BuildsBindsAndReadsEveryProperty) {
    const String name = GetParam();
    const TClass adapterClass = TzelClassRegistry::FindClassInfo(name);
    ASSERT_NE(adapterClass, nullptr);
    EXPECT_EQ(adapterClass->ClassName(), name + "ClassInfo");
    const TClass wrapped = WrappedClass(adapterClass, name);
    const TClass subject = SubjectClass(wrapped);
    const Integer liveAdapters = TzelClassRegistry::LiveAdapterCount();
    TInstance instance;
    if (subject) instance = MakeInstance(subject);

    // Built: by class, or (an adapter its objects supply) by its object.
    TOwned<TzelClassInfo> owned;
    TzelClassInfo* adapter = nullptr;
    if (adapterClass->CanCreate()) {
        owned.reset(static_cast<TzelClassInfo*>(adapterClass->Create()));
        adapter = owned.get();
        ASSERT_NO_THROW(adapter->InitMetaData());
    } else {
        ASSERT_NE(instance.Object, nullptr) << "the adapter can be made neither by class nor through its object";
        adapter = TzelClassRegistry::GetClassInfo(instance.Object.get());
        ASSERT_NE(adapter, nullptr);
        ASSERT_EQ(adapter->ClassType(), adapterClass);
    }

    if (auto* toolkit = dynamic_cast<zel::TzelAdapterBase*>(adapter)) {
        const zel::TzelMemberTable& table = toolkit->Table();
        for (const String& problem : table.Unanswered) ADD_FAILURE() << problem;
        EXPECT_EQ(wrapped->ClassName(), name);
        // Its base adapter is the one registered for the nearest registered class above the wrapped one.
        TClass expectedBase = nullptr;
        for (TClass c = wrapped->ClassParent(); c && !expectedBase; c = c->ClassParent())
            expectedBase = TzelClassRegistry::FindClassInfo(c->ClassName());
        if (expectedBase) {
            EXPECT_EQ(adapterClass->ClassParent(), expectedBase);
        }
        // Unbound, every read fails cleanly.
        ReadEveryProperty(*adapter);
    }
    if (!instance.Object) {
        RecordProperty("instance", "no object of this class or of a registered class below it can be made by class");
        return;
    }
    RecordProperty("instance", subject->ClassName());
    if (subject == wrapped) {
        EXPECT_EQ(TzelClassRegistry::FindClassInfoClass(instance.Object.get()), adapterClass);
    }

    // Bound to the fresh object, every readable property is read, then the adapter lets go.
    if (owned) {
        ASSERT_NO_THROW(adapter->SetOwner(instance.Object.get()));
    }
    ReadEveryProperty(*adapter);
    if (owned) {
        EXPECT_NO_THROW(adapter->SetOwner(nullptr));
        owned.reset();
    }
    instance = {};
    // The object's end took the adapters made for it.
    EXPECT_EQ(TzelClassRegistry::LiveAdapterCount(), liveAdapters);
}

INSTANTIATE_TEST_SUITE_P(Package, RegistryWalk, testing::ValuesIn(PackageAdapterNames()),
                         [](const testing::TestParamInfo<std::string>& c) { return c.param; });

}  // namespace
