// The engine-service object that 288-byte service objects build on: a
// virtual base with its memory label and a zero-filled body that the
// service owning the object fills in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

class ServiceObject288Base {
public:
    explicit ServiceObject288Base(uint16_t label) : label(label) {}
    virtual ~ServiceObject288Base() = default;
    // Which class's table the object carries: 0 for the base.
    virtual int Kind() const { return 0; }

    uint16_t label;
    uint8_t body[270] = {};
};
static_assert(sizeof(ServiceObject288Base) <= 288);

inline constexpr size_t kServiceObject288Size = 288;

// Base construction of a 288-byte object in `memory`.
ServiceObject288Base* ServiceObject288_Construct(void* memory, uint16_t label);

}  // namespace orrery
