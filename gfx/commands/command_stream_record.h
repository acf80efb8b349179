// The recording operations of a CommandStream: each evaluates its arguments
// into their 32-bit forms, extends the side lists, appends its code and
// payload, then clears ClearOnRecordByte and sets the code's kind bit where
// its code says so.
//
// Operations that can refuse their arguments return a RecordError; the
// binding layer raises a pending one into the calling script after the call.
// Some records stay in the stream although an error is returned (a negative
// kernel index, a slot out of range): the replay skips those records.
// Arguments arrive in native form: names and keyword names as UTF-8 text.
#pragma once

#include <cstdint>
#include <string>

#include "core/numeric/numeric_conversions.h"
#include "gfx/commands/command_stream.h"
#include "gfx/render_target_texture.h"

namespace orrery {

struct ScriptObject;

enum class RecordErrorKind : uint8_t { kNone, kArgument, kRange, kMessage };
struct RecordError {
    RecordErrorKind kind = RecordErrorKind::kNone;
    std::string message;
    bool IsPending() const { return kind != RecordErrorKind::kNone; }
};

struct RecordVector {
    float v[4];
};
struct RecordMatrix {
    float m[16];
};
static_assert(sizeof(RecordMatrix) == 64);
struct RecordInt3 {
    int32_t x, y, z;
};
// {data, count} as the binding layer passes an array.
template <class T>
struct RecordArrayView {
    const T* data;
    int32_t count;
};
struct TargetBindingRecord {
    TargetIdentifier target;
    uint32_t words[3];
};
struct ScalarsArgument {
    uint32_t word;
    float a, b, c;
};
struct GlobalKeywordValue {
    int32_t id;
};
struct LocalKeywordValue {
    uint64_t word;
    const char* name;
    int32_t index;
};
enum class KeywordAction : uint8_t { kEnable, kDisable };

// Code 19 records are captured into the list's capture set while this render
// option is on and bit 1 of the list's execution flags is set.
void CommandStream_SetCaptureOption(bool enabled);

RecordError CommandStream_SetExecutionFlags(CommandStream* list, uint32_t flags);

// Draws (codes 1, 57+2, 3, 4, 5, 6, 8, 9).
void RecordDrawWithMatrix(CommandStream* list, const EngineObject* drawn, const RecordMatrix& matrix,
                          const EngineObject* material, uint16_t indexA, uint16_t indexB,
                          const PropertyBlock* block);
RecordError RecordTwoMatrices(CommandStream* list, RecordArrayView<RecordMatrix> matrices);
void RecordDrawCounts(CommandStream* list, const RecordMatrix& matrix, const EngineObject* material,
                      uint32_t a, uint32_t b, uint32_t c, uint32_t d, const PropertyBlock* block);
void RecordDrawCountsBuffer(CommandStream* list, const GpuBuffer* bufferA, const RecordMatrix& matrix,
                            const EngineObject* material, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                            const PropertyBlock* block);
void RecordDrawIndirect(CommandStream* list, const RecordMatrix& matrix, const EngineObject* material,
                        uint32_t a, uint32_t b, const GpuBuffer* arguments, uint32_t argumentOffset,
                        const PropertyBlock* block);
void RecordDrawIndirectBuffer(CommandStream* list, const GpuBuffer* bufferA, const RecordMatrix& matrix,
                              const EngineObject* material, uint32_t a, uint32_t b,
                              const GpuBuffer* arguments, uint32_t argumentOffset,
                              const PropertyBlock* block);
void RecordDrawObject(CommandStream* list, const EngineObject* drawn, uint16_t indexA,
                      const EngineObject* material, uint16_t indexB, uint32_t parameter,
                      const PropertyBlock* block);
void RecordDrawObjectIndirect(CommandStream* list, const EngineObject* drawn, uint16_t indexA,
                              const EngineObject* material, uint16_t indexB, const GpuBuffer* arguments,
                              uint32_t argumentOffset, const PropertyBlock* block);

void RecordRawValue16(CommandStream* list, const void* value16);
void RecordRawValue24(CommandStream* list, const void* value24);

// Code 11: single values and arrays; code 25 the same shapes.
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id, float value);
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  int32_t value);
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  const RecordVector& value);
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  const RecordMatrix& value);
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  RecordArrayView<float> values);
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  RecordArrayView<int32_t> values);
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  RecordArrayView<RecordVector> values);
RecordError RecordObjectParameter(CommandStream* list, const EngineObject* object, uint32_t id,
                                  RecordArrayView<RecordMatrix> values);
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id, float value);
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   int32_t value);
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   const RecordVector& value);
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   const RecordMatrix& value);
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   RecordArrayView<float> values);
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   RecordArrayView<int32_t> values);
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   RecordArrayView<RecordVector> values);
RecordError RecordObjectParameterB(CommandStream* list, const EngineObject* object, uint32_t id,
                                   RecordArrayView<RecordMatrix> values);

