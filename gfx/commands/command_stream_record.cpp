/*
 * Turns calls into records of a command stream: each record is a 32-bit code, a fixed payload
 * whose size and alignment come from the code table, and for some codes a variable tail. Recording
 * functions first check their arguments and register blocks, materials and targets in the list's
 * side tables, then call Begin, fill the payload in order and call Finish. Objects and buffers go
 * in as ids and device handles, side table entries as indices. The forward hooks near the end
 * write further codes in the same way and are handed out as one function table.
 */
#include "gfx/commands/command_stream_record.h"

#include "gfx/textures/validation.h"

#include "gfx/commands/command_stream_forward.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "gfx/device/gpu_buffer_block.h"
#include "gfx/gfx_report.h"
#include "image/texture_format_table.h"
#include "objects/identity/engine_object.h"
#include "scripting/script_runtime_api.h"
#include "gfx/switch_registry.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {

namespace {

// Read by RecordObjectScalars at the moment a record is made. Relaxed ordering is enough because
// the flag publishes no other data; a thread may just see a change a little late.
std::atomic<bool> g_captureOption{false};

// Null maps to id 0, so a record can name an absent object without a separate flag. The stream
// holds the number and not the pointer, so naming an object here does not keep it alive.
uint32_t Id(const EngineObject* object) {
    return object != nullptr ? static_cast<uint32_t>(object->instanceId) : 0u;
}

RecordError Error(RecordErrorKind kind, std::string message) { return {kind, std::move(message)}; }
RecordError ArgumentError(std::string message) {
    return Error(RecordErrorKind::kArgument, std::move(message));
}

// Writes a payload field by field; fields are packed as the code table lays
// them out, so offsets follow from the order of the calls.
struct PayloadWriter {
    // The cursor moves with each write and knows nothing of the payload's end. The writes for one
    // record therefore must not add up to more than the size the code table gives, and swapping
    // two calls changes the record format.
    uint8_t* at;
    void Bytes(const void* data, size_t size) {
        // Copying bytes puts no alignment demand on the destination. Fields may thus start at odd
        // offsets, as a word would after a single U8.
        std::memcpy(at, data, size);
        at += size;
    }
    void U32(uint32_t v) { Bytes(&v, 4); }
    void I32(int32_t v) { Bytes(&v, 4); }
    void U16(uint16_t v) { Bytes(&v, 2); }
    void U8(uint8_t v) { Bytes(&v, 1); }
    void F32(float v) { Bytes(&v, 4); }
    void U64(uint64_t v) { Bytes(&v, 8); }
    // Gaps are zeroed rather than skipped, so the same arguments give the same bytes and nothing
    // left over in the storage ends up in a record.
    void Pad(size_t n) {
        std::memset(at, 0, n);
        at += n;
    }
    void Matrix(const RecordMatrix& m) { Bytes(m.m, 64); }
    void Vector(const RecordVector& v) { Bytes(v.v, 16); }
};

// Appends the code item and the fixed payload of code; the caller fills it.
[[gnu::always_inline]] inline PayloadWriter Begin(CommandStream* list, uint32_t code) {
    CommandStream_BeginRecord(list);
    const CommandCodeInfo* info = CommandCode_Info(code);
    // With a payload of 12 bytes and alignment 4, one append of 16 bytes holds the code at 0 and
    // the payload at 4.
    if (info->alignment <= 4) {
        // The payload follows the 4-aligned code directly: one append.
        auto* at = static_cast<uint8_t*>(CommandStream_Append(list, 4u + info->size, 4));
        std::memcpy(at, &code, 4);
        return {at + 4};
    }
    // A stricter alignment needs two appends, since a gap may be required between code and
    // payload. With alignment 8, a code at offset 16 ends at 20 and the payload starts at 24. Code
    // that wants the payload's offset must not assume it is the code's offset plus 4.
    CommandStream_AppendBytes(list, &code, 4, 4);
    return {static_cast<uint8_t*>(CommandStream_Append(list, info->size, info->alignment))};
}

// False when the record was dropped (its stream could not grow).
[[gnu::always_inline]] inline bool Finish(CommandStream* list, uint32_t code, uint8_t marks) {
    // Leaving here keeps the list's marks as they were, so a dropped record does not show up as if
    // it had been recorded.
    if (!CommandStream_EndRecord(list)) return false;
    if ((marks & kCommandMarkClears) != 0) list->clearOnRecordByte = 0;
    // One bit per code, eight codes to a byte: code 27 sets bit 3 of byte 3, code 18 sets bit 2 of
    // byte 2. The bit stays set however often the code is recorded again.
    if ((marks & kCommandMarkBit) != 0)
        list->commandKindBits[code / 8] |= static_cast<uint8_t>(1u << (code % 8));
    return true;
}
// Takes the marks from the code table. The dispatch functions call the other overload instead,
// because their direct and indirect forms share a code but need different marks.
[[gnu::always_inline]] inline bool Finish(CommandStream* list, uint32_t code) {
    return Finish(list, code, CommandCode_Info(code)->marks);
}

// Fills nothing in, so it fits codes whose table entry has no payload bytes. The record then says
// what it has to say through its code, its place in the stream and its marks.
void RecordEmpty(CommandStream* list, uint32_t code) {
    Begin(list, code);
    Finish(list, code);
}
void RecordWord(CommandStream* list, uint32_t code, uint32_t value) {
    Begin(list, code).U32(value);
    Finish(list, code);
}
void RecordWordPair(CommandStream* list, uint32_t code, uint32_t a, uint32_t b) {
    PayloadWriter w = Begin(list, code);
    w.U32(a);
    w.U32(b);
    Finish(list, code);
}
void RecordBool(CommandStream* list, uint32_t code, bool value) {
    Begin(list, code).U8(value ? 1 : 0);
    Finish(list, code);
}

// Identifiers through a reference table: {index, kind, name id}.
struct Ref {
    // Position in the reference table that EvaluateRef was given. The source and target tables
    // count separately, so the index means nothing without knowing which table the code uses.
    uint32_t index;
    int32_t kind, nameId;
};
// Only the instance id takes part in the lookup. Two identifiers with the same instance id but
// different name ids share an index and are told apart by the kind and name id stored beside it.
// Callers evaluate their references before Begin, and the order of evaluation decides the order of
// new table entries.
Ref EvaluateRef(LabeledArray<uint32_t>& table, const TargetIdentifier& target) {
    return {RefTable_FindOrAdd(table, target.instanceId), target.kind, target.nameId};
}
void WriteRef(PayloadWriter& w, const Ref& ref) {
    w.U32(ref.index);
    w.I32(ref.kind);
    w.I32(ref.nameId);
}

// -1 without a block, the index of its copy otherwise.
[[gnu::always_inline]] inline int32_t BlockIndex(CommandStream* list, const PropertyBlock* block) {
    return block == nullptr ? -1 : PropertyBlockCopy_Add(list, block);
}
// Each call adds an entry, also for a null material (id 0) or one that is already listed. The
// result is the position of the entry just added: with 3 entries in the list it returns 3.
// ForwardedMaterialList relies on such plain appends to get a contiguous run.
[[gnu::always_inline]] inline uint32_t AppendMaterial(CommandStream* list, const EngineObject* material) {
    LabeledArray_PushBack(list->materialRefList, Id(material));
    return static_cast<uint32_t>(list->materialRefList.count - 1);
}
// The entry ties the drawn object to its material by index, so AppendMaterial has to run first and
// its result be passed in here.
[[gnu::always_inline]] inline uint32_t AppendDrawTarget(CommandStream* list, const EngineObject* drawn,
                                                        uint32_t materialIndex) {
    LabeledArray_PushBack(list->drawTargetRecords, DrawTargetRecord{0, Id(drawn), materialIndex, 0});
    return static_cast<uint32_t>(list->drawTargetRecords.count - 1);
}

// The byte size of count elements in 32 bits, or an argument error.
bool ByteSize32(int32_t count, uint32_t elementSize, uint32_t* out, RecordError* error) {
    if (count < 0) {
        *error = ArgumentError("the array count is negative (" + std::to_string(count) + ")");
        return false;
    }
    // The product is formed in 64 bits so that it can be compared before it is narrowed.
    // 100,000,000 elements of 64 bytes are 6,400,000,000 bytes; in 32 bits that would wrap to
    // 2,105,032,704 and pass for a valid size.
    const uint64_t bytes = static_cast<uint64_t>(count) * elementSize;
    if (bytes > std::numeric_limits<uint32_t>::max()) {
        *error = ArgumentError("the array of " + std::to_string(count) + " elements is too large to record");
        return false;
    }
    *out = static_cast<uint32_t>(bytes);
    return true;
}

// Shared by codes 11 and 25, which differ in how they state the length of the tail. For three
// vectors of 16 bytes, code 11 stores the total 48, while code 25 stores 16 and 3. Both argument
// errors return before Begin, so a refused call leaves no record behind.
RecordError ParameterRecord(CommandStream* list, uint32_t code, const EngineObject* object, uint32_t id,
                            uint32_t kind, uint32_t elementSize, int32_t count, const void* data) {
    RecordError error;
    uint32_t bytes = 0;
    if (!ByteSize32(count, elementSize, &bytes, &error)) return error;
    // A null pointer with a count of 0 is accepted as an empty array and recorded without a tail.
    if (data == nullptr && bytes != 0) return ArgumentError("the array is null");
    PayloadWriter w = Begin(list, code);
    w.U32(Id(object));
    w.U32(id);
    w.U32(kind);
    if (code == 11) {
        w.U32(bytes);
    } else {
        w.U32(elementSize);
        w.U32(static_cast<uint32_t>(count));
    }
    // Alignment 1 puts the data straight after the fixed payload. The values are copied here,
    // which is why callers may pass the address of their own by-value parameter.
    if (bytes != 0) CommandStream_AppendBytes(list, data, bytes, 1);
    Finish(list, code);
    return error;
}

// The optional word is passed by pointer so that leaving it out shortens the payload instead of
// storing 0: code 13 takes four words, code 23 three.
void ObjectBufferRecord(CommandStream* list, uint32_t code, const EngineObject* object, uint32_t a,
                        const uint32_t* b, uint32_t handle) {
    PayloadWriter w = Begin(list, code);
    w.U32(Id(object));
    w.U32(a);
    if (b != nullptr) w.U32(*b);
    w.U32(handle);
    Finish(list, code);
}

// The buffer is stored by its device handle, read at the time of recording. The handle sits
// between a and b in the payload, not in the order of the parameters after it.
void ObjectBufferRangeRecord(CommandStream* list, uint32_t code, const EngineObject* object, uint32_t a,
                             const GpuBuffer* buffer, uint32_t b, uint32_t c) {
    const uint32_t handle = GpuBuffer_DeviceHandle32(buffer);
    PayloadWriter w = Begin(list, code);
    w.U32(Id(object));
    w.U32(a);
    w.U32(handle);
    w.U32(b);
    w.U32(c);
    Finish(list, code);
}

// A value with x 4, y 5 and z 6 is stored as 6, 4, 5. Codes 12 and 20 both go through here, so
// their order stays the same.
void WriteInt3Rotated(PayloadWriter& w, RecordInt3 v) {
    // The third component first, as the replaying side reads it.
    w.I32(v.z);
    w.I32(v.x);
    w.I32(v.y);
}

void KeywordRecord(CommandStream* list, uint32_t code, const EngineObject* object,
                   const LocalKeywordValue& keyword, bool enabled) {
    PayloadWriter w = Begin(list, code);
    w.U32(Id(object));
    // The record has 16 bits for a local keyword index, so two indices stay distinct only while
    // both are below 65536. Global keyword ids are stored with their full 32 bits.
    w.U16(static_cast<uint16_t>(keyword.index & 0xFFFF));
    w.U8(enabled ? 1 : 0);
    Finish(list, code);
}

void GlobalKeywordRecord(CommandStream* list, int32_t id, bool enabled) {
    PayloadWriter w = Begin(list, 60);
    w.I32(id);
    w.U8(enabled ? 1 : 0);
    Finish(list, 60);
}

// The descriptor is copied as raw bytes, which makes the layout of RenderTargetTextureDesc part of
// the record format. The last byte tells a descriptor assembled from single arguments from one the
// caller handed over complete.
void TargetDescriptorRecord(CommandStream* list, uint32_t id, const RenderTargetTextureDesc& desc,
                            uint32_t extra, bool builtFromArguments) {
    PayloadWriter w = Begin(list, 44);
    w.U32(id);
    w.Bytes(&desc, sizeof(desc));
    w.U32(extra);
    w.U8(builtFromArguments ? 1 : 0);
    Finish(list, 44);
}

RenderTargetTextureDesc DescriptorFromArguments(int32_t width, int32_t height, int32_t depth,
                                                int32_t dimension, int32_t colorFormat, int32_t depthFormat,
                                                int32_t sampleCount, bool randomWrite, bool flag400,
                                                uint32_t hintMask, int32_t depthSamplingMode) {
    // Value initialisation matters because the whole struct is later copied into the stream: a
    // field without an assignment below goes out as zero rather than as an undefined value.
    RenderTargetTextureDesc desc{};
    desc.width = width;
    desc.height = height;
    desc.sampleCount = sampleCount;
    desc.volumeDepth = depth;
    desc.mipCount = -1;
    desc.colorFormat = colorFormat;
    desc.stencilFormat = 0;
    desc.depthFormat = depthFormat;
    desc.dimension = dimension;
    desc.depthSamplingMode = depthSamplingMode;
    desc.usageMode = 0;
    // The bits add up from the arguments. Random write and flag400 with a format that lacks the
    // sRGB variant give 0x82 | 0x10 | 0x400 | 0x20 = 0x4B2. The 0x20 is also added by the overload
    // that takes a finished descriptor, so both routes to code 44 carry it.
    uint32_t flags = 0x82;
    // The stored format stays as given even when the lookup falls back to entry 0.
    if ((TextureFormatTable_Entry(static_cast<uint32_t>(colorFormat)).flags & kFormatFlagSrgbVariant) != 0)
        flags |= 0x4;
    if (randomWrite) flags |= 0x10;
    if (flag400) flags |= 0x400;
    desc.flags = flags | 0x20;
    desc.surfaceHintMask = hintMask;
    return desc;
}

// An error that is not pending means the slot is fine. Negative slots and the limit itself are out
// of range. The function only reports; whether a record is still written is up to the caller.
RecordError SlotRangeError(int32_t slot) {
    if (slot >= 0 && slot < kCommandStreamSlotLimit) return {};
    return Error(RecordErrorKind::kRange, "slot " + std::to_string(slot) + " is out of range (0 to " +
                                              std::to_string(kCommandStreamSlotLimit - 1) + ")");
}

std::string ObjectText(const EngineObject* object) { return Gfx_ObjectName(object); }

}  // namespace

