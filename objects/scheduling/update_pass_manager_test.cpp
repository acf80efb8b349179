/*
 * Checks the update pass managers by running passes over small components that log their names or
 * pass numbers. The first group of tests builds one manager by hand and registers raw nodes, so
 * that list order, removal and late registration can be seen directly. The later tests create the
 * four global managers and let components join and leave through their memberships as they turn
 * active or inactive. In the tests without memberships, block counts taken before and after show
 * that teardown gives back what was allocated.
 */
#include "objects/scheduling/update_pass_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/entities/component.h"
#include "objects/entities/game_entity.h"
#include "services/logging/profiler_scope.h"

namespace orrery {
namespace {

// Points at the running fixture's log from SetUp to TearDown, so a Member may only be passed in
// between.
std::vector<std::string>* g_log = nullptr;

// A component that logs its name in pass one, then runs an optional action.
class Member : public BaseComponent {
public:
    Member() : BaseComponent(300) {}
    void PassOne() override {
        g_log->push_back(name);
        // The name is logged first, so a member that unlinks itself in its action still shows up
        // in that pass.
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
        // Flags 0 keeps the manager's memory, because Create placed it under label 9 and the next
        // line releases it there. The members are still alive at this point, as they must be:
        // destroying the manager writes to the nodes left in its lists.
        UpdatePassManager_Destroy(manager, 0);
        MemoryLabel_Release(manager, kUpdatePassLabel, __FILE__, __LINE__);
        EXPECT_EQ(AllocatorHub_LabelStats(kUpdatePassLabel).blocks, before.blocks);
        g_log = nullptr;
    }

    Member& Make(const std::string& name) {
        // Each member has its own allocation, so growing the vector leaves the node addresses held
        // by the lists valid.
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
    // Reads the active list alone, so a member registered since the last pass is missing until the
    // next one. An absent key gives an empty result.
    std::vector<std::string> ActiveOf(int32_t key) {
        std::vector<std::string> out;
        for (auto* n = OrderedTree_First(&manager->groups); n != manager->groups.head;
             n = OrderedTree_Next(n)) {
            auto* entry = &reinterpret_cast<PassMapNode*>(n)->value;
            if (entry->key != key) continue;
            // A head has only the two link words, so the cast pointer serves for following links
            // and as the end mark; its component must not be read.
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
    // Keys 0, -5, 0, 10 sort to -5, 0, 0, 10, and the two members of group 0 keep their
    // registration order. The second pass shows that members stay registered.
    EXPECT_EQ(Pass(), (Names{"minus5", "zero-a", "zero-b", "ten"}));
    EXPECT_EQ(Pass(), (Names{"minus5", "zero-a", "zero-b", "ten"}));
}

TEST_F(UpdatePassManagerTest, RemovingTheNextMemberSkipsItAndKeepsTheOrder) {
    Member& a = Add("a", 1);
    Member& b = Add("b", 1);
    Add("c", 1);
    Add("d", 1);
    // A first pass moves the four from pending to active, so that the removal below hits the list
    // being walked.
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
    // The action clears itself, since registering late again in the second pass would send it back
    // to pending before its turn.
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
    // No unlink is needed first: adding takes the node out of group 5 and puts it last in group
    // -1, behind c.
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
    // Zeroed nodes count as being in no list. They live in this function's frame, so the managers
    // must be destroyed before it returns.
    PassListNode nodes[4] = {};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(g_updatePassManagers[i], nullptr);
        nodes[i].component = &recorder;
        UpdatePassManager_Add(g_updatePassManagers[i], &nodes[i], 0);
        g_updatePassManagers[i]->RunPass();
    }
    // One recorder is registered with all four managers through separate nodes, so the numbers
    // show each manager's kind in creation order.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 1}));
    UpdatePassManager_DestroyAll();
    for (UpdatePassManager* m : g_updatePassManagers) EXPECT_EQ(m, nullptr);
    EXPECT_EQ(AllocatorHub_LabelStats(kUpdatePassLabel).blocks, before.blocks);
}

// A component in pass one (manager 1) and pass two (manager 2) while it is
// active, logging which pass ran it.
class Runner : public BaseComponent {
public:
    explicit Runner(std::vector<int>* ran) : BaseComponent(300), ran_(ran) {}
    std::span<UpdatePassMembership> UpdatePasses() override { return passes_; }
    void PassOne() override { ran_->push_back(1); }
    void PassTwo() override { ran_->push_back(2); }
    UpdatePassMembership* Passes() { return passes_; }

private:
    std::vector<int>* ran_;
    // Manager indexes count from zero: index 0 is the first pass one manager, index 1 the pass two
    // manager.
    UpdatePassMembership passes_[2] = {{this, 0, 0}, {this, 1, 0}};
};

class UpdatePassMembershipTest : public ::testing::Test {
protected:
    void SetUp() override {
        TagListTable_Create();
        UpdatePassManager_CreateAll();
    }
    void TearDown() override {
        UpdatePassManager_DestroyAll();
        TagListTable_Destroy();
    }
    std::vector<int> Frame() {
        ran.clear();
        for (UpdatePassManager* manager : g_updatePassManagers) manager->RunPass();
        return ran;
    }
    std::vector<int> ran;
    GameEntity entity{300};
};

// Joining follows the active flag, whichever way it changes: enabling,
// attaching to an active owner, the owner's activity, taking the component
// out of service.
TEST_F(UpdatePassMembershipTest, ComponentRunsInItsPassesExactlyWhileActive) {
    Runner runner(&ran);
    EXPECT_TRUE(Frame().empty());  // not attached: inactive
    GameEntity_AddComponent(&entity, &runner);
    ASSERT_EQ(runner.active, 1);
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2}));

