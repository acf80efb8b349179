/*
 * Checks light assignment by building small light tables, running them through a fixture and
 * reading the finished lists back from the byte buffer. The cases cover the split into pixel,
 * vertex and folded lights, cross-fading, simple mode, main light choice, and the sources of the
 * per-light factors. Within one test the buffer is kept between runs, so later lists land behind
 * earlier ones and a list pointer is good only until the next run.
 */
#include "render/lighting/object_light_list.h"

#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <vector>

namespace orrery {
namespace {

// A light table of records over owned light blocks.
struct Table {
    // Each light has its own heap block, so the raw pointers in the records stay valid while this
    // vector grows.
    std::vector<std::unique_ptr<LightSettings>> lights;
    LightSetupList list;
    Table() { LightSetupList_Init(&list, 1); }
    ~Table() { LabeledArray_FreeAndReset(list.records); }
    // The returned reference points into the growing record array, so it must be used before the
    // next Add. The culling mask admits every layer, and property index -1 means no sheet factor
    // unless a test sets one.
    LightSetupRecord& Add(int32_t type, float x = 1.0f) {
        auto l = std::make_unique<LightSettings>();
        l->type = type;
        l->range = 10.0f;
        // Element 12 is the x position, read for point lights; element 10 makes the third axis +z,
        // read as the direction of directional ones.
        l->localToWorld[12] = x;
        l->localToWorld[10] = 1.0f;
        l->finalColour[0] = l->finalColour[1] = l->finalColour[2] = 1.0f;
        LightSetupRecord r{};
        r.light = l.get();
        r.type = type;
        r.cullingMask = ~0u;
        r.propertyIndex = -1;
        lights.push_back(std::move(l));
        LabeledArray_PushBack(list.records, r);
        return list.records.data[list.records.count - 1];
    }
};

// The defaults give mode 0, a budget of one pixel light and no probes; tests change only what they
// examine.
struct Assign : ::testing::Test {
    Table table;
    LabeledArray<uint8_t> buffer{};
    LightAssignSettings settings{};
    ObjectLightRenderer renderer{};
    void SetUp() override {
        LabeledArray_Init(buffer, 1);
        settings.maxPixelLights = 1;
        renderer.extent[0] = 0.5f;
        renderer.probeIndex = -1;
    }
    void TearDown() override { LabeledArray_FreeAndReset(buffer); }
    // Importance falls from 10 by step. A step of 1 puts a light's two neighbours 2 apart, past
    // the 0.5 threshold, so nothing fades; a step of 0.01 would allow it.
    std::vector<LightCandidate> Candidates(uint32_t n, float step = 1.0f) {
        std::vector<LightCandidate> c;
        for (uint32_t i = 0; i < n; ++i) c.push_back({i, 10.0f - step * float(i)});
        return c;
    }
    const ObjectLightList* Run(const std::vector<LightCandidate>& c, const PropertySheet* sheet = nullptr) {
        const uint64_t at = ObjectLights_Assign(&buffer, true, c.data(), uint32_t(c.size()), &table.list,
                                                &renderer, sheet, false, &settings, 0.0f);
        return ObjectLightList_At(buffer, at);
    }
};

TEST_F(Assign, SixPointLightsWithABudgetOfOneGiveOnePixelFourVertexAndOneFolded) {
    // Light 0 takes the pixel slot and lights 1 to 4 the vertex slots. The sixth, at distance 6
    // with range 10, is folded at 1 / (36 * 0.25 + 1) = 0.1 of its colour.
    for (int i = 0; i < 6; ++i) table.Add(2, float(i + 1));
    const auto candidates = Candidates(6);
    const ObjectLightList* list = Run(candidates);
    EXPECT_EQ(list->pixelCount, 1);
    EXPECT_EQ(list->vertexCount, 4);
    EXPECT_EQ(buffer.count, 152u + 5 * 12);
    const LightSetupRecord* const* lights = ObjectLightList_Lights(list);
    EXPECT_EQ(lights[0], &table.list.records.data[0]);
    EXPECT_EQ(lights[4], &table.list.records.data[4]);
    EXPECT_EQ(ObjectLightList_Factors(list)[4], 1.0f);
    // The sixth light went into the coefficients (mode 0 starts from zero
    // defaults here): the band-0 term of red is packed into {.., c0 - c6}.
    EXPECT_NE(list->coefficients[0][3], 0.0f);
    EXPECT_EQ(list->firstFade, 1.0f);  // the boundary is candidate 0: no neighbours
}

TEST_F(Assign, FadeFractionsNeedBothNeighbours) {
    const LightCandidate c[4] = {{0, 1.0f}, {1, 0.9f}, {2, 0.8f}, {3, 0.1f}};
    float f = -1;
    EXPECT_FALSE(LightList_FadeFraction(c, 4, 0, &f));
    EXPECT_FALSE(LightList_FadeFraction(c, 4, 3, &f));
    // With a count of 2, index 1 is already the last candidate and has no follower.
    EXPECT_FALSE(LightList_FadeFraction(c, 2, 1, &f));
    ASSERT_TRUE(LightList_FadeFraction(c, 4, 1, &f));
    EXPECT_NEAR(f, (0.9f - 0.8f) / (1.0f - 0.8f + kFadeEpsilon), 1e-5f);
    EXPECT_FALSE(LightList_FadeFraction(c, 4, 2, &f));  // a gap of 0.8 is past the threshold

    // A boundary pixel light with close neighbours is also the first vertex light.
    for (int i = 0; i < 4; ++i) table.Add(2);
    // Candidate 1 fills the budget and becomes the boundary. Candidates 2 and 3 are vertex lights,
    // and the boundary light inserted before them makes three.
    settings.maxPixelLights = 2;
    const ObjectLightList* list = Run(std::vector<LightCandidate>(c, c + 4));
    EXPECT_EQ(list->pixelCount, 2);
    EXPECT_EQ(list->vertexCount, 3);
    EXPECT_FLOAT_EQ(list->firstFade, f);
    // Slot 1 is the last pixel light and slot 2 the first vertex light: the same record, listed in
    // both groups.
    EXPECT_EQ(ObjectLightList_Lights(list)[2], ObjectLightList_Lights(list)[1]);
}

TEST_F(Assign, SimpleModeWalkFlagsAndMainLights) {
    // Type 4 at index 3 falls within the eight candidates considered, so the result shows that its
    // place is not refilled from the remaining two.
    for (int i = 0; i < 10; ++i) table.Add(i == 3 ? 4 : 2);
    settings.flags = kAssignSimpleMode;
    const ObjectLightList* simple = Run(Candidates(10, 0.01f));
    EXPECT_EQ(simple->pixelCount, 0);
    EXPECT_EQ(simple->vertexCount, 7);  // eight considered, the area light left out

    // Assigning the flags outright also clears simple mode and leaves lighting mode 0, which is
    // why the default coefficient set next reaches the list.
    settings.flags = kAssignNoCandidateWalk;
    settings.defaultCoefficients[0] = 2.0f;
    const ObjectLightList* none = Run(Candidates(10));
    EXPECT_EQ(none->pixelCount + none->vertexCount, 0);
    // The seven-light list was 236 bytes long: the next starts 8-aligned.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(none) - buffer.data, 240);
    EXPECT_EQ(none->coefficients[0][3], 2.0f);  // only the probe terms

    // Entry 0 of a table with a main light leads when the layer matches.
    Table withMain;
    withMain.Add(1).notImportant = 0;
    withMain.Add(2);
    withMain.list.mainLightPresent = 1;
    // Only layer 3 is admitted, so the renderer's layer alone decides whether the table's main
    // light is accepted up front.
    withMain.list.records.data[0].cullingMask = 1u << 3;
    settings.flags = 0;
    renderer.layer = 3;
    const LightCandidate c[2] = {{0, 5}, {1, 4}};
    uint64_t at =
        ObjectLights_Assign(&buffer, true, c, 2, &withMain.list, &renderer, nullptr, false, &settings, 0);
    EXPECT_EQ(ObjectLightList_At(buffer, at)->mainLight, &withMain.list.records.data[0]);
    // The main light is also candidate 0 but is skipped in the walk, leaving the point light as
    // the one pixel light.
    EXPECT_EQ(ObjectLightList_At(buffer, at)->pixelCount, 1);
    renderer.layer = 4;  // not in its culling mask: a directional candidate still leads
    at = ObjectLights_Assign(&buffer, true, c, 2, &withMain.list, &renderer, nullptr, false, &settings, 0);
    // The same record leads by another route: the table's choice is refused for layer 4, then the
    // walk takes the first suitable directional candidate.
    EXPECT_EQ(ObjectLightList_At(buffer, at)->mainLight, &withMain.list.records.data[0]);
}

TEST_F(Assign, ModeFiveFactorsComeFromTheSheetWithTheIndexChecked) {
    for (int i = 0; i < 3; ++i) table.Add(2).propertyIndex = i == 2 ? 40 : i;
    settings.flags = 5u << 2;
    // A budget above the number of lights keeps all three as pixel lights in candidate order and
    // sets no boundary, so factor i belongs to light i.
    settings.maxPixelLights = 4;
    PropertySheet sheet(1);
    const float values[4] = {0.5f, 20.0f, 0, 0};
    PropertySheet_SetVector(&sheet, static_cast<int32_t>(BuiltinVectorId(kSlotItemVector)), values,
                            kPropertyKindVector);
    const ObjectLightList* list = Run(Candidates(3, 5.0f), &sheet);
    const float* factors = ObjectLightList_Factors(list);
    EXPECT_EQ(factors[0], 0.5f);
    EXPECT_EQ(factors[1], kLightFactorMax);  // clamped
    EXPECT_EQ(factors[2], 0.0f);             // index 40 past the 4 floats: as without index
}

struct WriterCall {
    int32_t pixelCount;
    float firstFactor;
    const PropertySheet* sheet;
};
// The hook is a plain function pointer, so its lambda cannot capture; the calls are recorded in a
// global instead.
std::vector<WriterCall> g_writerCalls;

TEST_F(Assign, ModeFiveHandsTheFinishedListToTheProbeVolumeWriter) {
    for (int i = 0; i < 2; ++i) table.Add(2).propertyIndex = 0;
    settings.maxPixelLights = 4;
    // Gives mode 1 something to pack, so that its list is not merely zero when compared with the
    // writer's mark.
    settings.defaultCoefficients[0] = 3.0f;  // modes 0 and 1 start from it
    PropertySheet sheet(1);
    const float values[4] = {0.25f, 0, 0, 0};
    PropertySheet_SetVector(&sheet, static_cast<int32_t>(BuiltinVectorId(kSlotItemVector)), values,
                            kPropertyKindVector);
    // Optional so that the hook can be removed halfway through the test, before the run without a
    // writer.
    std::optional<ScopedHooks<ProbeVolumeLightHooks>> writer;
    writer.emplace(g_probeVolumeLightHooks,
                   ProbeVolumeLightHooks{[](ObjectLightList* list, const float*, const PropertySheet* s) {
                       g_writerCalls.push_back({list->pixelCount, ObjectLightList_Factors(list)[0], s});
                       list->coefficients[0][0] = 42.0f;
                   }});
    for (uint32_t mode : {5u, 1u}) {
        // The records outlive an iteration; without clearing, the mode 5 call would still be there
        // when mode 1 is checked.
        g_writerCalls.clear();
        settings.flags = mode << 2;
        const ObjectLightList* list = Run(Candidates(2), &sheet);
        if (mode == 5) {
            ASSERT_EQ(g_writerCalls.size(), 1u);
            EXPECT_EQ(g_writerCalls[0].pixelCount, 2);
            EXPECT_EQ(g_writerCalls[0].firstFactor, 0.25f);  // the factors are final
            EXPECT_EQ(g_writerCalls[0].sheet, &sheet);
            EXPECT_EQ(list->coefficients[0][0], 42.0f);  // the writer's, not packed over
        } else {
            EXPECT_TRUE(g_writerCalls.empty());
            EXPECT_NE(list->coefficients[0][0], 42.0f);
        }
    }
    // Without a writer mode 5 packs like the others.
    writer.reset();
    settings.flags = 5u << 2;
    settings.defaultCoefficients[0] = 0.0f;
    const ObjectLightList* list = Run({});
    // The header starts zeroed, so a 1 here shows that packing took place even with no candidates
    // and no sheet.
    EXPECT_EQ(list->coefficients[6][3], 1.0f);  // {c8 r, c8 g, c8 b, 1}
}

TEST_F(Assign, ProbeFactorsAreWhatTheProbesSawOfEachLight) {
    for (int32_t id : {5, 7, 9}) table.Add(2).objectId = id;
    settings.maxPixelLights = 4;
    LabeledArray<PointRecord> occlusion;
    LabeledArray_Init(occlusion, 1);
    // The record names lights 5 and 7 only, so light 9 has to come out with the default. The
    // stored 20 tests the clamp to 8.
    LabeledArray_PushBack(occlusion, PointRecord{{5, 7, -1, -1}, {0.25f, 20.0f, 0, 0}, {0, 1, 2, 3}});
    ProbeQuery probes;
    probes.occlusion = &occlusion;
    renderer.probes = &probes;
    renderer.flags = 2u << 15;  // the renderer's own probe block: no blending of the cells
    renderer.probeIndex = 0;
    renderer.probeWeights = {{0, 0, 0, 0}, 0, 0};  // probe 0 alone
    struct Case {
        const char* name;
        uint32_t mode;
        uint8_t flags2;
        float expected[3];  // for lights 5, 7, 9
    };
    // Probe factors need both the flag and a mode of at least 2; each of the last two rows lacks
    // one of these and must keep the factors at 1.
    const Case cases[] = {
        {"probe factors", 2, kAssignFactorsFromProbes, {0.25f, kLightFactorMax, kProbeOcclusionDefault}},
        {"not asked for", 2, 0, {1, 1, 1}},
        {"modes 0 and 1 never", 1, kAssignFactorsFromProbes, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.flags = c.mode << 2;
        settings.flags2 = c.flags2;
        const ObjectLightList* list = Run(Candidates(3, 5.0f));
        const int32_t n = list->pixelCount + list->vertexCount;
        ASSERT_EQ(n, 3);
        for (int32_t i = 0; i < n; ++i) {
            // The expected value is looked up by object id, not by list position: ids 5, 7 and 9
            // map to 0, 1 and 2.
            const int32_t id = ObjectLightList_Lights(list)[i]->objectId;
            EXPECT_EQ(ObjectLightList_Factors(list)[i], c.expected[(id - 5) / 2]) << "light " << id;
        }
    }
    LabeledArray_FreeAndReset(occlusion);
}

}  // namespace
}  // namespace orrery
