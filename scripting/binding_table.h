// The one way binding entry points reach the managed runtime. A binding
// table is an ordered list of (managed name, entry point) pairs; registering
// it hands every pair, in order, to each hook of BindingHookList first to
// last and then to the runtime's add-internal-call. One hook keeps the
// name-to-function map the export table's lookup answers from.
//
// Tables registered while no runtime is attached still reach the hooks; the
// runtime receives all of them, in registration order, when it attaches.
// Hooks are appended and tables registered on the main thread during
// start-up, before any script runs.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/held_objects.h"
#include "scripting/native_object_wrapper.h"
#include "services/handles/script_handle_kind.h"

namespace orrery {

struct ScriptArraySpan;

using BindingHook = void (*)(const char* name, void* function);

extern LabeledArray<BindingHook> BindingHookList;

void BindingHookList_Append(BindingHook hook);
// Calls every hook in index order, reading the count again before each call.
void BindingHookList_Run(const char* name, void* function);
void BindingHookList_Clear();

// How an entry point's parameter travels in a call word (BindingSignature::call).
enum class BindingArgKind : uint8_t {
    Integer,        // integers, enums and bools, by value
    Floating,       // float by its bits in the low 32, double by its 64 bits
    ManagedObject,  // a managed object (ScriptObject*), null allowed
    Pointer,        // any other pointer: an address
    Value,          // a record passed by value: the record's address, 0 for all zero
    // An engine object (a pointer to an EngineObject class): the word is the
    // script's object, its managed wrapper or null, and the call path hands
    // the entry point the native object it stands for, null for a null
    // wrapper or a destroyed object.
    EngineObject,
    // An object of a kind the engine enters in the held-object table while
    // it lives (objects/identity/held_objects.h), which scripts hold as a
    // plain address: the call path hands the entry point the address only
    // while it names a live object of the kind. Every native object of a
    // class with virtual operations that is not an engine object (a device
    // resource, a back end, a handler) is of such a kind: a parameter of
    // any other such class does not compile.
    HeldObject,
};

// What the call path did with a call (BindingSignature::call).
enum class BindingCallStatus : uint8_t {
    Called,
    // The target, an object the entry point requires, was a null wrapper or
    // address, or one whose object is destroyed (for a held object, an
    // address that names no live object of its kind); the entry point did
    // not run.
    TargetNull,
    TargetDestroyed,
    // A held-object argument after the target named no live object of its
    // kind (a null one passes as null).
    ArgumentDestroyed,
    // A record or out address after the first was null where the entry point
    // does not take a null one; the entry point did not run.
    ArgumentNull,
    // A count was past the end of the managed array its address lies in
    // (BindingSignature::counted); the entry point did not run.
    CountPastArray,
};

// The address arguments whose element count is another argument, as a
// table line records them (ArrayCount): the call path refuses a positive count
// of more elements than the managed object the address lies in holds from
// there. An address in native memory (no managed object holds it) is the
// script's to vouch for and passes as it is.
struct BindingCountedAddresses {
    static constexpr size_t kMax = 4;
    uint32_t size = 0;
    uint8_t address[kMax] = {};
    uint8_t count[kMax] = {};
    uint32_t elementBytes[kMax] = {};
};

// What the elements of an array argument are, as its table line records
// them (ArrayArgument), so that a caller with only the name (a walk over every
// setter) can make an array of them and read one an entry point fills.
enum class BindingElementKind : uint8_t { Integer, Floating, Record, String, Object };
struct BindingElementShape {
    BindingElementKind kind = BindingElementKind::Integer;
    uint32_t bytes = 0;  // a number's width, a record's size; a reference's for strings and objects
    // Object elements: whether an engine object is of the element class.
    bool (*isOfClass)(const EngineObject* object) = nullptr;
};

// The arguments that are arrays of known elements: a managed array passed
// as the object itself (ScriptObject*), or a record, by value or by address,
// one of whose words is the address of the elements and another their int32
// count (the runtime's array records declare where: kElementsAt, kLengthAt).
// A managed list (ListArgument) is one too: the list object itself, whose
// items array and count the runtime's list class lays out, or the record of
// a list's buffer, which says where the items' address, their capacity
// (lengthAt) and the list's count (countAt) lie.
struct BindingArrayArguments {
    static constexpr size_t kMax = 4;
    uint32_t size = 0;
    uint8_t argument[kMax] = {};
    bool inRecord[kMax] = {};
    uint8_t elementsAt[kMax] = {};  // byte offsets in the record
    uint8_t lengthAt[kMax] = {};
    BindingElementShape element[kMax] = {};
    bool list[kMax] = {};
    uint8_t countAt[kMax] = {};  // a list buffer record's count
};

// The words of a record argument, or of each element of an array argument,
// that hold a reference to a managed object, as a table line records them
// (ReferenceWord): the wrapper of an engine object of a class, or null.
// A caller with only the name (a walk over every setter) puts a wrapper of
// an object of that class there, where a made-up word would be read as one.
struct BindingObjectReferences {
    static constexpr size_t kMax = 4;
    uint32_t size = 0;
    uint8_t argument[kMax] = {};
    uint16_t offset[kMax] = {};  // bytes into the record, or into each element
    bool (*isOfClass[kMax])(const EngineObject* object) = {};
};

// The array arguments that hold one element for each cell of a region other
// integer arguments name (x, y, width, height; row by row), as a table line
// records them (RegionArray), so that a caller with only the name can pick a
// region and make an array exactly as long as it needs.
struct BindingRegionArrays {
    static constexpr size_t kMax = 2;
    uint32_t size = 0;
    uint8_t array[kMax] = {};
    uint8_t x[kMax] = {};
    uint8_t y[kMax] = {};
    uint8_t width[kMax] = {};
    uint8_t height[kMax] = {};
};

// The records an argument passes, or the elements of an array argument,
// that name an entry of a space the target holds (a keyword of its keyword
// space), as a table line records them (SpaceRecord): the space's address
// lies at spaceAt, the entry's name (a managed string) at nameAt and its
// 32-bit index at indexAt. A caller with only the name makes one as a script
// does, through the entry point that answers the target's space (space) and
// the one that fills a record for a name there (make), where the line names
// them, and compares records by their name and index: a copy's space, and
// so the address, is its own. Each function address is answered by a call,
// as a constant may not hold one converted.
struct BindingSpaceRecords {
    static constexpr size_t kMax = 2;
    uint32_t size = 0;
    uint8_t argument[kMax] = {};
    uint16_t spaceAt[kMax] = {};
    uint16_t nameAt[kMax] = {};
    uint16_t indexAt[kMax] = {};
    void* (*space[kMax])() = {};  // null: the line names no such entry point
    void* (*make[kMax])() = {};
};

// What an untyped address argument, or a managed array argument of elements
// no type names, must hold for a call, as the target object and the call's
// other words make it (a mesh's index format and the range asked for, a
// sprite's vertex count and a channel's layout): the elements' kind and
// size, and how many the call reads.
struct BindingElementExtent {
    BindingElementShape element;
    uint64_t count = 0;
};
using BindingExtentOf = BindingElementExtent (*)(const EngineObject* target, const uint64_t* arguments);
// The arguments of that kind, as a table line records them
// (TargetShapedElements), so that a caller with only the name can make what a
// call reads once it has picked the other words.
struct BindingTargetShapedArguments {
    static constexpr size_t kMax = 2;
    uint32_t size = 0;
    uint8_t argument[kMax] = {};
    BindingExtentOf extentOf[kMax] = {};
};

// The words of a record argument that hold a managed list (the runtime's
// list class, or null) of known elements, as a table line records them
// (ListWord): a shape group's list of shape records and list of points. A
// caller with only the name puts a list of such elements there, where a
// made-up word would be read as one.
struct BindingListWords {
    static constexpr size_t kMax = 4;
    uint32_t size = 0;
    uint8_t argument[kMax] = {};
    uint16_t offset[kMax] = {};  // bytes into the record
    BindingElementShape element[kMax] = {};
};

// The array arguments whose elements are of a class the script's own
// assembly defines, under the name the entry points (and the getter beside
// a setter) look it up by, as a table line records them (ScriptClassArray):
// a value type whose values are laid out as a plain record, or a class
// whose objects hold such a record after their header. A caller with only
// the name (a walk over every setter) defines the class as a game's
// assembly does, with the reference words the line records (ReferenceWord)
// as reference fields, then makes arrays of it.
struct BindingScriptClassArrays {
    static constexpr size_t kMax = 2;
    uint32_t size = 0;
    uint8_t argument[kMax] = {};
    const char* image[kMax] = {};
    const char* nameSpace[kMax] = {};
    const char* name[kMax] = {};
    uint32_t bytes[kMax] = {};  // the record's size
    uint32_t alignment[kMax] = {};
    bool objects[kMax] = {};  // elements are references to objects of the class
};

// The arguments that write one whole level of the target texture from
// bytes, as a table line records them (LevelData): the data (an array or an
// address), the element the write starts at (x), the face or slice (y), the
// count of elements the data holds, the level, and the argument that gives
// an element's size in bytes (kNone: the array's own elements, or bytes for
// an address). A caller with only the name can pick a level the texture has
// and make data exactly as long as the level needs.
struct BindingLevelData {
    static constexpr size_t kMax = 1;
    static constexpr uint8_t kNone = 0xFF;
    uint32_t size = 0;
    uint8_t data[kMax] = {};
    uint8_t x[kMax] = {};
    uint8_t y[kMax] = {};
    uint8_t count[kMax] = {};
    uint8_t level[kMax] = {};
    uint8_t elementSize[kMax] = {};
};

// What a table line knows of its entry point's type, taken from the function
// itself, so that a caller with only the name (the runtime's call path, a host,
// a test walking every table) can call it through its own type.
struct BindingSignature {
    uint32_t argumentCount;
    const BindingArgKind* kinds;  // argumentCount entries
    // Each number parameter's size in bytes (a float's 4, a double's 8), 0
    // for any other parameter.
    const uint8_t* sizes;
    uint32_t resultSize;          // 0 for void
    bool firstIsManagedObject;
    // The entry point's first argument is the object it acts on (the
    // target): an engine object, or an object scripts hold as a plain
    // address. A null one (or an engine object's destroyed one) is refused
    // before the call unless targetMayBeNull, which the line records where
    // a null target has a meaning of its own for the entry point; a held object's target that names
    // no live object is refused even then.
    bool hasTarget;
    bool targetMayBeNull;
    // Whether an engine object is of the class the entry point's engine-object
    // target must be (a walk over every entry point picks its live target by
    // it); null when the first argument is no engine object.
    bool (*targetIsOfClass)(const EngineObject* object);
    // Bit i: argument i, a record or out address (Pointer), may be null; the
    // line records it where the entry point gives a null address a
    // meaning (an optional array, a null string meaning none). Every other
    // null address is refused before the call: as the missing target when it
    // is the first argument (the record the call works on), as a null
    // argument otherwise.
    uint64_t addressMayBeNull;
    const BindingCountedAddresses* counted;  // never null; size 0 for none
    // Resolves every engine-object word to its native object and, unless a
    // required target is missing, calls `function` with one word per
    // parameter; the result, when there is one and `result` is not null, is
    // copied to `result` (resultSize bytes).
    BindingCallStatus (*call)(void* function, const uint64_t* arguments, void* result);
    // Each argument's held kind (HeldObject arguments), null for the others.
    const HeldKind* const* heldKinds;  // argumentCount entries
    // The held kind of the object the entry point returns, when it returns
    // the address of one (it makes or finds one); null otherwise.
    const HeldKind* resultHeldKind;
    // What a caller with only the name needs to fill an argument it makes up
    // (a walk over every setter): for each argument (argumentCount entries),
    // the bytes of the record a Pointer addresses (0 for an untyped one) or
    // a Value passes, 0 for other kinds; bit i set where argument i is a
    // script string view; and for an engine-object argument, whether an
    // object is of its class (null for other kinds).
    const uint32_t* recordBytes;
    uint64_t stringViews;
    bool (*const* argumentIsOfClass)(const EngineObject* object);
    // How the result travels, when there is one (resultSize > 0).
    BindingArgKind resultKind;
    // Bit i set where argument i is the span of a managed array the runtime
    // passes for an array the entry point only reads.
    uint64_t arraySpans;
    // Each argument's handle kind, where it is a handle record passed by
    // value or by address (services/handles/script_handle_kind.h), null for
    // the others; and the kind of the handle the entry point returns by
    // value, null when it returns none. A handle written through a non-const
    // address (an out record) is an argument of the kind as well.
    const ScriptHandleKind* const* handleKinds;  // argumentCount entries
    const ScriptHandleKind* resultHandleKind;
    const BindingArrayArguments* arrays;  // never null; size 0 for none
    const BindingRegionArrays* regions;   // never null; size 0 for none
    const BindingObjectReferences* references;  // never null; size 0 for none
    const BindingSpaceRecords* spaceRecords;    // never null; size 0 for none
    const BindingTargetShapedArguments* targetShaped;  // never null; size 0 for none
    const BindingListWords* listWords;                 // never null; size 0 for none
    const BindingScriptClassArrays* scriptClasses;  // never null; size 0 for none
    const BindingLevelData* levels;             // never null; size 0 for none
};

namespace binding_detail {

template <class T>
constexpr bool IsEngineObjectPointer() {
    if constexpr (std::is_pointer_v<T>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_class_v<Pointee> && !std::is_same_v<Pointee, ScriptObject>) {
            static_assert(sizeof(Pointee) > 0,
                          "an entry point's object parameter must be of a complete type, so the "
                          "registration can tell an engine object from a record");
            return std::is_base_of_v<EngineObject, Pointee>;
        }
    }
    return false;
}

template <class T>
constexpr bool IsHeldObjectPointer() {
    if constexpr (std::is_pointer_v<T>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_class_v<Pointee>) return HeldByScripts<Pointee>;
    }
    return false;
}

