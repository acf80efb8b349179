/*
 * Lets scripts read and change a native mesh through its vertex data block. Each entry point gets
 * the block through Data, which raises on a null mesh, and the index calls then pass Submesh or
 * Level so that a bad index raises before a table is read. The level factor and usage writers call
 * MeshLike_PrepareWrite before they store and go through mesh->data again afterwards. Index
 * results are gathered in a temporary array, then written back as a managed array or copied into a
 * list the caller owns. The table at the end makes the functions known to the runtime.
 */
#include "bindings/script1/mesh_like_bindings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gfx/mesh_data.h"
#include "gfx/mesh_like.h"
#include "objects/identity/change_notification.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// Given to Binding_LogError in place of the real line number, so the reported position stays the
// same when code above the call moves.
constexpr int32_t kSubmeshCountLogLine = 495;
constexpr int32_t kInfluenceLayoutLogLine = 3037;

// The common gate to the block: PresentChannel, Submesh, IndexSource and Shape all come through
// here. Code that reads mesh->data or mesh->instanceId directly relies on this call having run
// first.
SharedVertexData* Data(MeshLike* mesh) {
    Script_RequireObject(mesh, "mesh");
    return mesh->data;
}

// A channel index from a script; outside the table it reads as absent.
const VertexChannel* PresentChannel(MeshLike* mesh, int32_t channel) {
    // Runs before the range test, so a null mesh raises even when the channel number is also bad.
    const SharedVertexData* data = Data(mesh);
    // The index comes from a script as a signed number, so both ends are tested; a negative one
    // would otherwise read in front of the table.
    if (channel < 0 || channel >= kVertexChannelCount) return nullptr;
    const VertexChannel& entry = data->channelTable.channels[channel];
    // Null covers two cases, a number outside the table and an entry that is not present, and
    // callers treat them alike.
    return VertexChannel_IsPresent(entry) ? &entry : nullptr;
}

void MeshLike_GetChannelInfo(MeshLike* mesh, int32_t n, MeshChannelInfo* out) {
    const SharedVertexData* data = Data(mesh);
    // The out check must come before the reset below, which writes through the pointer.
    Script_RequireObject(out, "out");
    *out = MeshChannelInfo{};
    // The first argument is the block and not the mesh, so this picks the library's overload of
    // the same name instead of calling itself. The record was reset just before, so a failed
    // lookup leaves no values of an earlier call in it.
    if (!MeshLike_GetChannelInfo(data, n, out))
        Script_RaiseArgumentError("Channel %d is beyond the mesh's present vertex channels", n);
}

bool MeshLike_HasChannel(MeshLike* mesh, int32_t channel) { return PresentChannel(mesh, channel) != nullptr; }
int32_t MeshLike_GetChannelDimension(MeshLike* mesh, int32_t channel) {
    const VertexChannel* entry = PresentChannel(mesh, channel);
    // Only the low four bits are answered; a stored 0x23, for example, reads as 3. An absent
    // channel gives 0.
    return entry != nullptr ? entry->dimension & 0x0F : 0;
}
int32_t MeshLike_GetChannelFormat(MeshLike* mesh, int32_t channel) {
    const VertexChannel* entry = PresentChannel(mesh, channel);
    // Absent also answers 0, so a 0 alone does not prove that the channel exists;
    // MeshLike_HasChannel does.
    return entry != nullptr ? entry->format : 0;
}
int32_t MeshLike_GetChannelStream(MeshLike* mesh, int32_t channel) {
    const VertexChannel* entry = PresentChannel(mesh, channel);
    // The stream is worked out from the whole table by the library routine, not read from the
    // entry. Absent is -1 because 0 is a valid stream number. Reading mesh->data here relies on
    // PresentChannel having checked the mesh.
    return entry != nullptr ? MeshLike_ChannelStream(mesh->data->channelTable, channel) : -1;
}
int32_t MeshLike_GetChannelOffset(MeshLike* mesh, int32_t channel) {
    const VertexChannel* entry = PresentChannel(mesh, channel);
    // As with the stream, absent has to be -1: 0 is the offset of a channel at the very start of a
    // vertex.
    return entry != nullptr ? entry->offset : -1;
}
int32_t MeshLike_GetStreamStride(MeshLike* mesh, int32_t stream) {
    return static_cast<int32_t>(VertexChannelTable_Stream(Data(mesh)->channelTable, stream).stride);
}

