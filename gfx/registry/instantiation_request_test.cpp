// The remapping of references while copies are filled, and the refusal of
// counts that cannot be instantiated.
#include "gfx/registry/instantiation_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <set>
#include <vector>

#include "objects/entities/component.h"
#include "objects/identity/engine_object.h"
#include "objects/entities/game_entity.h"
#include "serialize/cloning/clone_test_support.h"
#include "serialize/transfer/object_reference_transfer.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// The first tests drive the count check and CloneIdRemapper directly, over hand-built pair lists
// and reserved id ranges. The fixture tests run whole requests instead: Construct schedules the
// jobs, Integrate brings the copies into the scene, and DestroyClones and Free clean up in that
// order. The fixture's source entity carries two linked components, one referring inside the
// hierarchy and one outside, so a single copy shows both outcomes of a remap. Field values reach
// the copies through transfer entries, which a hook looks up by class record.
TEST(InstantiationCountsTest, CountsThatCannotBeInstantiatedAreRefused) {
    // The last two rows sit on either side of the signed 32-bit limit: 65536 x 32768 is
    // 2147483648, one past the largest int32_t, while 65536 x 32767 is 2147418112 and still fits.
    struct Case {
        int64_t copies, objects, components;
        bool ok;
    } cases[] = {
        {1, 1, 0, true},
        {0, 4, 2, false},
        {-3, 4, 2, false},
        {2, 0, 0, false},
        {2, 1, -1, false},
        {0x10000, 0x8000, 0, false},  // 2^31 ids
        {0x10000, 0x7FFF, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copies);
        EXPECT_EQ(InstantiationRequest_CheckCounts(c.copies, c.objects, c.components), c.ok);
    }
    // The reservation refuses by itself, without the count check in front of it: first a zero
    // count, then 2^20 x 2^20, which is 2^40 and far beyond 32-bit ids.
    InstanceIdBlockRange r{};
    EXPECT_FALSE(InstanceIdBlock_Reserve(&r, 3, 1, 0));
    EXPECT_FALSE(InstanceIdBlock_Reserve(&r, int64_t{1} << 20, 1, int64_t{1} << 20));
}

struct TestObject : EngineObject {
    TestObject() : EngineObject(1) {}
};

// Every length of pair list up to 17, so that each halving leaves an odd
// and an even rest: every source id is found at its own index, and every id
// between two sources, or past the last, is left as it is.
TEST(CloneIdRemapperTest, EverySourceIsFoundWhateverTheNumberOfPairs) {
    InstanceIdBlockRange range{};
    // Reserved once for the longest list, so the same range covers the source indices of every
    // shorter one.
    ASSERT_TRUE(InstanceIdBlock_Reserve(&range, 17, 1, 1));
    for (uint32_t count = 1; count <= 17; ++count) {
        std::vector<CloneSourcePair> pairs;
        // Ids climb in steps of 3 from -20, so id + 1 is never a source and both signs occur.
        // Indices run backwards: three pairs are -20, -17, -14 with indices 2, 1, 0. A lookup that
        // returned the position in the list instead of the stored index would fail here.
        for (uint32_t i = 0; i < count; ++i) pairs.push_back({static_cast<int32_t>(i * 3) - 20, count - 1 - i});
        // No clone table is needed, because only ids are asked for here, never objects.
        CloneIdRemapper remapper(range, pairs.data(), count, nullptr);
        remapper.SetCopy(0);
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t id = pairs[i].sourceId;
            SCOPED_TRACE(::testing::Message() << count << " pairs, id " << id);
            EXPECT_EQ(CloneIdRemapper_RemapId(remapper, id), InstanceIdBlock_IdOf(range, count - 1 - i, 0));
            EXPECT_EQ(CloneIdRemapper_RemapId(remapper, id + 1), id + 1);
        }
    }
}