// A native object with virtual operations that no liveness check covers:
// a script's stale address of one would be read as it is.
template <class T>
constexpr bool IsUncheckedNativeObjectPointer() {
    if constexpr (std::is_pointer_v<T> && !IsEngineObjectPointer<T>() && !IsHeldObjectPointer<T>()) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_class_v<Pointee> && !std::is_same_v<Pointee, ScriptObject>)
            return std::is_polymorphic_v<Pointee>;
    }
    return false;
}

template <class T>
constexpr void RequireCheckedNativeObject() {
    static_assert(!IsUncheckedNativeObjectPointer<T>(),
                  "a native object scripts hold by address must be of a held kind (kHeldByScripts), entered "
                  "by its constructors and taken out by its destructor, so the call path can tell a "
                  "destroyed one");
}

template <class T>
constexpr BindingArgKind KindOf() {
    if constexpr (std::is_same_v<T, ScriptObject*>) {
        return BindingArgKind::ManagedObject;
    } else if constexpr (IsEngineObjectPointer<T>()) {
        return BindingArgKind::EngineObject;
    } else if constexpr (IsHeldObjectPointer<T>()) {
        return BindingArgKind::HeldObject;
    } else if constexpr (std::is_pointer_v<T>) {
        RequireCheckedNativeObject<T>();
        return BindingArgKind::Pointer;
    } else if constexpr (std::is_floating_point_v<T>) {
        return BindingArgKind::Floating;
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return BindingArgKind::Integer;
    } else {
        static_assert(std::is_class_v<T> && std::is_trivially_copyable_v<T>,
                      "an entry point takes integers, floats, pointers or plain records");
        return BindingArgKind::Value;
    }
}

