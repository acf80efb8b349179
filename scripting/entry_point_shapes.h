// The shapes every binding entry point is written in, so that each binding
// is one line over a shape:
//   forwarder           the engine call with the arguments unchanged, or the
//                       routine another layer installs in a slot;
//   string argument     ScriptTextArg converts the managed string for the call
//                       and frees the temporary on every return path;
//   error-pair call     Script_CallWithErrorPair zeroes a ScriptError, lets the
//                       body fill it, and raises it after the body's own
//                       temporaries are gone;
//   struct by reference StructHolder converts in, calls, converts back;
//   constructor         Script_ConstructForWrapper;
//   object reference    Script_ObjectFromId / Script_StoreReference;
//   property setter     Script_StoreTracked;
//   field accessor      Script_GetSelfField / Script_SetSelfField check the
//                       native self, then read or write one field;
// and the argument checks that raise straight away (Script_RaiseArgumentError,
// Script_RaiseException).
// The generated entry points are written in the same shapes under their
// catalogue names: FieldGetter, FieldSetter, RecordGetter, ForwardingStub,
// ConstantStub, NotifyingSetter, ObjectResult, ObjectReferenceProperty,
// StringArgCall, StringResult, ManagedArrayResult, OutArrayWriteBack,
// ErrorSlotCall, ValidatedCall, NullArgumentCheck, TypeArgument and
// Utf16Result. Those entry points receive native pointers and do not test
// the target for null: the runtime rejects a null target before the call.
// All of them run on the calling script's thread.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/strings/short_string.h"
#include "core/containers/labeled_array.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_runtime_api.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

// A managed string argument as UTF-8 for one call, by the one rule of every
// string argument (ScriptStringArg_Marshal): no view, null data or length 0
// is the empty text, a negative length is refused with a raised error. The
// temporary (label 1) is released when it goes out of scope.
class ScriptTextArg {
public:
    explicit ScriptTextArg(const ScriptStringView* view);
    ~ScriptTextArg();
    ScriptTextArg(const ScriptTextArg&) = delete;
    ScriptTextArg& operator=(const ScriptTextArg&) = delete;

    ShortString& text() { return arg_.text; }
    ShortString* get() { return &arg_.text; }
    const char* c_str() const { return ShortString_CStr(arg_.text); }
    size_t size() const { return ShortString_Size(arg_.text); }

private:
    ScriptStringArg arg_;
};

// True when the view carries text characters (a non-null data pointer).
inline bool ScriptText_HasData(const ScriptStringView* view) {
    return view != nullptr && view->data != nullptr;
}

// {null, 0} for null text; otherwise the UTF-16 copy of the zero-terminated text.
void ScriptText_SetResult(ScriptStringView* out, const char* text);
void ScriptText_SetResult(ScriptStringView* out, const ShortString& text);

// A managed reference held in a barriered local slot for the call.
inline ScriptObject* ScriptText_HoldReference(ScriptObject** slot, ScriptObject* value) {
    *slot = nullptr;
    ScriptSlot_Store(slot, value);
    return *slot;
}

// Raises the error when either word is set; returns otherwise.
inline void Script_RaiseIfPending(const ScriptError& error) {
    if (ScriptError_IsPending(error)) FatalError(&error);
}

// The error-pair shape: body(ScriptError*) runs with a zeroed pair and owns
// its temporaries, so they are destroyed before the pair is raised.
template <class Body>
auto Script_CallWithErrorPair(Body&& body) {
    ScriptError error{};
    if constexpr (std::is_void_v<std::invoke_result_t<Body, ScriptError*>>) {
        std::forward<Body>(body)(&error);
        Script_RaiseIfPending(error);
    } else {
        auto result = std::forward<Body>(body)(&error);
        Script_RaiseIfPending(error);
        return result;
    }
}

// The forwarder shape: an entry point that is its engine call.
template <auto Function>
struct ScriptForwarder;
template <class R, class... Args, R (*Function)(Args...)>
struct ScriptForwarder<Function> {
    static R Call(Args... arguments) { return Function(arguments...); }
};

// What the slot forwarders and field accessors below are made of.
namespace entry_point_shapes_internal {

// The class and the type of a data member pointer.
template <class>
struct MemberOf;
template <class Class, class T>
struct MemberOf<T Class::*> {
    using ClassType = Class;
    using Type = T;
};

template <class T>
void HoldArgument(T* local, T value) {
    *local = value;
}
inline void HoldArgument(ScriptObject** local, ScriptObject* value) {
    ScriptText_HoldReference(local, value);
}

template <auto Slot, class Routine = typename MemberOf<decltype(Slot)>::Type>
struct Forwarder;
template <auto Slot, class R, class... Params>
struct Forwarder<Slot, R (*)(Params...)> {
    static const auto& Table() { return MemberOf<decltype(Slot)>::ClassType::Installed(); }

