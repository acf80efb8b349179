/*
 * Gives scripts checked access to a single mesh: its vertex channels, indices, submeshes, blend
 * shapes, skin, bind matrices and device buffers. Entry points reach the mesh through Data, often
 * by way of a helper that also checks a submesh, level, shape or frame index. Reads work on the
 * block in mesh->data and leave through a temporary array, the caller's list or a plain return
 * value. Edits are handed to engine functions, whose refusals come back as argument errors.
 * kBindings lists the entry points for registration, and a raise is relied on to end the call,
 * since the code after it uses the checked value.
 */
#include "bindings/gfx/mesh_like_bindings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "gfx/device/graphics_device.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/mesh_data.h"
#include "gfx/mesh_like.h"
#include "objects/identity/change_notification.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/script_counts.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// Handed to the logger together with __FILE__ as fixed values, so they do not follow the position
// of the calls that use them.
constexpr int32_t kSubmeshCountLogLine = 495;
constexpr int32_t kInfluenceLayoutLogLine = 3037;

// Checks the mesh alone; the block pointer is returned as it stands and callers read through it at
// once. Methods that call this and drop the result want only the check, which has to come before
// their first use of mesh.
SharedVertexData* Data(MeshLike* mesh) {
    Script_RequireObject(mesh, "mesh");
    return mesh->data;
}

// A channel index from a script; outside the table it reads as absent.
const VertexChannel* PresentChannel(MeshLike* mesh, int32_t channel) {
    // The mesh is required before the index is looked at, so a bad index gives null while a
    // missing mesh raises. The pointer returned points into the block's own channel table and is
    // meant for use within the call.
    const SharedVertexData* data = Data(mesh);
    if (channel < 0 || channel >= kVertexChannelCount) return nullptr;
    const VertexChannel& entry = data->channelTable.channels[channel];
    return VertexChannel_IsPresent(entry) ? &entry : nullptr;
}

// Going by the error text, n counts the channels that are present and is not a place in the
// channel table, unlike the channel argument of the accessors below. The result is cleared first,
// so a refused n leaves zeroes in it.
void MeshLike_GetChannelInfo(MeshLike* mesh, int32_t n, MeshChannelInfo* out) {
    const SharedVertexData* data = Data(mesh);
    Script_RequireObject(out, "out");
    *out = MeshChannelInfo{};
    // Passing the block instead of the mesh selects the engine's overload, which
    // argument-dependent lookup finds in the enclosing namespace. Passing mesh here would match
    // this wrapper again.
    if (!MeshLike_GetChannelInfo(data, n, out))
        Script_RaiseArgumentError("Channel %d is beyond the mesh's present vertex channels", n);
}

// Because a channel outside the table and an absent one both come back as null, the channel
// queries need no range check of their own.
bool MeshLike_HasChannel(MeshLike* mesh, int32_t channel) { return PresentChannel(mesh, channel) != nullptr; }
int32_t MeshLike_GetChannelDimension(MeshLike* mesh, int32_t channel) {
    const VertexChannel* entry = PresentChannel(mesh, channel);
    // Only the low four bits of the stored byte are the answer: a stored 0x13 reads as 3. An
    // absent channel gives 0.
    return entry != nullptr ? entry->dimension & 0x0F : 0;
}
int32_t MeshLike_GetChannelFormat(MeshLike* mesh, int32_t channel) {
    const VertexChannel* entry = PresentChannel(mesh, channel);
    // 0 is also what an absent channel gives, so a caller that must tell the two apart has to ask
    // MeshLike_HasChannel first.
    return entry != nullptr ? entry->format : 0;
}
int32_t MeshLike_GetChannelStream(MeshLike* mesh, int32_t channel) {
    const VertexChannel* entry = PresentChannel(mesh, channel);
    // mesh->data can be read directly here, since PresentChannel has already required the mesh.
    // The answer for an absent channel is -1 because 0 is a valid stream.
    return entry != nullptr ? MeshLike_ChannelStream(mesh->data->channelTable, channel) : -1;
}
int32_t MeshLike_GetChannelOffset(MeshLike* mesh, int32_t channel) {
    const VertexChannel* entry = PresentChannel(mesh, channel);
    // As with the stream, -1 marks an absent channel, since offset 0 is where a stream's first
    // channel can lie.
    return entry != nullptr ? entry->offset : -1;
}
int32_t MeshLike_GetStreamStride(MeshLike* mesh, int32_t stream) {
    return static_cast<int32_t>(VertexChannelTable_Stream(Data(mesh)->channelTable, stream).stride);
}

// Submesh and level indices from scripts are checked before any table is
// read: a submesh the block lacks, or a level beyond its level count when
// levels are used, raises.
const SharedVertexData* Level(const SharedVertexData* data, int32_t lod) {
    // The level is compared with lodCount only when MeshLike_UsesLevels says the level matters;
    // otherwise any value passes and is handed on unchanged. With 3 levels in use, level 2 passes
    // and level 3 raises.
    if (MeshLike_UsesLevels(data, lod) && static_cast<uint32_t>(lod) >= data->lodCount)
        Script_RaiseArgumentError("Level %d is out of range: the mesh has %u levels", lod, data->lodCount);
    return data;
}
// Returns the block so that the check and the read fit in one expression. The sign is tested
// before the cast, as a negative index cast to unsigned would turn into a huge one and the error
// would depend on the second comparison alone.
const SharedVertexData* Submesh(MeshLike* mesh, int32_t submesh, int32_t lod) {
    const SharedVertexData* data = Data(mesh);
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= data->subMeshes.count)
        Script_RaiseArgumentError("Submesh %d is out of range: the mesh has %llu submeshes", submesh,
                                  static_cast<unsigned long long>(data->subMeshes.count));
    // The submesh is checked first, so when both indices are bad the error names the submesh.
    return Level(data, lod);
}