template <class T>
T FromWord(uint64_t word) {
    if constexpr (std::is_same_v<T, bool>) {
        return word != 0;
    } else if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<float>(static_cast<uint32_t>(word));
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<double>(word);
    } else if constexpr (IsEngineObjectPointer<T>()) {
        // The wrapper's native object: null once the object is destroyed.
        EngineObject* native =
            ManagedToNativeObject(reinterpret_cast<ScriptObject*>(static_cast<uintptr_t>(word)));
        return static_cast<T>(native);
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(static_cast<uintptr_t>(word));
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return static_cast<T>(word);
    } else {
        return word != 0 ? *reinterpret_cast<const T*>(static_cast<uintptr_t>(word)) : T{};
    }
}

template <class T>
using HeldPointee = std::remove_cv_t<std::remove_pointer_t<T>>;

// Whether the held-object word is null or names a live object of T's kind.
template <class T>
inline bool HeldNullOrLive(uint64_t word) {
    return word == 0 || HeldObject_IsLive<HeldPointee<T>>(reinterpret_cast<const void*>(static_cast<uintptr_t>(word)));
}

// Every held-object argument, the target among them, must be null or live:
// a script's stale address of one is refused, whichever argument it is, and
// nothing reads it.
template <class... A, size_t... I>
inline BindingCallStatus CheckHeldArguments(const uint64_t* arguments, std::index_sequence<I...>) {
    BindingCallStatus status = BindingCallStatus::Called;
    const auto check = [&]<class T>(size_t index) {
        if constexpr (IsHeldObjectPointer<T>()) {
            if (!HeldNullOrLive<T>(arguments[index])) [[unlikely]] {
                status = index == 0 ? BindingCallStatus::TargetDestroyed : BindingCallStatus::ArgumentDestroyed;
                return false;
            }
        } else {
            (void)index;
        }
        return true;
    };
    (check.template operator()<A>(I) && ...);
    return status;
}

template <class... A>
inline constexpr std::array<BindingArgKind, sizeof...(A)> kKinds = {KindOf<std::decay_t<A>>()...};
template <class A>
constexpr uint8_t NumberSize() {
    if constexpr (KindOf<A>() == BindingArgKind::Integer || KindOf<A>() == BindingArgKind::Floating)
        return static_cast<uint8_t>(sizeof(A));
    return 0;
}
template <class... A>
inline constexpr std::array<uint8_t, sizeof...(A)> kSizes = {NumberSize<std::decay_t<A>>()...};

template <class A>
constexpr uint32_t RecordBytesOf() {
    if constexpr (KindOf<A>() == BindingArgKind::Value) {
        return static_cast<uint32_t>(sizeof(A));
    } else if constexpr (KindOf<A>() == BindingArgKind::Pointer) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<A>>;
        if constexpr (std::is_void_v<Pointee> || std::is_function_v<Pointee>) {
            return 0;
        } else if constexpr (std::is_class_v<Pointee> || std::is_arithmetic_v<Pointee> || std::is_enum_v<Pointee>) {
            if constexpr (requires { sizeof(Pointee); }) return static_cast<uint32_t>(sizeof(Pointee));
            return 0;
        } else {
            return 0;
        }
    } else {
        return 0;
    }
}
// A result's kind: what a caller reads the returned word as. A pointer to
// a type the entry point's file leaves incomplete, or to a native object,
// is an address; only parameters are held to the argument rules.
template <class R>
constexpr BindingArgKind ResultKindOf() {
    if constexpr (std::is_void_v<R>) {
        return BindingArgKind::Integer;
    } else if constexpr (std::is_same_v<R, ScriptObject*>) {
        return BindingArgKind::ManagedObject;
    } else if constexpr (std::is_pointer_v<R>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<R>>;
        if constexpr (std::is_class_v<Pointee> && requires { sizeof(Pointee); }) {
            if constexpr (std::is_base_of_v<EngineObject, Pointee>) return BindingArgKind::EngineObject;
            if constexpr (HeldByScripts<Pointee>) return BindingArgKind::HeldObject;
        }
        return BindingArgKind::Pointer;
    } else {
        return KindOf<R>();
    }
}

template <class... A>
inline constexpr std::array<uint32_t, sizeof...(A)> kRecordBytes = {RecordBytesOf<std::decay_t<A>>()...};

// The arguments that are addresses of a View.
template <class View, class... A>
constexpr uint64_t AddressOfMask() {
    uint64_t mask = 0;
    size_t i = 0;
    ((mask |= std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::decay_t<A>>>, View> &&
                      std::is_pointer_v<std::decay_t<A>>
                  ? uint64_t{1} << i
                  : 0,
      ++i),
     ...);
    return mask;
}
template <class... A>
constexpr uint64_t StringViewMask() {
    return AddressOfMask<ScriptStringView, A...>();
}

template <class A>
constexpr auto ArgumentIsOfClass() -> bool (*)(const EngineObject*);
template <class... A>
inline constexpr std::array<bool (*)(const EngineObject*), sizeof...(A)> kArgumentClasses = {
    ArgumentIsOfClass<std::decay_t<A>>()...};

template <class... A>
constexpr bool FirstIs(BindingArgKind kind) {
    if constexpr (sizeof...(A) == 0) {
        return false;
    } else {
        return kKinds<A...>[0] == kind;
    }
}

template <class T>
bool IsOfClass(const EngineObject* object) {
    return dynamic_cast<const std::remove_cv_t<std::remove_pointer_t<T>>*>(object) != nullptr;
}

template <class A>
constexpr auto ArgumentIsOfClass() -> bool (*)(const EngineObject*) {
    if constexpr (KindOf<A>() == BindingArgKind::EngineObject) {
        return &IsOfClass<A>;
    } else {
        return nullptr;
    }
}

template <class... A>
constexpr auto TargetIsOfClass() -> bool (*)(const EngineObject*) {
    if constexpr (FirstIs<A...>(BindingArgKind::EngineObject)) {
        return &IsOfClass<std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>>;
    } else {
        return nullptr;
    }
}

template <class... A>
constexpr bool HasTarget() {
    return FirstIs<A...>(BindingArgKind::EngineObject) || FirstIs<A...>(BindingArgKind::HeldObject);
}

template <class T>
constexpr const HeldKind* HeldKindOf() {
    if constexpr (IsHeldObjectPointer<T>()) {
        return &HeldPointee<T>::kHeldByScripts;
    } else {
        return nullptr;
    }
}
template <class... A>
inline constexpr std::array<const HeldKind*, sizeof...(A)> kHeldKinds = {HeldKindOf<std::decay_t<A>>()...};

template <class T>
constexpr const ScriptHandleKind* HandleKindOf() {
    if constexpr (ScriptHandle<T>) {
        return &T::kScriptHandle;
    } else if constexpr (std::is_pointer_v<T>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (ScriptHandle<Pointee>) return &Pointee::kScriptHandle;
        return nullptr;
    } else {
        return nullptr;
    }
}
template <class... A>
inline constexpr std::array<const ScriptHandleKind*, sizeof...(A)> kHandleKinds = {
    HandleKindOf<std::decay_t<A>>()...};