// Submesh and level indices from scripts are checked before any table is
// read: a submesh the block lacks, or a level beyond its level count when
// levels are used, raises.
const SharedVertexData* Level(const SharedVertexData* data, int32_t lod) {
    // The level is compared only when MeshLike_UsesLevels says that it matters; otherwise any
    // value passes through unchanged. With 3 levels in use, 2 passes and 3 raises. The cast turns
    // a negative level into a huge number, so it fails the same comparison.
    if (MeshLike_UsesLevels(data, lod) && static_cast<uint32_t>(lod) >= data->lodCount)
        Script_RaiseArgumentError("Level %d is out of range: the mesh has %u levels", lod, data->lodCount);
    // Handing the block back lets callers check and use it in one expression.
    return data;
}
const SharedVertexData* Submesh(MeshLike* mesh, int32_t submesh, int32_t lod) {
    const SharedVertexData* data = Data(mesh);
    // With 2 submeshes, 0 and 1 pass while 2 and -1 raise; a mesh without submeshes refuses every
    // index.
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= data->subMeshes.count)
        Script_RaiseArgumentError("Submesh %d is out of range: the mesh has %llu submeshes", submesh,
                                  static_cast<unsigned long long>(data->subMeshes.count));
    return Level(data, lod);
}

uint32_t MeshLike_GetIndexStart(MeshLike* mesh, int32_t submesh, int32_t lod) {
    // Submesh runs as an argument, so both range checks are finished before the library routine
    // starts. The index count and triangle count below rely on the same thing.
    return MeshLike_IndexStart(Submesh(mesh, submesh, lod), static_cast<uint32_t>(submesh), lod);
}
uint32_t MeshLike_GetIndexCount(MeshLike* mesh, int32_t submesh, int32_t lod) {
    return MeshLike_IndexCount(Submesh(mesh, submesh, lod), static_cast<uint32_t>(submesh), lod);
}
uint32_t MeshLike_GetTriangleCount(MeshLike* mesh, int32_t submesh, int32_t lod) {
    return MeshLike_TriangleCount(Submesh(mesh, submesh, lod), static_cast<uint32_t>(submesh), lod);
}
uint32_t MeshLike_GetBaseVertex(MeshLike* mesh, int32_t submesh) {
    // The base vertex is stored once per submesh and not per level, so the caller gives no level
    // and -1 is passed in its place.
    return Submesh(mesh, submesh, -1)->subMeshes[static_cast<uint64_t>(submesh)].baseVertex;
}
// Only a stored value of exactly 1 counts as 32-bit; anything else answers 0.
int32_t MeshLike_GetIndexFormat(MeshLike* mesh) { return Data(mesh)->indexBuffer.is32Bit == 1 ? 1 : 0; }
uint32_t MeshLike_GetTotalIndexCount(MeshLike* mesh) {
    const SharedVertexData* data = Data(mesh);
    // The shift divides the byte count by the index size: 12 bytes are 3 indices at four bytes
    // each (shift 2) or 6 at two bytes each (shift 1). It covers the whole buffer, whatever
    // submesh the indices belong to.
    return static_cast<uint32_t>(data->indexBuffer.bytes.count >> (MeshLike_IndexSize(data) == 4 ? 2 : 1));
}

uint32_t MeshLike_GetSubmeshCount(MeshLike* mesh) { return static_cast<uint32_t>(Data(mesh)->subMeshes.count); }
uint32_t MeshLike_GetVertexCount(MeshLike* mesh) { return Data(mesh)->vertexCount; }
uint32_t MeshLike_GetLevelCount(MeshLike* mesh) { return Data(mesh)->lodCount; }

