/*
 * Collects points, items, groups and state lists for a shape and commits them as records that can
 * be turned into triangles. Points go into both the current segment and the current record, and
 * widen the bounds. A commit copies the current record with lists of its own and leaves the
 * current one filled until it is reset. currentSegment and currentStateList point into growing
 * arrays, so they are taken again after an append. Reset prepares the next shape but keeps the
 * committed records; ClearRecords drops those and returns to the first state list.
 */
#include "components/shape_builder.h"

#include <algorithm>
#include <cstring>

#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "scripting/nested_arrays.h"

namespace orrery {
namespace {

// Count 0; borrowed storage is forgotten, owned storage kept for reuse.
template <class T>
void Empty(LabeledArray<T>& list) {
    // Lists held inside the elements are not freed here, so ClearRecords and ClearGroups see to
    // theirs before calling this.
    list.count = 0;
    if (list.IsBorrowed()) {
        list.data = nullptr;
        list.capacityWord = 1;
    }
}

template <class T>
void CopyInto(LabeledArray<T>& target, const LabeledArray<T>& source, MemoryLabel label) {
    LabeledArray_Init(target, label);
    LabeledArray_AssignRange(target, source.begin(), source.end());
}

void FreeRecordLists(ShapeRecord& record) {
    LabeledArray_FreeAndReset(record.items);
    LabeledArray_FreeAndReset(record.points);
}

void AppendStateList(ShapeBuilder* builder) {
    ShapeStateList list;
    LabeledArray_Init(list, builder->label);
    LabeledArray_PushBack(builder->stateLists, list);
}

void RefreshCurrentStateList(ShapeBuilder* builder) {
    // currentState 5 with 2 lists gives index 1. At least one list must exist, or the upper limit
    // would be -1, below the lower one.
    const int32_t index = std::clamp<int32_t>(builder->current.currentState, 0,
                                              static_cast<int32_t>(builder->stateLists.count) - 1);
    builder->currentStateList = &builder->stateLists.data[index];
}

void ShapeRecordList_Append(ShapeBuilder* builder) {
    // The plain copy takes the numbers; both lists are then filled anew, so later edits to the
    // current record do not reach the committed one and the two can be freed separately.
    ShapeRecord copy = builder->current;
    CopyInto(copy.items, builder->current.items, builder->label);
    CopyInto(copy.points, builder->current.points, builder->label);
    LabeledArray_PushBack(builder->records, copy);
}

// Triangles fanned from the record's first point over its x, y pairs.
void ShapeRecord_BuildGeometry(GeometryScratch* scratch, const ShapeRecord& record) {
    // A trailing x without its y is dropped: 5 values make 2 points.
    const uint64_t points = record.points.count / 2;
    for (uint64_t i = 0; i < points; ++i) {
        GeometryVertex vertex{};
        vertex.position = {record.points.data[2 * i], record.points.data[2 * i + 1], 0.0f};
        vertex.colour = {1.0f, 1.0f, 1.0f, 1.0f};
        vertex.source = kGeometryShape;
        LabeledArray_PushBack(scratch->vertices, vertex);
    }
    // Four points give triangles 0 1 2 and 0 2 3; fewer than three give none. Comparing i + 1 with
    // points avoids a subtraction that would wrap for 0 points. Indices have 16 bits, so the fan
    // stops at vertex 65535.
    for (uint64_t i = 1; i + 1 < points && i + 1 <= UINT16_MAX; ++i)
        for (uint64_t index : {uint64_t{0}, i, i + 1}) LabeledArray_PushBack(scratch->indices, static_cast<uint16_t>(index));
}

}  // namespace

ShapeBuilder* ShapeBuilder_Create(bool flag) {
    void* block = AllocLabeled(LabelledAllocator_Instance(), sizeof(ShapeBuilder), 8, kShapeBuilderLabel, 0,
                               __FILE__, __LINE__);
    if (block == nullptr) return nullptr;
    auto* builder = static_cast<ShapeBuilder*>(block);
    ShapeBuilder_Construct(builder, kShapeBuilderLabel, flag);
    return builder;
}

void ShapeBuilder_Destroy(ShapeBuilder* builder) {
    if (builder == nullptr) return;
    ShapeBuilder_Destruct(builder);
    MemoryLabel_Release(builder, kShapeBuilderLabel, __FILE__, __LINE__);
}

void ShapeBuilder_Construct(ShapeBuilder* builder, MemoryLabel label, bool flag) {
    // Meant for raw memory: nothing held before is freed. The zeros also start the segment and
    // state indices at 0, which matches the one segment and one state list made below.
    std::memset(static_cast<void*>(builder), 0, sizeof(ShapeBuilder));
    builder->label = label;
    LabeledArray_Init(builder->current.items, label);
    LabeledArray_Init(builder->current.points, label);
    builder->current.groupIndex = -1;
    LabeledArray_Init(builder->records, label);
    LabeledArray_Init(builder->groups, label);
    LabeledArray_Init(builder->segments, label);
    LabeledArray_Init(builder->subRecords, label);
    LabeledArray_Init(builder->stateLists, label);
    LabeledArray_Init(builder->openGroups, label);
    LabeledArray_Init(builder->nestedLevels, label);
    ShapeSegment first;
    LabeledArray_Init(first, label);
    LabeledArray_PushBack(builder->segments, first);
    builder->currentSegment = &builder->segments.data[0];
    AppendStateList(builder);
    builder->currentStateList = &builder->stateLists.data[0];
    builder->flag = flag ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        builder->boundsMin[i] = kShapeBoundsStart[i];
        builder->boundsMax[i] = -kShapeBoundsStart[i];
    }
    // Entered last, when the builder is complete, and left first in Destruct, before anything is
    // freed.
    HeldObject_Enter(builder);
}

