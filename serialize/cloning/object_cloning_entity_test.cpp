// Cloning of entity subtrees, over a small transform family of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/memory/memory_label.h"
#include "objects/entities/entity_hierarchy.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/object_factory.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/cloning/clone_test_support.h"
#include "serialize/loader.h"
#include "serialize/cloning/object_cloning.h"
#include "services/logging/log_report.h"
#include "serialize/cloning/transform_system.h"

namespace orrery {
namespace {

// Builds small trees of entities, each with a Transform and some with a Part, copies them through
// the cloning entry points and checks the result. The fixture's hooks answer hierarchy questions
// from plain pointers held in Transform, so no real transform system computes anything. What the
// cloning code does shows up in three global lists: transfer passes, parent changes and
// hierarchies handed over, which SetUp empties before each test. Copies made by a test go into
// made_ for tear-down, mostly straight after the call, so that a failing assertion does not leave
// them behind.
class Transform;
class Part;
// The 5, 1 pair is repeated as TransformClassRange in SetUp; the two must stay equal for this
// class to be taken for the transform class.
ClassRecord g_transformClass{
    nullptr, ObjectFactory_ForClass<Transform>, "Transform", "", "", 4, 0, 5, 1, {}, {}, nullptr, 0};
// Its 10, 1 pair lies outside the transform range, so a Part counts as an ordinary component.
ClassRecord g_partClass{nullptr, ObjectFactory_ForClass<Part>, "Part", "", "", 50, 0, 10, 1, {}, {}, nullptr,
                        0};

class Transform : public Component {
public:
    explicit Transform(uint16_t label) : Component(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_transformClass; }
    // Null for a root. The link is kept on both sides, so whatever sets it must also update the
    // parent's children.
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    float position[4] = {};
    float rotation[4] = {0, 0, 0, 1};
    // Records the space named in the last setPose call; the position and rotation are stored
    // unconverted either way.
    bool poseInWorld = false;
};

// One reported re-parenting; a null oldParent means that the entity was a root before. The
// defaulted comparison lets tests compare whole lists.
struct ParentChange {
    GameEntity* entity;
    Component* newParent;
    Component* oldParent;
    bool operator==(const ParentChange&) const = default;
};
std::vector<ParentChange> g_parentChanges;
// Hierarchies passed to TransformSystem's updateHierarchy. As hierarchyOf returns the transform
// itself, the entries are Transform pointers.
std::vector<void*> g_handedOver;

// A component with a value and a reference; it counts its wake-ups.
class Part : public BaseComponent {
public:
    explicit Part(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_partClass; }
    void Activate() override { ++activations; }
    int32_t value = 0;
    // Instance id of another object, held as a plain number; this is the field the remap pass
    // redirects.
    int32_t target = 0;
    // Not part of the transfer, so a copy starts at 0 whatever its source had, and 1 means it was
    // woken exactly once.
    int activations = 0;
};

// One call of a transfer entry: which pass, the id of the object it ran on and the stream flags it
// saw.
struct Pass {
    std::string name;
    int32_t id;
    StreamFlags flags;
};
std::vector<Pass> g_passes;

// The read must take base fields, value and target in the order the write puts them, because the
// binary stream carries no names to match them by. After the read, the copy's target still holds
// the id its source had; the remap entry then replaces it if that id was copied too.
const CloneTransferEntries kPartEntries{
    [](EngineObject* o, BinaryStreamWriter* w) {
        auto* p = static_cast<Part*>(o);
        g_passes.push_back({"write", o->instanceId, w->flags});
        BaseComponent_BinaryWriteTransfer(p, w);
        BinaryStreamWriter_Write(w, p->value);
        BinaryStreamWriter_WriteObjectRef(&p->target, w);
    },
    [](EngineObject* o, BinaryStreamReader* r) {
        auto* p = static_cast<Part*>(o);
        g_passes.push_back({"read", o->instanceId, r->flags});
        BaseComponent_BinaryReadTransfer(p, r);
        BinaryStreamReader_Read(r, &p->value);
        BinaryStreamReader_ReadObjectRef(&p->target, r);
    },
    [](EngineObject* o, RemapContext* c) {
        g_passes.push_back({"remap", o->instanceId, c->flags});
        RemapContext_RemapObjectRef(&static_cast<Part*>(o)->target, c);
    },
};

class EntityCloningTest : public testing::CloneWorldTest {
protected:
    void SetUp() override {
        CloneWorldTest::SetUp();
        // Has to match the index pair in g_transformClass, or Entity_Transform could not pick out
        // this test's Transform.
        TransformClassRange = {5, 1};
        transformParent.Edit().parentEntity = [](Component* t) -> GameEntity* {
            Transform* parent = static_cast<Transform*>(t)->parent;
            return parent != nullptr ? parent->owner : nullptr;
        };
        entityHierarchy.Edit().childCount = [](Component* t) {
            return static_cast<uint32_t>(static_cast<Transform*>(t)->children.size());
        };
        entityHierarchy.Edit().childAt = [](Component* t, uint32_t i) -> Component* {
            return static_cast<Transform*>(t)->children[i];
        };
        entityHierarchy.Edit().parentTransform = [](Component* t) -> Component* {
            return static_cast<Transform*>(t)->parent;
        };
        // Links without removing the child from an earlier parent, so it suits only a transform
        // that has none, such as a fresh copy. It also reports nothing; the change is recorded
        // through notifyParentChanged.
        entityHierarchy.Edit().setParent = [](Component* t, Component* parent) {
            auto* child = static_cast<Transform*>(t);
            child->parent = static_cast<Transform*>(parent);
            if (parent != nullptr) static_cast<Transform*>(parent)->children.push_back(child);
        };
        // The hierarchy's own re-parenting: linked, and the change reported.
        entityHierarchy.Edit().attachKeepingLocal = [](Component* t, Component* parent) {
            auto* child = static_cast<Transform*>(t);
            Transform* old = child->parent;
            // Unlinked from the old parent first, otherwise the child would be listed under both
            // and a walk of the old tree would still reach it.
            if (old != nullptr) std::erase(old->children, child);
            child->parent = static_cast<Transform*>(parent);
            if (parent != nullptr) static_cast<Transform*>(parent)->children.push_back(child);
            g_parentChanges.push_back({child->owner, parent, old});
        };
        // Returns the stored pose as the world pose and ignores parents, so tests that compare
        // world poses use a root as the source.
        entityHierarchy.Edit().worldPose = [](Component* t, float position[4], float rotation[4]) {
            auto* transform = static_cast<Transform*>(t);
            std::copy(transform->position, transform->position + 4, position);
            std::copy(transform->rotation, transform->rotation + 4, rotation);
        };
        entityHierarchy.Edit().setPose = [](Component* t, const float position[4], const float rotation[4],
                                            bool world) {
            auto* transform = static_cast<Transform*>(t);
            std::copy(position, position + 4, transform->position);
            std::copy(rotation, rotation + 4, transform->rotation);
            transform->poseInWorld = world;
        };
        entityHierarchy.Edit().notifyParentChanged = [](GameEntity* e, Component* newParent,
                                                        Component* oldParent) {
            g_parentChanges.push_back({e, newParent, oldParent});
        };
        entityHierarchy.Edit().hierarchyOf = [](Component* t) -> void* { return t; };
        TransformSystem_Get()->updateHierarchy = [](void* hierarchy) { g_handedOver.push_back(hierarchy); };
        // Entities and Transforms get null here, which is why g_passes only ever lists Parts.
        cloneTransfer.Edit().entriesFor = [](const ClassRecord* record) -> const CloneTransferEntries* {
            return record == &g_partClass ? &kPartEntries : nullptr;
        };
        g_passes.clear();
        g_parentChanges.clear();
        g_handedOver.clear();
    }
    // updateHierarchy is set directly on the shared TransformSystem, so it is cleared by hand;
    // otherwise it would stay in place after this test.
    void TearDown() override {
        CloneWorldTest::TearDown();
        TransformSystem_Get()->updateHierarchy = nullptr;
    }

