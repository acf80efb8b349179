/*
 * Lets scripts inspect, build and apply the blocks of vertex and index data behind meshes. Scripts
 * hold blocks by address: acquiring adds a reference or makes a copy, and the release entry gives
 * blocks back. Layout queries answer a channel or stream outside the tables with false, 0, -1 or
 * null, while calls that change data raise argument errors. Array calls check their meshes and
 * blocks before they change anything. Services that can refuse mostly run through one helper that
 * turns their message into the script's error.
 */
#include "bindings/gfx/mesh_data_bindings.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "display/draw_element.h"
#include "gfx/mesh_data.h"
#include "gfx/mesh_like.h"
#include "objects/entities/game_entity.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

// Null only for a number outside the table; a channel the block does not use still gives its
// entry. Use PresentChannel where that difference matters.
const VertexChannel* ChannelOf(const SharedVertexData* block, int32_t channel) {
    if (channel < 0 || channel >= static_cast<int32_t>(kVertexChannelCount)) return nullptr;
    return &block->channelTable.channels[channel];
}

// For answers such as stream and offset, where the zeros of an unused entry would look like a real
// position.
const VertexChannel* PresentChannel(const SharedVertexData* block, int32_t channel) {
    const VertexChannel* entry = ChannelOf(block, channel);
    return entry != nullptr && VertexChannel_IsPresent(*entry) ? entry : nullptr;
}

// The unsigned comparison covers negative numbers too: -1 becomes 4294967295 and fails.
bool InStreamTable(int32_t stream) { return static_cast<uint32_t>(stream) < static_cast<uint32_t>(kVertexStreamCount); }

// The submesh's stored range of the level, or null outside the tables.
const int32_t* StoredRange(const SharedVertexData* block, int32_t submesh, int32_t level) {
    // The outer list can be shorter than the submesh list, since it is grown only when a range is
    // first set, so it is tested by its own length.
    if (submesh < 0 || level < 0 || static_cast<uint64_t>(submesh) >= block->lodRanges.count) return nullptr;
    const LabeledArray<int32_t>& levels = block->lodRanges[static_cast<uint64_t>(submesh)];
    // Ranges lie flat as pairs of first index and count, so level 2 is at elements 4 and 5.
    const uint64_t at = 2 * static_cast<uint64_t>(level);
    // Both elements of the pair must exist. A list of 4 elements has levels 0 and 1; for level 2
    // element 5 is missing and the answer is null.
    return at + 1 < levels.count ? levels.data + at : nullptr;
}

// A submesh outside the list counts as having no indices, so the length queries need no error
// path.
uint32_t SubmeshIndexCount(const SharedVertexData* block, int32_t submesh) {
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= block->subMeshes.count) return 0;
    return block->subMeshes[static_cast<uint64_t>(submesh)].indexCount;
}

// Marked as not returning, so callers carry on below the test with the value known to be in range.
[[noreturn]] void RaiseArgument(const ScriptError& error) {
    FatalError(&error);
}

// The first count meshes of the managed array. Every element is checked
// before anything is used: a mesh or null, and among the first count not
// null nor destroyed; count must lie within the array.
std::vector<MeshLike*> MeshesOf(ScriptObject* meshes, int32_t count) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, meshes);
    // A null array counts as empty, so any count above 0 is then refused by the test below.
    const uint32_t length = held != nullptr ? ManagedArray_CheckedLength(held, kScriptReferenceSize) : 0;
    // A negative count asks for no meshes, though the elements are still checked.
    const uint32_t used = count > 0 ? static_cast<uint32_t>(count) : 0;
    if (used > length) Script_RaiseArgumentError(kMeshDataCountMessage, count, length);
    std::vector<MeshLike*> found;
    found.reserve(used);
    // Runs over the whole array, not just the part used. With 5 elements and a count of 2,
    // elements 2 to 4 may be null but may not be objects of another class.
    for (uint32_t i = 0; i < length; ++i) {
        ScriptObject* element = *ScriptArray_ReferenceSlot(held, i);
        if (i >= used && element == nullptr) continue;
        // Names the element in the error, as in meshes[3], so the script's author can find it.
        const std::string argument = "meshes[" + std::to_string(i) + "]";
        MeshLike* mesh = Script_NativeOfClass<MeshLike>(element, MeshLike_Class(), argument.c_str());
        if (i < used) found.push_back(mesh);
    }
    return found;
}

