// The stored forms of the 2D shape components, the project's own: the
// collider's settings (owner, material reference, masks, offset, modes,
// flags), then each kind's own in declaration order, version 1. The library
// shapes are made again from them when the copy joins a body.
#pragma once

#include "physics2d/path_shapes_2d.h"
#include "physics2d/shape_kinds_2d.h"

namespace orrery {

inline constexpr int16_t kShapeComponent2DVersion = 1;

template <class T>
void ShapeComponent2D_Transfer(ShapeComponent2D& c, T& t);
template <class T>
void RadiusShapeComponent2D_Transfer(RadiusShapeComponent2D& c, T& t);
template <class T>
void SizeModeShapeComponent2D_Transfer(SizeModeShapeComponent2D& c, T& t);
template <class T>
void EdgeChainShapeComponent2D_Transfer(EdgeChainShapeComponent2D& c, T& t);
template <class T>
void SizeRadiusShapeComponent2D_Transfer(SizeRadiusShapeComponent2D& c, T& t);
// Stored records that do not fit their points read as an empty list.
template <class T>
void ShapeListShapeComponent2D_Transfer(ShapeListShapeComponent2D& c, T& t);
// The flags, then the paths, each with its points.
template <class T>
void PolygonPathShapeComponent2D_Transfer(PolygonPathShapeComponent2D& c, T& t);
// The generation settings; the generated paths are made again from them.
template <class T>
void GeneratedPathShapeComponent2D_Transfer(GeneratedPathShapeComponent2D& c, T& t);

}  // namespace orrery
