// NamedContainer: an object that publishes itself under its tag (see the
// registry in objects/named_containers/named_container_registry.h) and holds an ordered map
// of keyed entries, a list of object references and a list of strings.
//
//   auto* c = static_cast<NamedContainer*>(NamedContainer_Create(label, 0));
//   const MapEntryValue* e = NamedContainer_FindEntry(c, key);
//
// Stored form (binary): name, references, strings, padding, entries in key
// order, tag, flag, padding; its transfers are the stream code's
// (serialize/classes/named_container_transfer.h).
#pragma once

#include <cstdint>
#include <map>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"
#include "core/strings/ref_string.h"
#include "core/strings/short_string.h"
#include "objects/named_containers/map_entry.h"
#include "objects/named_containers/named_container_registry.h"

namespace orrery {

inline constexpr MemoryLabel kContainerEntryLabel = 90;
inline constexpr const char* kNamedContainerTypeName = "NamedContainer";

// Keys order by their four words (unsigned), then the 64-bit number (signed).
struct ContainerEntryKeyLess {
    bool operator()(const MapEntryKey& a, const MapEntryKey& b) const {
        for (int i = 0; i < 4; ++i) {
            const uint32_t x = static_cast<uint32_t>(a.values[i]);
            const uint32_t y = static_cast<uint32_t>(b.values[i]);
            if (x != y) return x < y;
        }
        return a.id < b.id;
    }
};

// Map nodes under memory label 90.
template <class T>
struct ContainerEntryAllocator {
    using value_type = T;
    ContainerEntryAllocator() = default;
    template <class U>
    ContainerEntryAllocator(const ContainerEntryAllocator<U>&) {}
    T* allocate(size_t n) {
        return static_cast<T*>(MemoryLabel_Allocate(MemoryLabel_ArrayBytes(n, sizeof(T)), alignof(T),
                                                    kContainerEntryLabel, __FILE__, __LINE__));
    }
    void deallocate(T* p, size_t) { MemoryLabel_Release(p, kContainerEntryLabel, __FILE__, __LINE__); }
    template <class U>
    bool operator==(const ContainerEntryAllocator<U>&) const {
        return true;
    }
};

using ContainerEntryMap = std::map<MapEntryKey, MapEntryValue, ContainerEntryKeyLess,
                                   ContainerEntryAllocator<std::pair<const MapEntryKey, MapEntryValue>>>;

class NamedContainer : public NamedContainerBase {
public:
    explicit NamedContainer(uint16_t label);
    ~NamedContainer() override;
    const ClassRecord* ClassDescriptor() const override;

    RefString name{nullptr};  // empty until named
    ContainerEntryMap entries;
    LabeledArray<int32_t> references;   // instance ids, label 77
    LabeledArray<ShortString> strings;  // label 77
    uint8_t flag = 0;
};

ClassRecord* NamedContainer_Class();
// Factory of the class registry.
EngineObject* NamedContainer_Create(uint16_t label, int mode);
const MapEntryValue* NamedContainer_FindEntry(const NamedContainer* container, const MapEntryKey& key);

}  // namespace orrery