    static R AsReceived(Params... arguments) { return Table().Call(Slot, arguments...); }

    static R HoldingReferences(Params... arguments) {
        return HoldThenCall(std::index_sequence_for<Params...>{}, arguments...);
    }
    template <size_t... I>
    static R HoldThenCall(std::index_sequence<I...>, Params... arguments) {
        std::tuple<Params...> held{};
        (HoldArgument(&std::get<I>(held), arguments), ...);
        return Table().Call(Slot, std::get<I>(held)...);
    }

    template <class Front = std::make_index_sequence<sizeof...(Params) - 1>>
    struct Raising;
    template <size_t... I>
    struct Raising<std::index_sequence<I...>> {
        static R Call(std::tuple_element_t<I, std::tuple<Params...>>... arguments) {
            return Script_CallWithErrorPair(
                [&](ScriptError* error) { return Table().Call(Slot, arguments..., error); });
        }
    };
};

template <auto Field, class Result>
struct Accessor;
template <class Object, class T, T Object::*Field, class Result>
struct Accessor<Field, Result> {
    static Result Get(const Object* self) {
        Script_RequireObject(self, "self");
        return static_cast<Result>(self->*Field);
    }
    static void Set(Object* self, T value) {
        Script_RequireObject(self, "self");
        self->*Field = value;
    }
};

}  // namespace entry_point_shapes_internal

// The forwarder shape over a routine installed in a slot of a routine table
// (a struct of optional function pointers another layer fills, whose static
// Installed() names its hook slot). An entry point is defined as one of
// these, so its parameters are the slot's and are written once:
//   Script_ForwardToSlot                   passes the arguments unchanged and
//                                          answers the routine's result, or
//                                          the result type's zero while the
//                                          slot is empty;
//   Script_ForwardToSlotRaising            for a routine whose last parameter
//                                          is the error record: the entry
//                                          point leaves it out, hands over a
//                                          zeroed pair and raises it when the
//                                          routine filled it;
//   Script_ForwardToSlotHoldingReferences  holds each managed reference in a
//                                          barriered local slot for the call,
//                                          so a collection during the routine
//                                          keeps it.
//   inline constexpr auto& Thing_Forward = Script_ForwardToSlot<&ThingRoutines::forward>;
template <auto Slot>
inline constexpr auto& Script_ForwardToSlot = entry_point_shapes_internal::Forwarder<Slot>::AsReceived;
template <auto Slot>
inline constexpr auto& Script_ForwardToSlotRaising =
    entry_point_shapes_internal::Forwarder<Slot>::template Raising<>::Call;
template <auto Slot>
inline constexpr auto& Script_ForwardToSlotHoldingReferences =
    entry_point_shapes_internal::Forwarder<Slot>::HoldingReferences;

// The field-accessor shape of a method on a native self: the self is checked
// (a null self raises the null-reference error for "self"), then one field is
// read, as the entry point's result type (a flag byte reads as a bool), or
// written.
//   inline constexpr auto& Thing_GetCount = Script_GetSelfField<&Thing::count>;
//   inline constexpr auto& Thing_IsOn = Script_GetSelfField<&Thing::on, bool>;
template <auto Field, class Result = typename entry_point_shapes_internal::MemberOf<decltype(Field)>::Type>
inline constexpr auto& Script_GetSelfField = entry_point_shapes_internal::Accessor<Field, Result>::Get;
template <auto Field>
inline constexpr auto& Script_SetSelfField = entry_point_shapes_internal::Accessor<
    Field, typename entry_point_shapes_internal::MemberOf<decltype(Field)>::Type>::Set;

// Raise an argument error or a plain exception built from the message; they
// never return.
[[noreturn]] void Script_RaiseArgumentError(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void Script_RaiseException(const char* message);

// The property-setter shape for bools: stored as 0 or 1.
inline uint8_t Script_NormaliseBool(uint32_t value) { return (value & 0xFF) != 0 ? 1 : 0; }

// The property-setter shape: store the value, then, when change tracking is
// on, run the change-notification sequence on the owner.
template <class T, class V>
void Script_StoreTracked(EngineObject* owner, T& field, V value) {
    field = static_cast<T>(value);
    ChangeNotify_Fire(owner);
}

// The object-reference getter shape: 0 gives null, otherwise the object's
// cached wrapper (made on first use); an id that no longer resolves is null.
inline ScriptObject* Script_ObjectFromId(int32_t instanceId) {
    return InstanceId_ToManagedWrapper(instanceId);
}

// The object-reference setter shape: the wrapper's instance id (0 for null)
// stored, then the change-notification sequence.
inline void Script_StoreReference(EngineObject* owner, int32_t& field, ScriptObject* wrapper) {
    field = ManagedWrapper_ToInstanceId(wrapper);
    ChangeNotify_Fire(owner);
}

// The constructor shape: the managed self held in a local root, the native
// object made by create(), registered as a new instance, set up and bound to
// the wrapper, then set up again with the post-load mode.
inline constexpr int32_t kScriptConstructSetUpMode = 4;
template <class Create>
auto* Script_ConstructForWrapper(ScriptObject* managed, Create&& create,
                                 int32_t setUpMode = kScriptConstructSetUpMode) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    Script_RequireObject(self, "self");
    auto* native = std::forward<Create>(create)();
    Object_RegisterNewInstance(native);
    EngineObject_SetUp(native);
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, self, native);
    EngineObject_SetUpWithMode(native, setUpMode);
    return native;
}

