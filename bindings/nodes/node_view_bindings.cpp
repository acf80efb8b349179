#include "bindings/nodes/node_view_bindings.h"

#include <type_traits>

#include "bindings/nodes/node_errors.h"
#include "nodes/flat_node_view.h"
#include "nodes/node_view_model.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

TreeNodeHandle Read(const TreeNodeHandle* handle) { return handle != nullptr ? *handle : TreeNodeHandle_Null; }

// The addresses of the current layout's item pointer, item count and
// version: the layout is swapped in place, so the script reads them live.
void WriteLayout(FlatNodeList* list, FlatNodeItem*** items, uint64_t** count, int32_t** version) {
    if (items != nullptr) *items = &list->items.data;
    if (count != nullptr) *count = &list->items.count;
    if (version != nullptr) *version = &list->version;
}

FlatNodeView* FlatNodeView_Create(uint64_t owner, NodeTree* tree, FlatNodeItem*** items, uint64_t** count,
                                  int32_t** version) {
    NodeOwner_Require(owner);
    FlatNodeView* view = orrery::FlatNodeView_Create(owner, tree);
    if (view != nullptr) WriteLayout(&view->current, items, count, version);
    return view;
}

void FlatNodeView_Destroy(FlatNodeView* view) { orrery::FlatNodeView_Destroy(view); }

bool FlatNodeView_IsPending(FlatNodeView* view) {
    Script_RequireObject(view, "view");
    return orrery::FlatNodeView_IsPending(view);
}
bool FlatNodeView_NeedsUpdate(FlatNodeView* view) {
    Script_RequireObject(view, "view");
    return orrery::FlatNodeView_NeedsUpdate(view);
}
bool FlatNodeView_UpdateStep(FlatNodeView* view) {
    Script_RequireObject(view, "view");
    return orrery::FlatNodeView_UpdateStep(view);
}
bool FlatNodeView_UpdateFor(FlatNodeView* view, double budget) {
    Script_RequireObject(view, "view");
    return orrery::FlatNodeView_UpdateFor(view, budget);
}
void FlatNodeView_Update(FlatNodeView* view) {
    Script_RequireObject(view, "view");
    orrery::FlatNodeView_Update(view);
}

// One query over either view kind: the object's null test, then the query,
// then its error raised.
template <class Object, auto Query, class Result>
Result Ask(Object* object, const TreeNodeHandle* node) {
    NodeError failure;
    Result result{};
    if (object == nullptr) {
        NodeError_Set(&failure, std::is_same_v<Object, FlatNodeView> ? kNodeErrorNullView : kNodeErrorNullViewModel);
    } else {
        NodeViewQuery query;
        if constexpr (std::is_same_v<Object, FlatNodeView>)
            query = NodeViewQuery{&object->current, object->tree, NodeViewKind::View};
        else
            query = ViewModel_Query(object);
        result = Query(query, Read(node), &failure);
    }
    NodeError_RaiseIfSet(failure);
    return result;
}

template <auto Query, class Result>
Result AskView(FlatNodeView* view, const TreeNodeHandle* node) {
    return Ask<FlatNodeView, Query, Result>(view, node);
}
template <auto Query, class Result>
Result AskModel(NodeViewModel* model, const TreeNodeHandle* node) {
    return Ask<NodeViewModel, Query, Result>(model, node);
}

template <auto Query, class Result>
Result AskModelRows(NodeViewModel* model, const TreeNodeHandle* node) {
    NodeError failure;
    Result result{};
    if (model == nullptr)
        NodeError_Set(&failure, kNodeErrorNullViewModel);
    else
        result = Query(model, Read(node), &failure);
    NodeError_RaiseIfSet(failure);
    return result;
}

NodeViewModel* ViewModel_Create(uint64_t owner, FlatNodeView* view, FlatNodeItem*** items, uint64_t** count,
                                int32_t** version) {
    NodeOwner_Require(owner);
    NodeViewModel* model = orrery::ViewModel_Create(owner, view);
    if (model != nullptr) WriteLayout(&model->current, items, count, version);
    return model;
}

void ViewModel_Destroy(NodeViewModel* model) { orrery::ViewModel_Destroy(model); }

