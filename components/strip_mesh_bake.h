// Baking a strip renderer into a mesh object: the strip's points, widths and
// colours become a triangle mesh built the way lines and trails are built
// (components/polyline_mesh.h), written into the mesh as its whole geometry.
//
//   StripMesh_Bake(strip, strip->style, points, count, &mesh->instanceId, &camera->instanceId, true);
//
// The style's four integers are, in order, the corner subdivisions, the cap
// subdivisions (both clamped to 0..kStripBakeSubdivisionLimit), the
// alignment and the way u runs along the strip; the pair scales u and v, and
// the flag adds normals and tangents. The style's float is not read here.
// Points are world positions. With a camera the strip's widths are laid out
// in the camera's view (alignment 0 faces it); without one, in the world's
// xy plane. With useTransform the vertices are written in the strip owner's
// local frame, else in world space. Main thread.
#pragma once

#include <cstdint>

#include "math/vector_types.h"
#include "objects/entities/renderer_component.h"
#include "objects/entities/shared_block.h"

namespace orrery {

inline constexpr int32_t kStripBakeSubdivisionLimit = 90;

// False, with an error logged naming the strip, when the id names no mesh
// or the baked strip would need more vertices than 16-bit indices reach; the
// mesh is then left as it was. Fewer than two points bake an empty mesh.
bool StripMesh_Bake(RendererComponent* strip, const StripStyle* style, const Vector3f* points, int32_t count,
                    const int32_t* meshId, const int32_t* cameraId, bool useTransform);

}  // namespace orrery