    // Links parent and child directly instead of through the hooks, so building a tree adds
    // nothing to g_parentChanges. The Transform is added before anything else, which PartOf relies
    // on.
    GameEntity* Entity(GameEntity* parent) {
        GameEntity* e = Make<GameEntity>();
        Transform* t = Make<Transform>();
        GameEntity_AddComponent(e, t);
        if (parent != nullptr) {
            t->parent = static_cast<Transform*>(Entity_Transform(parent));
            t->parent->children.push_back(t);
        }
        return e;
    }
    Part* AddPart(GameEntity* e, int32_t value) {
        Part* p = Make<Part>();
        p->value = value;
        GameEntity_AddComponent(e, p);
        return p;
    }
    // With pairs given, every clone in them is recorded and the clone argument is ignored; without
    // them, only that one object is, and null is accepted.
    void Remember(EngineObject* clone, const ClonePairs* pairs = nullptr) {
        if (pairs != nullptr)
            for (const ClonePair& pair : pairs->pairs) made_.push_back(pair.clone);
        else if (clone != nullptr)
            made_.push_back(clone->instanceId);
    }
    // Remembers every object of a copied entity tree for tear-down.
    void RememberTree(GameEntity* e) {
        // Null is accepted so that tests can call this before asserting that the copy exists.
        if (e == nullptr) return;
        made_.push_back(e->instanceId);
        for (const ComponentEntry& entry : e->components) made_.push_back(entry.component->instanceId);
        for (Transform* t : static_cast<Transform*>(Entity_Transform(e))->children) RememberTree(t->owner);
    }
    static Transform* TransformOf(GameEntity* e) { return static_cast<Transform*>(Entity_Transform(e)); }
    // Index 0 is the Transform added by Entity, so index 1 is the first Part. The entity must have
    // had AddPart called on it, or be a copy of one that had.
    static Part* PartOf(GameEntity* e) { return static_cast<Part*>(e->components[1].component); }
    // The first child only, or null for a leaf.
    static GameEntity* ChildOf(GameEntity* e) {
        auto* t = static_cast<Transform*>(Entity_Transform(e));
        return t->children.empty() ? nullptr : t->children[0]->owner;
    }
};

TEST_F(EntityCloningTest, SubtreeIsCopiedAndReferencesInsideIt) {
    // Stands in a tree of its own, so it gets no pair, and a reference to it must come through the
    // copy unchanged.
    Part* outside = AddPart(Entity(nullptr), 99);
    GameEntity* root = Entity(nullptr);
    Part* rootPart = AddPart(root, 1);
    GameEntity* child = Entity(root);
    Part* childPart = AddPart(child, 2);
    childPart->target = rootPart->instanceId;  // inside the subtree
    rootPart->target = outside->instanceId;    // outside it
    // Sets the group value in header bits 13 to 19: 0x2A is binary 0101010, so bits 14, 16 and 18
    // are set. Shifting down by 13 and masking with 0x7F below gives 0x2A back.
    root->headerWord |= 0x2Au << 13;
    root->layer = 7;

    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    auto* copy = static_cast<GameEntity*>(ObjectGraph_CopyAndRemap(root, nullptr, &pairs));
    Remember(nullptr, &pairs);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, root);
    EXPECT_EQ(pairs.pairs.count, 6u);  // two entities, two transforms, two parts
    EXPECT_EQ(copy->layer, 7);
    EXPECT_EQ(copy->activeCache, kActiveCacheUnknown);
    EXPECT_EQ((copy->headerWord >> 13) & 0x7F, 0x2Au);
    GameEntity* copiedChild = ChildOf(copy);
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_NE(copiedChild, child);
    Part* copiedRootPart = PartOf(copy);
    Part* copiedChildPart = PartOf(copiedChild);
    EXPECT_EQ(copiedRootPart->owner, copy);  // owners are not transferred: kept
    EXPECT_EQ(copiedChildPart->value, 2);
    // The copied field first held rootPart's id; that id has a pair, so the remap turned it into
    // the id of rootPart's copy. The next check covers an id without a pair, which is returned as
    // it was.
    EXPECT_EQ(copiedChildPart->target, copiedRootPart->instanceId);
    EXPECT_EQ(copiedRootPart->target, outside->instanceId);
    EXPECT_EQ(ChildOf(root), child);  // the source tree is untouched