// Runs the service (false: its message is the error) and raises the
// argument error after the message is freed.
template <class Service>
void RaiseIfRefused(Service&& service) {
    ScriptError error{};
    {
        std::string message;
        // The message goes in as an argument and not as the format, so a percent sign in it is
        // harmless.
        if (!std::forward<Service>(service)(&message)) Script_MakeArgumentError(&error, "%s", message.c_str());
    }
    // After a success the error is still empty and this does nothing.
    Script_RaiseIfPending(error);
}

// A script's array of blocks holds addresses it may have kept past their
// release: every one that is not null must name a live block before any is
// read.
void RequireLiveBlocks(SharedVertexData* const* blocks, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Null slots pass, because MeshData_AllocateArray can leave them and MeshData_ReleaseArray
        // skips them.
        if (blocks[i] == nullptr || HeldObject_IsLive<SharedVertexData>(blocks[i])) continue;
        const std::string argument = "blocks[" + std::to_string(i) + "]";
        Script_RaiseNullObject(argument.c_str());
    }
}

}  // namespace

bool VertexLayout_HasChannel(const SharedVertexData* block, int32_t channel) {
    return PresentChannel(block, channel) != nullptr;
}

int32_t VertexLayout_ChannelDimension(const SharedVertexData* block, int32_t channel) {
    const VertexChannel* entry = ChannelOf(block, channel);
    // Only the low four bits are the dimension: a stored 0x13 answers 3.
    return entry != nullptr ? entry->dimension & 0x0F : 0;
}

int32_t VertexLayout_ChannelFormat(const SharedVertexData* block, int32_t channel) {
    const VertexChannel* entry = ChannelOf(block, channel);
    // Gives the stored format even for a channel that is not present, so a 0 does not show that
    // the channel is missing; VertexLayout_HasChannel does.
    return entry != nullptr ? entry->format : 0;
}

int32_t VertexLayout_ChannelStream(const SharedVertexData* block, int32_t channel) {
    const VertexChannel* entry = PresentChannel(block, channel);
    // -1 marks a missing channel because stream 0 is a real stream.
    return entry != nullptr ? entry->stream : -1;
}

int32_t VertexLayout_ChannelOffset(const SharedVertexData* block, int32_t channel) {
    const VertexChannel* entry = PresentChannel(block, channel);
    // -1 for the same reason: a channel may well start at offset 0.
    return entry != nullptr ? entry->offset : -1;
}

uint32_t VertexLayout_VertexCount(const SharedVertexData* block) { return block->vertexCount; }

int64_t VertexLayout_StreamCount(const SharedVertexData* block) {
    return VertexChannelTable_StreamCount(block->channelTable);
}

uint8_t* VertexLayout_StreamOffset(SharedVertexData* block, int32_t stream) {
    // A block without vertex bytes answers null, not a small address made from the offset alone.
    if (!InStreamTable(stream) || block->vertexBytes.data == nullptr) return nullptr;
    // Despite the name this is an address within the block's own storage. It holds only as long as
    // the block keeps that storage, so it must be asked for again after a resize or a release.
    return block->vertexBytes.data + VertexChannelTable_Stream(block->channelTable, stream).offset;
}

int64_t VertexLayout_StreamSize(const SharedVertexData* block, int32_t stream) {
    if (!InStreamTable(stream)) return 0;
    // Widened before the product: a stride of 32 with 200000000 vertices is 6400000000 bytes, more
    // than 32 bits hold.
    return int64_t{VertexChannelTable_Stream(block->channelTable, stream).stride} * block->vertexCount;
}

uint32_t VertexLayout_StreamStride(const SharedVertexData* block, int32_t stream) {
    return InStreamTable(stream) ? VertexChannelTable_Stream(block->channelTable, stream).stride : 0;
}

// The stored flag serves as the format number; MeshData_GetSubmesh treats 1 as 32-bit indices.
uint32_t MeshData_IndexFormat(const SharedVertexData* block) { return block->indexBuffer.is32Bit; }