void RecordObjectWord3(CommandStream* list, const EngineObject* object, uint32_t a, uint32_t b,
                       RecordInt3 value, uint32_t c, uint32_t d);
void RecordObjectBuffer(CommandStream* list, const EngineObject* object, uint32_t a, uint32_t b,
                        const GpuBuffer* buffer);
void RecordObjectBuffer(CommandStream* list, const EngineObject* object, uint32_t a, uint32_t b,
                        uint32_t handle);
void RecordObjectBufferRange(CommandStream* list, const EngineObject* object, uint32_t a,
                             const GpuBuffer* buffer, uint32_t b, uint32_t c);
void RecordObjectMaterial(CommandStream* list, const EngineObject* object, uint32_t a,
                          const EngineObject* second);

// Code 16. The source is elementCount elements of elementSize bytes (a native
// view) or a managed array; sourceStart, destinationStart and count are in
// elements.
RecordError RecordBufferData(CommandStream* list, const GpuBuffer* buffer, const void* source,
                             int32_t sourceCount, int32_t sourceStart, int32_t destinationStart,
                             int32_t count, int32_t elementSize);
RecordError RecordBufferData(CommandStream* list, const GpuBuffer* buffer, ScriptObject* managedArray,
                             int32_t sourceStart, int32_t destinationStart, int32_t count,
                             int32_t elementSize);
// The byte count of a write of count elements at destinationStart, or 0 (an
// argument error in error when the range is bad; 0 without one for no buffer).
uint32_t GpuBuffer_CheckWriteRange(const GpuBuffer* buffer, int32_t destinationStart, int32_t count,
                                   int32_t elementSize, RecordError* error);
void RecordBufferWord(CommandStream* list, const GpuBuffer* buffer, uint32_t value);

RecordError RecordDispatch(CommandStream* list, const EngineObject* object, int32_t kernel, uint32_t x,
                           uint32_t y, uint32_t z);
RecordError RecordDispatchIndirect(CommandStream* list, const EngineObject* object, int32_t kernel,
                                   const GpuBuffer* arguments, uint32_t argumentOffset);
void RecordObjectScalars(CommandStream* list, uint64_t value, ScalarsArgument scalars);
void RecordObjectWord3B(CommandStream* list, const EngineObject* object, uint32_t a, RecordInt3 value);
void RecordObjectPointer(CommandStream* list, const EngineObject* object, uint32_t a, uint64_t value);
void RecordObjectWordPointer(CommandStream* list, const EngineObject* object, uint32_t a, uint32_t b,
                             uint64_t value);
void RecordObjectBufferB(CommandStream* list, const EngineObject* object, uint32_t a,
                         const GpuBuffer* buffer);
void RecordObjectBufferB(CommandStream* list, const EngineObject* object, uint32_t a, uint32_t handle);
void RecordObjectBufferRangeB(CommandStream* list, const EngineObject* object, uint32_t a,
                              const GpuBuffer* buffer, uint32_t b, uint32_t c);
void RecordObjectName(CommandStream* list, const EngineObject* object, const char* name);
RecordError RecordNamedDispatch(CommandStream* list, const EngineObject* object, const char* name, uint32_t x,
                                uint32_t y, uint32_t z, const EngineObject* second);