// Takes effect for records made afterwards; offsets already put into a list's capture set stay
// there.
void CommandStream_SetCaptureOption(bool enabled) {
    g_captureOption.store(enabled, std::memory_order_relaxed);
}

// RecordObjectScalars looks at the flags while recording, so changing them halfway would treat
// records of one list differently. A refusal comes back as a message for the caller and not as an
// argument error.
RecordError CommandStream_SetExecutionFlags(CommandStream* list, uint32_t flags) {
    if (CommandStream_TrySetExecutionFlags(list, flags)) return {};
    return Error(RecordErrorKind::kMessage,
                 "execution flags can only be set on an empty command list; clear it first");
}

// --- Draws ---------------------------------------------------------------

void RecordDrawWithMatrix(CommandStream* list, const EngineObject* drawn, const RecordMatrix& matrix,
                          const EngineObject* material, uint16_t indexA, uint16_t indexB,
                          const PropertyBlock* block) {
    // The side tables are filled before Begin because the payload stores the resulting indices.
    // The material comes before the draw target, whose entry contains the material's index. The
    // same order holds in the other draw functions.
    const int32_t props = BlockIndex(list, block);
    const uint32_t mat = AppendMaterial(list, material);
    const uint32_t rec = AppendDrawTarget(list, drawn, mat);
    PayloadWriter w = Begin(list, 1);
    w.Matrix(matrix);
    w.U32(mat);
    w.U16(indexA);
    w.U16(indexB);
    w.I32(props);
    w.U32(rec);
    Finish(list, 1);
}

// One successful call yields two records, an empty one with code 57 and then the matrices with
// code 2. The check comes before both, so a refused call does not leave the empty record standing
// alone.
RecordError RecordTwoMatrices(CommandStream* list, RecordArrayView<RecordMatrix> matrices) {
    if (matrices.count != 2 || matrices.data == nullptr)
        return ArgumentError("two matrices are expected, got " + std::to_string(matrices.count));
    RecordEmpty(list, 57);
    PayloadWriter w = Begin(list, 2);
    w.Matrix(matrices.data[0]);
    w.Matrix(matrices.data[1]);
    Finish(list, 2);
    return {};
}

// Unlike RecordDrawWithMatrix there is no drawn object here, so no draw target entry is made and
// the payload ends with the block index.
void RecordDrawCounts(CommandStream* list, const RecordMatrix& matrix, const EngineObject* material,
                      uint32_t a, uint32_t b, uint32_t c, uint32_t d, const PropertyBlock* block) {
    const int32_t props = BlockIndex(list, block);
    const uint32_t mat = AppendMaterial(list, material);
    PayloadWriter w = Begin(list, 3);
    w.Matrix(matrix);
    w.U32(mat);
    for (uint32_t v : {a, b, c, d}) w.U32(v);
    w.I32(props);
    Finish(list, 3);
}

// Same payload as code 3 with the handle of bufferA placed in front of the matrix, which shifts
// every later field by four bytes.
void RecordDrawCountsBuffer(CommandStream* list, const GpuBuffer* bufferA, const RecordMatrix& matrix,
                            const EngineObject* material, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                            const PropertyBlock* block) {
    const uint32_t handle = GpuBuffer_DeviceHandle32(bufferA);
    const int32_t props = BlockIndex(list, block);
    const uint32_t mat = AppendMaterial(list, material);
    PayloadWriter w = Begin(list, 4);
    w.U32(handle);
    w.Matrix(matrix);
    w.U32(mat);
    for (uint32_t v : {a, b, c, d}) w.U32(v);
    w.I32(props);
    Finish(list, 4);
}

