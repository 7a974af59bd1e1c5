// What the files of the Forms unit share and nobody else sees.
#pragma once

#include "platform/component.h"

namespace forms_detail {

// A component as the unit's messages name it: its name, else its class.
inline String NameOf(const TComponent* Component) {
    return Component->GetName().empty() ? Component->ClassName() : Component->GetName();
}

}  // namespace forms_detail
