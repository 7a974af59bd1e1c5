// The reflection core of the package: member descriptions and the descriptor language, the class
// adapter base with its event broadcast, and the class registry.
#pragma once

#include "core/zelclassinfo.h"
#include "core/zelfeatures.h"
#include "core/zelregistry.h"
