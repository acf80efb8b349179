/*
 * Turns instance ids into objects for the navigation bindings and allocates arrays of 8-byte
 * elements. The resolvers share two helpers, one that looks the object up again by its own id and
 * one that filters by class; a zero id, a failed lookup or a class mismatch ends in null.
 */
#include "navigation/nav_binding_utils.h"

#include "math/transform_component.h"
#include "navigation/nav_data.h"
#include "navigation/nav_link_component.h"
#include "objects/types/class_record.h"
#include "objects/identity/engine_object.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

// The object of a live id whose own id is not 0, looked up a second time by
// that id so that the result is what the map holds now.
EngineObject* ResolveTwice(const int32_t* id) {
    if (*id == 0) return nullptr;
    EngineObject* object = ResolveInstanceId(id);
    if (object == nullptr || object->instanceId == 0) return nullptr;
    const int32_t own = object->instanceId;
    return ResolveInstanceId(&own);
}

EngineObject* ResolveInRange(const int32_t* id, const ClassRecord* record) {
    if (*id == 0) return nullptr;
    EngineObject* object = ResolveInstanceId(id);
    // The null test must come first, because the class index is read from the object itself.
    if (object == nullptr || !ClassRecord_Contains(record, Object_ClassIndex(object))) return nullptr;
    return object;
}

}  // namespace

EngineObject* Nav_ResolveObject(const int32_t* id) { return ResolveTwice(id); }

EngineObject* Nav_ResolveLinkComponent(const int32_t* id) {
    // The class filter runs on the result of the second lookup, the same object that is returned.
    EngineObject* object = ResolveTwice(id);
    if (object == nullptr || !ClassRecord_Contains(NavLinkComponent_Class(), Object_ClassIndex(object)))
        return nullptr;
    return object;
}

EngineObject* Nav_ResolveDataAsset(const int32_t* id) { return ResolveInRange(id, NavDataAsset_Class()); }

EngineObject* Nav_ResolveAnyObject(const int32_t* id) { return *id == 0 ? nullptr : ResolveInstanceId(id); }

EngineObject* Nav_ResolveTransform(const int32_t* id) {
    return ResolveInRange(id, TransformComponent_Class());
}

void* LabeledArray_Alloc8(const MemoryLabel* label, uint64_t n) {
    // Zero elements need no storage, so null here does not mean that an allocation failed.
    if (n == 0) return nullptr;
    return AllocLabeled(LabelledAllocator_Instance(), MemoryLabel_ArrayBytes(n, 8), 8, *label, 0, __FILE__,
                        __LINE__);
}

}  // namespace orrery