void MeshLike_SetSubmeshCount(MeshLike* mesh, int32_t count) {
    // Called only for its null check, since the log call below reads mesh->instanceId.
    Data(mesh);
    // The parameter is signed so that this case can be seen at all: cast to unsigned, -1 would ask
    // for 4294967295 submeshes. Unlike the range errors elsewhere, it is logged and the mesh is
    // left as it was.
    if (count < 0) {
        Binding_LogError(__FILE__, kSubmeshCountLogLine, kLogModeLookup, mesh->instanceId,
                         "A mesh cannot have %d submeshes", count);
        return;
    }
    // The cast also chooses the function: the unsigned argument selects the library's overload,
    // while a signed one would call this function again without end.
    MeshLike_SetSubmeshCount(mesh, static_cast<uint32_t>(count));
}

void MeshLike_GetLevelFactors(MeshLike* mesh, float* out) {
    const SharedVertexData* data = Data(mesh);
    Script_RequireObject(out, "out");
    // The caller's buffer must have room for two floats.
    out[0] = data->floatPair[0];
    out[1] = data->floatPair[1];
}
void MeshLike_SetLevelFactors(MeshLike* mesh, float first, float second) {
    Data(mesh);
    // Written so that NaN is refused with the values below the limit.
    if (!(first >= kMeshFloatPairLowerBound))
        Script_RaiseArgumentError("The first level factor %g is below %g", static_cast<double>(first),
                                  static_cast<double>(kMeshFloatPairLowerBound));
    // Comes after the limit test, so a refused value leaves the mesh untouched.
    MeshLike_PrepareWrite(mesh);
    // Goes through mesh->data instead of a pointer taken before MeshLike_PrepareWrite, so the
    // value lands in the block the mesh holds after that call.
    mesh->data->floatPair[0] = first;
    mesh->data->floatPair[1] = second;
}

// A usage word that changes marks its buffer for the next upload (the mark
// also kept in the word, so a stored 0 still reads as set by a script).
void SetUsage(MeshLike* mesh, uint32_t SharedVertexData::*word, uint32_t flags, uint32_t changed) {
    // The word is a member pointer, which lets one routine serve both buffers. The stored word
    // carries the changed bit, so passing back exactly what the getter returned matches and ends
    // here, while the same flags without that bit do not match and mark the buffer again.
    if (Data(mesh)->*word == flags) return;
    MeshLike_PrepareWrite(mesh);
    mesh->data->*word = flags | changed;
    // Or-ed in, so marks already waiting for other parts of the mesh are kept.
    mesh->uploadFlags |= changed;
    // Fired last, so whoever is notified finds the new word and its upload mark in place. The
    // quiet flag holds back only the notification, not the change.
    if ((mesh->uploadFlags & kMeshQuietChanges) == 0) ChangeNotify_Fire(mesh);
}
void MeshLike_SetVertexBufferUsage(MeshLike* mesh, uint32_t flags) {
    // The member and its mark must name the same buffer, or the wrong one would be marked for
    // upload.
    SetUsage(mesh, &SharedVertexData::vertexBufferUsage, flags, kMeshVertexUsageChanged);
}
void MeshLike_SetIndexBufferUsage(MeshLike* mesh, uint32_t flags) {
    SetUsage(mesh, &SharedVertexData::indexBufferUsage, flags, kMeshIndexUsageChanged);
}
uint32_t MeshLike_GetVertexBufferUsage(MeshLike* mesh) { return Data(mesh)->vertexBufferUsage; }
uint32_t MeshLike_GetIndexBufferUsage(MeshLike* mesh) { return Data(mesh)->indexBufferUsage; }

// Judged by the skin weights channel alone.
bool MeshLike_HasSkinData(MeshLike* mesh) { return PresentChannel(mesh, kVertexChannelSkinWeights) != nullptr; }
uint32_t MeshLike_GetMaxInfluences(MeshLike* mesh) {
    bool inconsistent = false;
    const uint32_t influences = MeshLike_MaxInfluences(Data(mesh), &inconsistent);
    // A layout that does not fit is only reported; the number the library worked out is still
    // returned. The flag starts as false, so nothing is logged unless the library sets it.
    if (inconsistent)
        Binding_LogError(__FILE__, kInfluenceLayoutLogLine, kLogModeLookup, mesh->instanceId,
                         "The mesh's skin weights do not fit their vertex stream");
    return influences;
}