void RecordDrawIndirect(CommandStream* list, const RecordMatrix& matrix, const EngineObject* material,
                        uint32_t a, uint32_t b, const GpuBuffer* arguments, uint32_t argumentOffset,
                        const PropertyBlock* block) {
    // The range check stands before the first side table change, so a refused draw adds no block
    // copy, no material entry and no record. The function returns nothing, so the caller does not
    // learn of the refusal from it.
    if (!CheckDataRange(arguments, argumentOffset, 16, 1, "RecordDrawIndirect")) return;
    const int32_t props = BlockIndex(list, block);
    const uint32_t mat = AppendMaterial(list, material);
    PayloadWriter w = Begin(list, 5);
    w.Matrix(matrix);
    w.U32(mat);
    w.U32(a);
    w.U32(b);
    w.U32(GpuBuffer_DeviceHandle32(arguments));
    w.U32(argumentOffset);
    w.I32(props);
    Finish(list, 5);
}

void RecordDrawIndirectBuffer(CommandStream* list, const GpuBuffer* bufferA, const RecordMatrix& matrix,
                              const EngineObject* material, uint32_t a, uint32_t b,
                              const GpuBuffer* arguments, uint32_t argumentOffset,
                              const PropertyBlock* block) {
    // Passes 20 to the check where RecordDrawIndirect passes 16, so the two draws do not accept
    // the same arguments near the end of a buffer.
    if (!CheckDataRange(arguments, argumentOffset, 20, 1, "RecordDrawIndirectBuffer")) return;
    const uint32_t handle = GpuBuffer_DeviceHandle32(bufferA);
    const int32_t props = BlockIndex(list, block);
    const uint32_t mat = AppendMaterial(list, material);
    PayloadWriter w = Begin(list, 6);
    w.U32(handle);
    w.Matrix(matrix);
    w.U32(mat);
    w.U32(a);
    w.U32(b);
    w.U32(GpuBuffer_DeviceHandle32(arguments));
    w.U32(argumentOffset);
    w.I32(props);
    Finish(list, 6);
}

// Carries no matrix. The draw target index at the end of the payload is what leads back to the
// drawn object; its id is not stored in the record itself.
void RecordDrawObject(CommandStream* list, const EngineObject* drawn, uint16_t indexA,
                      const EngineObject* material, uint16_t indexB, uint32_t parameter,
                      const PropertyBlock* block) {
    const int32_t props = BlockIndex(list, block);
    const uint32_t mat = AppendMaterial(list, material);
    const uint32_t rec = AppendDrawTarget(list, drawn, mat);
    PayloadWriter w = Begin(list, 8);
    w.U32(mat);
    w.U16(indexA);
    w.U16(indexB);
    w.U32(parameter);
    w.I32(props);
    w.U32(rec);
    Finish(list, 8);
}

// Code 9 is code 8 with the parameter word replaced by a handle and an offset. The fields behind
// them therefore sit four bytes later than in code 8.
void RecordDrawObjectIndirect(CommandStream* list, const EngineObject* drawn, uint16_t indexA,
                              const EngineObject* material, uint16_t indexB, const GpuBuffer* arguments,
                              uint32_t argumentOffset, const PropertyBlock* block) {
    if (!CheckDataRange(arguments, argumentOffset, 20, 1, "RecordDrawObjectIndirect")) return;
    const int32_t props = BlockIndex(list, block);
    const uint32_t mat = AppendMaterial(list, material);
    const uint32_t rec = AppendDrawTarget(list, drawn, mat);
    PayloadWriter w = Begin(list, 9);
    w.U32(mat);
    w.U16(indexA);
    w.U16(indexB);
    w.U32(GpuBuffer_DeviceHandle32(arguments));
    w.U32(argumentOffset);
    w.I32(props);
    w.U32(rec);
    Finish(list, 9);
}

// The pointer must lead to 16 readable bytes. They are copied as they are during the call, so the
// caller may reuse the memory afterwards. RecordRawValue24 does the same with 24 bytes.
void RecordRawValue16(CommandStream* list, const void* value16) {
    Begin(list, 10).Bytes(value16, 16);
    Finish(list, 10);
}

void RecordRawValue24(CommandStream* list, const void* value24) {
    Begin(list, 93).Bytes(value24, 24);
    Finish(list, 93);
}

// --- Object parameters (codes 11 and 25) -------------------------------------

RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id, float value) {
    // In the overloads for code 11, a single float, vector or matrix has kind 0 and is told apart
    // only by its byte count of 4, 16 or 64. A single vector is thus recorded exactly like an
    // array of four floats. Integers use kind 1, and arrays of vectors and matrices use kinds 2
    // and 3.
    return ParameterRecord(list, 11, object, id, 0, 4, 1, &value);
}
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  int32_t value) {
    return ParameterRecord(list, 11, object, id, 1, 4, 1, &value);
}
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  const RecordVector& value) {
    return ParameterRecord(list, 11, object, id, 0, 16, 1, &value);
}
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  const RecordMatrix& value) {
    return ParameterRecord(list, 11, object, id, 0, 64, 1, &value);
}
// The array overloads take count and pointer from the view unchecked; ParameterRecord refuses a
// negative count, a null pointer with elements and a size beyond 32 bits.
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  RecordArrayView<float> values) {
    return ParameterRecord(list, 11, object, id, 0, 4, values.count, values.data);
}
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  RecordArrayView<int32_t> values) {
    return ParameterRecord(list, 11, object, id, 1, 4, values.count, values.data);
}
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  RecordArrayView<RecordVector> values) {
    return ParameterRecord(list, 11, object, id, 2, 16, values.count, values.data);
}
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  RecordArrayView<RecordMatrix> values) {
    return ParameterRecord(list, 11, object, id, 3, 64, values.count, values.data);
}
// In the overloads for code 25 the kind follows the element type for single values and arrays
// alike: 0 float, 1 integer, 2 vector, 3 matrix. A single value is recorded as an array of one.
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   float value) {
    return ParameterRecord(list, 25, object, id, 0, 4, 1, &value);
}
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   int32_t value) {
    return ParameterRecord(list, 25, object, id, 1, 4, 1, &value);
}
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   const RecordVector& value) {
    return ParameterRecord(list, 25, object, id, 2, 16, 1, &value);
}
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   const RecordMatrix& value) {
    return ParameterRecord(list, 25, object, id, 3, 64, 1, &value);
}
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   RecordArrayView<float> values) {
    return ParameterRecord(list, 25, object, id, 0, 4, values.count, values.data);
}
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   RecordArrayView<int32_t> values) {
    return ParameterRecord(list, 25, object, id, 1, 4, values.count, values.data);
}
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   RecordArrayView<RecordVector> values) {
    return ParameterRecord(list, 25, object, id, 2, 16, values.count, values.data);
}
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   RecordArrayView<RecordMatrix> values) {
    return ParameterRecord(list, 25, object, id, 3, 64, values.count, values.data);
}

// --- Object words and buffers ------------------------------------------------

void RecordObjectWord3(CommandStream* list, const EngineObject* object, uint32_t a, uint32_t b,
                       RecordInt3 value, uint32_t c, uint32_t d) {
    PayloadWriter w = Begin(list, 12);
    w.U32(Id(object));
    w.U32(a);
    w.U32(b);
    // The triple sits in the middle of the payload. The eight words in order are the object id, a,
    // b, z, x, y, c and d.
    WriteInt3Rotated(w, value);
    w.U32(c);
    w.U32(d);
    Finish(list, 12);
}

// Passing the address of b selects the four-word layout of ObjectBufferRecord. The overload below
// stores a handle the caller already has, without any lookup.
void RecordObjectBuffer(CommandStream* list, const EngineObject* object, uint32_t a, uint32_t b,
                        const GpuBuffer* buffer) {
    ObjectBufferRecord(list, 13, object, a, &b, GpuBuffer_DeviceHandle32(buffer));
}
void RecordObjectBuffer(CommandStream* list, const EngineObject* object, uint32_t a, uint32_t b,
                        uint32_t handle) {
    ObjectBufferRecord(list, 13, object, a, &b, handle);
}
void RecordObjectBufferRange(CommandStream* list, const EngineObject* object, uint32_t a,
                             const GpuBuffer* buffer, uint32_t b, uint32_t c) {
    ObjectBufferRangeRecord(list, 14, object, a, buffer, b, c);
}

void RecordObjectMaterial(CommandStream* list, const EngineObject* object, uint32_t a,
                          const EngineObject* second) {
    // The second object is recorded as an index into the material list, while the first goes in
    // directly as an id.
    const uint32_t index = AppendMaterial(list, second);
    PayloadWriter w = Begin(list, 15);
    w.U32(Id(object));
    w.U32(a);
    w.U32(index);
    Finish(list, 15);
}

