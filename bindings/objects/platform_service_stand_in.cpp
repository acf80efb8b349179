// The library's stand-in for the host's platform media service: what a real
// host's platform layer makes over operating-system services (channels,
// exclusive streams, capture frames), made here over small in-memory
// interfaces, so that a started library has live ones to hand a script.
// Each object is entered as held while it lives; its interfaces go with it.
#include <new>

#include "bindings/objects/platform_service_bindings.h"
#include "core/memory/memory_label.h"

namespace orrery {
namespace {

class StandInChannel final : public PlatformChannelInterface {
public:
    int32_t Stop(int32_t) override { return 0; }
};

// Ticks kept in memory: what is written is read back.
class StandInTimeSource final : public PlatformTimeSource {
public:
    int32_t Read(int64_t* ticks) override {
        *ticks = ticks_;
        return 0;
    }
    int32_t Write(int64_t ticks) override {
        ticks_ = ticks;
        return 0;
    }

private:
    int64_t ticks_ = 0;
};

// Runs what is posted at once, on the posting thread.
class StandInWorkQueue final : public PlatformWorkQueue {
public:
    void Post(PlatformWorkCallback callback, void* context) override { callback(context); }
};

// Reference counted: the last release deletes it.
template <class Interface>
class RefCountedStandIn : public Interface {
public:
    uint32_t AddRef() override { return ++references_; }
    uint32_t Release() override {
        const uint32_t left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    uint32_t references_ = 1;
};

class StandInBuffer final : public RefCountedStandIn<PlatformBuffer> {
public:
    StandInBuffer() {
        for (int32_t i = 0; i < kCaptureFrameStandInBytes; ++i) bytes_[i] = static_cast<uint8_t>(i);
    }
    int32_t Lock(uint8_t** data, uint32_t* length, uint32_t* maxLength) override {
        *data = bytes_;
        *length = *maxLength = kCaptureFrameStandInBytes;
        return 0;
    }
    int32_t Unlock() override { return 0; }

private:
    uint8_t bytes_[kCaptureFrameStandInBytes];
};

}  // namespace

PlatformChannel* PlatformChannelStandIn_Create() {
    auto* channel = new PlatformChannel{new StandInChannel, 0, 1};
    HeldObject_Enter(channel);
    return channel;
}

void PlatformChannelStandIn_Destroy(PlatformChannel* channel) {
    if (channel == nullptr) return;
    HeldObject_Leave(channel);
    delete channel->platform;
    delete channel;
}

ExclusiveStream* ExclusiveStreamStandIn_Create() {
    auto* stream = new ExclusiveStream{new StandInTimeSource, new StandInTimeSource, new StandInWorkQueue, 0, 0};
    HeldObject_Enter(stream);
    return stream;
}

void ExclusiveStreamStandIn_Destroy(ExclusiveStream* stream) {
    if (stream == nullptr) return;
    HeldObject_Leave(stream);
    delete stream->timeA;
    delete stream->timeB;
    delete stream->queue;
    delete stream;
}

// Freed as any frame is, by CaptureFrame_Destroy (label 64).
CaptureFrame* CaptureFrameStandIn_Create() {
    void* memory = MemoryLabel_Allocate(sizeof(CaptureFrame), alignof(CaptureFrame), kCaptureFrameLabel, __FILE__,
                                        __LINE__);
    auto* frame = new (memory) CaptureFrame{};
    frame->second = new RefCountedStandIn<PlatformUnknown>;
    frame->buffer = new StandInBuffer;
    frame->byteSize = kCaptureFrameStandInBytes;
    HeldObject_Enter(frame);
    return frame;
}

}  // namespace orrery
