// Recording operations whose records the replaying side produces itself:
// these reduce their arguments and hand them on through a hook table that the
// module implementing the replay installs. Without hooks they record nothing.
#pragma once

#include <cstdint>

#include "core/numeric_conversions.h"
#include "gfx/commands/command_stream_record.h"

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

struct CommandStreamForwardHooks {
    void (*colorList)(CommandStream* list, const ColorListArguments& arguments);
    void (*matrices)(CommandStream* list, const RecordMatrix* first, const RecordMatrix* second);
    void (*arrayUpload)(CommandStream* list, uint32_t id, const void* data, int32_t count);
    void (*bufferRequest)(CommandStream* list, const GpuBuffer* buffer, uint32_t byteSize,
                          uint32_t byteOffset, ScriptObject* callback, uint64_t userValue);
    void (*targetCopy)(CommandStream* list, const TargetIdentifier& source,
                       const TargetIdentifier& destination, uint32_t a, Vector2f scale, Vector2f offset,
                       uint32_t b, uint32_t c);
};
// Installs hooks (null: none); returns the previous table.
const CommandStreamForwardHooks* CommandStream_SetForwardHooks(const CommandStreamForwardHooks* hooks);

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

}  // namespace orrery
