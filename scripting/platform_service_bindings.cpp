#include "scripting/platform_service_bindings.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/memory_label.h"
#include "scripting/script_errors.h"
#include "services/format_string.h"
#include "services/log_report.h"

namespace orrery {

ServiceContext* serviceContext = nullptr;
RecordPairOperation recordPairOperation = nullptr;
RecordPairOperation recordPairOperationB = nullptr;

namespace {

constexpr char kChannelNotActiveText[] = "The channel is not active.";
constexpr char kChannelStopFailedFormat[] = "Stopping the channel failed (result 0x%08x).";
constexpr char kStreamAlreadyStartedText[] = "The stream is already started.";
constexpr char kStreamNotStartedText[] = "The stream is not started.";
constexpr char kStreamModeRefusedText[] = "Exclusive streams are not available in this service mode.";
constexpr char kStreamBusyText[] = "Another exclusive stream is already started.";
constexpr char kTimeStatusFailedText[] = "The stream's time source failed.";
constexpr char kNoOperationText[] = "The operation is not available.";

int32_t g_runtimeOption = 0;

void Log(const char* message, int32_t line, int32_t kind) {
  LogRecord record;
  record.message = message;
  record.line = line;
  record.instanceId = -1;
  record.kind = kind;
  LogReport(record);
}

[[noreturn]] void RaiseText(const char* text) {
  ScriptError error{};
  Script_MakeErrorFromText(&error, text);
  FatalError(&error);
}

// The service's status check: a failure is logged and answers false.
bool TimeStatusOk(int32_t status) {
  if (status >= 0) return true;
  Log(kTimeStatusFailedText, __LINE__, kLogKindPlatformFailure);
  return false;
}

void StreamStartCallback(void* context) { static_cast<ExclusiveStream*>(context)->state = kStreamStarted; }
void StreamStopCallback(void* context) { static_cast<ExclusiveStream*>(context)->state = 0; }

float ReadTime(ExclusiveStream* stream, PlatformTimeSource* source) {
  Script_RequireObject(stream, "self");
  if (stream->state == kStreamTimeUnusable || source == nullptr) return 0.0f;
  int64_t ticks = 0;
  if (!TimeStatusOk(source->Read(&ticks))) return 0.0f;
  return static_cast<float>(static_cast<double>(ticks) / kStreamTimeScale);
}

void WriteTime(ExclusiveStream* stream, PlatformTimeSource* source, float seconds) {
  Script_RequireObject(stream, "self");
  if (stream->state == kStreamTimeUnusable || source == nullptr) return;
  const auto ticks = static_cast<int64_t>(seconds * kStreamTimeFactorA * kStreamTimeFactorB * kStreamTimeFactorB);
  TimeStatusOk(source->Write(ticks));
}

int32_t ConvertPair(RecordPairOperation operation, ScriptObject* a, ScriptObject* b, int32_t value) {
  ScriptObject* localA = nullptr;
  ScriptObject* localB = nullptr;
  ScriptSlot_Store(&localA, a);
  ScriptSlot_Store(&localB, b);
  ScriptError error{};
  int32_t result = 0;
  if (operation == nullptr) {
    Script_MakeErrorFromText(&error, kNoOperationText);
  } else {
    ShortString text;
    ShortString_InitWithLabel(text, 75);
    result = operation(localA, localB, value, &text);
    if (!ShortString_IsEmpty(text)) {
      Script_MakeErrorFromText(&error, ShortString_CStr(text));
      result = 0;
    }
    ShortString_Destroy(text);
  }
  if (ScriptError_IsPending(error)) FatalError(&error);
  return result;
}

}  // namespace

void PlatformChannel_Stop(PlatformChannel* channel) {
  Script_RequireObject(channel, "self");
  if (!channel->active) {
    Log(kChannelNotActiveText, 317, kLogKindRefusal);
    return;
  }
  const int32_t result = channel->platform->Stop(0);
  if (result < 0) {
    std::string message;
    FormatString(message, kChannelStopFailedFormat, static_cast<uint32_t>(result));
    Log(message.c_str(), 324, kLogKindPlatformFailure);
    return;
  }
  channel->active = 0;
  if (serviceContext != nullptr && serviceContext->stopChannel != nullptr) serviceContext->stopChannel(channel);
}

bool PlatformChannel_IsActive(const PlatformChannel* channel) {
  Script_RequireObject(channel, "self");
  return channel->active != 0;
}

void ExclusiveStream_Start(ExclusiveStream* stream) {
  Script_RequireObject(stream, "self");
  if (stream->state == kStreamStarted) {
    Log(kStreamAlreadyStartedText, 700, kLogKindRefusal);
    return;
  }
  if (serviceContext != nullptr) {
    if (serviceContext->mode == 1) RaiseText(kStreamModeRefusedText);
    for (ExclusiveStream* other : serviceContext->streams) {
      if (other != stream && other != nullptr && other->state == kStreamStarted) RaiseText(kStreamBusyText);
    }
  }
  if (stream->state != kStreamTimeUnusable && stream->queue != nullptr) stream->queue->Post(&StreamStartCallback, stream);
}

void ExclusiveStream_Stop(ExclusiveStream* stream) {
  Script_RequireObject(stream, "self");
  if (stream->state != kStreamStarted) {
    Log(kStreamNotStartedText, 741, kLogKindRefusal);
    return;
  }
  if (stream->queue != nullptr) stream->queue->Post(&StreamStopCallback, stream);
}

int32_t ExclusiveStream_GetState(const ExclusiveStream* stream) {
  Script_RequireObject(stream, "self");
  return stream->state;
}

float ExclusiveStream_GetTimeA(ExclusiveStream* stream) { return ReadTime(stream, stream ? stream->timeA : nullptr); }
float ExclusiveStream_GetTimeB(ExclusiveStream* stream) { return ReadTime(stream, stream ? stream->timeB : nullptr); }
void ExclusiveStream_SetTimeA(ExclusiveStream* stream, float seconds) {
  WriteTime(stream, stream ? stream->timeA : nullptr, seconds);
}
void ExclusiveStream_SetTimeB(ExclusiveStream* stream, float seconds) {
  WriteTime(stream, stream ? stream->timeB : nullptr, seconds);
}

int32_t CaptureFrame_GetSize(const CaptureFrame* frame) {
  Script_RequireObject(frame, "self");
  return frame->byteSize;
}
int32_t CaptureFrame_GetFormat(const CaptureFrame* frame) {
  Script_RequireObject(frame, "self");
  return frame->format;
}
bool CaptureFrame_GetFlag(const CaptureFrame* frame) {
  Script_RequireObject(frame, "self");
  return frame->flag != 0;
}
void CaptureFrame_GetMatrixA(const CaptureFrame* frame, float* out) {
  Script_RequireObject(frame, "self");
  std::memcpy(out, frame->matrixA, sizeof frame->matrixA);
}
void CaptureFrame_GetMatrixB(const CaptureFrame* frame, float* out) {
  Script_RequireObject(frame, "self");
  std::memcpy(out, frame->matrixB, sizeof frame->matrixB);
}

PlatformBuffer* CaptureFrame_GetBuffer(CaptureFrame* frame) {
  Script_RequireObject(frame, "self");
  if (frame->buffer != nullptr) frame->buffer->AddRef();
  return frame->buffer;
}

void CaptureFrame_CopyBytes(CaptureFrame* frame, ScriptListRecord* bytes) {
  Script_RequireObject(frame, "self");
  const int32_t byteSize = frame->byteSize > 0 ? frame->byteSize : 0;
  // Bound for at least the byte size, so the copy below stays inside it.
  BindingArray<uint8_t> binding{};
  const int32_t wanted = bytes->length > byteSize ? bytes->length : byteSize;
  BindingArray_Update(&binding, bytes->data, bytes->length, wanted);
  binding.out = bytes;
  uint8_t* data = nullptr;
  uint32_t length = 0;
  uint32_t maxLength = 0;
  if (frame->buffer != nullptr && frame->buffer->Lock(&data, &length, &maxLength) >= 0) {
    const uint32_t copied = static_cast<uint32_t>(byteSize) < length ? static_cast<uint32_t>(byteSize) : length;
    if (copied != 0) std::memcpy(binding.array.data, data, copied);
    frame->buffer->Unlock();
  }
  BindingArray_Finish(&binding);
}

void CaptureFrame_Destroy(CaptureFrame* frame) {
  if (frame == nullptr) return;
  if (frame->buffer != nullptr) {
    frame->buffer->Release();
    frame->buffer = nullptr;
  }
  if (frame->second != nullptr) {
    frame->second->Release();
    frame->second = nullptr;
  }
  MemoryLabel_Release(frame, kCaptureFrameLabel, __FILE__, __LINE__);
}

int32_t RecordPair_Convert(ScriptObject* a, ScriptObject* b, int32_t value) {
  return ConvertPair(recordPairOperation, a, b, value);
}
int32_t RecordPair_ConvertB(ScriptObject* a, ScriptObject* b, int32_t value) {
  return ConvertPair(recordPairOperationB, a, b, value);
}

void* NativeBlock_Allocate(int32_t n) {
  if (n < 0) return nullptr;
  return MemoryLabel_Allocate(static_cast<size_t>(n), 16, kBindingTempLabel, __FILE__, __LINE__);
}

void NativeBlock_Free(void* block) {
  if (block != nullptr) MemoryLabel_Release(block, kBindingTempLabel, __FILE__, __LINE__);
}

void RuntimeOption_Set(int32_t value) {
  ScriptRuntimeApi_ApplyIntOption(value);
  g_runtimeOption = value;
}
int32_t RuntimeOption_Get() { return g_runtimeOption; }
bool RuntimeOption_Query() { return ScriptRuntimeApi_QueryOption(); }
void RuntimeOption_ActionA(void* argument) { ScriptRuntimeApi_OptionalActionA(argument); }
void RuntimeOption_ActionB(void* argument) { ScriptRuntimeApi_OptionalActionB(argument); }

}  // namespace orrery