// Returns the number of bytes to write. A result of 0 has several meanings: no buffer, a count of
// 0, or a refused range; only the last one sets the error. Callers therefore have to look at the
// error and not just at the result.
uint32_t GpuBuffer_CheckWriteRange(const GpuBuffer* buffer, int32_t destinationStart, int32_t count,
                                   int32_t elementSize, RecordError* error) {
    if (buffer == nullptr) return 0;
    // The signs are tested before the casts below, because a negative value turned into an
    // unsigned 64-bit number would become huge.
    if (destinationStart < 0 || count < 0 || elementSize <= 0) {
        *error = ArgumentError("bad buffer write: destination start " + std::to_string(destinationStart) +
                               ", count " + std::to_string(count) + ", element size " +
                               std::to_string(elementSize));
        return 0;
    }
    // In 64 bits neither the sum nor the products can overflow for inputs that passed the sign
    // test. Start 4, count 10 and element size 16 give 160 bytes ending at byte 224: a buffer of
    // 256 bytes accepts that, one of 200 bytes does not.
    const uint64_t bytes = static_cast<uint64_t>(count) * static_cast<uint64_t>(elementSize);
    const uint64_t end = (static_cast<uint64_t>(destinationStart) + static_cast<uint64_t>(count)) *
                         static_cast<uint64_t>(elementSize);
    if (bytes > std::numeric_limits<uint32_t>::max() || end > std::numeric_limits<uint32_t>::max() ||
        end > buffer->ByteSize()) {
        *error = ArgumentError("buffer write out of range: " + std::to_string(count) + " elements of " +
                               std::to_string(elementSize) + " bytes at element " +
                               std::to_string(destinationStart) + " of a buffer of " +
                               std::to_string(buffer->ByteSize()) + " bytes");
        return 0;
    }
    return static_cast<uint32_t>(bytes);
}

// The checks run in a fixed order: destination range, then source range, then the cases with
// nothing to do. A bad destination is therefore reported even when there is no source, and no
// check leaves a partial record.
RecordError RecordBufferData(CommandStream* list, const GpuBuffer* buffer, const void* source,
                             int32_t sourceCount, int32_t sourceStart, int32_t destinationStart,
                             int32_t count, int32_t elementSize) {
    RecordError error;
    const uint32_t bytes = GpuBuffer_CheckWriteRange(buffer, destinationStart, count, elementSize, &error);
    if (error.IsPending()) return error;
    // The source is checked as the destination is: a read past the array
    // would copy foreign memory into the stream.
    if (source != nullptr && bytes != 0 &&
        (sourceStart < 0 || sourceCount < 0 ||
         static_cast<int64_t>(sourceStart) + count > static_cast<int64_t>(sourceCount)))
        return ArgumentError("bad source range: start " + std::to_string(sourceStart) + ", count " +
                             std::to_string(count) + " of an array of " + std::to_string(sourceCount) +
                             " elements");
    // Nothing to copy, no source or no device handle is not an error: the call returns an error
    // that is not pending and records nothing.
    if (bytes == 0 || source == nullptr || GpuBuffer_DeviceHandle32(buffer) == 0) return error;
    // The source start counts elements, not bytes. Start 3 with elements of 16 bytes begins
    // reading at byte 48.
    const uint8_t* from =
        static_cast<const uint8_t*>(source) + static_cast<uint64_t>(sourceStart) * elementSize;
    PayloadWriter w = Begin(list, 16);
    w.U32(GpuBuffer_DeviceHandle32(buffer));
    // Fills the gap after the 32-bit handle so that the two 64-bit fields start at payload offsets
    // 8 and 16.
    w.Pad(4);
    w.U64(bytes);
    w.U64(static_cast<uint32_t>(destinationStart * elementSize));
    // The data is copied into the stream, so the source array may change or go away once the call
    // has returned.
    CommandStream_AppendBytes(list, from, bytes, 1);
    Finish(list, 16);
    return error;
}

RecordError RecordBufferData(CommandStream* list, const GpuBuffer* buffer, ScriptObject* managedArray,
                             int32_t sourceStart, int32_t destinationStart, int32_t count,
                             int32_t elementSize) {
    // Without an array the call still goes to the other overload, so a bad destination range is
    // reported in the same way as with one.
    if (managedArray == nullptr)
        return RecordBufferData(list, buffer, nullptr, 0, sourceStart, destinationStart, count, elementSize);
    // The array's own element count, in elements of the size asked for.
    const uint64_t arrayBytes = static_cast<uint64_t>(std::max(ScriptArray_RawLength(managedArray), 0)) *
                                g_scriptRuntime.ScriptRuntime_ArrayElementSize(managedArray);
    // The division rounds down, so a trailing part of an element does not count as readable. An
    // array of 10 elements of 12 bytes is 120 bytes, which makes 7 elements of 16 bytes. An
    // element size of 0 or less skips the division and is left to the range check.
    const int64_t elements = elementSize > 0 ? static_cast<int64_t>(arrayBytes / elementSize) : 0;
    // The element count is limited to what the 32-bit parameter can hold. The data pointer is used
    // only until this call returns, because the bytes are copied during it.
    return RecordBufferData(
        list, buffer, ScriptArray_Data(managedArray),
        static_cast<int32_t>(std::min<int64_t>(elements, std::numeric_limits<int32_t>::max())), sourceStart,
        destinationStart, count, elementSize);
}

void RecordBufferWord(CommandStream* list, const GpuBuffer* buffer, uint32_t value) {
    // A buffer without a device handle or without command usage is skipped silently, with neither
    // a record nor an error.
    if (GpuBuffer_DeviceHandle32(buffer) == 0 || !GpuBuffer_HasCommandUsage(buffer)) return;
    RecordWordPair(list, 17, GpuBuffer_DeviceHandle32(buffer), value);
}

// --- Dispatches --------------------------------------------------------------

RecordError RecordDispatch(CommandStream* list, const EngineObject* object, int32_t kernel, uint32_t x,
                           uint32_t y, uint32_t z) {
    // Direct and indirect dispatches share code 18 and one layout of seven words. The direct form
    // fills the group counts and leaves handle and argument offset 0; the indirect form does the
    // opposite.
    PayloadWriter w = Begin(list, 18);
    for (uint32_t v : {Id(object), static_cast<uint32_t>(kernel), x, y, z, 0u, 0u}) w.U32(v);
    // These marks replace the ones in the code table. The direct dispatch sets its kind bit; the
    // indirect one below passes only the clearing mark, so recording it does not set the bit of
    // code 18.
    Finish(list, 18, kCommandMarkClears | kCommandMarkBit);
    // The kernel is judged after the record is finished, so a negative index gives the caller an
    // error while the record is already in the stream.
    if (kernel < 0) return ArgumentError("kernel index " + std::to_string(kernel) + " is invalid");
    return {};
}

RecordError RecordDispatchIndirect(CommandStream* list, const EngineObject* object, int32_t kernel,
                                   const GpuBuffer* arguments, uint32_t argumentOffset) {
    const uint32_t handle = GpuBuffer_DeviceHandle32(arguments);
    PayloadWriter w = Begin(list, 18);
    for (uint32_t v : {Id(object), static_cast<uint32_t>(kernel), 0u, 0u, 0u, handle, argumentOffset})
        w.U32(v);
    Finish(list, 18, kCommandMarkClears);
    if (kernel < 0) return ArgumentError("kernel index " + std::to_string(kernel) + " is invalid");
    return {};
}

void RecordObjectScalars(CommandStream* list, uint64_t value, ScalarsArgument scalars) {
    PayloadWriter w = Begin(list, 19);
    // Begin has already reserved the payload, so the stream ends right behind it. The payload is 8
    // + 4 * 4 = 24 bytes, so a stream size of 88 puts its start at 64. Counting back from the end
    // works whatever gap Begin put behind the code, but it must happen before anything else is
    // appended.
    const uint32_t offset = list->bytes.size - 24;
    w.U64(value);
    w.F32(scalars.a);
    w.F32(scalars.b);
    w.F32(scalars.c);
    w.U32(scalars.word);
    // Finish has to stay the first operand: it ends the record in every case, and the later
    // conditions only decide whether the offset is kept. A dropped record enters no offset. What
    // is stored is the start of the payload, not of the code.
    if (Finish(list, 19) && g_captureOption.load(std::memory_order_relaxed) && (list->executionFlags & 0x2u) != 0)
        list->captureSet.FindOrInsert(offset);
}

void RecordObjectWord3B(CommandStream* list, const EngineObject* object, uint32_t a, RecordInt3 value) {
    PayloadWriter w = Begin(list, 20);
    w.U32(Id(object));
    w.U32(a);
    WriteInt3Rotated(w, value);
    Finish(list, 20);
}

void RecordObjectPointer(CommandStream* list, const EngineObject* object, uint32_t a, uint64_t value) {
    PayloadWriter w = Begin(list, 21);
    w.U32(Id(object));
    w.U32(a);
    w.U64(value);
    Finish(list, 21);
}

void RecordObjectWordPointer(CommandStream* list, const EngineObject* object, uint32_t a, uint32_t b,
                             uint64_t value) {
    PayloadWriter w = Begin(list, 22);
    w.U32(Id(object));
    w.U32(a);
    w.U32(b);
    // Three words end at offset 12, so four bytes are needed to bring the 64-bit value to 16. Code
    // 21 has only two words in front of its value and needs no padding.
    w.Pad(4);
    w.U64(value);
    Finish(list, 22);
}

