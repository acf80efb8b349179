#include "bindings/nodes/view_model_flag_bindings.h"

#include <span>

#include "bindings/nodes/node_command_list_bindings.h"
#include "bindings/nodes/node_errors.h"
#include "nodes/node_view_model.h"
#include "nodes/node_view_state_blob.h"
#include "scripting/binding_array.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

TreeNodeHandle Read(const TreeNodeHandle* handle) { return handle != nullptr ? *handle : TreeNodeHandle_Null; }

// A span the script passed: a negative count or a missing buffer is the
// count error.
template <class T, class Span>
std::span<const T> Elements(const Span& span, NodeError* failure) {
    if (span.count < 0 || (span.count > 0 && span.data == nullptr)) {
        NodeError_SetWithValue(failure, kNodeErrorCount, span.count);
        return {};
    }
    return {span.data, static_cast<size_t>(span.count)};
}

NodeViewModel* Require(NodeViewModel* model) {
    if (model == nullptr) {
        NodeError failure;
        NodeError_Set(&failure, kNodeErrorNullViewModel);
        NodeError_RaiseIfSet(failure);
    }
    return model;
}

template <NodeFlagOp Op>
void FlagsAll(NodeViewModel* model, uint32_t mask) {
    Require(model);
    ViewModel_ChangeRule(model, ViewModel_ApplyFlagsAll(model, Op, mask), mask);
}

template <NodeFlagOp Op>
void FlagsMode(NodeViewModel* model, const TreeNodeHandle* node, uint32_t mask, int32_t mode) {
    Require(model);
    NodeError failure;
    const bool changed = ViewModel_ApplyFlags(model, Read(node), Op, mask, mode, &failure);
    ViewModel_ChangeRule(model, changed, mask);
    NodeError_RaiseIfSet(failure);
}

template <NodeFlagOp Op>
void Flags(NodeViewModel* model, const TreeNodeHandle* node, uint32_t mask) {
    FlagsMode<Op>(model, node, mask, 0);
}

// The per-handle form reports no errors: a handle the operation refuses
// simply does not count.
template <NodeFlagOp Op>
int32_t FlagsModeListCount(NodeViewModel* model, TreeNodeHandleSpan span, uint32_t mask, int32_t mode) {
    Require(model);
    NodeError failure;
    const std::span<const TreeNodeHandle> handles = Elements<TreeNodeHandle>(span, &failure);
    NodeError_RaiseIfSet(failure);
    int32_t count = 0;
    for (const TreeNodeHandle handle : handles)
        if (ViewModel_ApplyFlags(model, handle, Op, mask, mode, nullptr)) ++count;
    ViewModel_ChangeRule(model, count > 0, mask);
    return count;
}

template <NodeFlagOp Op>
int32_t FlagsList(NodeViewModel* model, TreeNodeHandleSpan span, uint32_t mask) {
    return FlagsModeListCount<Op>(model, span, mask, 0);
}

template <NodeFlagOp Op>
void FlagsModeList(NodeViewModel* model, TreeNodeHandleSpan span, uint32_t mask, int32_t mode) {
    FlagsModeListCount<Op>(model, span, mask, mode);
}

template <NodeFlagOp Op>
int32_t FlagsRows(NodeViewModel* model, RowIndexSpan span, uint32_t mask) {
    Require(model);
    NodeError failure;
    const std::span<const int32_t> rows = Elements<int32_t>(span, &failure);
    NodeError_RaiseIfSet(failure);
    const int32_t count = ViewModel_ApplyFlagsRows(model, rows, Op, mask);
    ViewModel_ChangeRule(model, count > 0, mask);
    return count;
}

bool ViewModel_HasAnyFlag(NodeViewModel* model, const TreeNodeHandle* node, uint32_t mask) {
    Require(model);
    NodeError failure;
    const bool any = orrery::ViewModel_HasAnyFlag(model, Read(node), mask, &failure);
    NodeError_RaiseIfSet(failure);
    return any;
}

bool ViewModel_HasNoFlag(NodeViewModel* model, const TreeNodeHandle* node, uint32_t mask) {
    Require(model);
    const TreeNodeHandle handle = Read(node);
    NodeError failure;
    bool none = false;
    if (!TreeNodeHandle_IsNull(handle) && handle == model->tree->root)
        none = (RootNodeFlags & mask) == 0;
    else
        none = !orrery::ViewModel_HasAnyFlag(model, handle, mask, &failure);
    NodeError_RaiseIfSet(failure);
    return none;
}

template <NodeFlagTest Test>
bool AnyBucket(NodeViewModel* model, uint32_t mask) {
    Require(model);
    return ViewModel_AnyBucket(model, Test, mask);
}

