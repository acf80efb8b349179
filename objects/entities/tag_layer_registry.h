// TagLayerRegistry: the names by which objects are grouped: numbered tags,
// 32 fixed layers, ordered order layers with stable ids, and names of mask
// bits. One global instance, created by its class factory at start-up.
//
//   TagLayerRegistry* r = TagLayerRegistry_Create(label);
//   int32_t id = TagLayerRegistry_FindTagId(r, name);      // -1 when unknown
//   const ShortString& layer = TagLayerRegistry_LayerName(r, 3);
//
// No operation locks; callers serialise loading, changes and queries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/identity/engine_object.h"

namespace orrery {

struct OrderLayer {
    ShortString name;
    int32_t id;  // stable identity; 0 is the default order layer
    bool flag;   // run time only
};

static_assert(sizeof(OrderLayer) == 48);
static_assert(offsetof(OrderLayer, id) == 40);

void LabeledArrayElement_Destroy(OrderLayer& element);
void LabeledArrayElement_ConstructCopy(OrderLayer* element, const OrderLayer& source, MemoryLabel label);

inline constexpr const char* kTagLayerDefaultName = "Default";
inline constexpr const char* kTagLayerUnknownName = "<unknown layer>";
inline constexpr const char* kTagLayerUndefinedTag = "Undefined";
inline constexpr int32_t kFirstStoredTagId = 20000;
inline constexpr uint16_t kTagLayerMapLabel = 59;

class TagLayerRegistry : public EngineObject {
public:
    explicit TagLayerRegistry(uint16_t label);
    ~TagLayerRegistry() override;
    const ClassRecord* ClassDescriptor() const override;

    uint64_t baseWords[2] = {0, 0};
    std::map<std::string, int32_t>* tagIdByName = nullptr;
    std::map<uint32_t, std::string>* tagNameById = nullptr;
    uint16_t* mapLabel = nullptr;
    LabeledArray<ShortString> bitNames;
    std::map<std::string, int32_t>* layerIndexByName = nullptr;
    ShortString layerNames[32];
    LabeledArray<OrderLayer> orderLayers;
    int32_t defaultOrderLayerIndex = 0;
};

// The class record (its factory is TagLayerRegistry_Create).
ClassRecord* TagLayerRegistry_Class();
// The global instance, or null.
TagLayerRegistry* TagLayerRegistry_Get();
void TagLayerRegistry_SetGlobal(TagLayerRegistry* registry);

TagLayerRegistry* TagLayerRegistry_Create(uint16_t label);
void TagLayerRegistry_Reset(TagLayerRegistry* registry);
void TagLayerRegistry_Cleanup(TagLayerRegistry* registry);
// Ends the registry; flag bit 0 also releases its memory.
void TagLayerRegistry_Destroy(TagLayerRegistry* registry, int flags);

void TagLayerRegistry_RegisterTag(TagLayerRegistry* registry, int32_t id, const ShortString& name);
void TagLayerRegistry_SetLayerName(TagLayerRegistry* registry, int32_t index, const ShortString& name);
void TagLayerRegistry_EnsureDefaultOrderLayer(TagLayerRegistry* registry);

int32_t TagLayerRegistry_FindTagId(const TagLayerRegistry* registry, const ShortString& name);
std::string TagLayerRegistry_TagName(const TagLayerRegistry* registry, uint32_t id);
// For an object's 16-bit tag: the fallback text when the id is unknown or unnamed.
std::string TagLayerRegistry_TagNameOrUndefined(const TagLayerRegistry* registry, uint16_t id);
const ShortString& TagLayerRegistry_LayerName(const TagLayerRegistry* registry, uint32_t index);
int32_t TagLayerRegistry_FindLayerIndex(const TagLayerRegistry* registry, const ShortString& name);

std::string TagLayerRegistry_OrderLayerNameFromId(const TagLayerRegistry* registry, int32_t id);
std::string TagLayerRegistry_OrderLayerNameFromValue(const TagLayerRegistry* registry, int32_t value);
int32_t TagLayerRegistry_FindByName(const TagLayerRegistry* registry, const ShortString& name);
int32_t TagLayerRegistry_OrderValueFromId(const TagLayerRegistry* registry, int32_t id);
int32_t TagLayerRegistry_OrderValueFromName(const TagLayerRegistry* registry, const ShortString& name);
int32_t TagLayerRegistry_OrderLayerIdFromValue(const TagLayerRegistry* registry, int32_t value);
bool TagLayerRegistry_IsValidOrderLayerId(const TagLayerRegistry* registry, int32_t id);
// The table position of the first order layer with the id; -1 when none.
int32_t TagLayerRegistry_FindOrderLayerPosition(const TagLayerRegistry* registry, int32_t id);
// Constructs *out with the order layer's name: the default name for id 0, the
// unknown-layer text for an id no entry has (both label 75), else a copy of
// the entry's name under the entry's label.
void TagLayerRegistry_GetLayerName(const TagLayerRegistry* registry, ShortString* out, int32_t id);
// The same for a layer value (position relative to the default entry); a
// value outside the table gives the unknown-layer text.
void TagLayerRegistry_GetLayerNameByValue(const TagLayerRegistry* registry, ShortString* out, int32_t value);
// Every order layer's id in table order, appended to *out.
void TagLayerRegistry_CollectOrderLayerIds(const TagLayerRegistry* registry, LabeledArray<int32_t>* out);

const ShortString& TagLayerRegistry_BitName(const TagLayerRegistry* registry, uint32_t index);
int32_t TagLayerRegistry_FindBitIndex(const TagLayerRegistry* registry, const ShortString& name);
uint32_t TagLayerRegistry_NamedBitMask(const TagLayerRegistry* registry);
uint32_t TagLayerRegistry_BitNameCount(const TagLayerRegistry* registry);
uint32_t TagLayerRegistry_NonEmptyBitNameCount(const TagLayerRegistry* registry);
// Highest index with a non-empty name; 0 when none.
uint32_t TagLayerRegistry_HighestNamedBit(const TagLayerRegistry* registry);
// Calls visit(index, name, 1 << (index % 32)) for each non-empty name in order.
template <class Visit>
void TagLayerRegistry_ForEachNamedBit(const TagLayerRegistry* registry, Visit&& visit) {
    for (uint64_t i = 0; i < registry->bitNames.count; ++i)
        if (!ShortString_IsEmpty(registry->bitNames[i]))
            visit(static_cast<uint32_t>(i), registry->bitNames[i], 1u << (i % 32));
}

class GameEntity;
// The active entities listed under the tag id, in list order, appended to
// *out; nothing for a tag without a list.
void Tag_CollectEntities(uint32_t tag, LabeledArray<GameEntity*>* out);
// The first of them, or null.
GameEntity* Tag_FirstEntity(uint32_t tag);

}  // namespace orrery
