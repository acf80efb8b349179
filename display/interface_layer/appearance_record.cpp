/*
 * Builds, copies and tears down appearance records, notes apply calls and measures content by
 * adding padding. Creation allocates, sets the fields, makes the owner's handle and enters the
 * record as held, in that order; both destroy operations leave the held objects first, then give
 * up handle and name. The apply operations share one global record and overwrite it whole, so only
 * the latest call can be read back. The measuring operations leave the record unchanged.
 */
#include "display/interface_layer/appearance_record.h"

#include <initializer_list>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

// Keeps the record's address but a copy of the rectangle, so the address may be followed only
// while that record lives.
AppearanceApplyRecord g_lastApply{};

AppearanceRecord* Allocate() {
    return static_cast<AppearanceRecord*>(AllocLabeled(LabelledAllocator_Instance(), sizeof(AppearanceRecord), 16,
                                                       kAppearanceRecordLabel, 0, __FILE__, __LINE__));
}

// Expects memory without a live name, which is initialised here. Colours start as opaque black,
// and flagR and flagA are the settings that start at 1.
void InitFields(AppearanceRecord* record) {
    ShortString_InitDefault(record->name);
    for (AppearanceState& state : record->states) state = {0, {0.0f, 0.0f, 0.0f, 1.0f}};
    for (AppearanceBox& box : record->boxes) box = {{0, 0, 0, 0}};
    record->referencedObject = 0;
    record->valueP = 0;
    record->flagQ = 0;
    record->flagR = 1;
    record->valueS = record->valueT = 0;
    record->pointU = record->pointV = {0.0f, 0.0f};
    record->valueW = record->valueX = 0.0f;
    record->valueY = record->valueZ = 0;
    record->flagA = 1;
    record->flagB = record->flagC = 0;
    record->owner = 0;
}

// Zeroing the field keeps a second call from freeing the same handle again.
void ReleaseOwner(AppearanceRecord* record) {
    if (record->owner != 0) ScriptRuntimeApi_FreeHandle(record->owner);
    record->owner = 0;
}

// A null rectangle is recorded as all zeros.
void Applied(const AppearanceRecord* record, int32_t kind, const RectF* rect, Vector2f point, int32_t value,
             uint8_t flags) {
    g_lastApply = {record, kind, rect != nullptr ? *rect : RectF{0, 0, 0, 0}, point, value, flags};
}

// The first argument lands in bit 0: true, false, true, false gives 1 + 4 = 5. One byte holds at
// most eight flags.
uint8_t Bits(std::initializer_list<bool> flags) {
    uint8_t bits = 0, bit = 1;
    for (bool flag : flags) {
        if (flag) bits |= bit;
        bit = static_cast<uint8_t>(bit << 1);
    }
    return bits;
}

const AppearanceBox& Padding(const AppearanceRecord* record) { return record->boxes[0]; }

}  // namespace

AppearanceRecord* AppearanceRecord_Create(ScriptObject* owner) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, owner);
    AppearanceRecord* record = Allocate();
    if (record == nullptr) return nullptr;
    InitFields(record);
    // Must follow InitFields, which zeroes the owner. A failed allocation has already returned, so
    // no handle is left behind.
    record->owner = local != nullptr ? ScriptRuntimeApi_NewHandle(local, 0) : 0;
    HeldObject_Enter(record);
    return record;
}

AppearanceRecord* AppearanceRecord_CreateCopy(ScriptObject* owner, const AppearanceRecord* source) {
    ScriptObject* local = nullptr;
    ScriptSlot_Store(&local, owner);
    AppearanceRecord* record = Allocate();
    if (record == nullptr) return nullptr;
    AppearanceRecord_CopyConstruct(record, source);
    // The copy leaves owner at 0, so the new handle has to be stored after it.
    record->owner = local != nullptr ? ScriptRuntimeApi_NewHandle(local, 0) : 0;
    HeldObject_Enter(record);
    return record;
}

void AppearanceRecord_CopyConstruct(AppearanceRecord* target, const AppearanceRecord* source) {
    // For a record copied onto itself, initialising the name would wipe the text before it is
    // read.
    if (target != source) {
        ShortString_InitWithLabel(target->name, source->name.label);
        ShortString_Assign(target->name, ShortString_CStr(source->name), ShortString_Size(source->name));
    }
    for (int32_t i = 0; i < kAppearanceStateCount; ++i) target->states[i] = source->states[i];
    for (int32_t i = 0; i < kAppearanceBoxCount; ++i) target->boxes[i] = source->boxes[i];
    target->referencedObject = source->referencedObject;
    target->valueP = source->valueP;
    target->flagQ = source->flagQ;
    target->flagR = source->flagR;
    target->valueS = source->valueS;
    target->valueT = source->valueT;
    target->pointU = source->pointU;
    target->pointV = source->pointV;
    target->valueW = source->valueW;
    target->valueX = source->valueX;
    target->valueY = source->valueY;
    target->valueZ = source->valueZ;
    target->flagA = source->flagA;
    target->flagB = source->flagB;
    target->flagC = source->flagC;
    // With a shared handle, both records would free it when destroyed.
    target->owner = 0;
}

