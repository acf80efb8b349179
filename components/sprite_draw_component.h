// SpriteDrawComponent: the renderer component that draws a Sprite. It names
// its sprite by instance id (the cache holds the sprite last resolved) and
// keeps the draw settings scripts reach: a colour, two flags, integer
// settings, a size, a deformation mode with its threshold and a flags word.
// While active it is one of the scene's draw sources: each frame it gives
// culling its owner's world matrix, the world box of its sprite's mesh and
// the owner's layer, and the scene pass draws the sprite's mesh.
//
//   auto* r = static_cast<SpriteDrawComponent*>(GameEntity_AddComponent...);
//   SpriteDraw_AssignSprite(r, &sprite->instanceId);
//
// Main thread.
#pragma once

#include <cstdint>

#include "components/sprite.h"
#include "objects/entities/renderer_component.h"
#include "render/loop/scene_draw_sources.h"
#include "serialize/properties/property_sheet.h"
#include "services/jobs/job_queue.h"

namespace orrery {

inline constexpr const char* kSpriteDrawComponentTypeName = "SpriteDrawComponent";
// Bit 4 of the flags word: a plain switch scripts read and write.
inline constexpr uint32_t kSpriteDrawSwitchBit = 1u << 4;

class SpriteDrawComponent;

// What the scene sees of the component.
class SpriteDrawNode final : public SceneDrawSource {
public:
    explicit SpriteDrawNode(SpriteDrawComponent* owner);
    bool SceneDrawSource_Update() override;
    SharedVertexData* SceneDrawSource_Mesh() const override;
    int32_t SceneDrawSource_InstanceId() const override;
    // The sprite's texture as the main texture and the renderer's colour.
    const PropertySheet* SceneDrawSource_Sheet() const override { return &sheet_; }
    const RendererComponent* SceneDrawSource_Renderer() const override;

private:
    SpriteDrawComponent* owner_;
    PropertySheet sheet_;
    // What the sheet was last written from: it holds nothing else, so it is
    // written again only when the texture or the colour changed.
    bool sheetWritten_ = false;
    uint32_t sheetTexture_ = 0;
    float sheetColour_[4] = {};
};

// The property under which a sprite's draws carry the renderer's colour.
inline constexpr int32_t kSpriteColourPropertyId = 0x53434F4C;

class SpriteDrawComponent : public RendererComponent {
public:
    explicit SpriteDrawComponent(uint16_t label);
    ~SpriteDrawComponent() override;
    const ClassRecord* ClassDescriptor() const override;

    // Joins the scene's draw sources while active.
    void Activate() override;
    void Deactivate() override;
    // Integer setting A changed (its setter calls this with the new value).
    virtual void OnIntegerAChanged(int32_t value) { (void)value; }

    Sprite* spriteCache = nullptr;  // the sprite last resolved from spriteId
    int32_t spriteId = 0;           // 0: none
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    int32_t integerB = 0;
    // The property sheet the component draws with, or null; scripts copy it
    // out (SpriteDraw_FillFromAttached). Not owned.
    PropertySheet* attached = nullptr;
    JobHandle pendingJob;  // a job still writing the mesh; null job: none
    float size[2] = {1.0f, 1.0f};
    int32_t mode = 0;  // 0: no deformation before the mesh is handed out
    float threshold = 0.5f;
    int32_t integerC = 0;
    uint32_t flagsWord = 0;
    SpriteDrawNode node{this};
};
ClassRecord* SpriteDrawComponent_Class();

// The stored form is the project's own: the renderer's, then the sprite (a
// reference), the colour, the flags and the settings, as declared.
inline constexpr int16_t kSpriteDrawComponentVersion = 1;
template <class T>
void SpriteDrawComponent_Transfer(SpriteDrawComponent& component, T& transfer);

// The sprite the id names (0 or an id that is no sprite: none), kept in the
// cache; the change is notified.
void SpriteDraw_AssignSprite(SpriteDrawComponent* component, const int32_t* spriteId);
// The sprite of the component, resolved again (the cache follows).
Sprite* SpriteDraw_ResolveSprite(SpriteDrawComponent* component);
// What the flags and the size settings feed: the component draws its
// sprite's own mesh, so there is nothing derived to rebuild.
void SpriteDraw_RefreshFlags(SpriteDrawComponent* component);
void SpriteDraw_RefreshSize(SpriteDrawComponent* component);
// The deformation a non-zero mode asks for before the mesh is handed out:
// the component draws its sprite's mesh as it is, so none runs.
void SpriteDraw_Deform(SpriteDrawComponent* component);
// Waits on the global job system for the job the pending handle names, then
// clears the handle (job and version 0). A null job returns at once.
void SpriteDraw_FinishPendingJob(SpriteDrawComponent* component);
// The 24-byte record scripts query: the box of the drawn sprite's mesh in
// its own frame, centre then extent (three floats each), all zero without a
// sprite or a mesh with positions. The component has a single box, so the
// argument, which would choose among several, selects nothing here.
void SpriteDraw_ComputeRecord(SpriteDrawComponent* component, CenterExtentBox* out, int32_t argument);
// The render data of the drawn sprite, or null.
SpriteDrawData* SpriteDraw_GetRenderData(SpriteDrawComponent* component);

}  // namespace orrery
