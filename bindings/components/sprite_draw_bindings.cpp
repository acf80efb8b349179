/*
 * Exposes a sprite draw component to scripts as free functions that take the native component
 * first, gathered in one table for registration. Simple getters read a field directly. Setters
 * differ in how much they do: some drop an unchanged value, some store through a tracked write,
 * and some refresh flags or size afterwards, which must follow the store so that the refresh sees
 * the new value. Calls that need derived data, such as the sprite's flags or the mesh, go through
 * the component's engine functions, and the mesh call settles deformation and pending work before
 * it hands anything out.
 */
#include "bindings/components/sprite_draw_bindings.h"

#include <cmath>
#include <cstring>

#include "components/sprite_draw_component.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace script {
namespace {

// Float settings closer than this to the stored value change nothing.
constexpr float kSettingEpsilon = 1e-6f;

// The exact comparison of the notifying setters.
template <class T, class V>
bool ChangedExactly(const T& field, V value) {
    // The value is cast to the field's type before the comparison, so a value that would be stored
    // identically counts as unchanged.
    return !(field == static_cast<T>(value));  // a NaN always counts as a change
}

}  // namespace

int32_t SpriteDraw_GetIntegerA(const SpriteDrawComponent* c) { return c->settings[0]; }
void SpriteDraw_SetIntegerA(SpriteDrawComponent* c, int32_t value) {
    if (c->settings[0] == value) return;
    // The new value is in place before the hook and the notification run, so both find it already
    // stored.
    c->settings[0] = value;
    c->OnIntegerAChanged(value);
    ChangeNotify_Fire(c);
}

// The cache is refreshed first: the sprite it held may be gone.
bool SpriteDraw_UsesAuthoredGeometry(SpriteDrawComponent* c) {
    const Sprite* sprite = ::orrery::SpriteDraw_ResolveSprite(c);
    // No sprite answers true; with one, a set outline mesh bit answers false whatever the other
    // flags hold.
    return sprite == nullptr || (sprite->renderData.renderFlags & kSpriteFlagOutlineMesh) == 0;
}

ScriptObject* SpriteDraw_GetSprite(const SpriteDrawComponent* c) { return Script_ObjectFromId(c->spriteId); }
void SpriteDraw_SetSprite(SpriteDrawComponent* c, ScriptObject* sprite) {
    // The component refers to its sprite by instance id, so the wrapper is reduced to an id here,
    // and GetSprite looks the object up again from that id.
    const int32_t id = ManagedWrapper_ToInstanceId(sprite);
    ::orrery::SpriteDraw_AssignSprite(c, &id);
}

void SpriteDraw_GetColor(const SpriteDrawComponent* c, float* out) { std::memcpy(out, c->colour, sizeof c->colour); }
void SpriteDraw_SetColor(SpriteDrawComponent* c, const float* rgba) {
    // The old colour is not compared: writing the same colour again still notifies.
    std::memcpy(c->colour, rgba, sizeof c->colour);
    ChangeNotify_Fire(c);
}

bool SpriteDraw_GetFlagA(const SpriteDrawComponent* c) { return c->flagA != 0; }
void SpriteDraw_SetFlagA(SpriteDrawComponent* c, uint8_t on) {
    // Normalised first, so the comparison and the store both work on the same form of the byte.
    const uint8_t value = Script_NormaliseBool(on);
    if (!ChangedExactly(c->flagA, value)) return;
    Script_StoreTracked(c, c->flagA, value);
    ::orrery::SpriteDraw_RefreshFlags(c);
}
bool SpriteDraw_GetFlagB(const SpriteDrawComponent* c) { return c->flagB != 0; }
void SpriteDraw_SetFlagB(SpriteDrawComponent* c, uint8_t on) {
    const uint8_t value = Script_NormaliseBool(on);
    if (!ChangedExactly(c->flagB, value)) return;
    Script_StoreTracked(c, c->flagB, value);
    ::orrery::SpriteDraw_RefreshFlags(c);
}

int32_t SpriteDraw_GetIntegerB(const SpriteDrawComponent* c) { return c->integerB; }
void SpriteDraw_SetIntegerB(SpriteDrawComponent* c, int32_t value) { Script_StoreTracked(c, c->integerB, value); }

void SpriteDraw_GetSize(const SpriteDrawComponent* c, float* out) { std::memcpy(out, c->size, sizeof c->size); }
void SpriteDraw_SetSize(SpriteDrawComponent* c, const float* size) {
    std::memcpy(c->size, size, sizeof c->size);
    // Notification and size refresh run on every call, even when the given size equals the stored
    // one.
    ChangeNotify_Fire(c);
    ::orrery::SpriteDraw_RefreshSize(c);
}

int32_t SpriteDraw_GetMode(const SpriteDrawComponent* c) { return c->mode; }

