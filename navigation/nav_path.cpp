/*
 * Creates, resizes and frees path objects, and asks the navigation service for their corners. A
 * path owns its polygon array, and corner lists come back either as a new array for the caller to
 * free or in the caller's own buffer.
 */
#include "navigation/nav_path.h"

#include "navigation/nav_binding_utils.h"
#include "navigation/nav_query.h"
#include "navigation/navigation_service.h"

namespace orrery {

NavPath* NavPath_Create() {
    void* memory =
        AllocLabeled(LabelledAllocator_Instance(), sizeof(NavPath), 8, kNavQueryLabel, 0, __FILE__, __LINE__);
    if (memory == nullptr) return nullptr;
    auto* path = static_cast<NavPath*>(memory);
    // The memory is raw and no constructor runs, so the fields have to be set here before the path
    // is used.
    path->reservedWord = 0;
    path->status = kNavPathInvalid;
    LabeledArray_Init(path->polygons, kNavPathArrayLabel);
    path->sourcePoint = path->targetPoint = {0, 0, 0};
    return path;
}

void NavPath_Destroy(NavPath* path) {
    if (path == nullptr) return;
    // The array's storage is separate and must go while the path still holds it.
    LabeledArray_Free(path->polygons);
    MemoryLabel_Release(path, kNavQueryLabel, __FILE__, __LINE__);
}

void NavPath_Clear(NavPath* path) {
    path->status = kNavPathInvalid;
    // Only the count drops; the storage stays for the next search, and the two end points keep
    // their values.
    path->polygons.count = 0;
}

// Grows storage when needed but never shrinks it. Added entries are not filled in, so the caller
// must write them.
void NavPath_ResizePolygons(LabeledArray<PolygonRef>* array, uint64_t n) {
    if (n > array->Capacity()) LabeledArray_Reserve8(array, n, 1);
    array->count = n;
}

void NavPath_SetPolygonCount(NavPath* path, uint64_t n) { NavPath_ResizePolygons(&path->polygons, n); }

LabeledArray<Vector3f> NavPath_GetCorners(const NavPath* path) {
    LabeledArray<Vector3f> corners;
    LabeledArray_Init(corners, kNavPathArrayLabel);
    // Three polygons give room for 5 corners; an empty path still gets room for 2.
    const uint64_t room = path->polygons.count + 2;
    LabeledArray_Reserve(corners, room, true);
    int32_t n = NavMesh_GetPathCorners(g_navigationManager, corners.data, static_cast<int32_t>(room), path);
    if (n < 0) n = 0;
    if (static_cast<uint64_t>(n) > corners.Capacity())
        LabeledArray_Reserve(corners, static_cast<uint64_t>(n), true);
    corners.count = static_cast<uint64_t>(n);
    // The result keeps exactly what it holds.
    if (!corners.IsBorrowed()) {
        // With no corners the storage is released, so the caller receives a null data pointer.
        if (n == 0) {
            LabeledArray_FreeAndReset(corners);
            corners.capacityWord = 0;
        } else {
            LabeledArray_SetCapacity(corners, static_cast<uint64_t>(n));
        }
    }
    return corners;
}

int32_t NavPath_WriteCorners(const NavPath* path, Vector3f* buffer, int32_t capacity) {
    // An unusable buffer is answered with 0 before the service is called.
    if (buffer == nullptr || capacity <= 0) return 0;
    return NavMesh_GetPathCorners(g_navigationManager, buffer, capacity, path);
}

}  // namespace orrery
