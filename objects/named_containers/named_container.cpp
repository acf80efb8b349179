/*
 * Builds, tears down and searches the container that adds keyed entries, references and strings to
 * the tagged base.
 */
#include "objects/named_containers/named_container.h"

#include <new>

#include "objects/types/class_declaration.h"

namespace orrery {
namespace {
constexpr MemoryLabel kListsLabel = 77;
}  // namespace

ORRERY_ENGINE_CLASS(NamedContainer, NamedContainerBase_Class(), 240, kClassStored)

NamedContainer::NamedContainer(uint16_t label) : NamedContainerBase(label) {
    LabeledArray_Init(references, kListsLabel);
    LabeledArray_Init(strings, kListsLabel);
}

NamedContainer::~NamedContainer() {
    // The strings own storage of their own, so each element must be released along with the array;
    // the references are plain ids and need only their buffer freed.
    OwningArray_Reset(strings);
    LabeledArray_FreeAndReset(references);
    entries.clear();
    RefString_Release(&name);
}

EngineObject* NamedContainer_Create(uint16_t label, int /*mode*/) {
    void* memory =
        MemoryLabel_Allocate(sizeof(NamedContainer), alignof(NamedContainer), label, __FILE__, __LINE__);
    return new (memory) NamedContainer(label);
}

// Null when the key is absent. The pointer leads into the map's node, so it stays valid while
// other entries come and go, until this entry is erased or the container destroyed.
const MapEntryValue* NamedContainer_FindEntry(const NamedContainer* container, const MapEntryKey& key) {
    auto found = container->entries.find(key);
    return found != container->entries.end() ? &found->second : nullptr;
}

}  // namespace orrery