    BaseComponent_SetEnabled(&runner, false);
    EXPECT_FALSE(UpdatePassMembership_IsJoined(&runner.Passes()[0]));
    EXPECT_TRUE(Frame().empty());
    BaseComponent_SetEnabled(&runner, true);
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2}));

    GameEntity_StoreActiveFlag(&entity, false);
    Component_UpdateActiveState(&runner, 0);
    EXPECT_TRUE(Frame().empty());
    GameEntity_StoreActiveFlag(&entity, true);
    Component_UpdateActiveState(&runner, 0);
    EXPECT_EQ(Frame(), (std::vector<int>{1, 2}));

    Component_ClearActiveState(&runner);
    EXPECT_TRUE(Frame().empty());
    // The runner dies before the fixture's entity, so the entity's list is emptied to leave no
    // pointer to it.
    entity.components.count = 0;
}

// A member that comes back after leaving runs after those that stayed; a
// destroyed member is never walked again.
TEST_F(UpdatePassMembershipTest, RejoinGoesLastAndDestroyedMembersLeave) {
    std::vector<int> first, second;
    Runner a(&first);
    auto b = std::make_unique<Runner>(&second);
    GameEntity_AddComponent(&entity, &a);
    GameEntity_AddComponent(&entity, b.get());
    BaseComponent_SetEnabled(&a, false);
    BaseComponent_SetEnabled(&a, true);
    g_updatePassManagers[0]->RunPass();
    // Key 0 is the only group, so the first tree node holds it. The same head is read again after
    // the second pass.
    PassListHead* active = reinterpret_cast<PassMapNode*>(OrderedTree_First(&g_updatePassManagers[0]->groups))
                               ->value.group.active;
    EXPECT_EQ(active->next->component, b.get());
    EXPECT_EQ(active->previous->component, &a);

    // Cuts b, the second component added, from the entity before it is destroyed.
    entity.components.count = 1;
    b.reset();
    g_updatePassManagers[0]->RunPass();
    EXPECT_EQ(active->next->component, &a);
    EXPECT_EQ(active->previous->component, &a);
    entity.components.count = 0;
}

// Shutdown detaches members that are still in a manager, so a member that
// outlives the managers leaves nothing behind.
TEST_F(UpdatePassMembershipTest, DestroyedManagersDetachTheirMembers) {
    Runner runner(&ran);
    GameEntity_AddComponent(&entity, &runner);
    Frame();
    UpdatePassManager_DestroyAll();
    EXPECT_FALSE(UpdatePassMembership_IsJoined(&runner.Passes()[0]));
    EXPECT_FALSE(UpdatePassMembership_IsJoined(&runner.Passes()[1]));
    BaseComponent_SetEnabled(&runner, false);  // leaves nothing, writes nowhere
    BaseComponent_SetEnabled(&runner, true);   // no manager: joins nothing
    EXPECT_FALSE(UpdatePassMembership_IsJoined(&runner.Passes()[0]));
    entity.components.count = 0;
    // TearDown destroys the managers again, so a new set is made for it.
    UpdatePassManager_CreateAll();
}

}  // namespace
}  // namespace orrery
