/*
 * Serves draws made through a shader's passes: it looks up pass states, keeps one property context
 * per shader, and hands properties to the device. ShaderPass_Apply sends the shader's own context,
 * while ShaderPass_Setup sends the store its caller gives. Both decide whether a pass applies
 * through MaterialPass_QueryState.
 */
#include "render/materials/material_pass_services.h"

#include <atomic>
#include <memory>
#include <unordered_map>

namespace orrery {
namespace {
std::atomic<int32_t> g_openSheets{0};
}  // namespace

uint32_t MaterialPass_QueryState(const MaterialPassData* data, int32_t index) {
    if (!data || index < 0 || index >= data->count || index >= kMaterialPassLimit)
        return kPassStateNotApplicable;
    return data->states[index];
}

MaterialDrawSheet* MaterialPass_PrepareSheet(const void* material) {
    g_openSheets.fetch_add(1, std::memory_order_relaxed);
    return new MaterialDrawSheet{material, 1};
}

void MaterialPass_ReleaseSheet(MaterialDrawSheet* sheet) {
    if (!sheet) return;
    g_openSheets.fetch_sub(1, std::memory_order_relaxed);
    delete sheet;
}

int32_t MaterialPass_OpenSheets() { return g_openSheets.load(std::memory_order_relaxed); }

Shader* ShaderRegistry_Find(ShaderNameView name) {
    if (name.text == nullptr) return nullptr;
    return Shader_FindByName(name.text, name.length);
}

namespace {
constexpr uint16_t kPassContextLabel = 77;
// Render thread only.
std::unordered_map<const Shader*, std::unique_ptr<ShaderPassContext>>& PassContexts() {
    // The map is never deleted, so no destructor runs on it at exit; ShaderPassContexts_Clear only
    // empties it.
    static auto* contexts = new std::unordered_map<const Shader*, std::unique_ptr<ShaderPassContext>>();
    return *contexts;
}
}  // namespace

ShaderPassContext* Shader_GetPassContext(Shader* shader, int32_t) {
    if (shader == nullptr) return nullptr;
    // Indexing inserts an empty pointer for a new shader, which the branch below fills. The
    // context itself lives on the heap, so a returned pointer survives growth of the map but not
    // ShaderPassContexts_Clear.
    std::unique_ptr<ShaderPassContext>& context = PassContexts()[shader];
    if (!context) {
        context = std::make_unique<ShaderPassContext>(kPassContextLabel);
        context->shaderId = shader->instanceId;
    } else if (context->shaderId != shader->instanceId) {
        PropertySheet_Clear(&context->sheet);
        context->shaderId = shader->instanceId;
    }
    return context.get();
}

void ShaderPassContexts_Clear() { PassContexts().clear(); }

void ShaderPass_Apply(Shader* shader, uint32_t* passState, int32_t pass, GraphicsDevice* device) {
    const uint32_t state = shader != nullptr && pass < shader->passes.count
                               ? MaterialPass_QueryState(&shader->passes, pass)
                               : kPassStateNotApplicable;
    // Written before the null checks, so a caller without a shader or device still gets an answer.
    if (passState != nullptr) *passState = state;
    if (shader == nullptr || device == nullptr) return;
    if (ShaderPassContext* context = Shader_GetPassContext(shader, kShaderPassContextImmediate))
        device->ApplyPropertySheet(context->sheet);
}

ShaderPassChannels ShaderPass_Setup(Material*, PropertySheet* store, Shader* shader, int32_t pass,
                                    GraphicsDevice* device) {
    // The state query also rejects a pass at or past the shader's count, so passChannels is
    // indexed only after that test. Without a device the channels are still returned.
    if (shader == nullptr || shader->errorCount > 0 || pass < 0 || pass >= kMaterialPassLimit ||
        !PassState_IsDrawable(MaterialPass_QueryState(&shader->passes, pass)))
        return {0, kShaderPassSetupFailed};
    if (device != nullptr) {
        device->BeforePassSetup();
        if (store != nullptr) device->ApplyPropertySheet(*store);
    }
    return {shader->passChannels[pass], 0};
}

}  // namespace orrery