// The block's own storage, not a copy, so the address is good only while the block keeps its index
// buffer.
uint8_t* MeshData_IndexData(SharedVertexData* block) { return block->indexBuffer.bytes.data; }

int64_t MeshData_IndexByteCount(const SharedVertexData* block) {
    // Bytes, not indices: 600 bytes are 300 indices of 16 bits or 150 of 32.
    return static_cast<int64_t>(block->indexBuffer.bytes.count);
}

uint32_t MeshData_SubmeshCount(const SharedVertexData* block) { return static_cast<uint32_t>(block->subMeshes.count); }

void MeshData_GetSubmesh(const SharedVertexData* block, int32_t submesh, SubmeshDescriptor* out) {
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= block->subMeshes.count) {
        ScriptError error{};
        Script_MakeArgumentError(&error, kMeshDataSubmeshMessage, submesh);
        Script_RaiseIfPending(error);
    }
    Script_RequireObject(out, "out");
    const SubMeshRecord& record = block->subMeshes[static_cast<uint64_t>(submesh)];
    // Built in a local and stored whole at the end, so out is not written in part.
    SubmeshDescriptor descriptor{};
    for (int i = 0; i < 3; ++i) {
        descriptor.boundsCenter[i] = record.boundsCenter[i];
        descriptor.boundsExtent[i] = record.boundsExtent[i];
    }
    descriptor.topology = record.topology;
    // The record keeps a byte offset and scripts get an index number. Byte 24 is index 6 in a
    // 32-bit buffer and index 12 in a 16-bit one.
    descriptor.firstIndex = record.firstIndex >> (block->indexBuffer.is32Bit == 1 ? 2 : 1);
    descriptor.indexCount = record.indexCount;
    // The three plain values are the base vertex, the first vertex and the vertex count, in that
    // order.
    descriptor.value1 = record.baseVertex;
    descriptor.value2 = record.firstVertex;
    descriptor.value3 = record.vertexCount;
    *out = descriptor;
}

uint32_t MeshData_LodCount(const SharedVertexData* block) { return block->lodCount; }

uint32_t MeshData_LodIndexCount(const SharedVertexData* block, int32_t submesh, int32_t level) {
    // A negative level asks for the whole submesh even when the block has several levels.
    if (block->lodCount > 1 && level >= 0) {
        const int32_t* range = StoredRange(block, submesh, level);
        // A level without a stored range counts 0. With {0, 300, 300, 120} stored, level 1 answers
        // 120.
        return range != nullptr ? static_cast<uint32_t>(range[1]) : 0;
    }
    return SubmeshIndexCount(block, submesh);
}

void MeshData_GetLodRange(const SharedVertexData* block, int32_t submesh, int32_t level, MeshIndexRange* out) {
    Script_RequireObject(out, "out");
    // Here a negative level is not special: with several levels it finds no stored range and gives
    // {0, 0}, where MeshData_LodIndexCount gives the submesh's full count. With a single level the
    // level number is ignored and the range covers the submesh from 0.
    if (block->lodCount > 1) {
        const int32_t* range = StoredRange(block, submesh, level);
        *out = range != nullptr ? MeshIndexRange{static_cast<uint32_t>(range[0]), static_cast<uint32_t>(range[1])}
                                : MeshIndexRange{0, 0};
        return;
    }
    *out = MeshIndexRange{0, SubmeshIndexCount(block, submesh)};
}

