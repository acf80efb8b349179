/*
 * Turns a run of points into triangle geometry and stores it as the full content of a mesh.
 * StripMesh_Bake resolves the ids, copies the style into polyline settings, chooses the matrices
 * and has the polyline builder fill scratch buffers. Gather then splits the interleaved vertices
 * into one array per channel, the form in which the mesh takes them. The refusals all come before
 * the first write to the mesh, and new checks that can fail belong there too.
 */
#include "components/strip_mesh_bake.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "components/polyline_mesh.h"
#include "gfx/device/shared_vertex_data.h"
#include "gfx/mesh_like.h"
#include "math/matrix_services.h"
#include "math/projection_services.h"
#include "math/renderer_type_table.h"
#include "objects/identity/change_notification.h"
#include "objects/identity/instance_id_map.h"
#include "render/camera/camera.h"
#include "services/logging/format_string.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// One bit per vertex channel. Numbers 1, 2 and 3 are the normal, tangent and colour channels, as
// the calls that fill them further down show.
constexpr uint32_t kBakeChannelsPlain = (1u << kVertexChannelPosition) | (1u << 3) | (1u << kVertexChannelTexCoord0);
constexpr uint32_t kBakeChannelsLit = kBakeChannelsPlain | (1u << 1) | (1u << 2);
constexpr uint32_t kAllChannels = (1u << kVertexChannelCount) - 1;
// With at most 0xFFFF vertices the highest index is 0xFFFE, so the value 0xFFFF never appears as
// an index.
constexpr uint64_t kMaxBakedVertices = 0xFFFF;

void LogBakeError(const RendererComponent* strip, const char* what) {
    std::string text;
    FormatString(text, "Baking strip renderer %d: %s", strip->instanceId, what);
    LogReport_Simple(text.c_str(), __FILE__, __LINE__, strip->instanceId);
}

// The channel values of the built vertices, one contiguous array each.
struct BakedChannels {
    std::vector<float> positions, normals, tangents, uvs;
    std::vector<uint32_t> colours;
};

// V must be the type the builder really wrote, or the stride is wrong. Vertices are copied out
// with memcpy because they sit in a plain byte buffer.
template <class V>
void Gather(const uint8_t* bytes, uint32_t n, BakedChannels* out) {
    for (uint32_t i = 0; i < n; ++i) {
        V v;
        std::memcpy(&v, bytes + uint64_t(i) * sizeof(V), sizeof(V));
        out->positions.insert(out->positions.end(), {v.x, v.y, v.z});
        out->colours.push_back(v.color);
        out->uvs.insert(out->uvs.end(), {v.u, v.v});
        // Tells the two vertex types apart by size, so they must not become equally large. Being
        // constexpr, the branch is not compiled for the type without a normal and tangent.
        if constexpr (sizeof(V) == sizeof(PolylineVertexNT)) {
            out->normals.insert(out->normals.end(), v.normal, v.normal + 3);
            out->tangents.insert(out->tangents.end(), v.tangent, v.tangent + 4);
        }
    }
}

}  // namespace

