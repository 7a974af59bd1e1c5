/*
 * Builds the ERangeError text for an ordinal outside 0..max, naming the enumeration.
 */
#include "core/zelvalues.h"

namespace zel {

void ThrowEnumRange(Int64 value, const char* typeName, Int64 max) {
    throw ERangeError(IntToStr(value) + " is out of the range of " + typeName + " (0.." + IntToStr(max) + ")");
}

}  // namespace zel