void RecordObjectBufferB(CommandStream* list, const EngineObject* object, uint32_t a,
                         const GpuBuffer* buffer) {
    ObjectBufferRecord(list, 23, object, a, nullptr, GpuBuffer_DeviceHandle32(buffer));
}
void RecordObjectBufferB(CommandStream* list, const EngineObject* object, uint32_t a, uint32_t handle) {
    ObjectBufferRecord(list, 23, object, a, nullptr, handle);
}
void RecordObjectBufferRangeB(CommandStream* list, const EngineObject* object, uint32_t a,
                              const GpuBuffer* buffer, uint32_t b, uint32_t c) {
    ObjectBufferRangeRecord(list, 24, object, a, buffer, b, c);
}

void RecordObjectName(CommandStream* list, const EngineObject* object, const char* name) {
    // The name becomes a property id while recording, so the string need not outlive the call and
    // the record keeps a fixed size.
    const int32_t property = PropertyId_FromName(name);
    PayloadWriter w = Begin(list, 26);
    w.U32(Id(object));
    w.I32(property);
    Finish(list, 26);
}

RecordError RecordNamedDispatch(CommandStream* list, const EngineObject* object, const char* name, uint32_t x,
                                uint32_t y, uint32_t z, const EngineObject* second) {
    // Unlike RecordDispatch, the named dispatches check everything before Begin, so an error here
    // means that nothing was recorded.
    if (object == nullptr) return ArgumentError("the object to dispatch is null");
    if (x == 0 || y == 0 || z == 0)
        return ArgumentError("dispatch of " + ObjectText(object) + " with a zero group count (" +
                             std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")");
    const int32_t property = PropertyId_FromName(name);
    PayloadWriter w = Begin(list, 27);
    w.U32(Id(object));
    w.I32(property);
    // The last two words are the handle and offset that RecordNamedDispatchIndirect fills for the
    // same code. A null second object is allowed and stored as id 0.
    for (uint32_t v : {x, y, z, Id(second), 0u, 0u}) w.U32(v);
    Finish(list, 27, kCommandMarkClears | kCommandMarkBit);
    return {};
}

RecordError RecordNamedDispatchIndirect(CommandStream* list, const EngineObject* object, const char* name,
                                        const GpuBuffer* arguments, uint32_t argumentOffset,
                                        const EngineObject* second) {
    if (object == nullptr) return ArgumentError("the object to dispatch is null");
    const uint32_t handle = GpuBuffer_DeviceHandle32(arguments);
    // This test comes before the size check below, which reads the buffer through the pointer.
    // Group counts are not checked in this form, since they come from the buffer and the record
    // stores zeros for them.
    if (handle == 0)
        return ArgumentError("indirect dispatch of " + ObjectText(object) + " without an argument buffer");
    if (static_cast<uint32_t>(arguments->ByteSize()) < 12)
        return ArgumentError("the argument buffer of the indirect dispatch of " + ObjectText(object) +
                             " is smaller than 12 bytes");
    const int32_t property = PropertyId_FromName(name);
    PayloadWriter w = Begin(list, 27);
    w.U32(Id(object));
    w.I32(property);
    for (uint32_t v : {0u, 0u, 0u, Id(second), handle, argumentOffset}) w.U32(v);
    Finish(list, 27, kCommandMarkClears);
    return {};
}

void RecordWord64A(CommandStream* list, uint64_t value) {
    Begin(list, 28).U64(value);
    Finish(list, 28);
}
void RecordWord64B(CommandStream* list, uint64_t value) {
    Begin(list, 30).U64(value);
    Finish(list, 30);
}
void RecordWord64(CommandStream* list, uint64_t value) {
    Begin(list, 88).U64(value);
    Finish(list, 88);
}

RecordError RecordWord64Arrays(CommandStream* list, uint64_t value, RecordArrayView<uint64_t> a,
                               RecordArrayView<uint64_t> b) {
    // Both arrays are checked before the record begins, so a bad second array cannot leave a
    // record that holds only the first.
    for (const RecordArrayView<uint64_t>& view : {a, b}) {
        if (view.count < 0)
            return ArgumentError("the array count is negative (" + std::to_string(view.count) + ")");
        if (view.count > 0 && view.data == nullptr) return ArgumentError("the array is null");
    }
    PayloadWriter w = Begin(list, 29);
    // The two counts let a reader split the tail, in which the elements of a come before those of
    // b. With 2 and 3 elements the tail holds 40 bytes: 16 for a, then 24 for b.
    w.U64(value);
    w.U64(static_cast<uint64_t>(a.count));
    w.U64(static_cast<uint64_t>(b.count));
    for (const RecordArrayView<uint64_t>& view : {a, b})
        for (int32_t i = 0; i < view.count; ++i)
            CommandStream_AppendBytes(list, &view.data[i], 8, 8);
    Finish(list, 29);
    return {};
}

void RecordBufferPairOffset(CommandStream* list, const GpuBuffer* source, const GpuBuffer* destination,
                            uint32_t destinationOffset) {
    const uint32_t from = GpuBuffer_DeviceHandle32(source);
    const uint32_t to = GpuBuffer_DeviceHandle32(destination);
    // Both buffers need a handle, but the usage test applies to the source alone. A call that does
    // not pass is skipped without a report.
    if (from == 0 || to == 0 || !GpuBuffer_HasCommandUsage(source)) return;
    // An unaligned offset only causes a warning; the copy is still recorded with the offset as
    // given.
    if (destinationOffset % 4 != 0)
        Gfx_Report(kLogKindWarning, 0,
                   "buffer copy destination offset " + std::to_string(destinationOffset) +
                       " is not a multiple of 4");
    PayloadWriter w = Begin(list, 31);
    w.U32(from);
    w.U32(to);
    w.U32(destinationOffset);
    Finish(list, 31);
}

// --- Targets -----------------------------------------------------------------

void RecordTargetBinding(CommandStream* list, const TargetBindingRecord& binding, const uint8_t actions[4]) {
    // Goes through a lookup, so binding the same texture repeatedly reuses one table entry.
    // RecordRenderTargetSetup below appends without looking.
    const Ref ref = EvaluateRef(list->targetRefTable, binding.target);
    PayloadWriter w = Begin(list, 32);
    WriteRef(w, ref);
    for (uint32_t v : binding.words) w.U32(v);
    for (int i = 0; i < 4; ++i) w.U8(actions[i]);
    w.U32(0);
    Finish(list, 32);
}

void RecordRenderTargetSetup(CommandStream* list, const TargetIdentifier& color,
                             const TargetIdentifier& depth, uint8_t colorLoad, uint8_t colorStore,
                             uint8_t depthLoad, uint8_t depthStore, uint32_t mipLevel, uint32_t cubeFace,
                             uint32_t depthSlice) {
    // Plain appends: a setup names its own table entries.
    LabeledArray_PushBack(list->targetRefTable, color.instanceId);
    // Colour and depth get neighbouring entries even when they name the same texture: a table of 5
    // entries gives 5 for colour and 6 for depth. Another setup with the same targets adds two
    // more.
    const uint32_t colorIndex = static_cast<uint32_t>(list->targetRefTable.count - 1);
    LabeledArray_PushBack(list->targetRefTable, depth.instanceId);
    const uint32_t depthIndex = static_cast<uint32_t>(list->targetRefTable.count - 1);
    PayloadWriter w = Begin(list, 33);
    // One colour is in use, but the payload has room for eight. Indices, kinds, name ids, load
    // actions and store actions each form an array of eight, with the real value first and filler
    // behind it; that explains the pads of 28 bytes after words and 7 after bytes.
    w.U32(1);
    w.U32(colorIndex);
    w.Pad(28);
    w.I32(color.kind);
    w.Pad(28);
    w.I32(color.nameId);
    for (int i = 1; i < 8; ++i) w.I32(-1);  // unused colour entries name nothing
    w.U32(depthIndex);
    w.I32(depth.kind);
    w.I32(depth.nameId);
    w.U32(mipLevel);
    w.U32(cubeFace);
    w.U32(depthSlice);
    w.U8(colorLoad);
    w.Pad(7);
    w.U8(colorStore);
    w.Pad(7);
    w.U8(depthLoad);
    w.U8(depthStore);
    // The fields up to here take 142 bytes; two more bring the last word to offset 144.
    w.Pad(2);
    w.U32(0);
    Finish(list, 33);
}

RecordError RecordSlotTarget(CommandStream* list, int32_t slot, const TargetIdentifier& target) {
    // The range result is only carried to the end: the target is registered and recorded for an
    // out-of-range slot too, and the caller receives the error afterwards.
    const RecordError error = SlotRangeError(slot);
    const Ref ref = EvaluateRef(list->targetRefTable, target);
    PayloadWriter w = Begin(list, 34);
    w.I32(slot);
    WriteRef(w, ref);
    Finish(list, 34);
    return error;
}

