// Handle records scripts hold by value: a slot (an index into a table, or
// the address of a slot record) and, for most kinds, the generation the slot
// must still carry. A script builds them as freely as it builds any other
// record, so an entry point that takes one must answer a slot past its
// table, a generation the slot no longer has and a slot of another table
// with its "invalid handle" answer or a script error, never by reading
// what the record names.
//
// A handle type names its kind in its type, and so where in the record its
// slot and generation lie; the binding tables take it from the type, so that
// a walk over every entry point can find the entry points that make or take
// a kind and forge its records:
//
//   inline constexpr ScriptHandleKind kLinkHandleKind{"link", 0, 4, 4, 4};
//   struct LinkHandle { static constexpr const ScriptHandleKind& kScriptHandle = kLinkHandleKind; ... };
//
// A static member leaves the record's layout as it is.
#pragma once

#include <concepts>
#include <cstdint>

namespace orrery {

struct ScriptHandleKind {
    const char* name;
    // The slot: an index (or a 1-based number) into the kind's table, or
    // the address of its slot record.
    uint8_t slotOffset;
    uint8_t slotBytes;
    // The generation (or version) the slot must carry; 0 bytes for a kind
    // whose records name their slot alone.
    uint8_t generationOffset;
    uint8_t generationBytes;
    // The slot is the address of the kind's slot record, not an index.
    bool slotIsAddress = false;
};

template <class T>
concept ScriptHandle = requires {
    { T::kScriptHandle } -> std::convertible_to<const ScriptHandleKind&>;
};

}  // namespace orrery