void ShapeBuilder_Destruct(ShapeBuilder* builder) {
    HeldObject_Leave(builder);
    // Has to come before the arrays are freed: it walks the committed records to free their lists
    // and takes the address of the first state list.
    ShapeBuilder_ClearRecords(builder);
    LabeledArray_FreeAndReset(builder->records);
    FreeRecordLists(builder->current);
    LabeledArray_FreeAndReset(builder->groups);
    for (ShapeSegment& segment : builder->segments) LabeledArray_FreeAndReset(segment);
    LabeledArray_FreeAndReset(builder->segments);
    LabeledArray_FreeAndReset(builder->subRecords);
    for (ShapeStateList& list : builder->stateLists) LabeledArray_FreeAndReset(list);
    LabeledArray_FreeAndReset(builder->stateLists);
    ShapeBuilder_ClearGroups(&builder->openGroups);
    LabeledArray_FreeAndReset(builder->openGroups);
    LabeledArray_FreeAndReset(builder->nestedLevels);
}

void ShapeBuilder_ResetRecord(ShapeRecord* record) {
    // currentState and nextState are left alone, so a reset record carries on from the last
    // commit's state; ClearRecords is what returns them to 0.
    record->mode = 0;
    record->groupIndex = -1;
    Empty(record->items);
    Empty(record->points);
    record->floatValue = 0.0f;
    record->value = 0;
}

void ShapeBuilder_ClearGroups(LabeledArray<ShapeGroupLevel>* openGroups) {
    for (ShapeGroupLevel& level : *openGroups) LabeledArrayArray_Destroy(&level);
    Empty(*openGroups);
}

void ShapeBuilder_AppendGroup(LabeledArray<ShapeGroupEntry>* groups, const LabeledArray<ShapeGroupLevel>* openGroups) {
    // At least one group must be open, since a count of 0 would wrap in count - 1. The entry holds
    // the depth and the size of the innermost level: two open groups whose top holds 3 give {2,
    // 3}.
    const ShapeGroupLevel& top = openGroups->data[openGroups->count - 1];
    LabeledArray_PushBack(*groups, ShapeGroupEntry{static_cast<int32_t>(openGroups->count), static_cast<int32_t>(top.count)});
}

void ShapeBuilder_Reset(ShapeBuilder* builder) {
    if (builder->segmentHighMark > builder->segmentIndex) {
        builder->segmentIndex = builder->segmentHighMark;
        builder->currentSegment = &builder->segments.data[builder->segmentIndex];
    }
    Empty(*builder->currentSegment);
    ShapeBuilder_ResetRecord(&builder->current);
    for (int i = 0; i < 3; ++i) {
        builder->boundsMin[i] = kShapeBoundsStart[i];
        builder->boundsMax[i] = -kShapeBoundsStart[i];
    }
    ShapeBuilder_ClearGroups(&builder->openGroups);
    Empty(builder->nestedLevels);
}

