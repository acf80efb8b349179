/*
 * Gives scripts the camera's plain settings, from clip planes, masks and flags to the viewport,
 * axis, sort order and stereo values. Where a bad number would do harm, a setter raises a script
 * error before it stores; after that it writes the field itself or hands the value to the camera
 * function in the enclosing namespace. Some fields notify on change through StoreThenNotify or
 * NotifyThenStore, and others are written silently. A few setters have follow-up work that must
 * come after the store: marking the projection dirty, refreshing the aspect, or placing the camera
 * again in the shared render loop record.
 */
#include "bindings/render/camera_property_bindings.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/camera/camera.h"
#include "render/camera/camera_render_path.h"
#include "gfx/stereo/xr_device.h"
#include "render/camera/ordered_camera_list.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {

// Shared by the normalised viewport setter below and the pixel rectangle setter of the matrix
// bindings. It refuses NaN only; infinite components pass.
void Camera_RequireNumericViewport(const float* rect) {
    for (int i = 0; i < 4; ++i) {
        if (!std::isnan(rect[i])) continue;
        ScriptError error{};
        // All four components go into the message, so the script's author can see which of them
        // was NaN.
        Script_MakeArgumentError(&error, "The camera viewport (%g, %g, %g, %g) is not a number", rect[0], rect[1],
                                 rect[2], rect[3]);
        // Callers store right after this check without testing a result, so they rely on the raise
        // to end the call.
        Script_RaiseIfPending(error);
    }
}

