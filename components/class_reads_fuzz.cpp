// Untrusted streams through the class reads of sprites, lights and probe
// sets, then point lookups in the loaded probe mesh. Input: byte 0 selects
// the class and back end (0 sprite, 1 light, 2 probe set; even/odd within
// byte 0 / 3: binary / checked), byte 1 the stream flags (bit 0: persistent
// references; bit 6: the sprite rebuild flag) and the block size (bits 1-3,
// times 4; 0: one block). The binary readers take the rest as data; the
// checked reader takes a u16 node count, a u16 name byte count, the nodes
// (32 bytes each), the name text and then the data.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "components/light_component.h"
#include "components/sprite.h"
#include "core/memory/memory_label.h"
#include "objects/identity/engine_object.h"
#include "serialize/transfer/base_component_transfer.h"
#include "math/probe_mesh_locate.h"
#include "serialize/classes/probe_set_asset.h"

namespace {

using namespace orrery;

constexpr uint16_t kLabel = 42;

template <class T>
void Free(T* object) {
    object->~T();
    MemoryLabel_Release(object, kLabel, __FILE__, __LINE__);
}

// Lookups from points spread around the mesh, each walk starting where the
// previous one ended.
void Walk(const ProbeMesh& mesh, const uint8_t* data, size_t size) {
    uint32_t state = 2166136261u;
    for (size_t i = 0; i < size; ++i) state = (state ^ data[i]) * 16777619u;
    int32_t index = static_cast<int32_t>(state);
    for (int k = 0; k < 16; ++k) {
        float p[3];
        for (float& c : p) {
            state = state * 1664525u + 1013904223u;
            c = static_cast<float>(static_cast<int32_t>(state >> 8) % 2000) * 0.01f - 10.0f;
        }
        float w[4];
        TetraMesh_FindContainingCell(&mesh, p, &index, w);
    }
}

bool BuildTree(const uint8_t*& data, size_t& size, SchemaTree* tree) {
    if (size < 4) return false;
    uint16_t nodeCount, nameBytes;
    std::memcpy(&nodeCount, data, 2);
    std::memcpy(&nameBytes, data + 2, 2);
    data += 4;
    size -= 4;
    const size_t treeBytes = size_t{nodeCount} * sizeof(SchemaNode) + nameBytes;
    if (nodeCount > 4096 || treeBytes > size) return false;
    SchemaNode* nodes = nodeCount != 0 ? new SchemaNode[nodeCount] : nullptr;
    if (nodeCount != 0) std::memcpy(nodes, data, size_t{nodeCount} * sizeof(SchemaNode));
    SchemaTree_Assign(tree, nodes, nodeCount,
                      reinterpret_cast<const char*>(data) + nodeCount * sizeof(SchemaNode), nameBytes);
    delete[] nodes;
    data += treeBytes;
    size -= treeBytes;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const bool tables = [] {
        IdentityTables_Init();
        return true;
    }();
    (void)tables;
    const int mode = data[0] % 6;
    const int kind = mode / 2;
    const bool checked = (mode & 1) != 0;
    const StreamFlags flags = (data[1] & 1) | ((data[1] & 0x40) != 0 ? kSpriteRebuildStreamFlags : 0);
    const uint64_t blockSize = ((data[1] >> 1) & 7) * 4;
    data += 2;
    size -= 2;
    SchemaTree tree;
    if (checked && !BuildTree(data, size, &tree)) return 0;
    MemoryBlockSource source(std::span<const uint8_t>(data, size), blockSize);
    CheckedFieldReader checkedReader;
    BinaryStreamReader binaryReader;
    if (checked)
        CheckedFieldReader_Open(&checkedReader, &source, &tree, flags);
    else
        BinaryStreamReader_Open(&binaryReader, &source, flags);

    if (kind == 0) {
        Sprite* sprite = Sprite_Create(kLabel);
        if (checked)
            Sprite_CheckedEntry(sprite, &checkedReader);
        else
            Sprite_BinaryReadEntry(sprite, &binaryReader);
        Free(sprite);
    } else if (kind == 1) {
        LightComponent* light = LightComponent_Create(kLabel);
        if (checked)
            CheckedFieldReader_ClassRoot(&checkedReader, kLightComponentTypeName, light,
                                         [&] { LightComponent_CheckedRead(light, &checkedReader); });
        else
            LightComponent_BinaryRead(light, &binaryReader);
        Free(light);
    } else {
        ProbeSetAsset* asset = ProbeSetAsset_Create(kLabel);
        if (checked)
            ProbeSetAsset_CheckedRead(asset, &checkedReader);
        else
            ProbeSetAsset_BinaryRead(asset, &binaryReader);
        Walk(asset->mesh, data, size);
        Free(asset);
    }
    return 0;
}
