/*
 * Keeps one provider pointer and tests it for null on every call, so callers need no check of
 * their own and a provider can be replaced or removed between calls.
 */
#include "net/content_provider.h"

namespace orrery {
namespace {
// Not owned: replacing or clearing it destroys nothing.
ContentProvider* g_contentProvider = nullptr;
}  // namespace

void ContentProvider_Register(ContentProvider* provider) { g_contentProvider = provider; }
ContentProvider* ContentProvider_Get() { return g_contentProvider; }

bool ContentProvider_IsAvailable() { return g_contentProvider != nullptr && g_contentProvider->IsAvailable(); }
bool ContentProvider_IsIdle() { return g_contentProvider == nullptr || g_contentProvider->IsIdle(); }
uint32_t ContentProvider_CurrentValue() {
    return g_contentProvider != nullptr ? g_contentProvider->CurrentValue() : kContentProviderNoValue;
}
void ContentProvider_Notify() {
    if (g_contentProvider != nullptr) g_contentProvider->Notify();
}

}  // namespace orrery
