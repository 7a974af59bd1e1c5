// The registry of adapter classes and the live adapters it hands out, one per wrapped object.
#pragma once

#include <string_view>

#include "core/zelclassinfo.h"

// An object that supplies its own adapter (and owns it). Such an adapter is neither recorded
// nor watched by the registry.
class IzelObject : public virtual IUnknown {
public:
    ZEL_INTERFACE("{A268AC01-268D-11D4-827F-008048A98473}");
    virtual TzelClassInfo* GetZELClassInfo() = 0;
};

struct TzelClassInfoRec {
    String Name;                   // as registered
    TClass AdapterClass = nullptr;  // a TzelClassInfo descendant
};

using TzelClassNameProc = TClosure<void(const String& Name)>;

// Class-wide operations only. They need zelcommon_Initialization (EInvalidOperation otherwise).
class TzelClassRegistry {
public:
    TzelClassRegistry() = delete;

    // The first registration of a name wins (names compare without regard to case); later ones
    // are ignored. The adapter class must inherit TzelClassInfo (EInvalidCast otherwise) and the
    // name must not be empty.
    static void RegisterClass(const String& Name, TClass AdapterClass);
    // Calls Proc with each registered name, in registration order.
    static void Iterate(TzelClassNameProc Proc);
    // The adapter class registered under Name (compared as AnsiCompareText does), or nullptr.
    static TClass FindClassInfo(std::string_view Name);
    // The adapter class of the nearest class in Object's class chain whose name is registered.
    static TClass FindClassInfoClass(TObject* Object);
    // Object's own adapter (IzelObject), else the live adapter made for this very object, else a
    // new one, filled and bound to it and discarded when the object is destroyed. nullptr when no
    // class in the chain is registered.
    static TzelClassInfo* GetClassInfo(TObject* Object);
    // The number of adapters the registry has made that are still alive.
    static Integer LiveAdapterCount();
};

// Unit start-up and shut-down. Initialization twice does nothing the second time; finalization
// gives every live adapter's object its handlers back, releases the adapters, the registrations
// and the notifier.
void zelcommon_Initialization();
void zelcommon_Finalization();
