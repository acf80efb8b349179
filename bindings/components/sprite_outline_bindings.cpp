/*
 * Gives scripts access to a sprite's outline paths and to its list of referenced objects. Paths
 * can be read in two ways: copied into a script list, or viewed in place as a span over the
 * sprite's own storage. Bad input is handled differently from call to call: the point count logs
 * an error and returns 0, the two path readers raise an index error, and replacing a path with too
 * few points ends in a fatal argument error. Object calls translate between native objects or
 * wrappers and the instance ids that the list holds.
 */
#include "bindings/components/sprite_outline_bindings.h"

#include <cstring>

#include "components/sprite.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_counts.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {
namespace entry {

inline constexpr char kPathIndexMessage[] = "Outline path index is out of range";
inline constexpr char kTooFewPointsMessage[] = "An outline path needs at least 3 points";

// The three path readers rely on this test before they touch outlines.data.
bool PathIndexInside(const Sprite* s, int32_t index) {
    // Widened with its sign and compared unsigned: -1 lies past every count.
    return static_cast<uint64_t>(static_cast<int64_t>(index)) < s->outlines.count;
}
// With no paths this gives -1, so the messages then show the range 0..-1.
int32_t LastPathIndex(const Sprite* s) { return static_cast<int32_t>(s->outlines.count) - 1; }
int32_t IdOf(const EngineObject* object) { return object != nullptr ? object->instanceId : 0; }

int32_t Sprite_GetOutlinePathCount(const Sprite* s) { return static_cast<int32_t>(s->outlines.count); }

int32_t Sprite_GetOutlinePathPointCount(const Sprite* s, int32_t index) {
    if (PathIndexInside(s, index)) return static_cast<int32_t>(s->outlines.data[index].count);
    ShortString message;
    ShortString_Format(message, "Outline path index %d is out of range 0..%d", index, LastPathIndex(s));
    LogRecord record;
    // The record borrows the text, so the string is destroyed only after LogReport has returned.
    record.message = ShortString_CStr(message);
    record.file = __FILE__;
    record.line = 592;
    record.kind = kLogKindError;
    record.instanceId = s->instanceId;
    LogReport(record);
    ShortString_Destroy(message);
    return 0;
}

void Sprite_GetOutlinePath(const Sprite* s, int32_t index, ScriptListRecord* list) {
    ScriptError error{};
    {
        // The binding works on the storage the script's list already has; data, length and size
        // come from the list record.
        BindingArray<SpritePoint> binding{};
        binding.out = list;
        BindingArray_Update(&binding, list->data, list->length, list->size);
        list->status = 1;
        if (PathIndexInside(s, index)) {
            const LabeledArray<SpritePoint>& path = s->outlines.data[index];
            // Storage grows only when needed: 6 points into a capacity of 4 raise it to 6, while 3
            // points reuse what is there.
            if (path.count > binding.array.Capacity()) LabeledArray_SetCapacity(binding.array, path.count);
            // An empty path may have no data pointer, and memcpy must not be given a null pointer
            // even for zero bytes.
            if (path.count != 0)
                std::memcpy(static_cast<void*>(binding.array.data), path.data, path.count * sizeof(SpritePoint));
            binding.array.count = path.count;
        } else {
            Script_MakeIndexOutOfRangeError(&error, kPathIndexMessage, index, LastPathIndex(s));
        }
        // The record is finished on the error path as well, so the script's list is left
        // consistent before anything is raised.
        BindingArray_FinishRecord(&binding.array, binding.written, binding.out);
    }
    // The error is only recorded inside the block and raised here, after the binding's scope has
    // closed.
    Script_RaiseIfPending(error);
}

void Sprite_GetOutlinePathView(const Sprite* s, int32_t index, ScriptArraySpan* out) {
    *out = {nullptr, 0};
    // The first lambda returns false for a good index and otherwise passes the built error on; the
    // second fills the span without copying. The span points into the path's own storage, so
    // resizing or replacing paths can leave it stale. On an error out keeps the empty span set
    // above.
    ValidatedCall(
        [&](ScriptError* error) {
            if (PathIndexInside(s, index)) return false;
            ScriptError built{};
            Script_MakeIndexOutOfRangeError(&built, kPathIndexMessage, index, LastPathIndex(s));
            return ValidatedCall_Fail(error, built);
        },
        [&] {
            const LabeledArray<SpritePoint>& path = s->outlines.data[index];
            *out = {path.data, static_cast<int32_t>(path.count)};
            return 0;
        },
        0);
}

void Sprite_SetOutlinePathCount(Sprite* s, int32_t count) {
    // A negative count names no size: the paths stay as they are.
    if (count < 0) return;
    // Room is reserved before the resize, so a count that cannot be met is reported before the
    // paths change.
    Script_ReserveOrRaise(s->outlines, count, "a sprite outline of %d paths");
    LabeledArrayOfArrays_Resize(s->outlines, static_cast<uint64_t>(count));
}

void Sprite_SetOutlinePath(Sprite* s, const ScriptArraySpan* points, int32_t index) {
    // A null span or null data counts as 0 points and falls under the same minimum: 2 points are
    // refused, 3 are accepted.
    const int32_t count = points != nullptr && points->data != nullptr ? points->count : 0;
    if (count <= 2) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "%s", kTooFewPointsMessage);
        // This call must not return, because the store below reads points, which may be null here.
        FatalError(&error);
    }
    // The index is passed on without a range check in this function.
    Sprite_StoreOutlinePath(s, static_cast<const SpritePoint*>(points->data), count, index);
}