    // Only the parts are transferred, in source-id order, with the cloning flags.
    std::vector<int32_t> written;
    for (const Pass& p : g_passes) {
        if (p.name == "write") {
            written.push_back(p.id);
            EXPECT_EQ(p.flags, kCloneWriteFlags);
        } else {
            EXPECT_EQ(p.flags, p.name == "read" ? kCloneReadFlags : kCloneRemapFlags);
        }
    }
    // Pairs are sorted ascending by source id. childPart was made after rootPart yet comes first,
    // so later objects have the smaller ids here.
    EXPECT_EQ(written, (std::vector<int32_t>{childPart->instanceId, rootPart->instanceId}));

    // A separate variable, because AwakeClones may set it to null or to another object; copy stays
    // as the value to compare with.
    EngineObject* woken = copy;
    ObjectGraph_AwakeClones(&woken, &pairs);
    EXPECT_EQ(woken, copy);
    EXPECT_EQ(copiedRootPart->activations, 1);
    EXPECT_EQ(copiedChildPart->activations, 1);
    ClonePairs_Destroy(&pairs);
}

TEST_F(EntityCloningTest, ComponentRootGivesTheCopyOfThatComponent) {
    GameEntity* root = Entity(nullptr);
    // A child entity, to show that copying a component of the root brings the whole subtree along
    // and not just the component's own entity.
    AddPart(Entity(root), 5);
    Part* part = AddPart(root, 3);
    // The entry point returns the counterpart of what it was given, here a Part and not its
    // entity, so the new entity is reached through owner.
    Part* copy = dynamic_cast<Part*>(ObjectGraph_Instantiate(part));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, part);
    EXPECT_EQ(copy->value, 3);
    ASSERT_NE(copy->owner, nullptr);
    EXPECT_NE(copy->owner, root);
    EXPECT_NE(ChildOf(copy->owner), nullptr);
    EXPECT_EQ(copy->activations, 1);
    // Everything the copy made is found through its tree.
    GameEntity* copiedChild = ChildOf(copy->owner);
    for (GameEntity* e : {copy->owner, copiedChild})
        for (const ComponentEntry& entry : e->components) made_.push_back(entry.component->instanceId);
    made_.push_back(copy->owner->instanceId);
    made_.push_back(copiedChild->instanceId);
}

