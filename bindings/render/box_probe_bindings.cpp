/*
 * Gives scripts access to box probes: their settings, textures, render requests and the manager's
 * defaults. Setters differ in what follows the store: some only write the field, some fire a
 * change notification, and mode or texture changes mark the probe dirty. Textures are kept as
 * instance ids and turned back into objects when read. Every entry point is listed in one table,
 * which is handed out or registered as a whole.
 */
#include "bindings/render/box_probe_bindings.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "gfx/texture_base.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera_list.h"
#include "render/probes/box_probe_component.h"
#include "render/probes/environment_probe_manager.h"
#include "render/probes/probe_capture.h"
#include "render/probes/texture_decode.h"
#include "scripting/entry_point_shapes.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace script {
namespace {

// These are reported as the log record's line in place of __LINE__, so they stay the same when
// code in this file moves.
constexpr int32_t kNegativePriorityLine = 249;
constexpr int32_t kAssignedInCustomModeLine = 349;
constexpr int32_t kCustomMode = 2;

// The probe must not be null: its instance id goes into the record, which ties the message to that
// object.
void Warn(const BoxProbeComponent* probe, const char* message, int32_t line, int32_t kind) {
    LogRecord record;
    record.message = message;
    record.file = __FILE__;
    record.line = line;
    record.kind = kind;
    record.instanceId = probe->instanceId;
    LogReport(record);
}

// Compare, store, then notify.
template <class T>
void StoreThenNotify(BoxProbeComponent* probe, T& field, T value) {
    // Setting the current value again fires nothing. The store comes before the notification so
    // that whoever reacts to it reads the new value. Field and value share one template type, so
    // the argument must have exactly the field's type.
    if (field == value) return;
    field = value;
    ChangeNotify_Fire(probe);
}

// Mode and refresh-mode changes may start a capture.
void StoreThenMarkDirty(BoxProbeComponent* probe, int32_t& field, int32_t value) {
    // The early return keeps a script that assigns the same mode every frame from marking the
    // probe dirty each time.
    if (field == value) return;
    field = value;
    BoxProbe_MarkDirty(probe);
}

// A texture id as the probe keeps it: the object's id, 0 for none.
int32_t IdOf(const EngineObject* object) { return object != nullptr ? object->instanceId : 0; }

// A texture field given by script: stored when it changes, which marks the
// probe dirty and refreshes its record.
void StoreTexture(BoxProbeComponent* probe, int32_t& field, const EngineObject* texture) {
    // Textures are compared by id, so null becomes 0: clearing an already empty field does
    // nothing, while clearing a set one goes through the full update.
    const int32_t id = IdOf(texture);
    if (field == id) return;
    field = id;
    BoxProbe_MarkDirty(probe);
    // Comes after the store, so the registration is refreshed from a probe that already holds the
    // new id.
    ProbeManager_UpdateRegistration(EnvironmentProbeManager_Get(), probe, probe->recordIndex);
}

// The cast yields null when the id names an object that is not a texture, so users of the result
// must accept null.
const TextureBase* TextureOf(int32_t id) { return dynamic_cast<const TextureBase*>(ResolveInstanceId(&id)); }

}  // namespace

