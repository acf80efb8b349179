/*
 * Hands script arrays of 16-byte records to the render code and exposes a few single engine calls
 * beside them. Both submit functions hold the array in a local slot, view its elements in place
 * through BindRecords and reset the view after the engine call has returned.
 */
#include "bindings/render/pass_state_desc_bindings.h"

#include "components/accessor_components.h"
#include "render/catalog/pipeline_state_catalog.h"
#include "render/render_records.h"
#include "render/state/pass_variant_collection.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "services/frame/time_service.h"

namespace orrery {

namespace {

// The managed array's elements seen in place (label 77); a null array is empty.
LabeledArray<Record16> BindRecords(ScriptObject* held) {
    // The view points into the managed array's own storage, so the caller has to keep the array
    // held for as long as it uses the view.
    LabeledArray<Record16> view;
    LabeledArray_Init(view, kRenderRecordViewLabel);
    const uint32_t length = ManagedArray_CheckedLength(held, sizeof(Record16));
    if (length != 0) {
        view.data = reinterpret_cast<Record16*>(ScriptArray_Data(held));
        view.count = length;
        // Length 5 gives 11: the capacity sits above bit 0, and bit 0 is set for this memory that
        // the list does not own. Widening first keeps the doubling from overflowing 32 bits.
        view.capacityWord = uint64_t{length} * 2 + 1;
    }
    return view;
}

}  // namespace

void PassVariantCollection_Create(ScriptObject* managed) {
    Script_ConstructForWrapper(managed, [] { return PipelineStateCatalog_Create(kPassVariantCollectionLabel); });
}

void RenderRecords_SubmitTimed(void* self, ScriptObject* records) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, records);
    LabeledArray<Record16> view = BindRecords(held);
    const double before = Time_SecondsSinceStart();
    // The word is fixed at 0 here; RenderRecords_Submit lets the script choose it.
    RenderRecords_EngineSubmit(self, 0, RenderRecordList{view.data, view.count});
    const double after = Time_SecondsSinceStart();
    // Without a listener the time is dropped, but the records have been submitted. Clock readings
    // of 10.0 and 10.25 report 0.25 seconds.
    if (RenderTimingListener* listener = RenderTiming_Listener(); listener != nullptr)
        listener->ReportSubmitTime(after - before);
    LabeledArray_FreeAndReset(view);
}

void RenderRecords_Submit(void* self, uint32_t word, ScriptObject* records) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, records);
    LabeledArray<Record16> view = BindRecords(held);
    RenderRecords_EngineSubmit(self, word, RenderRecordList{view.data, view.count});
    LabeledArray_FreeAndReset(view);
}

// The render-pass code's refresh of a component's render record.
void RenderPass_ForwardToEngine(RenderHandleComponent* component) {
    Script_RequireObject(component, "component");
    RenderRecord_Update(component);
}

namespace script {
// The nested namespace lets the script form, which takes no argument, share the engine function's
// name; the leading :: names the engine's one explicitly.
void RenderRegistry_DestroyAll() { ::orrery::RenderRegistry_DestroyAll(RenderRegistry_Get()); }
}  // namespace script

BindingTable PassStateDescBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(PassVariantCollection_Create),
        ORRERY_ENTRY_POINT(RenderRecords_SubmitTimed),
        ORRERY_ENTRY_POINT(RenderRecords_Submit),
        ORRERY_ENTRY_POINT(RenderPass_ForwardToEngine),
        ORRERY_SCRIPT_ENTRY(RenderRegistry_DestroyAll),
    };
    return kTable;
}

}  // namespace orrery