uint32_t MeshLike_GetIndexStart(MeshLike* mesh, int32_t submesh, int32_t lod) {
    // The cast to unsigned is sound because Submesh refuses negative values, including the -1 that
    // the index copies accept for every submesh.
    return MeshLike_IndexStart(Submesh(mesh, submesh, lod), static_cast<uint32_t>(submesh), lod);
}
uint32_t MeshLike_GetIndexCount(MeshLike* mesh, int32_t submesh, int32_t lod) {
    return MeshLike_IndexCount(Submesh(mesh, submesh, lod), static_cast<uint32_t>(submesh), lod);
}
uint32_t MeshLike_GetTriangleCount(MeshLike* mesh, int32_t submesh, int32_t lod) {
    return MeshLike_TriangleCount(Submesh(mesh, submesh, lod), static_cast<uint32_t>(submesh), lod);
}
uint32_t MeshLike_GetBaseVertex(MeshLike* mesh, int32_t submesh) {
    // The base vertex is read from the submesh record itself, whatever the level, so -1 is passed
    // in place of a level.
    return Submesh(mesh, submesh, -1)->subMeshes[static_cast<uint64_t>(submesh)].baseVertex;
}
// Only a stored value of exactly 1 is reported as the 32-bit format.
int32_t MeshLike_GetIndexFormat(MeshLike* mesh) { return Data(mesh)->indexBuffer.is32Bit == 1 ? 1 : 0; }
uint32_t MeshLike_GetTotalIndexCount(MeshLike* mesh) {
    const SharedVertexData* data = Data(mesh);
    // The buffer's size is kept in bytes, so the shift divides by the index size: 1200 bytes are
    // 300 indices of four bytes or 600 of two.
    return static_cast<uint32_t>(data->indexBuffer.bytes.count >> (MeshLike_IndexSize(data) == 4 ? 2 : 1));
}

uint32_t MeshLike_GetSubmeshCount(MeshLike* mesh) { return static_cast<uint32_t>(Data(mesh)->subMeshes.count); }
uint32_t MeshLike_GetVertexCount(MeshLike* mesh) { return Data(mesh)->vertexCount; }
uint32_t MeshLike_GetLevelCount(MeshLike* mesh) { return Data(mesh)->lodCount; }

// A negative count is logged against the mesh and ignored, unlike the bad indices elsewhere, which
// raise; the script carries on with the mesh unchanged.
void MeshLike_SetSubmeshCount(MeshLike* mesh, int32_t count) {
    Data(mesh);
    if (count < 0) {
        Binding_LogError(__FILE__, kSubmeshCountLogLine, kLogModeLookup, mesh->instanceId,
                         "A mesh cannot have %d submeshes", count);
        return;
    }
    // The block is made ready for writing before the reservation, which then applies to the block
    // mesh->data names afterwards. Reserving ahead of the call below lets a count that cannot be
    // stored raise before the submesh count changes.
    MeshLike_PrepareWrite(mesh);
    Script_ReserveOrRaise(mesh->data->subMeshes, count, "a mesh of %d submeshes");
    // The unsigned cast picks the engine's overload. With an int32_t argument the call would match
    // this very function and recurse.
    MeshLike_SetSubmeshCount(mesh, static_cast<uint32_t>(count));
}

// out must have room for two floats; both entries are copied as stored.
void MeshLike_GetLevelFactors(MeshLike* mesh, float* out) {
    const SharedVertexData* data = Data(mesh);
    Script_RequireObject(out, "out");
    out[0] = data->floatPair[0];
    out[1] = data->floatPair[1];
}
// Only the first factor has a limit; the second is stored as given. The check stands before
// MeshLike_PrepareWrite, so a refused value leaves the mesh untouched.
void MeshLike_SetLevelFactors(MeshLike* mesh, float first, float second) {
    Data(mesh);
    // Written so that NaN is refused with the values below the limit.
    if (!(first >= kMeshFloatPairLowerBound))
        Script_RaiseArgumentError("The first level factor %g is below %g", static_cast<double>(first),
                                  static_cast<double>(kMeshFloatPairLowerBound));
    // The pair is written through mesh->data read anew after this call, not through a pointer
    // taken earlier, so nothing here depends on the block staying the same one.
    MeshLike_PrepareWrite(mesh);
    mesh->data->floatPair[0] = first;
    mesh->data->floatPair[1] = second;
}

// A usage word that changes marks its buffer for the next upload (the mark
// also kept in the word, so a stored 0 still reads as set by a script).
void SetUsage(MeshLike* mesh, uint32_t SharedVertexData::*word, uint32_t flags, uint32_t changed) {
    // The pointer to member lets one routine serve both usage words. A value equal to the stored
    // word returns before the mesh is prepared for writing, marked or announced.
    if (Data(mesh)->*word == flags) return;
    MeshLike_PrepareWrite(mesh);
    mesh->data->*word = flags | changed;
    mesh->uploadFlags |= changed;
    // While the quiet bit is set the listeners are not told, but the upload mark above is set all
    // the same, so the buffer change is still recorded.
    if ((mesh->uploadFlags & kMeshQuietChanges) == 0) ChangeNotify_Fire(mesh);
}
void MeshLike_SetVertexBufferUsage(MeshLike* mesh, uint32_t flags) {
    SetUsage(mesh, &SharedVertexData::vertexBufferUsage, flags, kMeshVertexUsageChanged);
}
void MeshLike_SetIndexBufferUsage(MeshLike* mesh, uint32_t flags) {
    SetUsage(mesh, &SharedVertexData::indexBufferUsage, flags, kMeshIndexUsageChanged);
}
uint32_t MeshLike_GetVertexBufferUsage(MeshLike* mesh) { return Data(mesh)->vertexBufferUsage; }
uint32_t MeshLike_GetIndexBufferUsage(MeshLike* mesh) { return Data(mesh)->indexBufferUsage; }

