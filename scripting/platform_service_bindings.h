// Entry points that connect scripts to platform-backed services: channels and
// an exclusive stream over platform interfaces, capture frames, native memory
// blocks handed to the managed side, and runtime options. Refusals (calls in
// the wrong state) are logged with kind 0x200 and failed platform calls with
// kind 1; both return normally. Script-visible failures are raised.
#pragma once

#include <cstdint>

#include "core/labeled_array.h"
#include "core/short_string.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_runtime_api.h"
#include "services/platform_services.h"

namespace orrery {

inline constexpr int32_t kLogKindRefusal = 0x200;
inline constexpr int32_t kLogKindPlatformFailure = 1;

struct PlatformChannel {
  PlatformChannelInterface* platform;
  ManagedHandle target;  // second word
  uint8_t active;
};
static_assert(offsetof(PlatformChannel, target) == 8);

inline constexpr int32_t kStreamStarted = 1;
inline constexpr int32_t kStreamTimeUnusable = 2;

struct ExclusiveStream {
  PlatformTimeSource* timeA;
  PlatformTimeSource* timeB;
  PlatformWorkQueue* queue;
  ManagedHandle target;
  int32_t state;
};

// The service the channels and streams belong to.
struct ServiceContext {
  int32_t mode;  // 1: exclusive streams are refused
  LabeledArray<ExclusiveStream*> streams;
  void (*stopChannel)(PlatformChannel* channel);
};
extern ServiceContext* serviceContext;

// Platform time is in 100-nanosecond ticks: seconds × 10 × 1000 × 1000.
inline constexpr double kStreamTimeScale = 1e7;
inline constexpr double kStreamTimeFactorA = 10.0;
inline constexpr double kStreamTimeFactorB = 1000.0;

inline constexpr MemoryLabel kCaptureFrameLabel = 64;

struct CaptureFrame {
  float matrixA[16];
  float matrixB[16];
  PlatformUnknown* second;
  PlatformBuffer* buffer;
  int32_t format;
  int32_t byteSize;
  uint8_t flag;
};
static_assert(offsetof(CaptureFrame, second) == 128);

void PlatformChannel_Stop(PlatformChannel* channel);
bool PlatformChannel_IsActive(const PlatformChannel* channel);

void ExclusiveStream_Start(ExclusiveStream* stream);
void ExclusiveStream_Stop(ExclusiveStream* stream);
int32_t ExclusiveStream_GetState(const ExclusiveStream* stream);
float ExclusiveStream_GetTimeA(ExclusiveStream* stream);
float ExclusiveStream_GetTimeB(ExclusiveStream* stream);
void ExclusiveStream_SetTimeA(ExclusiveStream* stream, float seconds);
void ExclusiveStream_SetTimeB(ExclusiveStream* stream, float seconds);

int32_t CaptureFrame_GetSize(const CaptureFrame* frame);
int32_t CaptureFrame_GetFormat(const CaptureFrame* frame);
bool CaptureFrame_GetFlag(const CaptureFrame* frame);
void CaptureFrame_GetMatrixA(const CaptureFrame* frame, float* out);
void CaptureFrame_GetMatrixB(const CaptureFrame* frame, float* out);
PlatformBuffer* CaptureFrame_GetBuffer(CaptureFrame* frame);
// Copies the locked buffer's bytes into the managed byte array: at most the
// frame's byte size and never more than the lock reports.
void CaptureFrame_CopyBytes(CaptureFrame* frame, ScriptListRecord* bytes);
void CaptureFrame_Destroy(CaptureFrame* frame);

// RecordPair workers: the engine operation leaves an error text (label 75);
// a non-empty one becomes the raised error.
using RecordPairOperation = int32_t (*)(ScriptObject* a, ScriptObject* b, int32_t value, ShortString* errorText);
extern RecordPairOperation recordPairOperation;
extern RecordPairOperation recordPairOperationB;
int32_t RecordPair_Convert(ScriptObject* a, ScriptObject* b, int32_t value);
int32_t RecordPair_ConvertB(ScriptObject* a, ScriptObject* b, int32_t value);

// n bytes, alignment 16, label 1; a negative n is refused with null.
void* NativeBlock_Allocate(int32_t n);
void NativeBlock_Free(void* block);

void RuntimeOption_Set(int32_t value);
int32_t RuntimeOption_Get();
bool RuntimeOption_Query();
void RuntimeOption_ActionA(void* argument);
void RuntimeOption_ActionB(void* argument);

}  // namespace orrery