TEST(CloneIdRemapperTest, ReferencesInsideTheHierarchyFollowTheCopy) {
    InstanceIdBlockRange range{};
    ASSERT_TRUE(InstanceIdBlock_Reserve(&range, 3, 10, 2));
    const CloneSourcePair pairs[] = {{-40, 2}, {7, 0}, {10, 1}};  // sorted by id
    // Three items with two copies each take six slots, copy c of item k at k x 2 + c.
    TestObject clones[6];
    EngineObject* table[6];
    for (int i = 0; i < 6; ++i) table[i] = &clones[i];
    table[1 * 2 + 1] = nullptr;  // copy 1 of item 1 was not created
    CloneIdRemapper remapper(range, pairs, 3, table);

    remapper.SetCopy(1);
    EXPECT_EQ(CloneIdRemapper_RemapId(remapper, 7), InstanceIdBlock_IdOf(range, 0, 1));
    EXPECT_EQ(CloneIdRemapper_RemapId(remapper, -40), InstanceIdBlock_IdOf(range, 2, 1));
    // 0 and 8 fall in the gaps between sources, while -41 and 11 lie just beyond the lowest and
    // the highest id.
    for (int32_t outside : {0, 8, -41, 11, 1000})
        EXPECT_EQ(CloneIdRemapper_RemapId(remapper, outside), outside);
    int32_t scratch = 0;
    // The virtual entry used by the transfer code answers through the caller's scratch, so the
    // result lasts only until that variable is written again.
    EXPECT_EQ(*remapper.Remap(&scratch, 10, 0), InstanceIdBlock_IdOf(range, 1, 1));

    EXPECT_EQ(CloneIdRemapper_RemapObject(remapper, -40), &clones[2 * 2 + 1]);
    EXPECT_EQ(CloneIdRemapper_RemapObject(remapper, 10), nullptr);  // the missing clone
    // Id 10 was the last one asked and its answer was null. Asking for it again straight after the
    // switch shows that the old answer is dropped: copy 0 of item 1 is slot 2, which is filled.
    remapper.SetCopy(0);
    EXPECT_EQ(CloneIdRemapper_RemapObject(remapper, 10), &clones[1 * 2 + 0]);
    EXPECT_EQ(CloneIdRemapper_RemapObject(remapper, 10), &clones[1 * 2 + 0]);  // the cached answer

    // An id from outside the hierarchy: the live object itself.
    IdentityTables_Init();
    TestObject outsider;
    Object_RegisterNewInstance(&outsider);
    EXPECT_EQ(CloneIdRemapper_RemapObject(remapper, outsider.instanceId), &outsider);
    // The object lives on the stack, so it has to leave the identity tables before the scope ends,
    // or they would still refer to it afterwards.
    Object_UnregisterInstance(&outsider);
}

// A component with a value and a reference to another object, stored by its
// transfer entries.
EngineObject* CreateLinked(uint16_t label, int);
// The record needs the factory, the factory needs the complete class, and the class returns the
// record; declaring the factory ahead breaks that circle.
ClassRecord g_linkedClass{nullptr, CreateLinked, "Linked", "", "", 901, 0, 2, 1, {}, {}, nullptr, 0};
class Linked : public Component {
public:
    explicit Linked(uint16_t label) : Component(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_linkedClass; }
    int32_t value = 0;
    // An instance id rather than a pointer, which is what lets a copy's reference be remapped.
    int32_t target = 0;
};
EngineObject* CreateLinked(uint16_t label, int) {
    return new (MemoryLabel_Allocate(sizeof(Linked), 8, label, __FILE__, __LINE__)) Linked(label);
}
// Write, read and remap, in that order. The reader takes the fields in the order the writer put
// them, value and then target, so a change to one must be made in the other.
const CloneTransferEntries kLinkedEntries{
    [](EngineObject* o, BinaryStreamWriter* w) {
        auto* l = static_cast<Linked*>(o);
        BinaryStreamWriter_Write(w, l->value);
        BinaryStreamWriter_WriteObjectRef(&l->target, w);
    },
    [](EngineObject* o, BinaryStreamReader* r) {
        auto* l = static_cast<Linked*>(o);
        BinaryStreamReader_Read(r, &l->value);
        // Read as a reference and not as a plain number, since this is where a source's id can
        // become the copy's; a plain read would leave every copy pointing at the source's
        // component.
        BinaryStreamReader_ReadObjectRef(&l->target, r);
    },
    [](EngineObject* o, RemapContext* c) {
        RemapContext_RemapObjectRef(&static_cast<Linked*>(o)->target, c);
    },
};

class InstantiationTest : public testing::CloneWorldTest {
protected:
    void SetUp() override {
        CloneWorldTest::SetUp();
        // Entries are matched by the record's address. Any other class gets null, which is how
        // Loose comes to have no transfer.
        cloneTransfer.Edit().entriesFor = [](const ClassRecord* record) -> const CloneTransferEntries* {
            return record == &g_linkedClass ? &kLinkedEntries : nullptr;
        };
        source = Make<GameEntity>();
        source->SetName("Crate");
        outside = Make<GameEntity>();
        first = Attach(5);
        second = Attach(6);
        // Set only after both components exist, because the first refers to the id of the second.
        first->target = second->instanceId;    // inside the hierarchy
        second->target = outside->instanceId;  // outside it
    }
    // Ties the two together by hand in both directions: the entity's list names the component and
    // the component names its owner. The order of calls becomes the order of the list, which the
    // tests rely on when they read components by position.
    Linked* Attach(int32_t value) {
        auto* l = static_cast<Linked*>(Object_CreateByClassRecord(nullptr, &g_linkedClass, 0, 58, 2));
        made_.push_back(l->instanceId);
        l->value = value;
        LabeledArray_PushBack(source->components, ComponentEntry{g_linkedClass.classIndex, l});
        l->owner = source;
        return l;
    }
    GameEntity* source = nullptr;
    GameEntity* outside = nullptr;
    Linked* first = nullptr;
    Linked* second = nullptr;
};

