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
// HeldObject_Leave. Where only the host's platform layer makes a kind's
// objects, the library's stand-in for that layer enters and takes out the
// ones it makes, and the kind's record names the stand-in's two routines
// (HeldKind_MadeByStandIn). A null one is refused as well, unless the kind's
// entry points all answer it (entryPointsTakeNull) or the entry point's
// table line says it takes one. Two types may share a record when one
// address stands for both (an inbox is its own sender). Any thread may
// enter, leave and ask.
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
    // A kind only the host's platform layer makes (no entry point makes
    // one) names how the library's stand-in for that layer makes a live one
    // and destroys one it made, so that a test or the call sweep can hand
    // an entry point a live object of the kind as a script would get it.
    const void* (*standInMake)() = nullptr;
    void (*standInDestroy)(const void* object) = nullptr;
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
// The record of a kind the library's stand-in for the platform layer makes:
// Make makes a live object of it (entered), Destroy destroys one it made.
template <class T, T* (*Make)(), void (*Destroy)(T*)>
struct HeldStandIn {
    static const void* MakeOne() { return Make(); }
    static void DestroyOne(const void* object) { Destroy(static_cast<T*>(const_cast<void*>(object))); }
};
template <class T, T* (*Make)(), void (*Destroy)(T*)>
constexpr HeldKind HeldKind_MadeByStandIn(const char* name) {
    return {name, false, nullptr, &HeldStandIn<T, Make, Destroy>::MakeOne, &HeldStandIn<T, Make, Destroy>::DestroyOne};
}

// Whether the address names a live object of T's kind; it is not read.
template <HeldByScripts T>
bool HeldObject_IsLive(const void* address) {
    return HeldObjects_IsLive(address, &T::kHeldByScripts);
}

}  // namespace orrery
