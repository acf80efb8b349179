// Copies of an entity whose components reference each other, the entity and
// an asset outside it: the copies' state goes through each class's binary
// entries and its remap, so every reference of the copy names the copy's own
// object, while the asset is shared.
#include <gtest/gtest.h>

#include "components/reference_holders.h"
#include "objects/entities/game_entity.h"
#include "render/camera/camera.h"
#include "render/camera/camera_transfer.h"
#include "serialize/transfer/class_transfer_table.h"
#include "serialize/cloning/clone_test_support.h"
#include "serialize/cloning/object_cloning.h"

namespace orrery {
namespace {

// The three steps a copy takes for a class: write the original, read into the clone, remap the
// clone's references. This remap is instantiated from the class's shared transfer template, while
// Camera below passes a function of its own.
const CloneTransferEntries kSingleReferenceEntries =
    kCloneEntriesOf<SingleReferenceComponent, SingleReferenceComponent_BinaryWriteTransfer,
                    SingleReferenceComponent_BinaryReadTransfer,
                    RemapTransfer_Run<SingleReferenceComponent, SingleReferenceComponent_Transfer>>;
const CloneTransferEntries kCameraEntries =
    kCloneEntriesOf<Camera, Camera_TransferBinaryWrite, Camera_TransferBinaryRead, Camera_TransferRemap>;

// The component classes numbered inside the root range, and their entries
// the table the copy looks classes up in.
class ComponentCopyTest : public testing::CloneWorldTest {
protected:
    void SetUp() override {
        CloneWorldTest::SetUp();
        // Saved before the numbering, in the order of Records(), so that TearDown can restore each
        // record by index.
        for (ClassRecord* record : Records()) saved_.push_back(*record);
        Number(Records()[0], 2);
        Number(Records()[1], 3);
        // Matches the record's address, so just these two classes have entries; any other,
        // GameEntity included, gets null.
        cloneTransfer.Edit().entriesFor = [](const ClassRecord* record) -> const CloneTransferEntries* {
            if (record == SingleReferenceComponent_Class()) return &kSingleReferenceEntries;
            return record == Camera_Class() ? &kCameraEntries : nullptr;
        };
    }
    // The base class tears down its world first, so the class numbers stay valid until that is
    // done.
    void TearDown() override {
        CloneWorldTest::TearDown();
        for (size_t i = 0; i < saved_.size(); ++i) *Records()[i] = saved_[i];
    }
    static std::vector<ClassRecord*> Records() {
        return {const_cast<ClassRecord*>(SingleReferenceComponent_Class()), Camera_Class()};
    }
    // A count of 1 limits the class's index range to itself, which keeps numbers 2 and 3 from
    // overlapping.
    static void Number(ClassRecord* record, uint32_t index) {
        record->classIndex = index;
        record->descendantCount = 1;
    }
    template <class T>
    T* Add(GameEntity* entity) {
        T* component = Make<T>();
        GameEntity_AddComponent(entity, component);
        return component;
    }
    // A component of another class gives null, which the test asserts against. The index is not
    // checked here, so the component count has to be asserted first.
    template <class T>
    static T* ComponentOf(GameEntity* entity, uint64_t index) {
        return dynamic_cast<T*>(entity->components[index].component);
    }

    std::vector<ClassRecord> saved_;
};

TEST_F(ComponentCopyTest, ReferencesInsideTheEntityNameTheCopyAndTheAssetIsShared) {
    ObjectReferenceSet* asset = Make<ObjectReferenceSet>();
    GameEntity* entity = Make<GameEntity>();
    auto* first = Add<SingleReferenceComponent>(entity);
    auto* second = Add<SingleReferenceComponent>(entity);
    auto* toAsset = Add<SingleReferenceComponent>(entity);
    Camera* camera = Add<Camera>(entity);
    // first names a component added after it, so its copy can be right only if the remap knows the
    // clones of later components too. second points back up at the entity, which closes a cycle.
    first->source = second->instanceId;
    second->source = entity->instanceId;
    toAsset->source = asset->instanceId;
    camera->targetTextureId = asset->instanceId;

    ClonePairs pairs;
    ClonePairs_Init(&pairs, 0);
    auto* copy = static_cast<GameEntity*>(ObjectGraph_CopyAndRemap(entity, nullptr, &pairs));
    // The clones go on the fixture's own list before the pairs, which name every object made by
    // the copy, are destroyed.
    for (const ClonePair& pair : pairs.pairs) made_.push_back(pair.clone);
    ClonePairs_Destroy(&pairs);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, entity);
    // Fatal on a mismatch, because the lines below index components 0 to 3.
    ASSERT_EQ(copy->components.count, 4u);
    auto* firstCopy = ComponentOf<SingleReferenceComponent>(copy, 0);
    auto* secondCopy = ComponentOf<SingleReferenceComponent>(copy, 1);
    auto* toAssetCopy = ComponentOf<SingleReferenceComponent>(copy, 2);
    Camera* cameraCopy = ComponentOf<Camera>(copy, 3);
    ASSERT_TRUE(firstCopy && secondCopy && toAssetCopy && cameraCopy);
    EXPECT_NE(firstCopy, first);

    // A reference left out of the remap would still hold the id of the original second.
    EXPECT_EQ(firstCopy->source, secondCopy->instanceId);
    EXPECT_EQ(secondCopy->source, copy->instanceId);
    // The asset is not part of the copied entity and has no clone, so its id passes through the
    // remap unchanged, both here and in the camera.
    EXPECT_EQ(toAssetCopy->source, asset->instanceId);
    EXPECT_EQ(cameraCopy->targetTextureId, asset->instanceId);
    // owner is a plain pointer rather than an instance id, so it is checked apart from the
    // remapped references.
    for (const ComponentEntry& e : copy->components) EXPECT_EQ(e.component->owner, copy);
    // The originals keep their references.
    EXPECT_EQ(first->source, second->instanceId);
    EXPECT_EQ(second->source, entity->instanceId);
    EXPECT_EQ(camera->owner, entity);
}

}  // namespace
}  // namespace orrery
