// The property-to-property connection: keeps a property of the Target equal to a property of the
// Source, copying once when started and again whenever the chosen event of either side fires.
#pragma once

#include "connections/zelconlist.h"

class TzelP2PConnection : public TzelConnection {
    ZEL_CLASS(TzelP2PConnection, TzelConnection)
public:
    explicit TzelP2PConnection(TComponent* AOwner);
    ~TzelP2PConnection() override;

    const String& GetSourceProperty() const noexcept { return FSourceProperty.GetName(); }
    void SetSourceProperty(const String& Value);
    const Variant& GetSourcePropertyIndex() const noexcept { return FSourcePropertyIndex; }
    void SetSourcePropertyIndex(const Variant& Value);
    const String& GetSourceEvent() const noexcept { return FSourceEvent.GetName(); }
    void SetSourceEvent(const String& Value);
    const String& GetTargetProperty() const noexcept { return FTargetProperty.GetName(); }
    void SetTargetProperty(const String& Value);
    const Variant& GetTargetPropertyIndex() const noexcept { return FTargetPropertyIndex; }
    void SetTargetPropertyIndex(const Variant& Value);
    const String& GetTargetEvent() const noexcept { return FTargetEvent.GetName(); }
    void SetTargetEvent(const String& Value);

    // The descriptions the member names resolve to on the current adapters, or null.
    TzelPropertyInfo* GetSourcePropertyInfo();
    TzelPropertyInfo* GetTargetPropertyInfo();
    TzelEventInfo* GetSourceEventInfo();
    TzelEventInfo* GetTargetEventInfo();

    bool Connect() override;
    void Unconnect() override;
    // Copy Source to Target, and back. A failure is raised again as the general Exception
    // "Exception "<message>" occured in connection <Name>"; a copy already running makes either
    // do nothing.
    void SetTargetValue();
    void SetSourceValue();

    // The listeners' callbacks.
    void SourcePropertyChange(TObject* Sender, TzelEventInfo* Event);
    void TargetPropertyChange(TObject* Sender, TzelEventInfo* Event);

    static void Publish(TClassBuilder<TzelP2PConnection>& C);

protected:
    void DefineProperties(TFiler* Filer) override;

private:
    void ReadSourcePropertyIndexes(TReader* Reader);
    void WriteSourcePropertyIndexes(TWriter* Writer);
    void ReadTargetPropertyIndexes(TReader* Reader);
    void WriteTargetPropertyIndexes(TWriter* Writer);
    void Copy(bool ToTarget, TzelClassInfo* KnownSource = nullptr);
    // Raises what Copy found missing (messages built out of line, off the copy's path).
    [[noreturn, gnu::noinline, gnu::cold]] void Unresolved(TzelClassInfo* Source, TzelPropertyInfo* SourceInfo,
                                                         TzelClassInfo* Target);
    bool IsSourcePropertyStored() { return !FSourceProperty.IsEmpty(); }
    bool IsSourceEventStored() { return !FSourceEvent.IsEmpty(); }
    bool IsTargetPropertyStored() { return !FTargetProperty.IsEmpty(); }
    bool IsTargetEventStored() { return !FTargetEvent.IsEmpty(); }

    TzelMemberName FSourceProperty;
    Variant FSourcePropertyIndex;
    TzelMemberName FTargetProperty;
    Variant FTargetPropertyIndex;
    TzelMemberName FSourceEvent;
    TzelMemberName FTargetEvent;
    TzelSubscription FSourceListener;
    TzelSubscription FTargetListener;
    // The copies running on this connection, innermost first; the destructor marks them, so a
    // copy whose write destroyed the connection touches nothing afterwards.
    struct TCopyFrame {
        TCopyFrame* Outer = nullptr;
        bool Destroyed = false;
    };
    bool FCopying = false;
    TCopyFrame* FCopies = nullptr;
};
