// What a scene capture carries while it renders (CaptureContext), the
// component that asks for one, the object whose settings pick the render
// path, and the passes a capture draws.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "objects/identity/change_notification.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "render/device/render_state_save.h"

namespace orrery {

// The component a capture renders for; `renderSettings` names the object
// whose current settings entry chooses the render path.
class CaptureSourceComponent : public BaseComponent {
public:
    const ClassRecord* ClassDescriptor() const override;
    explicit CaptureSourceComponent(uint16_t label) : BaseComponent(label) {}
    int32_t renderSettings = 0;  // instance id
};
ClassRecord* CaptureSourceComponent_Class();

inline constexpr int32_t kRenderPathPerPass = 6;

// Per-entry render paths and the entry in use.
class RenderPathSettings : public EngineObject {
public:
    explicit RenderPathSettings(uint16_t label);
    ~RenderPathSettings() override;
    const ClassRecord* ClassDescriptor() const override;
    LabeledArray<int32_t> renderPaths;
    int32_t currentIndex = 0;
};
ClassRecord* RenderPathSettings_Class();

// The settings used when a capture's settings object cannot be resolved.
RenderPathSettings* RenderPathSettings_Fallback();
// The render path of the current entry; 0 when the index is outside the list.
int32_t RenderPathSettings_CurrentPath(const RenderPathSettings* settings);

struct CaptureContext {
    CaptureSourceComponent* source = nullptr;
    RenderStateSave savedState;
    uint8_t savedStateByte = 0;
};

void CaptureContext_Construct(CaptureContext* context, CaptureSourceComponent* source);

// Draw the scene into the bound target, for one pass code or by the default path.
inline constexpr int32_t kCapturePassDefault = -1;
void CapturePass_RenderWithCode(CaptureContext* context, int32_t passCode);
void CapturePass_RenderDefault(CaptureContext* context);

// A component found through a cache, else looked up among the components of
// an owner by a class selector.
struct CachedComponentLookup {
    GameEntity* owner = nullptr;
    Component* cached = nullptr;
};

// Class range a selector stands for; selectors without a range find nothing.
void ComponentSelector_SetRange(uint64_t selector, ClassIndexRange range);
Component* Component_ResolveCachedOrFindSibling(CachedComponentLookup* lookup, uint64_t selector);

// The reference the captures place their position by.
inline constexpr uint64_t kCaptureReferenceSelector = 0xE000000000000000ull;
CachedComponentLookup* CaptureReference_Lookup();

}  // namespace orrery
