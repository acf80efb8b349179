/*
 * Holds the shared pieces a scene capture relies on: render path settings with a fallback, the
 * pass calls to the graphics device, and a cached component lookup. The lookup maps a selector to
 * a class range through a small file-level table, so a selector's range must be set before a
 * search with it can succeed. The table and the function-local statics last for the whole process
 * and have no lock around their contents.
 */
#include "render/capture/capture_context.h"

#include "objects/types/class_declaration.h"

#include <array>

namespace orrery {

namespace {
constexpr uint16_t kSettingsLabel = 1;

struct SelectorRange {
    uint64_t selector;
    ClassIndexRange range;
};
std::array<SelectorRange, 8> g_selectorRanges{};
size_t g_selectorCount = 0;
}  // namespace

RenderPathSettings::RenderPathSettings(uint16_t label) : EngineObject(label) {
    LabeledArray_Init(renderPaths, label);
}
RenderPathSettings::~RenderPathSettings() { LabeledArray_FreeAndReset(renderPaths); }

RenderPathSettings* RenderPathSettings_Fallback() {
    static RenderPathSettings fallback(kSettingsLabel);
    return &fallback;
}

int32_t RenderPathSettings_CurrentPath(const RenderPathSettings* settings) {
    const int32_t i = settings->currentIndex;
    // With three entries, an index of -1 or 3 gives path 0 instead of reading outside the list.
    if (i < 0 || static_cast<size_t>(i) >= settings->renderPaths.count) return 0;
    return settings->renderPaths.data[i];
}

void CaptureContext_Construct(CaptureContext* context, CaptureSourceComponent* source) {
    *context = CaptureContext{};
    context->source = source;
}

void CapturePass_RenderWithCode(CaptureContext* context, int32_t passCode) {
    (void)context;
    if (GraphicsDevice* device = GetGraphicsDevice()) device->RenderCapturePass(passCode);
}

void CapturePass_RenderDefault(CaptureContext* context) {
    CapturePass_RenderWithCode(context, kCapturePassDefault);
}

void ComponentSelector_SetRange(uint64_t selector, ClassIndexRange range) {
    // Setting a known selector again replaces its range, so a selector has one entry at most.
    // Components already cached by a lookup are unaffected.
    for (size_t i = 0; i < g_selectorCount; ++i) {
        if (g_selectorRanges[i].selector == selector) {
            g_selectorRanges[i].range = range;
            return;
        }
    }
    if (g_selectorCount < g_selectorRanges.size()) g_selectorRanges[g_selectorCount++] = {selector, range};
}

Component* Component_ResolveCachedOrFindSibling(CachedComponentLookup* lookup, uint64_t selector) {
    // A cached component is returned without looking at the selector, so one lookup should serve a
    // single selector.
    if (lookup->cached != nullptr) return lookup->cached;
    if (lookup->owner == nullptr) return nullptr;
    for (size_t i = 0; i < g_selectorCount; ++i) {
        if (g_selectorRanges[i].selector == selector) {
            // A failed search stores null, which leaves the cache empty and makes the next call
            // search again.
            lookup->cached = GameEntity_FindComponentInClassRange(lookup->owner, g_selectorRanges[i].range);
            return lookup->cached;
        }
    }
    return nullptr;
}

CachedComponentLookup* CaptureReference_Lookup() {
    static CachedComponentLookup lookup;
    return &lookup;
}

ORRERY_ENGINE_CLASS(CaptureSourceComponent, BaseComponent_Class(), 3031, kClassStored)
ORRERY_ENGINE_CLASS(RenderPathSettings, RootClassDescriptor_Get(), 3740, kClassStored)

}  // namespace orrery