// Skin data is judged by the presence of the weight channel alone; the derived skin cache is not
// consulted or built.
bool MeshLike_HasSkinData(MeshLike* mesh) { return PresentChannel(mesh, kVertexChannelSkinWeights) != nullptr; }
uint32_t MeshLike_GetMaxInfluences(MeshLike* mesh) {
    bool inconsistent = false;
    // An inconsistent layout is reported in the log only. The count found is still returned, so
    // callers get an answer in either case.
    const uint32_t influences = MeshLike_MaxInfluences(Data(mesh), &inconsistent);
    if (inconsistent)
        Binding_LogError(__FILE__, kInfluenceLayoutLogLine, kLogModeLookup, mesh->instanceId,
                         "The mesh's skin weights do not fit their vertex stream");
    return influences;
}

// ---- Indices ----------------------------------------------------------------

// Submesh -1 stands for every submesh; the level is checked all the same.
const SharedVertexData* IndexSource(MeshLike* mesh, int32_t submesh, int32_t lod) {
    // Only -1 has the special meaning; another negative submesh goes to Submesh and raises.
    return submesh == -1 ? Level(Data(mesh), lod) : Submesh(mesh, submesh, lod);
}

// The submesh's indices, or every submesh's for -1, as 32-bit values.
void CopyIndices(const SharedVertexData* data, int32_t submesh, uint8_t applyBaseVertex, int32_t lod,
                 LabeledArray<uint32_t>* out) {
    // Script booleans arrive as a byte, which is normalised before it is used as a C++ bool.
    const bool add = Script_NormaliseBool(applyBaseVertex) != 0;
    if (submesh == -1)
        MeshLike_CopyAllIndices(data, add, lod, out);
    else
        MeshLike_CopyIndices(data, static_cast<uint32_t>(submesh), add, lod, out);
}

void MeshLike_GetIndices(MeshLike* mesh, int32_t submesh, uint8_t applyBaseVertex, int32_t lod,
                         ScriptOutArray* out) {
    // Indices are validated before the out record is required and before the temporary array is
    // filled, so a refused call does no copying.
    const SharedVertexData* data = IndexSource(mesh, submesh, lod);
    Script_RequireObject(out, "out");
    LabeledArray<uint32_t> indices;
    LabeledArray_Init(indices, kBindingTempLabel);
    CopyIndices(data, submesh, applyBaseVertex, lod, &indices);
    OutArrayWriteBack(&indices, out);
}

