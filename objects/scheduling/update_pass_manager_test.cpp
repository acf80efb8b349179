#include "objects/scheduling/update_pass_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/entities/component.h"
#include "services/logging/profiler_scope.h"

namespace orrery {
namespace {

std::vector<std::string>* g_log = nullptr;

// A component that logs its name in pass one, then runs an optional action.
class Member : public BaseComponent {
public:
    Member() : BaseComponent(300) {}
    void PassOne() override {
        g_log->push_back(name);
        if (onPass) onPass();
    }
    PassListNode node{nullptr, nullptr, nullptr};
    std::string name;
    std::function<void()> onPass;
};

class UpdatePassManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        before = AllocatorHub_LabelStats(kUpdatePassLabel);
        manager = UpdatePassManager_Create(UpdatePassKind::A);
    }
    void TearDown() override {
        UpdatePassManager_Destroy(manager, 0);
        MemoryLabel_Release(manager, kUpdatePassLabel, __FILE__, __LINE__);
        EXPECT_EQ(AllocatorHub_LabelStats(kUpdatePassLabel).blocks, before.blocks);
        g_log = nullptr;
    }

    Member& Make(const std::string& name) {
        members.push_back(std::make_unique<Member>());
        Member& m = *members.back();
        m.name = name;
        m.node.component = &m;
        return m;
    }
    Member& Add(const std::string& name, int32_t key) {
        Member& m = Make(name);
        UpdatePassManager_Add(manager, &m.node, key);
        return m;
    }
    std::vector<std::string> Pass() {
        log.clear();
        manager->RunPass();
        return log;
    }
    std::vector<std::string> ActiveOf(int32_t key) {
        std::vector<std::string> out;
        for (auto* n = OrderedTree_First(&manager->groups); n != manager->groups.head;
             n = OrderedTree_Next(n)) {
            auto* entry = &reinterpret_cast<PassMapNode*>(n)->value;
            if (entry->key != key) continue;
            auto* head = reinterpret_cast<PassListNode*>(entry->group.active);
            for (PassListNode* p = head->next; p != head; p = p->next)
                out.push_back(static_cast<Member*>(p->component)->name);
        }
        return out;
    }

    std::vector<std::string> log;
    std::vector<std::unique_ptr<Member>> members;
    UpdatePassManager* manager = nullptr;
    MemoryLabelStats before{};
};

using Names = std::vector<std::string>;

TEST_F(UpdatePassManagerTest, GroupsRunInKeyOrderAndMembersInRegistrationOrder) {
    Add("zero-a", 0);
    Add("minus5", -5);
    Add("zero-b", 0);
    Add("ten", 10);
    EXPECT_EQ(Pass(), (Names{"minus5", "zero-a", "zero-b", "ten"}));
    EXPECT_EQ(Pass(), (Names{"minus5", "zero-a", "zero-b", "ten"}));
}

TEST_F(UpdatePassManagerTest, RemovingTheNextMemberSkipsItAndKeepsTheOrder) {
    Member& a = Add("a", 1);
    Member& b = Add("b", 1);
    Add("c", 1);
    Add("d", 1);
    Pass();
    a.onPass = [&] { IntrusiveList_Unlink(&b.node); };
    EXPECT_EQ(Pass(), (Names{"a", "c", "d"}));
    EXPECT_EQ(ActiveOf(1), (Names{"a", "c", "d"}));
    EXPECT_EQ(b.node.previous, nullptr);
}

TEST_F(UpdatePassManagerTest, SelfRemovalLeavesTheListDuringThePass) {
    Member& a = Add("a", 0);
    Add("b", 0);
    a.onPass = [&] { IntrusiveList_Unlink(&a.node); };
    EXPECT_EQ(Pass(), (Names{"a", "b"}));
    EXPECT_EQ(ActiveOf(0), (Names{"b"}));
    EXPECT_EQ(Pass(), (Names{"b"}));
}

TEST_F(UpdatePassManagerTest, RegistrationDuringAPassWaitsForTheNextPass) {
    Member& late = Make("late");
    Member& a = Add("a", 0);
    a.onPass = [&] {
        UpdatePassManager_Add(manager, &late.node, 100);  // a larger key, still not this pass
        a.onPass = nullptr;
    };
    EXPECT_EQ(Pass(), (Names{"a"}));
    EXPECT_EQ(Pass(), (Names{"a", "late"}));
}

TEST_F(UpdatePassManagerTest, ReRegistrationMovesToTheEndOfTheNewGroupsPending) {
    Member& a = Add("a", 5);
    Add("b", 5);
    Add("c", -1);
    Pass();
    UpdatePassManager_Add(manager, &a.node, -1);
    EXPECT_EQ(Pass(), (Names{"c", "a", "b"}));
    EXPECT_EQ(ActiveOf(5), (Names{"b"}));
}

TEST_F(UpdatePassManagerTest, EmptyManagerPassOnlyOpensAndClosesTheScope) {
    const ProfilerScopeTotals t0 = ProfilerScope_Totals();
    EXPECT_TRUE(Pass().empty());
    const ProfilerScopeTotals t1 = ProfilerScope_Totals();
    EXPECT_EQ(t1.begun - t0.begun, 1u);
    EXPECT_EQ(t1.ended - t0.ended, 1u);
}

// Records which pass operation ran.
class PassRecorder : public BaseComponent {
public:
    explicit PassRecorder(std::vector<int>* ran) : BaseComponent(300), ran_(ran) {}
    void PassOne() override { ran_->push_back(1); }
    void PassTwo() override { ran_->push_back(2); }
    void PassThree() override { ran_->push_back(3); }

private:
    std::vector<int>* ran_;
};

TEST(g_updatePassManagers, CreateAllMakesKindsABCAAndDestroyAllClearsThem) {
    std::vector<int> ran;
    PassRecorder recorder(&ran);
    const MemoryLabelStats before = AllocatorHub_LabelStats(kUpdatePassLabel);
    UpdatePassManager_CreateAll();
    PassListNode nodes[4] = {};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(g_updatePassManagers[i], nullptr);
        nodes[i].component = &recorder;
        UpdatePassManager_Add(g_updatePassManagers[i], &nodes[i], 0);
        g_updatePassManagers[i]->RunPass();
    }
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 1}));
    UpdatePassManager_DestroyAll();
    for (UpdatePassManager* m : g_updatePassManagers) EXPECT_EQ(m, nullptr);
    EXPECT_EQ(AllocatorHub_LabelStats(kUpdatePassLabel).blocks, before.blocks);
}

}  // namespace
}  // namespace orrery