void MeshData_SetLodRange(SharedVertexData* block, int32_t submesh, int32_t level, const MeshIndexRange* range,
                          int32_t flags) {
    ScriptError error{};
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= block->subMeshes.count) {
        Script_MakeArgumentError(&error, kMeshDataSubmeshMessage, submesh);
        RaiseArgument(error);
    }
    // The block's level count must already be set, because this call stores ranges but does not
    // add levels.
    if (level < 0 || static_cast<uint32_t>(level) >= block->lodCount) {
        Script_MakeArgumentError(&error, kMeshDataLevelMessage, level);
        RaiseArgument(error);
    }
    Script_RequireObject(range, "range");
    // Copied once, so the values tested are the ones stored.
    const MeshIndexRange value = *range;
    const uint32_t available = block->subMeshes[static_cast<uint64_t>(submesh)].indexCount;
    // The flag lifts this test alone; submesh and level are checked in any case. A range may end
    // exactly at the submesh's end: first 300 and count 120 pass with 420 indices.
    if ((flags & kMeshDataLodUncheckedRange) == 0 && value.firstIndex + value.indexCount > available) {
        Script_MakeArgumentError(&error, kMeshDataLodRangeMessage, value.firstIndex, value.indexCount, available);
        RaiseArgument(error);
    }
    // Every submesh gets its levels before the first store.
    if (block->lodRanges.count < block->subMeshes.count)
        LabeledArrayOfArrays_Resize(block->lodRanges, block->subMeshes.count);
    LabeledArray<int32_t>& levels = block->lodRanges[static_cast<uint64_t>(submesh)];
    const uint64_t needed = 2 * uint64_t{block->lodCount};
    // Grows the list to a pair for every level and never shortens it. New elements are 0, so a
    // level not set yet reads as an empty range: with 3 levels the list gets 6 elements.
    if (levels.count < needed) LabeledArray_ResizeFill(levels, needed, 0);
    // Level 1 goes to elements 2 and 3, the places StoredRange reads.
    levels.data[2 * static_cast<uint64_t>(level)] = static_cast<int32_t>(value.firstIndex);
    levels.data[2 * static_cast<uint64_t>(level) + 1] = static_cast<int32_t>(value.indexCount);
}

void MeshData_GetFloatPair(const SharedVertexData* block, float* out) {
    Script_RequireObject(out, "out");
    out[0] = block->floatPair[0];
    out[1] = block->floatPair[1];
}

void MeshData_SetFloatPair(SharedVertexData* block, const float* pair) {
    Script_RequireObject(pair, "pair");
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused as well.
    if (!(pair[0] > kMeshFloatPairLowerBound)) {
        ScriptError error{};
        // The bound is part of the message, so the script learns what the value has to exceed.
        Script_MakeArgumentError(&error, kMeshDataFloatPairMessage, static_cast<double>(kMeshFloatPairLowerBound));
        RaiseArgument(error);
    }
    block->floatPair[0] = pair[0];
    block->floatPair[1] = pair[1];
}

void MeshData_SetIndexParams(SharedVertexData* block, int32_t count, int32_t format) {
    std::string message;
    if (!MeshData_ResizeIndexBuffer(block, count, format, &message)) {
        ScriptError error{};
        Script_MakeArgumentError(&error, "%s", message.c_str());
        Script_RaiseIfPending(error);
    }
}

void MeshData_AllocateArray(SharedVertexData** out, int32_t count) {
    // Nothing to make is not an error, and in that case out may be null.
    if (count <= 0) return;
    Script_RequireObject(out, "out");
    // A block the heap refuses is a null slot; the others are made.
    for (int32_t i = 0; i < count; ++i) {
        // The label used for the allocation is also given to the block, which is later freed with
        // the label it carries.
        void* memory =
            MemoryLabel_TryAllocate(sizeof(SharedVertexData), 8, kMeshDataBlockLabel, __FILE__, __LINE__);
        out[i] = memory != nullptr ? SharedVertexData_Construct(memory, kMeshDataBlockLabel) : nullptr;
    }
}

