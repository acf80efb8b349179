/*
 * Reads and writes the lens fields of a camera for scripts. A typical setter clamps or checks its
 * input and stores it through LensStore or LensStorePair, which notify only when the value really
 * changes. Setters of fields that shape the projection then recompute the lens-derived values, but
 * only while the camera is in the physical projection mode. Camera_BuildLensProjection stands
 * apart: it works from its arguments alone and touches no camera.
 */
#include "bindings/render/camera_lens_bindings.h"

#include <cstdint>
#include <limits>

#include "render/camera/camera.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

// Infinity as the upper end means that a value is bounded from below only.
constexpr float kNoUpper = std::numeric_limits<float>::infinity();
constexpr SetterBounds<float> kValueB{0.0f, kNoUpper};
// The same two limits bound the ends of the range in Camera_SetLensRangeF.
constexpr SetterBounds<float> kValueC{kLensRangeMin, kLensRangeMax};
// Serves the focus distance and also both sides of the sensor size.
constexpr SetterBounds<float> kValueD{kLensMinimum, kNoUpper};
constexpr SetterBounds<float> kValueG{0.0f, kLensUnit};
constexpr SetterBounds<float> kValueH{kLensSignedMin, kLensUnit};
// Zero and negative input becomes 1; the upper end is just the largest int32_t.
constexpr SetterBounds<int32_t> kIntegerA{1, std::numeric_limits<int32_t>::max()};
// Both ends are allowed values: 2 is stored as 3, and 20 as 11.
constexpr SetterBounds<int32_t> kIntegerE{3, 11};

// The lens setters compare the clamped value exactly and, when it differs,
// notify before they store.
template <class T>
void LensStore(Camera* c, T& field, T value) {
    if (field == value) return;
    // Fired while the field still holds the old value, so whatever runs inside the notification
    // reads the state before the change.
    ChangeNotify_Fire(c);
    field = value;
}

// The pair is unchanged only when both halves match. Going from (36, 24) to (36, 20) therefore
// notifies once and writes both halves.
void LensStorePair(Camera* c, float* field, const float* value) {
    if (field[0] == value[0] && field[1] == value[1]) return;
    ChangeNotify_Fire(c);
    field[0] = value[0];
    field[1] = value[1];
}

// In any other projection mode the new setting is only stored. Callers store first, so that the
// recomputation reads the new value.
void RefreshFocalLength(Camera* c) {
    if (c->projectionMode == kProjectionPhysical) ::orrery::Camera_ApplyLensFocalLength(c);
}

void CopyPair(const float* from, float* out) {
    out[0] = from[0];
    out[1] = from[1];
}

}  // namespace

int32_t Camera_GetLensIntegerA(const Camera* c) { return c->sensitivity; }
// The clamp comes before the comparison: with 1 already stored, a request for -5 becomes 1, so
// nothing is written and no notification goes out.
void Camera_SetLensIntegerA(Camera* c, int32_t v) { LensStore(c, c->sensitivity, SetterBounds_Clamp(kIntegerA, v)); }
float Camera_GetLensValueB(const Camera* c) { return c->exposureTime; }
void Camera_SetLensValueB(Camera* c, float v) { LensStore(c, c->exposureTime, SetterBounds_Clamp(kValueB, v)); }
float Camera_GetLensValueC(const Camera* c) { return c->fNumber; }
void Camera_SetLensValueC(Camera* c, float v) { LensStore(c, c->fNumber, SetterBounds_Clamp(kValueC, v)); }
float Camera_GetLensValueD(const Camera* c) { return c->focusDistance; }
void Camera_SetLensValueD(Camera* c, float v) { LensStore(c, c->focusDistance, SetterBounds_Clamp(kValueD, v)); }
float Camera_GetFocalLength(const Camera* c) { return c->focalLength; }
// The lens fit bounds an infinite focal length; a NaN one, a sensor size
// or a lens shift that is not finite would reach the projection as NaN.
void Camera_SetFocalLength(Camera* c, float v) {
    Script_RequireNumber(v, "focalLength");
    LensStore(c, c->focalLength, v);
    // Runs even when the value was the same, because LensStore does not report whether it stored
    // anything.
    RefreshFocalLength(c);
}
int32_t Camera_GetLensIntegerE(const Camera* c) { return c->bladeCount; }
void Camera_SetLensIntegerE(Camera* c, int32_t v) { LensStore(c, c->bladeCount, SetterBounds_Clamp(kIntegerE, v)); }
void Camera_GetLensRangeF(const Camera* c, float* out) { CopyPair(c->fNumberRange, out); }
// A first end above kLensRangeMax, or a second end below kLensRangeMin, is stored as given.
void Camera_SetLensRangeF(Camera* c, const float* range) {
    // Each end is bounded on its own side only; the two are not ordered.
    const float clamped[2] = {kLensRangeMin > range[0] ? kLensRangeMin : range[0],
                              kLensRangeMax < range[1] ? kLensRangeMax : range[1]};
    LensStorePair(c, c->fNumberRange, clamped);
}
float Camera_GetLensValueG(const Camera* c) { return c->lensFactors[0]; }
// G and H are elements 0 and 1 of one array, but each has its own bounds and is compared and
// notified separately.
void Camera_SetLensValueG(Camera* c, float v) { LensStore(c, c->lensFactors[0], SetterBounds_Clamp(kValueG, v)); }
float Camera_GetLensValueH(const Camera* c) { return c->lensFactors[1]; }
void Camera_SetLensValueH(Camera* c, float v) { LensStore(c, c->lensFactors[1], SetterBounds_Clamp(kValueH, v)); }
void Camera_GetSensorSize(const Camera* c, float* out) { CopyPair(c->sensorSize, out); }
void Camera_SetSensorSize(Camera* c, const float* size) {
    // Both sides are checked before either is stored, so a refused size leaves the camera as it
    // was.
    for (int i = 0; i < 2; ++i) Script_RequireFinite(size[i], "sensorSize");
    // The upper bound of kValueD is open, so it is the check above that keeps an infinite size
    // out.
    const float clamped[2] = {SetterBounds_Clamp(kValueD, size[0]), SetterBounds_Clamp(kValueD, size[1])};
    LensStorePair(c, c->sensorSize, clamped);
    RefreshFocalLength(c);
}
void Camera_GetLensShift(const Camera* c, float* out) { CopyPair(c->lensShift, out); }
void Camera_SetLensShift(Camera* c, const float* shift) {
    for (int i = 0; i < 2; ++i) Script_RequireFinite(shift[i], "lensShift");
    // There is no range limit here: any finite shift is stored, negative ones included.
    LensStorePair(c, c->lensShift, shift);
    RefreshFocalLength(c);
}
int32_t Camera_GetFitMode(const Camera* c) { return c->gateFit; }
void Camera_SetFitMode(Camera* c, int32_t mode) {
    LensStore(c, c->gateFit, mode);
    // Set outside the comparison in LensStore, so asking for the current mode again still marks
    // the projection for a rebuild.
    c->projectionDirty = 1;
    if (c->projectionMode == kProjectionPhysical) ::orrery::Camera_ApplyLensFit(c);
}
// The two modes keep their angles in separate fields, so switching the mode can change the answer
// without either field being written.
float Camera_GetLensFieldOfView(const Camera* c) {
    return c->projectionMode == kProjectionPhysical ? c->physicalFieldOfView : c->fieldOfView;
}
// The leading :: is needed, because the wrapper and the function it forwards to have the same name
// and parameters.
void Camera_GetEffectiveLensShift(const Camera* c, float* out) { ::orrery::Camera_GetEffectiveLensShift(c, out); }
void Camera_GetLensViewSize(const Camera* c, float* out) { ::orrery::Camera_GetLensViewSize(c, out); }
void Camera_SetLensModel(Camera* c, uint8_t on) { ::orrery::Camera_SwitchLensModel(c, on != 0); }