TEST_F(InstantiationTest, CopiesReferTheirOwnPartsAndKeepOutsideReferences) {
    std::atomic<int32_t> progress{0};
    InstantiationOptions options;
    options.progress = &progress;
    InstantiationRequest* request = InstantiationRequest_Construct(3, source, options);
    ASSERT_NE(request, nullptr);
    std::vector<int32_t> roots;
    ASSERT_TRUE(InstantiationRequest_Integrate(request, &roots));
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_GT(progress.load(), 0);
    // Collects ids across all copies: three entities and six components must give nine different
    // ids, as insert reports a duplicate by returning false.
    std::set<int32_t> ids;
    for (int32_t id : roots) {
        auto* copy = dynamic_cast<GameEntity*>(ResolveInstanceId(&id));
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->GetName(), "Crate (Copy)");
        ASSERT_EQ(copy->components.count, 2u);
        auto* a = static_cast<Linked*>(copy->components[0].component);
        auto* b = static_cast<Linked*>(copy->components[1].component);
        EXPECT_EQ(a->owner, copy);
        EXPECT_EQ(a->value, 5);
        EXPECT_EQ(a->target, b->instanceId);        // this copy's own second component
        EXPECT_EQ(b->target, outside->instanceId);  // unchanged
        for (int32_t each : {copy->instanceId, a->instanceId, b->instanceId}) {
            EXPECT_TRUE(ids.insert(each).second);
            EXPECT_EQ(ResolveInstanceId(&each) != nullptr, true);
        }
    }
    // Freeing the request leaves integrated copies alive, so they are destroyed first, while the
    // request still knows them.
    InstantiationRequest_DestroyClones(request);
    InstantiationRequest_Free(request);
}

TEST_F(InstantiationTest, CancelledOrOrphanedRequestsDestroyTheirCopies) {
    // Already set before the request is built, so the jobs find it raised from the start. The
    // request keeps only the pointer, so the flag must outlive the jobs.
    uint8_t cancel = 1;
    InstantiationOptions options;
    options.cancel = &cancel;
    InstantiationRequest* cancelled = InstantiationRequest_Construct(2, source, options);
    ASSERT_NE(cancelled, nullptr);
    InstantiationRequest_Wait(cancelled);
    EXPECT_FALSE(InstantiationRequest_Integrate(cancelled, nullptr));
    for (EngineObject* clone : cancelled->cloneTable) EXPECT_EQ(clone, nullptr);
    // A failed integration destroys the copies but not the request, which the caller still has to
    // free.
    InstantiationRequest_Free(cancelled);

    InstantiationOptions withParent;
    withParent.parentId = 987654;  // no such object
    InstantiationRequest* orphan = InstantiationRequest_Construct(2, source, withParent);
    EXPECT_FALSE(InstantiationRequest_Integrate(orphan, nullptr));
    InstantiationRequest_Free(orphan);

    // Refused requests return null with nothing scheduled, so there is nothing to free.
    EXPECT_EQ(InstantiationRequest_Construct(0, source, {}), nullptr);
    EXPECT_EQ(InstantiationRequest_Construct(1, nullptr, {}), nullptr);
}

// A component of a class without transfer entries, which never said it
// holds no settings.
EngineObject* CreateLoose(uint16_t label, int);
ClassRecord g_looseClass{nullptr, CreateLoose, "Loose", "", "", 902, 0, 3, 1, {}, {}, nullptr, 0};
class Loose : public Component {
public:
    explicit Loose(uint16_t label) : Component(label) {}
    const ClassRecord* ClassDescriptor() const override { return &g_looseClass; }
};
EngineObject* CreateLoose(uint16_t label, int) {
    return new (MemoryLabel_Allocate(sizeof(Loose), 8, label, __FILE__, __LINE__)) Loose(label);
}

// Its copies keep their defaults, and the request names the class once
// (not once per copy); the stored components are copied as ever.
TEST_F(InstantiationTest, AComponentClassWithoutATransferIsNamed) {
    // Built without Attach, which makes only Linked components. It joins after the fixture's two
    // and is therefore components[2] in each copy.
    auto* loose = static_cast<Loose*>(Object_CreateByClassRecord(nullptr, &g_looseClass, 0, 58, 2));
    made_.push_back(loose->instanceId);
    LabeledArray_PushBack(source->components, ComponentEntry{g_looseClass.classIndex, loose});
    loose->owner = source;

    // Opened before Construct, so that a message from any stage of the request is counted.
    LogCapture logs;
    InstantiationRequest* request = InstantiationRequest_Construct(2, source, {});
    ASSERT_NE(request, nullptr);
    std::vector<int32_t> roots;
    ASSERT_TRUE(InstantiationRequest_Integrate(request, &roots));
    ASSERT_EQ(roots.size(), 2u);
    ASSERT_EQ(logs.Count(), 1u);
    EXPECT_TRUE(logs.Contains("Class 'Loose' has no transfer entries; its copy keeps its defaults"));
    for (int32_t id : roots) {
        auto* copy = dynamic_cast<GameEntity*>(ResolveInstanceId(&id));
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->components.count, 3u);
        EXPECT_EQ(static_cast<Linked*>(copy->components[0].component)->value, 5);
        // The component itself is still created in each copy; only its contents are not carried
        // over.
        EXPECT_NE(dynamic_cast<Loose*>(copy->components[2].component), nullptr);
    }
    InstantiationRequest_DestroyClones(request);
    InstantiationRequest_Free(request);
}

}  // namespace
}  // namespace orrery
