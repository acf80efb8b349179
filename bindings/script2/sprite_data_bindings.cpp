/*
 * Stands between scripts and the engine's sprite geometry and path offsetting. Wrappers in the
 * script namespace check signed counts and array lengths, raise into the script on bad input, and
 * then forward to the engine function of the same name. Simple queries and a shared render float
 * are answered here directly, and the table mixes the wrappers with engine functions that are
 * bound as they are.
 */
#include "bindings/script2/sprite_data_bindings.h"

#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {

namespace {

constexpr char kNegativeCountMessage[] = "The count must not be negative (%d)";
constexpr char kNullSourceMessage[] = "The data to copy is null";
constexpr char kPathCountMessage[] = "The path count %d exceeds the path arrays (%d counts, %d types)";

// The count as the engine takes it, raising for what it cannot be.
uint32_t CheckedCount(const void* source, int32_t count) {
    // Has to come before the cast below: as an unsigned value, -1 would become 4294967295
    // elements.
    if (count < 0) Script_RaiseArgumentError(kNegativeCountMessage, count);
    // A null source is accepted with a count of 0, which lets a script pass an empty array; with a
    // count of 1 or more it raises.
    if (count > 0 && source == nullptr) {
        ScriptError error{};
        Script_MakeArgumentNullError(&error, kNullSourceMessage);
        FatalError(&error);
    }
    return static_cast<uint32_t>(count);
}

// A missing view, a view without data and a negative count all read as length 0, so a positive
// result also means that data may be dereferenced.
int32_t Length(const ScriptArraySpan* view) {
    return view == nullptr || view->data == nullptr || view->count < 0 ? 0 : view->count;
}

}  // namespace

namespace script {

void SpriteData_SetIndices(Sprite* sprite, const uint16_t* indices, int32_t count) {
    ::orrery::SpriteData_SetIndices(sprite, indices, CheckedCount(indices, count));
}

void SpriteData_SetRecords(Sprite* sprite, const void* records, int32_t count) {
    ::orrery::SpriteData_SetRecords(sprite, records, CheckedCount(records, count));
}

// There is no source pointer to test here, so only the sign is checked instead of going through
// CheckedCount.
void SpriteData_SetVertexCount(Sprite* sprite, int32_t count) {
    if (count < 0) Script_RaiseArgumentError(kNegativeCountMessage, count);
    ::orrery::SpriteData_SetVertexCount(sprite, static_cast<uint32_t>(count));
}

void ShapeGeometry_OffsetPaths(PolygonClipResult* out, const ScriptArraySpan* points,
                               const ScriptArraySpan* pathCounts, const ScriptArraySpan* pathTypes,
                               int32_t pathCount, float offset, float miterLimit, float arcTolerance,
                               float arcToleranceOverride, float scale, bool round) {
    const int32_t counts = Length(pathCounts), types = Length(pathTypes);
    // Both arrays are indexed per path, so the shorter one sets the limit: 3 paths with 3 counts
    // and 2 types raise, while 2 paths pass. Longer arrays are allowed.
    if (pathCount > counts || pathCount > types) Script_RaiseArgumentError(kPathCountMessage, pathCount, counts, types);
    // The initializers are positional, so their order must follow the fields of OffsetSettings;
    // four neighbouring floats could be swapped without a compile error.
    const OffsetSettings settings{offset, miterLimit, arcTolerance, arcToleranceOverride, scale,
                                  static_cast<uint8_t>(round ? 1 : 0)};
    ::orrery::ShapeGeometry_OffsetPaths(
        out, Length(points) > 0 ? static_cast<const float*>(points->data) : nullptr, Length(points),
        counts > 0 ? static_cast<const int32_t*>(pathCounts->data) : nullptr,
        types > 0 ? static_cast<const OffsetPathRecord*>(pathTypes->data) : nullptr, pathCount, settings);
}

}  // namespace script

void Sprite_GetNameUtf16(const Sprite* sprite, ScriptStringView* out) {
    // An unnamed sprite has null characters, which are replaced by an empty string before
    // conversion.
    ScriptText_SetResult(out, sprite->name.chars != nullptr ? sprite->name.chars : "");
}

float SpriteRender_GetGlobalFloat() { return g_spriteRenderGlobalFloat; }

// One value shared by all sprites, stored without a range check; the getter returns exactly what
// was last set.
void SpriteRender_SetGlobalFloat(float value) { g_spriteRenderGlobalFloat = value; }

// ORRERY_SCRIPT_ENTRY is used for the four wrappers in the script namespace and ORRERY_ENTRY_POINT
// for the rest. Listing a wrapper with the other macro risks binding the engine function and
// losing its checks.
BindingTable SpriteDataBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(SpriteData_GetVertexCount),
        ORRERY_ENTRY_POINT(SpriteData_GetStream0ByteSize),
        ORRERY_ENTRY_POINT(SpriteData_HasChannel),
        ORRERY_ENTRY_POINT(SpriteData_GetChannelView),
        ORRERY_ENTRY_POINT(SpriteData_GetIndexView),
        ORRERY_ENTRY_POINT(SpriteData_GetRecordView),
        ORRERY_ENTRY_POINT(SpriteData_SetChannel),
        ORRERY_SCRIPT_ENTRY(SpriteData_SetIndices),
        ORRERY_SCRIPT_ENTRY(SpriteData_SetRecords),
        ORRERY_SCRIPT_ENTRY(SpriteData_SetVertexCount),
        ORRERY_SCRIPT_ENTRY(ShapeGeometry_OffsetPaths),
        ORRERY_ENTRY_POINT(ShapeGeometry_FreeResult),
        ORRERY_ENTRY_POINT(Sprite_GetNameUtf16),
        ORRERY_ENTRY_POINT(SpriteRender_GetGlobalFloat),
        ORRERY_ENTRY_POINT(SpriteRender_SetGlobalFloat),
    };
    return kTable;
}

}  // namespace orrery
