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
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/strings/short_string.h"
#include "core/containers/labeled_array.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_ref.h"
#include "objects/types/class_record.h"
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

// Entry points kept in namespace script beside the engine operation of the
// same name, when the entry point is that operation, arguments unchanged.
namespace script {
template <auto Function>
inline constexpr auto& Forward = ScriptForwarder<Function>::Call;
}  // namespace script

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
// A function address a script passes or puts in a record: null passes (the
// entry point says what a missing one means); any other must lie in a
// loaded module's code, or the call is the argument error, naming what the
// address was to be ("callback", "job's body"), and nothing is called.
// The check fills the error and answers false, for entry points that hand
// errors back in a record; the require form raises it.
bool Script_CheckCodeOrNull(const void* address, const char* what, ScriptError* error);
void Script_RequireCodeOrNull(const void* address, const char* what = "callback");

// Settings that end in matrices, bounds or a simulation refuse what would
// poison them, with the argument error naming the argument; the state is
// left as it was. One test inline, the raise out of line.
inline constexpr char kScriptNotANumberMessage[] = "The value passed as '%s' is not a number";
inline constexpr char kScriptNotFiniteMessage[] = "The value %g passed as '%s' is not a finite number";
[[noreturn]] void Script_RaiseNotFinite(float value, const char* argument);
inline void Script_RequireNumber(float value, const char* argument) {
    if (std::isnan(value)) [[unlikely]]
        Script_RaiseNotFinite(value, argument);
}
inline void Script_RequireFinite(float value, const char* argument) {
    if (!std::isfinite(value)) [[unlikely]]
        Script_RaiseNotFinite(value, argument);
}

