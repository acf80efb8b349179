// Recording operations whose records the replaying side produces itself:
// these reduce their arguments and hand them on through a hook table that the
// module implementing the replay installs (the graphics module installs the
// recorders below). Without hooks they record nothing.
#pragma once

#include <cstdint>

#include "core/numeric/numeric_conversions.h"
#include "gfx/commands/command_stream_record.h"
#include "services/hooks/hook_registry.h"

namespace orrery {

struct ScriptObject;

struct ColorListArguments {
    uint32_t flags;
    const RecordVector* colors;  // a borrowed view of the caller's colours
    int32_t colorCount;
    float depth;
    uint32_t stencil;
    int32_t targetMask;  // -1: every target
};

class TextureBase;

// A read-back of a texture's pixels: one mip in one format, the whole image
// or a region of it.
struct TextureRequestArguments {
    const TextureBase* texture;
    int32_t mip;
    uint32_t format;
    bool region;
    int32_t x, width, y, height, z, depth;  // with region
};

struct CommandStreamForwardHooks {
    void (*colorList)(CommandStream* list, const ColorListArguments& arguments);
    void (*matrices)(CommandStream* list, const RecordMatrix* first, const RecordMatrix* second);
    void (*arrayUpload)(CommandStream* list, uint32_t id, const void* data, int32_t count);
    void (*bufferRequest)(CommandStream* list, const GpuBuffer* buffer, uint32_t byteSize,
                          uint32_t byteOffset, ScriptObject* callback, uint64_t userValue);
    void (*targetCopy)(CommandStream* list, const TargetIdentifier& source,
                       const TargetIdentifier& destination, uint32_t a, Vector2f scale, Vector2f offset,
                       uint32_t b, uint32_t c);
    void (*textureRequest)(CommandStream* list, const TextureRequestArguments& arguments,
                           ScriptObject* callback, uint64_t userValue);
    void (*targetSet)(CommandStream* list, const TargetIdentifier* colors, int32_t colorCount,
                      const TargetIdentifier& depth);
    void (*objectKeyword)(CommandStream* list, uint32_t objectId, const LocalKeywordValue& keyword,
                          bool enabled);
    void (*materialList)(CommandStream* list, const int32_t* materialIds, int32_t count);
};
// The graphics module installs the recorders once.
extern HookSlot<CommandStreamForwardHooks> g_commandStreamForwardHooks;
void CommandStreamForward_InstallHooks(const CommandStreamForwardHooks& hooks);
void CommandStreamForward_UninstallHooks();

// The colour-list rule: with flag bit 0 set, bits 3 to 10 are cleared; with
// bit 0 clear and any of bits 3 to 10 set, target bit i is taken for each set
// flag bit 3 + i (ascending, at most one per colour), then bits 3 to 10 are
// cleared and bit 0 set; otherwise every target (-1).
ColorListArguments ColorList_Arguments(uint32_t flags, RecordArrayView<RecordVector> colors, float depth,
                                       uint32_t stencil);
void RecordColorList(CommandStream* list, uint32_t flags, RecordArrayView<RecordVector> colors, float depth,
                     uint32_t stencil);
void RecordFirstMatrix(CommandStream* list, const RecordMatrix& first);
void RecordSecondMatrix(CommandStream* list, const RecordMatrix& second);
void RecordMatrices(CommandStream* list, const RecordMatrix& first, const RecordMatrix& second);
// An empty array is refused with an argument error.
RecordError RecordArrayUpload(CommandStream* list, uint32_t id, RecordArrayView<uint8_t> bytes);
// The byte size is element count x stride in 32 bits, at offset 0.
void RecordBufferRequest(CommandStream* list, const GpuBuffer* buffer, ScriptObject* callback,
                         uint64_t userValue);
void RecordBufferRequest(CommandStream* list, const GpuBuffer* buffer, uint32_t byteSize, uint32_t byteOffset,
                         ScriptObject* callback, uint64_t userValue);
void RecordTextureToTarget(CommandStream* list, const EngineObject* texture,
                           const TargetIdentifier& destination, uint32_t a, Vector2f scale, Vector2f offset,
                           uint32_t b, uint32_t c);
void RecordTargetToTarget(CommandStream* list, const TargetIdentifier& source,
                          const TargetIdentifier& destination, uint32_t a, Vector2f scale, Vector2f offset,
                          uint32_t b, uint32_t c);

// Texture read-backs: mip 0 in the texture's own format, a given mip (and
// format), or a region of it; managed references are held in a barriered
// slot for the call.
void RecordTextureRequest(CommandStream* list, const TextureBase* texture, ScriptObject* callback,
                          uint64_t userValue);
void RecordTextureRequest(CommandStream* list, const TextureBase* texture, int32_t mip,
                          ScriptObject* callback, uint64_t userValue);
void RecordTextureRequest(CommandStream* list, const TextureBase* texture, int32_t mip, uint32_t format,
                          ScriptObject* callback, uint64_t userValue);
void RecordTextureRegionRequest(CommandStream* list, const TextureBase* texture, int32_t mip, int32_t x,
                                int32_t width, int32_t y, int32_t height, int32_t z, int32_t depth,
                                ScriptObject* callback, uint64_t userValue);
void RecordTextureRegionRequest(CommandStream* list, const TextureBase* texture, int32_t mip, int32_t x,
                                int32_t width, int32_t y, int32_t height, int32_t z, int32_t depth,
                                uint32_t format, ScriptObject* callback, uint64_t userValue);
// Render targets of several colours (at most 8) and one depth.
inline constexpr int32_t kTargetSetMaxColors = 8;
RecordError RecordTargetSet(CommandStream* list, RecordArrayView<TargetIdentifier> colors,
                            const TargetIdentifier& depth);
// The keyword of an object of the third kind (codes 62 and 63 are the other two).
void RecordForwardedObjectKeyword(CommandStream* list, const EngineObject* object,
                                  const LocalKeywordValue& keyword, bool enabled);
// Materials by instance id, as the binding layer converted its managed list.
void RecordMaterialList(CommandStream* list, RecordArrayView<int32_t> materialIds);
// Converts the name to its property id and records nothing; returns the id.
int32_t RecordNameOnly(CommandStream* list, const char* name);

// The hook table of the graphics module: each forwarded operation records
// its own command (codes 7, 42, 43, 53, 54, 55, 61, 64, 68).
const CommandStreamForwardHooks* CommandStream_RecordingForwardHooks();

}  // namespace orrery
