/*
 * Copies rectangle-layout values between the component and plain float arrays that the script side
 * supplies. The getters write two floats for a layout, or the whole rectangle, into out; the
 * setters hand the array to RectLayout_SetVector with the pair's index and pass its bool back.
 * Letters A to E stand for pair indices 0 to 4. Nothing here checks the component or the arrays
 * for null.
 */
#include "bindings/components/rect_layout_transform_bindings.h"

#include <cstring>

#include "components/rect_layout.h"

namespace orrery {

namespace {

// The index is a template argument, so each getter is tied to one pair at compile time.
template <int Pair>
void GetStored(const RectLayoutComponent* component, float* out) {
    out[0] = component->pairs[Pair].x;
    out[1] = component->pairs[Pair].y;
}

}  // namespace

namespace script {
void RectLayout_GetRect(RectLayoutComponent* component, float* out) {
    // The leading :: is needed: inside namespace script the plain name would find this wrapper
    // first. The copy length follows the component's rect field, so out must have room for all of
    // it.
    std::memcpy(out, ::orrery::RectLayout_GetRect(component), sizeof(component->rect));
}
}  // namespace script

void RectLayout_GetLayoutA(RectLayoutComponent* c, float* out) { GetStored<0>(c, out); }
void RectLayout_GetLayoutB(RectLayoutComponent* c, float* out) { GetStored<1>(c, out); }
void RectLayout_GetLayoutC(RectLayoutComponent* c, float* out) {
    // Pair 2 is fetched through its own getter instead of GetStored<2>, since the stored pair may
    // be out of date.
    const Vector2f* layout = RectLayout_GetPair2(c);
    out[0] = layout->x;
    out[1] = layout->y;
}
void RectLayout_GetLayoutD(RectLayoutComponent* c, float* out) { GetStored<3>(c, out); }
void RectLayout_GetLayoutE(RectLayoutComponent* c, float* out) { GetStored<4>(c, out); }

bool RectLayout_SetLayoutA(RectLayoutComponent* c, const float* value) { return RectLayout_SetVector<0>(c, value); }
bool RectLayout_SetLayoutB(RectLayoutComponent* c, const float* value) { return RectLayout_SetVector<1>(c, value); }
bool RectLayout_SetLayoutC(RectLayoutComponent* c, const float* value) { return RectLayout_SetVector<2>(c, value); }
bool RectLayout_SetLayoutD(RectLayoutComponent* c, const float* value) { return RectLayout_SetVector<3>(c, value); }
bool RectLayout_SetLayoutE(RectLayoutComponent* c, const float* value) { return RectLayout_SetVector<4>(c, value); }

bool RectLayout_GetOptionFlag(const RectLayoutComponent* c) { return c->optionFlag != 0; }
// The comparison is made on the full 32-bit value, so 256 stores 1, just as 1 does.
void RectLayout_SetOptionFlag(RectLayoutComponent* c, int32_t value) { c->optionFlag = value != 0 ? 1 : 0; }

BindingTable RectLayoutTransformBindings() {
    // The array is static so that its entries outlive the call that returns the table.
    static const BindingEntry kTable[] = {
        ORRERY_SCRIPT_ENTRY(RectLayout_GetRect),
        ORRERY_ENTRY_POINT(RectLayout_GetLayoutA),
        ORRERY_ENTRY_POINT(RectLayout_SetLayoutA),
        ORRERY_ENTRY_POINT(RectLayout_GetLayoutB),
        ORRERY_ENTRY_POINT(RectLayout_SetLayoutB),
        ORRERY_ENTRY_POINT(RectLayout_GetLayoutC),
        ORRERY_ENTRY_POINT(RectLayout_SetLayoutC),
        ORRERY_ENTRY_POINT(RectLayout_GetLayoutD),
        ORRERY_ENTRY_POINT(RectLayout_SetLayoutD),
        ORRERY_ENTRY_POINT(RectLayout_GetLayoutE),
        ORRERY_ENTRY_POINT(RectLayout_SetLayoutE),
        ORRERY_ENTRY_POINT(RectLayout_GetOptionFlag),
        ORRERY_ENTRY_POINT(RectLayout_SetOptionFlag),
    };
    return kTable;
}

}  // namespace orrery