// ---- Indices ----------------------------------------------------------------

// Submesh -1 stands for every submesh; the level is checked all the same.
const SharedVertexData* IndexSource(MeshLike* mesh, int32_t submesh, int32_t lod) {
    // Only -1 has the special meaning; -2 goes to Submesh and raises.
    return submesh == -1 ? Level(Data(mesh), lod) : Submesh(mesh, submesh, lod);
}

// The submesh's indices, or every submesh's for -1, as 32-bit values.
void CopyIndices(const SharedVertexData* data, int32_t submesh, uint8_t applyBaseVertex, int32_t lod,
                 LabeledArray<uint32_t>* out) {
    // The script passes its bool as a byte, which is normalised before it is tested. Callers must
    // have run IndexSource first, because the submesh is cast to unsigned below and anything
    // negative other than -1 would become a huge index.
    const bool add = Script_NormaliseBool(applyBaseVertex) != 0;
    if (submesh == -1)
        MeshLike_CopyAllIndices(data, add, lod, out);
    else
        MeshLike_CopyIndices(data, static_cast<uint32_t>(submesh), add, lod, out);
}

void MeshLike_GetIndices(MeshLike* mesh, int32_t submesh, uint8_t applyBaseVertex, int32_t lod,
                         ScriptOutArray* out) {
    const SharedVertexData* data = IndexSource(mesh, submesh, lod);
    // Tested before the temporary array is set up, so a null out raises before any indices are
    // gathered.
    Script_RequireObject(out, "out");
    LabeledArray<uint32_t> indices;
    LabeledArray_Init(indices, kBindingTempLabel);
    CopyIndices(data, submesh, applyBaseVertex, lod, &indices);
    // Takes the temporary array by address, and there is no free here; FillIndices, which copies
    // by hand, has to release its own.
    OutArrayWriteBack(&indices, out);
}

void MeshLike_GetTriangles(MeshLike* mesh, int32_t submesh, uint8_t applyBaseVertex, int32_t lod,
                           ScriptOutArray* out) {
    // Uses Submesh and not IndexSource, so -1 raises here instead of standing for the whole mesh.
    const SharedVertexData* data = Submesh(mesh, submesh, lod);
    Script_RequireObject(out, "out");
    LabeledArray<uint32_t> triangles;
    LabeledArray_Init(triangles, kBindingTempLabel);
    MeshLike_CopyTriangles(data, static_cast<uint32_t>(submesh), Script_NormaliseBool(applyBaseVertex) != 0, lod,
                           &triangles);
    OutArrayWriteBack(&triangles, out);
}

