/*
 * Moves a mesh to or from a stream through one template that runs for both directions. Geometry
 * held in plain arrays is transferred in place, while blend shapes, deltas and level ranges travel
 * through a temporary copy that Capture fills. On a read, the copy and the block are checked
 * against each other before Adopt puts the copy into the block, and a failure swaps in an empty
 * block instead. The order of the field calls is the stored order, so moving one changes the
 * format.
 */
#include "gfx/mesh_like_transfer.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/vertex_data_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

// Capture multiplies by this and Adopt divides by it: at nine floats a delta, 3 deltas become 27
// floats and back.
constexpr uint32_t kDeltaFloats = sizeof(BlendShapeVertexDelta) / sizeof(float);

struct StoredShape {
    std::string name;
    uint32_t firstFrame = 0;
    uint32_t frameCount = 0;
};

// The block's arrays that are no plain transfer elements, in the form they
// are stored in.
struct StoredExtras {
    std::vector<StoredShape> shapes;
    std::vector<float> deltas;
    std::vector<std::vector<int32_t>> levelRanges;
};

// Runs for reads as well as writes; on a read the copy starts with the old contents and the field
// calls then replace them.
StoredExtras Capture(const SharedVertexData& g) {
    StoredExtras e;
    for (uint64_t i = 0; i < g.namedValues.count; ++i) {
        const NamedMeshValue& v = g.namedValues[i];
        e.shapes.push_back({std::string(ShortString_CStr(v.name), ShortString_Size(v.name)), v.value, v.frameCount});
    }
    e.deltas.resize(g.blendShapeDeltas.count * kDeltaFloats);
    // An empty array may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!e.deltas.empty()) std::memcpy(e.deltas.data(), g.blendShapeDeltas.data, e.deltas.size() * sizeof(float));
    for (uint64_t s = 0; s < g.lodRanges.count; ++s) {
        const LabeledArray<int32_t>& levels = g.lodRanges[s];
        e.levelRanges.emplace_back(levels.data, levels.data + levels.count);
    }
    return e;
}

// What the rest of the mesh's operations count on: whole indices of a known
// format, every shape's frames among the weights, a delta per vertex of
// every frame, level ranges only for submeshes the mesh has, and level
// factors a setter would take.
bool HoldsTogether(const SharedVertexData& g, const StoredExtras& e) {
    // The format is tested first, so the remainder is taken only for format 0 or 1.
    if (g.indexBuffer.is32Bit > 1 || g.indexBuffer.bytes.count % MeshLike_IndexSize(&g) != 0) return false;
    // The sum is made in 64 bits because a stored firstFrame of 4294967295 with one frame would
    // wrap to 0 in 32 bits and pass.
    for (const StoredShape& shape : e.shapes)
        if (uint64_t{shape.firstFrame} + shape.frameCount > g.blendShapeWeights.count) return false;
    // The remainder is tested before the quotient is trusted: 80 floats would divide down to 8
    // deltas and hide the 8 left over.
    if (e.deltas.size() % kDeltaFloats != 0 ||
        e.deltas.size() / kDeltaFloats != g.blendShapeWeights.count * uint64_t{g.blendShapeVertexCount})
        return false;
    if (g.blendShapeWeights.count != 0 && g.blendShapeVertexCount != g.vertexCount) return false;
    if (e.levelRanges.size() > g.subMeshes.count) return false;
    // A NaN first factor fails too, since a comparison with NaN is false; the second factor has no
    // bound here and needs its own NaN test.
    return g.floatPair[0] > kMeshFloatPairLowerBound && !std::isnan(g.floatPair[1]);
}

