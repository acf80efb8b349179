#include "bindings/script2/script2_module.h"

#include "bindings/script2/render_batch_bindings.h"
#include "render/loop/renderer_batch_filter.h"

namespace orrery {

void BindingsScript2_Install() {
    g_rendererBatchScriptHooks.writeObjectList = &RendererBatch_WriteObjectList;
}

void BindingsScript2_Uninstall() { g_rendererBatchScriptHooks.writeObjectList = nullptr; }

}  // namespace orrery