void ShapeBuilder_PopGroup(ShapeBuilder* builder) {
    LabeledArray<ShapeGroupLevel>& open = builder->openGroups;
    if (open.count > 0) {
        open.count -= 1;
        LabeledArrayArray_Destroy(&open.data[open.count]);
    }
    // While nesting is on, the pop takes a nested level too and leaves the groups list and
    // groupIndex as they were.
    if (builder->nesting != 0) {
        if (builder->nestedLevels.count > 0) builder->nestedLevels.count -= 1;
        return;
    }
    if (open.count == 0) {
        builder->current.groupIndex = -1;
        return;
    }
    // Committed records refer to entries by groupIndex, so old entries stay and the level now on
    // top gets a new one. Going from two open groups to one, that entry has depth 1.
    ShapeBuilder_AppendGroup(&builder->groups, &open);
    builder->current.groupIndex = static_cast<int32_t>(builder->groups.count) - 1;
}

RectF ShapeBuilder_Bounds(const ShapeBuilder* builder) {
    // Position and size, where Summarize gives both corners. Before the first point the size is -2
    // times the starting value on both axes.
    return {builder->boundsMin[0], builder->boundsMin[1], builder->boundsMax[0] - builder->boundsMin[0],
            builder->boundsMax[1] - builder->boundsMin[1]};
}

void ShapeBuilder_Summarize(const ShapeBuilder* builder, ShapeSummary* out, bool flag) {
    *out = {{builder->boundsMin[0], builder->boundsMin[1], builder->boundsMax[0], builder->boundsMax[1]},
            static_cast<int32_t>(builder->records.count),
            static_cast<int32_t>(flag ? builder->openGroups.count : builder->groups.count)};
}

void ShapeBuilder_Operation1(ShapeBuilder* builder, float x, float y, float z) {
    // z widens the bounds but is not stored: (3, 4, 5) adds one pair to the segment and the two
    // values 3 and 4 to the record.
    LabeledArray_PushBack(*builder->currentSegment, Vector2f{x, y});
    LabeledArray_PushBack(builder->current.points, x);
    LabeledArray_PushBack(builder->current.points, y);
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        builder->boundsMin[i] = std::min(builder->boundsMin[i], p[i]);
        builder->boundsMax[i] = std::max(builder->boundsMax[i], p[i]);
    }
}

void ShapeBuilder_Operation2(ShapeBuilder* builder) {
    ShapeGroupLevel level;
    LabeledArray_Init(level, builder->label);
    LabeledArray_PushBack(builder->openGroups, level);
}

void ShapeBuilder_Operation3(ShapeBuilder* builder, uint8_t on) { builder->nesting = on != 0 ? 1 : 0; }

void ShapeBuilder_Operation4(ShapeBuilder* builder) {
    // The stored value is the level's own index: 0, 1, 2.
    LabeledArray_PushBack(builder->nestedLevels, static_cast<int32_t>(builder->nestedLevels.count));
}

void ShapeBuilder_Operation5(ShapeBuilder* builder) {
    builder->segmentIndex += 1;
    // From index 0 with one segment, the first call moves to index 1 and appends a second. The
    // push may move the array, hence the new look-up at the end.
    if (static_cast<uint64_t>(builder->segmentIndex) >= builder->segments.count) {
        ShapeSegment segment;
        LabeledArray_Init(segment, builder->label);
        LabeledArray_PushBack(builder->segments, segment);
    }
    builder->segmentHighMark = std::max(builder->segmentHighMark, builder->segmentIndex);
    builder->currentSegment = &builder->segments.data[builder->segmentIndex];
}

void ShapeBuilder_Operation6(ShapeBuilder* builder, float value) { builder->current.floatValue = value; }

int32_t ShapeBuilder_Operation7(const ShapeBuilder* builder) {
    return static_cast<int32_t>(builder->current.points.count / 2);
}

int32_t ShapeBuilder_Operation8(const ShapeBuilder* builder) { return builder->segmentIndex + 1; }

int32_t ShapeBuilder_Operation9(const ShapeBuilder* builder, int32_t index) {
    // -1 for no such segment sets it apart from 0 for an empty one.
    if (index < 0 || static_cast<uint64_t>(index) >= builder->segments.count) return -1;
    return static_cast<int32_t>(builder->segments.data[index].count);
}

