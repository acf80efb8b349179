// Script entry points of asynchronous requests (state tests, abort, the
// owner's runtime handle, release and the pending-error check), of shared
// handle holders, the main-thread test, and the one-line accessors and
// forwarders the binding layer gives core objects.
#pragma once

#include "scripting/binding_table.h"

namespace orrery {

inline constexpr int32_t kEngineReturnEight = 8;

// AsyncRequest_CreateForObject(object, kind, argument record, two pointers):
// a request (objects/async/object_request) for the object's entity, the
// object itself or a component's owner, with the entity's transform; the
// script releases it as any request. Anything else, or a component without
// an owner, is reported and answers null.
inline constexpr uint16_t kObjectRequestLabel = 9;
inline constexpr int kObjectRequestAllocLine = 123;
inline constexpr int kObjectRequestNoEntityLine = 117;
inline constexpr char kObjectRequestNoEntityMessage[] =
    "A request needs an entity, or a component attached to one";

BindingTable AsyncRequestBindings();

}  // namespace orrery
