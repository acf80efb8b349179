/*
 * Tests the string pair array and the query of a view model. The Pairs fixture fills an array
 * element by element, and its destructor runs StringPairArray_Destroy on whatever a test leaves in
 * it. The last test follows a model's version through equal and differing queries.
 */
#include "nodes/node_query.h"

#include <gtest/gtest.h>

#include "nodes/node_view_model.h"

namespace orrery {
namespace {

struct Pairs {
    StringPairArray array;
    explicit Pairs(MemoryLabel label = 127) { LabeledArray_Init(array, label); }
    ~Pairs() { StringPairArray_Destroy(&array); }
    void Add(const char* first, const char* second, int32_t a, int32_t b) {
        if (array.count == array.Capacity()) StringPairArray_GrowDouble(&array);
        StringPair* pair = array.data + array.count++;
        // Texts get label 75 whatever the array's label is, so the copy test can tell a text's
        // label from its array's.
        ShortString_InitWithLabel(pair->first, 75);
        ShortString_AssignCString(pair->first, first);
        ShortString_InitWithLabel(pair->second, 75);
        ShortString_AssignCString(pair->second, second);
        pair->valueA = a;
        pair->valueB = b;
    }
};

TEST(StringPairArray, GrowsByDoublingFromOne) {
    Pairs pairs;
    StringPairArray_GrowDouble(&pairs.array);
    EXPECT_EQ(pairs.array.Capacity(), 1u);
    // Doubling from 3 gives 6, which sets it apart from growth by one or to the next power of two.
    LabeledArray_SetCapacity88(&pairs.array, 3);
    StringPairArray_GrowDouble(&pairs.array);
    EXPECT_EQ(pairs.array.Capacity(), 6u);
}

TEST(StringPairArray, AssignCopiesTextsWithTheirLabelsAndDestroyLeavesBorrowedStorage) {
    Pairs source;
    source.Add("a long first text that lives on the heap", "b", 1, 2);
    source.Add("c", "d", 3, 4);
    Pairs copy(12);
    StringPairArray_Assign(&copy.array, source.array.begin(), source.array.end());
    EXPECT_TRUE(StringPairArray_Equals(copy.array, source.array));
    EXPECT_EQ(copy.array.data[0].first.label, 75);
    EXPECT_NE(ShortString_CStr(copy.array.data[0].first), ShortString_CStr(source.array.data[0].first));

    StringPairArray borrowed;
    LabeledArray_Init(borrowed, 127);
    borrowed.data = source.array.data;
    borrowed.count = source.array.count;
    // Two elements give the word 5, twice the count with the low bit set, which is how this test
    // marks the storage as borrowed.
    borrowed.capacityWord = 2 * borrowed.count + 1;
    StringPairArray_Destroy(&borrowed);
    EXPECT_EQ(borrowed.data, source.array.data);
    EXPECT_EQ(ShortString_Size(source.array.data[0].first), 40u);
}

TEST(StringPairArray, MoveAssignTakesTheStorageOrTheElements) {
    // 127 is the label of the source array and 1 is not, so the move runs once with equal and once
    // with differing labels.
    for (const MemoryLabel label : {MemoryLabel{127}, MemoryLabel{1}}) {
        Pairs source;
        source.Add("x", "y", 5, 6);
        Pairs target(label);
        target.Add("old", "old", 0, 0);
        StringPairArray_MoveAssign(&target.array, &source.array);
        ASSERT_EQ(target.array.count, 1u) << label;
        EXPECT_TRUE(ShortString_EqualsCStr(target.array.data[0].first, "x"));
        EXPECT_EQ(source.array.count, 0u);
    }
}

TEST(NodeQuery, OnlyADifferenceBumpsTheVersion) {
    NodeTree tree;
    NodeTree_Construct(&tree);
    FlatNodeView* view = FlatNodeView_Create(0, &tree);
    NodeViewModel* model = ViewModel_Create(0, view);
    model->batching = 1;  // the query's bump does not wait for batching
    NodeQuery query;
    NodeQuery_Init(&query, 1);
    // Both queries are empty; their labels, 1 here and 127 in the model, do not count as a
    // difference.
    EXPECT_FALSE(ViewModel_SetQuery(model, query));
    EXPECT_EQ(model->version, 0);
    query.flagB = 1;
    EXPECT_TRUE(ViewModel_SetQuery(model, query));
    EXPECT_EQ(model->version, 1);
    EXPECT_EQ(model->queryChanges, 1u);
    ShortString_AssignCString(query.text, "name");
    LabeledArray_PushBack(query.words, ShortString{});
    ShortString_AssignCString(query.words.data[0], "word");
    // Text and words changed together, yet the version rises by one, from 1 to 2; the repeated
    // call then finds no difference.
    EXPECT_TRUE(ViewModel_SetQuery(model, query));
    EXPECT_FALSE(ViewModel_SetQuery(model, query));
    EXPECT_EQ(model->version, 2);
    EXPECT_TRUE(ShortString_EqualsCStr(ViewModel_Query(model)->words.data[0], "word"));
    NodeQuery_Destroy(&query);
    // Torn down in the reverse of the order of creation, since the model was made over the view
    // and the view over the tree.
    ViewModel_Destroy(model);
    FlatNodeView_Destroy(view);
    NodeTree_Destruct(&tree);
}

}  // namespace
}  // namespace orrery
