// NavPath: the polygons from a source point to a target point, with a
// status; filled by path planning, taken over by agents, asked for corners.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "navigation/nav_handles.h"

namespace orrery {

inline constexpr int32_t kNavPathComplete = 0;
inline constexpr int32_t kNavPathPartial = 1;
inline constexpr int32_t kNavPathInvalid = 2;
inline constexpr MemoryLabel kNavPathArrayLabel = 77;

struct NavPath {
    uint32_t reservedWord;
    int32_t status;
    LabeledArray<PolygonRef> polygons;
    Vector3f sourcePoint;
    Vector3f targetPoint;
};

NavPath* NavPath_Create();
void NavPath_Destroy(NavPath* path);
void NavPath_Clear(NavPath* path);
void NavPath_ResizePolygons(LabeledArray<PolygonRef>* array, uint64_t n);
void NavPath_SetPolygonCount(NavPath* path, uint64_t n);
// Room for polygon count + 2 corners; the result holds exactly the corners
// the service wrote (capacity = count unless the storage is borrowed).
// Label 77; the caller frees it.
LabeledArray<Vector3f> NavPath_GetCorners(const NavPath* path);
// Writes at most capacity corners into buffer; returns how many.
int32_t NavPath_WriteCorners(const NavPath* path, Vector3f* buffer, int32_t capacity);

}  // namespace orrery
