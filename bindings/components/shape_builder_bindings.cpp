/*
 * Lets scripts create, drive and query a ShapeBuilder. The hand-written wrappers turn a null
 * builder into a no-op or a zero result, and convert byte flags to bool before calling the native
 * function of the same name. The numbered builder operations share one template, OperationForward,
 * which tests for null, then requires a current segment, then calls on. The table gives those
 * operations their script names.
 */
#include "bindings/components/shape_builder_bindings.h"

#include <cstdint>

#include "components/shape_builder.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {

// The builder is dereferenced at once, so callers must rule out null first. A current segment is
// the sole sign looked at; its contents are not examined.
void ShapeBuilder_RequireMade(const ShapeBuilder* builder) {
    if (builder->currentSegment != nullptr) [[likely]]
        return;
    ScriptError error{};
    Script_MakeInvalidOperationError(&error, "The shape builder has no segment: the engine did not make it");
    FatalError(&error);
}

namespace script {
namespace {

ShapeBuilder* ShapeBuilder_Create(uint8_t flag) { return orrery::ShapeBuilder_Create(flag != 0); }
void ShapeBuilder_Reset(ShapeBuilder* builder) {
    // Null is a quiet no-op, and the test has to come before the requirement below, which reads
    // the builder.
    if (builder == nullptr) return;
    ShapeBuilder_RequireMade(builder);
    orrery::ShapeBuilder_Reset(builder);
}
void ShapeBuilder_PopGroup(ShapeBuilder* builder) {
    if (builder != nullptr) orrery::ShapeBuilder_PopGroup(builder);
}
int32_t ShapeBuilder_GetGroupCount(const ShapeBuilder* builder) {
    // Just the low 32 bits of the count are kept, to fit the script's int: 3 open groups give 3,
    // and a count of 0x100000002 would give 2.
    return builder != nullptr ? static_cast<int32_t>(builder->openGroups.count & 0xFFFFFFFFu) : 0;
}
void ShapeBuilder_GetBounds(const ShapeBuilder* builder, RectF* out) {
    *out = builder != nullptr ? orrery::ShapeBuilder_Bounds(builder) : RectF{0, 0, 0, 0};
}
void ShapeBuilder_GetSummary(const ShapeBuilder* builder, uint8_t flag, ShapeSummary* out) {
    // The summary is filled in a zeroed local and copied out whole, so a null builder yields an
    // all-zero summary and out never keeps old contents.
    ShapeSummary summary{};
    if (builder != nullptr) ShapeBuilder_Summarize(builder, &summary, flag != 0);
    *out = summary;
}

// The forwarders: a missing builder answers the result's zero.
template <auto Function>
struct OperationForward;
// The specialization takes the result, builder and argument types apart from the function pointer
// itself. Builder is deduced as well, so operations on a const builder and on a mutable one both
// fit.
template <class R, class Builder, class... Args, R (*Function)(Builder*, Args...)>
struct OperationForward<Function> {
    static R Call(Builder* builder, Args... arguments) {
        // R() is 0 for a numeric result and is also valid when R is void, so one line serves both
        // kinds of operation.
        if (builder == nullptr) return R();
        ShapeBuilder_RequireMade(builder);
        return Function(builder, arguments...);
    }
};

}  // namespace
}  // namespace script

namespace {

using namespace script;

// The script names are tied to the numbered operations here alone, so a changed pairing still
// compiles when the signatures agree, yet calls the wrong operation.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_Create),
    Binding("ShapeBuilder_Destroy", &ScriptForwarder<&orrery::ShapeBuilder_Destroy>::Call),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_Reset),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_PopGroup),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_GetGroupCount),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_GetBounds),
    ORRERY_SCRIPT_ENTRY(ShapeBuilder_GetSummary),
    Binding("ShapeBuilder_AddPoint", &OperationForward<&ShapeBuilder_Operation1>::Call),
    Binding("ShapeBuilder_BeginGroup", &OperationForward<&ShapeBuilder_Operation2>::Call),
    Binding("ShapeBuilder_SetNesting", &OperationForward<&ShapeBuilder_Operation3>::Call),
    Binding("ShapeBuilder_PushNestedLevel", &OperationForward<&ShapeBuilder_Operation4>::Call),
    Binding("ShapeBuilder_NextSegment", &OperationForward<&ShapeBuilder_Operation5>::Call),
    Binding("ShapeBuilder_SetRecordFloat", &OperationForward<&ShapeBuilder_Operation6>::Call),
    Binding("ShapeBuilder_GetPointCount", &OperationForward<&ShapeBuilder_Operation7>::Call),
    Binding("ShapeBuilder_GetSegmentCount", &OperationForward<&ShapeBuilder_Operation8>::Call),
    Binding("ShapeBuilder_GetSegmentPointCount", &OperationForward<&ShapeBuilder_Operation9>::Call),
};

}  // namespace

BindingTable ShapeBuilderBindings_Table() { return kBindings; }

void ShapeBuilderBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
