// Marker components: a coloured marker of a given size on the transform of
// its owner. While enabled a component owns one entry of the global
// MarkerList, which the overlay pass draws for the current camera as small
// camera-facing shapes, 64 entries per chunk. Light components that show a
// marker keep an entry of kind 1 in the same list. Main thread.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/component.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

class TransformComponent;
struct TransformTree;

inline constexpr uint32_t kMarkerDefaultColor = 0xFF808080u;
inline constexpr float kMarkerDefaultSize = 5.0f;
inline constexpr int16_t kMarkerColorVersion = 2;
inline constexpr const char* kMarkerComponentTypeName = "MarkerComponent";

class MarkerComponent : public BaseComponent {
public:
    explicit MarkerComponent(uint16_t label);
    ~MarkerComponent() override;
    const ClassRecord* ClassDescriptor() const override;
    // The entry exists while the component is active: activation enables it,
    // losing activity disables it.
    void Activate() override;
    void Deactivate() override;

    uint32_t color = kMarkerDefaultColor;  // one byte per channel, alpha on top
    float size = kMarkerDefaultSize;
    uint32_t entryId = 0;  // 0: not registered
};

ClassRecord* MarkerComponent_Class();
const ClassRecord* MarkerComponent_GetTypeRecord();
MarkerComponent* MarkerComponent_Create(uint16_t label);
uint32_t MarkerComponent_Reset(MarkerComponent* component);
void MarkerComponent_OnEnable(MarkerComponent* component);
void MarkerComponent_OnDisable(MarkerComponent* component);
// Bit 0 of flags set: the change needs no entry update.
void MarkerComponent_OnChanged(MarkerComponent* component, uint32_t flags);
void MarkerComponent_Update(MarkerComponent* component);

void MarkerComponent_TransferSchema(MarkerComponent* component, SchemaTreeWriter* writer);
void MarkerComponent_TransferBinaryRead(MarkerComponent* component, BinaryStreamReader* reader);
void MarkerComponent_TransferBinaryWrite(MarkerComponent* component, BinaryStreamWriter* writer);
void MarkerComponent_TransferChecked(MarkerComponent* component, CheckedFieldReader* reader);

struct MarkerEntry {
    TransformComponent* target;
    float position[3];
    float viewPosition[3];
    uint32_t color;
    float size;
    uint32_t id;
    uint32_t layerMask;
    uint32_t kind;  // index into the marker-bit table
};

struct MarkerList {
    LabeledArray<MarkerEntry> entries;
    // The highest id handed out: an owner may still hold a removed entry's
    // id, so no id is handed out twice.
    uint32_t lastIssuedId = 0;
};

// The per-node flag bit that marks a transform as followed by a marker, by kind.
inline constexpr uint32_t kMarkerBitTable[2] = {1u << 30, 1u << 31};
// The kind of the entries light components keep.
inline constexpr uint32_t kMarkerKindLight = 1;
inline constexpr int32_t kMarkerChunkEntries = 64;
inline constexpr int32_t kMarkerVerticesPerEntry = 21;
inline constexpr uint32_t kMarkerVertexStride = 24;

MarkerList* MarkerList_Get();
// The new entry's id: the last entry's + 1 (1 for an empty list), or 0 and no
// entry when the ids are used up.
uint32_t MarkerList_Add(MarkerList* list, uint32_t kind);
void MarkerList_Set(MarkerList* list, uint32_t id, TransformComponent* target, uint32_t color, float size,
                    uint32_t layerMask);
void MarkerList_Remove(MarkerList* list, uint32_t id);
// Erases the entry without touching its target (which may be gone).
void MarkerList_Forget(MarkerList* list, uint32_t id);
// The first entry with the id, or null.
const MarkerEntry* MarkerList_Find(const MarkerList* list, uint32_t id);
// Entries whose owner's marker or light component names them follow the
// nodes' transforms again (records {hierarchy, node index}).
struct TransformNodeRecord {
    TransformTree* tree;
    uint32_t index;
};
void MarkerList_RetargetTransforms(const TransformNodeRecord* records, uint32_t count);

// The marker entry id a light component keeps, and the light class range
// (the light module's own, so it follows later changes of the range); the
// light component's module installs both. The marker list still checks
// them: the render side's own tests run it without that module.
struct MarkerLightHooks {
    uint32_t (*markerEntry)(const Component* light);
    const ClassIndexRange* lightClassRange;
};
extern HookSlot<MarkerLightHooks> g_markerLightHooks;
void MarkerLight_InstallHooks(const MarkerLightHooks& hooks);
void MarkerLight_UninstallHooks();

// A chunk of the draw pass: up to 64 entry copies and its header.
struct MarkerChunk {
    float cameraPosition[3];
    uint32_t count;
    uint8_t stereo;
    MarkerEntry entries[kMarkerChunkEntries];
};
struct MarkerVertex {
    float position[3];
    uint32_t color;
    float uv[2];
};
static_assert(sizeof(MarkerVertex) == kMarkerVertexStride);

// What the pass is drawn with: null context or suppression 0 draws.
struct MarkerDrawContext {
    uint32_t passSuppression = 0;
};
// Draws the visible entries for RenderLoopCurrent's camera: one dynamic
// vertex block and one draw per chunk, the device's matrices kept.
void MarkerList_Draw(MarkerList* list, const MarkerDrawContext* context, int32_t ignored,
                     const float view[16]);
// Writes the chunk's 21 vertices per entry: view-space shapes, or in stereo
// world-space shapes facing the chunk's camera position.
void MarkerChunk_WriteVertices(const MarkerChunk* chunk, MarkerVertex* out);

}  // namespace orrery