void MeshData_ReleaseArray(SharedVertexData** blocks, int32_t count) {
    if (count <= 0) return;
    Script_RequireObject(blocks, "blocks");
    // All blocks are tested before the first release, so one dead address leaves the others as
    // they were.
    RequireLiveBlocks(blocks, static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        if (blocks[i] != nullptr) SharedVertexData_Release(blocks[i]);
}

// Element size 2 or 4 picks the index service; any other size does nothing.
void MeshData_IndicesBySize(const SharedVertexData* block, int32_t submesh, int32_t level, uint8_t addBaseVertex,
                            int32_t elementSize, void* out) {
    // The flag arrives as a byte from managed code and is reduced to a plain true or false.
    const bool add = Script_NormaliseBool(addBaseVertex) != 0;
    if (elementSize == 2)
        MeshData_CopyIndices16(block, out, submesh, add, level);
    else if (elementSize == 4)
        MeshData_CopyIndices32(block, out, submesh, add, level);
}

// The channel in the caller's tightly packed buffer (room for the block's
// vertex count of format × dimension elements): the block's values, taken
// through a one-channel layout of stream 0. A channel outside the table, or
// an element size of 0, copies nothing.
void MeshData_CopyChannel(const SharedVertexData* block, int32_t channel, uint8_t format, uint8_t dimension,
                          void* data) {
    if (channel < 0 || channel >= kVertexChannelCount || data == nullptr) return;
    // A 4-byte component with dimension 3 makes elements of 12 bytes.
    const auto elementSize = static_cast<uint8_t>(VertexFormat_ComponentSize(format) * (dimension & 0x0Fu));
    if (elementSize == 0) return;
    // The layout of the caller's buffer: the one channel at offset 0 of stream 0, with a stride
    // equal to the element size, so there are no gaps.
    VertexChannelTable packed{};
    packed.channels[channel] = VertexChannel{0, 0, format, static_cast<uint8_t>(dimension & 0x0Fu)};
    packed.strides[0] = elementSize;
    // The size is worked out from the block and not told by the caller, whose buffer must
    // therefore hold this much: 12 bytes for each of 1000 vertices is 12000.
    const uint64_t bytes = uint64_t{elementSize} * block->vertexCount;
    // The mask has just the bit of this channel, so the block's other channels are not copied.
    MeshData_CopyVertices(block->vertexCount, 1u << channel, block->channelTable, block->vertexBytes.data,
                          block->vertexBytes.count, packed, static_cast<uint8_t*>(data), bytes);
}

// The number of blocks alive at the moment, over the whole engine and not for one mesh.
uint32_t MeshData_GlobalValue() { return SharedVertexData_LiveCount(); }

// Writes count indices into the block from position first on. The service can refuse the range,
// and its message then becomes the script's argument error.
void MeshData_RangeOp(SharedVertexData* block, int32_t first, const void* indices, int32_t count) {
    Script_RequireObject(block, "block");
    RaiseIfRefused(
        [&](std::string* message) { return MeshData_WriteIndexRange(block, first, indices, count, message); });
}

void MeshData_RangeOpSpan(SharedVertexData* block, int32_t first, MeshDataSpan indices) {
    // Goes through MeshData_RangeOp, so both forms make the same checks.
    MeshData_RangeOp(block, first, indices.data, indices.count);
}

// Recalculates the block's bounds; this service has no way to refuse.
void MeshData_ServiceB(SharedVertexData* block) {
    Script_RequireObject(block, "block");
    MeshData_RecalculateBounds(block);
}

// Empties the block's geometry; the block itself stays with its holder and still has to be
// released.
void MeshData_ServiceC(SharedVertexData* block) {
    Script_RequireObject(block, "block");
    MeshData_ClearGeometry(block);
}

// Changes the block's vertex count. The service may refuse the new count, which raises an argument
// error.
void MeshData_ServiceD(SharedVertexData* block, int32_t count) {
    Script_RequireObject(block, "block");
    RaiseIfRefused([&](std::string* message) { return MeshData_ResizeVertexCount(block, count, message); });
}

void MeshData_Acquire(MeshLike* mesh, SharedVertexData** out) {
    Script_RequireObject(mesh, "mesh");
    Script_RequireObject(out, "out");
    // The caller gets the mesh's own block, not a copy, and the reference added here is the
    // caller's to release.
    SharedVertexData_AddRef(mesh->data);
    *out = mesh->data;
}

void MeshData_AcquireArray(ScriptObject* meshes, SharedVertexData** out, int32_t count) {
    // Every mesh is checked before the first reference is added, so a bad element leaves no block
    // held.
    const std::vector<MeshLike*> found = MeshesOf(meshes, count);
    if (found.empty()) return;
    Script_RequireObject(out, "out");
    for (size_t i = 0; i < found.size(); ++i) {
        SharedVertexData_AddRef(found[i]->data);
        out[i] = found[i]->data;
    }
}

void MeshData_AcquireWritableCopy(MeshLike* mesh, SharedVertexData** out) {
    Script_RequireObject(mesh, "mesh");
    Script_RequireObject(out, "out");
    SharedVertexData* source = mesh->data;
    // Held during the copy so that the block cannot go away while it is read; the release at the
    // end undoes it on both outcomes.
    SharedVertexData_AddRef(source);
    // A copy the heap refuses is handed back as null.
    void* memory = MemoryLabel_TryAllocate(sizeof(SharedVertexData), 8, Object_Label(mesh), __FILE__, __LINE__);
    SharedVertexData* copy = memory != nullptr ? SharedVertexData_CopyConstruct(memory, source) : nullptr;
    if (copy != nullptr) copy->label = Object_Label(mesh);  // freed with the label it was allocated with
    *out = copy;
    SharedVertexData_Release(source);
}

void MeshData_Apply(MeshLike* mesh, const SharedVertexData* block, int32_t flags) {
    Script_RequireObject(mesh, "mesh");
    // The block and the flags go on as given; what the service will not take comes back as its
    // message.
    RaiseIfRefused([&](std::string* message) { return MeshData_ApplyBlock(mesh, block, flags, message); });
}

void MeshData_ApplyEach(ScriptObject* meshes, SharedVertexData* const* blocks, int32_t count, int32_t flags) {
    const std::vector<MeshLike*> found = MeshesOf(meshes, count);
    if (found.empty()) return;
    Script_RequireObject(blocks, "blocks");
    // The blocks are needed only for the meshes used, so exactly that many are tested, and before
    // any mesh changes.
    RequireLiveBlocks(blocks, found.size());
    // The first error is the one raised; the other meshes still take their blocks.
    RaiseIfRefused([&](std::string* message) { return MeshData_ApplyBlocks(found, blocks, flags, message); });
}

void MeshData_ApplyArray(ScriptObject* meshes, SharedVertexData* const* blocks, int32_t flags) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, meshes);
    if (held == nullptr) return;
    const uint32_t length = ManagedArray_CheckedLength(held, kScriptReferenceSize);
    // The whole array is used, so here every element must be a live mesh, while MeshData_ApplyEach
    // allows nulls after its count. The limit keeps a very large length from turning negative in
    // the cast.
    const std::vector<MeshLike*> found = MeshesOf(held, static_cast<int32_t>(std::min<uint32_t>(length, INT32_MAX)));
    if (found.empty()) return;
    Script_RequireObject(blocks, "blocks");
    RequireLiveBlocks(blocks, found.size());
    RaiseIfRefused([&](std::string* message) { return MeshData_ApplyBlocks(found, blocks, flags, message); });
}

