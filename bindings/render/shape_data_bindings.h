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
//   ShapeObject_IsUsable  a valid tag, a place in at least one probe set
//                         (probeSetMask), then the context settings'
//                         objectsUsable byte (1 by default, also without
//                         settings).
//   ShapeData_ForwardRecord  the holder keeps the newest forwarded record and
//                         its value; answers the value.
//   lookup service / registry  the context's own table from a 32-bit key to
//                         an object id: LookupOwner answers the object a key
//                         names when it is a shape object (null otherwise),
//                         SwapObject re-binds a key (adding it when missing)
//                         and moves the holder's count from the old object to
//                         the new one.
//   ShapeContext_ApplyObject  makes a shape object the active one; a null
//                         reference is an argument-null error, another kind of
//                         object an argument error.
//   SceneSettings_EnsureReady  makes the context's settings record when it has
//                         none.
//   object triples        managed objects of the class Orrery.ObjectTriple
//                         (first, second, third); a runtime without that class
//                         gets null.
//
// Runs on the main thread only; the context and holder are process globals
// reset at shutdown.
#pragma once

#include <cstddef>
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
    // A tag is valid with its low 16 bits below 0xFFFE or the whole value
    // below 0xFFFE0000.
    uint32_t tag = 0;
    uint32_t probeSetMask = 0;  // bit n: the object is in probe set n of its data
};
// The bytes a script-created shape object takes at least.
inline constexpr size_t kShapeObjectBytes = 296;
inline constexpr MemoryLabel kShapeObjectLabel = 78;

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

// Three records forwarded as one.
struct ShapeForwardRecord {
    float parts[3][4];
};

struct ShapeDataHolder {
    uint64_t totals[3] = {0, 0, 0};
    std::vector<int32_t> ids;
    std::vector<ShapeHolderRecord> records;
    std::map<int32_t, int32_t> counts;
    std::map<int32_t, ShapeData> data;
    int32_t mode = 0;
    ShapeData defaults;
    ShapeForwardRecord forwarded{};
    int32_t forwardedValue = 0;
};

struct ShapeContextSettings {
    int32_t contextMode = 0;  // 0 or 1
    uint8_t objectsUsable = 1;
};
struct ShapeObjectTriple {
    int32_t ids[3];
};
static_assert(sizeof(ShapeObjectTriple) == 12);

// A process-wide engine object (not registered by id): storing its active id
// runs the change-notification sequence on it.
class ShapeContext : public EngineObject {
public:
    explicit ShapeContext(uint16_t label) : EngineObject(label) {}
    ~ShapeContext() override;
    virtual void Prepare(int32_t a, int32_t b, int32_t c);
    virtual int32_t Finish(int32_t value);
    int32_t activeObjectId = 0;
    ShapeContextSettings* settings = nullptr;  // made by SceneSettings_EnsureReady
    std::vector<ShapeObjectTriple> triples;
    std::map<int32_t, int32_t> registry;  // key -> object id
};
void SceneSettings_EnsureReady(ShapeContext* context);
ShapeContextSettings* ShapeContext_GetSettingsRecord(ShapeContext* context);
bool ShapeObject_IsUsable(const ShapeObject* object);
int32_t ShapeData_ForwardRecord(const ShapeForwardRecord& record, int32_t value);
void ShapeDataHolder_Retain(ShapeDataHolder* holder, int32_t id);
void ShapeDataHolder_Release(ShapeDataHolder* holder, int32_t id);
inline constexpr char kShapeTripleImage[] = "Orrery";
inline constexpr char kShapeTripleNamespace[] = "Orrery";
inline constexpr char kShapeTripleClass[] = "ObjectTriple";
// The three reference fields of a triple object, after the object header.
inline constexpr size_t kShapeTripleFieldOffsets[3] = {16, 24, 32};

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