template <class R>
constexpr const ScriptHandleKind* ResultHandleKind() {
    if constexpr (ScriptHandle<R>) {
        return &R::kScriptHandle;
    } else {
        return nullptr;
    }
}

template <class R>
constexpr const HeldKind* ResultHeldKind() {
    if constexpr (std::is_void_v<R>) {
        return nullptr;
    } else {
        return HeldKindOf<R>();
    }
}

template <class... A>
constexpr bool HasHeldArguments() {
    return (IsHeldObjectPointer<std::decay_t<A>>() || ...);
}

// The first argument is an object of a held kind whose entry points answer
// a null target themselves.
template <class... A>
constexpr bool FirstHeldTakesNull() {
    if constexpr (sizeof...(A) == 0) {
        return false;
    } else {
        using First = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
        if constexpr (IsHeldObjectPointer<First>()) {
            return HeldPointee<First>::kHeldByScripts.entryPointsTakeNull;
        } else {
            return false;
        }
    }
}

// The Pointer arguments the call path refuses when null: every one not
// named in the line's mask.
template <uint64_t AddressMayBeNull, class... A>
constexpr uint64_t RequiredAddresses() {
    uint64_t mask = 0;
    for (size_t i = 0; i < sizeof...(A); ++i)
        if (kKinds<A...>[i] == BindingArgKind::Pointer && (AddressMayBeNull & (uint64_t{1} << i)) == 0)
            mask |= uint64_t{1} << i;
    return mask;
}

template <uint64_t Required, size_t... I>
inline bool AnyRequiredAddressNull(const uint64_t* arguments, std::index_sequence<I...>) {
    // Folded at compile time to one test per required address.
    return ((((Required >> I) & 1) != 0 && arguments[I] == 0) || ...);
}

// The count word as a number of elements: negative for a negative count of
// a signed type, the largest for an unsigned one past what int64 holds.
template <class T>
inline int64_t CountFromWord(uint64_t word) {
    static_assert(std::is_integral_v<T>, "a counted address's count is an integer");
    const T count = FromWord<T>(word);
    if constexpr (std::is_unsigned_v<T> && sizeof(T) == sizeof(uint64_t))
        return count > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(count);
    else
        return static_cast<int64_t>(count);
}

template <BindingCountedAddresses Counted, class... A>
inline bool AnyCountPastArray(const uint64_t* arguments) {
    using Types = std::tuple<A...>;
    bool past = false;
    [&]<size_t... P>(std::index_sequence<P...>) {
        ((past = past || [&] {
              constexpr size_t kAddress = Counted.address[P], kCount = Counted.count[P];
              const int64_t count = CountFromWord<std::tuple_element_t<kCount, Types>>(arguments[kCount]);
              if (count <= 0 || arguments[kAddress] == 0) return false;
              const int64_t room =
                  ScriptRuntimeApi_BytesAfter(reinterpret_cast<const void*>(static_cast<uintptr_t>(arguments[kAddress])));
              return room >= 0 && count > room / int64_t{Counted.elementBytes[P]};
          }()),
         ...);
    }(std::make_index_sequence<Counted.size>{});
    return past;
}

// The argument the entry point receives: a target the check already
// resolved to its native object is passed as resolved, not looked up again.
template <bool Resolved, size_t I, class T>
inline T PassedArgument(const uint64_t* arguments, EngineObject* target) {
    if constexpr (Resolved && I == 0) {
        (void)arguments;
        return static_cast<T>(target);
    } else {
        (void)target;
        return FromWord<T>(arguments[I]);
    }
}

template <bool CheckFirst, uint64_t Required, BindingCountedAddresses Counted, class R, class... A, size_t... I>
BindingCallStatus CallWords(void* function, const uint64_t* arguments, void* result,
                            std::index_sequence<I...> indices) {
    constexpr bool kResolved = [] {
        if constexpr (CheckFirst) {
            return IsEngineObjectPointer<std::tuple_element_t<0, std::tuple<A...>>>();
        } else {
            return false;
        }
    }();
    // A required target: a null word, the wrapper of a destroyed object or a
    // word that is no engine object's wrapper names no object.
    EngineObject* target = nullptr;
    if constexpr (CheckFirst) {
        if (arguments[0] == 0) [[unlikely]]
            return BindingCallStatus::TargetNull;
    }
    if constexpr (kResolved) {
        target = ManagedToNativeObject(reinterpret_cast<ScriptObject*>(static_cast<uintptr_t>(arguments[0])));
        if (target == nullptr) [[unlikely]]
            return BindingCallStatus::TargetDestroyed;
    }
    if constexpr (HasHeldArguments<A...>()) {
        const BindingCallStatus status = CheckHeldArguments<A...>(arguments, std::index_sequence<I...>{});
        if (status != BindingCallStatus::Called) [[unlikely]]
            return status;
    }
    if constexpr (Required != 0) {
        if (AnyRequiredAddressNull<Required>(arguments, indices)) [[unlikely]] {
            if constexpr ((Required & 1) != 0) {
                if (arguments[0] == 0) return BindingCallStatus::TargetNull;
            }
            return BindingCallStatus::ArgumentNull;
        }
    }
    if constexpr (Counted.size != 0) {
        if (AnyCountPastArray<Counted, A...>(arguments)) [[unlikely]]
            return BindingCallStatus::CountPastArray;
    }
    auto* typed = reinterpret_cast<R (*)(A...)>(function);
    if constexpr (std::is_void_v<R>) {
        (void)result;
        typed(PassedArgument<kResolved, I, A>(arguments, target)...);
    } else {
        static_assert(std::is_trivially_copyable_v<R>, "an entry point returns a plain value");
        R value = typed(PassedArgument<kResolved, I, A>(arguments, target)...);
        if (result != nullptr) std::memcpy(result, &value, sizeof(R));
    }
    return BindingCallStatus::Called;
}

template <bool TargetMayBeNull, class... A>
inline constexpr bool kTargetMayBeNull = (TargetMayBeNull || FirstHeldTakesNull<A...>()) && HasTarget<A...>();

template <bool TargetMayBeNull, uint64_t AddressMayBeNull, BindingCountedAddresses Counted, class R, class... A>
BindingCallStatus Call(void* function, const uint64_t* arguments, void* result) {
    constexpr bool kCheckFirst = !kTargetMayBeNull<TargetMayBeNull, A...> && HasTarget<A...>();
    return CallWords<kCheckFirst, RequiredAddresses<AddressMayBeNull, std::decay_t<A>...>(), Counted, R,
                     std::decay_t<A>...>(function, arguments, result, std::index_sequence_for<A...>{});
}

template <BindingCountedAddresses Counted>
inline constexpr BindingCountedAddresses kCounted = Counted;

template <BindingRegionArrays Regions>
inline constexpr BindingRegionArrays kRegions = Regions;

template <BindingLevelData Levels>
inline constexpr BindingLevelData kLevels = Levels;

template <bool TargetMayBeNull, uint64_t AddressMayBeNull, BindingCountedAddresses Counted,
          const BindingArrayArguments* Arrays, BindingRegionArrays Regions,
          const BindingObjectReferences* References, const BindingSpaceRecords* SpaceRecords,
          const BindingTargetShapedArguments* TargetShaped, const BindingListWords* ListWords,
          const BindingScriptClassArrays* ScriptClasses, BindingLevelData Levels,
          class R,
          class... A>