void MeshLike_GetTriangles(MeshLike* mesh, int32_t submesh, uint8_t applyBaseVertex, int32_t lod,
                           ScriptOutArray* out) {
    // This goes to Submesh and not to IndexSource, so -1 raises here: triangles are given for one
    // submesh at a time.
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
template <class T, class U>
void FillList(ScriptListRecord* list, const U* values, uint64_t count) {
    // Repeated here although FillIndices has made the same check, because
    // MeshLike_FillBindMatrices calls this directly.
    if (list->length < 0) ManagedArray_RaiseBadLength("List", list->length, 0);
    // A list without storage counts as having no room whatever its length says, so the loop below
    // does not run and the null target is not written through.
    const uint64_t room = list->data != nullptr ? static_cast<uint64_t>(list->length) : 0;
    // For 10 values and a list of length 6, six are copied, size becomes 6 and the status is
    // kBindingArrayCopied. For 4 values all are copied, size becomes 4 and the status stays as the
    // caller left it.
    const uint64_t copied = std::min<uint64_t>(count, room);
    auto* target = static_cast<uint8_t*>(list->data);
    for (uint64_t i = 0; i < copied; ++i) {
        const T value = static_cast<T>(values[i]);  // 16-bit indices: modulo 65536
        // Copying by bytes puts no alignment demand on the list's storage.
        std::memcpy(target + i * sizeof(T), &value, sizeof(T));
    }
    // The cast cannot overflow, since copied is at most the list's int32_t length.
    list->size = static_cast<int32_t>(copied);
    if (copied == 0)
        list->status = kBindingArrayEmpty;
    else if (copied != count)
        list->status = kBindingArrayCopied;
}

template <class T>
void FillIndices(MeshLike* mesh, ScriptListRecord* list, int32_t submesh, uint8_t applyBaseVertex, int32_t lod) {
    const SharedVertexData* data = IndexSource(mesh, submesh, lod);
    Script_RequireObject(list, "indices");
    // Checked ahead of the temporary array, so that a bad length does not raise from FillList once
    // indices has been filled and still has to be freed.
    if (list->length < 0) ManagedArray_RaiseBadLength("Index list", list->length, 0);
    LabeledArray<uint32_t> indices;
    LabeledArray_Init(indices, kBindingTempLabel);
    CopyIndices(data, submesh, applyBaseVertex, lod, &indices);
    // The indices are gathered as 32-bit values and narrowed only while being copied into the
    // list. With 16-bit elements, index 65537 arrives as 1.
    FillList<T>(list, indices.data, indices.count);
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
// own limit, then copied out in the width asked for and written back into
// an array's out record, or a list's (whose size follows the count).
template <class T, class Record>
void GetLevelIndices(MeshLike* mesh, int32_t submesh, int32_t level, uint8_t applyBaseVertex, Record* out) {
    // Submesh and level are both mandatory here, unlike in Submesh and Level: -1 is refused for
    // either one, and a block whose lodCount is 0 refuses every level.
    const SharedVertexData* data = Data(mesh);
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= data->subMeshes.count)
        Script_RaiseArgumentError("Submesh index %d is out of range [0, %llu)", submesh,
                                  static_cast<unsigned long long>(data->subMeshes.count));
    if (level < 0 || static_cast<uint32_t>(level) >= data->lodCount)
        Script_RaiseArgumentError("Level index %d is out of range [0, %u)", level, data->lodCount);
    Script_RequireObject(out, "out");
    if (out->length < 0) ManagedArray_RaiseBadLength("Index list", out->length, 0);
    const bool add = Script_NormaliseBool(applyBaseVertex) != 0;
    LabeledArray<T> indices;
    LabeledArray_Init(indices, kBindingTempLabel);
    // Storage is sized from the level's index count before the copy, which writes straight into
    // it. The count is then replaced by what the copy reports, so the result holds only entries
    // that were written.
    LabeledArray_Resize(indices, MeshLike_IndexCount(data, static_cast<uint32_t>(submesh), level));
    if constexpr (sizeof(T) == 4)
        indices.count = MeshData_CopyIndices32(data, indices.data, submesh, add, level);
    else
        indices.count = MeshData_CopyIndices16(data, indices.data, submesh, add, level);
    if constexpr (std::is_same_v<Record, ScriptListRecord>) {
        // A list goes through BindingArray_EndWrite, and its size is then taken from the length
        // left in the record. An array's out record has no size to update and takes the shorter
        // path below.
        BindingArray_EndWrite(&indices, out, 0);
        out->size = out->length;
        LabeledArray_FreeAndReset(indices);  // storage a blob took over stays with it
    } else {
        OutArrayWriteBack(&indices, out);
    }
}
void MeshLike_GetLevelIndicesList(MeshLike* mesh, int32_t submesh, int32_t level, uint8_t applyBaseVertex,
                                  ScriptListRecord* out) {
    GetLevelIndices<uint32_t>(mesh, submesh, level, applyBaseVertex, out);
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
    // Gives a reference into the block's table, valid only while that table stays as it is; the
    // entry points use it within the call. It also serves as a bare range check when the result is
    // dropped.
    const SharedVertexData* data = Data(mesh);
    if (shape < 0 || static_cast<uint64_t>(shape) >= data->namedValues.count)
        Script_RaiseArgumentError("Blend shape %d is out of range: the mesh has %llu blend shapes", shape,
                                  static_cast<unsigned long long>(data->namedValues.count));
    return data->namedValues[static_cast<uint64_t>(shape)];
}

uint32_t MeshLike_GetBlendShapeCount(MeshLike* mesh) { return static_cast<uint32_t>(Data(mesh)->namedValues.count); }
void MeshLike_GetBlendShapeName(MeshLike* mesh, int32_t shape, ScriptStringView* out) {
    const NamedMeshValue& entry = Shape(mesh, shape);
    Script_RequireObject(out, "out");
    Utf16Result(out, entry.name);
}
int32_t MeshLike_GetBlendShapeIndex(MeshLike* mesh, const ScriptStringView* name) {
    // A mesh without blend shapes answers -1 before the name is looked at, so a null name raises
    // only on a mesh that has some.
    if (Data(mesh)->namedValues.count == 0) return -1;
    if (name == nullptr || name->data == nullptr) Script_RaiseNullObject("blendShapeName");
    // text owns the converted name and has to outlive the search, which is given its characters
    // and length.
    StringArgCall text(name);
    return MeshLike_FindBlendShape(mesh->data, text.c_str(), text.size());
}

// ---- Index writes -------------------------------------------------------------

// An engine refusal raised as an argument error with the engine's message.
void RaiseRefusal(const std::string& message) { Script_RaiseArgumentError("%s", message.c_str()); }

// The bound list's elements [0, size) replace the submesh's indices.
template <class T>
void SetIndices(MeshLike* mesh, ScriptListRecord* list, int32_t submesh, uint8_t recalculateBounds,
                int32_t baseVertex) {
    Data(mesh);
    Script_RequireObject(list, "indices");
    // size is what gets read and length is the storage behind it, so size must lie in 0 to length.
    // A list of size 6 and length 8 supplies six indices, and the remaining two places are
    // ignored.
    if (list->size < 0 || list->size > list->length) ManagedArray_RaiseBadLength("Index list", list->size, list->length);
    const auto* begin = static_cast<const T*>(list->data);
    // A list without storage gives a null begin and a null end, which is an empty range, instead
    // of arithmetic on a null pointer.
    const T* end = begin != nullptr ? begin + list->size : nullptr;
    std::string error;
    bool done;
    if constexpr (sizeof(T) == 4)
        done = MeshLike_SetIndexRange32(mesh, begin, end, submesh, Script_NormaliseBool(recalculateBounds) != 0,
                                        baseVertex, &error);
    else
        done = MeshLike_SetIndexRange16(mesh, begin, end, submesh, Script_NormaliseBool(recalculateBounds) != 0,
                                        baseVertex, &error);
    // RaiseRefusal passes the text as the argument of a "%s" format, so a percent sign within the
    // engine's message is not read as a conversion.
    if (!done) RaiseRefusal(error);
}
void MeshLike_SetIndices32(MeshLike* mesh, ScriptListRecord* list, int32_t submesh, uint8_t recalculateBounds,
                           int32_t baseVertex) {
    SetIndices<uint32_t>(mesh, list, submesh, recalculateBounds, baseVertex);
}
void MeshLike_SetIndices16(MeshLike* mesh, ScriptListRecord* list, int32_t submesh, uint8_t recalculateBounds,
                           int32_t baseVertex) {
    SetIndices<uint16_t>(mesh, list, submesh, recalculateBounds, baseVertex);
}

// Indices of the mesh's own format from native memory.
void MeshLike_SetIndexData(MeshLike* mesh, const void* data, int32_t dataStart, int32_t bufferStart, int32_t count) {
    // A bare pointer carries no length, so dataStart and count cannot be checked against the
    // source here; the memory must hold dataStart + count indices.
    Data(mesh);
    std::string error;
    if (!MeshLike_WriteIndexData(mesh, data, dataStart, bufferStart, count, &error)) RaiseRefusal(error);
}

// What a call's index data holds: indices of the mesh's format up to the
// end of the range asked for (the data start, then the count).
BindingElementExtent IndexDataExtent(const EngineObject* target, const uint64_t* arguments) {
    // This works from the raw argument words, before the entry point has checked anything, so a
    // target that is no mesh or has no block must be survivable; it falls back to two-byte
    // elements.
    const auto* mesh = dynamic_cast<const MeshLike*>(target);
    const uint32_t size = mesh != nullptr && mesh->data != nullptr ? MeshLike_IndexSize(mesh->data) : 2;
    // The places follow the parameter order shared by both index writers: 0 mesh, 1 data, 2
    // dataStart, 3 bufferStart, 4 count. A dataStart of 10 and a count of 30 describe 40 elements.
    // Negative values count as 0, and the sum is made in 64 bits so that it does not overflow.
    const int32_t start = static_cast<int32_t>(arguments[2]), count = static_cast<int32_t>(arguments[4]);
    return {{BindingElementKind::Integer, size, nullptr},
            uint64_t(std::max(start, 0)) + uint64_t(std::max(count, 0))};
}

// The same from a managed array, whose elements must be of the index
// format's size and hold the range asked for.
void MeshLike_SetIndexDataManaged(MeshLike* mesh, ScriptObject* array, int32_t dataStart, int32_t bufferStart,
                                  int32_t count) {
    const SharedVertexData* data = Data(mesh);
    // The array is kept in a local slot for the whole call, since the write below works on a raw
    // pointer into its elements.
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, array);
    Script_RequireObject(held, "data");
    const uint64_t length = ManagedArray_CheckedLength(held, 0);
    const uint32_t elementSize = g_scriptRuntime.ScriptRuntime_ArrayElementSize(held);
    const uint32_t indexSize = MeshLike_IndexSize(data);
    // Only the width is compared, so signed and unsigned elements of the right size are both
    // accepted. A mismatch would make the write read at the wrong stride.
    if (elementSize != indexSize)
        Script_RaiseArgumentError("The array's %u-byte elements are not the mesh's %u-byte indices", elementSize,
                                  indexSize);
    // The sum is made in 64 bits because two large int32_t values would overflow: 2000000000 twice
    // is 4000000000. bufferStart is not checked here; it is passed on to MeshLike_WriteIndexData,
    // which can refuse the call.
    if (dataStart < 0 || count < 0 || uint64_t(dataStart) + uint64_t(count) > length)
        Script_RaiseArgumentError("Indices from %d, %d of them, do not lie within the array's %llu", dataStart, count,
                                  static_cast<unsigned long long>(length));
    MeshLike_SetIndexData(mesh, ScriptArray_Data(held), dataStart, bufferStart, count);
}

