/*
 * Keeps what an element draws and records changes to it as bits in changeBits. Most setters return
 * early when nothing differs, otherwise store the value and mark it; some also queue the element,
 * which needs an owner on an active entity. Vertex data is a reference-counted block shared
 * between elements and the mesh made from it. That mesh is remembered by instance id only, so it
 * is looked up again at each use and may turn out to be gone.
 */
#include "display/draw_element.h"

#include <cstring>
#include <new>

#include "core/containers/labeled_array_ranges.h"
#include "display/chained_component.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/mesh_data.h"
#include "gfx/mesh_like.h"
#include "gfx/render_target_texture.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/class_declaration.h"

namespace orrery {

ORRERY_ENGINE_CLASS(DrawElement, BaseComponent_Class(), 5904, kClassStored)
ORRERY_ENGINE_CLASS(FlagComponent, BaseComponent_Class(), 5905, kClassStored)

namespace {
constexpr uint16_t kListLabel = 12;
}  // namespace

DrawElement::DrawElement(uint16_t label) : BaseComponent(label) {
    LabeledArray_Init(objectListA, kListLabel);
    LabeledArray_Init(objectListB, kListLabel);
    LabeledArray_Init(namedEntries, kListLabel);
}

DrawElement::~DrawElement() {
    if (vertexData != nullptr) SharedVertexData_Release(vertexData);
    // The names own storage, so they are released while the array still holds them; once it is
    // freed they can no longer be reached.
    for (DrawNamedEntry& entry : namedEntries) ShortString_Destroy(entry.name);
    LabeledArray_FreeAndReset(namedEntries);
    LabeledArray_FreeAndReset(objectListA);
    LabeledArray_FreeAndReset(objectListB);
}

// Bits only accumulate here: a mark adds to what is pending and clears nothing.
void DrawElement_Mark(DrawElement* element, uint16_t bits) { element->changeBits |= bits; }

// Does nothing for an element without an owner, without an entity or on an inactive entity. Marks
// made by the caller stay set in that case.
void DrawElement_QueueIfActive(DrawElement* element) {
    if (element->elementOwner == nullptr) return;
    GameEntity* entity = element->elementOwner->owner;
    if (entity != nullptr && GameEntity_IsActiveCached(entity)) ++element->queued;
}

// The engine settles the layout bits it can on a refresh.
void DrawElement_Refresh(DrawElement* element) { ++element->refreshes; }

// Equal bytes skip only the copy; the mark and the queueing happen on each call, unlike in the
// setters below.
void DrawElement_SetVectorA(DrawElement* element, const float value[4]) {
    if (std::memcmp(element->vectorA, value, sizeof element->vectorA) != 0)
        std::memcpy(element->vectorA, value, sizeof element->vectorA);
    DrawElement_Mark(element, kDrawElementVectorBits);
    DrawElement_QueueIfActive(element);
}

// Setting a value also turns the clip on. The early return needs the clip to be on already, so
// after DrawElement_DisableClip the same four floats still go through and mark 0x810.
void DrawElement_SetClipValue(DrawElement* element, const float value[4]) {
    if (element->clipEnabled != 0 && value[0] == element->clipValue[0] && value[1] == element->clipValue[1] &&
        value[2] == element->clipValue[2] && value[3] == element->clipValue[3])
        return;
    element->clipEnabled = 1;
    DrawElement_Mark(element, kDrawElementClipBits);
    std::memcpy(element->clipValue, value, sizeof element->clipValue);
    DrawElement_QueueIfActive(element);
}

void DrawElement_DisableClip(DrawElement* element) {
    if (element->clipEnabled == 0) return;
    // clipValue is left as it was; only the switch and the layout bit change.
    element->clipEnabled = 0;
    DrawElement_Mark(element, kDrawElementLayoutBit);
}

void DrawElement_SetVector2A(DrawElement* element, const float value[2]) {
    if (value[0] == element->vector2A[0] && value[1] == element->vector2A[1]) return;
    element->vector2A[0] = value[0];
    element->vector2A[1] = value[1];
    DrawElement_Mark(element, kDrawElementLayoutBit);
}

void DrawElement_SetFlagX(DrawElement* element, bool value) {
    if ((element->flagX != 0) == value) return;
    element->flagX = value ? 1 : 0;
    DrawElement_Mark(element, kDrawElementFlagBits);
}

void DrawElement_SetFlagY(DrawElement* element, bool value) {
    if ((element->flagY != 0) == value) return;
    element->flagY = value ? 1 : 0;
    DrawElement_Mark(element, kDrawElementFlagBits);
}

// Marks the owning chained component, not this element's changeBits; without an owner only the
// flag itself is stored.
void DrawElement_SetFlagZ(DrawElement* element, bool value) {
    if ((element->flagZ != 0) == value) return;
    element->flagZ = value ? 1 : 0;
    if (element->elementOwner != nullptr) element->elementOwner->dirtyFlags |= kDirtyFlagsElement;
}

// A negative count is taken as 0. Growing from 2 to 5 writes zeros at indices 2 to 4 and keeps the
// first two ids; an unchanged count marks nothing.
void DrawElement_SetListCount(DrawElement* element, LabeledArray<int32_t>& list, int32_t count) {
    const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    if (n == list.count) return;
    const uint64_t old = list.count;
    LabeledArray_Resize4(list, n);
    for (uint64_t i = old; i < n; ++i) list.data[i] = 0;
    DrawElement_Mark(element, kDrawElementListBit);
}

void DrawElement_SetNamedEntryCount(DrawElement* element, int32_t count) {
    const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
    LabeledArray<DrawNamedEntry>& entries = element->namedEntries;
    if (n == entries.count) return;
    // Runs only when shrinking: from 5 to 3 it destroys the names at 3 and 4. The loop that sets
    // up new entries then has nothing to do, since it starts at the old count.
    for (uint64_t i = n; i < entries.count; ++i) ShortString_Destroy(entries.data[i].name);
    if (n > entries.Capacity()) LabeledArray_Reserve(entries, n, true);
    for (uint64_t i = entries.count; i < n; ++i) {
        ShortString_InitWithLabel(entries.data[i].name, kMemoryLabelString);
        entries.data[i].valueA = 0;
        entries.data[i].objectId = 0;
    }
    // Set last, because both loops above rely on the old count.
    entries.count = n;
    DrawElement_Mark(element, kDrawElementListBit);
}

// An index outside the list is ignored without a mark. valueA is neither compared nor changed.
void DrawElement_SetEntry(DrawElement* element, int32_t index, const ShortString& name, int32_t objectId) {
    if (index < 0 || static_cast<uint64_t>(index) >= element->namedEntries.count) return;
    DrawNamedEntry& entry = element->namedEntries.data[index];
    if (ShortString_Equals(entry.name, name) && entry.objectId == objectId) return;
    ShortString_CopyFrom(entry.name, name);
    entry.objectId = objectId;
    DrawElement_Mark(element, kDrawElementListBit);
}

void DrawElement_SetReference(DrawElement* element, int32_t id) {
    if (element->referenceId == id) return;
    element->referenceId = id;
    DrawElement_Mark(element, kDrawElementListBit);
}

// Collects id, size and flag in locals that start at zero, so a null source, or one that is no
// texture, overwrites the old values with zeros.
void DrawElement_SetSource(DrawElement* element, const EngineObject* source) {
    int32_t id = 0;
    float info[4] = {0, 0, 0, 0};
    uint8_t flag = 0;
    if (source != nullptr) {
        id = source->instanceId;
        // The class has to match exactly: an object of a class derived from RenderTargetTexture
        // goes to the next branch, gets its data size and leaves the flag 0.
        if (const auto* target = dynamic_cast<const RenderTargetTexture*>(source);
            target != nullptr && target->ClassDescriptor() == RenderTargetTexture_Class()) {
            info[0] = static_cast<float>(target->GetWidth());
            info[1] = static_cast<float>(target->GetHeight());
            flag = target->GetMainFormat() == kDrawElementSourceFormat ? 1 : 0;
        } else if (const auto* texture = dynamic_cast<const TextureBase*>(source)) {
            info[0] = static_cast<float>(texture->DataWidth());
            info[1] = static_cast<float>(texture->DataHeight());
        }
        if (const auto* texture = dynamic_cast<const TextureBase*>(source)) {
            info[2] = texture->texelSize[0];
            info[3] = texture->texelSize[1];
        }
    }
    // The size is left out of the comparison, so a resized source with the same id and flag
    // updates sourceInfo without a mark.
    const bool changed = id != element->sourceId || flag != element->sourceFlag;
    element->sourceId = id;
    std::memcpy(element->sourceInfo, info, sizeof info);
    element->sourceFlag = flag;
    if (changed) DrawElement_Mark(element, kDrawElementListBit);
}

// Asking also counts a refresh. Only bits within 0x407 answer true; the bits the setters above
// mark, such as 0x840, 0x200 or 8, lie outside it.
bool DrawElement_HasChangeBits(DrawElement* element) {
    DrawElement_Refresh(element);
    return (element->changeBits & kDrawElementPendingMask) != 0;
}

// The member pointer lets one body serve all three flags. A change is notified before it is
// applied, and also when the component is not available; an equal value does neither.
void FlagComponent_SetFlag(FlagComponent* component, uint8_t FlagComponent::*flag, bool value) {
    const uint8_t stored = value ? 1 : 0;
    if (component->*flag == stored) return;
    component->*flag = stored;
    ChangeNotify_Fire(component);
    if (component->IsAvailable()) component->Apply();
}

MeshLike* DrawElement_GetMesh(DrawElement* element) {
    if (element->vertexData == nullptr) return nullptr;
    // An id of a destroyed object, or of one that is no MeshLike, falls through and a new mesh
    // replaces it.
    if (auto* kept = dynamic_cast<MeshLike*>(ResolveInstanceId(&element->meshId))) return kept;
    void* memory = MemoryLabel_Allocate(sizeof(MeshLike), 8, kDrawElementMeshLabel, __FILE__, __LINE__);
    auto* mesh = new (memory) MeshLike(kDrawElementMeshLabel);
    // Registration comes before instanceId is read, as the element keeps the id and not the
    // pointer.
    Object_RegisterNewInstance(mesh);
    element->meshId = mesh->instanceId;
    EngineObject_SetUp(mesh);
    EngineObject_SetUpWithMode(mesh, kDrawElementMeshSetUpMode);
    MeshLike_SetData(mesh, element->vertexData);
    // The block is new to the mesh: its buffers are owed to the device.
    mesh->pendingVertexUpload = 1;
    mesh->pendingIndexUpload = 1;
    return mesh;
}

void DrawElement_SetVertexData(DrawElement* element, SharedVertexData* block) {
    // Taken before the old one goes: the block may be the element's own.
    if (block != nullptr) SharedVertexData_AddRef(block);
    if (element->vertexData != nullptr) SharedVertexData_Release(element->vertexData);
    element->vertexData = block;
    // With a null block the mesh keeps its id and data, but DrawElement_GetMesh answers null until
    // a new block arrives, which this branch then hands to the same mesh.
    if (auto* mesh = dynamic_cast<MeshLike*>(ResolveInstanceId(&element->meshId)); mesh != nullptr && block != nullptr) {
        MeshLike_SetData(mesh, block);
        MeshLike_UploadGeometry(mesh);
    }
    DrawElement_Mark(element, kDrawElementLayoutBit);
    DrawElement_QueueIfActive(element);
}

bool DrawElements_ApplyBlock(std::span<DrawElement* const> elements, const SharedVertexData* block,
                             std::string* error) {
    if (block == nullptr) {
        *error = kMeshDataApplyNullMessage;
        return false;
    }
    // Checked before anything is allocated or assigned, so a failure leaves the elements as they
    // were. An empty list still has its block checked.
    if (!MeshData_CheckBlock(block, error)) return false;
    if (elements.empty()) return true;
    void* memory = MemoryLabel_Allocate(sizeof(SharedVertexData), 8, kDrawElementMeshLabel, __FILE__, __LINE__);
    SharedVertexData* copy = SharedVertexData_CopyConstruct(memory, block);
    copy->label = kDrawElementMeshLabel;  // freed with the label it was allocated with
    // Each element takes its own reference. With three elements the count goes from the copy's own
    // 1 to 4, and the release below leaves 3.
    for (DrawElement* element : elements) DrawElement_SetVertexData(element, copy);
    SharedVertexData_Release(copy);  // the elements' references are the only ones
    return true;
}

}  // namespace orrery