inline constexpr BindingSignature kSignature = {
    sizeof...(A),
    kKinds<A...>.data(),
    kSizes<A...>.data(),
    [] {
        if constexpr (std::is_void_v<R>) {
            return 0u;
        } else {
            return static_cast<uint32_t>(sizeof(R));
        }
    }(),
    FirstIs<A...>(BindingArgKind::ManagedObject),
    HasTarget<A...>(),
    kTargetMayBeNull<TargetMayBeNull, A...>,
    TargetIsOfClass<A...>(),
    AddressMayBeNull,
    &kCounted<Counted>,
    &Call<TargetMayBeNull, AddressMayBeNull, Counted, R, A...>,
    kHeldKinds<A...>.data(),
    ResultHeldKind<R>(),
    kRecordBytes<A...>.data(),
    StringViewMask<A...>(),
    kArgumentClasses<A...>.data(),
    ResultKindOf<R>(),
    AddressOfMask<ScriptArraySpan, A...>(),
    kHandleKinds<A...>.data(),
    ResultHandleKind<R>(),
    Arrays,
    &kRegions<Regions>,
    References,
    SpaceRecords,
    TargetShaped,
    ListWords,
    ScriptClasses,
    &kLevels<Levels>,
};

// The mask of the argument indices named, each of which must be a record or
// out address of the entry point.
template <class... A>
constexpr uint64_t AddressMask(std::initializer_list<size_t> indices) {
    uint64_t mask = 0;
    for (size_t i : indices) {
        if (i >= sizeof...(A) || kKinds<std::decay_t<A>...>[i] != BindingArgKind::Pointer)
            throw "only a record or out address may be marked as taking null";
        mask |= uint64_t{1} << i;
    }
    return mask;
}

}  // namespace binding_detail

struct BindingEntry {
    const char* name;
    void* function;
    const BindingSignature* signature;
};
using BindingTable = std::span<const BindingEntry>;

// What every option a table line takes derives from, so that a line given
// anything else fails to build rather than passing it over.
struct BindingLineOption {};

// The argument indices (from 0) of record or out addresses a table line lets
// be null, where the entry point gives a null address a meaning (an
// optional array, a null string meaning none, an answer of its own): the call
// path passes those on when null. Each must name a Pointer argument.
template <size_t... Index>
struct NullAddress : BindingLineOption {};

// An address argument (index from 0) whose element count is the integer
// argument at Count: the call path refuses a count past the managed array
// the address lies in. ElementBytes 0 takes the size the address points at.
template <size_t Address, size_t Count, size_t ElementBytes = 0>
struct ArrayCount : BindingLineOption {};

// An array argument (index from 0) whose elements are of the C++ type
// Element: a number, a plain record, an engine-object class pointer, or
// ManagedStringElement for strings. The argument is the managed array
// (ScriptObject*) or one of the runtime's array records.
template <size_t Argument, class Element>
struct ArrayArgument : BindingLineOption {};
// An array argument (index from 0) that holds one element for each cell of
// the region the integer arguments X, Y, Width and Height name, row by row.
template <size_t Array, size_t X, size_t Y, size_t Width, size_t Height>
struct RegionArray : BindingLineOption {};
// The element type of an array of managed strings.
struct ManagedStringElement;

// A managed list argument (index from 0) whose items are of the C++ type
// Element (as for ArrayArgument): the list object (ScriptObject*), or the
// record of its buffer, which says where its count lies (kCountAt).
template <size_t Argument, class Element>
struct ListArgument : BindingLineOption {};

// A reference word at byte Offset of a record argument (index from 0), or
// of each element of an array or list argument, that names an engine
// object of the class Object points to (the wrapper a script holds, or null).
template <size_t Argument, size_t Offset, class Object>
struct ReferenceWord : BindingLineOption {};

// A record argument (index from 0), or each element of an array or list
// argument, that names an entry of a space the target holds: the space's
// address at byte SpaceAt, the entry's name (a managed string) at NameAt, its
// 32-bit index at IndexAt. Space, when given, is the entry point that answers
// the target's space, and Make the one that fills such a record for a name
// in that space (space, name, out record).
template <size_t Argument, size_t SpaceAt, size_t NameAt, size_t IndexAt, auto Space = nullptr,
          auto Make = nullptr>
struct SpaceRecord : BindingLineOption {};

// An untyped address argument (index from 0), or a managed array argument
// (ScriptObject*), whose elements the target object shapes: ExtentOf answers
// their kind, size and the count a call reads for the native target and the
// call's words.
template <size_t Argument, BindingExtentOf ExtentOf>
struct TargetShapedElements : BindingLineOption {};

// A word at byte Offset of a record argument (index from 0) that holds a
// managed list, or null, whose items are of the C++ type Element (as for
// ArrayArgument).
template <size_t Argument, size_t Offset, class Element>
struct ListWord : BindingLineOption {};

// An array argument (index from 0) whose elements are of the class the
// script's own assembly defines as Namespace.Name in Image: values laid out
// as the plain record Fields or, with Objects, references to objects that
// hold Fields after their header. Its reference words are ReferenceWord
// options of the same argument.
template <size_t Argument, class Fields, const char* Image, const char* Namespace, const char* Name,
          bool Objects = false>
struct ScriptClassArray : BindingLineOption {};

// Data (index from 0) from which the entry point writes one whole level
// (the integer argument Level) of its target texture: Count elements of it,
// of which those from element X on fill the level, at face or slice Y. An
// array's elements, or an address's bytes, are the elements unless
// ElementSize names the integer argument that gives their size in bytes.
template <size_t Data, size_t X, size_t Y, size_t Count, size_t Level,
          size_t ElementSize = BindingLevelData::kNone>
struct LevelData : BindingLineOption {};

