// Systems that want to hear when nodes leave their hierarchy claim one bit of
// the hierarchy's 32-bit per-node system masks and set it on the nodes they
// follow; the code that detaches nodes calls the notice with the nodes, and
// each registered system gets the records of its nodes. Main thread.
//
//   uint32_t* bit = TransformHierarchyCallbacks_Register("Anchors", 7, OnDetached);
//   tree->systemMasks[node] |= 1u << *bit;
#pragma once

#include <cstddef>
#include <cstdint>

#include "math/transform_change_service.h"

namespace orrery {

using TransformDetachedFn = void (*)(const ChangedTransformNode* records, uint64_t count);

inline constexpr uint32_t kTransformCallbackNoBit = 0xFFFFFFFFu;

// The bit's index (kTransformCallbackNoBit when all 32 are taken, logged);
// the pointer stays valid until the bit is given back.
uint32_t* TransformHierarchyCallbacks_Register(const char* name, size_t length, TransformDetachedFn callback);
void TransformHierarchyCallbacks_Unregister(uint32_t bit);
// Each registered callback gets the given nodes whose system mask holds its bit.
void TransformHierarchyCallbacks_NotifyDetached(TransformTree* hierarchy, const uint32_t* nodes,
                                                uint64_t count);

}  // namespace orrery
