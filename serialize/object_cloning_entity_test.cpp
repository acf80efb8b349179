// Cloning of entity subtrees, over a small transform family of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory_label.h"
#include "objects/entity_hierarchy.h"
#include "objects/instance_id_map.h"
#include "objects/object_factory.h"
#include "serialize/base_component_transfer.h"
#include "serialize/loader.h"
#include "serialize/object_cloning.h"
#include "services/log_report.h"

namespace orrery {
namespace {

// The records below name the factories of both classes, and both classes return their records, so
// the class names have to exist first.
class Transform;
class Part;
// The 5 and 1 near the end are the numbers SetUp puts into TransformClassRange; change them
// together.
ClassRecord g_transformClass{nullptr, ObjectFactory_ForClass<Transform>, "Transform", "", "", 4, 0, 5, 1, {}, {},
                             nullptr, 0};
ClassRecord g_partClass{nullptr, ObjectFactory_ForClass<Part>, "Part", "", "", 50, 0, 10, 1, {}, {}, nullptr, 0};

// Holds the tree links itself. The hooks installed in SetUp read and write them, so cloning
// reaches parent and children through those hooks.
class Transform : public Component {
public:
    explicit Transform(uint16_t label) : Component(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_transformClass; }
    Transform* parent = nullptr;
    std::vector<Transform*> children;
};

// A component with a value and a reference; it counts its wake-ups.
class Part : public BaseComponent {
public:
    explicit Part(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_partClass; }
    void Activate() override { ++activations; }
    int32_t value = 0;
    int32_t target = 0;
    int activations = 0;
};

// One call of a transfer entry: which pass, on which object and with which stream flags.
struct Pass {
    std::string name;
    int32_t id;
    StreamFlags flags;
};
std::vector<Pass> g_passes;

// The write and the read must handle the same things in the same order: base data, value, target.
// The remap entry touches target alone, since value is a plain number and not an instance id. Each
// entry logs itself before it transfers anything, so g_passes shows the order of the calls.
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

class EntityCloningTest : public ::testing::Test {
protected:
    void SetUp() override {
        IdentityTables_Init();
        InstanceIdCounter = 0;
        Loader_Reset();
        // Both class records outlive the fixture, so their contents are saved before the lines
        // below patch them and are put back in TearDown.
        root_ = const_cast<ClassRecord*>(RootClassDescriptor_Get());
        saved_ = *root_;
        savedEntity_ = *GameEntity_Class();
        // Gives the root class a span wide enough for the class indexes 1, 5 and 10 used here.
        root_->descendantCount = 16;
        GameEntity_Class()->classIndex = 1;
        GameEntity_Class()->descendantCount = 1;
        GameEntity_Class()->factory = ObjectFactory_ForClass<GameEntity>;
        TransformClassRange = {5, 1};
        // The entity above a transform, found through the parent transform's owner; null for a
        // transform at the top.
        TransformParentEntity = [](Component* t) -> GameEntity* {
            Transform* parent = static_cast<Transform*>(t)->parent;
            return parent != nullptr ? parent->owner : nullptr;
        };
        EntityHierarchy.childCount = [](Component* t) {
            return static_cast<uint32_t>(static_cast<Transform*>(t)->children.size());
        };
        EntityHierarchy.childAt = [](Component* t, uint32_t i) -> Component* {
            return static_cast<Transform*>(t)->children[i];
        };
        EntityHierarchy.parentTransform = [](Component* t) -> Component* { return static_cast<Transform*>(t)->parent; };
        // Sets both directions of the link. A new child goes to the end of the list, and a null
        // parent only clears the back link.
        EntityHierarchy.setParent = [](Component* t, Component* parent) {
            auto* child = static_cast<Transform*>(t);
            child->parent = static_cast<Transform*>(parent);
            if (parent != nullptr)
                static_cast<Transform*>(parent)->children.push_back(child);
        };
        // Entities and transforms get null here, so the entries run on parts alone and g_passes
        // holds nothing else.
        CloneTransferEntries_For = [](const ClassRecord* record) -> const CloneTransferEntries* {
            return record == &g_partClass ? &kPartEntries : nullptr;
        };
        g_passes.clear();
        TagListTable_Create();
    }
    void TearDown() override {
        // Newest first, and by id: an object that is already gone resolves to null and is skipped.
        // The lookup needs the identity tables, so they are shut down only after this loop.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (EngineObject* o = ResolveInstanceId(&*it))
                Object_Destroy(o);
        TagListTable_Destroy();
        CloneTransferEntries_For = nullptr;
        EntityHierarchy = {};
        TransformClassRange = {0, 0};
        TransformParentEntity = nullptr;
        *GameEntity_Class() = savedEntity_;
        *root_ = saved_;
        IdentityTables_Shutdown();
        Loader_Reset();
    }

