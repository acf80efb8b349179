// A render texture whose content a material produces: initialised from a
// colour, texture or material, then re-rendered in update zones with a
// shader pass, optionally into a second buffer. This class keeps the zones
// (converting them between pixel and normalised space, duplicating those
// that cross the border when wrapping), batches them into groups of at most
// 16 for drawing, and registers itself in the engine's initialise and update
// lists; the drawing is the engine's. Main thread.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "core/containers/labeled_array.h"
#include "gfx/render_target_texture.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "serialize/transfer/schema_tree_writer.h"

namespace orrery {

inline constexpr uint16_t kUpdatableZoneLabel = 77;
inline constexpr int32_t kZoneGroupLimit = 16;

struct UpdateZone {
    float center[3];
    float size[3];
    float rotation;
    int32_t pass;  // -1: the texture's ShaderPass
    uint8_t swap;  // flip the double buffer before this zone
};
static_assert(sizeof(UpdateZone) == 36);

struct ZoneGroup {
    int32_t pass;
    int32_t count;
    uint8_t swap;
};
static_assert(sizeof(ZoneGroup) == 12 || sizeof(ZoneGroup) == 16);

struct ZoneVector4 {
    float v[4];
};

class UpdatableRenderTargetTexture : public RenderTargetTexture {
public:
    explicit UpdatableRenderTargetTexture(uint16_t label);
    ~UpdatableRenderTargetTexture() override;
    const ClassRecord* ClassDescriptor() const override;
    // Leaves the dependency sets of the textures it feeds and reads.
    void CleanupAfterUnregistration() override;

    int32_t materialRef = 0;
    int32_t shaderPass = 0;
    int32_t materialVersion = 0;
    int32_t initSource = 0;  // 1: from initMaterialRef
    int32_t initMaterialRef = 0;
    int32_t initMaterialVersion = 0;
    int32_t updateMode = 2;  // 0: not in the update list
    float initColor[4] = {1, 1, 1, 1};
    int32_t initTextureRef = 0;
    int32_t initMode = 0;  // 0: not in the initialise list
    float updatePeriod = 0;
    int32_t reservedValue = 0;
    int32_t zoneSpace = 0;        // 1: zones are given in pixels
    int32_t storedZoneSpace = 0;  // the space the zones were last converted for
    LabeledArray<ZoneGroup> zoneGroups;
    LabeledArray<UpdateZone> zones;
    LabeledArray<ZoneVector4> zoneCenters;
    LabeledArray<ZoneVector4> zoneSizes;
    LabeledArray<float> zoneIndices;
    uint8_t zonesDirty = 1;
    int32_t updatePass = -1;
    uint8_t doubleBuffered = 0;
    RenderTargetTexture* secondBuffer = nullptr;
    uint8_t wrapZones = 0;
    std::set<int32_t> dependents;    // updatable render textures whose materials read this one
    std::set<int32_t> dependencies;  // those this one's materials read
};

// Builds the texture in `memory` (sizeof, alignment 8); Destroy runs its
// destruction in place (off both lists, the second buffer and the zone
// arrays freed) and leaves the memory to the caller. Create allocates and
// constructs under the label.
UpdatableRenderTargetTexture* UpdatableRenderTargetTexture_Construct(void* memory, uint16_t label);
void UpdatableRenderTargetTexture_Destroy(UpdatableRenderTargetTexture* texture);
EngineObject* UpdatableRenderTargetTexture_Create(uint16_t label, int mode);

// The initialise and update lists the engine draws from.
bool UpdatableRenderTargetList_Contains(int list, const UpdatableRenderTargetTexture* texture);
inline constexpr int kUpdatableInitList = 0;
inline constexpr int kUpdatableUpdateList = 1;

void UpdatableRenderTargetTexture_Register(UpdatableRenderTargetTexture* texture);
void UpdatableRenderTargetTexture_Sanitize(UpdatableRenderTargetTexture* texture);
void UpdatableRenderTargetTexture_SetZoneRect(UpdatableRenderTargetTexture* texture, const float* rect4);
void UpdatableRenderTargetTexture_SetShaderPass(UpdatableRenderTargetTexture* texture, int32_t pass);
// Rebuilds the generated zone arrays and groups when dirty.
void UpdatableRenderTargetTexture_GenerateZones(UpdatableRenderTargetTexture* texture);
// Drops, creates or rebuilds the second buffer as DoubleBuffered asks.
void UpdatableRenderTargetTexture_EnsureSecondBuffer(UpdatableRenderTargetTexture* texture);
// A render texture of the texture's shape (sample count, resolved colour
// format, sizes, volume depth, mip flags, depth format, dimension) with its
// surfaces created, under the texture's label.
RenderTargetTexture* UpdatableRenderTargetTexture_CreateSecondBuffer(
    const UpdatableRenderTargetTexture* texture);
// Creates missing surfaces, regenerates the zones, matches the second
// buffer; when either material changed since its snapshot, corrects an
// invalid shader pass, takes new snapshots and rebuilds the dependency sets
// from the materials' texture properties.
void UpdatableRenderTargetTexture_Update(UpdatableRenderTargetTexture* texture);
// The updatable render textures to update before this one: every texture it
// reads, directly or through others, each once, those read by others first.
// A texture reading itself through a cycle is not listed.
std::vector<UpdatableRenderTargetTexture*> UpdatableRenderTargetTexture_UpdateChain(
    const UpdatableRenderTargetTexture* texture);

ClassRecord* UpdatableRenderTargetTexture_Class();
// What one made for a script is allocated as (alignment 8).
inline constexpr size_t kUpdatableRenderTextureObjectSize = 752;

// The update, inside a profiler scope.
void RenderTargetTexture_ProfiledUpdate(UpdatableRenderTargetTexture* texture);

void UpdatableRenderTargetTexture_SchemaTransfer(UpdatableRenderTargetTexture* texture,
                                                 SchemaTreeWriter* writer);
void UpdatableRenderTargetTexture_BinaryWrite(UpdatableRenderTargetTexture* texture,
                                              BinaryStreamWriter* writer);
// The stored fields as members of a JSON value, over the one transfer.
struct JsonWriteTransfer;
void UpdatableRenderTargetTexture_JsonWrite(UpdatableRenderTargetTexture& object, JsonWriteTransfer& t);
void UpdatableRenderTargetTexture_BinaryRead(UpdatableRenderTargetTexture* texture,
                                             BinaryStreamReader* reader);
void UpdatableRenderTargetTexture_CheckedRead(UpdatableRenderTargetTexture* texture,
                                              CheckedFieldReader* reader);

}  // namespace orrery
