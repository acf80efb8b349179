// The shape-data context: one active shape-bearing object named by instance
// id, the holder that collects (with reference counts) the shape data of the
// objects made active, and the script accessors over a shape object's arrays.
//
// Readers with the active-object rule (a null target, or the object the
// context names) read the holder's shared default record instead of the
// object's own arrays: the default is what the active object looked like when
// it was made active.
//
// Engine operations this module keeps in their least form:
//   ShapeData_Summarise   the three totals are the counts of the points, the
//                         108-byte records and the 84-byte records; the shape
//                         data is a copy of the object's arrays, counts and
//                         bounds.
//   ShapeDataHolder_Commit  the default record becomes the shape data of the
//                         newest counted object (emptied when none is counted).
//   mode 1 "derived data" there is none to rebuild yet; mode 1 only commits.
//   ShapeContext_Prepare / ShapeContext_Finish  virtual, doing nothing; Finish
//                         answers 0.
//   ShapeData_ApplyPointList  the list replaces the object's points; the
//                         boolean asks for the change event; answers whether
//                         the point count changed.
//   ShapeData_ApplyRecords  the script's array replaces the 36-byte records.
//   ShapeContext_SampleProbes  the probe settings are the current render
//                         settings' ambient set over the current probe data
//                         (as a script's own probe query); the 108-byte result
//                         is the 27 blended coefficients.
//   change tracking of the active id: the context is not a saved object, so
//                         there is no change notification to run.
//
// Runs on the main thread only; the context and holder are process globals
// reset at shutdown.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "scripting/binding_table.h"

namespace orrery {

struct ShapePoint {
    float x, y, z;
};
struct ShapeRecord108 {
    uint8_t bytes[108];
};
struct ShapeRecord84 {
    uint8_t bytes[84];
};
struct ShapeRecord36 {
    uint8_t bytes[36];
};
struct ShapeRecord24 {
    uint8_t bytes[24];
};
static_assert(sizeof(ShapePoint) == 12 && sizeof(ShapeRecord108) == 108 && sizeof(ShapeRecord84) == 84 &&
              sizeof(ShapeRecord36) == 36 && sizeof(ShapeRecord24) == 24);

struct ShapeBounds {
    float value[4];
};

// The memory label of a shape object's borrowed point view.
inline constexpr MemoryLabel kShapePointViewLabel = 77;
// The label of the holder's default record (copies handed to scripts use it).
inline constexpr MemoryLabel kShapeDefaultLabel = 78;

// A shape-bearing object: the arrays scripts read and replace.
class ShapeObject : public EngineObject {
public:
    explicit ShapeObject(uint16_t label);
    ~ShapeObject() override;

    LabeledArray<ShapePoint> points;
    LabeledArray<ShapeRecord108> records108;
    LabeledArray<ShapeRecord24> records24;
    LabeledArray<ShapeRecord36> records36;
    LabeledArray<ShapeRecord84> records84;
    LabeledArray<ShapePoint> points2;
    const ShapeRecord24* spanBegin = nullptr;  // records the object does not own
    const ShapeRecord24* spanEnd = nullptr;
    int32_t count = 0;
    int32_t countB = 0;
    ShapeBounds bounds{};
    int32_t boundsValue = 0;
    int32_t probeIndex = -1;     // the probe cell the object's samples start from
    uint8_t pendingSummary = 0;  // cleared when the object's summary is taken
};

// The shape data one object contributed, owned by the holder.
struct ShapeData {
    std::vector<ShapePoint> points;
    std::vector<ShapeRecord108> records108;
    std::vector<ShapeRecord36> records36;
    std::vector<ShapeRecord24> records24;
    std::vector<ShapeRecord84> records84;
    ShapeBounds bounds{};
    int32_t boundsValue = 0;
    int32_t count = 0;
    int32_t countB = 0;
};

struct ShapeHolderRecord {
    uint64_t totals[3];
    int32_t id;
};

struct ShapeDataHolder {
    uint64_t totals[3] = {0, 0, 0};
    std::vector<int32_t> ids;
    std::vector<ShapeHolderRecord> records;
    std::map<int32_t, int32_t> counts;
    std::map<int32_t, ShapeData> data;
    int32_t mode = 0;
    ShapeData defaults;
};

class ShapeContext {
public:
    virtual ~ShapeContext() = default;
    virtual void Prepare(int32_t a, int32_t b, int32_t c);
    virtual int32_t Finish(int32_t value);
    int32_t activeObjectId = 0;
};

ShapeContext* ShapeContext_Get();
ShapeDataHolder* ShapeDataHolder_Get();
void ShapeDataHolder_Clear(ShapeDataHolder* holder);
int32_t ShapeDataHolder_CountOf(int32_t id, const ShapeDataHolder* holder);
void ShapeDataHolder_Commit(ShapeDataHolder* holder);
ShapeData ShapeData_Summarise(const ShapeObject* object, uint64_t totals[3]);
bool ShapeData_ApplyPointList(ShapeObject* object, const LabeledArray<ShapePoint>& points, bool raise);
void ShapeData_ApplyRecords(ShapeObject* object, const LabeledArray<ShapeRecord36>& records);
// Frees the context and holder (the library's shutdown).
void ShapeContext_Reset();

namespace script {
void ShapeContext_SetActiveObject(ShapeObject* object);
}  // namespace script

BindingTable ShapeData_Bindings();
void ShapeData_RegisterBindings();

}  // namespace orrery
