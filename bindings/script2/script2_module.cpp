/*
 * Plugs RendererBatch_WriteObjectList into the renderer batch filter through a hook struct, and
 * takes the hooks out again on uninstall.
 */
#include "bindings/script2/script2_module.h"

#include "bindings/script2/render_batch_bindings.h"
#include "render/loop/renderer_batch_filter.h"

namespace orrery {

void BindingsScript2_Install() {
    RendererBatchScriptHooks hooks;
    hooks.writeObjectList = &RendererBatch_WriteObjectList;
    RendererBatchScript_InstallHooks(hooks);
}

void BindingsScript2_Uninstall() { RendererBatchScript_UninstallHooks(); }

}  // namespace orrery
