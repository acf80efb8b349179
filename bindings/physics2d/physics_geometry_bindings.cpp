/*
 * Exposes 2D geometry, rotation and transform math to scripts. A few functions are written out
 * here because they check their input, report an error and fall back to a neutral result, or have
 * to copy a result out. The remaining operations are bound straight from their implementations,
 * either directly or through Query, which adapts a function returning a value to an entry point
 * that writes to an out address. The argument forms listed with each binding decide how its inputs
 * are passed, and one array holds all the bindings for listing and registration.
 */
#include "bindings/physics2d/physics_geometry_bindings.h"

#include <cmath>
#include <string>

#include "objects/identity/instance_id_ref.h"
#include "scripting/entry_point_shapes.h"
#include "services/logging/format_string.h"

namespace orrery {
namespace {

// Half a turn and a full turn in radians, pi and two pi rounded to float.
inline constexpr float kHalfTurn = 3.14159265f;
inline constexpr float kTurn = 6.28318531f;

// Both transform functions: the point through apply() when the transform is
// valid, else the report on the line and (0, 0).
template <Vector2f (*Apply)(const Transform2D&, Vector2f)>
void TransformPoint(const Transform2D* transform, const Vector2f* point, Vector2f* out, int32_t line) {
    // The transform is copied first, so the one that is tested is the one that is applied.
    const Transform2D t = *transform;
    // An invalid transform gives this zero point, which a caller cannot tell from a real result at
    // the origin except by the logged error.
    Vector2f result{0.0f, 0.0f};
    if (Transform2D_IsValid(&t)) {
        // The point is read here and out is written last, so out may be the same address as point.
        result = Apply(t, *point);
    } else {
        Binding_LogError(__FILE__, line, kLogModePhysics, 0,
                         "The transform is not valid: its position must be finite and its rotation of unit length.");
    }
    *out = result;
}

}  // namespace

void Capsule2D_EnsureLength(const Capsule2D* capsule, Capsule2D* out) {
    // The result is read through the returned pointer, so this works whether the callee filled
    // area or points elsewhere. area only has to live until the copy is finished.
    Capsule2D area;
    *out = *CapsuleGeometry_EnsureMinLength(capsule, &area);
}

void Transform2D_TransformPoint(const Transform2D* transform, const Vector2f* point, Vector2f* out) {
    // The direction is chosen at compile time by the template argument; the number is the line
    // shown in the report, and it tells a failure here from one in the inverse function.
    TransformPoint<&Transform2D_Apply>(transform, point, out, 0x2F0E);
}

void Transform2D_InverseTransformPoint(const Transform2D* transform, const Vector2f* point, Vector2f* out) {
    // Shares the validity test and the (0, 0) fallback with the forward function, so a change to
    // either rule in TransformPoint applies to both directions.
    TransformPoint<&Transform2D_ApplyInverse>(transform, point, out, 0x2F16);
}

float Angle_Apply(float angle) {
    // fmod keeps the sign of its first argument, so the result lies strictly between minus and
    // plus one full turn and is not moved into a positive range: 7 gives about 0.717 and -7 gives
    // about -0.717. An angle within one turn comes back unchanged, so 4 stays 4 and does not
    // become a negative angle.
    if (std::isfinite(angle)) return std::fmod(angle, MathConstant2_Get());
    std::string value;
    // Only NaN and the infinities get this far. The value is turned into text first because the
    // message takes it as a string.
    FormatString(value, "%f", static_cast<double>(angle));
    Binding_LogError(__FILE__, 0x2EA7, kLogModePhysics, 0, "The angle %s is not a finite number.", value.c_str());
    // Zero keeps the bad value from spreading into later angle math in the script.
    return 0.0f;
}

ScriptObject* ObjectByInstanceId_Get(const int32_t* instanceId) {
    // The lookup holds the id lock and loads nothing; the wrapper is made
    // after the lock is left.
    const InstanceIdRef ref{*instanceId};
    // The id is wrapped in a local reference because the lookup takes an address; the object found
    // is then turned into its script wrapper for the return.
    return ObjectResult(FindObjectByInstanceId(&ref));
}

float MathConstant1_Get() { return kHalfTurn; }
// Angle_Apply divides by this same value, so scripts that compare against it see exactly the turn
// length used for wrapping.
float MathConstant2_Get() { return kTurn; }

namespace {

// Plain forwarding. It is bound under an explicit string because its own name carries a suffix
// that the script name lacks.
float AngularValue_ConvertEntry(float value) { return AngularValue_Convert(value); }

// The geometry queries: the geometry record and cast inputs passed on by
// address, transforms and points as local copies, the result built in the
// entry point's area and copied to the out address given last.
template <auto Operation, class... Forms>
inline constexpr auto& Query = ScriptStaticOutEntry<Operation, Forms...>::Call;
using Copy = ArgLocalCopy;
using Same = ArgSame;
using Value = ArgByValue;  // an 8-byte rotation or vector read from its address

// The forms after an operation match its parameters one by one, so a changed signature needs a
// changed list here: Polygon2D_MakeBox takes a value read from its address, two arguments passed
// through and a flag. Several script names may lead to one function. Segment2D_ClosestPoint and
// Segment2D_EdgeClosestPoint are the same code, as are the segment bounds and shape cast pairs, so
// editing one changes both. The ray casts differ: the edge name uses the sided version, which
// takes an extra flag.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Circle2D_IsValid),
    ORRERY_ENTRY_POINT(Capsule2D_IsValid),
    ORRERY_ENTRY_POINT(ChainSegment2D_IsValid),
    ORRERY_ENTRY_POINT(PointChain2D_IsValid),
    ORRERY_ENTRY_POINT(Transform2D_IsValid),
    Binding("Rotation2D_IsValid", &ScriptStaticEntry<&Rotation2D_IsValid, ArgByValue>::Call),
    ORRERY_ENTRY_POINT(Bounds2D_IsValid),
    ORRERY_ENTRY_POINT(RotationWithValue_IsValid),
    ORRERY_ENTRY_POINT(ContactHandle_IsValid),
    ORRERY_ENTRY_POINT(Polygon2D_Validate),
    ORRERY_ENTRY_POINT(Capsule2D_EnsureLength),
    ORRERY_ENTRY_POINT(Transform2D_TransformPoint),
    ORRERY_ENTRY_POINT(Transform2D_InverseTransformPoint),
    ORRERY_ENTRY_POINT(Angle_Apply),
    ORRERY_ENTRY_POINT(ObjectByInstanceId_Get),
    ORRERY_ENTRY_POINT(MathConstant1_Get),
    ORRERY_ENTRY_POINT(MathConstant2_Get),
    Binding("AngularValue_Convert", &AngularValue_ConvertEntry),
    // Circles.
    Binding("Circle2D_ComputeMass", &Query<&Circle2D_ComputeMass, Same, Same>),
    Binding("Circle2D_ComputeBounds", &Query<&Circle2D_ComputeBounds, Same, Copy>),
    ORRERY_ENTRY_POINT(Circle2D_ContainsPoint),
    Binding("Circle2D_ClosestPoint", &Query<&Circle2D_ClosestPoint, Same, Copy>),
    Binding("Circle2D_RayCast", &Query<&Circle2D_RayCast, Same, Same>),
    Binding("Circle2D_ShapeCast", &Query<&Circle2D_ShapeCast, Same, Same>),
    // Capsules.
    Binding("Capsule2D_ComputeMass", &Query<&Capsule2D_ComputeMass, Same, Same>),
    Binding("Capsule2D_ComputeBounds", &Query<&Capsule2D_ComputeBounds, Same, Copy>),
    ORRERY_ENTRY_POINT(Capsule2D_ContainsPoint),
    Binding("Capsule2D_ClosestPoint", &Query<&Capsule2D_ClosestPoint, Same, Copy>),
    Binding("Capsule2D_RayCast", &Query<&Capsule2D_RayCast, Same, Same>),
    Binding("Capsule2D_ShapeCast", &Query<&Capsule2D_ShapeCast, Same, Same>),
    // Segments, two-sided.
    Binding("Segment2D_ComputeBoundsWithRadius", &Query<&Segment2D_ComputeBoundsWithRadius, Same, Same>),
    Binding("Segment2D_ComputeBounds", &Query<&Segment2D_ComputeBounds, Same, Copy>),
    Binding("Segment2D_ClosestPoint", &Query<&Segment2D_ClosestPoint, Same, Copy>),
    Binding("Segment2D_RayCast", &Query<&Segment2D_RayCast, Same, Same>),
    Binding("Segment2D_ShapeCast", &Query<&Segment2D_ShapeCast, Same, Same>),
    ORRERY_ENTRY_POINT(Segment2D_GetLength),
    ORRERY_ENTRY_POINT(Segment2D_DistanceToPoint),
    // Segments as edges, chain segments and point chains: bounds, nearest
    // point, a ray that may see one side only, a shape cast.
    Binding("Segment2D_EdgeBounds", &Query<&Segment2D_ComputeBounds, Same, Copy>),
    Binding("Segment2D_EdgeClosestPoint", &Query<&Segment2D_ClosestPoint, Same, Copy>),
    Binding("Segment2D_EdgeRayCast", &Query<&Segment2D_RayCastSided, Same, Same, ArgFlag>),
    Binding("Segment2D_EdgeShapeCast", &Query<&Segment2D_ShapeCast, Same, Same>),
    Binding("ChainSegment2D_ComputeBounds", &Query<&ChainSegment2D_ComputeBounds, Same, Copy>),
    Binding("ChainSegment2D_ClosestPoint", &Query<&ChainSegment2D_ClosestPoint, Same, Copy>),
    Binding("ChainSegment2D_RayCast", &Query<&ChainSegment2D_RayCast, Same, Same, ArgFlag>),
    Binding("ChainSegment2D_ShapeCast", &Query<&ChainSegment2D_ShapeCast, Same, Same>),
    Binding("PointChain2D_ComputeBounds", &Query<&PointChain2D_ComputeBounds, Same, Copy>),
    Binding("PointChain2D_ClosestPoint", &Query<&PointChain2D_ClosestPoint, Same, Copy>),
    Binding("PointChain2D_RayCast", &Query<&PointChain2D_RayCast, Same, Same, ArgFlag>),
    Binding("PointChain2D_ShapeCast", &Query<&PointChain2D_ShapeCast, Same, Same>),
    // Polygons.
    Binding("Polygon2D_MakeBox", &Query<&Polygon2D_MakeBox, Value, Same, Same, ArgFlag>),
    Binding("Polygon2D_MakeRegular", &Query<&Polygon2D_MakeRegular, Copy, Same, Same>),
    Binding("Polygon2D_MakeOrientedBox", &Query<&Polygon2D_MakeOrientedBox, Copy, Same, Same>),
    Binding("Polygon2D_Transform", &Query<&Polygon2D_Transform, Same, Same>),
    Binding("Polygon2D_MakeFromPoints", &Query<&Polygon2D_MakeFromPoints, Same, Same>),
    Binding("Polygon2D_Scale", &Query<&Polygon2D_Scale, Same, Same, ArgFlag>),
    Binding("Polygon2D_Rotate", &Query<&Polygon2D_Rotate, Same, Same, ArgFlag>),
    Binding("Polygon2D_ComputePlacedBounds",
            &Query<&Polygon2D_ComputePlacedBounds, Copy, Same, Value, Same, ArgFlag, Same>),
    ORRERY_ENTRY_POINT(Polygon2D_ContainsPoint),
    // Rotation and transform math.
    ORRERY_ENTRY_POINT(Angle_Unwind),
    ORRERY_ENTRY_POINT(Angle_Difference),
    ORRERY_ENTRY_POINT(Vector2_Length),
    ORRERY_ENTRY_POINT(Vector2_Distance),
    ORRERY_ENTRY_POINT(Vector2_IsNormalized),
    Binding("Rotation2D_GetAngle", &ScriptStaticEntry<&Rotation2D_GetAngle, Value>::Call),
    Binding("Rotation2D_IsNormalized", &ScriptStaticEntry<&Rotation2D_IsNormalized, Value>::Call),
    Binding("Vector2_IsValid", &ScriptStaticEntry<&Vector2_IsValid, Value>::Call),
    Binding("Rotation2D_RelativeAngle", &ScriptStaticEntry<&Rotation2D_RelativeAngle, Value, Value>::Call),
    Binding("Rotation2D_FromAngle", &Query<&Rotation2D_FromAngle, Same>),
    Binding("Rotation2D_Normalize", &Query<&Rotation2D_Normalize, Value>),
    Binding("Rotation2D_Integrate", &Query<&Rotation2D_Integrate, Value, Same>),
    Binding("Rotation2D_Nlerp", &Query<&Rotation2D_Nlerp, Value, Value, Same>),
    Binding("Rotation2D_Multiply", &Query<&Rotation2D_Multiply, Value, Value>),
    Binding("Rotation2D_InvMultiply", &Query<&Rotation2D_InvMultiply, Value, Value>),
    Binding("Rotation2D_Inverse", &Query<&Rotation2D_Inverse, Value>),
    Binding("Rotation2D_RotateVector", &Query<&Rotation2D_RotateVector, Value, Value>),
    Binding("Rotation2D_InvRotateVector", &Query<&Rotation2D_InvRotateVector, Value, Value>),
    Binding("Rotation2D_GetXAxis", &Query<&Rotation2D_GetXAxis, Value>),
    Binding("Rotation2D_GetYAxis", &Query<&Rotation2D_GetYAxis, Value>),
    Binding("Transform2D_Multiply", &Query<&Transform2D_Multiply, Copy, Copy>),
    Binding("Transform2D_InvMultiply", &Query<&Transform2D_InvMultiply, Copy, Copy>),
    Binding("Transform2D_Inverse", &Query<&Transform2D_Inverse, Copy>),
    Binding("Transform2D_FromPositionAngle", &Query<&Transform2D_FromPositionAngle, Value, Same>),
    Binding("Transform2D_RotateVector", &Query<&Transform2D_RotateVector, Copy, Value>),
    Binding("Transform2D_InvRotateVector", &Query<&Transform2D_InvRotateVector, Copy, Value>),
    Binding("Vector2_Normalize", &Query<&Vector2_Normalize, Value>),
    Binding("Vector2_Lerp", &Query<&Vector2_Lerp, Value, Value, Same>),
};

}  // namespace

// The array has static storage, so a table that refers to it stays usable for the life of the
// program.
BindingTable PhysicsGeometryBindings_Bindings() { return kBindings; }

// Registers the whole array in one call; a binding added above needs no further step here.
void PhysicsGeometryBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