// The struct-by-reference shape: the native record built with its defaults,
// filled from the managed struct, handed to the call, and converted back
// into the managed struct when the call leaves the write-back flag set.
template <class Native, class Managed>
struct StructHolder {
    Managed* managed;
    Native native;
    bool writeBack;

    template <class In>
    StructHolder(Managed* source, In&& fromManaged) : managed(source), native{}, writeBack(true) {
        if (managed != nullptr) std::forward<In>(fromManaged)(&native, managed);
    }
    template <class Out>
    void Finish(Out&& toManaged) {
        if (managed != nullptr && writeBack) std::forward<Out>(toManaged)(managed, &native);
    }
};

// ---------------------------------------------------------------------------
// The catalogue shapes.

using StringArgCall = ScriptTextArg;
template <auto Function>
using ForwardingStub = ScriptForwarder<Function>;

// A string argument as the engine operation takes it: inline text is
// 31 - last byte long, heap text carries its own length.
EngineStringView StringArgCall_View(const ShortString& text);

// The handle form of a target: word 0 of the record is the native object.
template <class T>
T* NativePtrHandle_Target(const NativePtrHandle* handle) {
    return static_cast<T*>(handle->native);
}

namespace entry_point_shapes_internal {

template <class T>
T NormaliseStored(T value) {
    if constexpr (std::is_same_v<T, bool>) {
        return static_cast<uint8_t>(value) != 0;
    } else {
        return value;
    }
}

template <auto Field, class Result>
struct CatalogueField;
template <class Object, class T, T Object::*Field, class Result>
struct CatalogueField<Field, Result> {
    static Result Get(const Object* self) { return static_cast<Result>(self->*Field); }
    static void Set(Object* self, T value) { self->*Field = NormaliseStored(value); }
    static void Copy(const Object* self, T* out) { *out = self->*Field; }
    static Result GetThroughHandle(const NativePtrHandle* handle) {
        return Get(NativePtrHandle_Target<const Object>(handle));
    }
};

template <auto Value>
struct Constant {
    static decltype(Value) Get() { return Value; }
};

}  // namespace entry_point_shapes_internal

// One field of the target read (as the entry point's result type) or, for a
// handle target, of the object its word 0 names; no checks.
template <auto Field, class Result = typename entry_point_shapes_internal::MemberOf<decltype(Field)>::Type>
inline constexpr auto& FieldGetter = entry_point_shapes_internal::CatalogueField<Field, Result>::Get;
template <auto Field, class Result = typename entry_point_shapes_internal::MemberOf<decltype(Field)>::Type>
inline constexpr auto& FieldGetterOfHandle =
    entry_point_shapes_internal::CatalogueField<Field, Result>::GetThroughHandle;
// One field stored (a bool as 0 or 1); no comparison, no notification.
template <auto Field>
inline constexpr auto& FieldSetter = entry_point_shapes_internal::CatalogueField<
    Field, typename entry_point_shapes_internal::MemberOf<decltype(Field)>::Type>::Set;
// A record field copied whole through the out address given last.
template <auto Field>
inline constexpr auto& RecordGetter = entry_point_shapes_internal::CatalogueField<
    Field, typename entry_point_shapes_internal::MemberOf<decltype(Field)>::Type>::Copy;
// An entry point an interface requires that has nothing to do but answer.
template <auto Value>
inline constexpr auto& ConstantStub = entry_point_shapes_internal::Constant<Value>::Get;

// The bool byte of an argument: any nonzero byte is true.
inline bool Script_BoolArgument(uint8_t byte) { return byte != 0; }

// How a notifying setter decides that nothing changed.
enum class SetterCompare : uint8_t {
    None,     // always store
    Exact,    // ordered equality: a NaN always counts as a change
    Epsilon,  // |stored - new| <= epsilon
};

template <class T>
struct SetterBounds {
    T lower;
    T upper;
};

// The lower bound by an ordered test first, then the smaller of the upper
// bound and the value: a NaN passes unchanged.
template <class T>
T SetterBounds_Clamp(const SetterBounds<T>& bounds, T value) {
    if (bounds.lower > value) return bounds.lower;
    return bounds.upper < value ? bounds.upper : value;
}

