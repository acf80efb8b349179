// The capacity step of a LabeledArray for a count that comes from outside the
// engine (a script's): a block the heap refuses leaves the array as it was
// and answers false, so that the caller can raise its error instead of the
// process ending.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"

namespace orrery {

template <typename T>
bool LabeledArray_TryReserve(LabeledArray<T>& array, uint64_t n) {
    if (n <= array.Capacity()) return true;
    auto* storage =
        static_cast<T*>(MemoryLabel_TryAllocate(MemoryLabel_ArrayBytes(n, sizeof(T)), alignof(T), array.label,
                                                kLabeledArrayFile, kLabeledArrayAllocLine));
    if (storage == nullptr) return false;
    labeled_array_detail::CopyElements(storage, array.data, array.count);
    labeled_array_detail::ReleaseOwned(array);
    array.capacityWord = n * 2;
    array.data = storage;
    return true;
}

}  // namespace orrery