// Into the caller's bound list: never more than its storage holds. The
// list's size becomes the count copied; status 4 when nothing was, 1 when
// the storage was too small for the whole result.
template <class T>
void FillIndices(MeshLike* mesh, ScriptListRecord* list, int32_t submesh, uint8_t applyBaseVertex, int32_t lod) {
    const SharedVertexData* data = IndexSource(mesh, submesh, lod);
    Script_RequireObject(list, "indices");
    // Must come before the length is cast to unsigned below, where -1 would turn into an enormous
    // room and the copy would run past the storage.
    if (list->length < 0) ManagedArray_RaiseBadLength("Index list", list->length, 0);
    LabeledArray<uint32_t> indices;
    LabeledArray_Init(indices, kBindingTempLabel);
    CopyIndices(data, submesh, applyBaseVertex, lod, &indices);
    // A list without storage has no room, whatever its length says.
    const uint64_t room = list->data != nullptr ? static_cast<uint64_t>(list->length) : 0;
    // For 6 indices and room for 4, 4 are copied, the size becomes 4 and the status reports a
    // partial result.
    const uint64_t copied = std::min<uint64_t>(indices.count, room);
    auto* target = static_cast<T*>(list->data);
    for (uint64_t i = 0; i < copied; ++i) target[i] = static_cast<T>(indices.data[i]);  // 16 bits: modulo 65536
    list->size = static_cast<int32_t>(copied);
    // An empty result and a list without room both end here. When everything fits, neither branch
    // runs and the status keeps the value it came with.
    if (copied == 0)
        list->status = kBindingArrayEmpty;
    else if (copied != indices.count)
        list->status = kBindingArrayCopied;
    LabeledArray_FreeAndReset(indices);
}
void MeshLike_FillIndices32(MeshLike* mesh, ScriptListRecord* list, int32_t submesh, uint8_t applyBaseVertex,
                            int32_t lod) {
    FillIndices<uint32_t>(mesh, list, submesh, applyBaseVertex, lod);
}
void MeshLike_FillIndices16(MeshLike* mesh, ScriptListRecord* list, int32_t submesh, uint8_t applyBaseVertex,
                            int32_t lod) {
    FillIndices<uint16_t>(mesh, list, submesh, applyBaseVertex, lod);
}

// ---- Level-of-detail indices ---------------------------------------------------

// A level's indices: the submesh and the level each checked against their
// own limit, then copied out in the width asked for.
template <class T>
void GetLevelIndices(MeshLike* mesh, int32_t submesh, int32_t level, uint8_t applyBaseVertex, ScriptOutArray* out) {
    const SharedVertexData* data = Data(mesh);
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= data->subMeshes.count)
        Script_RaiseArgumentError("Submesh index %d is out of range [0, %llu)", submesh,
                                  static_cast<unsigned long long>(data->subMeshes.count));
    // Stricter than Level: the level is compared in every case, so a mesh whose level count is 0
    // refuses all of them.
    if (level < 0 || static_cast<uint32_t>(level) >= data->lodCount)
        Script_RaiseArgumentError("Level index %d is out of range [0, %u)", level, data->lodCount);
    Script_RequireObject(out, "out");
    const bool add = Script_NormaliseBool(applyBaseVertex) != 0;
    LabeledArray<T> indices;
    LabeledArray_Init(indices, kBindingTempLabel);
    // The copy routines write through the raw pointer, so the space has to exist before they run.
    LabeledArray_Resize(indices, MeshLike_IndexCount(data, static_cast<uint32_t>(submesh), level));
    // Decided at compile time, because the element pointer fits only the routine of its own width.
    // The count is then replaced by what the routine reports, so the script receives just the
    // indices written.
    if constexpr (sizeof(T) == 4)
        indices.count = MeshData_CopyIndices32(data, indices.data, submesh, add, level);
    else
        indices.count = MeshData_CopyIndices16(data, indices.data, submesh, add, level);
    OutArrayWriteBack(&indices, out);
}
void MeshLike_GetLevelIndices32(MeshLike* mesh, int32_t submesh, int32_t level, uint8_t applyBaseVertex,
                                ScriptOutArray* out) {
    GetLevelIndices<uint32_t>(mesh, submesh, level, applyBaseVertex, out);
}
void MeshLike_GetLevelIndices16(MeshLike* mesh, int32_t submesh, int32_t level, uint8_t applyBaseVertex,
                                ScriptOutArray* out) {
    GetLevelIndices<uint16_t>(mesh, submesh, level, applyBaseVertex, out);
}

// ---- Blend shapes -------------------------------------------------------------

const NamedMeshValue& Shape(MeshLike* mesh, int32_t shape) {
    const SharedVertexData* data = Data(mesh);
    if (shape < 0 || static_cast<uint64_t>(shape) >= data->namedValues.count)
        Script_RaiseArgumentError("Blend shape %d is out of range: the mesh has %llu blend shapes", shape,
                                  static_cast<unsigned long long>(data->namedValues.count));
    // A reference into the mesh's own block, not a copy, so it should be used before anything
    // changes the mesh.
    return data->namedValues[static_cast<uint64_t>(shape)];
}

