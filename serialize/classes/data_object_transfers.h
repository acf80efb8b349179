// The stored forms of the shared and protected-flags data objects and of the
// named-container base and client, the project's own: the fields their
// setters write, in declaration order, version 1; objects as references. A
// shared object stores the values of its block; the copy's block is its own.
#pragma once

#include "objects/named_containers/named_container_registry.h"
#include "objects/shared_data_object.h"

namespace orrery {

inline constexpr int16_t kDataObjectFormVersion = 1;

template <class T>
void SharedDataObject_Transfer(SharedDataObject& o, T& t);
template <class T>
void ProtectedFlagsObject_Transfer(ProtectedFlagsObject& o, T& t);
template <class T>
void NamedContainerBase_Transfer(NamedContainerBase& o, T& t);
template <class T>
void NamedContainerClient_Transfer(NamedContainerClient& o, T& t);

}  // namespace orrery
