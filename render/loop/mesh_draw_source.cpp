#include "render/loop/mesh_draw_source.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace orrery {
namespace {

struct MeshDrawSourceRecord;

// Told when the mesh goes.
struct MeshDrawSourceWatch final : MeshLikeListener {
    MeshDrawSourceRecord* record = nullptr;
    void OnMeshDestroyed(MeshLike* destroyed) override;
    void OnMeshChanged(MeshLike*) override {}
};

// The node source of one mesh. The source is the first member, so a
// source's address is its record's.
struct MeshDrawSourceRecord {
    DrawNodeMesh node;
    MeshLike* mesh;
    MeshDrawSourceWatch* watch;
};
static_assert(std::is_standard_layout_v<MeshDrawSourceRecord>);

std::unordered_map<MeshLike*, MeshDrawSourceRecord*>& Live() {
    static auto* live = new std::unordered_map<MeshLike*, MeshDrawSourceRecord*>();
    return *live;
}
// Sources of destroyed meshes whose nodes this frame still holds: a node
// points at its source until the frame's lists are cleared.
std::vector<MeshDrawSourceRecord*>& Retired() {
    static auto* retired = new std::vector<MeshDrawSourceRecord*>();
    return *retired;
}

// Every record, live or retired, by its source's address: what the draw
// asks about is only a pointer the payload carries.
std::unordered_map<const void*, MeshDrawSourceRecord*>& BySource() {
    static auto* sources = new std::unordered_map<const void*, MeshDrawSourceRecord*>();
    return *sources;
}

bool HasNodes(const DrawNodeMesh& node) {
    return node.drawNodes.next != nullptr && node.drawNodes.next != &node.drawNodes;
}

void Free(MeshDrawSourceRecord* record) {
    if (record->node.geometry != nullptr) SharedVertexData_Release(record->node.geometry);
    BySource().erase(&record->node);
    delete record->watch;
    delete record;
}

void SweepRetired() {
    std::erase_if(Retired(), [](MeshDrawSourceRecord* record) {
        if (HasNodes(record->node)) return false;
        Free(record);
        return true;
    });
}

void MeshDrawSourceWatch::OnMeshDestroyed(MeshLike* destroyed) {
    Live().erase(destroyed);
    MeshDrawSourceRecord* r = record;
    r->mesh = nullptr;
    // Nodes made this frame add no item without geometry to draw; items
    // already made keep their own reference on it and draw it without the
    // mesh.
    DrawNodeMesh& node = r->node;
    if (node.geometry != nullptr) SharedVertexData_Release(node.geometry);
    node.geometry = nullptr;
    node.stateBits = 0;
    if (HasNodes(node)) {
        Retired().push_back(r);
    } else {
        Free(r);
    }
}

void UploadOwed(DrawNodeMesh* node) {
    if (MeshLike* mesh = reinterpret_cast<MeshDrawSourceRecord*>(node)->mesh) MeshLike_EnsureBuffers(mesh);
}

AABB BoundsOf(const SharedVertexData* data) {
    if (data->subMeshes.count == 0) return kStateBlockInvalidBounds;
    Vector3f low{}, high{};
    for (uint64_t s = 0; s < data->subMeshes.count; ++s) {
        const SubMeshRecord& r = data->subMeshes[s];
        const float lo[3] = {r.boundsCenter[0] - r.boundsExtent[0], r.boundsCenter[1] - r.boundsExtent[1],
                             r.boundsCenter[2] - r.boundsExtent[2]};
        const float hi[3] = {r.boundsCenter[0] + r.boundsExtent[0], r.boundsCenter[1] + r.boundsExtent[1],
                             r.boundsCenter[2] + r.boundsExtent[2]};
        if (s == 0) {
            low = {lo[0], lo[1], lo[2]};
            high = {hi[0], hi[1], hi[2]};
        } else {
            low = {std::min(low.x, lo[0]), std::min(low.y, lo[1]), std::min(low.z, lo[2])};
            high = {std::max(high.x, hi[0]), std::max(high.y, hi[1]), std::max(high.z, hi[2])};
        }
    }
    return AABB{{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f},
                {(high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f}};
}

}  // namespace

DrawNodeMesh* MeshDrawSource_For(MeshLike* mesh) {
    if (mesh == nullptr) return nullptr;
    SweepRetired();
    MeshDrawSourceRecord*& record = Live()[mesh];
    if (record == nullptr) {
        record = new MeshDrawSourceRecord();
        DrawNodeMesh_Init(&record->node);
        record->mesh = mesh;
        // The draw finds the mesh through its source, which outlives the
        // frame's items even when the mesh does not.
        record->node.second = &record->node;
        record->node.upload = UploadOwed;
        record->watch = new MeshDrawSourceWatch();
        record->watch->record = record;
        MeshLike_AddListener(mesh, record->watch);
        BySource()[&record->node] = record;
    }
    DrawNodeMesh& node = record->node;
    // The mesh may have taken another block since the last draw.
    if (node.geometry != mesh->data) {
        SharedVertexData_AddRef(mesh->data);
        if (node.geometry != nullptr) SharedVertexData_Release(node.geometry);
        node.geometry = mesh->data;
    }
    node.subMeshCount = static_cast<uint32_t>(mesh->data->subMeshes.count);
    node.levelCount = mesh->data->lodCount;
    node.bounds = BoundsOf(mesh->data);
    node.stateBits = MeshLike_NeedsSync(mesh) ? 3u : 0u;
    return &node;
}

MeshLike* MeshDrawSource_Mesh(const void* source) {
    if (source == nullptr) return nullptr;
    const auto found = BySource().find(source);
    return found != BySource().end() ? found->second->mesh : nullptr;
}

size_t MeshDrawSource_Count() { return Live().size() + Retired().size(); }

void MeshDrawSource_Reset() {
    for (auto& [mesh, record] : Live()) {
        MeshLike_RemoveListener(mesh, record->watch);
        Free(record);
    }
    Live().clear();
    for (MeshDrawSourceRecord* record : Retired()) Free(record);
    Retired().clear();
}

}  // namespace orrery