// The blob through the script's byte-array record.
void WriteBlob(const NodeViewState& state, ManagedArrayOut* out) {
    Script_RequireObject(out, "result");
    LabeledArray<uint8_t> bytes;
    LabeledArray_Init(bytes, kMemoryLabelTemp);
    NodeViewState_Encode(state, &bytes);
    BindingArray_EndWriteBytes(&bytes, out);
    LabeledArray_FreeAndReset(bytes);
}

void ViewModel_SaveState(NodeViewModel* model, ManagedArrayOut* out) {
    Require(model);
    NodeViewState state;
    NodeViewState_Init(&state);
    ViewModel_CaptureState(model, &state);
    WriteBlob(state, out);
    NodeViewState_Free(&state);
}

void ViewModel_LoadState(NodeViewModel* model, ByteSpan blob) {
    Require(model);
    NodeViewState state;
    NodeViewState_Init(&state);
    const bool usable = blob.length > 0 && blob.data != nullptr;
    NodeViewState_Decode(usable ? std::span<const uint8_t>(blob.data, static_cast<size_t>(blob.length))
                                : std::span<const uint8_t>(),
                         &state);
    ViewModel_ApplyState(model, state);
    NodeViewState_Free(&state);
}

void ViewModel_SampleStateBlob(ManagedArrayOut* out) {
    NodeViewState state;
    NodeViewState_Init(&state);
    LabeledArray_PushBack(state.entries, NodeViewStateEntry{{-1, 0}, 0, 0});
    LabeledArray_PushBack(state.entries, NodeViewStateEntry{{0, 1}, 0, 0});
    LabeledArray_PushBack(state.entries, NodeViewStateEntry{{0, 0}, 2, 0});
    WriteBlob(state, out);
    NodeViewState_Free(&state);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    Binding("ViewModel_SetFlagsAll", &FlagsAll<NodeFlagOp::Set>),
    Binding("ViewModel_ClearFlagsAll", &FlagsAll<NodeFlagOp::Clear>),
    Binding("ViewModel_ToggleFlagsAll", &FlagsAll<NodeFlagOp::Toggle>),
    Binding("ViewModel_SetFlags", &Flags<NodeFlagOp::Set>),
    Binding("ViewModel_ClearFlags", &Flags<NodeFlagOp::Clear>),
    Binding("ViewModel_ToggleFlags", &Flags<NodeFlagOp::Toggle>),
    Binding("ViewModel_SetFlagsList", &FlagsList<NodeFlagOp::Set>),
    Binding("ViewModel_ClearFlagsList", &FlagsList<NodeFlagOp::Clear>),
    Binding("ViewModel_ToggleFlagsList", &FlagsList<NodeFlagOp::Toggle>),
    Binding("ViewModel_SetFlagsRows", &FlagsRows<NodeFlagOp::Set>),
    Binding("ViewModel_ClearFlagsRows", &FlagsRows<NodeFlagOp::Clear>),
    Binding("ViewModel_ToggleFlagsRows", &FlagsRows<NodeFlagOp::Toggle>),
    Binding("ViewModel_SetFlagsMode", &FlagsMode<NodeFlagOp::Set>),
    Binding("ViewModel_ClearFlagsMode", &FlagsMode<NodeFlagOp::Clear>),
    Binding("ViewModel_ToggleFlagsMode", &FlagsMode<NodeFlagOp::Toggle>),
    Binding("ViewModel_SetFlagsModeList", &FlagsModeList<NodeFlagOp::Set>),
    Binding("ViewModel_ClearFlagsModeList", &FlagsModeList<NodeFlagOp::Clear>),
    Binding("ViewModel_ToggleFlagsModeList", &FlagsModeList<NodeFlagOp::Toggle>),
    ORRERY_SCRIPT_ENTRY(ViewModel_HasAnyFlag),
    ORRERY_SCRIPT_ENTRY(ViewModel_HasNoFlag),
    Binding("ViewModel_AnyHasAllFlags", &AnyBucket<NodeFlagTest::AllOf>),
    Binding("ViewModel_AnyHasAnyFlag", &AnyBucket<NodeFlagTest::AnyOf>),
    Binding("ViewModel_AnyMissesAFlag", &AnyBucket<NodeFlagTest::MissesOne>),
    Binding("ViewModel_AnyHasNoFlag", &AnyBucket<NodeFlagTest::NoneOf>),
    ORRERY_SCRIPT_ENTRY(ViewModel_SaveState),
    ORRERY_SCRIPT_ENTRY(ViewModel_LoadState),
    ORRERY_SCRIPT_ENTRY(ViewModel_SampleStateBlob),
};

}  // namespace

BindingTable ViewModelFlagBindings_Table() { return kBindings; }

void ViewModelFlagBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