// A submesh from the script's descriptor (its first index counted in
// indices; values 1 to 3 the base vertex, first vertex and vertex count).
void MeshLike_SetSubmeshData(MeshLike* mesh, int32_t submesh, const SubmeshDescriptor* descriptor) {
    const SharedVertexData* data = Data(mesh);
    Script_RequireObject(descriptor, "descriptor");
    // Value-initialised, so record fields that the descriptor does not supply go in as zero.
    SubMeshRecord record{};
    std::memcpy(record.boundsCenter, descriptor->boundsCenter, sizeof record.boundsCenter);
    std::memcpy(record.boundsExtent, descriptor->boundsExtent, sizeof record.boundsExtent);
    record.topology = descriptor->topology;
    // The record keeps its start in bytes, while the script counts in indices: first index 300
    // becomes 600 with two-byte indices and 1200 with four-byte ones. The product is made in 64
    // bits so that a start too large for the 32-bit field is caught; with four-byte indices
    // 0x40000000 is the first one refused.
    const uint64_t firstByte = uint64_t{descriptor->firstIndex} * MeshLike_IndexSize(data);
    if (firstByte > 0xFFFFFFFFull)
        Script_RaiseArgumentError("First index %u lies beyond any index buffer", descriptor->firstIndex);
    record.firstIndex = static_cast<uint32_t>(firstByte);
    record.indexCount = descriptor->indexCount;
    record.baseVertex = descriptor->value1;
    record.firstVertex = descriptor->value2;
    record.vertexCount = descriptor->value3;
    std::string error;
    if (!MeshLike_SetSubmeshRecord(mesh, submesh, record, &error)) RaiseRefusal(error);
}

// ---- Buffers --------------------------------------------------------------------

constexpr int kVertexBufferLine = 1334;
// Passed with __FILE__ to MeshLike_WrapBuffer as the place on record for the wrapper, one value
// for each entry point that makes one.
constexpr int kIndexBufferLine = 1348;
constexpr int kBufferByKindLine = 1360;