namespace binding_detail {

// Each gatherer reads the options it knows and passes over the rest, so an
// option is gathered only where it records something.
template <class... A, class Option>
constexpr uint64_t OptionMask(Option) {
    return 0;
}
template <class... A, class Option>
constexpr void AddCounted(BindingCountedAddresses&, Option) {}
template <class... A, class Option>
constexpr void AddArray(BindingArrayArguments&, Option) {}

template <class... A, size_t... Index>
constexpr uint64_t OptionMask(NullAddress<Index...>) {
    return AddressMask<A...>({Index...});
}

template <class... A, size_t Address, size_t Count, size_t ElementBytes>
constexpr void AddCounted(BindingCountedAddresses& counted, ArrayCount<Address, Count, ElementBytes>) {
    using Types = std::tuple<std::decay_t<A>...>;
    static_assert(Address < sizeof...(A) && Count < sizeof...(A), "a counted address names two arguments");
    static_assert(kKinds<std::decay_t<A>...>[Address] == BindingArgKind::Pointer,
                  "only a record or out address has a count");
    static_assert(std::is_integral_v<std::tuple_element_t<Count, Types>>, "a count is an integer argument");
    using Pointee = std::remove_cv_t<std::remove_pointer_t<std::tuple_element_t<Address, Types>>>;
    static_assert(ElementBytes != 0 || !std::is_void_v<Pointee>, "an untyped address names its element size");
    if (counted.size == BindingCountedAddresses::kMax) throw "too many counted addresses on one line";
    counted.address[counted.size] = static_cast<uint8_t>(Address);
    counted.count[counted.size] = static_cast<uint8_t>(Count);
    if constexpr (ElementBytes != 0)
        counted.elementBytes[counted.size] = ElementBytes;
    else
        counted.elementBytes[counted.size] = sizeof(Pointee);
    ++counted.size;
}

template <class T>
constexpr BindingElementShape ElementShapeOf() {
    if constexpr (std::is_same_v<T, ManagedStringElement>) {
        return {BindingElementKind::String, sizeof(void*), nullptr};
    } else if constexpr (IsEngineObjectPointer<T>()) {
        return {BindingElementKind::Object, sizeof(void*), &IsOfClass<T>};
    } else if constexpr (std::is_floating_point_v<T>) {
        return {BindingElementKind::Floating, sizeof(T), nullptr};
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return {BindingElementKind::Integer, sizeof(T), nullptr};
    } else {
        static_assert(std::is_class_v<T> && std::is_trivially_copyable_v<T>,
                      "an array's elements are numbers, plain records, engine objects or strings");
        return {BindingElementKind::Record, sizeof(T), nullptr};
    }
}

template <class... A, size_t Argument, class Element>
constexpr void AddArray(BindingArrayArguments& arrays, ArrayArgument<Argument, Element>) {
    static_assert(Argument < sizeof...(A), "an array argument names an argument");
    using Arg = std::tuple_element_t<Argument, std::tuple<std::decay_t<A>...>>;
    if (arrays.size == BindingArrayArguments::kMax) throw "too many array arguments on one line";
    const uint32_t k = arrays.size++;
    arrays.argument[k] = static_cast<uint8_t>(Argument);
    arrays.element[k] = ElementShapeOf<Element>();
    if constexpr (!std::is_same_v<Arg, ScriptObject*>) {
        using Record = std::remove_cv_t<std::remove_pointer_t<Arg>>;
        static_assert(
            requires {
                Record::kElementsAt;
                Record::kLengthAt;
            },
            "an array argument is a managed array or a record that says where its elements are");
        arrays.inRecord[k] = true;
        arrays.elementsAt[k] = Record::kElementsAt;
        arrays.lengthAt[k] = Record::kLengthAt;
    }
}
template <class... A, size_t Argument, class Element>
constexpr void AddArray(BindingArrayArguments& arrays, ListArgument<Argument, Element>) {
    using Arg = std::tuple_element_t<Argument, std::tuple<std::decay_t<A>...>>;
    AddArray<A...>(arrays, ArrayArgument<Argument, Element>{});
    const uint32_t k = arrays.size - 1;
    arrays.list[k] = true;
    if constexpr (!std::is_same_v<Arg, ScriptObject*>) {
        using Record = std::remove_cv_t<std::remove_pointer_t<Arg>>;
        static_assert(requires { Record::kCountAt; }, "a list argument's record says where the list's count is");
        arrays.countAt[k] = Record::kCountAt;
    }
}

template <class... Options, class... A>
constexpr BindingArrayArguments ArraysOf(std::tuple<A...>*) {
    BindingArrayArguments arrays;
    (AddArray<A...>(arrays, Options{}), ...);
    return arrays;
}
// Apart from the signature's other options: an element class check is a
// function address, which a class template argument may not hold.
template <class Arguments, class... Options>
inline constexpr BindingArrayArguments kArrays = ArraysOf<Options...>(static_cast<Arguments*>(nullptr));

template <class... A, class Option>
constexpr void AddRegion(BindingRegionArrays&, Option) {}
template <class... A, size_t Array, size_t X, size_t Y, size_t Width, size_t Height>
constexpr void AddRegion(BindingRegionArrays& regions, RegionArray<Array, X, Y, Width, Height>) {
    using Types = std::tuple<std::decay_t<A>...>;
    static_assert(Array < sizeof...(A) && X < sizeof...(A) && Y < sizeof...(A) && Width < sizeof...(A) &&
                      Height < sizeof...(A),
                  "a region array names five arguments");
    static_assert(std::is_integral_v<std::tuple_element_t<X, Types>> &&
                      std::is_integral_v<std::tuple_element_t<Y, Types>> &&
                      std::is_integral_v<std::tuple_element_t<Width, Types>> &&
                      std::is_integral_v<std::tuple_element_t<Height, Types>>,
                  "a region is named by integer arguments");
    if (regions.size == BindingRegionArrays::kMax) throw "too many region arrays on one line";
    const uint32_t k = regions.size++;
    regions.array[k] = static_cast<uint8_t>(Array);
    regions.x[k] = static_cast<uint8_t>(X);
    regions.y[k] = static_cast<uint8_t>(Y);
    regions.width[k] = static_cast<uint8_t>(Width);
    regions.height[k] = static_cast<uint8_t>(Height);
}
template <class... Options, class... A>
constexpr BindingRegionArrays RegionsOf(std::tuple<A...>*) {
    BindingRegionArrays regions;
    (AddRegion<A...>(regions, Options{}), ...);
    return regions;
}

template <class... A, class Option>
constexpr void AddReference(BindingObjectReferences&, Option) {}
template <class... A, size_t Argument, size_t Offset, class Object>
constexpr void AddReference(BindingObjectReferences& references, ReferenceWord<Argument, Offset, Object>) {
    static_assert(Argument < sizeof...(A), "an object reference names an argument");
    static_assert(IsEngineObjectPointer<Object>(), "an object reference names the engine-object class it holds");
    static_assert(Offset % alignof(ScriptObject*) == 0, "a reference word lies on a word boundary");
    using Arg = std::tuple_element_t<Argument, std::tuple<std::decay_t<A>...>>;
    using Record = std::remove_cv_t<std::remove_pointer_t<Arg>>;
    // An array's record (or the array itself) holds no reference of its
    // own: the word lies in each element.
    if constexpr (!std::is_same_v<Arg, ScriptObject*> && !requires { Record::kElementsAt; })
        static_assert(std::is_class_v<Record> && Offset + sizeof(ScriptObject*) <= sizeof(Record),
                      "a reference word lies inside the record the argument passes");
    if (references.size == BindingObjectReferences::kMax) throw "too many object references on one line";
    const uint32_t k = references.size++;
    references.argument[k] = static_cast<uint8_t>(Argument);
    references.offset[k] = static_cast<uint16_t>(Offset);
    references.isOfClass[k] = &IsOfClass<Object>;
}
template <class... Options, class... A>
constexpr BindingObjectReferences ReferencesOf(std::tuple<A...>*) {
    BindingObjectReferences references;
    (AddReference<A...>(references, Options{}), ...);
    return references;
}
template <class Arguments, class... Options>
inline constexpr BindingObjectReferences kReferences = ReferencesOf<Options...>(static_cast<Arguments*>(nullptr));

// The address of an entry point a line names, answered by a call.
template <auto Function>
void* FunctionAddress() {
    return reinterpret_cast<void*>(Function);
}
template <auto Function>
constexpr auto FunctionAddressOf() -> void* (*)() {
    if constexpr (std::is_null_pointer_v<decltype(Function)>) {
        return nullptr;
    } else {
        static_assert(std::is_pointer_v<decltype(Function)> &&
                          std::is_function_v<std::remove_pointer_t<decltype(Function)>>,
                      "a space record names entry points by their address");
        return &FunctionAddress<Function>;
    }
}
template <class... A, class Option>
constexpr void AddSpaceRecord(BindingSpaceRecords&, Option) {}
template <class... A, size_t Argument, size_t SpaceAt, size_t NameAt, size_t IndexAt, auto Space, auto Make>
constexpr void AddSpaceRecord(BindingSpaceRecords& records,
                              SpaceRecord<Argument, SpaceAt, NameAt, IndexAt, Space, Make>) {
    static_assert(Argument < sizeof...(A), "a space record names an argument");
    static_assert(SpaceAt % alignof(void*) == 0 && NameAt % alignof(ScriptObject*) == 0 && IndexAt % 4 == 0,
                  "a space record's words lie on their boundaries");
    static_assert(
        std::is_null_pointer_v<decltype(Space)> == std::is_null_pointer_v<decltype(Make)>,
        "a space record names both the entry point of the space and the one that makes a record, or "
        "neither");
    using Arg = std::tuple_element_t<Argument, std::tuple<std::decay_t<A>...>>;
    using Record = std::remove_cv_t<std::remove_pointer_t<Arg>>;
    // An array (the managed array itself or its record) holds the records as its elements.
    if constexpr (!std::is_same_v<Arg, ScriptObject*> && !requires { Record::kElementsAt; })
        static_assert(std::is_class_v<Record> && SpaceAt + sizeof(void*) <= sizeof(Record) &&
                          NameAt + sizeof(ScriptObject*) <= sizeof(Record) && IndexAt + 4 <= sizeof(Record),
                      "a space record's words lie inside the record the argument passes");
    if (records.size == BindingSpaceRecords::kMax) throw "too many space records on one line";
    const uint32_t k = records.size++;
    records.argument[k] = static_cast<uint8_t>(Argument);
    records.spaceAt[k] = static_cast<uint16_t>(SpaceAt);
    records.nameAt[k] = static_cast<uint16_t>(NameAt);
    records.indexAt[k] = static_cast<uint16_t>(IndexAt);
    records.space[k] = FunctionAddressOf<Space>();
    records.make[k] = FunctionAddressOf<Make>();
}
template <class... Options, class... A>
constexpr BindingSpaceRecords SpaceRecordsOf(std::tuple<A...>*) {
    BindingSpaceRecords records;
    (AddSpaceRecord<A...>(records, Options{}), ...);
    return records;
}
template <class Arguments, class... Options>
inline constexpr BindingSpaceRecords kSpaceRecords =
    SpaceRecordsOf<Options...>(static_cast<Arguments*>(nullptr));

template <class... A, class Option>
constexpr void AddTargetShaped(BindingTargetShapedArguments&, Option) {}
template <class... A, size_t Argument, BindingExtentOf ExtentOf>
constexpr void AddTargetShaped(BindingTargetShapedArguments& shaped, TargetShapedElements<Argument, ExtentOf>) {
    static_assert(Argument < sizeof...(A), "a target-shaped argument names an argument");
    using Arg = std::tuple_element_t<Argument, std::tuple<std::decay_t<A>...>>;
    static_assert(std::is_same_v<Arg, ScriptObject*> ||
                      (std::is_pointer_v<Arg> && std::is_void_v<std::remove_cv_t<std::remove_pointer_t<Arg>>>),
                  "a target-shaped argument is an untyped address or a managed array");
    if (shaped.size == BindingTargetShapedArguments::kMax) throw "too many target-shaped arguments on one line";
    const uint32_t k = shaped.size++;
    shaped.argument[k] = static_cast<uint8_t>(Argument);
    shaped.extentOf[k] = ExtentOf;
}
template <class... Options, class... A>
constexpr BindingTargetShapedArguments TargetShapedOf(std::tuple<A...>*) {
    BindingTargetShapedArguments shaped;
    (AddTargetShaped<A...>(shaped, Options{}), ...);
    return shaped;
}
template <class Arguments, class... Options>
inline constexpr BindingTargetShapedArguments kTargetShaped =
    TargetShapedOf<Options...>(static_cast<Arguments*>(nullptr));

template <class... A, class Option>
constexpr void AddListWord(BindingListWords&, Option) {}
template <class... A, size_t Argument, size_t Offset, class Element>
constexpr void AddListWord(BindingListWords& lists, ListWord<Argument, Offset, Element>) {
    static_assert(Argument < sizeof...(A), "a list word names an argument");
    static_assert(Offset % alignof(ScriptObject*) == 0, "a list word lies on a word boundary");
    using Arg = std::tuple_element_t<Argument, std::tuple<std::decay_t<A>...>>;
    using Record = std::remove_cv_t<std::remove_pointer_t<Arg>>;
    static_assert(std::is_pointer_v<Arg> && std::is_class_v<Record> &&
                      Offset + sizeof(ScriptObject*) <= sizeof(Record),
                  "a list word lies inside the record the argument addresses");
    if (lists.size == BindingListWords::kMax) throw "too many list words on one line";
    const uint32_t k = lists.size++;
    lists.argument[k] = static_cast<uint8_t>(Argument);
    lists.offset[k] = static_cast<uint16_t>(Offset);
    lists.element[k] = ElementShapeOf<Element>();
}
template <class... Options, class... A>
constexpr BindingListWords ListWordsOf(std::tuple<A...>*) {
    BindingListWords lists;
    (AddListWord<A...>(lists, Options{}), ...);
    return lists;
}
template <class Arguments, class... Options>
inline constexpr BindingListWords kListWords = ListWordsOf<Options...>(static_cast<Arguments*>(nullptr));

template <class... A, class Option>
constexpr void AddScriptClass(BindingScriptClassArrays&, Option) {}
template <class... A, size_t Argument, class Fields, const char* Image, const char* Namespace, const char* Name,
          bool Objects>
constexpr void AddScriptClass(BindingScriptClassArrays& classes,
                              ScriptClassArray<Argument, Fields, Image, Namespace, Name, Objects>) {
    static_assert(Argument < sizeof...(A), "a script class's array names an argument");
    static_assert(std::is_class_v<Fields> && std::is_trivially_copyable_v<Fields>,
                  "a script class's layout is a plain record");
    if (classes.size == BindingScriptClassArrays::kMax) throw "too many script class arrays on one line";
    const uint32_t k = classes.size++;
    classes.argument[k] = static_cast<uint8_t>(Argument);
    classes.image[k] = Image;
    classes.nameSpace[k] = Namespace;
    classes.name[k] = Name;
    classes.bytes[k] = static_cast<uint32_t>(sizeof(Fields));
    classes.alignment[k] = static_cast<uint32_t>(alignof(Fields));
    classes.objects[k] = Objects;
}
template <class... Options, class... A>
constexpr BindingScriptClassArrays ScriptClassesOf(std::tuple<A...>*) {
    BindingScriptClassArrays classes;
    (AddScriptClass<A...>(classes, Options{}), ...);
    return classes;
}
template <class Arguments, class... Options>
inline constexpr BindingScriptClassArrays kScriptClasses =
    ScriptClassesOf<Options...>(static_cast<Arguments*>(nullptr));

template <class... A, class Option>
constexpr void AddLevelData(BindingLevelData&, Option) {}
template <class... A, size_t Data, size_t X, size_t Y, size_t Count, size_t Level, size_t ElementSize>
constexpr void AddLevelData(BindingLevelData& levels, LevelData<Data, X, Y, Count, Level, ElementSize>) {
    using Types = std::tuple<std::decay_t<A>...>;
    constexpr bool kSized = ElementSize != BindingLevelData::kNone;
    static_assert(Data < sizeof...(A) && X < sizeof...(A) && Y < sizeof...(A) && Count < sizeof...(A) &&
                      Level < sizeof...(A) && (!kSized || ElementSize < sizeof...(A)),
                  "level data names its arguments");
    static_assert(kKinds<std::decay_t<A>...>[Data] == BindingArgKind::Pointer ||
                      kKinds<std::decay_t<A>...>[Data] == BindingArgKind::ManagedObject,
                  "level data is an array or an address");
    static_assert(std::is_integral_v<std::tuple_element_t<X, Types>> &&
                      std::is_integral_v<std::tuple_element_t<Y, Types>> &&
                      std::is_integral_v<std::tuple_element_t<Count, Types>> &&
                      std::is_integral_v<std::tuple_element_t<Level, Types>>,
                  "level data is placed and counted by integer arguments");
    if constexpr (kSized)
        static_assert(std::is_integral_v<std::tuple_element_t<ElementSize, Types>>,
                      "an element size is an integer argument");
    if (levels.size == BindingLevelData::kMax) throw "too many level data arguments on one line";
    const uint32_t k = levels.size++;
    levels.data[k] = static_cast<uint8_t>(Data);
    levels.x[k] = static_cast<uint8_t>(X);
    levels.y[k] = static_cast<uint8_t>(Y);
    levels.count[k] = static_cast<uint8_t>(Count);
    levels.level[k] = static_cast<uint8_t>(Level);
    levels.elementSize[k] = static_cast<uint8_t>(ElementSize);
}
template <class... Options, class... A>
constexpr BindingLevelData LevelsOf(std::tuple<A...>*) {
    BindingLevelData levels;
    (AddLevelData<A...>(levels, Options{}), ...);
    return levels;
}

template <class... Options, class... A>
constexpr BindingCountedAddresses CountedOf(std::tuple<A...>*) {
    BindingCountedAddresses counted;
    (AddCounted<A...>(counted, Options{}), ...);
    return counted;
}
template <class... Options, class... A>
constexpr uint64_t MaskOf(std::tuple<A...>*) {
    return (uint64_t{0} | ... | OptionMask<A...>(Options{}));
}

template <bool TargetMayBeNull, class... Options, class R, class... A>
inline BindingEntry Line(const char* name, R (*function)(A...)) {
    static_assert(!TargetMayBeNull || HasTarget<A...>(),
                  "only an entry point whose first argument is an object has a target");
    static_assert((std::is_base_of_v<BindingLineOption, Options> && ...),
                  "a line takes only the table's options");
    constexpr uint64_t kMask = MaskOf<Options...>(static_cast<std::tuple<A...>*>(nullptr));
    constexpr BindingCountedAddresses kCountedAddresses =
        CountedOf<Options...>(static_cast<std::tuple<A...>*>(nullptr));
    constexpr BindingRegionArrays kRegionArrays =
        RegionsOf<Options...>(static_cast<std::tuple<A...>*>(nullptr));
    constexpr BindingLevelData kLevelData = LevelsOf<Options...>(static_cast<std::tuple<A...>*>(nullptr));
    return BindingEntry{name, reinterpret_cast<void*>(function),
                        &kSignature<TargetMayBeNull, kMask, kCountedAddresses,
                                    &kArrays<std::tuple<A...>, Options...>, kRegionArrays,
                                    &kReferences<std::tuple<A...>, Options...>,
                                    &kSpaceRecords<std::tuple<A...>, Options...>,
                                    &kTargetShaped<std::tuple<A...>, Options...>,
                                    &kListWords<std::tuple<A...>, Options...>,
                                    &kScriptClasses<std::tuple<A...>, Options...>, kLevelData,
                                    R, A...>};
}

}  // namespace binding_detail

