/*
 * Tests the texture workers from the key layout up to complete submissions. The first tests call
 * the key, order, job-count and pass-lookup functions directly. The fixture then builds small item
 * lists whose draw callback, RecordDraw, notes the item and sub-mesh of each draw, while a
 * RecordingGraphicsDevice supplies the job count and the recorded calls. The globals that collect
 * draws are cleared in SetUp, so tests do not see each other's results.
 */
#include "render/passes/item_texture_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/device/recording_device.h"
#include "gfx/device/recording_device_testing.h"
#include "objects/identity/engine_object.h"
#include "render/passes/draw_batch_context.h"
#include "render/camera/engine_render_services.h"

namespace orrery {
namespace {

// Compared as a whole, so an expected draw list can be written as item and sub-mesh pairs.
struct Drawn {
    uint32_t item;
    uint32_t subMesh;
    bool operator==(const Drawn&) const = default;
};
std::vector<Drawn> g_drawn;
// With a device to watch, the draws are counted per job (a job begins with
// its view matrix).
const RecordingGraphicsDevice* g_jobsSeen = nullptr;
std::vector<uint32_t> g_drawsPerJob;
void RecordDraw(DrawItemList*, uint32_t item, int32_t, uint32_t subMesh) {
    g_drawn.push_back({item, subMesh});
    if (g_jobsSeen == nullptr) return;
    // The number of view matrices loaded so far is the number of the running job, counted from 1.
    // This relies on the device running the jobs one after another.
    const size_t job = g_jobsSeen->Calls<device_call::SetViewMatrix>().size();
    // Growing to the job's number also leaves a zero for an earlier job that drew nothing.
    if (g_drawsPerJob.size() < job) g_drawsPerJob.resize(job, 0);
    ++g_drawsPerJob[job - 1];
}
// The draws in item and sub-mesh order (slots of one item sort by material).
std::vector<Drawn> SortedDraws() {
    std::vector<Drawn> out = g_drawn;
    std::sort(out.begin(), out.end(), [](const Drawn& a, const Drawn& b) {
        return a.item != b.item ? a.item < b.item : a.subMesh < b.subMesh;
    });
    return out;
}

// Each case sets few fields, so a value that strays into its neighbour's bits changes the result.
// The first sub-mesh 0x1FF must lose its ninth bit, and material 0x3FE, shifted right by one, must
// be cut from 0x1FF to 0xFF.
TEST(RenderNodeKey, PacksEachFieldIntoItsBits) {
    struct Case {
        const char* name;
        int32_t pass;
        uint32_t grouping;
        uint16_t subMeshCount;
        float depth;
        uint32_t material;
        uint16_t firstSubMesh;
        uint64_t expected;
    };
    // 12.5f has the bits 0x41480000, so the top ten bits are 0x105.
    const uint64_t depthBits = uint64_t{std::bit_cast<uint32_t>(12.5f) >> 22} << 32;
    const Case cases[] = {
        {"grouping with sub-meshes", 3, 0x12345678u, 2, 0.0f, 0, 0x1FF,
         (3ull << 56) | (0x1678ull << 42) | (0xFFull << 16) | 0x5678u},
        {"no sub-meshes groups under 0xFFFF", 0, 0x12345678u, 0, 0.0f, 0, 0, (0x3FFFull << 42) | 0x5678u},
        {"depth's sign, exponent and first mantissa bit", 0, 0, 1, 12.5f, 0, 0, depthBits},
        {"material bits 1..8", 0, 0, 1, 0.0f, 0x3FEu, 0, 0xFFull << 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderNode_MakeKey(c.pass, c.grouping, c.subMeshCount, c.depth, c.material, c.firstSubMesh),
                  c.expected)
            << c.name;
}

TEST(RenderNodeOrder, PrimaryFieldThenKeyThenThirdFieldDescending) {
    auto node = [](uint32_t primary, uint64_t key, uint16_t third, uint32_t tag) {
        RenderNodeListEntry n{};
        n.carried[0] = primary;
        n.key = key;
        n.carriedValue = third;
        n.itemIndex = tag;
        return n;
    };
    // Items 2 and 3 tie on the primary field and the key, so the larger third value, 7, puts item
    // 3 first. The primary field 0xFFFFFFFF has to come last, which fails if the comparison is
    // signed.
    std::vector<RenderNodeListEntry> nodes = {node(2, 0, 0, 0), node(1, 9, 0, 1), node(1, 3, 1, 2),
                                              node(1, 3, 7, 3), node(0xFFFFFFFFu, 0, 0, 4)};
    RenderNodeList_SortNodes(nodes.data(), nodes.data() + nodes.size());
    std::vector<uint32_t> order;
    for (const auto& n : nodes) order.push_back(n.itemIndex);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 2, 1, 0, 4}));
}

