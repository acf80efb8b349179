/*
 * Moves 2D shape components to and from their stored form with one template per kind. All back
 * ends run the same calls, and T::kReads marks those that fill the object. The order of the calls
 * is the stored order, so moving, adding or dropping one changes the format. Each kind runs the
 * shared shape part first, and that part runs the component base before its own fields. Steps that
 * belong to reading alone sit under if constexpr, so writing leaves the object as it was.
 */
#include "physics2d/shape_transfers_2d.h"

#include "physics2d/vector_transfer_2d.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr uint64_t kVectorBytes = 8;
constexpr MemoryLabel kPathListLabel = 1;  // the label the path setters give a new list

// Serves both kinds that keep b2Vec2 points. The element description joins a type name, the size
// of two 4-byte floats and the function run on each point.
template <class T>
void Points_Transfer(T& t, const char* name, LabeledArray<b2Vec2>& points) {
    const auto element =
        MakeRecordElement<b2Vec2>("Vector2f", kVectorBytes, [](b2Vec2& v, auto& e) { Vector2_Transfer(v, e); });
    t.Array(name, "vector", LabeledArrayElements<b2Vec2>{points}, element);
}

template <class T>
void ShapeRecord_Transfer(ShapeRecord2D& r, T& t) {
    t.Field("kind", r.kind);
    t.Field("firstPoint", r.firstPoint);
    t.Field("pointCount", r.pointCount);
    t.Field("radius", r.radius);
    t.Field("centerX", r.centerX);
    t.Field("centerY", r.centerY);
    t.Field("sizeX", r.sizeX);
    t.Field("sizeY", r.sizeY);
    t.Field("angle", r.angle);
    t.Field("flags", r.flags);
}

}  // namespace

template <class T>
void ShapeComponent2D_Transfer(ShapeComponent2D& c, T& t) {
    BaseComponent_Transfer(c, t);
    t.Version(kShapeComponent2DVersion);
    // Passed as an object reference rather than a plain number, so a copy can remap the id.
    t.template FieldOf<ValueKind::ObjectRef>("material", c.materialId);
    t.Field("intSetting", c.intSetting);
    t.Field("includeMask", c.includeMask);
    t.Field("excludeMask", c.excludeMask);
    t.Field("maskC", c.maskC);
    t.Field("maskD", c.maskD);
    t.Field("maskE", c.maskE);
    t.Field("maskF", c.maskF);
    Vector2_Field(t, "offset", c.offset);
    t.Field("guardedMode", c.guardedMode);
    t.Field("modeParameter", c.modeParameter);
    t.Bool("shapeFlag", c.shapeFlag);
    t.Bool("plainFlag", c.plainFlag);
    // Closes the run of flags, so that the fields a derived kind adds next start aligned.
    t.Align();
}

template <class T>
void RadiusShapeComponent2D_Transfer(RadiusShapeComponent2D& c, T& t) {
    ShapeComponent2D_Transfer(c, t);
    t.Field("radius", c.radius);
}

template <class T>
void SizeModeShapeComponent2D_Transfer(SizeModeShapeComponent2D& c, T& t) {
    ShapeComponent2D_Transfer(c, t);
    Vector2_Field(t, "size", c.size);
    t.Field("mode", c.mode);
}

template <class T>
void EdgeChainShapeComponent2D_Transfer(EdgeChainShapeComponent2D& c, T& t) {
    ShapeComponent2D_Transfer(c, t);
    t.Field("radius", c.radius);
    // The list has no fixed length, so where the end vectors lie in a sequential stream depends on
    // the number of points before them.
    Points_Transfer(t, "points", c.points);
    Vector2_Field(t, "endVectorA", c.endVectorA);
    Vector2_Field(t, "endVectorB", c.endVectorB);
    t.Bool("endFlagA", c.endFlagA);
    t.Bool("endFlagB", c.endFlagB);
    t.Align();
}

template <class T>
void SizeRadiusShapeComponent2D_Transfer(SizeRadiusShapeComponent2D& c, T& t) {
    ShapeComponent2D_Transfer(c, t);
    Vector2_Field(t, "size", c.size);
    t.Field("radius", c.radius);
}