// A table line for an entry point under its managed name, with the options
// its line records (NullAddress, ArrayCount, ArrayArgument, ListArgument,
// ReferenceWord, RegionArray, SpaceRecord, TargetShapedElements, ListWord,
// ScriptClassArray, LevelData).
template <class R, class... A, class... Options>
inline BindingEntry Binding(const char* name, R (*function)(A...), Options...) {
    return binding_detail::Line<false, Options...>(name, function);
}
template <class R, class... A, class... Options>
inline BindingEntry Binding(const char* name, R (*function)(A...) noexcept, Options...) {
    return binding_detail::Line<false, Options...>(name, static_cast<R (*)(A...)>(function));
}
// The same for an entry point that gives a null target a meaning (or a
// destroyed object's): the entry point receives null.
template <class R, class... A, class... Options>
inline BindingEntry BindingWithNullTarget(const char* name, R (*function)(A...), Options...) {
    return binding_detail::Line<true, Options...>(name, function);
}
template <class R, class... A, class... Options>
inline BindingEntry BindingWithNullTarget(const char* name, R (*function)(A...) noexcept, Options...) {
    return binding_detail::Line<true, Options...>(name, static_cast<R (*)(A...)>(function));
}
// A table line whose managed name is the entry point's own identifier.
#define ORRERY_ENTRY_POINT(function) ::orrery::Binding(#function, &function)
// The same for an entry point kept in namespace script beside the engine
// operation of the same name.
#define ORRERY_SCRIPT_ENTRY(function) ::orrery::Binding(#function, &::orrery::script::function)
// The two forms for an entry point that gives a null target a meaning.
#define ORRERY_ENTRY_POINT_NULL_TARGET(function) ::orrery::BindingWithNullTarget(#function, &function)
#define ORRERY_SCRIPT_ENTRY_NULL_TARGET(function) \
    ::orrery::BindingWithNullTarget(#function, &::orrery::script::function)
// The forms for an entry point that takes a null record or out address at
// the argument indices (from 0) listed after it.
#define ORRERY_ENTRY_POINT_NULL_ADDRESS(function, ...) \
    ::orrery::Binding(#function, &function, ::orrery::NullAddress<__VA_ARGS__>{})
#define ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(function, ...) \
    ::orrery::Binding(#function, &::orrery::script::function, ::orrery::NullAddress<__VA_ARGS__>{})
#define ORRERY_ENTRY_POINT_NULL_TARGET_AND_ADDRESS(function, ...) \
    ::orrery::BindingWithNullTarget(#function, &function, ::orrery::NullAddress<__VA_ARGS__>{})
#define ORRERY_SCRIPT_ENTRY_NULL_TARGET_AND_ADDRESS(function, ...) \
    ::orrery::BindingWithNullTarget(#function, &::orrery::script::function, ::orrery::NullAddress<__VA_ARGS__>{})
// The forms for an entry point whose line records further options
// (NullAddress<...>{}, ArrayCount<...>{}, ArrayArgument<...>{}) listed after it.
#define ORRERY_ENTRY_POINT_WITH(function, ...) ::orrery::Binding(#function, &function, __VA_ARGS__)
#define ORRERY_SCRIPT_ENTRY_WITH(function, ...) ::orrery::Binding(#function, &::orrery::script::function, __VA_ARGS__)

// One binding folder: the engine module it binds, every table it registers
// (in the folder's own order), and the hooks through which engine modules
// reach its managed side. Start-up installs every folder, then registers
// their tables; shutdown uninstalls them in reverse.
struct BindingFolder {
    const char* module;
    void (*registerTables)();
    void (*install)();    // null: the folder installs nothing
    void (*uninstall)();  // harmless twice
};

// Publishes the table; a table registered again is published again to the
// hooks but kept once for the runtime's attach.
void BindingTable_Register(BindingTable table);
// Called by the runtime once its ScriptRuntimeApi is filled: every table
// registered so far is bound with it, in registration order.
void BindingTable_AttachRuntime();
// The tables registered so far, for the runtime's attach (shutdown forgets them).
size_t BindingTable_RegisteredCount();
BindingTable BindingTable_RegisteredAt(size_t index);
// The registered line of that name (the last table registered wins, as it
// does with the runtime), or null.
const BindingEntry* BindingTable_FindRegistered(const char* name);
void BindingTable_ForgetRegistered();

}  // namespace orrery
