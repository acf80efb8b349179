// The platform interfaces behind the channel, stream and capture entry
// points, as the engine sees them. The real ones wrap operating-system media
// services; here they are interfaces that the engine side (or a test)
// implements. Results follow the platform convention: negative is a failure
// code, zero or positive success.
#pragma once

#include <cstdint>
#include "services/hooks/hook_registry.h"

namespace orrery {

class PlatformChannelInterface {
public:
    virtual ~PlatformChannelInterface() = default;
    virtual int32_t Stop(int32_t flags) = 0;
};

class PlatformTimeSource {
public:
    virtual ~PlatformTimeSource() = default;
    virtual int32_t Read(int64_t* ticks) = 0;
    virtual int32_t Write(int64_t ticks) = 0;
};

using PlatformWorkCallback = void (*)(void* context);
class PlatformWorkQueue {
public:
    virtual ~PlatformWorkQueue() = default;
    virtual void Post(PlatformWorkCallback callback, void* context) = 0;
};

// A reference-counted buffer that is locked for reading.
class PlatformBuffer {
public:
    virtual ~PlatformBuffer() = default;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    // data and the two lengths (current, maximum) on success.
    virtual int32_t Lock(uint8_t** data, uint32_t* length, uint32_t* maxLength) = 0;
    virtual int32_t Unlock() = 0;
};

class PlatformUnknown {
public:
    virtual ~PlatformUnknown() = default;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
};

// The interface a capture object keeps.
class PlatformCaptureInterface : public PlatformUnknown {
public:
    virtual int32_t QueryValue(int32_t* value) = 0;
};

// The platform functions behind capture creation: the first makes two
// interfaces from an identifier block and a value, the second starts the
// second of them, the third asks the started result for an interface by id.
// The host's: this platform has no capture service, and capture creation
// reports the missing functions.
struct PlatformCaptureFunctions {
    int32_t (*create)(const uint8_t* id, int32_t value, PlatformUnknown** first, PlatformUnknown** second);
    int32_t (*start)(PlatformUnknown* second, PlatformUnknown** result);
    int32_t (*query)(PlatformUnknown* result, const uint8_t* id, PlatformCaptureInterface** out);
};
extern HookSlot<PlatformCaptureFunctions> g_platformCapture;
void PlatformCaptureFunctions_InstallHooks(const PlatformCaptureFunctions& hooks);
void PlatformCaptureFunctions_UninstallHooks();

// A platform interface that hands out a further interface.
class PlatformQueryInterface {
public:
    virtual ~PlatformQueryInterface() = default;
    virtual int32_t Query(PlatformUnknown** out) = 0;
};

}  // namespace orrery
