// The provider the content module asks about the platform's content
// service when one is registered: two yes/no queries, a number and a
// notification. Without a provider each query answers its fixed default
// (false, true, 0xFFFFFFFF) and the notification does nothing. Registered
// and asked on the main thread.
#pragma once

#include <cstdint>

namespace orrery {

class ContentProvider {
public:
    virtual ~ContentProvider() = default;
    virtual bool IsAvailable() = 0;
    virtual bool IsIdle() = 0;
    virtual uint32_t CurrentValue() = 0;
    virtual void Notify() = 0;
};

inline constexpr uint32_t kContentProviderNoValue = 0xFFFFFFFFu;

// Replaces the registered provider (null unregisters); the caller keeps it alive.
void ContentProvider_Register(ContentProvider* provider);
ContentProvider* ContentProvider_Get();

bool ContentProvider_IsAvailable();
bool ContentProvider_IsIdle();
uint32_t ContentProvider_CurrentValue();
void ContentProvider_Notify();

}  // namespace orrery