// The lens projection of any settings; the shift is the caller's and stays so.
void Camera_BuildLensProjection(float* out, float focalLength, const float* sensorSize, const float* lensShift,
                                float nearPlane, float farPlane, float aspect, int32_t fitMode) {
    // A writable copy: whatever the matrix function does to the shift ends here and does not reach
    // the script's vector.
    float shift[2] = {lensShift[0], lensShift[1]};
    Matrix_PhysicalCameraProjection(out, focalLength, sensorSize, shift, nearPlane, farPlane, aspect, fitMode);
}

}  // namespace script

namespace {

// The four Lens_ conversions at the end are bound directly, with no wrapper in the script
// namespace.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(Camera_GetLensIntegerA),
    ORRERY_SCRIPT_ENTRY(Camera_SetLensIntegerA),
    ORRERY_SCRIPT_ENTRY(Camera_GetLensValueB),
    ORRERY_SCRIPT_ENTRY(Camera_SetLensValueB),
    ORRERY_SCRIPT_ENTRY(Camera_GetLensValueC),
    ORRERY_SCRIPT_ENTRY(Camera_SetLensValueC),
    ORRERY_SCRIPT_ENTRY(Camera_GetLensValueD),
    ORRERY_SCRIPT_ENTRY(Camera_SetLensValueD),
    ORRERY_SCRIPT_ENTRY(Camera_GetFocalLength),
    ORRERY_SCRIPT_ENTRY(Camera_SetFocalLength),
    ORRERY_SCRIPT_ENTRY(Camera_GetLensIntegerE),
    ORRERY_SCRIPT_ENTRY(Camera_SetLensIntegerE),
    ORRERY_SCRIPT_ENTRY(Camera_GetLensRangeF),
    ORRERY_SCRIPT_ENTRY(Camera_SetLensRangeF),
    ORRERY_SCRIPT_ENTRY(Camera_GetLensValueG),
    ORRERY_SCRIPT_ENTRY(Camera_SetLensValueG),
    ORRERY_SCRIPT_ENTRY(Camera_GetLensValueH),
    ORRERY_SCRIPT_ENTRY(Camera_SetLensValueH),
    ORRERY_SCRIPT_ENTRY(Camera_GetSensorSize),
    ORRERY_SCRIPT_ENTRY(Camera_SetSensorSize),
    ORRERY_SCRIPT_ENTRY(Camera_GetLensShift),
    ORRERY_SCRIPT_ENTRY(Camera_SetLensShift),
    ORRERY_SCRIPT_ENTRY(Camera_GetFitMode),
    ORRERY_SCRIPT_ENTRY(Camera_SetFitMode),
    ORRERY_SCRIPT_ENTRY(Camera_GetLensFieldOfView),
    ORRERY_SCRIPT_ENTRY(Camera_GetEffectiveLensShift),
    ORRERY_SCRIPT_ENTRY(Camera_GetLensViewSize),
    ORRERY_SCRIPT_ENTRY(Camera_SetLensModel),
    ORRERY_SCRIPT_ENTRY(Camera_BuildLensProjection),
    ORRERY_ENTRY_POINT(Lens_AngleFromFocalLength),
    ORRERY_ENTRY_POINT(Lens_FocalLengthFromAngle),
    ORRERY_ENTRY_POINT(Lens_AngleDividedByAspect),
    ORRERY_ENTRY_POINT(Lens_AngleMultipliedByAspect),
};

}  // namespace

// Returns the array that CameraLens_RegisterBindings registers, so a new entry needs adding in one
// place only.
BindingTable CameraLens_Bindings() { return kBindings; }

void CameraLens_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
