// Adapters of the Masks unit: the file-name mask.
#pragma once

#include "adapters/zelsystem.h"
#include "platform/masks.h"

class TMaskClassInfo : public TzelAdapter<TMaskClassInfo, TMask, TObjectClassInfo> {
    ZEL_CLASS(TMaskClassInfo, TObjectClassInfo)
public:
    // Create is described here without a binding in Members, so MaskValue is given at
    // construction; Matches then takes just the file name to test.
    static constexpr TzelCompact Descriptors{
        .Methods = "Matches(Filename)→",
        .Constructors = "Create(MaskValue)",
    };
    static void Members(TzelMembers<TMaskClassInfo, TMask>& m) { m.Method<&TMask::Matches>("Matches"); }
};

void zelmasks_Initialization();
void zelmasks_Finalization();
