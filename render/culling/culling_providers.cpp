/*
 * Keeps the registered providers in registration order, each at most once, for callers that walk
 * them by index. The list stores bare pointers and does not own them, so a provider must
 * unregister before it is destroyed.
 */
#include "render/culling/culling_providers.h"

#include <algorithm>
#include <vector>

namespace orrery {
namespace {

std::vector<CullingProvider*>& Providers() {
    static std::vector<CullingProvider*> providers;
    return providers;
}

}  // namespace

void CullingProviders_Register(CullingProvider* provider) {
    auto& all = Providers();
    if (std::find(all.begin(), all.end(), provider) == all.end()) all.push_back(provider);
}

void CullingProviders_Unregister(CullingProvider* provider) {
    auto& all = Providers();
    // Closing the gap shifts later providers down by one index.
    all.erase(std::remove(all.begin(), all.end(), provider), all.end());
}

uint32_t CullingProviders_Count() { return static_cast<uint32_t>(Providers().size()); }

CullingProvider* CullingProviders_Get(uint32_t index) {
    return index < Providers().size() ? Providers()[index] : nullptr;
}

}  // namespace orrery