// Modes and plain settings.
void BoxProbe_SetKind(BoxProbeComponent* p, int32_t kind) { p->captureType = kind; }
int32_t BoxProbe_GetMode(const BoxProbeComponent* p) { return p->mode; }
void BoxProbe_SetMode(BoxProbeComponent* p, int32_t mode) { StoreThenMarkDirty(p, p->mode, mode); }
void BoxProbe_SetRefreshMode(BoxProbeComponent* p, int32_t mode) { StoreThenMarkDirty(p, p->refreshMode, mode); }
int32_t BoxProbe_GetSettingJ(const BoxProbeComponent* p) { return p->timeSlicingMode; }
// Unlike the two mode setters above, this one notifies but does not mark the probe dirty.
void BoxProbe_SetSettingJ(BoxProbeComponent* p, int32_t value) { StoreThenNotify(p, p->timeSlicingMode, value); }
int32_t BoxProbe_GetResolution(const BoxProbeComponent* p) { return p->resolution; }
void BoxProbe_SetResolution(BoxProbeComponent* p, int32_t value) { StoreThenNotify(p, p->resolution, value); }
int32_t BoxProbe_GetPriority(const BoxProbeComponent* p) { return p->importance; }
// A negative priority is warned about and stored as 0.
void BoxProbe_SetPriority(BoxProbeComponent* p, int32_t value) {
    // A value of -5 logs the warning and stores 0; the return keeps the store below from
    // overwriting that 0.
    if (value < 0) {
        Warn(p, "A box probe's priority cannot be negative; 0 is used", kNegativePriorityLine, kLogKindWarning);
        p->importance = 0;
        return;
    }
    p->importance = static_cast<int16_t>(value);
}
// The byte count comes from the probe's own array, so the caller's buffer must hold as many floats
// as boxSize. The centre and colour accessors below work the same way.
void BoxProbe_GetSize(const BoxProbeComponent* p, float* out) { std::memcpy(out, p->boxSize, sizeof p->boxSize); }
// A plain store: neither a notification nor a dirty mark follows, in contrast to the resolution
// and mode setters.
void BoxProbe_SetSize(BoxProbeComponent* p, const float* v) { std::memcpy(p->boxSize, v, sizeof p->boxSize); }
void BoxProbe_GetCenter(const BoxProbeComponent* p, float* out) {
    std::memcpy(out, p->boxOffset, sizeof p->boxOffset);
}
void BoxProbe_SetCenter(BoxProbeComponent* p, const float* v) { std::memcpy(p->boxOffset, v, sizeof p->boxOffset); }
float BoxProbe_GetNearPlane(const BoxProbeComponent* p) { return p->nearClip; }
void BoxProbe_SetNearPlane(BoxProbeComponent* p, float v) { p->nearClip = v; }
float BoxProbe_GetFarPlane(const BoxProbeComponent* p) { return p->farClip; }
void BoxProbe_SetFarPlane(BoxProbeComponent* p, float v) { p->farClip = v; }
float BoxProbe_GetDistanceValue(const BoxProbeComponent* p) { return p->shadowDistance; }
void BoxProbe_SetDistanceValue(BoxProbeComponent* p, float v) { p->shadowDistance = v; }
void BoxProbe_SetLayerMask(BoxProbeComponent* p, uint32_t mask) { p->cullingMask = mask; }
int32_t BoxProbe_GetClearMode(const BoxProbeComponent* p) { return p->clearMode; }
void BoxProbe_SetClearMode(BoxProbeComponent* p, int32_t mode) { p->clearMode = mode; }
void BoxProbe_GetBackgroundColor(const BoxProbeComponent* p, float* out) {
    std::memcpy(out, p->backgroundColor, sizeof p->backgroundColor);
}
void BoxProbe_SetBackgroundColor(BoxProbeComponent* p, const float* rgba) {
    std::memcpy(p->backgroundColor, rgba, sizeof p->backgroundColor);
}
float BoxProbe_GetIntensity(const BoxProbeComponent* p) { return p->intensity; }
void BoxProbe_SetIntensity(BoxProbeComponent* p, float v) { p->intensity = v; }
float BoxProbe_GetBlendRange(const BoxProbeComponent* p) { return p->blendDistance; }
// The only float setting here that notifies when it changes; the clip planes, distance value and
// intensity are just stored.
void BoxProbe_SetBlendRange(BoxProbeComponent* p, float v) { StoreThenNotify(p, p->blendDistance, v); }
bool BoxProbe_GetFlagP(const BoxProbeComponent* p) { return p->hdr; }
// Flags arrive from scripts as a byte, and any nonzero value counts as true: 2 is stored as true,
// not as 2.
void BoxProbe_SetFlagP(BoxProbeComponent* p, uint8_t on) { p->hdr = on != 0; }
bool BoxProbe_GetFlagQ(const BoxProbeComponent* p) { return p->boxProjection; }
void BoxProbe_SetFlagQ(BoxProbeComponent* p, uint8_t on) { p->boxProjection = on != 0; }
bool BoxProbe_GetFlagR(const BoxProbeComponent* p) { return p->reservedFlag; }
void BoxProbe_SetFlagR(BoxProbeComponent* p, uint8_t on) { p->reservedFlag = on != 0; }

// The world box: centre and extents.
void BoxProbe_GetWorldBounds(const BoxProbeComponent* p, float* out) {
    CenterExtentBox box;
    EnvironmentProbe_GetWorldBox(p, &box);
    // Copies the first six floats of the box, so CenterExtentBox must begin with the centre's
    // three and then the extents' three. Centre (1, 2, 3) with extents (4, 5, 6) comes out as 1 to
    // 6.
    std::memcpy(out, &box, 6 * sizeof(float));
}

