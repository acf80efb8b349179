// The renderers a scene draws, as culling and the scene pass see them. Each
// source keeps its node record (world matrix, world and local bounds, layer)
// current when asked and names the mesh it draws; before a frame's cameras
// are culled the list lays the culling records and world boxes of the
// sources that have something to draw out as the scene's renderer group
// (g_sceneRenderers), and hands the scene pass the source behind a visible
// record. A renderer component joins the list while it is active.
//
//   SceneDrawSources_Add(&renderer->node);    // on activation
//   SceneDrawSources_Publish();               // once a frame, before culling
//   SceneDrawSource* s = SceneDrawSources_RecordSource(visibleIndex);
//
// Main thread; the published arrays do not change while a frame's cameras
// cull and draw, so culling jobs read them without locks.
#pragma once

#include <cstdint>

#include "gfx/device/shared_vertex_data.h"
#include "render/loop/draw_item.h"

namespace orrery {

class RendererComponent;

class SceneDrawSource : public RenderNodeSource {
public:
    // Brings nodeData up to date for this frame; false leaves the source out
    // of the frame (nothing to draw now).
    virtual bool SceneDrawSource_Update() = 0;
    // The mesh the source draws (no reference handed over); null: nothing.
    virtual SharedVertexData* SceneDrawSource_Mesh() const = 0;
    // The instance id of the component behind the source, for draw items.
    virtual int32_t SceneDrawSource_InstanceId() const { return 0; }
    // The values the source's draws set before the pass's own (what it
    // samples, its colour), valid until its next update; null: none.
    virtual const PropertySheet* SceneDrawSource_Sheet() const { return nullptr; }
    // The renderer component behind the source: its material slots are the
    // draws' materials. Null: the source draws without materials.
    virtual const RendererComponent* SceneDrawSource_Renderer() const { return nullptr; }

    uint32_t RenderNodeSource_GetItemValue() const override { return 0; }
    int32_t RenderNodeSource_GetPartCount() const override { return 1; }

    int32_t listIndex = -1;  // place in the list, -1 while not in it
};

// A source already listed, or null, changes nothing.
void SceneDrawSources_Add(SceneDrawSource* source);
// A source not listed changes nothing; the published group keeps its arrays
// until the next publication, but no longer hands the source out.
void SceneDrawSources_Remove(SceneDrawSource* source);
uint32_t SceneDrawSources_Count();
// Updates every source and publishes the records of those with something to
// draw. While the list is empty and did not publish the group in force, a
// group someone else set stays.
void SceneDrawSources_Publish();
// The source of record `index` of the group in force, or null when that
// group is not the list's publication or the source has left the list.
SceneDrawSource* SceneDrawSources_RecordSource(uint64_t index);
// The instance id of record `index`'s source as it stood when the group was
// published, or 0 where SceneDrawSources_RecordSource answers null.
int32_t SceneDrawSources_RecordInstanceId(uint64_t index);
// Empties the list and takes its publication back (shutdown).
void SceneDrawSources_Reset();

}  // namespace orrery