namespace script {
namespace {

// An axis no longer than this cannot be normalised and becomes (0, 0, 1).
constexpr float kAxisMinLength = 1e-5f;
constexpr uint16_t kLayerDistancesLabel = 77;
// Both limits are inclusive. They are also spelled out in the error text of Camera_SetClearMode,
// which has to change with them.
constexpr int32_t kCameraClearModeFirst = 1;
constexpr int32_t kCameraClearModeLast = 4;

// Compare; when different store, then notify.
template <class T, class V>
void StoreThenNotify(Camera* c, T& field, V value) {
    // The value is converted to the field's type before the comparison, so the test is against
    // what would really be stored.
    if (field == static_cast<T>(value)) return;
    field = static_cast<T>(value);
    // The field already holds the new value when the notification runs.
    ChangeNotify_Fire(c);
}

// Compare; when different notify, then store.
template <class T, class V>
void NotifyThenStore(Camera* c, T& field, V value) {
    if (field == static_cast<T>(value)) return;
    // The opposite order to StoreThenNotify: the notification still finds the old value in the
    // field. Exchanging one helper for the other changes what a listener reads.
    ChangeNotify_Fire(c);
    field = static_cast<T>(value);
}

// Scripts pass a boolean as a byte. Normalising it before the comparison keeps two different
// non-zero bytes, such as 1 and 255, from counting as a change.
uint8_t Bool(uint8_t byte) { return Script_NormaliseBool(byte); }

}  // namespace

// Clip planes, field of view and the mode setting.
float Camera_GetNearPlane(const Camera* c) { return c->nearClip; }
float Camera_GetFarPlane(const Camera* c) { return c->farClip; }
// A non-finite plane would make every matrix of the camera NaN. A near plane
// at or past the far one, or below 0 in perspective, is kept: the camera
// then does not render, and scripts set the two planes one after the other.
void Camera_SetNearPlane(Camera* c, float value) {
    // Raised before the store, so a refused value leaves the old plane in place.
    Script_RequireFinite(value, "nearPlane");
    ::orrery::Camera_StoreNearPlane(c, value);
}
// Not compared with the near plane here either, so scripts may move the two planes in whichever
// order they like.
void Camera_SetFarPlane(Camera* c, float value) {
    Script_RequireFinite(value, "farPlane");
    ::orrery::Camera_StoreFarPlane(c, value);
}
// Asks Camera_GetFieldOfViewXR instead of reading the field, so the answer need not be the angle
// last set.
float Camera_GetFieldOfView(Camera* c) { return ::orrery::Camera_GetFieldOfViewXR(c); }
// An infinite angle is clamped as any other; a NaN one passes every clamp.
void Camera_SetFieldOfView(Camera* c, float value) {
    Script_RequireNumber(value, "fieldOfView");
    ::orrery::Camera_StoreFieldOfView(c, value);
}
// This is the path as requested; Camera_GetEffectiveMode answers the resolved one, which can
// differ.
int32_t Camera_GetModeSetting(const Camera* c) { return c->renderingPath; }
void Camera_SetModeSetting(Camera* c, int32_t value) { StoreThenNotify(c, c->renderingPath, value); }
int32_t Camera_GetEffectiveMode(Camera* c) { return ::orrery::Camera_ResolveMode(c); }
void Camera_Reset(Camera* c) { ::orrery::Camera_Reset(c); }
bool Camera_GetFlagP(const Camera* c) { return c->allowHdr != 0; }
// P is the HDR permission and Q the multisampling one. Writing the value already held sends no
// notification.
void Camera_SetFlagP(Camera* c, uint8_t on) { StoreThenNotify(c, c->allowHdr, Bool(on)); }
bool Camera_GetFlagQ(const Camera* c) { return c->allowMultisampling != 0; }
void Camera_SetFlagQ(Camera* c, uint8_t on) { StoreThenNotify(c, c->allowMultisampling, Bool(on)); }

// Flags, sizes and plain settings.
bool Camera_GetResolutionScaling(const Camera* c) { return ::orrery::Camera_UsesResolutionScaling(c); }
// Stores only the camera's own permission. The getter asks Camera_UsesResolutionScaling, which
// need not echo this flag.
void Camera_SetResolutionScaling(Camera* c, uint8_t on) { StoreThenNotify(c, c->allowDynamicResolution, Bool(on)); }
bool Camera_GetFlagG(const Camera* c) { return c->forceIntermediateTarget != 0; }
void Camera_SetFlagG(Camera* c, uint8_t on) { StoreThenNotify(c, c->forceIntermediateTarget, Bool(on)); }
float Camera_GetOrthographicSize(const Camera* c) { return c->orthographicSize; }
void Camera_SetOrthographicSize(Camera* c, float value) {
    // Zero and negative sizes pass this check; it stops NaN and the infinities.
    Script_RequireFinite(value, "orthographicSize");
    ::orrery::Camera_StoreOrthographicSize(c, value);
}
bool Camera_GetOrthographic(const Camera* c) { return c->orthographic != 0; }
// Handed to the camera's own function, unlike flags such as Camera_SetFlagD that are written
// straight into their field.
void Camera_SetOrthographic(Camera* c, uint8_t on) { ::orrery::Camera_SetOrthographic(c, on != 0); }
int32_t Camera_GetIntegerC(const Camera* c) { return c->integerSettingC; }
void Camera_SetIntegerC(Camera* c, int32_t value) { c->integerSettingC = value; }
bool Camera_GetFlagD(const Camera* c) { return c->sphericalLayerCulling != 0; }
void Camera_SetFlagD(Camera* c, uint8_t on) { c->sphericalLayerCulling = Bool(on); }
bool Camera_GetFlagE(const Camera* c) { return c->cullingVariant != 0; }
void Camera_SetFlagE(Camera* c, uint8_t on) { c->cullingVariant = Bool(on); }
bool Camera_GetFlagH(const Camera* c) { return c->reserved4 != 0; }
void Camera_SetFlagH(Camera* c, uint8_t on) { c->reserved4 = Bool(on); }
int32_t Camera_GetIntegerI(const Camera* c) { return c->cameraKind; }
void Camera_SetIntegerI(Camera* c, int32_t value) { c->cameraKind = value; }
// Scripts see the mask's 32 bits as a signed integer, so a mask with all bits set reads as -1, and
// writing -1 sets them all.
int32_t Camera_GetIntegerA(const Camera* c) { return static_cast<int32_t>(c->cullingMask); }
void Camera_SetIntegerA(Camera* c, int32_t value) { StoreThenNotify(c, c->cullingMask, static_cast<uint32_t>(value)); }
int32_t Camera_GetIntegerB(const Camera* c) { return static_cast<int32_t>(c->secondaryMask); }
void Camera_SetIntegerB(Camera* c, int32_t value) {
    StoreThenNotify(c, c->secondaryMask, static_cast<uint32_t>(value));
}
int32_t Camera_GetClearMode(const Camera* c) { return c->clearFlags; }
// The clear step knows modes 1 to 4 only; another would leave the target
// as the last frame left it.
void Camera_SetClearMode(Camera* c, int32_t value) {
    // 1 and 4 are accepted, while 0 and 5 raise an error and leave the old mode stored.
    if (value < kCameraClearModeFirst || value > kCameraClearModeLast) {
        ScriptError error{};
        Script_MakeOutOfRangeError(&error, "The clear mode %d is outside 1..4", value);
        Script_RaiseIfPending(error);
    }
    StoreThenNotify(c, c->clearFlags, value);
}
int32_t Camera_GetEventFlags(const Camera* c) { return static_cast<int32_t>(c->eventFlags); }
// The bits go through Camera_ApplyEventFlags and not straight into the field; the cast to unsigned
// keeps every bit.
void Camera_SetEventFlags(Camera* c, int32_t value) {
    ::orrery::Camera_ApplyEventFlags(c, static_cast<uint32_t>(value));
}
// Copies the whole field, so out needs room for as many floats as velocity has.
void Camera_GetReadOnlyVector(const Camera* c, float* out) { std::memcpy(out, c->velocity, sizeof(c->velocity)); }

// The axis.
int32_t Camera_GetAxisMode(const Camera* c) { return c->projectDefaultMode; }
void Camera_SetAxisMode(Camera* c, int32_t value) {
    c->projectDefaultMode = value;
    // Both axis setters clear this mark, and Camera_ResetAxis sets it again.
    c->projectDefaultsSet = 0;
}
void Camera_GetAxis(const Camera* c, float* out) {
    std::memcpy(out, c->projectDefaultVector, sizeof(c->projectDefaultVector));
}
// Stores the direction only. An axis of (0, 3, 4) has length 5 and is kept as (0, 0.6, 0.8), so
// Camera_GetAxis does not return the length the script passed.
void Camera_SetAxis(Camera* c, const float* axis) {
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    float* v = c->projectDefaultVector;
    // Guards the division against a length at or near zero. A NaN length fails the comparison too
    // and ends in the fallback axis.
    if (length > kAxisMinLength) {
        for (int i = 0; i < 3; ++i) v[i] = axis[i] / length;
    } else {
        v[0] = v[1] = 0.0f;
        v[2] = 1.0f;
    }
    c->projectDefaultsSet = 0;
}
// Changes the mark only. The mode and the vector stay in their fields, so the getters go on
// returning what was last stored there.
void Camera_ResetAxis(Camera* c) { c->projectDefaultsSet = 1; }

// Order and aspect.
float Camera_GetOrderValue(const Camera* c) { return c->orderValue; }
// The render loop sorts its cameras by this value: a NaN one has no place
// in that order. An infinite one sorts first or last.
void Camera_SetOrderValue(Camera* c, float value) {
    Script_RequireNumber(value, "orderValue");
    // Must come before the list is updated below, since the camera's new place depends on the
    // stored value.
    NotifyThenStore(c, c->orderValue, value);
    // The ordered list keeps its cameras sorted on insertion: an active camera
    // takes its place again, also when the value did not change.
    if (Component_IsActiveAndEnabled(c)) {
        // Taken out first so that the camera is not listed twice. With cameras at 0, 1 and 2,
        // giving the first one 1.5 removes it and puts it back between the other two. A camera
        // that is not active and enabled is left out of this step.
        CameraList_Remove(&g_renderLoopRecord, c);
        CameraList_Add(&g_renderLoopRecord, c);
    }
}
float Camera_GetAspect(const Camera* c) { return c->aspect; }
void Camera_SetAspect(Camera* c, float value) {
    Script_RequireFinite(value, "aspect");
    c->aspect = value;
    // Both matrices depend on the aspect, so both are marked; marking one alone would leave the
    // other built from the old value.
    c->projectionDirty = c->nonObliqueDirty = 1;
    // While this is 0, Camera_SetDisplayIndex skips its refresh, so the aspect a script chose
    // survives a change of display.
    c->aspectIsAutomatic = 0;
    // The lens fit depends on the aspect, so it runs after the new one is stored.
    if (c->projectionMode == kProjectionPhysical) ::orrery::Camera_ApplyLensFit(c);
}
// Calls the refresh whatever aspectIsAutomatic says, where Camera_SetDisplayIndex calls it only
// while that flag is set.
void Camera_RestoreAutomaticAspect(Camera* c) { ::orrery::Camera_RefreshAutomaticAspect(c); }

// Layer distances: the script reads the camera's own 32 floats through a
// borrowed view and writes at most as many as its array holds.
void Camera_GetLayerDistances(Camera* c, ScriptOutArray* out) {
    LabeledArray<float> view;
    LabeledArray_Init(view, kLayerDistancesLabel);
    // Points at the camera's own array. Nothing is copied into the view, and the camera keeps
    // ownership of the floats.
    view.data = c->layerCullDistances;
    view.count = kCameraLayerCount;
    // The capacity moved up by one bit, with the lowest bit set: 32 gives 65.
    view.capacityWord = kCameraLayerCount * 2 + 1;
    BindingArray_EndWrite(&view, out, 0);
}
void Camera_SetLayerDistances(Camera* c, const ScriptArraySpan* values) {
    // A missing or empty array is ignored without an error. The count test also keeps a negative
    // count from turning into a huge size in the cast below.
    if (values == nullptr || values->data == nullptr || values->count <= 0) return;
    // Ten values replace entries 0 to 9 and leave 10 to 31 as they were; of forty values only the
    // first 32 are used.
    const int32_t n = values->count < kCameraLayerCount ? values->count : kCameraLayerCount;
    std::memcpy(c->layerCullDistances, values->data, static_cast<size_t>(n) * sizeof(float));
}

// Colour, viewport and display.
void Camera_GetBackgroundColor(const Camera* c, float* out) {
    std::memcpy(out, c->backgroundColor, sizeof(c->backgroundColor));
}
void Camera_SetBackgroundColor(Camera* c, const float* rgba) { ::orrery::Camera_StoreBackgroundColor(c, rgba); }
void Camera_GetNormalizedViewport(const Camera* c, float* out) {
    std::memcpy(out, c->normalizedViewport, sizeof(c->normalizedViewport));
}
void Camera_SetNormalizedViewport(Camera* c, const float* rect) {
    // Checked before the store, so a refused rectangle leaves the old viewport in place.
    Camera_RequireNumericViewport(rect);
    ::orrery::Camera_StoreNormalizedViewport(c, rect);
}
int32_t Camera_GetDisplayIndex(const Camera* c) { return c->targetDisplay; }
void Camera_SetDisplayIndex(Camera* c, int32_t value) {
    StoreThenNotify(c, c->targetDisplay, value);
    // Follows the store so that the refresh works from the new display index. It also runs when
    // the index did not change.
    if (c->aspectIsAutomatic) ::orrery::Camera_RefreshAutomaticAspect(c);
}

// The linked object and its name.
void Camera_SetLinkedObject(Camera* c, const EngineObject* object, const ScriptStringView* name) {
    // Holds the script's string as text for the length of this call; the tag is assigned from it
    // before it goes.
    ScriptTextArg text(name);
    // The link is an instance id and not a pointer, so the camera neither owns the object nor
    // keeps it alive. An id of 0 means no object.
    c->replacementShaderId = object != nullptr ? object->instanceId : 0;
    // The tag is stored even when the object is null; Camera_ClearLinkedObject empties both.
    ShortString_Assign(c->replacementShaderTag, text.c_str(), text.size());
}
void Camera_ClearLinkedObject(Camera* c) {
    c->replacementShaderId = 0;
    ShortString_Clear(c->replacementShaderTag);
}

// Projection mode.
int32_t Camera_GetProjectionMode(const Camera* c) { return c->projectionMode; }
// The lens model has no flag of its own: it is on exactly while the projection mode is the
// physical one.
bool Camera_IsLensModel(const Camera* c) { return c->projectionMode == kProjectionPhysical; }

// Stereo.
float Camera_GetStereoValueA(const Camera* c) { return ::orrery::Camera_GetViewScalar(c); }
// Written as given, while the getter asks Camera_GetViewScalar and so need not return this number.
// Value B is read straight from its field.
void Camera_SetStereoValueA(Camera* c, float value) { c->viewScalar = value; }
float Camera_GetStereoValueB(const Camera* c) { return c->auxiliaryScalar; }
void Camera_SetStereoValueB(Camera* c, float value) { c->auxiliaryScalar = value; }
int32_t Camera_GetStereoMode(const Camera* c) { return c->stereoEyeMask; }
void Camera_SetStereoMode(Camera* c, int32_t value) {
    // No change notification is fired for this field; the hook below is what reports the request.
    if (c->stereoEyeMask != value) c->stereoEyeMask = value;
    // The stereo render side learns of every request, changed or not.
    g_cameraHooks.Call(&CameraHooks::stereoCameraChanged, c);
}
// Takes no value, so this entry can set the flag but not clear it.
void Camera_SetStereoFlag(Camera* c) { c->eyeProjectionIsImplicit = 1; }
bool Camera_IsStereoRenderable(const Camera* c) {
    // The device pointer is tested first because XrDevice_IsActive is called on it. Without a
    // device, with an inactive one or with an empty eye mask, the camera is judged as a non-stereo
    // one.
    const bool stereo = g_xrDevice != nullptr && XrDevice_IsActive(g_xrDevice) && c->stereoEyeMask != 0;
    return ::orrery::Camera_IsRenderable(c, stereo);
}
int32_t Camera_GetDeviceEye(const Camera* c) { return ::orrery::Camera_GetDeviceEye(c); }
// A camera without a record answers the default value, so a script needs no separate test for that
// case.
void Camera_GetKeyedValue(const Camera* c, int32_t* out) {
    *out = c->keyedRecord != nullptr ? c->keyedRecord->value : kCameraDefaultKeyedValue;
}
// An unknown key, or no registry, leaves the camera without a record.
void Camera_SetKeyedValue(Camera* c, const int32_t* key) {
    // The camera keeps a pointer to the registry's record, not a copy, so the record must outlive
    // the camera's use of it.
    c->keyedRecord = g_cameraKeyedRecordRegistry != nullptr ? g_cameraKeyedRecordRegistry->Lookup(*key) : nullptr;
}
bool Camera_GetReadOnlyFlagJ(const Camera* c) { return c->readOnlyFlagJ != 0; }
bool Camera_GetFlagK(const Camera* c) { return c->flagK != 0; }
// Written silently, like flags D, E and H.
void Camera_SetFlagK(Camera* c, uint8_t on) { c->flagK = Bool(on); }
// The cameras the render loop walks.
int32_t Camera_GetCount() { return static_cast<int32_t>(g_renderLoopRecord.orderedCameraIds.count); }

}  // namespace script

