// What one element of a chained component tree draws: a four-float value,
// an optional clip value, two object lists, named entries, a reference and
// a source with its size. Each setter records what changed as bits the
// engine rebuilds from. FlagComponent is the small component of three
// flags of the same module.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "objects/entities/component.h"

namespace orrery {

class ChainedComponent;
class MeshLike;
struct SharedVertexData;

struct DrawNamedEntry {
    ShortString name;
    int32_t valueA;
    int32_t objectId;
};
static_assert(sizeof(DrawNamedEntry) == 48);

inline constexpr uint16_t kDrawElementVectorBits = 0x840;
inline constexpr uint16_t kDrawElementClipBits = 0x810;
inline constexpr uint16_t kDrawElementLayoutBit = 0x10;
inline constexpr uint16_t kDrawElementFlagBits = 0x200;
inline constexpr uint16_t kDrawElementListBit = 8;
inline constexpr uint16_t kDrawElementPendingMask = 0x407;

class DrawElement : public BaseComponent {
public:
    explicit DrawElement(uint16_t label);
    ~DrawElement() override;
    const ClassRecord* ClassDescriptor() const override;

    float vectorA[4] = {0, 0, 0, 0};
    LabeledArray<int32_t> objectListA;
    LabeledArray<int32_t> objectListB;
    int32_t sourceId = 0;
    LabeledArray<DrawNamedEntry> namedEntries;
    int32_t referenceId = 0;
    float sourceInfo[4] = {0, 0, 0, 0};
    uint8_t sourceFlag = 0;
    uint16_t changeBits = 0;
    uint8_t flagX = 0;
    uint8_t flagY = 0;
    uint8_t clipEnabled = 0;
    float clipValue[4] = {0, 0, 0, 0};
    float vector2A[2] = {0, 0};
    uint8_t flagZ = 0;
    ChainedComponent* elementOwner = nullptr;
    int32_t meshId = 0;
    const int32_t* idPair = nullptr;
    // Shared with the mesh made from it; one reference held, null for none.
    SharedVertexData* vertexData = nullptr;

    // Engine side: how often the element was queued for update and refreshed.
    int32_t queued = 0;
    int32_t refreshes = 0;
};
ClassRecord* DrawElement_Class();

// The engine's change record and update queue.
void DrawElement_Mark(DrawElement* element, uint16_t bits);
void DrawElement_QueueIfActive(DrawElement* element);
void DrawElement_Refresh(DrawElement* element);

void DrawElement_SetVectorA(DrawElement* element, const float value[4]);
void DrawElement_SetClipValue(DrawElement* element, const float value[4]);
void DrawElement_DisableClip(DrawElement* element);
void DrawElement_SetVector2A(DrawElement* element, const float value[2]);
void DrawElement_SetFlagX(DrawElement* element, bool value);
void DrawElement_SetFlagY(DrawElement* element, bool value);
void DrawElement_SetFlagZ(DrawElement* element, bool value);
void DrawElement_SetListCount(DrawElement* element, LabeledArray<int32_t>& list, int32_t count);
// Grows with empty label-75 names, shrinks destroying the names.
void DrawElement_SetNamedEntryCount(DrawElement* element, int32_t count);
void DrawElement_SetEntry(DrawElement* element, int32_t index, const ShortString& name, int32_t objectId);
void DrawElement_SetReference(DrawElement* element, int32_t id);
// The render-target format that makes a source count as flagged.
inline constexpr int32_t kDrawElementSourceFormat = 54;
// Takes the source's instance id, its size in texels with its texel size as
// sourceInfo, and whether it is a render texture of the flagged format; a
// null source clears all three. Render textures give the size they render
// at, other textures the size of their data; an object that is no texture
// is a source of no size. Marks 8 only when the id or the flag changed.
void DrawElement_SetSource(DrawElement* element, const EngineObject* source);
bool DrawElement_HasChangeBits(DrawElement* element);
// Memory label and set-up mode of the mesh an element makes of its vertex
// data.
inline constexpr uint16_t kDrawElementMeshLabel = 58;
inline constexpr int32_t kDrawElementMeshSetUpMode = 4;
// The mesh drawing the element's vertex data, made (and registered) the
// first time it is asked for or after it was destroyed; it shares the
// element's block. Null while the element holds no vertex data.
MeshLike* DrawElement_GetMesh(DrawElement* element);
// The element draws `block` (one reference taken; null: nothing) in place
// of what it drew; the mesh made of its vertex data, when there is one,
// shares the block and owes it to the device. Marks the layout bit and
// queues the element.
void DrawElement_SetVertexData(DrawElement* element, SharedVertexData* block);
// Every element draws one private copy of the block (MeshData_CheckBlock
// first: a broken block, or none, answers false with the message in *error
// and changes no element); later writes to the block do not reach them.
bool DrawElements_ApplyBlock(std::span<DrawElement* const> elements, const SharedVertexData* block,
                             std::string* error);

class FlagComponent : public BaseComponent {
public:
    explicit FlagComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;
    // Whether the flags can be applied now.
    virtual bool IsAvailable() const { return true; }
    virtual void Apply() { ++applies; }

    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
    uint8_t flag3 = 0;
    int32_t applies = 0;
};
ClassRecord* FlagComponent_Class();

void FlagComponent_SetFlag(FlagComponent* component, uint8_t FlagComponent::*flag, bool value);

}  // namespace orrery
