// The filter query of a view model in native form: a text, two lists of
// string pairs, a list of words and two switches. Setting a query that
// differs from the current one bumps the model's version and tells the
// model; an equal one changes nothing.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "nodes/string_pair_array.h"

namespace orrery {

struct NodeViewModel;

struct NodeQuery {
    ShortString text;
    StringPairArray pairsA;
    StringPairArray pairsB;
    LabeledArray<ShortString> words;
    uint8_t flagA;
    uint8_t flagB;
};

// Empty, with its arrays and text under label.
void NodeQuery_Init(NodeQuery* query, MemoryLabel label);
// Destroys words, pairsB, pairsA, then the text.
void NodeQuery_Destroy(NodeQuery* query);
// Compared in the order pairs A, pairs B, words, flag A, flag B, text.
bool NodeQuery_Equals(const NodeQuery& a, const NodeQuery& b);
// Copies every field of source into query (query's labels kept).
void NodeQuery_Assign(NodeQuery* query, const NodeQuery& source);

// The model's query, made empty under label 127 on first use.
NodeQuery* ViewModel_Query(NodeViewModel* model);
// Stores a query that differs from the current one: version + 1 (whatever
// the batching), the model told with the still-current query, then the
// fields assigned. Returns whether it differed.
bool ViewModel_SetQuery(NodeViewModel* model, const NodeQuery& query);
// What the model does when its query changes: its rows are rebuilt.
void ViewModel_OnQueryChange(NodeViewModel* model, const NodeQuery& current);
void ViewModel_DestroyQuery(NodeViewModel* model);

}  // namespace orrery