RecordError RecordNamedDispatchIndirect(CommandStream* list, const EngineObject* object, const char* name,
                                        const GpuBuffer* arguments, uint32_t argumentOffset,
                                        const EngineObject* second);
void RecordWord64A(CommandStream* list, uint64_t value);
void RecordWord64B(CommandStream* list, uint64_t value);
RecordError RecordWord64Arrays(CommandStream* list, uint64_t value, RecordArrayView<uint64_t> a,
                               RecordArrayView<uint64_t> b);
void RecordBufferPairOffset(CommandStream* list, const GpuBuffer* source, const GpuBuffer* destination,
                            uint32_t destinationOffset);

// Targets (codes 32, 33, 34, 35).
void RecordTargetBinding(CommandStream* list, const TargetBindingRecord& binding, const uint8_t actions[4]);
void RecordRenderTargetSetup(CommandStream* list, const TargetIdentifier& color,
                             const TargetIdentifier& depth, uint8_t colorLoad, uint8_t colorStore,
                             uint8_t depthLoad, uint8_t depthStore, uint32_t mipLevel, uint32_t cubeFace,
                             uint32_t depthSlice);
RecordError RecordSlotTarget(CommandStream* list, int32_t slot, const TargetIdentifier& target);
// The range error of a bad slot is stored and recording continues; a null
// buffer stores an argument error and records nothing.
void RecordSlotBuffer(CommandStream* list, int32_t slot, const GpuBuffer* buffer, bool flag,
                      RecordError* error);

void RecordMarkerA(CommandStream* list);  // 36
void RecordMarkerB(CommandStream* list);  // 39
void RecordMarkerC(CommandStream* list);  // 95
void RecordMarkerD(CommandStream* list);  // 96
void RecordMarkerE(CommandStream* list);  // 98
void RecordMarkerF(CommandStream* list);  // 102
// The integer rectangle of a float one: edges rounded to the nearest pixel
// (left and top round half up also below 0), size = difference of the edges.
RectInt CommandStream_PixelRect(const RectF& rect);
void RecordPixelRectA(CommandStream* list, const RectF& rect);
void RecordPixelRectB(CommandStream* list, const RectF& rect);

void RecordTextureRegionCopy(CommandStream* list, const TargetIdentifier& source, uint32_t a, uint32_t b,
                             const uint32_t sourceWords[4], const TargetIdentifier& destination,
                             const uint32_t destinationWords[5]);
void RecordTextureCopy(CommandStream* list, const EngineObject* source, uint32_t a,
                       const EngineObject* destination, uint32_t b);

// Code 44: the 2D form, the array form, and a descriptor given whole.
struct TargetDescriptor2D {
    int32_t width, height;
    uint32_t extra;
    int32_t colorFormat, depthFormat, sampleCount;
    bool randomWrite;  // flag 0x10
    uint32_t hintMask;
    bool flag400;
    int32_t depthSamplingMode;
};
struct TargetDescriptorArray {
    int32_t width, height, slices;
    uint32_t extra;
    int32_t colorFormat, depthFormat, sampleCount;
    bool randomWrite;
    bool flag400;
    int32_t depthSamplingMode;
};
void RecordTargetDescriptor(CommandStream* list, uint32_t id, const TargetDescriptor2D& arguments);
void RecordTargetDescriptor(CommandStream* list, uint32_t id, const TargetDescriptorArray& arguments);
void RecordTargetDescriptor(CommandStream* list, uint32_t id, const RenderTargetTextureDesc& desc,
                            uint32_t extra);