bool StripMesh_Bake(RendererComponent* strip, const StripStyle* style, const Vector3f* points, int32_t count,
                    const int32_t* meshId, const int32_t* cameraId, bool useTransform) {
    // Id 0 is not looked up. A missing object and one of another class both give null here and
    // share the same error.
    auto* mesh = dynamic_cast<MeshLike*>(*meshId != 0 ? ResolveInstanceId(meshId) : nullptr);
    if (mesh == nullptr) {
        LogBakeError(strip, "the mesh to bake into is missing");
        return false;
    }
    // A camera that cannot be found is no error: the matrices below then stay identity.
    auto* camera = dynamic_cast<Camera*>(*cameraId != 0 ? ResolveInstanceId(cameraId) : nullptr);

    PolylineSettings settings;
    settings.widthScale = style->curveScale;
    settings.widthProfile = &style->curve;
    settings.colorProfile = &style->gradient;
    settings.cornerSubdivisions = std::clamp(style->settings[0], 0, kStripBakeSubdivisionLimit);
    settings.capSubdivisions = std::clamp(style->settings[1], 0, kStripBakeSubdivisionLimit);
    settings.alignment = style->settings[2];
    settings.uMode = style->settings[3];
    settings.uScale = style->pair[0];
    settings.vScale = style->pair[1];
    settings.emitNormalAndTangent = style->flag != 0 ? 1 : 0;

    float lineSpace[16], output[16];
    std::memcpy(lineSpace, kIdentity, sizeof lineSpace);
    std::memcpy(output, kIdentity, sizeof output);
    if (camera != nullptr) {
        // The strip is laid out in camera space, and the inverse brings the finished vertices back
        // to world space.
        std::memcpy(lineSpace, Camera_GetWorldToCamera(camera), sizeof lineSpace);
        Matrix4x4_Invert(lineSpace, output);
    }
    if (useTransform) {
        Matrix4x4f toLocal{};
        RendererComponent_GetMatrix(strip, true, &toLocal);
        // Put in front of what output already does, so a vertex goes from the layout space to
        // world space and then into the strip's local frame.
        Matrix4x4_Multiply(toLocal.m, output, output);
    }

    const int32_t n = std::max(count, 0);
    // Every point gives two vertices and every rounded corner two more per
    // subdivision: a strip past the index limit by that count alone is
    // refused before anything is built.
    const uint64_t k = uint64_t(settings.cornerSubdivisions);
    // With 400 points and 90 corner subdivisions this is 800 + 180 * 398 = 72440, which is
    // refused. Below two points it is 0, which also keeps the unsigned n - 2 from wrapping.
    const uint64_t atLeast = n >= 2 ? 2 * uint64_t(n) + 2 * k * (uint64_t(n) - 2) : 0;
    if (atLeast > kMaxBakedVertices) {
        LogBakeError(strip, "the strip needs more vertices than a mesh with 16-bit indices holds");
        return false;
    }
    // The builder is given no buffer sizes, so this has to be an upper bound on what it writes.
    // Two points without subdivisions get room for 3 * 2 + 4 + 4 = 14 vertices and 84 indices.
    const uint64_t vertexRoom = (uint64_t(n) + 1) * 2 * (uint64_t(settings.cornerSubdivisions) + 1) +
                                2 * (uint64_t(settings.capSubdivisions) + 2) + 4;
    const uint64_t indexRoom = 6 * vertexRoom;
    const size_t stride = settings.emitNormalAndTangent ? sizeof(PolylineVertexNT) : sizeof(PolylineVertex);
    std::vector<uint8_t> vertexBytes(vertexRoom * stride);
    std::vector<uint32_t> indices(indexRoom);
    uint8_t* vertexCursor = vertexBytes.data();
    uint32_t* indexCursor = indices.data();
    if (n >= 2)
        Polyline_BuildMesh32(&vertexCursor, &indexCursor, settings, lineSpace, output,
                             reinterpret_cast<const float*>(points), nullptr, n, false, 0.0f, false, 0.0f);
    // The builder moves both cursors forward, so the distance from the start gives the real
    // counts.
    const auto vertexCount = static_cast<uint32_t>((vertexCursor - vertexBytes.data()) / stride);
    const auto indexCount = static_cast<uint32_t>(indexCursor - indices.data());
    // The earlier estimate leaves out the caps, so the finished count has to be tested again.
    if (vertexCount > kMaxBakedVertices) {
        LogBakeError(strip, "the strip needs more vertices than a mesh with 16-bit indices holds");
        return false;
    }

    BakedChannels channels;
    if (settings.emitNormalAndTangent)
        Gather<PolylineVertexNT>(vertexBytes.data(), vertexCount, &channels);
    else
        Gather<PolylineVertex>(vertexBytes.data(), vertexCount, &channels);

    MeshLike_PrepareWrite(mesh);
    SharedVertexData* data = mesh->data;
    const uint32_t wanted = settings.emitNormalAndTangent ? kBakeChannelsLit : kBakeChannelsPlain;
    // The last mask names the channels that are not wanted, so those of the mesh's former geometry
    // do not linger.
    VertexData_SetChannels(data, vertexCount, wanted, kAllChannels & ~wanted);
    if (vertexCount > 0) {
        Mesh_SetVertexChannel(data, kVertexChannelPosition, channels.positions.data());
        Mesh_SetVertexChannel(data, 3, channels.colours.data());
        Mesh_SetVertexChannel(data, kVertexChannelTexCoord0, channels.uvs.data());
        if (settings.emitNormalAndTangent) {
            Mesh_SetVertexChannel(data, 1, channels.normals.data());
            Mesh_SetVertexChannel(data, 2, channels.tangents.data());
        }
    }
    FloatPairArray_Resize(data, indexCount);
    auto* indices16 = reinterpret_cast<uint16_t*>(data->indexBuffer.bytes.data);
    // The narrowing loses nothing, because the vertex count was limited to 16 bits above.
    for (uint32_t i = 0; i < indexCount; ++i) indices16[i] = static_cast<uint16_t>(indices[i]);
    SharedVertexData_SetSingleSubMesh(data, indexCount, vertexCount);
    // The new geometry is owed to the device.
    mesh->pendingVertexUpload = 1;
    mesh->pendingIndexUpload = 1;
    // Comes last, so that whoever is notified finds the geometry and both upload marks already in
    // place.
    ChangeNotify_Fire(mesh);
    return true;
}

}  // namespace orrery