struct NoApplyStep {
    void operator()() const {}
};

// The property setter: clamp when bounds are given, return early when the
// comparison finds nothing changed, store, run the change-notification
// sequence on the owner when change tracking is on, then the apply step.
template <class T, class Apply = NoApplyStep>
void NotifyingSetter(EngineObject* owner, T& field, std::type_identity_t<T> value,
                     const SetterBounds<std::type_identity_t<T>>* bounds = nullptr,
                     SetterCompare compare = SetterCompare::None, std::type_identity_t<T> epsilon = T{},
                     Apply&& apply = Apply{}) {
    if constexpr (std::is_arithmetic_v<T>) {
        if (bounds != nullptr) value = SetterBounds_Clamp(*bounds, value);
        if (compare == SetterCompare::Exact && field == value) return;
        if constexpr (std::is_floating_point_v<T>) {
            if (compare == SetterCompare::Epsilon && std::abs(field - value) <= epsilon) return;
        }
    } else {
        (void)bounds;
        (void)epsilon;
        if (compare == SetterCompare::Exact && field == value) return;
    }
    field = value;
    ChangeNotify_Fire(owner);
    std::forward<Apply>(apply)();
}

// An engine object handed to the script: null for null, else the cached
// wrapper, made on first return.
ScriptObject* ObjectResult(EngineObject* object);

// An object reference kept as an instance id: the getter resolves it (0 is
// null without a lookup; an id that names nothing live is null), the setter
// stores the argument's id (0 for null) and notifies.
struct ObjectReferenceProperty {
    static ScriptObject* Get(int32_t instanceId) { return Script_ObjectFromId(instanceId); }
    static void Set(EngineObject* owner, int32_t& field, const EngineObject* object) {
        field = object != nullptr ? object->instanceId : 0;
        ChangeNotify_Fire(owner);
    }
};

// A ShortString result as a managed string in the slot: the runtime's empty
// string for empty text.
inline ScriptObject** StringResult(ScriptObject** slot, const ShortString& text) {
    return ShortString_ToScriptString(slot, &text);
}

// A text result as UTF-16 through the out address given last: an absent
// text gives {null, 0}, an empty one length 0; the buffer passes to the
// caller.
inline void Utf16Result(ScriptStringView* out, const char* text) { ScriptText_SetResult(out, text); }
inline void Utf16Result(ScriptStringView* out, const ShortString& text) { ScriptText_SetResult(out, text); }

// A new managed array of the element class filled from the native array:
// references through the barrier (fill(slot, element)), plain elements by
// plain stores; the native array is freed afterwards. The array is held in
// the slot for the whole fill, so a collection during it keeps the array.
template <class T, class Fill>
ScriptObject** ManagedArrayResult(ScriptObject** slot, ScriptClass* elementClass, LabeledArray<T>* native,
                                  Fill&& fill) {
    ScriptSlot_Store(slot, nullptr);
    const uint64_t count = native->count;
    ScriptSlot_Store(slot, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), elementClass,
                                                     static_cast<uint32_t>(count)));
    if (*slot != nullptr) {
        const uint32_t elementSize = g_scriptRuntime.ScriptRuntime_ArrayElementSize(*slot);
        for (uint64_t i = 0; i < count; ++i) {
            void* element = ScriptArray_Data(*slot) + i * elementSize;
            fill(element, native->data[i]);
        }
    }
    LabeledArray_FreeAndReset(*native);
    return slot;
}

// The engine operation reports failure through the slot it is given: the
// result is written first, then the error raised.
template <class Body>
auto ErrorSlotCall(Body&& body) {
    return Script_CallWithErrorPair(std::forward<Body>(body));
}

// An entry point that checks its own arguments. check(ScriptError*) runs the
// checks in order and fills the slot with the first failure; call() runs
// only when none failed; fallback is the result after a failure. The error
// is raised once every local of body is gone.
template <class Check, class Call, class Result>
Result ValidatedCall(Check&& check, Call&& call, Result fallback) {
    ScriptError error{};
    Result result = fallback;
    {
        if (!std::forward<Check>(check)(&error)) result = std::forward<Call>(call)();
    }
    Script_RaiseIfPending(error);
    return result;
}
// Records a failed check: the builder's record copied into the slot.
inline bool ValidatedCall_Fail(ScriptError* slot, const ScriptError& built) {
    ScriptRefPair_Assign(slot, &built);
    return true;
}

// A managed reference argument that must not be null: held in a barriered
// local; null raises the null-reference error naming the argument.
ScriptObject* NullArgumentCheck(ScriptObject** local, ScriptObject* argument, const char* message);

// A managed type object argument: the runtime class it names, null for a
// null type object.
ScriptClass* TypeArgument(ScriptObject** local, ScriptObject* typeObject);

}  // namespace orrery