// Textures. The assigned texture is the capture destination of a realtime
// probe, kept by instance id so that a destroyed texture leaves nothing
// dangling; custom probes (mode 2) refuse it.
ScriptObject* BoxProbe_GetTextureA(const BoxProbeComponent* p) { return Script_ObjectFromId(p->bakedTexture); }
ScriptObject* BoxProbe_GetTextureB(const BoxProbeComponent* p) { return Script_ObjectFromId(p->customTexture); }
// Both texture setters share StoreTexture, so a change to either one marks the probe dirty and
// updates its registration.
void BoxProbe_SetTextureA(BoxProbeComponent* p, EngineObject* t) { StoreTexture(p, p->bakedTexture, t); }
void BoxProbe_SetTextureB(BoxProbeComponent* p, EngineObject* t) { StoreTexture(p, p->customTexture, t); }
ScriptObject* BoxProbe_GetAssignedTexture(const BoxProbeComponent* p) {
    return Script_ObjectFromId(p->targetTexture);
}
void BoxProbe_SetAssignedTexture(BoxProbeComponent* p, EngineObject* texture) {
    // The mode is checked only at this moment. A refused call keeps the earlier assigned texture,
    // and a later switch to custom mode does not clear it either.
    if (p->mode == kCustomMode) {
        Warn(p, "A custom box probe takes no realtime texture", kAssignedInCustomModeLine, kLogKindValueWarning);
        return;
    }
    // Only the id is stored, without the dirty mark and registration update that the other two
    // textures get. Null stores 0, which removes the assignment.
    p->targetTexture = IdOf(texture);
}
// The choice among the probe's textures is left to BoxProbe_ResolveTexture. The decode values
// below use the same call, so both describe the same texture.
ScriptObject* BoxProbe_GetActiveTexture(const BoxProbeComponent* p) {
    return Script_ObjectFromId(BoxProbe_ResolveTexture(p));
}
void BoxProbe_GetDecodeValues(const BoxProbeComponent* p, float* out) {
    Texture_ComputeDecodeValues(out, TextureOf(BoxProbe_ResolveTexture(p)), p->intensity);
}

// Renders on request.
bool BoxProbe_HasCompletedRender(const BoxProbeComponent* p, int32_t renderId) {
    // Any id up to the last capture counts as completed: with lastCaptureFrame at 12, ids 10 and
    // 12 answer true and 13 answers false.
    return renderId <= p->lastCaptureFrame;
}
// A null target is passed on as id 0, the same value that stands for no texture elsewhere here.
int32_t BoxProbe_Render(BoxProbeComponent* p, int32_t timeSlicing, EngineObject* target) {
    return ProbeManager_RenderProbe(p, timeSlicing, IdOf(target));
}

// The capture size limits and the manager's default texture.
void BoxProbe_StaticOperation() { ProbeRender_StaticOperation(); }
void BoxProbe_UpdateManager() {
    // Without a manager there is no item list to update, and the call does nothing.
    if (EnvironmentProbeManager* manager = EnvironmentProbeManager_Get()) ItemList_UpdateWithCullParams(&manager->cullItems);
}
// Both limits are read from the capture code's constants, so a change there reaches scripts
// without an edit here.
int32_t BoxProbe_GetConstant16() { return kProbeCaptureMinSize; }
int32_t BoxProbe_GetConstant2048() { return kProbeCaptureMaxSize; }
void BoxProbe_GetDefaultDecodeValues(float* out) {
    const EnvironmentProbeManager* manager = EnvironmentProbeManager_Get();
    // Also runs without a manager: the null pointer is passed on to the texture lookup, and an
    // intensity of 1.0 replaces the manager's default.
    Texture_ComputeDecodeValues(out, ProbeManager_DefaultTexture(manager),
                                manager != nullptr ? manager->defaultIntensity : 1.0f);
}
// The lookup gives an object rather than an id, so the result is wrapped directly instead of going
// through Script_ObjectFromId as the probe's own textures do.
ScriptObject* BoxProbe_GetDefaultTexture() { return ObjectResult(ProbeManager_DefaultTexture(EnvironmentProbeManager_Get())); }

}  // namespace script

namespace {

// A function above is registered only if it has a row here, so a new entry point needs both its
// definition and its row.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetKind),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetMode),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetMode),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetRefreshMode),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetSettingJ),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetSettingJ),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetResolution),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetResolution),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetPriority),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetPriority),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetSize),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetSize),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetCenter),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetCenter),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetNearPlane),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetNearPlane),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetFarPlane),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetFarPlane),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetDistanceValue),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetDistanceValue),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetLayerMask),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetClearMode),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetClearMode),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetBackgroundColor),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetBackgroundColor),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetIntensity),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetIntensity),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetBlendRange),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetBlendRange),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetFlagP),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetFlagP),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetFlagQ),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetFlagQ),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetFlagR),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetFlagR),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetWorldBounds),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetTextureA),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetTextureB),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetTextureA),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetTextureB),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetAssignedTexture),
    ORRERY_SCRIPT_ENTRY(BoxProbe_SetAssignedTexture),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetActiveTexture),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetDecodeValues),
    ORRERY_SCRIPT_ENTRY(BoxProbe_HasCompletedRender),
    ORRERY_SCRIPT_ENTRY(BoxProbe_Render),
    ORRERY_SCRIPT_ENTRY(BoxProbe_StaticOperation),
    ORRERY_SCRIPT_ENTRY(BoxProbe_UpdateManager),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetConstant16),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetConstant2048),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetDefaultDecodeValues),
    ORRERY_SCRIPT_ENTRY(BoxProbe_GetDefaultTexture),
};

}  // namespace

// Hands out the same array that the function below registers. The array has static storage, so it
// outlives both calls.
BindingTable BoxProbe_Bindings() { return kBindings; }

void BoxProbe_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