// Call this only after HoldsTogether has accepted the pair: the division of the delta floats below
// relies on there being no remainder.
void Adopt(SharedVertexData* g, const StoredExtras& e) {
    OwningArray_Destroy(g->namedValues);
    LabeledArray_Init(g->namedValues, g->label);
    LabeledArray_Resize(g->namedValues, e.shapes.size(), false);
    for (size_t i = 0; i < e.shapes.size(); ++i) {
        NamedMeshValue v{};
        ShortString_InitWithLabel(v.name, g->label);
        ShortString_Assign(v.name, e.shapes[i].name.data(), e.shapes[i].name.size());
        v.value = e.shapes[i].firstFrame;
        v.frameCount = e.shapes[i].frameCount;
        // The name moves into the array, which destroys it with the shape.
        std::memcpy(static_cast<void*>(&g->namedValues.data[i]), &v, sizeof v);
    }
    LabeledArray_Resize(g->blendShapeDeltas, e.deltas.size() / kDeltaFloats);
    if (!e.deltas.empty()) std::memcpy(g->blendShapeDeltas.data, e.deltas.data(), e.deltas.size() * sizeof(float));
    LabeledArrayOfArrays_Resize(g->lodRanges, e.levelRanges.size());
    for (size_t s = 0; s < e.levelRanges.size(); ++s)
        LabeledArray_AssignRange(g->lodRanges[s], e.levelRanges[s].data(),
                                 e.levelRanges[s].data() + e.levelRanges[s].size());
}

// A read that failed leaves an empty block, not the half it read.
void Empty(MeshLike* mesh) {
    // The new block takes its label from the old one, so it is made before the old one is
    // replaced. The local reference is released only once the mesh has been given the block.
    SharedVertexData* block = SharedVertexData_New(mesh->data->label);
    MeshLike_SetData(mesh, block);
    SharedVertexData_Release(block);
}

}  // namespace

template <class T>
void MeshLike_Transfer(MeshLike& mesh, T& t) {
    t.Version(kMeshLikeVersion);
    // This comes before g is bound, so that g names the block the mesh holds after the call.
    if constexpr (T::kReads) MeshLike_PrepareWrite(&mesh);
    SharedVertexData& g = *mesh.data;
    StoredExtras extras = Capture(g);
    GeometrySubRanges_Field(t, "subMeshes", g.subMeshes, 0);
    t.Field("indexFormat", g.indexBuffer.is32Bit);
    t.template FieldOf<ValueKind::ByteArray>("indexBytes", g.indexBuffer.bytes);
    // The index bytes can have a length that ends off an alignment boundary, so the stream is
    // aligned before the vertex data.
    t.Align();
    VertexData_Field(t, "vertexData", g);
    BindMatrices_Field(t, "bindPoses", g.matrices, 0);
    RecordArray_Field(t, "blendShapes", "BlendShape", extras.shapes, [](StoredShape& s, auto& r) {
        String_Field(r, "name", s.name);
        r.Field("firstFrame", s.firstFrame);
        r.Field("frameCount", s.frameCount);
    }, 12);
    PlainArray_Field(t, "blendShapeWeights", g.blendShapeWeights);
    t.Field("blendShapeVertexCount", g.blendShapeVertexCount);
    PlainArray_Field(t, "blendShapeDeltas", extras.deltas);
    t.Field("levelCount", g.lodCount);
    RecordArray_Field(t, "levelRanges", "LevelRanges", extras.levelRanges,
                      [](std::vector<int32_t>& ranges, auto& r) { PlainArray_Field(r, "ranges", ranges); });
    FixedPlainArray_Field(t, "levelFactors", g.floatPair);
    t.Field("vertexBufferUsage", g.vertexBufferUsage);
    t.Field("indexBufferUsage", g.indexBufferUsage);
    if constexpr (T::kReads) {
        // Marking the stream as failed sends inconsistent data down the same path as a broken
        // read. The check is skipped when the read has failed already.
        if (!t.Failed() && !HoldsTogether(g, extras)) BinaryStreamReader_Fail(&t.reader->cache);
        if (t.Failed()) {
            // Empty replaces the mesh's block, so g must not be used from here on; the steps below
            // go through mesh.
            Empty(&mesh);
        } else {
            Adopt(&g, extras);
        }
        // The device buffers are rebuilt from what was read before the next draw.
        MeshLike_UploadGeometry(&mesh);
        mesh.uploadFlags |= kMeshVertexUsageChanged | kMeshIndexUsageChanged;
    }
}

ORRERY_INSTANTIATE_TRANSFER(MeshLike, MeshLike_Transfer);

}  // namespace orrery
