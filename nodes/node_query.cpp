/*
 * Keeps one filter query per view model, made on demand. ViewModel_SetQuery compares the incoming
 * query with the stored one and, when they differ, raises the version, calls
 * ViewModel_OnQueryChange to count the change and copies the fields in. The model owns the query
 * until ViewModel_DestroyQuery releases it.
 */
#include "nodes/node_query.h"

#include "nodes/node_tree.h"
#include "nodes/node_view_model.h"

namespace orrery {
namespace {
constexpr const char kFile[] = "nodes/node_query.cpp";
}  // namespace

// The storage may be raw, as in ViewModel_Query, where no constructor runs, so each field has to
// be set here before another function reads it.
void NodeQuery_Init(NodeQuery* query, MemoryLabel label) {
    ShortString_InitWithLabel(query->text, label);
    LabeledArray_Init(query->pairsA, label);
    LabeledArray_Init(query->pairsB, label);
    LabeledArray_Init(query->words, label);
    query->flagA = 0;
    query->flagB = 0;
}

void NodeQuery_Destroy(NodeQuery* query) {
    OwningArray_Reset(query->words);
    StringPairArray_Destroy(&query->pairsB);
    StringPairArray_Destroy(&query->pairsA);
    ShortString_Destroy(query->text);
}

bool NodeQuery_Equals(const NodeQuery& a, const NodeQuery& b) {
    return StringPairArray_Equals(a.pairsA, b.pairsA) && StringPairArray_Equals(a.pairsB, b.pairsB) &&
           StringArray_Equals(a.words, b.words) && a.flagA == b.flagA && a.flagB == b.flagB &&
           ShortString_Equals(a.text, b.text);
}

void NodeQuery_Assign(NodeQuery* query, const NodeQuery& source) {
    ShortString_CopyFrom(query->text, source.text);
    StringPairArray_Assign(&query->pairsA, source.pairsA.begin(), source.pairsA.end());
    StringPairArray_Assign(&query->pairsB, source.pairsB.begin(), source.pairsB.end());
    OwningArray_AssignRange(query->words, source.words.begin(), source.words.end());
    query->flagA = source.flagA;
    query->flagB = source.flagB;
}

NodeQuery* ViewModel_Query(NodeViewModel* model) {
    if (model->query == nullptr) {
        model->query = static_cast<NodeQuery*>(
            MemoryLabel_Allocate(sizeof(NodeQuery), alignof(NodeQuery), kNodeTreeLabel, kFile, __LINE__));
        NodeQuery_Init(model->query, kNodeTreeLabel);
    }
    return model->query;
}

bool ViewModel_SetQuery(NodeViewModel* model, const NodeQuery& query) {
    NodeQuery* current = ViewModel_Query(model);
    // On first use the stored query is empty, so setting an empty one returns false and leaves the
    // version alone.
    if (NodeQuery_Equals(*current, query)) return false;
    model->version = NodeVersion_Next(model->version);
    // Called before the assignment, which overwrites current with the new fields.
    ViewModel_OnQueryChange(model, *current);
    NodeQuery_Assign(current, query);
    return true;
}

void ViewModel_OnQueryChange(NodeViewModel* model, const NodeQuery&) { ++model->queryChanges; }

void ViewModel_DestroyQuery(NodeViewModel* model) {
    if (model->query == nullptr) return;
    NodeQuery_Destroy(model->query);
    MemoryLabel_Release(model->query, kNodeTreeLabel, kFile, __LINE__);
    // Cleared so that a second call does nothing and a later ViewModel_Query makes a new query
    // instead of using freed memory.
    model->query = nullptr;
}

}  // namespace orrery