void AppearanceRecord_Destroy(AppearanceRecord* record) {
    if (record == nullptr) return;
    HeldObject_Leave(record);
    ReleaseOwner(record);
    ShortString_Destroy(record->name);
    MemoryLabel_Release(record, kAppearanceRecordLabel, __FILE__, __LINE__);
}

// Unlike AppearanceRecord_Destroy, this needs a record that is not null. The address is returned
// in both cases, but after flags 1 or 3 the memory is freed and must not be read; with 0 or 2 the
// storage stays with the caller.
AppearanceRecord* AppearanceRecord_DestroyInPlace(AppearanceRecord* record, uint32_t flags) {
    // Destroyed either way: memory kept for its owner is no record any more.
    HeldObject_Leave(record);
    ReleaseOwner(record);
    ShortString_Destroy(record->name);
    if ((flags & 1u) != 0) MemoryLabel_Release(record, kAppearanceRecordLabel, __FILE__, __LINE__);
    return record;
}

AppearanceApplyRecord* AppearanceApply_Last() { return &g_lastApply; }

void AppearanceRecord_ApplyWithFlags(const AppearanceRecord* record, PerContextManager*, const RectF* rect,
                                     ContentRecord*, bool d, bool e, bool f, bool g) {
    Applied(record, 1, rect, {0.0f, 0.0f}, 0, Bits({d, e, f, g}));
}

void AppearanceRecord_ApplyWithId(const AppearanceRecord* record, PerContextManager*, const RectF* rect,
                                  ContentRecord*, int32_t id, bool e) {
    Applied(record, 2, rect, {0.0f, 0.0f}, id, Bits({e}));
}

// The point is read unchecked and must not be null, while the rectangle may be.
void AppearanceRecord_ApplyAtPoint(const AppearanceRecord* record, PerContextManager*, const Vector2f* point,
                                   const Vector2f*, int32_t x, int32_t, const RectF* rect) {
    Applied(record, 3, rect, *point, x, 0);
}

void AppearanceRecord_ApplyWithRange(const AppearanceRecord* record, PerContextManager*, const RectF* rect,
                                     ContentRecord*, bool d, bool e, bool f, bool g, bool h, const Vector2f* i,
                                     const Vector2f*, int32_t k, int32_t) {
    Applied(record, 4, rect, *i, k, Bits({d, e, f, g, h}));
}

// With padding {4, 2, 6, 3} and extra (100, 20) the result is (100 + 4 + 6, 20 + 2 + 3) = (110,
// 25).
Vector2f* AppearanceRecord_SizeForContent(const AppearanceRecord* record, Vector2f* result, ContentRecord*,
                                          const Vector2f* extra) {
    const AppearanceBox& p = Padding(record);
    *result = {extra->x + static_cast<float>(p.values[0] + p.values[2]),
               extra->y + static_cast<float>(p.values[1] + p.values[3])};
    return result;
}

// Must add the same two values as the x of AppearanceRecord_SizeForContent, or the two would
// disagree on width.
float AppearanceRecord_ExtentForContent(const AppearanceRecord* record, ContentRecord*, float width) {
    const AppearanceBox& p = Padding(record);
    return width + static_cast<float>(p.values[0] + p.values[2]);
}

void AppearanceRecord_MinMaxForContent(const AppearanceRecord* record, ContentRecord*, float* minimum,
                                       float* maximum) {
    *minimum = record->valueW;
    *maximum = record->valueX;
}

// Only left and top shift the point: a rectangle at (10, 20), padding 4 and 2 and point (1, 1)
// give (15, 23). The result is not clamped to the rectangle.
Vector2f* AppearanceRecord_PointForContent(const AppearanceRecord* record, Vector2f* result, const RectF* rect,
                                           ContentRecord*, Vector2f point) {
    const AppearanceBox& p = Padding(record);
    *result = {rect->x + static_cast<float>(p.values[0]) + point.x, rect->y + static_cast<float>(p.values[1]) + point.y};
    return result;
}

}  // namespace orrery
