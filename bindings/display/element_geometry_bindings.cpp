/*
 * Turns managed vertex lists into vertex records for the engine, and passes point, rectangle and
 * ray queries through to it. Both vertex paths meet in SubmitExpanded: ElementGeometry_SetExpanded
 * takes the order from a script's index list, while ElementGeometry_SetStreams checks the list
 * lengths and builds the order 0, 1, 2 and so on. The lists are read in place through spans, not
 * copied, so their items must stay alive and where they are until the records are built.
 */
#include "bindings/display/element_geometry_bindings.h"

#include <cstring>

#include "display/chained_component.h"
#include "display/draw_element.h"
#include "display/element_geometry.h"
#include "math/transform_component.h"
#include "render/camera/camera.h"
#include "scripting/binding_array.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// The elements of a managed list: its items' data up to its size (never past
// the items array); a null list is empty.
template <class T>
std::span<const T> ListElements(ScriptObject* list) {
    if (list == nullptr) return {};
    char* base = reinterpret_cast<char*>(list);
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    const int32_t size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
    const uint32_t capacity = ManagedArray_CheckedLength(items, sizeof(T));
    // The list's size and the length of its items array are read separately, and the smaller wins:
    // size 5 with room for 8 gives 5, size 12 with room for 8 gives 8, and a negative size gives
    // 0.
    const uint32_t count = size < 0 ? 0 : static_cast<uint32_t>(size) < capacity ? static_cast<uint32_t>(size) : capacity;
    if (items == nullptr || count == 0) return {};
    return {reinterpret_cast<const T*>(ScriptArray_Data(items)), count};
}

// Gives the list the positions of the array: a length of 3 hands over 0, 1, 2, and a length of 0
// hands over no values. Only the array's length is used, never its elements.
void ElementGeometry_FillIndexList(ScriptObject* array, ScriptObject* list) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, array);
    const uint32_t n = ManagedArray_CheckedLength(held, 0);
    LabeledArray<int32_t> values;
    LabeledArray_Init(values, kMemoryLabelTemp);
    if (n > 0) LabeledArray_Reserve(values, n, true);
    for (uint32_t i = 0; i < n; ++i) values.data[i] = static_cast<int32_t>(i);
    values.count = n;
    ScriptClass* int32Class = ManagedClass_Require("mscorlib", "System", "Int32");
    ManagedList_AssignFromArray4(list, int32Class, &values);
    LabeledArray_FreeAndReset(values);
}

// The records of the streams in the order of the indices, handed to the
// engine with the target; an index outside any list is refused before a
// record is built.
void SubmitExpanded(const void* target, const ElementStreams& streams, std::span<const int32_t> order) {
    LabeledArray<ElementVertex> records;
    LabeledArray_Init(records, kMemoryLabelTemp);
    if (!ElementGeometry_Expand(streams, order, &records)) {
        // The code below is written for a FatalError that does not return, so the records are
        // released before it rather than at the end.
        LabeledArray_FreeAndReset(records);
        int32_t bad = 0;
        // ElementGeometry_Expand tells only that it failed, so the order is walked again to name
        // the first bad index. An index must lie inside every stream: with four positions but
        // three colors, the order 0, 3, 1 reports 3.
        for (const int32_t k : order) {
            const auto index = static_cast<uint64_t>(static_cast<uint32_t>(k));
            bool inside = k >= 0 && index < streams.positions.size() && index < streams.colors.size() &&
                          index < streams.normals.size() && index < streams.tangents.size();
            for (const auto& c : streams.coords) inside = inside && index < c.size();
            if (!inside) {
                bad = k;
                break;
            }
        }
        ScriptError error{};
        Script_MakeArgumentError(&error, kElementIndexError, bad);
        FatalError(&error);
    }
    ElementGeometry_SubmitRecords(target, records);
    LabeledArray_FreeAndReset(records);
}

// The element type chosen for each list sets the stride at which its memory is read, so it has to
// match what the script's list holds.
ElementStreams StreamsOf(ScriptObject* positions, ScriptObject* colors, ScriptObject* coords0, ScriptObject* coords1,
                         ScriptObject* coords2, ScriptObject* coords3, ScriptObject* normals, ScriptObject* tangents) {
    return ElementStreams{ListElements<ElementFloat3>(positions),
                          ListElements<ElementColor32>(colors),
                          {ListElements<ElementFloat4>(coords0), ListElements<ElementFloat4>(coords1),
                           ListElements<ElementFloat4>(coords2), ListElements<ElementFloat4>(coords3)},
                          ListElements<ElementFloat3>(normals),
                          ListElements<ElementFloat4>(tangents)};
}

void ElementGeometry_SetExpanded(const void* target, ScriptObject* positions, ScriptObject* colors,
                                 ScriptObject* coords0, ScriptObject* coords1, ScriptObject* coords2,
                                 ScriptObject* coords3, ScriptObject* normals, ScriptObject* tangents,
                                 ScriptObject* indices) {
    SubmitExpanded(target, StreamsOf(positions, colors, coords0, coords1, coords2, coords3, normals, tangents),
                   ListElements<int32_t>(indices));
}

