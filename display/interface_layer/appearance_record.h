// How interface elements of the 2D layer look: the engine half of a script
// object, with a name, eight per-state entries, four boxes, a referenced
// object and a row of settings, and the operations that apply it to a
// rectangle or measure content with it. Script thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "core/strings/short_string.h"
#include "display/interface_layer/per_context_manager.h"
#include "objects/identity/held_objects.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

inline constexpr MemoryLabel kAppearanceRecordLabel = 12;
inline constexpr int32_t kAppearanceStateCount = 8;
inline constexpr int32_t kAppearanceBoxCount = 4;

struct AppearanceState {
    int32_t objectId;  // instance id, 0 for none
    ColorRGBAf colour;
};
static_assert(sizeof(AppearanceState) == 20);

// Four values of one box; box 0 is the content padding (left, top, right,
// bottom) the measuring operations add.
struct AppearanceBox {
    int32_t values[4];
};
static_assert(sizeof(AppearanceBox) == 16);

// Scripts hold a record by address from create to destroy.
inline constexpr HeldKind kAppearanceRecordHeld{"appearance record"};

struct alignas(16) AppearanceRecord {
    static constexpr const HeldKind& kHeldByScripts = kAppearanceRecordHeld;
    ShortString name;  // label 75
    AppearanceState states[kAppearanceStateCount];
    AppearanceBox boxes[kAppearanceBoxCount];
    int32_t referencedObject;  // instance id, 0 for none
    int32_t valueP;
    uint8_t flagQ;
    uint8_t flagR;
    int32_t valueS;
    int32_t valueT;
    Vector2f pointU;
    Vector2f pointV;
    float valueW;
    float valueX;
    int32_t valueY;
    int32_t valueZ;
    uint8_t flagA;
    uint8_t flagB;
    uint8_t flagC;
    ManagedHandle owner;  // keeps the managed owner reachable; 0 for none
};

// A new record; the owner (may be null) gets a runtime handle.
AppearanceRecord* AppearanceRecord_Create(ScriptObject* owner);
// A copy of source for a new owner; the source's handle is never copied.
AppearanceRecord* AppearanceRecord_CreateCopy(ScriptObject* owner, const AppearanceRecord* source);
void AppearanceRecord_CopyConstruct(AppearanceRecord* target, const AppearanceRecord* source);
void AppearanceRecord_Destroy(AppearanceRecord* record);
// Releases the handle and the name; frees the record only with bit 0 of flags.
AppearanceRecord* AppearanceRecord_DestroyInPlace(AppearanceRecord* record, uint32_t flags);

// What the apply operations last drew for the manager's pass.
struct AppearanceApplyRecord {
    const AppearanceRecord* record;
    int32_t kind;  // 1 flags, 2 id, 3 at point, 4 range
    RectF rect;
    Vector2f point;
    int32_t value;
    uint8_t flags;  // the bool arguments, first in bit 0
};
AppearanceApplyRecord* AppearanceApply_Last();

void AppearanceRecord_ApplyWithFlags(const AppearanceRecord* record, PerContextManager* manager, const RectF* rect,
                                     ContentRecord* content, bool d, bool e, bool f, bool g);
void AppearanceRecord_ApplyWithId(const AppearanceRecord* record, PerContextManager* manager, const RectF* rect,
                                  ContentRecord* content, int32_t id, bool e);
void AppearanceRecord_ApplyAtPoint(const AppearanceRecord* record, PerContextManager* manager, const Vector2f* point,
                                   const Vector2f* second, int32_t x, int32_t x2, const RectF* rect);
void AppearanceRecord_ApplyWithRange(const AppearanceRecord* record, PerContextManager* manager, const RectF* rect,
                                     ContentRecord* content, bool d, bool e, bool f, bool g, bool h,
                                     const Vector2f* i, const Vector2f* j, int32_t k, int32_t l);

// Content size: the padding box around the given extra size.
Vector2f* AppearanceRecord_SizeForContent(const AppearanceRecord* record, Vector2f* result, ContentRecord* content,
                                          const Vector2f* extra);
// A width with the horizontal padding added.
float AppearanceRecord_ExtentForContent(const AppearanceRecord* record, ContentRecord* content, float width);
// The settings' smallest and largest extent (values W and X).
void AppearanceRecord_MinMaxForContent(const AppearanceRecord* record, ContentRecord* content, float* minimum,
                                       float* maximum);
// The point inside the rectangle's padded content area.
Vector2f* AppearanceRecord_PointForContent(const AppearanceRecord* record, Vector2f* result, const RectF* rect,
                                           ContentRecord* content, Vector2f point);

}  // namespace orrery