// The mesh's device buffers, what is owed uploaded first.
MeshBuffers* Buffers(MeshLike* mesh) {
    // The check has to stand before MeshLike_EnsureBuffers, which is given the mesh as it is.
    Data(mesh);
    return MeshLike_EnsureBuffers(mesh);
}

int32_t MeshLike_GetVertexBufferCount(MeshLike* mesh) {
    // Called for its effect: the buffers are brought up to date before they are counted.
    Buffers(mesh);
    return MeshLike_VertexBufferCount(mesh);
}

void* NativePointer(const GpuBuffer* buffer) {
    GraphicsDevice* device = GetGraphicsDevice();
    // Without a device or without the buffer the script gets null and no error is raised.
    if (device == nullptr || buffer == nullptr) return nullptr;
    return device->GetBufferNativePointer(buffer->handle);
}

void* MeshLike_GetNativeVertexBuffer(MeshLike* mesh, int32_t index) {
    MeshBuffers* buffers = Buffers(mesh);
    const int32_t count = MeshLike_VertexBufferCount(mesh);
    // The limit is the number of vertex buffers this mesh has, read after Buffers has run.
    // MeshLike_GetVertexBuffer checks against the fixed stream limit instead.
    if (index < 0 || index >= count)
        Script_RaiseArgumentError("Vertex buffer index %d is out of range [0, %d)", index, count);
    return NativePointer(MeshBuffers_Slot(buffers, index));
}

// Slot -1 stands for the index buffer and slots from 0 up for vertex buffers, here and in the
// wrappers below.
void* MeshLike_GetNativeIndexBuffer(MeshLike* mesh) { return NativePointer(MeshBuffers_Slot(Buffers(mesh), -1)); }

// A buffer object scripts hold around one of the mesh's device buffers.
GpuBufferObject* Wrap(MeshLike* mesh, MeshBuffers* buffers, int32_t slot, int line) {
    // A null wrapper means the slot has no buffer on the device; it is turned into an error here,
    // so the callers can return the result without a test.
    GpuBufferObject* wrapped = MeshLike_WrapBuffer(buffers, slot, __FILE__, line);
    if (wrapped == nullptr)
        Script_RaiseArgumentError("Mesh '%s' has no %s buffer %d on the device", mesh->GetName(),
                                  slot < 0 ? "index" : "vertex", slot);
    return wrapped;
}

GpuBufferObject* MeshLike_GetVertexBuffer(MeshLike* mesh, int32_t index) {
    MeshBuffers* buffers = Buffers(mesh);
    // This rejects only indices outside the stream table. An index within it whose stream has no
    // buffer gets through and is refused by Wrap.
    if (index < 0 || index >= kVertexStreamCount)
        Script_RaiseArgumentError("Mesh '%s' has no vertex buffer %d: a mesh has at most %d", mesh->GetName(), index,
                                  kVertexStreamCount);
    return Wrap(mesh, buffers, index, kVertexBufferLine);
}

GpuBufferObject* MeshLike_GetIndexBuffer(MeshLike* mesh) { return Wrap(mesh, Buffers(mesh), -1, kIndexBufferLine); }

// Folds the script's kinds into the values MeshLike_FindBuffer is asked for: 0 and below give 0, 1
// and 2 stay, 3 and 4 both give 4, and 5 and above give 0xFF.
int32_t BufferKind(int32_t kind) {
    if (kind <= 0) return 0;
    if (kind <= 2) return kind;
    return kind <= 4 ? 4 : 0xFF;
}

GpuBufferObject* MeshLike_GetBufferByKind(MeshLike* mesh, int32_t kind) {
    MeshBuffers* buffers = Buffers(mesh);
    const int32_t slot = MeshBuffers_SlotOf(buffers, MeshLike_FindBuffer(mesh, BufferKind(kind)));
    // -1 is a good answer, the index buffer, so only values below it mean that no buffer was
    // found.
    if (slot < -1) Script_RaiseArgumentError("Mesh '%s' has no buffer of kind %d on the device", mesh->GetName(), kind);
    return Wrap(mesh, buffers, slot, kBufferByKindLine);
}

// The engine function has the same name and parameter, so it is called by its qualified name; an
// unqualified call would take this wrapper into account as well.
void MeshLike_NotifyChanged(MeshLike* mesh) {
    Data(mesh);
    ::orrery::MeshLike_NotifyChanged(mesh);
}

// ---- Blend-shape frames ---------------------------------------------------------

uint32_t MeshLike_GetBlendShapeFrameCount(MeshLike* mesh, int32_t shape) { return Shape(mesh, shape).frameCount; }

// Used both to convert the index and, where the result is dropped, purely as a check. frameCount
// belongs to the single shape, so the limit differs from shape to shape.
uint32_t Frame(const NamedMeshValue& entry, int32_t shape, int32_t frame) {
    if (frame < 0 || static_cast<uint32_t>(frame) >= entry.frameCount)
        Script_RaiseArgumentError("Frame %d of blend shape %d is out of range: the shape has %u frames", frame, shape,
                                  entry.frameCount);
    return static_cast<uint32_t>(frame);
}

float MeshLike_GetBlendShapeFrameWeight(MeshLike* mesh, int32_t shape, int32_t frame) {
    const NamedMeshValue& entry = Shape(mesh, shape);
    // The weights of all shapes share one table, and entry.value is the place of this shape's
    // first frame: value 5 and frame 2 read entry 7. Adding in 64 bits keeps the sum from wrapping
    // before it is compared with the table's count.
    const uint64_t at = uint64_t{entry.value} + Frame(entry, shape, frame);
    const LabeledArray<float>& weights = mesh->data->blendShapeWeights;
    return at < weights.count ? weights[at] : 0.0f;  // a frame table shorter than its shapes: no weight
}