// The native object of a managed wrapper argument: a null wrapper or one
// whose object is gone raises the null-reference error for the argument, an
// object outside the class raises the argument error (neither returns).
inline constexpr const char kScriptWrongClassMessage[] = "The object passed as '%s' is not a %s";
template <class T>
T* Script_NativeOfClass(ScriptObject* wrapper, const ClassRecord* record, const char* argument) {
    EngineObject* native = ManagedToNativeObject(wrapper);
    Script_RequireObject(native, argument);
    if (!ClassRecord_Contains(record, Object_ClassIndex(native)))
        Script_RaiseArgumentError(kScriptWrongClassMessage, argument, record->name);
    return static_cast<T*>(native);
}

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
    ManagedObject_RequireWrapperToBind(self, "self");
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
// The same for an object reference: ResolveInstanceId, null for none.
ScriptObject* ObjectResult(const InstanceIdRef& ref);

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
// The same for a record result: the result, or the fallback after a failed
// check, is written through the out address before the error is raised.
template <class Check, class Call, class Result>
void ValidatedCall(Result* out, Check&& check, Call&& call, const Result& fallback) {
    ScriptError error{};
    {
        if (!std::forward<Check>(check)(&error))
            *out = std::forward<Call>(call)();
        else
            *out = fallback;
    }
    Script_RaiseIfPending(error);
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


// ---------------------------------------------------------------------------
// The entry-point forms of the handle-based bindings (2D physics and the
// component classes after them). An entry point is one line over
// ScriptEntry / ScriptOutEntry / ScriptObjectEntry or their static forms,
// naming its engine operation, its target form and one argument form per
// further parameter:
//
//   inline constexpr auto& BodyHandle_SetAwake =
//       ScriptEntry<&Body_SetAwake, TargetWord, ArgFlag>::Call;
//   inline constexpr auto& BodyHandle_GetPosition =
//       ScriptOutEntry<&Body_GetPosition, TargetWord>::Call;   // (area, T) -> area, copied to out
//
// Target forms: TargetWord, the address of the managed target value whose
// first word (8 bytes: a wrapper's native object, a 64-bit handle or a whole
// 8-byte value; 4 bytes: a 32-bit world handle) is the engine operation's
// first argument; TargetNative, the native object itself. Neither is tested.
// Argument forms: ArgSame (unchanged), ArgFlag (any nonzero byte is 1, in
// whatever position), ArgWiden16 (16 bits widened with zeros), ArgByValue (a
// 4- or 8-byte structure read from its address), ArgLocalCopy (a structure
// copied into the entry point's own frame, its copy's address passed),
// ArgObject (an engine object or null as the address of an InstanceIdRef
// holding its id, 0 for null), ArgManagedRef (a managed reference stored
// into a barriered local slot first, the slot's value passed), ArgString (a
// string view as a label-1 ShortString, null units giving a null text; the
// temporary is freed when the call returns).

namespace entry_point_forms {

// What a form gives the engine parameter P from the managed argument: Held
// is built from the managed argument for the call and get() answers P.
template <class Form, class P>
struct Arg;

template <class T>
T ReadWord(const void* address) {
    T value;
    std::memcpy(&value, address, sizeof(T));
    return value;
}

}  // namespace entry_point_forms

struct ArgSame;
struct ArgFlag;
struct ArgWiden16;
struct ArgByValue;
struct ArgLocalCopy;
struct ArgObject;
struct ArgManagedRef;
struct ArgString;

namespace entry_point_forms {

template <class P>
struct Arg<ArgSame, P> {
    using Managed = P;
    struct Held {
        P value;
        P get() const { return value; }
    };
};
template <class P>
struct Arg<ArgFlag, P> {
    using Managed = uint8_t;
    struct Held {
        uint8_t byte;
        P get() const { return static_cast<P>(byte != 0 ? 1 : 0); }
    };
};
template <class P>
struct Arg<ArgWiden16, P> {
    static_assert(sizeof(P) >= 4, "widened into a 32- or 64-bit parameter");
    using Managed = uint16_t;
    struct Held {
        uint16_t value;
        P get() const { return static_cast<P>(static_cast<uint32_t>(value)); }
    };
};
template <class P>
struct Arg<ArgByValue, P> {
    static_assert(sizeof(P) == 4 || sizeof(P) == 8, "4- or 8-byte structures are read by value");
    using Managed = const P*;
    struct Held {
        const P* address;
        P get() const { return ReadWord<P>(address); }
    };
};
template <class T>
struct Arg<ArgLocalCopy, const T*> {
    using Managed = const T*;
    struct Held {
        T copy;
        explicit Held(const T* address) { std::memcpy(static_cast<void*>(&copy), address, sizeof(T)); }
        const T* get() const { return &copy; }
    };
};
template <>
struct Arg<ArgObject, const InstanceIdRef*> {
    using Managed = const EngineObject*;
    struct Held {
        InstanceIdRef ref;
        explicit Held(const EngineObject* object) : ref{object != nullptr ? object->instanceId : 0} {}
        const InstanceIdRef* get() const { return &ref; }
    };
};
template <>
struct Arg<ArgManagedRef, ScriptObject*> {
    using Managed = ScriptObject*;
    struct Held {
        ScriptObject* slot = nullptr;
        explicit Held(ScriptObject* reference) { ScriptText_HoldReference(&slot, reference); }
        ScriptObject* get() const { return slot; }
    };
};
// The engine receives the ShortString, or null for a view without units.
template <>
struct Arg<ArgString, const ShortString*> {
    using Managed = const ScriptStringView*;
    struct Held {
        ScriptStringArg arg;
        bool present;
        explicit Held(const ScriptStringView* view) : present(ScriptText_HasData(view)) {
            ScriptStringArg_Init(&arg, present ? const_cast<ScriptStringView*>(view) : nullptr);
            if (present) ScriptStringArg_Marshal(&arg);
        }
        ~Held() { ShortString_Destroy(arg.text); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        const ShortString* get() const { return present ? &arg.text : nullptr; }
    };
};

template <class Form, class P>
using ManagedOf = typename Arg<Form, P>::Managed;
template <class Form, class P>
using HeldOf = typename Arg<Form, P>::Held;

template <class Target, class P>
struct TargetOf;

}  // namespace entry_point_forms

struct TargetWord;
struct TargetNative;

namespace entry_point_forms {

template <class P>
struct TargetOf<TargetWord, P> {
    static_assert(sizeof(P) == 8 || sizeof(P) == 4, "a 64-bit or a 32-bit target word");
    using Managed = const void*;
    static P Read(const void* address) { return ReadWord<P>(address); }
};
template <class P>
struct TargetOf<TargetNative, P> {
    using Managed = P;
    static P Read(P object) { return object; }
};

template <auto Operation, class Target, class... Forms>
struct Entry;
template <class R, class T, class... Params, R (*Operation)(T, Params...), class Target, class... Forms>
struct Entry<Operation, Target, Forms...> {
    static_assert(sizeof...(Params) == sizeof...(Forms), "one form per further parameter");
    static R Call(typename TargetOf<Target, T>::Managed target, ManagedOf<Forms, Params>... arguments) {
        return Operation(TargetOf<Target, T>::Read(target), HeldOf<Forms, Params>{arguments}.get()...);
    }
};

template <auto Operation, class... Forms>
struct StaticEntry;
template <class R, class... Params, R (*Operation)(Params...), class... Forms>
struct StaticEntry<Operation, Forms...> {
    static_assert(sizeof...(Params) == sizeof...(Forms), "one form per parameter");
    static R Call(ManagedOf<Forms, Params>... arguments) {
        return Operation(HeldOf<Forms, Params>{arguments}.get()...);
    }
};

// The structure result is built in the entry point's own area (the engine
// operation gets its address first and returns where the result lies), then
// copied whole to the out address the managed caller passes last.
template <auto Operation, class Target, class... Forms>
struct OutEntry;
template <class R, class T, class... Params, R* (*Operation)(R*, T, Params...), class Target, class... Forms>
struct OutEntry<Operation, Target, Forms...> {
    static_assert(sizeof...(Params) == sizeof...(Forms), "one form per further parameter");
    static void Call(typename TargetOf<Target, T>::Managed target, ManagedOf<Forms, Params>... arguments, R* out) {
        R area{};
        const R* result = Operation(&area, TargetOf<Target, T>::Read(target), HeldOf<Forms, Params>{arguments}.get()...);
        std::memcpy(static_cast<void*>(out), result, sizeof(R));
    }
};
template <auto Operation, class... Forms>
struct StaticOutEntry;
template <class R, class... Params, R* (*Operation)(R*, Params...), class... Forms>
struct StaticOutEntry<Operation, Forms...> {
    static_assert(sizeof...(Params) == sizeof...(Forms), "one form per parameter");
    static void Call(ManagedOf<Forms, Params>... arguments, R* out) {
        R area{};
        const R* result = Operation(&area, HeldOf<Forms, Params>{arguments}.get()...);
        std::memcpy(static_cast<void*>(out), result, sizeof(R));
    }
};

// The object result: the engine's InstanceIdRef (in the entry point's area)
// resolved; null for none, else the object's cached wrapper, made on first
// return.
template <auto Operation, class Target, class... Forms>
struct ObjectEntry;
template <class T, class... Params, InstanceIdRef* (*Operation)(InstanceIdRef*, T, Params...), class Target,
          class... Forms>
struct ObjectEntry<Operation, Target, Forms...> {
    static ScriptObject* Call(typename TargetOf<Target, T>::Managed target, ManagedOf<Forms, Params>... arguments) {
        InstanceIdRef area{0};
        const InstanceIdRef* result =
            Operation(&area, TargetOf<Target, T>::Read(target), HeldOf<Forms, Params>{arguments}.get()...);
        return ObjectResult(*result);
    }
};

}  // namespace entry_point_forms

// Forwarders and one-call wrappers with a target (see the forms above).
template <auto Operation, class Target, class... Forms>
using ScriptEntry = entry_point_forms::Entry<Operation, Target, Forms...>;
template <auto Operation, class Target, class... Forms>
using ScriptOutEntry = entry_point_forms::OutEntry<Operation, Target, Forms...>;
template <auto Operation, class Target, class... Forms>
using ScriptObjectEntry = entry_point_forms::ObjectEntry<Operation, Target, Forms...>;
// Static entry points: no target.
template <auto Operation, class... Forms>
using ScriptStaticEntry = entry_point_forms::StaticEntry<Operation, Forms...>;
template <auto Operation, class... Forms>
using ScriptStaticOutEntry = entry_point_forms::StaticOutEntry<Operation, Forms...>;

// The UTF-16 result record {code units; 32-bit count}, filled from UTF-8
// text (label 1) and copied to the caller's out address.
using Utf16ResultRecord = ScriptStringView;

// A logged failure of a binding entry point: the formatted message filed
// with the check's source line, the mode word and the instance id of the
// object concerned (0 for none); the formatted text is freed before the
// return. The caller goes on or returns with no effect.
// The mode words: 2D physics failures, failed component and grid lookups
// (with the object's id), the physics settings' warning.
inline constexpr int32_t kLogModePhysics = 0x200;
inline constexpr int32_t kLogModeLookup = 1;
inline constexpr int32_t kLogModeSettingsWarning = 4;
void Binding_LogError(const char* file, int32_t line, int32_t mode, int32_t instanceId, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

}  // namespace orrery
