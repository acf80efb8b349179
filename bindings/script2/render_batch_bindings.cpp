#include "bindings/script2/render_batch_bindings.h"

#include "render/loop/sphere_entry_export.h"

namespace orrery {

void SphereEntryBatch_ExportScript(const int32_t* ids, int32_t count, ScriptObject* target,
                                   ScriptObject* extra) {
    // The managed arguments live in barriered slots for the call, so a
    // collection inside the managed callback keeps them.
    ScriptObject* slots[2] = {nullptr, nullptr};
    ScriptSlot_Store(&slots[0], target);
    ScriptSlot_Store(&slots[1], extra);
    SphereEntryBatch_Export(nullptr, {ids, count > 0 ? static_cast<uint32_t>(count) : 0u}, slots[0],
                            slots[1]);
}

BindingTable RenderBatchBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(SphereEntryBatch_ExportScript),
    };
    return kTable;
}

}  // namespace orrery