void MeshLike_ClearBlendShapes(MeshLike* mesh) {
    Data(mesh);
    // The mesh keeps no device copy of its blend shapes: nothing there to release.
    ::orrery::MeshLike_ClearBlendShapes(mesh);
    // Fired after the shapes are gone, so a listener that looks at the mesh finds it without them.
    ChangeNotify_Fire(mesh);
}

// A managed array of three-float vectors held for the call: its data and
// length (null and 0 for a null array).
struct VectorArray {
    // The slot keeps the array referenced while data points into it, so data must not be used
    // beyond the life of this struct.
    ScriptObject* held = nullptr;
    float* data = nullptr;
    uint64_t length = 0;
};
void HoldVectors(VectorArray* vectors, ScriptObject* array) {
    ScriptSlot_Store(&vectors->held, array);
    // A null array is no error here: data stays null and length 0, and each caller decides whether
    // it may be left out.
    if (vectors->held == nullptr) return;
    // The length counts whole vectors of three floats, not single floats; an array of 12 vectors
    // gives 12.
    vectors->length = ManagedArray_CheckedLength(vectors->held, 3 * sizeof(float));
    vectors->data = reinterpret_cast<float*>(ScriptArray_Data(vectors->held));
}

void MeshLike_AddBlendShapeFrame(MeshLike* mesh, const ScriptStringView* name, float weight, ScriptObject* vertices,
                                 ScriptObject* normals, ScriptObject* tangents) {
    Data(mesh);
    // A missing name raises before any of the arrays is taken hold of.
    if (name == nullptr || name->data == nullptr) Script_RaiseNullObject("shapeName");
    VectorArray v, n, t;
    HoldVectors(&v, vertices);
    HoldVectors(&n, normals);
    HoldVectors(&t, tangents);
    // Only the vertex deltas are mandatory. Missing normals or tangents go on to the engine as a
    // null pointer with length 0.
    if (v.held == nullptr) Script_RaiseNullObject("deltaVertices");
    StringArgCall text(name);
    std::string error;
    if (!::orrery::MeshLike_AddBlendShapeFrame(mesh, text.c_str(), text.size(), weight, v.data, v.length, n.data,
                                               n.length, t.data, t.length, &error))
        RaiseRefusal(error);
}

void MeshLike_GetBlendShapeFrameVertices(MeshLike* mesh, int32_t shape, int32_t frame, ScriptObject* vertices,
                                         ScriptObject* normals, ScriptObject* tangents) {
    const NamedMeshValue& entry = Shape(mesh, shape);
    // Called for the range check alone; the copy below takes the plain index.
    Frame(entry, shape, frame);
    const uint32_t needed = mesh->data->blendShapeVertexCount;
    VectorArray v, n, t;
    HoldVectors(&v, vertices);
    HoldVectors(&n, normals);
    HoldVectors(&t, tangents);
    // All three arrays are checked before the copy starts, so one that is too short leaves the
    // others unwritten. With 100 vertices needed, 80 vectors raise and 120 are accepted. Null
    // arrays are skipped and reach the copy as null pointers.
    for (const VectorArray* array : {&v, &n, &t})
        if (array->held != nullptr && array->length < needed)
            Script_RaiseArgumentError("An array of %llu vectors cannot take the frame's %u",
                                      static_cast<unsigned long long>(array->length), needed);
    MeshLike_CopyBlendShapeFrame(mesh->data, static_cast<uint32_t>(shape), static_cast<uint32_t>(frame), v.data, n.data,
                                 t.data, needed);
}

void MeshLike_GetBlendShapeExtent(MeshLike* mesh, int32_t shape, float* out) {
    // The shape is checked before out, and the reference is not needed because the engine call
    // looks it up by index.
    Shape(mesh, shape);
    Script_RequireObject(out, "out");
    MeshLike_BlendShapeExtent(mesh->data, static_cast<uint32_t>(shape), out);
}

// ---- Skin, bind matrices ------------------------------------------------------

// The derived skin, built on first use while the mesh has skin weights.
const MeshSkinCache* SkinCache(MeshLike* mesh) {
    if (!MeshLike_HasSkin(Data(mesh))) return nullptr;
    // An empty cache is taken as not yet built, so the first of the three skin queries pays for
    // the build and later ones reuse it while it holds entries.
    if (mesh->skinCache.count == 0) MeshLike_BuildDerivedCache(mesh);
    return &mesh->skinCache;
}
uint64_t MeshLike_GetSkinInfluenceCount(MeshLike* mesh) {
    const MeshSkinCache* cache = SkinCache(mesh);
    // A mesh without skin gives 0 here and null from the two pointer queries below, so scripts can
    // test any of them.
    return cache != nullptr ? cache->count : 0;
}
const uint8_t* MeshLike_GetSkinInfluencesPerVertex(MeshLike* mesh) {
    const MeshSkinCache* cache = SkinCache(mesh);
    // The pointer leads into the mesh's own cache: the script must not free it or keep it past a
    // change that rebuilds or drops the cache. The count query gives the length of the influences,
    // not of this per-vertex table.
    return cache != nullptr ? cache->perVertex.data : nullptr;
}
const MeshBoneWeight* MeshLike_GetSkinInfluences(MeshLike* mesh) {
    const MeshSkinCache* cache = SkinCache(mesh);
    return cache != nullptr ? cache->weights.data : nullptr;
}