void RecordSlotBuffer(CommandStream* list, int32_t slot, const GpuBuffer* buffer, bool flag,
                      RecordError* error) {
    // A range error does not stop the function. It is stored first, and a null buffer then
    // replaces it, so the caller sees the later of the two.
    RecordError range = SlotRangeError(slot);
    if (range.IsPending()) *error = std::move(range);
    if (buffer == nullptr) {
        *error = ArgumentError("RecordSlotBuffer: the buffer is null");
        return;
    }
    const uint32_t handle = GpuBuffer_DeviceHandle32(buffer);
    // A buffer without a device handle is left out without an error of its own. A range error
    // stored above remains.
    if (handle == 0) return;
    PayloadWriter w = Begin(list, 35);
    w.I32(slot);
    w.U8(flag ? 1 : 0);
    w.U8(GpuBuffer_HasCommandUsage(buffer) ? 1 : 0);
    // Slot and two flag bytes take 6 bytes, so the padding puts the handle at offset 8.
    w.Pad(2);
    w.U32(handle);
    Finish(list, 35);
}

void RecordMarkerA(CommandStream* list) { RecordEmpty(list, 36); }
void RecordMarkerB(CommandStream* list) { RecordEmpty(list, 39); }
void RecordMarkerC(CommandStream* list) { RecordEmpty(list, 95); }
void RecordMarkerD(CommandStream* list) { RecordEmpty(list, 96); }
void RecordMarkerE(CommandStream* list) { RecordEmpty(list, 98); }
void RecordMarkerF(CommandStream* list) { RecordEmpty(list, 102); }

// Rounds edges and derives the size from them, so neighbouring rectangles meet without gap or
// overlap where coordinates are not negative. x 0.4 with width 1.2 gives left 0 and right 2, hence
// width 2, and a neighbour starting at 1.6 has left 2. The edges must fit into 32-bit integers, as
// the casts are defined only for those.
RectInt CommandStream_PixelRect(const RectF& rect) {
    constexpr float kRound = 0.5f;
    // Truncation rounds towards zero; below zero the edge is taken one lower
    // unless it is already whole, which makes left and top round half up.
    auto edge = [](float sum) {
        // For x = -1.7 the sum is -1.2, truncation gives -1 and the result is -2. For x = -1.5 the
        // sum is exactly -1, already whole, and stays -1.
        const float whole = std::trunc(sum);
        return static_cast<int32_t>(sum < 0.0f && whole != sum ? whole - 1.0f : whole);
    };
    const int32_t left = edge(rect.x + kRound);
    const int32_t top = edge(rect.y + kRound);
    const int32_t right = static_cast<int32_t>(rect.x + rect.width + kRound);
    const int32_t bottom = static_cast<int32_t>(rect.y + rect.height + kRound);
    return {left, top, right - left, bottom - top};
}

namespace {
// The rounding happens while recording; the stream holds four integers and the original floats are
// not kept.
void PixelRectRecord(CommandStream* list, uint32_t code, const RectF& rect) {
    const RectInt r = CommandStream_PixelRect(rect);
    PayloadWriter w = Begin(list, code);
    for (int32_t v : {r.x, r.y, r.width, r.height}) w.I32(v);
    Finish(list, code);
}
}  // namespace

void RecordPixelRectA(CommandStream* list, const RectF& rect) { PixelRectRecord(list, 37, rect); }
void RecordPixelRectB(CommandStream* list, const RectF& rect) { PixelRectRecord(list, 38, rect); }

void RecordTextureRegionCopy(CommandStream* list, const TargetIdentifier& source, uint32_t a, uint32_t b,
                             const uint32_t sourceWords[4], const TargetIdentifier& destination,
                             const uint32_t destinationWords[5]) {
    const Ref from = EvaluateRef(list->sourceRefTable, source);  // the source registers first
    // The destination is looked up in the source table as well, so a copy within one texture uses
    // the same index twice. ForwardedTargetCopy differs: it puts its destination into the target
    // table.
    const Ref to = EvaluateRef(list->sourceRefTable, destination);
    PayloadWriter w = Begin(list, 40);
    WriteRef(w, from);
    w.U32(a);
    w.U32(b);
    for (int i = 0; i < 4; ++i) w.U32(sourceWords[i]);
    WriteRef(w, to);
    for (int i = 0; i < 5; ++i) w.U32(destinationWords[i]);
    Finish(list, 40);
}

void RecordTextureCopy(CommandStream* list, const EngineObject* source, uint32_t a,
                       const EngineObject* destination, uint32_t b) {
    // Only the table indices are recorded, without kind or name id, because plain objects are
    // passed here. A null object takes part in the lookup as id 0.
    const uint32_t from = RefTable_FindOrAdd(list->sourceRefTable, Id(source));
    const uint32_t to = RefTable_FindOrAdd(list->sourceRefTable, Id(destination));
    PayloadWriter w = Begin(list, 41);
    for (uint32_t v : {from, a, to, b}) w.U32(v);
    Finish(list, 41);
}

// Passes a depth of 1 and dimension 2; the array form below passes its slice count and dimension
// 5, and a hint mask of 0 because it has no such argument.
void RecordTargetDescriptor(CommandStream* list, uint32_t id, const TargetDescriptor2D& a) {
    TargetDescriptorRecord(
        list, id,
        DescriptorFromArguments(a.width, a.height, 1, 2, a.colorFormat, a.depthFormat, a.sampleCount,
                                a.randomWrite, a.flag400, a.hintMask, a.depthSamplingMode),
        a.extra, true);
}

void RecordTargetDescriptor(CommandStream* list, uint32_t id, const TargetDescriptorArray& a) {
    TargetDescriptorRecord(
        list, id,
        DescriptorFromArguments(a.width, a.height, a.slices, 5, a.colorFormat, a.depthFormat, a.sampleCount,
                                a.randomWrite, a.flag400, 0, a.depthSamplingMode),
        a.extra, true);
}

void RecordTargetDescriptor(CommandStream* list, uint32_t id, const RenderTargetTextureDesc& desc,
                            uint32_t extra) {
    // Works on a copy because the caller's descriptor is const; the extra flag bit shows up in the
    // record only.
    RenderTargetTextureDesc copy = desc;
    copy.flags |= 0x20;
    TargetDescriptorRecord(list, id, copy, extra, false);
}

// --- Words, ids and values ---------------------------------------------------

void RecordIdWord(CommandStream* list, uint32_t id) { RecordWord(list, 45, id); }
void RecordWordA(CommandStream* list, uint32_t value) { RecordWord(list, 46, value); }
void RecordWordB(CommandStream* list, uint32_t value) { RecordWord(list, 59, value); }
void RecordWordC(CommandStream* list, uint32_t value) { RecordWord(list, 85, value); }
void RecordWordD(CommandStream* list, uint32_t value) { RecordWord(list, 86, value); }
void RecordWordE(CommandStream* list, uint32_t value) { RecordWord(list, 99, value); }
void RecordWordPairA(CommandStream* list, uint32_t a, uint32_t b) { RecordWordPair(list, 47, a, b); }
void RecordWordPairB(CommandStream* list, uint32_t a, uint32_t b) { RecordWordPair(list, 100, a, b); }
// The arguments 3 and 7 are stored as 7, 3. Only this one among the word pair functions turns them
// round.
void RecordWordPairSwapped(CommandStream* list, uint32_t a, uint32_t b) { RecordWordPair(list, 58, b, a); }

void RecordIdFloat(CommandStream* list, uint32_t id, float value) {
    PayloadWriter w = Begin(list, 48);
    w.U32(id);
    w.F32(value);
    Finish(list, 48);
}
// Produces the same record as the float overload, so a reader cannot tell that an integer was
// passed. Above 16,777,216 a float no longer holds every integer: 16,777,217 is recorded as
// 16,777,216.
void RecordIdFloat(CommandStream* list, uint32_t id, int32_t value) {
    RecordIdFloat(list, id, static_cast<float>(value));
}

void RecordIdVector(CommandStream* list, uint32_t id, const RecordVector& value) {
    PayloadWriter w = Begin(list, 49);
    w.U32(id);
    w.Vector(value);
    Finish(list, 49);
}

void RecordIdMatrix(CommandStream* list, uint32_t id, const RecordMatrix& value) {
    PayloadWriter w = Begin(list, 50);
    w.U32(id);
    w.Matrix(value);
    Finish(list, 50);
}

void RecordIdTarget(CommandStream* list, uint32_t a, const TargetIdentifier& target, uint32_t b) {
    const Ref ref = EvaluateRef(list->sourceRefTable, target);
    PayloadWriter w = Begin(list, 51);
    w.U32(a);
    WriteRef(w, ref);
    w.U32(b);
    Finish(list, 51);
    // Only ever raised here, so after one target of kind 1 or 2 the mark stays, whatever kinds
    // follow.
    if (target.kind == 1 || target.kind == 2) list->specialTargetMark = 1;
}

void RecordIdBuffer(CommandStream* list, uint32_t a, const GpuBuffer* buffer) {
    RecordWordPair(list, 52, a, GpuBuffer_DeviceHandle32(buffer));
}