void MeshData_ApplyToComponents(ScriptObject* entities, const SharedVertexData* block) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, entities);
    const uint32_t length = held != nullptr ? ManagedArray_CheckedLength(held, kScriptReferenceSize) : 0;
    // Every element is checked before any element changes.
    std::vector<GameEntity*> owners;
    for (uint32_t i = 0; i < length; ++i) {
        ScriptObject* element = *ScriptArray_ReferenceSlot(held, i);
        // Null entities are skipped, not refused, unlike null meshes.
        if (element == nullptr) continue;
        const std::string argument = "entities[" + std::to_string(i) + "]";
        owners.push_back(Script_NativeOfClass<GameEntity>(element, GameEntity_Class(), argument.c_str()));
    }
    const ClassRecord* drawn = DrawElement_Class();
    // Described by class index and number of descendants, so a component of a class derived from
    // DrawElement is found too.
    const ClassIndexRange range{drawn->classIndex, drawn->descendantCount};
    std::vector<DrawElement*> elements;
    // Takes one component from each entity; an entity that has none adds nothing and raises no
    // error.
    for (GameEntity* owner : owners)
        if (Component* found = GameEntity_FindComponentInClassRange(owner, range))
            elements.push_back(static_cast<DrawElement*>(found));
    // One call for all elements, so the block is judged once for the whole set.
    RaiseIfRefused([&](std::string* message) { return DrawElements_ApplyBlock(elements, block, message); });
}