TEST(RenderNodeJobs, AtLeast256NodesAJobUnlessTheDeviceLimitsTheCount) {
    struct Case {
        uint32_t answer, nodes, jobs;
    };
    // 1000 / 256 + 1 is 4, and 256 nodes are the first count to ask for a second job. For 100000
    // nodes the formula gives 391, which the device's answer cuts to 2.
    const Case cases[] = {{8, 1000, 4}, {8, 1001, 4}, {8, 0, 1}, {2, 100000, 2}, {8, 255, 1}, {8, 256, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(RenderNodeList_JobCount(c.answer, c.nodes), c.jobs) << c.answer << " " << c.nodes;
}

TEST(ShaderPassLookup, OwnPassByTagOrTheReplacementsPassWithTheSameValue) {
    Shader own(1), replacement(1), untagged(1);
    own.passes.count = 2;
    own.passTags = {{}, {{7, 40}}};
    replacement.passes.count = 3;
    // Passes 1 and 2 both hold the value 40, so the expected answer 1 also shows that the first
    // match wins.
    replacement.passTags = {{{7, 10}}, {{7, 40}}, {{7, 40}}};
    untagged.passes.count = 1;
    struct Case {
        const char* name;
        const Shader* shader;
        const Shader* replacement;
        uint32_t tag;
        int32_t pass;
        const Shader* named;
    };
    const Case cases[] = {
        {"no tag: the first pass", &own, nullptr, 0, 0, &own},
        {"own pass holding the tag", &own, nullptr, 7, 1, &own},
        {"own shader without the tag", &untagged, nullptr, 7, -1, nullptr},
        {"replacement pass with the same value", &own, &replacement, 7, 1, &replacement},
        {"replacement, shader without the tag", &untagged, &replacement, 7, -1, &replacement},
        {"replacement, no tag", &untagged, &replacement, 0, 0, &replacement},
    };
    for (const Case& c : cases) {
        // The call writes to the lookup, so each case starts with a new one. Afterwards it names
        // the shader that owns the pass; with a replacement, that name stays even when no pass is
        // found.
        ShaderPassLookup lookup{c.replacement, c.tag};
        EXPECT_EQ(Shader_FindShadowCasterPass(c.shader, &lookup), c.pass) << c.name;
        EXPECT_EQ(lookup.replacement, c.named) << c.name;
    }
}

// A camera's items: each with its slots' materials, every material on one
// of the fixture's shaders.
struct ItemTextureWorkers : ::testing::Test {
    RecordingGraphicsDevice device;
    GraphicsDevice* previous = nullptr;
    DrawItemList list;
    PassItemList items;
    std::vector<DrawItemPassFields> fields;
    std::vector<std::unique_ptr<MaterialSlotEntry[]>> slots;
    std::vector<std::unique_ptr<Material>> materials;
    Shader tagged{1}, untagged{1};
    PassDrawState state;
    ShortString tag{};
    // The release hook is a lambda without captures, so it counts through a static member.
    static inline int released = 0;

    void SetUp() override {
        IdentityTables_Init();
        g_drawn.clear();
        g_drawsPerJob.clear();
        released = 0;
        previous = SetGraphicsDevice(&device);
        // High enough that the node count, not the device, decides the number of jobs in these
        // tests.
        device.SetMaxRenderJobs(8);
        tagged.passes.count = 2;
        // The tag sits on the second pass only, so a tagged lookup must pass over the first one.
        tagged.passTags = {{}, {{static_cast<int32_t>(TagIdOf("RenderType")), 1}}};
        // Registration gives the shaders the instance ids that AddItem stores in its materials.
        Object_RegisterNewInstance(&tagged);
        Object_RegisterNewInstance(&untagged);
        LabeledArray_Init(list.items, 1);
        items.list = &list;
        items.onLastRelease = [](PassItemList*) { ++released; };
        ShortString_InitWithLabel(tag, 1);
        ShortString_Assign(tag, "RenderType", 10);
    }
    void TearDown() override {
        ShortString_Destroy(tag);
        LabeledArray_FreeAndReset(list.items);
        // The materials are unregistered while they still exist, and the identity tables are shut
        // down after the last object has left them.
        for (auto& m : materials) Object_UnregisterInstance(m.get());
        materials.clear();
        Object_UnregisterInstance(&tagged);
        Object_UnregisterInstance(&untagged);
        SetGraphicsDevice(previous);
        IdentityTables_Shutdown();
    }
    static uint32_t TagIdOf(const char* text) {
        uint32_t id = 0;
        ReplacementTag_ToId(&id, text, std::strlen(text));
        return id;
    }
    // One item with a slot per shader; returns its index.
    uint32_t AddItem(std::vector<Shader*> slotShaders, uint16_t subMeshCount = 0, uint16_t firstSubMesh = 0,
                     uint32_t flagWord = 0, uint8_t flagByte = 0) {
        DrawItem item{};
        item.drawCallback = RecordDraw;
        LabeledArray_PushBack(list.items, item);
        auto entries = std::make_unique<MaterialSlotEntry[]>(slotShaders.size());
        for (size_t s = 0; s < slotShaders.size(); ++s) {
            materials.push_back(std::make_unique<Material>(1));
            Object_RegisterNewInstance(materials.back().get());
            // A material refers to its shader by id and not by pointer, so the shader must be
            // registered by now.
            materials.back()->shaderId = slotShaders[s]->instanceId;
            entries[s] = {materials.back().get(), static_cast<int32_t>(s), 0};
        }
        DrawItemPassFields f;
        f.materialSlots = entries.get();
        f.materialSlotCount = static_cast<uint32_t>(slotShaders.size());
        f.subMeshCount = subMeshCount;
        f.firstSubMesh = firstSubMesh;
        f.flagWord = flagWord;
        f.flagByte = flagByte;
        // The count already includes the new item, so the first item gets 1. As the primary sort
        // field, it makes the tagged workers draw items in the order they were added.
        f.carried[0] = static_cast<uint32_t>(list.items.count);  // later items sort later
        // Moving the unique_ptr does not move the array, so the pointer stored in the field's
        // materialSlots stays valid.
        slots.push_back(std::move(entries));
        fields.push_back(f);
        // push_back may have moved the vector's storage, so the list's pointer is set again after
        // each item.
        items.fields = fields.data();
        return static_cast<uint32_t>(list.items.count - 1);
    }
};

TEST_F(ItemTextureWorkers, OnlySlotsWithAMatchingPassDrawInNodeOrder) {
    AddItem({&tagged, &untagged, &tagged});
    AddItem({&untagged});
    // Its one slot draws sub-mesh 10 + 0, which tells the first sub-mesh apart from the slot
    // index.
    AddItem({&tagged}, 2, 10);
    ItemTextureWorker_Tagged(&items, nullptr, &tag, &state);
    EXPECT_EQ(SortedDraws(), (std::vector<Drawn>{{0, 0}, {0, 2}, {2, 10}}));
    EXPECT_EQ(ExpectCall<device_call::RunRenderJobs>(device).jobCount, 1);
    EXPECT_EQ(items.references.load(), 1) << "the node list's reference on the items is dropped with it";
    // This drops the test's own reference, the last one left, so the hook must have run exactly
    // once.
    PassItemList_Release(&items);
    EXPECT_EQ(released, 1);
}

TEST_F(ItemTextureWorkers, NoMatchingItemSubmitsOneEmptyJob) {
    AddItem({&untagged});
    ItemTextureWorker_Tagged(&items, nullptr, &tag, &state);
    EXPECT_TRUE(g_drawn.empty());
    EXPECT_EQ(ExpectCall<device_call::RunRenderJobs>(device).jobCount, 1);
    // The job without nodes still loads its view matrix.
    ExpectCallCount<device_call::SetViewMatrix>(device, 1);
}

TEST_F(ItemTextureWorkers, ASlotBeyondTheSubMeshCountDrawsTheLastSubMesh) {
    AddItem({&tagged, &tagged, &tagged}, 2, 4);
    ItemTextureWorker_Tagged(&items, nullptr, &tag, &state);
    // Both sub-meshes are offset by 4, and slot 2 is held at index 1, so sub-mesh 5 appears twice.
    EXPECT_EQ(SortedDraws(), (std::vector<Drawn>{{0, 4}, {0, 5}, {0, 5}}));
}

TEST_F(ItemTextureWorkers, NodesAreSplitIntoJobsOfAtLeast256AndTheLastTakesTheRest) {
    for (int i = 0; i < 1001; ++i) AddItem({&tagged});
    // Job counting is switched on for this test alone and off again right after the draw, so the
    // global does not keep a pointer to a destroyed device.
    g_jobsSeen = &device;
    ItemTextureWorker_Tagged(&items, nullptr, &tag, &state);
    g_jobsSeen = nullptr;
    EXPECT_EQ(g_drawn.size(), 1001u);
    EXPECT_EQ(ExpectCall<device_call::RunRenderJobs>(device).jobCount, 4);
    // Each job loads the camera's matrix once, then draws its nodes.
    EXPECT_EQ(g_drawsPerJob, (std::vector<uint32_t>{250, 250, 250, 251}));
    // The items were given rising primary fields, so draw i must be item i, across job borders
    // too.
    for (uint32_t i = 0; i < g_drawn.size(); ++i)
        ASSERT_EQ(g_drawn[i].item, i) << "sorted before the jobs ran";
}

TEST_F(ItemTextureWorkers, FilteredWorkerSkipsExcludedItemsAndDoesNothingForNoItems) {
    // The list is still empty here, so even the recorded calls must stay at none.
    ItemTextureWorker_Filtered(&items, 0, &state);
    EXPECT_TRUE(device.Records().empty());
    AddItem({&untagged}, 0, 0, kItemFlagExcludedFromFiltered);
    // This item has one of the two exclusion bits, which is not enough to leave it out.
    AddItem({&untagged}, 0, 0, 0x40u);
    ItemTextureWorker_Filtered(&items, 0, &state);
    EXPECT_EQ(g_drawn, (std::vector<Drawn>{{1, 0}}));
}

TEST_F(ItemTextureWorkers, AMirroredItemDrawsWithTheMirroredWinding) {
    AddItem({&untagged}, 0, 0, 0, kItemFlagByteMirrored);
    ItemTextureWorker_Filtered(&items, 0, &state);
    EXPECT_EQ(GlobalConstantBlock_Vector(device.GetGlobalConstantBlock(), kSlotItemWinding)[0],
              kItemWindingMirrored);
}

TEST_F(ItemTextureWorkers, PassRecordsNameTheirItemAndMaterialSlot) {
    AddItem({&tagged, &tagged});
    AddItem({&tagged});
    PassDrawRecord records[3] = {{1, 0, 1.0f, 0, 0}, {0, 0, 1.0f, 0, 0}, {7, 0, 1.0f, 0, 0}};
    // The second record's field 1 << 1 selects material slot 1, so the slot number is held above
    // bit 0.
    const uint16_t slotFields[3] = {0, 1u << 1, 0};
    ItemTextureWorker_FromPassRecords(&items, records, slotFields, 3, &tag, &state);
    // The records name item 1 first, but the sort puts item 0 ahead by its lower primary field.
    EXPECT_EQ(g_drawn, (std::vector<Drawn>{{0, 1}, {1, 0}})) << "an index outside the list is skipped";
}

}  // namespace
}  // namespace orrery