// The pointed-to value is read now and stored, so later changes to it do not reach the record. A
// null pointer is recorded as the value 0.
void RecordWordAndPointer(CommandStream* list, const uint64_t* value, uint32_t word) {
    PayloadWriter w = Begin(list, 56);
    w.U32(word);
    w.Pad(4);
    w.U64(value != nullptr ? *value : 0);
    Finish(list, 56);
}

// --- Keywords ----------------------------------------------------------------

void RecordGlobalKeyword(CommandStream* list, const char* name, KeywordAction action) {
    int32_t id = KeywordRegistry_Find(name);
    // Only enabling registers an unknown name. Disabling one records the id kKeywordNone and does
    // not make the registry grow.
    if (action == KeywordAction::kEnable && id == kKeywordNone) id = KeywordRegistry_FindOrCreate(name);
    GlobalKeywordRecord(list, id, action == KeywordAction::kEnable);
}
void RecordGlobalKeyword(CommandStream* list, const GlobalKeywordValue& keyword, KeywordAction action) {
    GlobalKeywordRecord(list, keyword.id, action == KeywordAction::kEnable);
}
void RecordGlobalKeyword(CommandStream* list, const GlobalKeywordValue& keyword, bool enabled) {
    GlobalKeywordRecord(list, keyword.id, enabled);
}
// The overloads with an action and with a bool give identical records; any action other than
// enable counts as disabled. Codes 62 and 63 share one payload and are told apart by the code
// alone.
void RecordObjectKeywordA(CommandStream* list, const EngineObject* object, const LocalKeywordValue& keyword,
                          KeywordAction action) {
    KeywordRecord(list, 62, object, keyword, action == KeywordAction::kEnable);
}
void RecordObjectKeywordA(CommandStream* list, const EngineObject* object, const LocalKeywordValue& keyword,
                          bool enabled) {
    KeywordRecord(list, 62, object, keyword, enabled);
}
void RecordObjectKeywordB(CommandStream* list, const EngineObject* object, const LocalKeywordValue& keyword,
                          KeywordAction action) {
    KeywordRecord(list, 63, object, keyword, action == KeywordAction::kEnable);
}
void RecordObjectKeywordB(CommandStream* list, const EngineObject* object, const LocalKeywordValue& keyword,
                          bool enabled) {
    KeywordRecord(list, 63, object, keyword, enabled);
}

// --- The rest ----------------------------------------------------------------

void RecordFloatPair(CommandStream* list, float a, float b) {
    PayloadWriter w = Begin(list, 65);
    w.F32(a);
    w.F32(b);
    Finish(list, 65);
}

void RecordTargetWord(CommandStream* list, const TargetIdentifier& target, uint32_t word) {
    const Ref ref = EvaluateRef(list->targetRefTable, target);
    PayloadWriter w = Begin(list, 66);
    WriteRef(w, ref);
    w.U32(word);
    Finish(list, 66);
}

void RecordPointerWord(CommandStream* list, uint64_t value, uint32_t word) {
    PayloadWriter w = Begin(list, 67);
    w.U64(value);
    w.U32(word);
    Finish(list, 67);
}

namespace {
void RetainedRecord(CommandStream* list, uint32_t code, RetainedObject* object, uint32_t a, uint32_t b) {
    // The payload holds the bare address, so the list takes a reference of its own to keep the
    // object alive. Each record adds one reference and one entry in retainedObjects, even for an
    // object already listed, so whatever empties that list has one reference to give back per
    // entry.
    RefCounted_Retain(&object->refHeader);
    LabeledArray_PushBack(list->retainedObjects, object);
    PayloadWriter w = Begin(list, code);
    w.U64(reinterpret_cast<uintptr_t>(object));
    w.U32(a);
    w.U32(b);
    Finish(list, code);
}
}  // namespace

RetainedObject* RecordNewRetainedObject(CommandStream* list, uint32_t index, uint32_t word) {
    if (!RetainedObjectTable_Exists()) return nullptr;
    RetainedObject* object = RetainedObject_Acquire(index);
    // Without a list the object is still acquired and returned, just not recorded. The reference
    // taken by RetainedRecord belongs to the list and is separate from what the caller receives.
    if (list != nullptr && object != nullptr) RetainedRecord(list, 70, object, index, word);
    return object;
}

void RecordRetainedObject(CommandStream* list, RetainedObject* object, uint32_t word) {
    if (list == nullptr || object == nullptr) return;
    // Code 71 shares its layout with code 70; the index word is 0 because the caller brings the
    // object and no table index.
    RetainedRecord(list, 71, object, 0, word);
}

void RecordTargetRef(CommandStream* list, const TargetIdentifier& target) {
    const Ref ref = EvaluateRef(list->targetRefTable, target);
    PayloadWriter w = Begin(list, 72);
    WriteRef(w, ref);
    Finish(list, 72);
}

void RecordObjectPair(CommandStream* list, const EngineObject* a, const EngineObject* b) {
    RecordWordPair(list, 73, Id(a), Id(b));
}

void RecordPointerWordPointer(CommandStream* list, uint64_t a, uint32_t word, uint64_t b) {
    PayloadWriter w = Begin(list, 74);
    w.U64(a);
    w.U32(word);
    w.Pad(4);
    w.U64(b);
    Finish(list, 74);
}

// The second word takes the place of the padding in code 74, so b starts at payload offset 16 in
// both.
void RecordPointerWordsPointer(CommandStream* list, uint64_t a, uint32_t word0, uint32_t word1, uint64_t b) {
    PayloadWriter w = Begin(list, 75);
    w.U64(a);
    w.U32(word0);
    w.U32(word1);
    w.U64(b);
    Finish(list, 75);
}

void RecordPointerTargets(CommandStream* list, uint64_t value, uint32_t a, const TargetIdentifier& first,
                          const TargetIdentifier& second, uint32_t b, uint32_t c) {
    PayloadWriter w = Begin(list, 76);
    w.U64(value);
    w.U32(a);
    // The targets are written in full and do not go through a reference table. The order is kind,
    // name id, instance id, while WriteRef puts its index first, so the two forms are not
    // interchangeable.
    for (const TargetIdentifier* t : {&first, &second}) {
        w.I32(t->kind);
        w.I32(t->nameId);
        w.U32(t->instanceId);
    }
    w.U32(b);
    w.U32(c);
    Finish(list, 76);
}

void RecordPointerRecordWord(CommandStream* list, uint64_t value, const void* record, uint32_t word,
                             bool flag) {
    uint32_t field = 0;
    // Takes four bytes at offset 64, so a record that is passed must be at least 68 bytes long.
    // Copying them avoids any alignment demand on the pointer, and a null record is stored as 0.
    if (record != nullptr) std::memcpy(&field, static_cast<const uint8_t*>(record) + 64, 4);
    PayloadWriter w = Begin(list, 77);
    w.U64(value);
    w.U32(field);
    w.U32(word);
    w.U8(flag ? 1 : 0);
    Finish(list, 77);
}

void RecordBoolA(CommandStream* list, bool value) { RecordBool(list, 78, value); }
void RecordBoolB(CommandStream* list, bool value) { RecordBool(list, 87, value); }
void RecordStateMark(CommandStream* list) { RecordEmpty(list, 80); }

void RecordBufferWords(CommandStream* list, const GpuBuffer* buffer, uint32_t a, uint32_t b, uint32_t c) {
    PayloadWriter w = Begin(list, 83);
    for (uint32_t v : {GpuBuffer_DeviceHandle32(buffer), a, b, c}) w.U32(v);
    Finish(list, 83);
}

void RecordSourceRef(CommandStream* list, const TargetIdentifier& source) {
    const Ref ref = EvaluateRef(list->sourceRefTable, source);
    PayloadWriter w = Begin(list, 84);
    WriteRef(w, ref);
    Finish(list, 84);
}

void RecordTargetObjectWords(CommandStream* list, const TargetIdentifier& target, const EngineObject* object,
                             uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
    const Ref ref = EvaluateRef(list->targetRefTable, target);
    PayloadWriter w = Begin(list, 89);
    WriteRef(w, ref);
    // Here f stands between a and b, so the payload order is not the parameter order. Adding a
    // parameter means checking this list and not just the signature.
    for (uint32_t v : {Id(object), a, f, b, c, d, e}) w.U32(v);
    Finish(list, 89);
}

void RecordTargetWordFloatBool(CommandStream* list, const TargetIdentifier& target, uint32_t word,
                               float value, bool flag) {
    const Ref ref = EvaluateRef(list->targetRefTable, target);
    PayloadWriter w = Begin(list, 90);
    WriteRef(w, ref);
    w.U32(word);
    w.F32(value);
    w.U8(flag ? 1 : 0);
    Finish(list, 90);
}

void RecordTargetBool(CommandStream* list, const TargetIdentifier& target, bool flag) {
    const Ref ref = EvaluateRef(list->targetRefTable, target);
    PayloadWriter w = Begin(list, 91);
    WriteRef(w, ref);
    w.U8(flag ? 1 : 0);
    Finish(list, 91);
}

