#include "components/rect_layout.h"

#include "objects/types/class_declaration.h"

#include "components/rect_layout_service.h"
#include "core/numeric/numeric_conversions.h"
#include "objects/identity/change_notification.h"

namespace orrery {

ORRERY_ENGINE_CLASS(RectLayoutComponent, ::orrery::RootClassDescriptor_Get(), 3082, kClassPlain)

int32_t rectLayoutAccessDepth = 0;

namespace {

// Raises the access depth for its lifetime, so every exit lowers it.
struct AccessScope {
    AccessScope() { ++rectLayoutAccessDepth; }
    ~AccessScope() { --rectLayoutAccessDepth; }
    AccessScope(const AccessScope&) = delete;
    AccessScope& operator=(const AccessScope&) = delete;
};

}  // namespace

Vector2f* RectLayout_GetPair2(RectLayoutComponent* component) {
    AccessScope scope;
    RectLayout_Refresh(component, true);
    return &component->pairs[2];
}

template <int Pair>
bool RectLayout_SetPair(RectLayoutComponent* component, const float* value) {
    static_assert(Pair >= 0 && Pair < 5);
    AccessScope scope;
    RectLayout_Refresh(component, true);
    Vector2f& stored = component->pairs[Pair];
    if (FloatUlpsEqual(stored.x, value[0]) && FloatUlpsEqual(stored.y, value[1])) return false;
    stored = {value[0], value[1]};
    RectLayout_Recompute(component, true);
    ChangeNotify_Fire(component);
    return true;
}

template bool RectLayout_SetPair<0>(RectLayoutComponent*, const float*);
template bool RectLayout_SetPair<1>(RectLayoutComponent*, const float*);
template bool RectLayout_SetPair<2>(RectLayoutComponent*, const float*);
template bool RectLayout_SetPair<3>(RectLayoutComponent*, const float*);
template bool RectLayout_SetPair<4>(RectLayoutComponent*, const float*);

}  // namespace orrery
