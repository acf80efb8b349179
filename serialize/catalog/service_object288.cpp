#include "serialize/catalog/service_object288.h"

#include <cstring>
#include <new>

namespace orrery {

ServiceObject288Base* ServiceObject288_Construct(void* memory, uint16_t label) {
    // The whole block starts zeroed, so padding never carries old bytes.
    std::memset(memory, 0, kServiceObject288Size);
    return new (memory) ServiceObject288Base(label);
}

}  // namespace orrery
