// The stored form of a node-tree extension, the project's own: the type it
// hashes nodes with, version 1. Its count of applied commands is run-time.
#pragma once

#include "nodes/node_tree_extension.h"

namespace orrery {

inline constexpr int16_t kNodeTreeExtensionVersion = 1;

template <class T>
void NodeTreeExtension_Transfer(NodeTreeExtension& e, T& t);

}  // namespace orrery
