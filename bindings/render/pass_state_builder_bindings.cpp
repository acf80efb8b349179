/*
 * Each entry point fills a native PassStateDesc on the stack from the script's arguments and, as
 * its last step, copies it into the caller's managed record. ScopedPassState owns the native lists
 * meanwhile, and View turns the script's span into a typed list. An unsuitable renderer or
 * attachment list is logged and not raised, so the record is still written; only a null record is
 * refused, before any work.
 */
#include "bindings/render/pass_state_builder_bindings.h"

#include <string>

#include "bindings/render/pass_description_script.h"
#include "math/renderer_type_table.h"
#include "objects/entities/renderer_component.h"
#include "scripting/entry_point_shapes.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The description on the stack for one call, its lists freed on every exit.
struct ScopedPassState {
    ScopedPassState() { PassStateDesc_Init(&desc); }
    ~ScopedPassState() { PassDescription_Destroy(&desc); }
    // Not copyable, since two copies would both free the same lists.
    ScopedPassState(const ScopedPassState&) = delete;
    ScopedPassState& operator=(const ScopedPassState&) = delete;
    PassStateDesc desc;
};

// The file and line logged are those of this helper, whoever calls it, so the text itself has to
// identify the problem.
void LogFormatted(const std::string& text) {
    LogReport_OfKind(text.c_str(), __FILE__, __LINE__, kLogKindValueWarning, -1);
}

void RegisterRendererType(ScriptObject* renderer) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, renderer);
    EngineObject* native = ManagedToNativeObject(held);
    // The order matters: the null test guards the class lookup, and the class test guards the
    // static_cast below, which checks nothing itself.
    if (native != nullptr && g_rendererTypeTable != nullptr &&
        ClassRecord_Contains(RendererComponent_Class(), Object_ClassIndex(native))) {
        RendererTypeTable_Register(g_rendererTypeTable, static_cast<RendererComponent*>(native), nullptr);
        return;
    }
    std::string text;
    // A real renderer also ends up here when there is no type table; the message then carries its
    // class name, and "null" when there is no native object.
    FormatString(text, kPassStateRendererMessage, native != nullptr ? native->ClassDescriptor()->name : "null");
    LogFormatted(text);
}

// A null span gives an empty list, so callers loop zero times and need no test of their own.
template <class T>
LabeledArray<T> View(const ScriptArraySpan* records) {
    LabeledArray<T> view;
    if (records == nullptr) {
        LabeledArray_Init(view, kBindingTempLabel);
        return view;
    }
    LabeledArray_InitView(records, &view);
    return view;
}

}  // namespace

void PassStateDesc_Build(ManagedPassRecord* out, ScriptObject* renderer, const ScriptArraySpan* records,
                         int32_t sampleCount) {
    Script_RequireObject(out, "out");
    ScopedPassState state;
    const LabeledArray<Record16> view = View<Record16>(records);
    for (const Record16& record : view) LabeledArray_PushBack(state.desc.firstList, record);
    // The one setting written here; the others keep the values from PassStateDesc_Init.
    state.desc.settings[kPassSettingPassSampleCount] = sampleCount;
    RegisterRendererType(renderer);
    PassDescription_ToManaged(out, &state.desc);
}

// Takes no sample count, so that setting stays at its initial value, unlike in
// PassStateDesc_Build.
void PassStateDesc_BuildFromRecords(ManagedPassRecord* out, ScriptObject* renderer,
                                    const ScriptArraySpan* attachments) {
    Script_RequireObject(out, "out");
    ScopedPassState state;
    const LabeledArray<PassAttachment> view = View<PassAttachment>(attachments);
    for (const PassAttachment& attachment : view) LabeledArray_PushBack(state.desc.attachments, attachment);
    RegisterRendererType(renderer);
    PassDescription_ToManaged(out, &state.desc);
}

void PassStateDesc_BuildChecked(ManagedPassRecord* out, const ScriptArraySpan* attachments,
                                int32_t secondSurfaceIndex) {
    Script_RequireObject(out, "out");
    ScopedPassState state;
    LabeledArray<PassAttachment> view = View<PassAttachment>(attachments);
    std::string text;
    // Compared at 64 bits before the count is narrowed for the message, so a huge count cannot
    // wrap into the accepted range; 8 passes and 9 is logged.
    if (view.count > static_cast<uint64_t>(kPassStateMaxAttachments)) {
        LogFormatted(FormatString(text, kPassStateTooManyMessage, static_cast<int32_t>(view.count)));
    } else {
        int32_t byAddress = -1;
        // Stops at the first match, so the message names the lowest index: target kinds {0, -3,
        // -3} report attachment 1.
        for (uint64_t i = 0; i < view.count && byAddress < 0; ++i)
            if (view.data[i].targetKind == -3) byAddress = static_cast<int32_t>(i);
        if (byAddress >= 0) {
            LogFormatted(FormatString(text, kPassStateSurfaceMessage, byAddress));
        } else {
            // Setup also wants a list of these records; this entry point has none to offer and
            // passes an empty one.
            LabeledArray<PassRecord76> none;
            LabeledArray_Init(none, kBindingTempLabel);
            PassDescription_Setup(&state.desc, 0, view, none, 0, secondSurfaceIndex, 0);
        }
    }
    PassDescription_ToManaged(out, &state.desc);
}

namespace {

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(PassStateDesc_Build),
    ORRERY_ENTRY_POINT(PassStateDesc_BuildFromRecords),
    ORRERY_ENTRY_POINT(PassStateDesc_BuildChecked),
};

}  // namespace

BindingTable PassStateBuilder_Bindings() { return kBindings; }
void PassStateBuilder_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