uint32_t MeshLike_GetBlendShapeCount(MeshLike* mesh) { return static_cast<uint32_t>(Data(mesh)->namedValues.count); }
void MeshLike_GetBlendShapeName(MeshLike* mesh, int32_t shape, ScriptStringView* out) {
    const NamedMeshValue& entry = Shape(mesh, shape);
    Script_RequireObject(out, "out");
    Utf16Result(out, entry.name);
}
int32_t MeshLike_GetBlendShapeIndex(MeshLike* mesh, const ScriptStringView* name) {
    // Comes before the name check: on a mesh without blend shapes even a null name answers -1 and
    // does not raise.
    if (Data(mesh)->namedValues.count == 0) return -1;
    if (name == nullptr || name->data == nullptr) Script_RaiseNullObject("blendShapeName");
    // The converted text must stay alive during the search, which reads it by pointer and length.
    StringArgCall text(name);
    return MeshLike_FindBlendShape(mesh->data, text.c_str(), text.size());
}

// A new entry point has to be added here as well, since only what the table lists is registered.
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(MeshLike_GetChannelInfo),
    ORRERY_ENTRY_POINT(MeshLike_HasChannel),
    ORRERY_ENTRY_POINT(MeshLike_GetChannelDimension),
    ORRERY_ENTRY_POINT(MeshLike_GetChannelFormat),
    ORRERY_ENTRY_POINT(MeshLike_GetChannelStream),
    ORRERY_ENTRY_POINT(MeshLike_GetChannelOffset),
    ORRERY_ENTRY_POINT(MeshLike_GetStreamStride),
    ORRERY_ENTRY_POINT(MeshLike_GetIndexStart),
    ORRERY_ENTRY_POINT(MeshLike_GetIndexCount),
    ORRERY_ENTRY_POINT(MeshLike_GetTriangleCount),
    ORRERY_ENTRY_POINT(MeshLike_GetBaseVertex),
    ORRERY_ENTRY_POINT(MeshLike_GetIndexFormat),
    ORRERY_ENTRY_POINT(MeshLike_GetTotalIndexCount),
    ORRERY_ENTRY_POINT(MeshLike_GetSubmeshCount),
    ORRERY_ENTRY_POINT(MeshLike_GetVertexCount),
    ORRERY_ENTRY_POINT(MeshLike_GetLevelCount),
    ORRERY_ENTRY_POINT(MeshLike_SetSubmeshCount),
    ORRERY_ENTRY_POINT(MeshLike_GetLevelFactors),
    ORRERY_ENTRY_POINT(MeshLike_SetLevelFactors),
    ORRERY_ENTRY_POINT(MeshLike_SetVertexBufferUsage),
    ORRERY_ENTRY_POINT(MeshLike_SetIndexBufferUsage),
    ORRERY_ENTRY_POINT(MeshLike_GetVertexBufferUsage),
    ORRERY_ENTRY_POINT(MeshLike_GetIndexBufferUsage),
    ORRERY_ENTRY_POINT(MeshLike_HasSkinData),
    ORRERY_ENTRY_POINT(MeshLike_GetMaxInfluences),
    ORRERY_ENTRY_POINT(MeshLike_GetIndices),
    ORRERY_ENTRY_POINT(MeshLike_GetTriangles),
    ORRERY_ENTRY_POINT(MeshLike_FillIndices32),
    ORRERY_ENTRY_POINT(MeshLike_FillIndices16),
    ORRERY_ENTRY_POINT(MeshLike_GetLevelIndices32),
    ORRERY_ENTRY_POINT(MeshLike_GetLevelIndices16),
    ORRERY_ENTRY_POINT(MeshLike_GetBlendShapeCount),
    ORRERY_ENTRY_POINT(MeshLike_GetBlendShapeName),
    ORRERY_ENTRY_POINT(MeshLike_GetBlendShapeIndex),
};

}  // namespace

// The table has static storage, so it stays valid for the life of the program.
BindingTable MeshLike_Bindings() { return kBindings; }
void MeshLike_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