float SpriteDraw_GetThreshold(const SpriteDrawComponent* c) { return c->threshold; }
void SpriteDraw_SetThreshold(SpriteDrawComponent* c, float value) {
    // With 0.5 stored, 0.5000005 is dropped (a difference of about 5e-7) while 0.50001 is stored.
    // A NaN fails the <= test and is therefore stored.
    if (std::fabs(c->threshold - value) <= kSettingEpsilon) return;
    Script_StoreTracked(c, c->threshold, value);
    ::orrery::SpriteDraw_RefreshSize(c);
}

int32_t SpriteDraw_GetIntegerC(const SpriteDrawComponent* c) { return c->integerC; }
void SpriteDraw_SetIntegerC(SpriteDrawComponent* c, int32_t value) {
    if (!ChangedExactly(c->integerC, value)) return;
    Script_StoreTracked(c, c->integerC, value);
    ::orrery::SpriteDraw_RefreshSize(c);
}

// Reads bit 4 of the word: 0x10 gives true, 0x0F gives false.
bool SpriteDraw_GetSwitch(const SpriteDrawComponent* c) { return ((c->flagsWord >> 4) & 1u) != 0; }
void SpriteDraw_SetSwitch(SpriteDrawComponent* c, uint8_t on) {
    // Clearing and then setting leaves the bits outside the mask as they were. Any nonzero byte
    // turns the switch on, and no notification is fired here.
    c->flagsWord &= ~kSpriteDrawSwitchBit;
    if (on != 0) c->flagsWord |= kSpriteDrawSwitchBit;
}

// The component's property sheet copied into the script's sheet; without
// one the script's sheet is emptied.
void SpriteDraw_FillFromAttached(SpriteDrawComponent* c, PropertySheet* out) {
    if (out == nullptr) return;
    if (c->attached == nullptr) {
        PropertySheet_Clear(out);
        return;
    }
    PropertySheet_Assign(out, c->attached);
}

void SpriteDraw_Query(SpriteDrawComponent* c, int32_t argument, CenterExtentBox* out) {
    // The result is built in a local and copied out whole, so out is not written while the
    // computation runs.
    CenterExtentBox record;
    ::orrery::SpriteDraw_ComputeRecord(c, &record, argument);
    std::memcpy(out, &record, sizeof record);
}

// The mesh the component draws, with one reference for the caller, once
// the component's pending job is done; null without a sprite.
SharedVertexData* SpriteDraw_AcquireMeshData(SpriteDrawComponent* c) {
    // Deformation comes before the job check, so a job it leaves in pendingJob is finished too
    // before the mesh is read.
    if (c->mode != 0) ::orrery::SpriteDraw_Deform(c);
    if (c->pendingJob.job != nullptr) ::orrery::SpriteDraw_FinishPendingJob(c);
    SpriteDrawData* data = ::orrery::SpriteDraw_GetRenderData(c);
    if (data == nullptr || data->meshBlock == nullptr) return nullptr;
    // The reference is added before the pointer leaves, and the caller has to give it back.
    SharedVertexData_AddRef(data->meshBlock);
    return data->meshBlock;
}

// Forwarded unchanged to the component's own operation that finishes the
// job still writing its mesh.
inline constexpr auto& SpriteDraw_Forward = ForwardingStub<&::orrery::SpriteDraw_FinishPendingJob>::Call;

}  // namespace script

namespace {

// A function above reaches scripts through this table only if it is listed here.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetIntegerA),    ORRERY_SCRIPT_ENTRY(SpriteDraw_SetIntegerA),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_UsesAuthoredGeometry),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetSprite),      ORRERY_SCRIPT_ENTRY(SpriteDraw_SetSprite),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetColor),       ORRERY_SCRIPT_ENTRY(SpriteDraw_SetColor),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetFlagA),       ORRERY_SCRIPT_ENTRY(SpriteDraw_SetFlagA),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetFlagB),       ORRERY_SCRIPT_ENTRY(SpriteDraw_SetFlagB),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetIntegerB),    ORRERY_SCRIPT_ENTRY(SpriteDraw_SetIntegerB),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_FillFromAttached), ORRERY_SCRIPT_ENTRY(SpriteDraw_Query),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetSize),        ORRERY_SCRIPT_ENTRY(SpriteDraw_SetSize),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetMode),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetThreshold),   ORRERY_SCRIPT_ENTRY(SpriteDraw_SetThreshold),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetIntegerC),    ORRERY_SCRIPT_ENTRY(SpriteDraw_SetIntegerC),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_GetSwitch),      ORRERY_SCRIPT_ENTRY(SpriteDraw_SetSwitch),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_AcquireMeshData),
    ORRERY_SCRIPT_ENTRY(SpriteDraw_Forward),
};

}  // namespace

BindingTable SpriteDraw_Bindings() { return kBindings; }

void SpriteDraw_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