void MeshLike_GetSkinRecords(MeshLike* mesh, ScriptOutArray* out) {
    const SharedVertexData* data = Data(mesh);
    Script_RequireObject(out, "out");
    LabeledArray<MeshSkinRecord> records;
    LabeledArray_Init(records, kBindingTempLabel);
    // The records are gathered in a temporary array and then written back, so out is not touched
    // until the copy is complete.
    MeshLike_CopyRecords(data, &records);
    OutArrayWriteBack(&records, out);
}

// The mesh's own matrices handed back: a caller's storage too small is
// pointed at them (status 2), never given a copy to own.
void MeshLike_GetBindMatrices(MeshLike* mesh, ScriptOutArray* out) {
    const SharedVertexData* data = Data(mesh);
    Script_RequireObject(out, "out");
    LabeledArray<VertexDataMatrix> view;
    LabeledArray_Init(view, kBindingTempLabel);
    view.data = data->matrices.data;
    view.count = data->matrices.count;
    // The low bit marks storage that is not owned and the capacity sits above it, so 4 matrices
    // give 9. Without that bit the array would pass for the owner of the mesh's matrices.
    view.capacityWord = view.count * 2 + 1;  // borrowed
    BindingArray_EndWrite(&view, out, 0);
}

void MeshLike_SetBindMatrices(MeshLike* mesh, const ScriptArraySpan* matrices) {
    Data(mesh);
    Script_RequireObject(matrices, "matrices");
    LabeledArray<VertexDataMatrix> view;
    // The view is built over the script's span, and the engine gets null in place of its data when
    // it is empty, so an empty span is handed on as zero matrices. It is freed once the engine
    // call has returned.
    LabeledArray_InitView(matrices, &view);
    ::orrery::MeshLike_SetBindMatrices(mesh, view.count != 0 ? view.data : nullptr, view.count);
    LabeledArray_Free(view);
}

void MeshLike_FillBindMatrices(MeshLike* mesh, ScriptListRecord* list) {
    const SharedVertexData* data = Data(mesh);
    Script_RequireObject(list, "matrices");
    // Unlike MeshLike_GetBindMatrices this copies the matrices into the list's own storage, so the
    // list stays valid when the mesh changes; a list that is too small gets the first ones that
    // fit.
    FillList<VertexDataMatrix>(list, data->matrices.data, data->matrices.count);
}

// A function becomes reachable for scripts through its entry here; the helpers above are left out
// on purpose of the table's shape, as they take no script call. Entries with an extra argument
// describe parameter 1, the one after the mesh. Its element type there has to match what the
// function reads: 32-bit and 16-bit lists for the two SetIndices forms, and IndexDataExtent where
// the width depends on the mesh.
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
    ORRERY_ENTRY_POINT(MeshLike_GetLevelIndicesList),
    ORRERY_ENTRY_POINT(MeshLike_GetBlendShapeCount),
    ORRERY_ENTRY_POINT(MeshLike_GetBlendShapeName),
    ORRERY_ENTRY_POINT(MeshLike_GetBlendShapeIndex),
    ORRERY_ENTRY_POINT_WITH(MeshLike_SetIndices32, ListArgument<1, uint32_t>{}),
    ORRERY_ENTRY_POINT_WITH(MeshLike_SetIndices16, ListArgument<1, uint16_t>{}),
    ORRERY_ENTRY_POINT_WITH(MeshLike_SetIndexData, TargetShapedElements<1, &IndexDataExtent>{}),
    ORRERY_ENTRY_POINT_WITH(MeshLike_SetIndexDataManaged, TargetShapedElements<1, &IndexDataExtent>{}),
    ORRERY_ENTRY_POINT(MeshLike_SetSubmeshData),
    ORRERY_ENTRY_POINT(MeshLike_GetVertexBufferCount),
    ORRERY_ENTRY_POINT(MeshLike_GetNativeVertexBuffer),
    ORRERY_ENTRY_POINT(MeshLike_GetNativeIndexBuffer),
    ORRERY_ENTRY_POINT(MeshLike_GetVertexBuffer),
    ORRERY_ENTRY_POINT(MeshLike_GetIndexBuffer),
    ORRERY_ENTRY_POINT(MeshLike_GetBufferByKind),
    ORRERY_ENTRY_POINT(MeshLike_NotifyChanged),
    ORRERY_ENTRY_POINT(MeshLike_GetBlendShapeFrameCount),
    ORRERY_ENTRY_POINT(MeshLike_GetBlendShapeFrameWeight),
    ORRERY_ENTRY_POINT(MeshLike_ClearBlendShapes),
    ORRERY_ENTRY_POINT(MeshLike_AddBlendShapeFrame),
    ORRERY_ENTRY_POINT(MeshLike_GetBlendShapeFrameVertices),
    ORRERY_ENTRY_POINT(MeshLike_GetBlendShapeExtent),
    ORRERY_ENTRY_POINT(MeshLike_GetSkinInfluenceCount),
    ORRERY_ENTRY_POINT(MeshLike_GetSkinInfluencesPerVertex),
    ORRERY_ENTRY_POINT(MeshLike_GetSkinInfluences),
    ORRERY_ENTRY_POINT(MeshLike_GetSkinRecords),
    ORRERY_ENTRY_POINT_WITH(MeshLike_GetBindMatrices, ArrayArgument<1, VertexDataMatrix>{}),
    ORRERY_ENTRY_POINT_WITH(MeshLike_SetBindMatrices, ArrayArgument<1, VertexDataMatrix>{}),
    ORRERY_ENTRY_POINT(MeshLike_FillBindMatrices),
};

}  // namespace

// Refers to the same static table that the function below registers, so both always show the same
// entries.
BindingTable MeshLike_Bindings() { return kBindings; }
void MeshLike_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
