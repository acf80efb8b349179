// Objects the engine hands scripts as plain addresses (an inbox, a node tree,
// a curve, a request): no managed wrapper and no instance id stand for them,
// so a script may keep the address after the object is freed, or pass an
// address that never was one. Each such kind enters its objects here from
// creation to destruction, and the call path takes an address of the kind
// only while it names a live object of that kind; anything else is refused
// as a null reference before the entry point reads it.
//
// A kind says it is held this way by naming its record in its type:
//
//   inline constexpr HeldKind kMessageInboxHeld{"message inbox"};
//   struct MessageInbox { static constexpr const HeldKind& kHeldByScripts = kMessageInboxHeld; ... };
//
// and its create and destroy routines call HeldObject_Enter and
// HeldObject_Leave. A null one is refused as well, unless the kind's entry
// points all answer it (entryPointsTakeNull) or the entry point's table line
// says it takes one. Two types may share a record when one address stands for
// both (an inbox is its own sender). Any thread may enter, leave and ask.
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>

namespace orrery {

struct HeldKind {
    const char* name;
    // Every entry point of the kind answers a null one itself (as its
    // operation says), so a null one reaches it; an address that names no
    // live object is refused all the same.
    bool entryPointsTakeNull = false;
    // The kind a kind's objects also are (a data handler of a particular
    // sort is a data handler): an address entered as this kind is live as
    // the base kind too.
    const HeldKind* base = nullptr;
};

template <class T>
concept HeldByScripts = requires {
    { T::kHeldByScripts } -> std::convertible_to<const HeldKind&>;
};

void HeldObjects_Enter(const void* address, const HeldKind* kind);
// Harmless for an address that is not entered.
void HeldObjects_Leave(const void* address);
bool HeldObjects_IsLive(const void* address, const HeldKind* kind);
// The kind of the live object the address names, null for none (a refusal
// names what it got).
const HeldKind* HeldObjects_KindOf(const void* address);
// How many objects are entered, of every kind.
size_t HeldObjects_Count();

template <HeldByScripts T>
void HeldObject_Enter(const T* object) {
    HeldObjects_Enter(object, &T::kHeldByScripts);
}
template <HeldByScripts T>
void HeldObject_Leave(const T* object) {
    HeldObjects_Leave(object);
}
// Whether the address names a live object of T's kind; it is not read.
template <HeldByScripts T>
bool HeldObject_IsLive(const void* address) {
    return HeldObjects_IsLive(address, &T::kHeldByScripts);
}

}  // namespace orrery
