// TPersistent: objects that can be assigned to each other and stored by the filer.
#pragma once

#include "platform/rtlconsts.h"
#include "platform/system.h"

class TFiler;

class TPersistent : public TObject {
    ZEL_CLASS(TPersistent, TObject)
public:
    // Copies Source into this object; when this class does not know Source's class, Source is
    // asked to assign itself to this (AssignTo), and failing that EConvertError
    // "Cannot assign a <Source> to a <Dest>" ("nil" for none).
    virtual void Assign(TPersistent* Source);
    // The dotted path by which the designer names this object: the owner's path, then ours.
    virtual String GetNamePath();

protected:
    virtual void AssignTo(TPersistent* Dest);
    // Hook for properties that the filer stores beyond the published ones.
    virtual void DefineProperties(TFiler* Filer);
    virtual TPersistent* GetOwner();
    [[noreturn]] void AssignError(TPersistent* Source);

    friend class TFiler;
    friend class TReader;
    friend class TWriter;
};
