// What a material's named slots resolve through: the definition object its
// definition reference names (a list of named records) and the data block
// built for the material from a definition, whose slot list holds one value
// per record of that definition, each starting with an entry handle of the
// gated service. The render side builds and owns the blocks; a block is
// ready once built and until it goes stale. Script thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"

namespace orrery {

class Material;

// A named record of a definition: its first field the record's name id.
struct MaterialDefinitionRecord {
    int32_t nameId;
    uint8_t fields[48];
};
static_assert(sizeof(MaterialDefinitionRecord) == 52);

class MaterialDefinition : public EngineObject {
public:
    explicit MaterialDefinition(uint16_t label);
    ~MaterialDefinition() override;
    const ClassRecord* ClassDescriptor() const override;

    LabeledArray<MaterialDefinitionRecord> records;
};
ClassRecord* MaterialDefinition_Class();

struct MaterialSlotValue {
    uint64_t entryHandle;
};

inline constexpr uint32_t kMaterialDataBlockBuilt = 1u << 0;

struct MaterialDataBlock {
    MaterialDefinition* definition = nullptr;  // the definition the block was built for
    uint32_t flags = 0;
    uint8_t stale = 0;
    LabeledArray<MaterialSlotValue*> slots;  // one per record of the definition
};

inline bool MaterialDataBlock_IsReady(const MaterialDataBlock* block) {
    return (block->flags & kMaterialDataBlockBuilt) != 0 && block->stale == 0;
}

// The definition of a material whose reference names no object; null when
// the engine has none.
extern MaterialDefinition* g_defaultMaterialDefinition;
MaterialDefinition* MaterialDefinition_GetDefault();

// The first record whose name id, turned into its text and back into an id,
// is the id; -1 when none is.
int64_t MaterialDefinition_FindRecord(const MaterialDefinition* definition, int32_t nameId);

// How a material slot name resolved, in the order the checks run.
enum class MaterialSlotLookup {
    kFound,
    kNoMaterial,
    kNoDefinition,     // neither the reference nor the default definition
    kNotInDefinition,  // the name is not among the definition's records
    kNotInBlock,       // the block is ready but its definition or slot lacks the name
    kBlockNotReady,    // nothing to resolve yet: callers do nothing
};
// The slot value of the material's named slot (set only when found). A
// record index past the block's slot list counts as a missing slot.
MaterialSlotLookup MaterialSlot_Find(Material* material, int32_t nameId, MaterialSlotValue** slot);

}  // namespace orrery
