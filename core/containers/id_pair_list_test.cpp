#include "core/containers/id_pair_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace orrery {
namespace {

std::vector<int32_t> Ids(const IdPair* begin, const IdPair* end) {
    std::vector<int32_t> ids;
    for (const IdPair* p = begin; p != end; ++p) ids.push_back(p->id);
    return ids;
}

TEST(IdPairList, SortedRemoveTakesOnlyAPresentId) {
    IdPair pairs[] = {{1, 10}, {4, 40}, {9, 90}};
    SortedIdPairList list{pairs, pairs + 3};
    SortedIdPairList_Remove(&list, 5);
    EXPECT_EQ(Ids(list.begin, list.end), (std::vector<int32_t>{1, 4, 9}));
    SortedIdPairList_Remove(&list, 4);
    EXPECT_EQ(Ids(list.begin, list.end), (std::vector<int32_t>{1, 9}));
    EXPECT_EQ(list.begin[1].value, 90);
    SortedIdPairList_Remove(&list, 9);
    SortedIdPairList_Remove(&list, 1);
    EXPECT_EQ(list.begin, list.end);
}

TEST(IdPairList, RemoveIdTakesEveryMatchAndContainsLooksAtAll) {
    IdPair pairs[] = {{3, 0}, {3, 1}, {5, 2}, {3, 3}, {7, 4}};
    IdPairList list{pairs, 5};
    EXPECT_TRUE(IdPairList_Contains(&list, 7));
    IdPairList_RemoveId(&list, 3);
    EXPECT_EQ(Ids(list.data, list.data + list.count), (std::vector<int32_t>{5, 7}));
    EXPECT_FALSE(IdPairList_Contains(&list, 3));
    IdPairList empty{nullptr, 0};
    EXPECT_FALSE(IdPairList_Contains(&empty, 0));
}

}  // namespace
}  // namespace orrery