// The streams as they stand, one vertex per position: every other list must
// hold as many. The lists are kept in rooted slots while the records are
// built, as the target is.
void ElementGeometry_SetStreams(ScriptObject* target, ScriptObject* positions, ScriptObject* colors,
                                ScriptObject* coords0, ScriptObject* coords1, ScriptObject* coords2,
                                ScriptObject* coords3, ScriptObject* normals, ScriptObject* tangents) {
    ScriptObject* pinned[9] = {};
    ScriptObject* const given[9] = {target, positions, colors, coords0, coords1, coords2, coords3, normals, tangents};
    // Slot 0 holds the target and slots 1 to 8 the lists, in the argument order of StreamsOf; from
    // here on the slots are used, not the parameters.
    for (int i = 0; i < 9; ++i) ScriptSlot_Store(&pinned[i], given[i]);
    const ElementStreams streams =
        StreamsOf(pinned[1], pinned[2], pinned[3], pinned[4], pinned[5], pinned[6], pinned[7], pinned[8]);
    LabeledArray<int32_t> order;
    LabeledArray_Init(order, kMemoryLabelTemp);
    const size_t n = streams.positions.size();
    if (n > 0) LabeledArray_Reserve(order, n, true);
    for (size_t i = 0; i < n; ++i) order.data[i] = static_cast<int32_t>(i);
    order.count = n;
    const std::span<const int32_t> indices(order.data, order.count);
    // The order is freed before a refusal is raised.
    bool inside = true;
    // Longer streams are accepted and their surplus is ignored; a shorter one is refused. With
    // four positions, five normals pass, while three colors raise the error with 4 in its text.
    // With no positions every length passes and an empty order is submitted.
    for (const auto size : {streams.colors.size(), streams.normals.size(), streams.tangents.size(),
                            streams.coords[0].size(), streams.coords[1].size(), streams.coords[2].size(),
                            streams.coords[3].size()})
        inside = inside && size >= n;
    if (!inside) {
        LabeledArray_FreeAndReset(order);
        ScriptError error{};
        Script_MakeArgumentError(&error, kElementStreamError, static_cast<int32_t>(n));
        FatalError(&error);
    }
    // Every index is below n and every stream holds at least n, so SubmitExpanded finds no index
    // outside the lists to refuse, and the order is released after it.
    SubmitExpanded(pinned[0], streams, indices);
    LabeledArray_FreeAndReset(order);
}

struct ScreenPoint {
    float x, y;
};
// The order left, bottom, right, top is also the order of the float array handed to the engine.
struct Padding {
    float left, bottom, right, top;
};

bool ElementGeometry_ContainsScreenPoint(ScreenPoint point, DrawElement* element, Camera* camera, Padding padding) {
    const float screen[2] = {point.x, point.y};
    const float pad[4] = {padding.left, padding.bottom, padding.right, padding.top};
    return orrery::ElementGeometry_ContainsScreenPoint(screen, element, camera, pad);
}

void ElementGeometry_SnapPoint(ScreenPoint point, TransformComponent* transform, ChainedComponent* component,
                               ScreenPoint* out) {
    const float in[2] = {point.x, point.y};
    float snapped[2];
    orrery::ElementGeometry_SnapPoint(in, transform, component, snapped);
    if (out != nullptr) *out = {snapped[0], snapped[1]};
}

void ElementGeometry_GetRectA(DrawElement* element, ChainedComponent* component, ElementRect* out) {
    Script_RequireObject(element, "element");
    float rect[4];
    // Only the element is required; the component goes on as given. The four floats come back as
    // x, y, width and height.
    orrery::ElementGeometry_GetSnappedRect(element, component, rect);
    if (out != nullptr) *out = ElementRect{rect[0], rect[1], rect[2], rect[3]};
}

struct EventRay {
    float origin[3];
    float direction[3];
};
// One body for both casts, with the engine function as the template argument. A null ray answers
// null without casting, and a miss leaves the wrapper null.
template <EngineObject* (*Cast)(const Camera*, const float*, const float*, float)>
ScriptObject* EventRayCast(Camera* camera, const EventRay* ray, float distance) {
    if (ray == nullptr) return nullptr;
    ScriptObject* wrapper = nullptr;
    if (EngineObject* hit = Cast(camera, ray->origin, ray->direction, distance)) NativeToManagedObject(&wrapper, hit);
    return wrapper;
}

ScriptObject* ModuleObject_Get() {
    ScriptObject* wrapper = nullptr;
    // The orrery:: prefix is needed: without it the name would mean this function, and the call
    // would recurse without end.
    if (EngineObject* object = orrery::ModuleObject_Get()) NativeToManagedObject(&wrapper, object);
    return wrapper;
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(ElementGeometry_FillIndexList),
    ORRERY_SCRIPT_ENTRY(ElementGeometry_SetExpanded),
    ORRERY_SCRIPT_ENTRY(ElementGeometry_SetStreams),
    ORRERY_SCRIPT_ENTRY(ElementGeometry_GetRectA),
    Binding("EventRay_CastA", &EventRayCast<&orrery::EventRay_CastA>),
    Binding("EventRay_CastB", &EventRayCast<&orrery::EventRay_CastB>),
    ORRERY_SCRIPT_ENTRY(ElementGeometry_ContainsScreenPoint),
    ORRERY_SCRIPT_ENTRY(ElementGeometry_SnapPoint),
    ORRERY_SCRIPT_ENTRY(ModuleObject_Get),
};

}  // namespace

BindingTable ElementGeometryBindings_Table() { return kBindings; }

void ElementGeometryBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