int32_t Sprite_GetObjectCount(const Sprite* s) { return static_cast<int32_t>(s->extraRefs.count); }

int32_t Sprite_CopyObjects(const Sprite* s, ScriptObject* managed) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, managed);
    const uint32_t m = ManagedArray_CheckedLength(array, sizeof(ScriptObject*));
    // A copy: making a wrapper may run engine code that changes the list.
    LabeledArray<int32_t> ids;
    LabeledArray_Init(ids, s->extraRefs.label);
    LabeledArray_AssignRange(ids, s->extraRefs.data, s->extraRefs.data + s->extraRefs.count);
    // The shorter side wins: 5 ids and an array of 3 write 3 wrappers and return 3.
    const uint64_t n = ids.count < m ? ids.count : m;
    for (uint64_t i = 0; i < n; ++i) {
        ScriptObject* wrapper = ObjectResult(InstanceIdRef{ids.data[i]});
        ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), wrapper);
    }
    // The copied ids are released by hand, so a new early return above would have to free them
    // too.
    LabeledArray_Free(ids);
    return static_cast<int32_t>(n);
}

// The leading :: selects the engine function, since this namespace declares one with the same
// name.
bool Sprite_AddObject(Sprite* s, const EngineObject* object) { return ::orrery::Sprite_AddObject(s, IdOf(object)); }
inline constexpr auto& Sprite_RemoveObjectAt = ::orrery::Sprite_RemoveObjectAt;
bool Sprite_SetObjectAt(Sprite* s, uint32_t index, const EngineObject* object) {
    return ::orrery::Sprite_SetObjectAt(s, index, IdOf(object));
}

}  // namespace entry

// The registered name is made from the function's own name, so the two cannot drift apart.
#define ORRERY_SPRITE_ENTRY(name) ::orrery::Binding(#name, &entry::name)
#define ORRERY_SPRITE_ENTRY_WITH(name, ...) ::orrery::Binding(#name, &entry::name, __VA_ARGS__)

// The number in ArrayArgument is the array's argument position counted from 0: the list is
// argument 2 of Sprite_GetOutlinePath, the points argument 1 of Sprite_SetOutlinePath.
const BindingEntry kBindings[] = {
    ORRERY_SPRITE_ENTRY(Sprite_GetOutlinePathCount), ORRERY_SPRITE_ENTRY(Sprite_GetOutlinePathPointCount),
    ORRERY_SPRITE_ENTRY_WITH(Sprite_GetOutlinePath, ArrayArgument<2, SpritePoint>{}),
    ORRERY_SPRITE_ENTRY(Sprite_GetOutlinePathView),
    ORRERY_SPRITE_ENTRY(Sprite_SetOutlinePathCount),
    ORRERY_SPRITE_ENTRY_WITH(Sprite_SetOutlinePath, ArrayArgument<1, SpritePoint>{}),
    ORRERY_SPRITE_ENTRY(Sprite_GetObjectCount),      ORRERY_SPRITE_ENTRY(Sprite_CopyObjects),
    ORRERY_SPRITE_ENTRY(Sprite_AddObject),           ORRERY_SPRITE_ENTRY(Sprite_RemoveObjectAt),
    ORRERY_SPRITE_ENTRY(Sprite_SetObjectAt),
};

#undef ORRERY_SPRITE_ENTRY
#undef ORRERY_SPRITE_ENTRY_WITH

}  // namespace

BindingTable SpriteOutline_Bindings() { return kBindings; }

void SpriteOutline_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
