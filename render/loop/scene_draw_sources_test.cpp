#include "render/loop/scene_draw_sources.h"

#include <gtest/gtest.h>

#include "render/camera/camera_cull.h"

namespace orrery {
namespace {

// A source with an instance id of its own, drawing a mesh or nothing.
class FakeSource final : public SceneDrawSource {
public:
    FakeSource(int32_t id, SharedVertexData* mesh) : id_(id), mesh_(mesh) {}
    bool SceneDrawSource_Update() override { return true; }
    SharedVertexData* SceneDrawSource_Mesh() const override { return mesh_; }
    int32_t SceneDrawSource_InstanceId() const override { return id_; }
    int32_t id_;
    SharedVertexData* mesh_;
};

struct PublishedSources : ::testing::Test {
    void TearDown() override { SceneDrawSources_Reset(); }
};

// Each record of the publication names its source's instance id as it stood
// when published, in the order of the records: sources with nothing to draw
// make no record, a source that left the list names none, and an index past
// the records or a group published by someone else names none either.
TEST_F(PublishedSources, EachRecordNamesItsSourcesInstanceIdAsPublished) {
    SharedVertexData mesh{};
    FakeSource a(-10, &mesh), empty(-12, nullptr), b(-14, &mesh), c(-16, &mesh);
    for (FakeSource* s : {&a, &empty, &b, &c}) SceneDrawSources_Add(s);
    SceneDrawSources_Publish();
    ASSERT_EQ(g_sceneRenderers.count, 3u);
    b.id_ = -99;  // read at publication only
    struct Case {
        uint64_t index;
        const SceneDrawSource* source;
        int32_t id;
    };
    for (const Case& k : {Case{0, &a, -10}, Case{1, &b, -14}, Case{2, &c, -16}, Case{3, nullptr, 0}}) {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(SceneDrawSources_RecordSource(k.index), k.source);
        EXPECT_EQ(SceneDrawSources_RecordInstanceId(k.index), k.id);
    }
    SceneDrawSources_Remove(&b);
    EXPECT_EQ(SceneDrawSources_RecordInstanceId(1), 0);
    EXPECT_EQ(SceneDrawSources_RecordInstanceId(0), -10);
    // The next publication reads the ids again.
    SceneDrawSources_Publish();
    EXPECT_EQ(SceneDrawSources_RecordInstanceId(1), -16);
    const SceneRendererSource mine = g_sceneRenderers;
    g_sceneRenderers = {};
    EXPECT_EQ(SceneDrawSources_RecordInstanceId(0), 0);
    g_sceneRenderers = mine;
}

}  // namespace
}  // namespace orrery
