// The shape builder scripts fill: points gathered into segments and nested
// groups, a running bounding box, and shape records committed from the
// current one and turned into geometry (components/shape_geometry.h). One
// thread at a time per builder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "components/shape_geometry.h"
#include "core/containers/labeled_array.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/identity/held_objects.h"

namespace orrery {

class EngineObject;

inline constexpr MemoryLabel kShapeBuilderLabel = 132;

struct ShapeItem {
    int32_t a;
    int32_t b;
    int32_t instanceId;  // 0 for none
    int32_t c;
    int32_t d;
};
static_assert(sizeof(ShapeItem) == 20);

// One entry of a state list.
struct ShapeState {
    float values[50];
};
static_assert(sizeof(ShapeState) == 200);
using ShapeStateList = LabeledArray<ShapeState>;

struct ShapeSubRecord {
    uint8_t bytes[32];
};

struct ShapeRecord {
    int32_t mode;  // 0 committed plain, 1 with a value
    int32_t currentState;
    int32_t nextState;
    int32_t groupIndex;  // -1: no group open
    LabeledArray<ShapeItem> items;
    LabeledArray<float> points;  // x, y pairs
    float floatValue;
    int32_t value;
};

using ShapeSegment = LabeledArray<Vector2f>;
using ShapeGroupLevel = LabeledArray<LabeledArray<int32_t>>;

struct ShapeGroupEntry {
    int32_t firstSegment;
    int32_t levels;
};

// Scripts hold builders by address, from ShapeBuilder_Construct to
// ShapeBuilder_Destruct; their entry points answer a null one.
inline constexpr HeldKind kShapeBuilderHeld{"shape builder", /*entryPointsTakeNull=*/true};

struct ShapeBuilder {
    static constexpr const HeldKind& kHeldByScripts = kShapeBuilderHeld;
    MemoryLabel label;
    ShapeRecord current;
    int32_t segmentIndex;
    int32_t segmentHighMark;
    LabeledArray<ShapeRecord> records;
    LabeledArray<ShapeGroupEntry> groups;
    LabeledArray<ShapeSegment> segments;
    ShapeSegment* currentSegment;
    LabeledArray<ShapeSubRecord> subRecords;
    LabeledArray<ShapeStateList> stateLists;
    ShapeStateList* currentStateList;
    uint8_t nesting;
    uint8_t flag;
    float boundsMin[3];
    float boundsMax[3];
    LabeledArray<ShapeGroupLevel> openGroups;
    LabeledArray<int32_t> nestedLevels;
};

// Where an empty box starts: min at b, max at -b.
inline constexpr float kShapeBoundsStart[3] = {1.0e30f, 1.0e30f, 1.0e30f};

ShapeBuilder* ShapeBuilder_Create(bool flag);
void ShapeBuilder_Destroy(ShapeBuilder* builder);
void ShapeBuilder_Construct(ShapeBuilder* builder, MemoryLabel label, bool flag);
void ShapeBuilder_Destruct(ShapeBuilder* builder);
void ShapeBuilder_Reset(ShapeBuilder* builder);
void ShapeBuilder_ResetRecord(ShapeRecord* record);
void ShapeBuilder_ClearGroups(LabeledArray<ShapeGroupLevel>* openGroups);
void ShapeBuilder_AppendGroup(LabeledArray<ShapeGroupEntry>* groups, const LabeledArray<ShapeGroupLevel>* openGroups);
void ShapeBuilder_PopGroup(ShapeBuilder* builder);
RectF ShapeBuilder_Bounds(const ShapeBuilder* builder);

// {min.x, min.y, max.x, max.y} then {records, groups (flag: open groups)}.
struct ShapeSummary {
    float bounds[4];
    int32_t records;
    int32_t groups;
};
static_assert(sizeof(ShapeSummary) == 24);
void ShapeBuilder_Summarize(const ShapeBuilder* builder, ShapeSummary* out, bool flag);

// The builder's own operations scripts reach one to one.
// 1: a point into the current segment and record, widening the bounds.
void ShapeBuilder_Operation1(ShapeBuilder* builder, float x, float y, float z);
// 2: opens a group.
void ShapeBuilder_Operation2(ShapeBuilder* builder);
// 3: the nesting flag.
void ShapeBuilder_Operation3(ShapeBuilder* builder, uint8_t on);
// 4: one nested level deeper.
void ShapeBuilder_Operation4(ShapeBuilder* builder);
// 5: starts the next segment.
void ShapeBuilder_Operation5(ShapeBuilder* builder);
// 6: the current record's float.
void ShapeBuilder_Operation6(ShapeBuilder* builder, float value);
// 7: points in the current record.
int32_t ShapeBuilder_Operation7(const ShapeBuilder* builder);
// 8: segments in use (up to the current one).
int32_t ShapeBuilder_Operation8(const ShapeBuilder* builder);
// 9: points of one segment, -1 for an index outside the segments.
int32_t ShapeBuilder_Operation9(const ShapeBuilder* builder, int32_t index);

// Records and geometry.
GeometryResult ShapeBuilder_MakeResult(ShapeBuilder* builder, int32_t value);
void ShapeBuilder_PrepareCommit(ShapeBuilder* builder, int32_t mode);
void ShapeBuilder_PrepareValueCommit(ShapeBuilder* builder);
int32_t ShapeBuilder_CommitRecord(ShapeBuilder* builder);
int32_t ShapeBuilder_CommitRecordWithValue(ShapeBuilder* builder, int32_t value);
void ShapeBuilder_ClearRecords(ShapeBuilder* builder);
// The committed record's geometry; all zeros for an index outside the records.
GeometryResult ShapeBuilder_RecordGeometry(ShapeBuilder* builder, int32_t index);
void ShapeBuilder_AddItem(ShapeBuilder* builder, int32_t a, int32_t b, const EngineObject* object, int32_t c,
                          int32_t d);
void ShapeBuilder_ClearItems(ShapeBuilder* builder);

}  // namespace orrery
