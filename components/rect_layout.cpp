/*
 * Reads and writes a layout component's pairs and rectangle, refreshing before each access. Every
 * accessor holds a scope object that raises the shared nesting counter, then calls the layout
 * service, which does the recomputing. Setters go on to compare, store, recompute and notify, in
 * that order.
 */
#include "components/rect_layout.h"

#include "objects/types/class_declaration.h"

#include "components/rect_layout_service.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/identity/change_notification.h"

namespace orrery {

ORRERY_ENGINE_CLASS(RectLayoutComponent, ::orrery::RootClassDescriptor_Get(), 3082, kClassStored)

int32_t g_rectLayoutNesting = 0;

namespace {

// Raises the access depth for its lifetime, so every exit lowers it.
struct AccessScope {
    AccessScope() { ++g_rectLayoutNesting; }
    ~AccessScope() { --g_rectLayoutNesting; }
    AccessScope(const AccessScope&) = delete;
    AccessScope& operator=(const AccessScope&) = delete;
};

}  // namespace

Vector2f* RectLayout_GetPair2(RectLayoutComponent* component) {
    AccessScope scope;
    RectLayout_Update(component, true);
    return &component->pairs[2];
}

const float* RectLayout_GetRect(RectLayoutComponent* component) {
    AccessScope scope;
    RectLayout_Update(component, true);
    // Covers an installed refresh that leaves the rectangle dirty.
    if (component->rectDirty != 0) RectLayout_MarkChanged(component, false, false);
    return component->rect;
}

// The comparison follows the refresh, so the new value is judged against current data. One
// differing float is enough to store both: (1, 2) over (1, 5) returns true, and a repeat of (1, 2)
// returns false with no recompute or notification.
template <int Pair>
bool RectLayout_SetVector(RectLayoutComponent* component, const float* value) {
    static_assert(Pair >= 0 && Pair < 5);
    AccessScope scope;
    RectLayout_Update(component, true);
    Vector2f& stored = component->pairs[Pair];
    if (FloatUlpsEqual(stored.x, value[0]) && FloatUlpsEqual(stored.y, value[1])) return false;
    stored = {value[0], value[1]};
    RectLayout_MarkChanged(component, true);
    // Fires after the recompute, so listeners find the new pair and rectangle together.
    ChangeNotify_Fire(component);
    return true;
}

template bool RectLayout_SetVector<0>(RectLayoutComponent*, const float*);
template bool RectLayout_SetVector<1>(RectLayoutComponent*, const float*);
template bool RectLayout_SetVector<2>(RectLayoutComponent*, const float*);
template bool RectLayout_SetVector<3>(RectLayoutComponent*, const float*);
template bool RectLayout_SetVector<4>(RectLayoutComponent*, const float*);

}  // namespace orrery
