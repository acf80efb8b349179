#include "objects/engine_forwarding.h"

#include "objects/identity/instance_id_ref.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS_NO_SETTINGS(ForwardedObject, RootClassDescriptor_Get(), 3739,
                                "records the last operation forwarded to it; nothing outlives the call")

const uint32_t* g_engineGlobalCounter = nullptr;
uint8_t g_engineGlobalFlag = 0;
float g_engineGlobalFloat = 1.0f;
ClassIndexRange g_firstScriptClassRange = {0, 0};
EngineForwardLog g_engineForwardLog;

namespace {
ForwardedObject* g_target = nullptr;
int g_globalObject = 0;  // only its address is handed on

void Record(ForwardedObject* object, int32_t operation, uint64_t a, uint64_t b) {
    object->lastOperation = operation;
    object->lastArguments[0] = a;
    object->lastArguments[1] = b;
}
}  // namespace

bool Object_IsInScriptClassRange(const EngineObject* object) {
    return ClassIndexRange_Contains(g_firstScriptClassRange, Object_ClassIndex(object));
}

bool ForwardedObject::Operation0() {
    Record(this, 0, 0, 0);
    return answer0;
}
void ForwardedObject::Operation2(uint64_t a, uint64_t b) { Record(this, 2, a, b); }
void ForwardedObject::Operation3(uint64_t a, uint64_t b) { Record(this, 3, a, b); }
void ForwardedObject::Operation4(uint64_t a, uint64_t b) { Record(this, 4, a, b); }
void ForwardedObject::Operation6(uint64_t a, uint64_t b) { Record(this, 6, a, b); }
void ForwardedObject::Operation7(bool on) { Record(this, 7, on ? 1 : 0, 0); }
void ForwardedObject::Operation9(uint64_t a, uint64_t b) { Record(this, 9, a, b); }
void ForwardedObject::Operation11(uint64_t a, uint64_t b) { Record(this, 11, a, b); }
intptr_t* ForwardedObject::Operation21(intptr_t* out) {
    Record(this, 21, 0, 0);
    *out = answer21;
    return out;
}
intptr_t* ForwardedObject::Operation22(intptr_t* out, int64_t index) {
    Record(this, 22, static_cast<uint64_t>(index), 0);
    *out = answer21 + static_cast<intptr_t>(index);
    return out;
}

ForwardedObject* EngineForward_Target() { return g_target; }
ForwardedObject* EngineForward_SetTarget(ForwardedObject* target) {
    ForwardedObject* previous = g_target;
    g_target = target;
    return previous;
}

namespace {
uint64_t Word(int64_t value) { return static_cast<uint64_t>(value); }
}  // namespace

void EngineForward_Select(int32_t variant, ForwardedObject* object, int32_t a, void* p, bool d) {
    g_engineForwardLog = {variant, {Word(a), d ? 1u : 0u, 0, 0, 0}, p, object};
}
void EngineForward_SelectSibling(int32_t variant, ForwardedObject* object, int32_t c) {
    g_engineForwardLog = {-variant, {Word(c), 0, 0, 0, 0}, nullptr, object};
}
void EngineForward_WithGlobal(void* global, void* p) { g_engineForwardLog = {10, {0, 0, 0, 0, 0}, p, global}; }
void EngineForward_Ids(int32_t first, uint64_t b, uint64_t c, uint64_t d, int32_t fifth) {
    g_engineForwardLog = {11, {Word(first), b, c, d, Word(fifth)}, nullptr, nullptr};
}
void EngineForward_Managed(void* managed) { g_engineForwardLog = {12, {0, 0, 0, 0, 0}, managed, nullptr}; }
void EngineForward_Plain(int32_t routine, uint64_t a, uint64_t b) {
    g_engineForwardLog = {routine, {a, b, 0, 0, 0}, nullptr, nullptr};
}
bool ObjectPair_Process(EngineObject* object, void* second, const InstanceIdRef* a, const InstanceIdRef* b,
                        int32_t e, void* f, int32_t g) {
    g_engineForwardLog = {13,
                          {Word(a->instanceId), Word(b->instanceId), Word(e), Word(g), reinterpret_cast<uintptr_t>(second)},
                          f,
                          object};
    return a->instanceId != 0 && b->instanceId != 0;
}
void* EngineForward_GlobalObject() { return &g_globalObject; }

}  // namespace orrery
