#include "components/light_component.h"

#include <cmath>
#include <atomic>
#include <cstring>
#include <new>

#include "components/light_settings.h"
#include "core/memory_label.h"
#include "services/allocator_hub.h"
#include "services/log_report.h"

namespace orrery {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(LightComponent) == 88);
static_assert(offsetof(LightComponent, settings) == 72);
#pragma GCC diagnostic pop

namespace {
constexpr float kFloat4Epsilon = 1e-6f;
}  // namespace

LightComponent::LightComponent(uint16_t label) : BaseComponent(label) { settings = LightSettings_New(label); }

LightComponent::~LightComponent() {
    if (settings != nullptr) LightSettings_Release(settings);
    settings = nullptr;
}

LightComponent* LightComponent_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(LightComponent), 8, label, __FILE__, __LINE__);
    return new (memory) LightComponent(label);
}

bool SharedSettings_MakeUnique(LightComponent* component) {
    LightSettings* block = component->settings;
    if (block->header.count.load(std::memory_order_acquire) == 1) return true;
    // Not the fatal allocation: a failed copy keeps the shared block, which
    // must never be left null.
    void* memory = AllocLabeled(LabelledAllocator_Instance(), sizeof(LightSettings), alignof(LightSettings),
                                Object_Label(component), 0, __FILE__, __LINE__);
    if (memory == nullptr) {
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true))
            LogReport_Simple("Could not copy shared light settings: the setting is left unchanged", __FILE__,
                             __LINE__, component->instanceId);
        return false;
    }
    auto* copy = static_cast<LightSettings*>(memory);
    LightSettings_CopyConstruct(copy, block);
    LightSettings_Release(block);
    component->settings = copy;
    return true;
}

bool Float4_ApproxEqual(const float* a, const float* b) {
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a[i] - b[i]) <= kFloat4Epsilon)) return false;
    return true;
}

}  // namespace orrery