void RecordIdWord(CommandStream* list, uint32_t id);
void RecordWordA(CommandStream* list, uint32_t value);              // 46
void RecordWordB(CommandStream* list, uint32_t value);              // 59
void RecordWordC(CommandStream* list, uint32_t value);              // 85
void RecordWordD(CommandStream* list, uint32_t value);              // 86
void RecordWordE(CommandStream* list, uint32_t value);              // 99
void RecordWordPairA(CommandStream* list, uint32_t a, uint32_t b);  // 47
void RecordWordPairB(CommandStream* list, uint32_t a, uint32_t b);  // 100
void RecordIdFloat(CommandStream* list, uint32_t id, float value);
void RecordIdFloat(CommandStream* list, uint32_t id, int32_t value);
void RecordIdVector(CommandStream* list, uint32_t id, const RecordVector& value);
void RecordIdMatrix(CommandStream* list, uint32_t id, const RecordMatrix& value);
void RecordIdTarget(CommandStream* list, uint32_t a, const TargetIdentifier& target, uint32_t b);
void RecordIdBuffer(CommandStream* list, uint32_t a, const GpuBuffer* buffer);
void RecordWordAndPointer(CommandStream* list, const uint64_t* value, uint32_t word);
void RecordWordPairSwapped(CommandStream* list, uint32_t a, uint32_t b);

// Code 60: enabling by name creates the keyword; disabling an unknown name
// records id -1.
void RecordGlobalKeyword(CommandStream* list, const char* name, KeywordAction action);
void RecordGlobalKeyword(CommandStream* list, const GlobalKeywordValue& keyword, KeywordAction action);
void RecordGlobalKeyword(CommandStream* list, const GlobalKeywordValue& keyword, bool enabled);
void RecordObjectKeywordA(CommandStream* list, const EngineObject* object, const LocalKeywordValue& keyword,
                          KeywordAction action);
void RecordObjectKeywordA(CommandStream* list, const EngineObject* object, const LocalKeywordValue& keyword,
                          bool enabled);
void RecordObjectKeywordB(CommandStream* list, const EngineObject* object, const LocalKeywordValue& keyword,
                          KeywordAction action);
void RecordObjectKeywordB(CommandStream* list, const EngineObject* object, const LocalKeywordValue& keyword,
                          bool enabled);

void RecordFloatPair(CommandStream* list, float a, float b);
void RecordTargetWord(CommandStream* list, const TargetIdentifier& target, uint32_t word);
void RecordPointerWord(CommandStream* list, uint64_t value, uint32_t word);
// Code 70: the retained object of index (null without the table); the list
// keeps one reference. Returned also when list is null.
RetainedObject* RecordNewRetainedObject(CommandStream* list, uint32_t index, uint32_t word);
void RecordRetainedObject(CommandStream* list, RetainedObject* object, uint32_t word);
void RecordTargetRef(CommandStream* list, const TargetIdentifier& target);
void RecordObjectPair(CommandStream* list, const EngineObject* a, const EngineObject* b);
void RecordPointerWordPointer(CommandStream* list, uint64_t a, uint32_t word, uint64_t b);
void RecordPointerWordsPointer(CommandStream* list, uint64_t a, uint32_t word0, uint32_t word1, uint64_t b);
void RecordPointerTargets(CommandStream* list, uint64_t value, uint32_t a, const TargetIdentifier& first,
                          const TargetIdentifier& second, uint32_t b, uint32_t c);
// record: its u32 after the first 64 bytes is written (0 for null).
void RecordPointerRecordWord(CommandStream* list, uint64_t value, const void* record, uint32_t word,
                             bool flag);
void RecordBoolA(CommandStream* list, bool value);  // 78
void RecordBoolB(CommandStream* list, bool value);  // 87
void RecordStateMark(CommandStream* list);
void RecordBufferWords(CommandStream* list, const GpuBuffer* buffer, uint32_t a, uint32_t b, uint32_t c);
void RecordSourceRef(CommandStream* list, const TargetIdentifier& source);
void RecordWord64(CommandStream* list, uint64_t value);
void RecordTargetObjectWords(CommandStream* list, const TargetIdentifier& target, const EngineObject* object,
                             uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f);
void RecordTargetWordFloatBool(CommandStream* list, const TargetIdentifier& target, uint32_t word,
                               float value, bool flag);
void RecordTargetBool(CommandStream* list, const TargetIdentifier& target, bool flag);
// Both buffers and the object are required: null gives an argument error.
RecordError RecordBufferPair(CommandStream* list, const GpuBuffer* a, const GpuBuffer* b);
void RecordObjectRef(CommandStream* list, const EngineObject* object);
RecordError RecordTargetObject(CommandStream* list, const EngineObject* object);

}  // namespace orrery
