/*
 * Turns UTF-16 parameter names into ids and reads or writes parameters by those ids. A call hashes
 * the name through the nameToId hook; setters then hand component and id to a hook, while getters
 * find the live controller and call it directly. The engine's hooks narrow the controller to
 * ParameterController and look for the slot there. That class keeps the slots in an array and
 * computes ids from UTF-8 names, so the UTF-16 path converts to UTF-8 before hashing to arrive at
 * the same id.
 */
#include "animation/named_parameters.h"

#include <cmath>
#include <cstring>

#include "core/hashing/crc32.h"
#include "core/memory/memory_label.h"
#include "core/strings/utf8.h"

namespace orrery {

ORRERY_HOOK_SLOT(ParameterServiceHooks, g_parameterServiceHooks, ParameterService,
                 ORRERY_HOOK_FIELD(ParameterServiceHooks, nameToId),
                 ORRERY_HOOK_FIELD(ParameterServiceHooks, setFloat),
                 ORRERY_HOOK_FIELD(ParameterServiceHooks, setFloatDamped),
                 ORRERY_HOOK_FIELD(ParameterServiceHooks, setInteger),
                 ORRERY_HOOK_FIELD(ParameterServiceHooks, setBool),
                 ORRERY_HOOK_FIELD(ParameterServiceHooks, setTrigger),
                 ORRERY_HOOK_FIELD(ParameterServiceHooks, resetTrigger),
                 ORRERY_HOOK_FIELD(ParameterServiceHooks, query))

namespace {

constexpr uint32_t kReplacementCharacter = 0xFFFD;
constexpr size_t kInlineNameBytes = 128;

// The next code point of the UTF-16 text; an unpaired surrogate is U+FFFD.
uint32_t NextCodePoint(const char16_t*& cursor, const char16_t* end) {
    // The cursor must not be at the end on entry. One unit is consumed here in each case, so the
    // caller's loop moves forward.
    const uint32_t unit = *cursor++;
    if (unit < 0xD800 || unit > 0xDFFF) return unit;
    // The end is tested before the second unit is read. D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (unit < 0xDC00 && cursor != end && *cursor >= 0xDC00 && *cursor <= 0xDFFF) {
        const uint32_t low = *cursor++;
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    // Just the unpaired unit has been consumed: D800 followed by 'A' gives U+FFFD, and the next
    // call gives 'A'.
    return kReplacementCharacter;
}

// Null if the component has no live controller or if its controller is of another class; setters
// answer both with kParameterUnavailable.
ParameterController* EngineController(const ParameterComponent* component) {
    return dynamic_cast<ParameterController*>(ParameterComponent_Controller(component));
}

// A setter's slot: the controller's parameter of that id and type that no
// curve drives, or the status that refuses it.
ParameterStatus Writable(ParameterComponent* component, int32_t id, ParameterType type, ParameterSlot** out) {
    // The slot is written to out after all the checks have passed, so a refused setter leaves the
    // parameter as it was.
    ParameterController* controller = EngineController(component);
    if (controller == nullptr) return kParameterUnavailable;
    ParameterSlot* slot = controller->Find(id);
    if (slot == nullptr) return kParameterNotFound;
    if (slot->type != type) return kParameterWrongType;
    if (slot->driven != 0) return kParameterDriven;
    *out = slot;
    return kParameterOk;
}

// The type and the store function are template arguments, so each instantiation is a plain
// function with the signature its hook needs.
template <ParameterType Type, class T, void (*Store)(ParameterSlot*, T)>
ParameterStatus Set(ParameterComponent* component, int32_t id, T value) {
    ParameterSlot* slot = nullptr;
    const ParameterStatus status = Writable(component, id, Type, &slot);
    if (status == kParameterOk) Store(slot, value);
    return status;
}
void StoreFloat(ParameterSlot* slot, float value) { slot->floatValue = value; }
void StoreInt(ParameterSlot* slot, int32_t value) { slot->intValue = value; }
// Bools and triggers share intValue with the integers and are kept as 0 or 1; the slot's type
// tells them apart.
void StoreBool(ParameterSlot* slot, bool value) { slot->intValue = value ? 1 : 0; }

// Moves towards the value by the share of the damping time that passed;
// no damping time stores the value.
ParameterStatus EngineSetFloatDamped(ParameterComponent* component, int32_t id, float value, float dampTime,
                                     float deltaTime) {
    ParameterSlot* slot = nullptr;
    const ParameterStatus status = Writable(component, id, ParameterType::Float, &slot);
    if (status != kParameterOk) return status;
    // Written as a negation so that a NaN damping time also takes this branch instead of reaching
    // the division.
    if (!(dampTime > 0.0f)) {
        slot->floatValue = value;
    } else {
        // With deltaTime equal to dampTime the share is 1 - 1/e, about 0.632, so 0 moves to about
        // 6.32 on the way to 10. Two half steps leave the same remainder as one full step, apart
        // from rounding, so the result does not depend on the frame rate. A deltaTime of zero
        // changes nothing.
        const float share = 1.0f - std::exp(-deltaTime / dampTime);
        slot->floatValue += (value - slot->floatValue) * share;
    }
    return status;
}

ParameterStatus EngineSetTrigger(ParameterComponent* component, int32_t id) {
    return Set<ParameterType::Trigger, bool, &StoreBool>(component, id, true);
}
ParameterStatus EngineResetTrigger(ParameterComponent* component, int32_t id) {
    return Set<ParameterType::Trigger, bool, &StoreBool>(component, id, false);
}

// Takes a controller rather than a component, as Parameter_Query has already resolved it; a driven
// parameter is reported by status, not refused.
ParameterStatus EngineQuery(AnimationController* controller, int32_t id) {
    auto* engine = dynamic_cast<ParameterController*>(controller);
    if (engine == nullptr) return kParameterUnavailable;
    const ParameterSlot* slot = engine->Find(id);
    if (slot == nullptr) return kParameterNotFound;
    return slot->driven != 0 ? kParameterDriven : kParameterOk;
}

int32_t EngineNameToId(const ParameterName* name) {
    // A null name gets the same id as an empty one, so the lookup goes on without a special case.
    return name == nullptr ? ParameterName_ToId(nullptr, 0) : ParameterName_ToId(name->data, name->length);
}

// Going through the hook means that a replaced nameToId takes effect for setters, getters and the
// query alike.
int32_t Id(const ParameterName* name) { return g_parameterServiceHooks->nameToId(name); }

// The getters' shape: the id first, then the live controller (else status
// 64 and the initial value), then its own slot; the value as it left it.
template <class T, ParameterStatus (AnimationController::*Get)(int32_t, T*)>
T GetValue(ParameterComponent* component, const ParameterName* name) {
    // The name is resolved before the controller is looked up, so the nameToId hook is called even
    // when no controller is live.
    const int32_t id = Id(name);
    T value{};
    AnimationController* controller = ParameterComponent_Controller(component);
    // The status is dropped, so a caller can't tell a missing parameter from one that holds zero.
    if (controller != nullptr) (controller->*Get)(id, &value);
    return value;
}

}  // namespace

AnimationController* ParameterComponent_Controller(const ParameterComponent* component) {
    // The component itself must not be null. Without a bound controller or a layer the handle
    // isn't looked at.
    if (component->boundControllerCount == 0 || component->layerCount == 0) return nullptr;
    const NodeHandle* handle = component->controllerHandle;
    // Validity is tested before the entry is followed, since a handle can outlast its node.
    if (handle == nullptr || !NodeHandle_IsValid(*handle)) return nullptr;
    return static_cast<AnimationController*>(handle->entry->target.load(std::memory_order_acquire));
}

ParameterServiceHooks ParameterService_EngineHooks() {
    // Matched to the fields by position. The set and reset trigger functions share a signature, so
    // the compiler would not notice if the two were swapped.
    return {&EngineNameToId,
            &Set<ParameterType::Float, float, &StoreFloat>,
            &EngineSetFloatDamped,
            &Set<ParameterType::Integer, int32_t, &StoreInt>,
            &Set<ParameterType::Bool, bool, &StoreBool>,
            &EngineSetTrigger,
            &EngineResetTrigger,
            &EngineQuery};
}

int32_t ParameterName_ToId(const char16_t* units, int32_t length) {
    if (units == nullptr || length <= 0) return static_cast<int32_t>(Crc32_Hash("", 0));
    // At most three UTF-8 bytes per UTF-16 unit (a pair gives four for two).
    const size_t capacity = static_cast<size_t>(length) * 3;
    char inlineBytes[kInlineNameBytes];
    // A name of 42 units needs at most 126 bytes and stays on the stack; 43 units could need 129
    // and take a temporary allocation.
    char* bytes = capacity <= kInlineNameBytes
                      ? inlineBytes
                      : static_cast<char*>(MemoryLabel_Allocate(capacity, 1, kMemoryLabelTemp, __FILE__, __LINE__));
    char* end = bytes;
    // The loop can test for equality because NextCodePoint takes a second unit only if it lies
    // before the end.
    for (const char16_t *cursor = units, *last = units + length; cursor != last;)
        end = Utf8EncodeCodePoint(NextCodePoint(cursor, last), end);
    // Hashes the bytes written, not the capacity: U+00E9 counts as two bytes although three were
    // reserved.
    const uint32_t hash = Crc32_Hash(bytes, static_cast<size_t>(end - bytes));
    // The pointer itself records which buffer was used; the stack one must not be released.
    if (bytes != inlineBytes) MemoryLabel_Release(bytes, kMemoryLabelTemp, __FILE__, __LINE__);
    return static_cast<int32_t>(hash);
}

// The setters return nothing, so a status from the hook, such as a driven or unknown parameter,
// goes no further.
void Parameter_SetFloat(ParameterComponent* component, const ParameterName* name, float value) {
    g_parameterServiceHooks->setFloat(component, Id(name), value);
}
void Parameter_SetFloatDamped(ParameterComponent* component, const ParameterName* name, float value,
                              float dampTime, float deltaTime) {
    g_parameterServiceHooks->setFloatDamped(component, Id(name), value, dampTime, deltaTime);
}
void Parameter_SetInteger(ParameterComponent* component, const ParameterName* name, int32_t value) {
    g_parameterServiceHooks->setInteger(component, Id(name), value);
}
void Parameter_SetBool(ParameterComponent* component, const ParameterName* name, bool value) {
    g_parameterServiceHooks->setBool(component, Id(name), value);
}
void Parameter_SetTrigger(ParameterComponent* component, const ParameterName* name) {
    g_parameterServiceHooks->setTrigger(component, Id(name));
}
void Parameter_ResetTrigger(ParameterComponent* component, const ParameterName* name) {
    g_parameterServiceHooks->resetTrigger(component, Id(name));
}

float Parameter_GetFloat(ParameterComponent* component, const ParameterName* name) {
    return GetValue<float, &AnimationController::GetFloat>(component, name);
}
int32_t Parameter_GetInteger(ParameterComponent* component, const ParameterName* name) {
    return GetValue<int32_t, &AnimationController::GetInteger>(component, name);
}
// The controller reports bools as a byte, and triggers can be read this way too.
bool Parameter_GetBool(ParameterComponent* component, const ParameterName* name) {
    return GetValue<uint8_t, &AnimationController::GetBool>(component, name) != 0;
}

bool Parameter_Query(ParameterComponent* component, const ParameterName* name) {
    const int32_t id = Id(name);
    AnimationController* controller = ParameterComponent_Controller(component);
    // The query hook is not called without a live controller. An unknown id also gives false, as
    // just kParameterDriven counts as true.
    if (controller == nullptr) return false;
    return g_parameterServiceHooks->query(controller, id) == kParameterDriven;
}

ParameterController::ParameterController(uint16_t label) { LabeledArray_Init(slots, label); }

// The slots array is set up and freed by hand, while the names clean up after themselves.
ParameterController::~ParameterController() { LabeledArray_FreeAndReset(slots); }

// The zeroed slot starts at value 0 and not driven. Use the returned pointer before the next Add,
// as growing the array may move the slots. Names are not checked for duplicates: Find gives the
// first slot with an id.
ParameterSlot* ParameterController::Add(const char* name, ParameterType type) {
    ParameterSlot slot{};
    slot.id = static_cast<int32_t>(Crc32_Hash(name, std::strlen(name)));
    slot.type = type;
    // Added together with the slot, so that a name and its slot share one index.
    names.emplace_back(name);
    return &LabeledArray_PushBack(slots, slot);
}

ParameterSlot* ParameterController::Find(int32_t id) {
    // A linear search in order of adding; the pointer refers into the array, so writes through it
    // change the parameter.
    for (uint64_t i = 0; i < slots.count; ++i)
        if (slots.data[i].id == id) return &slots.data[i];
    return nullptr;
}

ParameterStatus ParameterController::GetFloat(int32_t id, float* out) {
    const ParameterSlot* slot = Find(id);
    if (slot == nullptr) return kParameterNotFound;
    // The type must match exactly, with no conversion: an integer read as a float is refused, and
    // out keeps what it held.
    if (slot->type != ParameterType::Float) return kParameterWrongType;
    *out = slot->floatValue;
    return kParameterOk;
}

ParameterStatus ParameterController::GetInteger(int32_t id, int32_t* out) {
    const ParameterSlot* slot = Find(id);
    if (slot == nullptr) return kParameterNotFound;
    if (slot->type != ParameterType::Integer) return kParameterWrongType;
    *out = slot->intValue;
    return kParameterOk;
}

ParameterStatus ParameterController::GetBool(int32_t id, uint8_t* out) {
    const ParameterSlot* slot = Find(id);
    if (slot == nullptr) return kParameterNotFound;
    // Triggers are accepted besides bools, and reading one leaves it set.
    if (slot->type != ParameterType::Bool && slot->type != ParameterType::Trigger) return kParameterWrongType;
    *out = slot->intValue != 0 ? 1 : 0;
    return kParameterOk;
}

}  // namespace orrery
