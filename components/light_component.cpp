#include "components/light_component.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/memory_label.h"

namespace orrery {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(LightComponent) == 88);
static_assert(offsetof(LightComponent, settings) == 72);
#pragma GCC diagnostic pop

namespace {
constexpr float kFloat4Epsilon = 1e-6f;
}  // namespace

LightSettings* LightSettingsBlock_Create(uint16_t label) {
    void* memory =
        MemoryLabel_Allocate(sizeof(LightSettings), alignof(LightSettings), label, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(LightSettings));
    auto* block = static_cast<LightSettings*>(memory);
    block->header.label = label;
    block->header.count.store(1, std::memory_order_relaxed);
    return block;
}

LightSettings* LightSettingsBlock_Clone(const LightSettings* source, uint16_t label) {
    LightSettings* copy = LightSettingsBlock_Create(label);
    // Everything after the header is plain data.
    std::memcpy(reinterpret_cast<char*>(copy) + sizeof(RefCountedHeader),
                reinterpret_cast<const char*>(source) + sizeof(RefCountedHeader),
                sizeof(LightSettings) - sizeof(RefCountedHeader));
    return copy;
}

void LightSettingsBlock_Release(LightSettings* block) {
    if (block->header.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    MemoryLabel_Release(block, block->header.label, __FILE__, __LINE__);
}

LightComponent::LightComponent(uint16_t label) : BaseComponent(label) {
    settings = LightSettingsBlock_Create(label);
}

LightComponent::~LightComponent() {
    if (settings != nullptr) LightSettingsBlock_Release(settings);
}

LightComponent* LightComponent_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(LightComponent), 8, label, __FILE__, __LINE__);
    return new (memory) LightComponent(label);
}

void SharedSettings_MakeUnique(LightComponent* component) {
    LightSettings* block = component->settings;
    if (block->header.count.load(std::memory_order_acquire) == 1) return;
    LightSettings* copy = LightSettingsBlock_Clone(block, Object_Label(component));
    LightSettingsBlock_Release(block);
    component->settings = copy;
}

bool Float4_ApproxEqual(const float* a, const float* b) {
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a[i] - b[i]) <= kFloat4Epsilon)) return false;
    return true;
}

}  // namespace orrery