template <class T>
void ShapeListShapeComponent2D_Transfer(ShapeListShapeComponent2D& c, T& t) {
    ShapeComponent2D_Transfer(c, t);
    const auto record = MakeRecordElement<ShapeRecord2D>(
        "ShapeRecord2D", sizeof(ShapeRecord2D), [](ShapeRecord2D& r, auto& e) { ShapeRecord_Transfer(r, e); });
    t.Array("shapes", "vector", LabeledArrayElements<ShapeRecord2D>{c.shapeRecords}, record);
    Points_Transfer(t, "points", c.points);
    // The check holds the records against the points, so it has to wait until both arrays have
    // been read.
    if constexpr (T::kReads) {
        ShapeListError2D error{};
        // A record with firstPoint 4 and pointCount 3 names points 4, 5 and 6, so a list of six
        // points does not fit it.
        if (!ShapeList_ValidateEngine(c.shapeRecords.data, static_cast<int32_t>(c.shapeRecords.count),
                                      c.points.data, static_cast<int32_t>(c.points.count), &error)) {
            // Shapes built from records that miss their points would read past them.
            LogReport_Simple("Stored shape list does not fit its points; it reads as empty", __FILE__, __LINE__);
            // Both lists are emptied together, so no record is left without its points and no
            // points without a record.
            TransferArray_Resize(c.shapeRecords, 0);
            TransferArray_Resize(c.points, 0);
        }
    }
}

// The polygon's outlines: each path its points; a list the component never
// filled takes the label the path setters give it.
template <class T>
void PolygonPathShapeComponent2D_Transfer(PolygonPathShapeComponent2D& c, T& t) {
    ShapeComponent2D_Transfer(c, t);
    t.Bool("generatorFlag", c.generator.flag);
    t.Bool("pathFlag", c.pathFlag);
    t.Align();
    // Has to come before the Array call below, so that the list carries its label when paths are
    // read into it. A list that already has a label keeps it.
    if constexpr (T::kReads)
        if (c.paths.label == 0) LabeledArray_Init(c.paths, kPathListLabel);
    const auto point = MakeRecordElement<Vector2f>("Vector2f", kVectorBytes, [](Vector2f& v, auto& e) {
        e.Field("x", v.x);
        e.Field("y", v.y);
    });
    // A path is itself a list, so its element function runs a nested Array. The lambda holds point
    // by reference, which works because both locals outlive the t.Array call that uses them.
    const auto path = MakeRecordElement<Path2D>("Path", 4, [&point](Path2D& p, auto& e) {
        e.Array("points", "vector", LabeledArrayElements<Vector2f>{p}, point);
    });
    t.Array("paths", "vector", LabeledArrayElements<Path2D>{c.paths}, path);
}

template <class T>
void GeneratedPathShapeComponent2D_Transfer(GeneratedPathShapeComponent2D& c, T& t) {
    ShapeComponent2D_Transfer(c, t);
    t.Field("generationMode", c.generationMode);
    t.Field("outputMode", c.outputMode);
    t.Field("valueG1", c.valueG1);
    t.Field("valueG2", c.valueG2);
    t.Field("valueG3", c.valueG3);
    t.Bool("generatedFlag", c.generatedFlag);
    t.Align();
    // The paths made from these settings are not stored, so a read object is marked to have them
    // generated again.
    if constexpr (T::kReads) c.regenerateFlag = 1;
}

// The header only declares the templates, so they are instantiated here for their users to link
// against. A new shape kind needs its own line.
ORRERY_INSTANTIATE_TRANSFER(ShapeComponent2D, ShapeComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RadiusShapeComponent2D, RadiusShapeComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SizeModeShapeComponent2D, SizeModeShapeComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(EdgeChainShapeComponent2D, EdgeChainShapeComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SizeRadiusShapeComponent2D, SizeRadiusShapeComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(ShapeListShapeComponent2D, ShapeListShapeComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(PolygonPathShapeComponent2D, PolygonPathShapeComponent2D_Transfer);
ORRERY_INSTANTIATE_TRANSFER(GeneratedPathShapeComponent2D, GeneratedPathShapeComponent2D_Transfer);

}  // namespace orrery
