// Transform-change handlers: a system registers a callback with a change
// mask and receives an interest bit. It sets that bit on the transforms it
// watches; each dispatch hands it the queued transforms whose changes carry
// the bit, as {hierarchy, node index} records.
//
//   static TransformChangeHandler handler;
//   int32_t bit = *TransformChange_RegisterHandler(TransformChangeService_Get(), &handler,
//                                                  "Mine.Moved", kTransformChangePosition, OnMoved);
//   ...
//   TransformChange_UnregisterHandler(TransformChangeService_Get(), &handler.bit);
//
// Main thread: registration, dispatch and the callbacks.
#pragma once

#include <cstdint>

#include "math/transform_change_service.h"
#include "math/transform_tree.h"

namespace orrery {

// Kinds of change a handler's mask selects.
inline constexpr uint32_t kTransformChangeRotationScale = 1;  // local or world rotation or scale
inline constexpr uint32_t kTransformChangeParent = 2;         // the node was re-parented
inline constexpr uint32_t kTransformChangePosition = 4;       // local or world position

using TransformChangeCallback = void (*)(const ChangedTransformNode* records, uint64_t count);

struct TransformChangeHandler {
    int32_t bit = -1;  // -1: not registered
    uint32_t changeMask = 0;
    TransformChangeCallback callback = nullptr;
    const char* name = "";
};

// Claims the lowest free interest bit for the handler and returns the
// address of the handler's bit (-1 in it when all 64 bits are taken).
int32_t* TransformChange_RegisterHandler(TransformChangeService* dispatcher, TransformChangeHandler* out,
                                         const char* name, uint32_t changeMask,
                                         TransformChangeCallback callback);
// Gives the bit back; *bit becomes -1.
void TransformChange_UnregisterHandler(TransformChangeService* dispatcher, int32_t* bit);
// Marks the node as re-parented for the handlers that watch it.
void TransformChange_MarkParentChanged(TransformHandle handle);
// Calls every registered handler, in registration order, with the queued
// nodes that carry its bit, and clears that bit in them.
void TransformChange_DispatchHandlers(TransformChangeService* dispatcher);

}  // namespace orrery
