/*
 * Resolves a property name on a material to a stored value in two steps. The name must first be a
 * record of the definition the material refers to now; it is then looked up in the definition the
 * data block was built for, and that record index picks the slot.
 */
#include "render/material_slot_lookup.h"

#include "gfx/material.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"
#include "services/names/property_names.h"

namespace orrery {

ORRERY_ENGINE_CLASS(MaterialDefinition, RootClassDescriptor_Get(), 3695, kClassStored)

MaterialDefinition::MaterialDefinition(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(records, label);
}

MaterialDefinition::~MaterialDefinition() { LabeledArray_Free(records); }

MaterialDefinition* g_defaultMaterialDefinition = nullptr;

MaterialDefinition* MaterialDefinition_GetDefault() { return g_defaultMaterialDefinition; }

int64_t MaterialDefinition_FindRecord(const MaterialDefinition* definition, int32_t nameId) {
    for (uint64_t i = 0; i < definition->records.count; ++i) {
        int32_t id = kPropertyNameNone;
        NameId_FromText(&id, NameId_GetText(&definition->records.data[i].nameId));
        if (id == nameId) return static_cast<int64_t>(i);
    }
    return -1;
}

MaterialSlotLookup MaterialSlot_Find(Material* material, int32_t nameId, MaterialSlotValue** slot) {
    if (material == nullptr) return MaterialSlotLookup::kNoMaterial;
    auto* definition = dynamic_cast<MaterialDefinition*>(ResolveInstanceId(&material->definitionId));
    // A reference to an object of another class also ends up here, since the cast yields null for
    // it.
    if (definition == nullptr) definition = MaterialDefinition_GetDefault();
    if (definition == nullptr) return MaterialSlotLookup::kNoDefinition;
    if (MaterialDefinition_FindRecord(definition, nameId) < 0) return MaterialSlotLookup::kNotInDefinition;
    const MaterialDataBlock* block = material->dataBlock;
    const bool ready = block != nullptr && MaterialDataBlock_IsReady(block);
    MaterialSlotValue* found = nullptr;
    if (ready && block->definition != nullptr) {
        // The index is searched again in the block's own definition, because the slots follow that
        // record order and the material may by now refer to a different definition. With three
        // slots, index 3 fails the bound check and leaves the slot missing.
        const int64_t k = MaterialDefinition_FindRecord(block->definition, nameId);
        if (k >= 0 && static_cast<uint64_t>(k) < block->slots.count) found = block->slots.data[k];
    }
    if (found != nullptr) {
        *slot = found;
        return MaterialSlotLookup::kFound;
    }
    return ready ? MaterialSlotLookup::kNotInBlock : MaterialSlotLookup::kBlockNotReady;
}

}  // namespace orrery
