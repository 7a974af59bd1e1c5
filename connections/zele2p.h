// The event-to-property connection: sets a property of the Target whenever the chosen event of
// the Source fires, with a value taken from a constant text, from a property of a third
// component (the value component) or from a parameter of the firing event.
#pragma once

#include <string_view>

#include "connections/zelconlist.h"

// Shared by the connections that take values from the parameters of the source event.

// Refuses (EzelInvalidFeature, "Invalid <Property> value. ...") a parameter name when there is no
// source adapter, no source event description, or the event has no parameter of that name.
void zelCheckEventParameter(std::string_view Property, TzelClassInfo* SourceAdapter, TzelEventInfo* Event,
                            const String& Name);
// A firing that meets a member it cannot resolve (names, options or components changed by code
// after Connect) raises the general Exception "Cannot fire connection <name>[, binding <binding>]:
// <problem>" before anything is written, instead of skipping silently.
[[noreturn]] void zelFiringFailed(const TComponent* Connection, std::string_view Binding, std::string_view Problem);

class TzelE2PConnection : public TzelConnection {
    ZEL_CLASS(TzelE2PConnection, TzelConnection)
public:
    explicit TzelE2PConnection(TComponent* AOwner);
    ~TzelE2PConnection() override;

    const String& GetSourceEvent() const noexcept { return FSourceEvent.GetName(); }
    // Empties ValueEventParameter, also when the new name is refused.
    void SetSourceEvent(const String& Value);
    const String& GetTargetProperty() const noexcept { return FTargetProperty.GetName(); }
    void SetTargetProperty(const String& Value);
    const Variant& GetTargetPropertyIndex() const noexcept { return FTargetPropertyIndex; }
    void SetTargetPropertyIndex(const Variant& Value);
    TComponent* GetValueComponent() const noexcept { return FValueComponent; }
    // As SetSource: refuses a component without an adapter class and unconnects from the old one.
    void SetValueComponent(TComponent* Value);
    const String& GetValueComponentProperty() const noexcept { return FValueComponentProperty.GetName(); }
    void SetValueComponentProperty(const String& Value);
    const Variant& GetValueComponentPropertyIndex() const noexcept { return FValueComponentPropertyIndex; }
    void SetValueComponentPropertyIndex(const Variant& Value);
    const String& GetValueEventParameter() const noexcept { return FValueEventParameter; }
    void SetValueEventParameter(const String& Value);
    const String& GetValueConstant() const noexcept { return FValueConstant; }
    void SetValueConstant(const String& Value) { FValueConstant = Value; }
    TzelValueOptions GetValueOptions() const noexcept { return FValueOptions; }
    void SetValueOptions(TzelValueOptions Value) noexcept { FValueOptions = Value; }

    // The descriptions the names resolve to on the current adapters, or null.
    TzelEventInfo* GetSourceEventInfo();
    TzelPropertyInfo* GetTargetPropertyInfo();
    TzelClassInfo* GetValueComponentInfo();
    TzelPropertyInfo* GetValueComponentPropertyInfo();
    TzelParameterInfo* GetValueEventParameterInfo();

    bool Connect() override;
    void Unconnect() override;
    // The listener's callback: writes the chosen value into the Target property.
    void OnSourceEvent(TObject* Sender, TzelEventInfo* Event);

    static void Publish(TClassBuilder<TzelE2PConnection>& C);

protected:
    void DefineProperties(TFiler* Filer) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ReadTargetPropertyIndexes(TReader* Reader);
    void WriteTargetPropertyIndexes(TWriter* Writer);
    void ReadValueComponentPropertyIndexes(TReader* Reader);
    void WriteValueComponentPropertyIndexes(TWriter* Writer);

    TzelMemberName FSourceEvent;
    TzelMemberName FTargetProperty;
    Variant FTargetPropertyIndex;
    TComponent* FValueComponent = nullptr;
    TzelAdapterRef FValueComponentInfo;
    TzelMemberName FValueComponentProperty;
    Variant FValueComponentPropertyIndex;
    String FValueEventParameter;
    String FValueConstant;
    TzelValueOptions FValueOptions = voConstant;
    TzelSubscription FListener;
    TzelCopyPath FValueCopy;  // the component property's copy as last found, while nothing changed
};

// Unit start-up: makes the connection known to the reader by class name.
void zele2p_Initialization();
void zele2p_Finalization();