    // The object is registered before its id is noted, because TearDown finds it again by that id.
    template <class T>
    T* Make() {
        auto* o = static_cast<T*>(ObjectFactory_ForClass<T>(58, 0));
        Object_RegisterNewInstance(o);
        made_.push_back(o->instanceId);
        return o;
    }
    // The transform is added first and so takes component slot 0, which PartOf counts on. A parent
    // is linked by hand in both directions, because the hooks read parent on the way up and
    // children on the way down.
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
    // With pairs given, notes the clone of each pair and ignores the first argument; otherwise
    // notes that one object, if there is one.
    void Remember(EngineObject* clone, const ClonePairs* pairs = nullptr) {
        if (pairs != nullptr)
            for (const ClonePair& pair : pairs->pairs)
                made_.push_back(pair.clone);
        else if (clone != nullptr)
            made_.push_back(clone->instanceId);
    }
    // Slot 0 is the transform, so the first part added sits in slot 1. The entity must have a
    // part: the index is not checked here.
    static Part* PartOf(GameEntity* e) { return static_cast<Part*>(e->components[1].component); }
    static GameEntity* ChildOf(GameEntity* e) {
        auto* t = static_cast<Transform*>(Entity_Transform(e));
        return t->children.empty() ? nullptr : t->children[0]->owner;
    }

    // Filled by Make, and by the tests for the clones, which do not pass through Make.
    std::vector<int32_t> made_;
    ClassRecord* root_ = nullptr;
    ClassRecord saved_{};
    ClassRecord savedEntity_{};
};

TEST_F(EntityCloningTest, SubtreeIsCopiedAndReferencesInsideIt) {
    Part* outside = AddPart(Entity(nullptr), 99);
    GameEntity* root = Entity(nullptr);
    Part* rootPart = AddPart(root, 1);
    GameEntity* child = Entity(root);
    Part* childPart = AddPart(child, 2);
    childPart->target = rootPart->instanceId;  // inside the subtree
    rootPart->target = outside->instanceId;    // outside it
    // Puts 42 into header bits 13 to 19, the bits kCloneGroupBits masks; the shift and mask
    // further down must get 42 back from the copy.
    root->headerWord |= 0x2Au << 13;
    root->layer = 7;

    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    auto* copy = static_cast<GameEntity*>(ObjectGraph_CopyAndRemap(root, nullptr, &pairs));
    // Comes before the first ASSERT, which leaves the test on failure, so the clones are noted for
    // TearDown even then.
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
    // The child's target was the id of rootPart, which has a pair, so it now names the copied root
    // part. The id of outside has no pair and passes through ClonePairs_Remap unchanged.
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
    // The child's part was made after the root's part yet comes first: new ids count downwards, so
    // the later object has the lower id. These are source ids, as the write pass runs on the
    // sources.
    EXPECT_EQ(written, (std::vector<int32_t>{childPart->instanceId, rootPart->instanceId}));

    // The call takes the address of the pointer and so may replace it; a separate variable goes in
    // and is compared with copy afterwards.
    EngineObject* woken = copy;
    ObjectGraph_AwakeClones(&woken, &pairs);
    EXPECT_EQ(woken, copy);
    // Exactly 1: a clone woken twice would show 2, and one left out would show 0.
    EXPECT_EQ(copiedRootPart->activations, 1);
    EXPECT_EQ(copiedChildPart->activations, 1);
    ClonePairs_Destroy(&pairs);
}

TEST_F(EntityCloningTest, ComponentRootGivesTheCopyOfThatComponent) {
    GameEntity* root = Entity(nullptr);
    AddPart(Entity(root), 5);
    Part* part = AddPart(root, 3);
    // With dynamic_cast, a returned entity or other object that is not a part gives null and fails
    // the next check.
    Part* copy = dynamic_cast<Part*>(ObjectGraph_Instantiate(part));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, part);
    // The child's part holds 5, so 3 shows that the copy of the right part came back.
    EXPECT_EQ(copy->value, 3);
    ASSERT_NE(copy->owner, nullptr);
    EXPECT_NE(copy->owner, root);
    EXPECT_NE(ChildOf(copy->owner), nullptr);
    EXPECT_EQ(copy->activations, 1);
    // Everything the copy made is found through its tree.
    GameEntity* copiedChild = ChildOf(copy->owner);
    for (GameEntity* e : {copy->owner, copiedChild})
        for (const ComponentEntry& entry : e->components)
            made_.push_back(entry.component->instanceId);
    // Noted last and so destroyed first, as TearDown runs backwards; a component that is gone by
    // its turn is skipped.
    made_.push_back(copy->owner->instanceId);
    made_.push_back(copiedChild->instanceId);
}

TEST_F(EntityCloningTest, ParentHeldByTheLoaderIsRefused) {
    GameEntity* source = Entity(nullptr);
    GameEntity* holder = Entity(nullptr);
    Transform* parent = static_cast<Transform*>(Entity_Transform(holder));
    {
        // Both ways of passing a parent must attach the copy while the parent is unmarked. These
        // two copies are the 2 children counted at the end.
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
    // From here the parent is marked persistent. The same call as in the first block must now log
    // once, leave the parent's list alone and still return a copy, but one without a parent.
    parent->headerWord |= kObjectPersistentBit;
    // Created after the two accepted copies, so the count covers the refused one alone.
    LogCapture log;
    auto* copy = static_cast<GameEntity*>(ObjectGraph_InstantiateInParent(source, parent, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(static_cast<Transform*>(Entity_Transform(copy))->parent, nullptr);
    EXPECT_EQ(parent->children.size(), 2u);
    made_.push_back(copy->instanceId);
    made_.push_back(Entity_Transform(copy)->instanceId);
}

}  // namespace
}  // namespace orrery