RecordError RecordBufferPair(CommandStream* list, const GpuBuffer* a, const GpuBuffer* b) {
    // Only null pointers are refused. A handle of 0 is recorded as it is, while
    // RecordBufferPairOffset leaves such a pair out.
    if (a == nullptr || b == nullptr) return ArgumentError("both buffers are required");
    RecordWordPair(list, 92, GpuBuffer_DeviceHandle32(a), GpuBuffer_DeviceHandle32(b));
    return {};
}

void RecordObjectRef(CommandStream* list, const EngineObject* object) { RecordWord(list, 97, Id(object)); }

RecordError RecordTargetObject(CommandStream* list, const EngineObject* object) {
    if (object == nullptr) return ArgumentError("the target object is required");
    // The object is registered before RecordWord begins the record, as the lookup is an argument
    // of that call. The record holds the table index; RecordObjectRef stores the object's id
    // directly.
    RecordWord(list, 101, RefTable_FindOrAdd(list->targetRefTable, Id(object)));
    return {};
}

// --- Records of the forwarded operations --------------------------------------
// What the graphics module's forward hooks record; the codes are those the
// recording operations leave free.

namespace {

// An absent matrix is replaced by 64 zero bytes, so the second one starts at payload offset 68 in
// either case. The two leading bytes say which are present; without them an absent matrix would
// look like one made of zeros.
void ForwardedMatrices(CommandStream* list, const RecordMatrix* first, const RecordMatrix* second) {
    PayloadWriter w = Begin(list, 7);
    w.U8(first != nullptr ? 1 : 0);
    w.U8(second != nullptr ? 1 : 0);
    w.Pad(2);
    if (first != nullptr)
        w.Matrix(*first);
    else
        w.Pad(64);
    if (second != nullptr)
        w.Matrix(*second);
    else
        w.Pad(64);
    Finish(list, 7);
}

void ForwardedArrayUpload(CommandStream* list, uint32_t id, const void* data, int32_t count) {
    // The count is taken as a number of bytes. Null data or a count of 0 or less gives an empty
    // upload that is still recorded, whereas ParameterRecord reports a negative count as an error.
    const uint32_t bytes = count > 0 && data != nullptr ? static_cast<uint32_t>(count) : 0u;
    PayloadWriter w = Begin(list, 42);
    w.U32(id);
    w.U32(bytes);
    w.U32(0);
    w.U32(bytes);
    if (bytes != 0) CommandStream_AppendBytes(list, data, bytes, 1);
    Finish(list, 42);
}

void ForwardedColorList(CommandStream* list, const ColorListArguments& a) {
    // Without usable colours the record is written all the same, because flags, depth and stencil
    // still count. The element size stored ahead of the count gives the length of the tail as
    // their product.
    const uint32_t count = a.colorCount > 0 && a.colors != nullptr ? static_cast<uint32_t>(a.colorCount) : 0u;
    PayloadWriter w = Begin(list, 43);
    w.U32(a.flags);
    w.F32(a.depth);
    w.U32(a.stencil);
    w.U32(sizeof(RecordVector));
    w.U32(count);
    w.I32(a.targetMask);
    if (count != 0)
        CommandStream_AppendBytes(list, a.colors, count * sizeof(RecordVector), 1);
    Finish(list, 43);
}

// The list keeps a handle of the callback until it is emptied.
uint64_t KeepCallback(CommandStream* list, ScriptObject* callback) {
    // A result of 0 stands for no callback. It is also returned when the script runtime offers no
    // function for handles, so the request is then recorded without its callback.
    if (callback == nullptr || g_scriptRuntime.ScriptRuntime_NewHandle == nullptr) return 0;
    const uint64_t handle = ScriptRuntimeApi_NewUnpinnedHandle(callback);
    LabeledArray_PushBack(list->fourthSideList, handle);
    return handle;
}

void ForwardedBufferRequest(CommandStream* list, const GpuBuffer* buffer, uint32_t byteSize,
                            uint32_t byteOffset, ScriptObject* callback, uint64_t userValue) {
    const uint32_t handle = GpuBuffer_DeviceHandle32(buffer);
    // The handle is made before the record begins because the payload stores it. A null callback
    // adds nothing to the list's handles.
    const uint64_t callbackHandle = KeepCallback(list, callback);
    PayloadWriter w = Begin(list, 53);
    w.U32(handle);
    w.U32(byteSize);
    w.U32(byteOffset);
    // Three words end at 12, and the padding moves the two 64-bit values to 16 and 24.
    w.Pad(4);
    w.U64(callbackHandle);
    w.U64(userValue);
    Finish(list, 53);
}

void ForwardedTextureRequest(CommandStream* list, const TextureRequestArguments& a, ScriptObject* callback,
                             uint64_t userValue) {
    const uint64_t callbackHandle = KeepCallback(list, callback);
    PayloadWriter w = Begin(list, 54);
    w.U32(Id(a.texture));
    w.I32(a.mip);
    w.U32(a.format);
    // Origin and extent alternate for each axis: x, width, y, height, z, depth. Writing the three
    // origins first would change the format.
    w.I32(a.x);
    w.I32(a.width);
    w.I32(a.y);
    w.I32(a.height);
    w.I32(a.z);
    w.I32(a.depth);
    w.U8(a.region ? 1 : 0);
    // Nine words and the region byte make 37 bytes; three more put the callback handle at offset
    // 40.
    w.Pad(3);
    w.U64(callbackHandle);
    w.U64(userValue);
    Finish(list, 54);
}

void ForwardedTargetSet(CommandStream* list, const TargetIdentifier* colors, int32_t colorCount,
                        const TargetIdentifier& depth) {
    // The array is written in full whatever the count, which keeps the depth reference at a fixed
    // offset. Entries beyond the count stay zero, and since 0 can also be a table index, the count
    // decides which ones are valid.
    Ref refs[kTargetSetMaxColors] = {};
    // A negative count becomes 0, and colours beyond the maximum are dropped without an error. The
    // record holds the limited count, not the one passed in.
    const int32_t count = std::clamp(colorCount, 0, kTargetSetMaxColors);
    for (int32_t i = 0; i < count; ++i) refs[i] = EvaluateRef(list->targetRefTable, colors[i]);
    const Ref depthRef = EvaluateRef(list->targetRefTable, depth);
    PayloadWriter w = Begin(list, 55);
    w.U32(static_cast<uint32_t>(count));
    for (const Ref& ref : refs) WriteRef(w, ref);
    WriteRef(w, depthRef);
    Finish(list, 55);
}

// Same payload as KeywordRecord, but the caller has only the object's id, so no pointer is turned
// into one here.
void ForwardedObjectKeyword(CommandStream* list, uint32_t objectId, const LocalKeywordValue& keyword,
                            bool enabled) {
    PayloadWriter w = Begin(list, 61);
    w.U32(objectId);
    w.U16(static_cast<uint16_t>(keyword.index & 0xFFFF));
    w.U8(enabled ? 1 : 0);
    Finish(list, 61);
}

void ForwardedMaterialList(CommandStream* list, const int32_t* ids, int32_t count) {
    // Read before the loop, because the record describes the run that the loop appends. With 7
    // entries in the list and 3 ids, first is 7 and the run covers entries 7 to 9. Nothing else
    // may append to the list in between.
    const uint32_t first = static_cast<uint32_t>(list->materialRefList.count);
    const uint32_t n = count > 0 && ids != nullptr ? static_cast<uint32_t>(count) : 0u;
    for (uint32_t i = 0; i < n; ++i)
        LabeledArray_PushBack(list->materialRefList, static_cast<uint32_t>(ids[i]));
    PayloadWriter w = Begin(list, 64);
    w.U32(first);
    w.U32(n);
    Finish(list, 64);
}

void ForwardedTargetCopy(CommandStream* list, const TargetIdentifier& source,
                         const TargetIdentifier& destination, uint32_t a, Vector2f scale, Vector2f offset,
                         uint32_t b, uint32_t c) {
    // The two indices belong to different tables, so equal numbers do not mean the same texture. A
    // reader has to resolve the first through the source table and the second through the target
    // table.
    const Ref sourceRef = EvaluateRef(list->sourceRefTable, source);
    const Ref destinationRef = EvaluateRef(list->targetRefTable, destination);
    PayloadWriter w = Begin(list, 68);
    WriteRef(w, sourceRef);
    WriteRef(w, destinationRef);
    w.U32(a);
    w.F32(scale.x);
    w.F32(scale.y);
    w.F32(offset.x);
    w.F32(offset.y);
    w.U32(b);
    w.U32(c);
    Finish(list, 68);
}

// The initialiser goes by position, so the functions must stand in the order in which
// CommandStreamForwardHooks declares its members.
const CommandStreamForwardHooks kRecordingHooks{
    &ForwardedColorList,     &ForwardedMatrices,      &ForwardedArrayUpload,
    &ForwardedBufferRequest, &ForwardedTargetCopy,    &ForwardedTextureRequest,
    &ForwardedTargetSet,     &ForwardedObjectKeyword, &ForwardedMaterialList,
};

}  // namespace

// The table is constant and lives as long as the program, so the pointer may be kept and must not
// be freed.
const CommandStreamForwardHooks* CommandStream_RecordingForwardHooks() { return &kRecordingHooks; }

}  // namespace orrery