bool ViewModel_IsRebuilding(NodeViewModel* model) {
    Script_RequireObject(model, "model");
    return orrery::ViewModel_IsRebuilding(model);
}
// A model the engine made has the view it is built from; the operations
// that read that view refuse any other record (a zeroed one) with the
// invalid-operation error.
void RequireSource(NodeViewModel* model) {
    Script_RequireObject(model, "model");
    if (model->source != nullptr) [[likely]]
        return;
    ScriptError error{};
    Script_MakeInvalidOperationError(&error, "The view model has no view to build from");
    FatalError(&error);
}
bool ViewModel_NeedsUpdate(NodeViewModel* model) {
    RequireSource(model);
    return orrery::ViewModel_NeedsUpdate(model);
}
bool ViewModel_HasPendingWork(NodeViewModel* model) {
    Script_RequireObject(model, "model");
    return orrery::ViewModel_HasPendingWork(model);
}
float ViewModel_GetProgress(NodeViewModel* model) {
    Script_RequireObject(model, "model");
    return orrery::ViewModel_GetProgress(model);
}
void ViewModel_Update(NodeViewModel* model) {
    RequireSource(model);
    orrery::ViewModel_Update(model);
}
bool ViewModel_UpdateFor(NodeViewModel* model, double budget) {
    RequireSource(model);
    return orrery::ViewModel_UpdateFor(model, budget);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(FlatNodeView_Create),
    ORRERY_SCRIPT_ENTRY(FlatNodeView_Destroy),
    ORRERY_SCRIPT_ENTRY(FlatNodeView_IsPending),
    ORRERY_SCRIPT_ENTRY(FlatNodeView_NeedsUpdate),
    ORRERY_SCRIPT_ENTRY(FlatNodeView_UpdateStep),
    ORRERY_SCRIPT_ENTRY(FlatNodeView_UpdateFor),
    ORRERY_SCRIPT_ENTRY(FlatNodeView_Update),
    Binding("View_GetPosition", &AskView<&orrery::View_GetPosition, int32_t>),
    Binding("View_Contains", &AskView<&orrery::View_Contains, bool>),
    Binding("View_GetParent", &AskView<&orrery::View_GetParent, TreeNodeHandle>),
    Binding("View_GetNextSibling", &AskView<&orrery::View_GetNextSibling, TreeNodeHandle>),
    Binding("View_GetValueA", &AskView<&orrery::View_GetValueA, int32_t>),
    Binding("View_GetValueB", &AskView<&orrery::View_GetValueB, int32_t>),
    Binding("View_GetDescendantCount", &AskView<&orrery::View_GetDescendantCount, int32_t>),
    Binding("View_GetDepth", &AskView<&orrery::View_GetDepth, int32_t>),
    ORRERY_SCRIPT_ENTRY(ViewModel_Create),
    ORRERY_SCRIPT_ENTRY(ViewModel_Destroy),
    ORRERY_SCRIPT_ENTRY(ViewModel_IsRebuilding),
    ORRERY_SCRIPT_ENTRY(ViewModel_NeedsUpdate),
    ORRERY_SCRIPT_ENTRY(ViewModel_HasPendingWork),
    ORRERY_SCRIPT_ENTRY(ViewModel_GetProgress),
    ORRERY_SCRIPT_ENTRY(ViewModel_Update),
    ORRERY_SCRIPT_ENTRY(ViewModel_UpdateFor),
    Binding("ViewModel_GetParent", &AskModel<&orrery::View_GetParent, TreeNodeHandle>),
    Binding("ViewModel_GetNextSibling", &AskModel<&orrery::View_GetNextSibling, TreeNodeHandle>),
    Binding("ViewModel_GetValueA", &AskModel<&orrery::View_GetValueA, int32_t>),
    Binding("ViewModel_GetValueB", &AskModel<&orrery::View_GetValueB, int32_t>),
    Binding("ViewModel_GetDescendantCount", &AskModel<&orrery::View_GetDescendantCount, int32_t>),
    Binding("ViewModel_GetDepth", &AskModel<&orrery::View_GetDepth, int32_t>),
    Binding("ViewModel_GetRowIndex", &AskModelRows<&orrery::ViewModel_GetRowIndex, int32_t>),
    Binding("ViewModel_HasRow", &AskModelRows<&orrery::ViewModel_HasRow, bool>),
};

}  // namespace

BindingTable NodeViewBindings_Table() { return kBindings; }

void NodeViewBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