TEST_F(EntityCloningTest, ParentHeldByTheLoaderIsRefused) {
    GameEntity* source = Entity(nullptr);
    GameEntity* holder = Entity(nullptr);
    Transform* parent = static_cast<Transform*>(Entity_Transform(holder));
    {
        auto* copy = static_cast<GameEntity*>(ObjectGraph_InstantiateInParent(source, parent, false));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(static_cast<Transform*>(Entity_Transform(copy))->parent, parent);
        made_.push_back(copy->instanceId);
        made_.push_back(Entity_Transform(copy)->instanceId);
    }
    {
        auto* copy = static_cast<GameEntity*>(ObjectGraph_InstantiateWithParent(source, parent));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(static_cast<Transform*>(Entity_Transform(copy))->parent, parent);
        EXPECT_EQ(parent->children.size(), 2u);
        made_.push_back(copy->instanceId);
        made_.push_back(Entity_Transform(copy)->instanceId);
    }
    // From here on the parent counts as held by the loader. The log capture starts after the two
    // accepted copies, so its count of 1 belongs to the refused one.
    parent->headerWord |= kObjectPersistentBit;
    LogCapture log;
    auto* copy = static_cast<GameEntity*>(ObjectGraph_InstantiateInParent(source, parent, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(static_cast<Transform*>(Entity_Transform(copy))->parent, nullptr);
    // Still the two children from the accepted copies: the refused one was made as a root and not
    // linked.
    EXPECT_EQ(parent->children.size(), 2u);
    made_.push_back(copy->instanceId);
    made_.push_back(Entity_Transform(copy)->instanceId);
}

TEST_F(EntityCloningTest, EachInstantiationAppendsTheSuffixOnceAndCopiesShareTheName) {
    GameEntity* source = Entity(nullptr);
    source->SetName("Crate");
    {
        ClonePairs pairs;
        ClonePairs_Init(&pairs, 0);
        auto* plain = static_cast<GameEntity*>(ObjectGraph_CopyAndRemap(source, nullptr, &pairs));
        Remember(nullptr, &pairs);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->name, source->name);  // shared, one more count
        // The source and its plain copy hold one string together. Only instantiating renames, and
        // the source's own name must survive that, as the checks on "Crate" below show.
        EXPECT_EQ(RefString_Count(&source->ownedName), 2);
        ClonePairs_Destroy(&pairs);
    }
    auto* copy = static_cast<GameEntity*>(ObjectGraph_Instantiate(source));
    RememberTree(copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Crate (Copy)");
    EXPECT_STREQ(source->GetName(), "Crate");
    // A component root renames its entity; a copy of a copy gets the suffix again.
    auto* again = dynamic_cast<Part*>(ObjectGraph_Instantiate(AddPart(copy, 1)));
    ASSERT_NE(again, nullptr);
    RememberTree(again->owner);
    EXPECT_STREQ(again->GetName(), "Crate (Copy) (Copy)");
    EXPECT_STREQ(copy->GetName(), "Crate (Copy)");
}

TEST_F(EntityCloningTest, PosesOfTheEntryPoints) {
    GameEntity* source = Entity(nullptr);
    Part* part = AddPart(source, 4);
    const float world[4] = {1, 2, 3, 0};
    // A unit quaternion, 0.36 + 0.64 = 1, a turn of about 74 degrees around y. It differs from the
    // default rotation, so a pose that was not copied would be noticed.
    const float turned[4] = {0, 0.6f, 0, 0.8f};
    std::copy(world, world + 4, TransformOf(source)->position);
    std::copy(turned, turned + 4, TransformOf(source)->rotation);
    Transform* parent = TransformOf(Entity(nullptr));

    // Kept world pose under a new parent: the source's world pose, set as world.
    auto* inParent = static_cast<GameEntity*>(ObjectGraph_InstantiateInParent(source, parent, true));
    RememberTree(inParent);
    ASSERT_NE(inParent, nullptr);
    EXPECT_TRUE(TransformOf(inParent)->poseInWorld);
    EXPECT_TRUE(std::equal(world, world + 4, TransformOf(inParent)->position));
    EXPECT_TRUE(std::equal(turned, turned + 4, TransformOf(inParent)->rotation));
    // Exactly one report is expected. Both attachKeepingLocal and notifyParentChanged append to
    // this list, so a copy attached and then announced again would show up as two entries.
    EXPECT_EQ(g_parentChanges, (std::vector<ParentChange>{{inParent, parent, nullptr}}));
    EXPECT_EQ(g_handedOver, (std::vector<void*>{TransformOf(inParent)}));

    const float at[4] = {9, 8, 7, 0};
    const float identity[4] = {0, 0, 0, 1};
    // Covers both meanings of flags along with waking: 0 gives a local pose on an unwoken copy, 1
    // a world pose on a copy woken once.
    struct Case {
        EngineObject* (*instantiate)(EngineObject*, const float*, const float*, uint8_t);
        uint8_t flags;
        int activations;
    };
    for (const Case& c :
         {Case{ObjectGraph_InstantiateAt, 0, 0}, Case{ObjectGraph_InstantiateAtAndAwake, 1, 1}}) {
        auto* copy = static_cast<GameEntity*>(c.instantiate(source, at, identity, c.flags));
        RememberTree(copy);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(TransformOf(copy)->poseInWorld, c.flags != 0);
        EXPECT_TRUE(std::equal(at, at + 4, TransformOf(copy)->position));
        EXPECT_EQ(PartOf(copy)->activations, c.activations);  // InstantiateAt leaves waking to its caller
        EXPECT_EQ(PartOf(copy)->value, part->value);
    }
}

TEST_F(EntityCloningTest, SetParentReportsOnlyARealChange) {
    GameEntity* child = Entity(nullptr);
    Transform* first = TransformOf(Entity(nullptr));
    Transform* second = TransformOf(Entity(nullptr));
    ObjectGraph_SetParent(child, first);
    ObjectGraph_SetParent(child, first);                // already there: nothing
    ObjectGraph_SetParent(TransformOf(child), second);  // a component stands for its entity
    // Three calls, two entries: the repeated call leaves no trace, and the last names the entity
    // child although its Transform was passed, with first as the old parent.
    EXPECT_EQ(g_parentChanges, (std::vector<ParentChange>{{child, first, nullptr}, {child, second, first}}));
}

TEST_F(EntityCloningTest, SceneNamedByIdTakesTheCopyAndThePoseIsGiven) {
    // Static so that the lambda below can use it without a capture; only a captureless lambda
    // converts to the hook's plain function pointer. It is assigned anew on each run, since the
    // Transform it points to belongs to one test.
    static Transform* sceneRoot = nullptr;
    sceneRoot = TransformOf(Entity(nullptr));
    ScopedHooks<ObjectGraphSceneHooks> scenes(g_objectGraphSceneHooks);
    scenes.Edit().sceneTransform = [](int32_t id) -> Component* { return id == 12 ? sceneRoot : nullptr; };
    GameEntity* source = Entity(nullptr);
    AddPart(source, 6);
    const float at[4] = {5, 5, 5, 0};
    const float identity[4] = {0, 0, 0, 1};
    // A null pointer with an id makes this a scene named by id; 12 is the one id the hook knows.
    const SceneHandle scene{nullptr, 12};
    auto* b = static_cast<GameEntity*>(ObjectGraph_InstantiateWithPoseB(source, &scene, at, identity, 0));
    RememberTree(b);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TransformOf(b)->parent, sceneRoot);
    // Flags 0 means the given pose is local to the scene's transform, so it is set without the
    // world mark.
    EXPECT_FALSE(TransformOf(b)->poseInWorld);
    EXPECT_TRUE(std::equal(at, at + 4, TransformOf(b)->position));
    EXPECT_EQ(PartOf(b)->activations, 1);
    EXPECT_EQ(g_handedOver.back(), TransformOf(b));

    // Names no scene, so the copy stays at the top even though the scene hook is installed.
    const SceneHandle none{nullptr, kInvalidSceneId};
    auto* a = static_cast<GameEntity*>(ObjectGraph_InstantiateWithPoseA(source, &none));
    RememberTree(a);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TransformOf(a)->parent, nullptr);
    EXPECT_TRUE(TransformOf(a)->poseInWorld);  // world pose copied from the source
    // The source was never given a name, so the suffix is all there is.
    EXPECT_STREQ(a->GetName(), " (Copy)");
}

}  // namespace
}  // namespace orrery