uint32_t Mesh_SubmeshTopology(MeshLike* mesh, int32_t submesh) {
    Script_RequireObject(mesh, "mesh");
    const SharedVertexData* data = mesh->data;
    // The message gets both the number asked for and the number of submeshes.
    if (submesh < 0 || static_cast<uint64_t>(submesh) >= data->subMeshes.count)
        Script_RaiseArgumentError(kMeshSubmeshTopologyMessage, submesh, static_cast<uint32_t>(data->subMeshes.count));
    return data->subMeshes[static_cast<uint64_t>(submesh)].topology;
}

void Mesh_Combine(MeshLike* target, MeshCombineSpan parts, bool a, bool b, bool copyVectors) {
    Script_RequireObject(target, "target");
    // A negative count is taken as 0, and with no parts the data pointer may be null.
    const uint64_t n = parts.count > 0 ? static_cast<uint64_t>(parts.count) : 0;
    if (n != 0) Script_RequireObject(parts.data, "parts");
    // The entries live inside the service, so they are freed before any error is raised.
    RaiseIfRefused([&](std::string* message) {
        LabeledArray<MeshCombineEntry> entries;
        LabeledArray_Init(entries, kBindingTempLabel);
        LabeledArray_Resize(entries, n);
        for (uint64_t i = 0; i < n; ++i) {
            const MeshCombineInput& input = parts.data[i];
            // Each element is constructed in its place after the resize, so a field not set below
            // has its initial value and not leftover bytes.
            MeshCombineEntry& entry = *new (&entries.data[i]) MeshCombineEntry{};
            int32_t id = input.meshId;
            // Id 0 gives an entry without a mesh, with no lookup; whether that is acceptable is
            // for MeshData_Combine to decide.
            entry.mesh = id != 0 ? ResolveInstanceId(&id) : nullptr;
            entry.submesh = input.submesh;
            std::memcpy(entry.matrix, input.matrix, sizeof entry.matrix);
            // When the vectors are not wanted the input's are ignored and the entry keeps its
            // initial ones.
            if (copyVectors) {
                std::memcpy(entry.vectorA, input.vectorA, sizeof entry.vectorA);
                std::memcpy(entry.vectorB, input.vectorB, sizeof entry.vectorB);
            }
        }
        // The result is kept in a local so that the entries can be freed before it is returned.
        const bool combined =
            MeshData_Combine(entries, target, Script_NormaliseBool(a) != 0, Script_NormaliseBool(b) != 0, message);
        LabeledArray_Free(entries);
        return combined;
    });
}

void ServiceForward_Pair(MeshLike* mesh, float value) {
    Script_RequireObject(mesh, "mesh");
    bool stored = true;
    // The call stands before the test of stored, so the second value is set even if the first was
    // refused, and one refusal is enough to raise the error.
    for (int32_t i = 0; i < 2; ++i) stored = MeshLike_SetFloatPairValue(mesh, i, value) && stored;
    if (!stored)
        Script_RaiseArgumentError(kMeshFloatPairValueMessage, static_cast<double>(kMeshFloatPairLowerBound),
                                  static_cast<double>(value));
}

// Tells the mesh that its vertices were changed elsewhere; no vertex data is passed.
void ServiceForward_A(MeshLike* mesh) {
    Script_RequireObject(mesh, "mesh");
    MeshLike_MarkVerticesChanged(mesh);
}

// The same for the indices, so a caller that changed both has to use both entries.
void ServiceForward_B(MeshLike* mesh) {
    Script_RequireObject(mesh, "mesh");
    MeshLike_MarkIndicesChanged(mesh);
}

// The bounds are recalculated before the geometry is uploaded. It does what ServiceForward_First
// followed by ServiceForward_Second would do, in one call.
void ServiceForward_TwoStep(MeshLike* mesh) {
    Script_RequireObject(mesh, "mesh");
    MeshLike_RecalculateBounds(mesh);
    MeshLike_UploadGeometry(mesh);
}

// The first step alone: the bounds are renewed and nothing is uploaded.
void ServiceForward_First(MeshLike* mesh) {
    Script_RequireObject(mesh, "mesh");
    MeshLike_RecalculateBounds(mesh);
}