namespace {

// The two layer distance entries declare argument 1, counted from 0 with the camera first, as an
// array of floats. That has to match the functions, which treat the data as floats without a check
// of their own.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Camera_GetNearPlane),
    ORRERY_SCRIPT_ENTRY(Camera_GetFarPlane),
    ORRERY_SCRIPT_ENTRY(Camera_SetNearPlane),
    ORRERY_SCRIPT_ENTRY(Camera_SetFarPlane),
    ORRERY_SCRIPT_ENTRY(Camera_GetFieldOfView),
    ORRERY_SCRIPT_ENTRY(Camera_SetFieldOfView),
    ORRERY_SCRIPT_ENTRY(Camera_GetModeSetting),
    ORRERY_SCRIPT_ENTRY(Camera_SetModeSetting),
    ORRERY_SCRIPT_ENTRY(Camera_GetEffectiveMode),
    ORRERY_SCRIPT_ENTRY(Camera_Reset),
    ORRERY_SCRIPT_ENTRY(Camera_GetFlagP),
    ORRERY_SCRIPT_ENTRY(Camera_SetFlagP),
    ORRERY_SCRIPT_ENTRY(Camera_GetFlagQ),
    ORRERY_SCRIPT_ENTRY(Camera_SetFlagQ),
    ORRERY_SCRIPT_ENTRY(Camera_GetResolutionScaling),
    ORRERY_SCRIPT_ENTRY(Camera_SetResolutionScaling),
    ORRERY_SCRIPT_ENTRY(Camera_GetFlagG),
    ORRERY_SCRIPT_ENTRY(Camera_SetFlagG),
    ORRERY_SCRIPT_ENTRY(Camera_GetOrthographicSize),
    ORRERY_SCRIPT_ENTRY(Camera_SetOrthographicSize),
    ORRERY_SCRIPT_ENTRY(Camera_GetOrthographic),
    ORRERY_SCRIPT_ENTRY(Camera_SetOrthographic),
    ORRERY_SCRIPT_ENTRY(Camera_GetIntegerC),
    ORRERY_SCRIPT_ENTRY(Camera_SetIntegerC),
    ORRERY_SCRIPT_ENTRY(Camera_GetAxisMode),
    ORRERY_SCRIPT_ENTRY(Camera_SetAxisMode),
    ORRERY_SCRIPT_ENTRY(Camera_GetAxis),
    ORRERY_SCRIPT_ENTRY(Camera_SetAxis),
    ORRERY_SCRIPT_ENTRY(Camera_ResetAxis),
    ORRERY_SCRIPT_ENTRY(Camera_GetOrderValue),
    ORRERY_SCRIPT_ENTRY(Camera_SetOrderValue),
    ORRERY_SCRIPT_ENTRY(Camera_GetAspect),
    ORRERY_SCRIPT_ENTRY(Camera_SetAspect),
    ORRERY_SCRIPT_ENTRY(Camera_RestoreAutomaticAspect),
    ORRERY_SCRIPT_ENTRY(Camera_GetReadOnlyVector),
    ORRERY_SCRIPT_ENTRY(Camera_GetIntegerA),
    ORRERY_SCRIPT_ENTRY(Camera_SetIntegerA),
    ORRERY_SCRIPT_ENTRY(Camera_GetIntegerB),
    ORRERY_SCRIPT_ENTRY(Camera_SetIntegerB),
    ORRERY_SCRIPT_ENTRY(Camera_GetFlagD),
    ORRERY_SCRIPT_ENTRY(Camera_SetFlagD),
    ORRERY_SCRIPT_ENTRY(Camera_GetIntegerI),
    ORRERY_SCRIPT_ENTRY(Camera_SetIntegerI),
    ORRERY_SCRIPT_ENTRY_WITH(Camera_GetLayerDistances, ArrayArgument<1, float>{}),
    ORRERY_SCRIPT_ENTRY_WITH(Camera_SetLayerDistances, ArrayArgument<1, float>{}),
    ORRERY_SCRIPT_ENTRY(Camera_GetFlagE),
    ORRERY_SCRIPT_ENTRY(Camera_SetFlagE),
    ORRERY_SCRIPT_ENTRY(Camera_GetBackgroundColor),
    ORRERY_SCRIPT_ENTRY(Camera_SetBackgroundColor),
    ORRERY_SCRIPT_ENTRY(Camera_GetClearMode),
    ORRERY_SCRIPT_ENTRY(Camera_SetClearMode),
    ORRERY_SCRIPT_ENTRY(Camera_GetEventFlags),
    ORRERY_SCRIPT_ENTRY(Camera_SetEventFlags),
    ORRERY_SCRIPT_ENTRY(Camera_GetFlagH),
    ORRERY_SCRIPT_ENTRY(Camera_SetFlagH),
    ORRERY_SCRIPT_ENTRY(Camera_SetLinkedObject),
    ORRERY_SCRIPT_ENTRY(Camera_ClearLinkedObject),
    ORRERY_SCRIPT_ENTRY(Camera_GetProjectionMode),
    ORRERY_SCRIPT_ENTRY(Camera_IsLensModel),
    ORRERY_SCRIPT_ENTRY(Camera_GetNormalizedViewport),
    ORRERY_SCRIPT_ENTRY(Camera_SetNormalizedViewport),
    ORRERY_SCRIPT_ENTRY(Camera_GetDisplayIndex),
    ORRERY_SCRIPT_ENTRY(Camera_SetDisplayIndex),
    ORRERY_SCRIPT_ENTRY(Camera_GetStereoValueA),
    ORRERY_SCRIPT_ENTRY(Camera_SetStereoValueA),
    ORRERY_SCRIPT_ENTRY(Camera_GetStereoValueB),
    ORRERY_SCRIPT_ENTRY(Camera_SetStereoValueB),
    ORRERY_SCRIPT_ENTRY(Camera_GetStereoMode),
    ORRERY_SCRIPT_ENTRY(Camera_SetStereoMode),
    ORRERY_SCRIPT_ENTRY(Camera_SetStereoFlag),
    ORRERY_SCRIPT_ENTRY(Camera_IsStereoRenderable),
    ORRERY_SCRIPT_ENTRY(Camera_GetDeviceEye),
    ORRERY_SCRIPT_ENTRY(Camera_GetKeyedValue),
    ORRERY_SCRIPT_ENTRY(Camera_SetKeyedValue),
    ORRERY_SCRIPT_ENTRY(Camera_GetReadOnlyFlagJ),
    ORRERY_SCRIPT_ENTRY(Camera_GetFlagK),
    ORRERY_SCRIPT_ENTRY(Camera_SetFlagK),
    ORRERY_SCRIPT_ENTRY(Camera_GetCount),
};

}  // namespace

// Returns the same array that CameraProperty_RegisterBindings registers. It has static storage, so
// it stays valid for the whole run.
BindingTable CameraProperty_Bindings() { return kBindings; }

void CameraProperty_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