// The current segment's points as vertices, none as indices.
GeometryResult ShapeBuilder_MakeResult(ShapeBuilder* builder, int32_t value) {
    GeometryScratch* scratch = GeometryScratch_Prepare();
    for (const Vector2f& point : *builder->currentSegment) {
        GeometryVertex vertex{};
        vertex.position = {point.x, point.y, 0.0f};
        vertex.source = kGeometryShape;
        vertex.reserved = static_cast<float>(value);
        LabeledArray_PushBack(scratch->vertices, vertex);
    }
    return GeometryScratch_Result(scratch);
}

void ShapeBuilder_PrepareCommit(ShapeBuilder* builder, int32_t) {
    // Guarantees the one list that the clamp in RefreshCurrentStateList depends on.
    if (builder->stateLists.count == 0) AppendStateList(builder);
    RefreshCurrentStateList(builder);
}

void ShapeBuilder_PrepareValueCommit(ShapeBuilder* builder) { RefreshCurrentStateList(builder); }

int32_t ShapeBuilder_CommitRecord(ShapeBuilder* builder) {
    ShapeBuilder_PrepareCommit(builder, 1);
    ShapeRecord& record = builder->current;
    // A first commit has both indices at 0 and skips this; the block below sets nextState to 1 and
    // adds a second list. The next commit, given at least one x, y pair, copies list 0 into list 1
    // and moves on to it, after which nextState becomes 2. With fewer points the indices stay as
    // they are.
    if (record.points.count > 1 && record.nextState > record.currentState &&
        static_cast<uint64_t>(record.nextState) < builder->stateLists.count) {
        ShapeStateList& from = builder->stateLists.data[record.currentState];
        ShapeStateList& to = builder->stateLists.data[record.nextState];
        if (&from != &to) LabeledArray_AssignRange(to, from.begin(), from.end());
        record.currentState = record.nextState;
        builder->currentStateList = &builder->stateLists.data[record.currentState];
    }
    if (record.nextState <= record.currentState) {
        record.nextState += 1;
        if (static_cast<uint64_t>(record.nextState) >= builder->stateLists.count) {
            AppendStateList(builder);
            RefreshCurrentStateList(builder);  // the lists may have moved
        }
    }
    record.mode = 0;
    ShapeRecordList_Append(builder);
    // The index is the one RecordGeometry takes; it holds until ClearRecords.
    return static_cast<int32_t>(builder->records.count) - 1;
}

int32_t ShapeBuilder_CommitRecordWithValue(ShapeBuilder* builder, int32_t value) {
    ShapeBuilder_PrepareCommit(builder, 1);
    ShapeBuilder_PrepareValueCommit(builder);
    // The state indices do not advance here as they do in CommitRecord. Mode and value stay on the
    // current record: ResetRecord clears both, while CommitRecord sets just the mode back to 0.
    builder->current.mode = 1;
    builder->current.value = value;
    ShapeRecordList_Append(builder);
    return static_cast<int32_t>(builder->records.count) - 1;
}

void ShapeBuilder_ClearRecords(ShapeBuilder* builder) {
    // Each committed copy owns its lists, items as well as points.
    if (!builder->records.IsBorrowed())
        for (ShapeRecord& record : builder->records) FreeRecordLists(record);
    Empty(builder->records);
    Empty(builder->subRecords);
    // The state lists themselves stay; with the indices back at 0, later commits reuse them in
    // order.
    builder->current.currentState = 0;
    builder->current.nextState = 0;
    builder->currentStateList = &builder->stateLists.data[0];
}

GeometryResult ShapeBuilder_RecordGeometry(ShapeBuilder* builder, int32_t index) {
    // An index outside the records, negative ones included, gives an empty result.
    if (index < 0 || static_cast<uint64_t>(index) >= builder->records.count) return {nullptr, nullptr, 0, 0};
    GeometryScratch* scratch = GeometryScratch_Prepare();
    ShapeRecord_BuildGeometry(scratch, builder->records.data[index]);
    return GeometryScratch_Result(scratch);
}

void ShapeBuilder_AddItem(ShapeBuilder* builder, int32_t a, int32_t b, const EngineObject* object, int32_t c,
                          int32_t d) {
    LabeledArray<ShapeItem>& items = builder->current.items;
    if (items.count + 1 > items.Capacity()) LabeledArray_Reserve(items, items.count + 1, false);
    // The object is kept by id, with 0 for none, so the item holds no pointer to it.
    LabeledArray_PushBack(items, ShapeItem{a, b, object != nullptr ? object->instanceId : 0, c, d});
}

void ShapeBuilder_ClearItems(ShapeBuilder* builder) { Empty(builder->current.items); }

}  // namespace orrery