// The second step alone: it uploads with the bounds as they stand, so stale ones must be renewed
// beforehand.
void ServiceForward_Second(MeshLike* mesh) {
    Script_RequireObject(mesh, "mesh");
    MeshLike_UploadGeometry(mesh);
}

BindingTable MeshDataBindings() {
    // The allocate and release lines also name argument 0 as the array and argument 1 as its
    // count. Those numbers follow the functions' parameter order and must change with it.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(VertexLayout_HasChannel),
        ORRERY_ENTRY_POINT(VertexLayout_ChannelDimension),
        ORRERY_ENTRY_POINT(VertexLayout_ChannelFormat),
        ORRERY_ENTRY_POINT(VertexLayout_ChannelStream),
        ORRERY_ENTRY_POINT(VertexLayout_ChannelOffset),
        ORRERY_ENTRY_POINT(VertexLayout_VertexCount),
        ORRERY_ENTRY_POINT(VertexLayout_StreamCount),
        ORRERY_ENTRY_POINT(VertexLayout_StreamOffset),
        ORRERY_ENTRY_POINT(VertexLayout_StreamSize),
        ORRERY_ENTRY_POINT(VertexLayout_StreamStride),
        ORRERY_ENTRY_POINT(MeshData_IndexFormat),
        ORRERY_ENTRY_POINT(MeshData_IndexData),
        ORRERY_ENTRY_POINT(MeshData_IndexByteCount),
        ORRERY_ENTRY_POINT(MeshData_SubmeshCount),
        ORRERY_ENTRY_POINT(MeshData_GetSubmesh),
        ORRERY_ENTRY_POINT(MeshData_SetIndexParams),
        ORRERY_ENTRY_POINT(MeshData_LodCount),
        ORRERY_ENTRY_POINT(MeshData_LodIndexCount),
        ORRERY_ENTRY_POINT(MeshData_GetLodRange),
        ORRERY_ENTRY_POINT(MeshData_SetLodRange),
        ORRERY_ENTRY_POINT(MeshData_GetFloatPair),
        ORRERY_ENTRY_POINT(MeshData_SetFloatPair),
        ORRERY_ENTRY_POINT_WITH(MeshData_AllocateArray, ArrayCount<0, 1>{}),
        ORRERY_ENTRY_POINT_WITH(MeshData_ReleaseArray, ArrayCount<0, 1>{}),
        ORRERY_ENTRY_POINT(MeshData_IndicesBySize),
        ORRERY_ENTRY_POINT(MeshData_CopyChannel),
        ORRERY_ENTRY_POINT(MeshData_Acquire),
        ORRERY_ENTRY_POINT(MeshData_AcquireArray),
        ORRERY_ENTRY_POINT(MeshData_AcquireWritableCopy),
        ORRERY_ENTRY_POINT(MeshData_Apply),
        ORRERY_ENTRY_POINT(MeshData_ApplyEach),
        ORRERY_ENTRY_POINT(MeshData_GlobalValue),
        ORRERY_ENTRY_POINT_NULL_ADDRESS(MeshData_RangeOp, 2),
        ORRERY_ENTRY_POINT(MeshData_RangeOpSpan),
        ORRERY_ENTRY_POINT(MeshData_ServiceB),
        ORRERY_ENTRY_POINT(MeshData_ServiceC),
        ORRERY_ENTRY_POINT(MeshData_ServiceD),
        ORRERY_ENTRY_POINT(MeshData_ApplyArray),
        ORRERY_ENTRY_POINT(MeshData_ApplyToComponents),
        ORRERY_ENTRY_POINT(Mesh_SubmeshTopology),
        ORRERY_ENTRY_POINT(Mesh_Combine),
        ORRERY_ENTRY_POINT(ServiceForward_Pair),
        ORRERY_ENTRY_POINT(ServiceForward_A),
        ORRERY_ENTRY_POINT(ServiceForward_B),
        ORRERY_ENTRY_POINT(ServiceForward_TwoStep),
        ORRERY_ENTRY_POINT(ServiceForward_First),
        ORRERY_ENTRY_POINT(ServiceForward_Second),
    };
    // The array is static, so the table stays usable after the function returns.
    return kTable;
}

}  // namespace orrery
