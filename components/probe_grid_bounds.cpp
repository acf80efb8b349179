/*
 * Walks a transform hierarchy and gathers the drawn renderers of active entities into one bounding
 * box, in world space or in the root transform's local space; a third walk takes a probe cell
 * index from them. ForEachRenderer filters one owner's components and reads them through the hook
 * slot, and the recursive functions apply it down the tree. A box must arrive in its invalid
 * state, because a box still invalid after the walk is what triggers the fallback boxes.
 */
#include <cstring>

#include "components/probe_grid_volume.h"
#include "math/box_utils.h"
#include "math/renderer_type_table.h"
#include "math/transform_component.h"
#include "math/transform_tree.h"
#include "objects/entities/game_entity.h"
#include "objects/entities/renderer_component.h"
#include "objects/value_operations.h"

namespace orrery {

ORRERY_HOOK_SLOT(ProbeGridRendererHooks, g_probeGridRendererHooks, ProbeGridRenderer,
                 ORRERY_HOOK_FIELD(ProbeGridRendererHooks, read),
                 ORRERY_HOOK_FIELD(ProbeGridRendererHooks, rendererClasses))

namespace {

// Must pass before ForEachRenderer is called, as that dereferences the owner unchecked.
bool OwnerActive(const TransformComponent* t) {
    return t->owner != nullptr && GameEntity_IsActiveCached(t->owner);
}

// Each qualifying renderer of the owner, in component-list order.
template <class Visit>
bool ForEachRenderer(TransformComponent* t, Visit visit) {
    // Checked still: the walk's own tests run it without the components module.
    const ProbeGridRendererHooks& hooks = g_probeGridRendererHooks.Get();
    // Without hooks the walk behaves as if there were no renderers, so the callers end in their
    // fallbacks.
    if (hooks.read == nullptr || hooks.rendererClasses == nullptr) return false;
    for (const ComponentEntry& e : t->owner->components) {
        // The class test comes before the read: a reader such as ProbeGridRenderer_Read casts to
        // RendererComponent without testing the class itself.
        if (!ClassIndexRange_Contains(*hooks.rendererClasses, e.classIndex) || e.component == nullptr) continue;
        Component* c = e.component;
        if (c->owner == nullptr || !GameEntity_IsActiveCached(c->owner)) continue;
        // Fresh for each component, so a failed read leaves nothing behind for the next one.
        ProbeGridRendererData data{};
        if (!hooks.read(c, &data)) continue;
        if ((data.state & kProbeGridRendererStateMask) != kProbeGridRendererStateDrawn) continue;
        // A visitor returns true to stop early, and that is also the only way this function
        // returns true.
        if (visit(data)) return true;
    }
    return false;
}

float LengthSq(const Vector3f& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

void Extend(MinMaxBox* box, const Vector3f& p) {
    const float point[3] = {p.x, p.y, p.z};
    Aabb_Encapsulate(box, point);
}

// Visits parents before children. An inactive or missing owner cuts off its whole subtree. The
// wrapper returns false so that no renderer is passed over.
template <class Visit>
void Walk(TransformComponent* t, Visit& visit) {
    if (!OwnerActive(t)) return;
    ForEachRenderer(t, [&](const ProbeGridRendererData& d) {
        visit(d);
        return false;
    });
    for (TransformComponent* child : t->children) Walk(child, visit);
}

// True until something has been encapsulated, given that the caller started with the invalid box.
bool IsInvalid(const MinMaxBox* box) { return !Aabb_DiffersFromInvalid(box); }

}  // namespace

bool ProbeGridRenderer_Read(Component* component, ProbeGridRendererData* out) {
    auto* renderer = static_cast<RendererComponent*>(component);
    const TransformComponent* transform =
        renderer->owner != nullptr ? GameEntity_TransformComponent(renderer->owner) : nullptr;
    // A renderer without an owner or a transform tree is refused before its bounds or matrix are
    // asked for.
    if (transform == nullptr || transform->transform.tree == nullptr) return false;
    float world[6], local[6];
    if (!RendererComponent_GetBounds(renderer, 0, world) || !RendererComponent_GetBounds(renderer, 1, local))
        return false;
    out->state = renderer->rendererFlags;
    // Both arrays hold the centre in the first three floats and the extents in the last three.
    out->worldBounds = {{world[0], world[1], world[2]}, {world[3], world[4], world[5]}};
    out->localBounds = {{local[0], local[1], local[2]}, {local[3], local[4], local[5]}};
    RendererComponent_GetMatrix(renderer, false, &out->localToWorld);
    // A renderer lit from probes keeps the cell it was last found in there.
    out->probeCellIndex = renderer->fieldAfterRecord;
    return true;
}

void ProbeGridVolume_AccumulateWorldBounds(TransformComponent* transform, MinMaxBox* box) {
    auto visit = [box](const ProbeGridRendererData& d) {
        // Written as a negated greater-than so that NaN extents are rejected along with tiny ones.
        if (!(LengthSq(d.worldBounds.extent) > MinBoundsExtentSq)) return;
        const Vector3f& c = d.worldBounds.center;
        const Vector3f& e = d.worldBounds.extent;
        // Two opposite corners suffice for a box already aligned to the world axes: centre 2 and
        // extent 0.5 give 1.5 and 2.5.
        Extend(box, {c.x - e.x, c.y - e.y, c.z - e.z});
        Extend(box, {c.x + e.x, c.y + e.y, c.z + e.z});
    };
    // Children run first through this same step, so in a hierarchy without
    // renderers the deepest transform of the first branch gives the unit box.
    if (OwnerActive(transform)) {
        ForEachRenderer(transform, [&](const ProbeGridRendererData& d) {
            visit(d);
            return false;
        });
        for (TransformComponent* child : transform->children) ProbeGridVolume_AccumulateWorldBounds(child, box);
    }
    // An inactive transform skips its renderers and children but still gets here, and can supply
    // the unit box if nothing has filled it yet.
    if (!IsInvalid(box) || transform->transform.tree == nullptr) return;
    // Pending work on the tree has to finish before the position is read.
    TransformTree_CompletePendingFence(transform->transform.tree);
    Float4 p;
    TransformTree_WorldPosition(transform->transform, &p);
    Extend(box, {p.x - 0.5f, p.y - 0.5f, p.z - 0.5f});
    Extend(box, {p.x + 0.5f, p.y + 0.5f, p.z + 0.5f});
}

void ProbeGridVolume_AccumulateLocalBounds(TransformComponent* transform, MinMaxBox* box) {
    Matrix4x4f toLocal{};
    // Identity, which stays in use when the transform has no tree, so the result is then in world
    // space.
    toLocal.m[0] = toLocal.m[5] = toLocal.m[10] = toLocal.m[15] = 1.0f;
    if (transform->transform.tree != nullptr) {
        TransformTree_CompletePendingFence(transform->transform.tree);
        TransformTree_WorldToLocalMatrix(transform->transform, &toLocal);
    }
    // Elements 3, 7, 11 and 15 form the bottom row of this column-major matrix; resetting them
    // keeps it affine, so the products below need no divide by w.
    toLocal.m[3] = toLocal.m[7] = toLocal.m[11] = 0.0f;
    toLocal.m[15] = 1.0f;
    auto visit = [&](const ProbeGridRendererData& d) {
        if (!(LengthSq(d.localBounds.extent) > MinBoundsExtentSq)) return;
        Vector3f corners[8];
        AABB_Corners(d.localBounds, corners);
        // All eight corners are needed because rotation can make any of them the extreme. With
        // extents 1 turned 45 degrees about z, (1,1) lands on x = 0 and (1,-1) on x = 1.414, so
        // the minimum and maximum corners alone would give no width in x.
        for (const Vector3f& c : corners) {
            const float* w = d.localToWorld.m;
            const float x = w[0] * c.x + w[4] * c.y + w[8] * c.z + w[12];
            const float y = w[1] * c.x + w[5] * c.y + w[9] * c.z + w[13];
            const float z = w[2] * c.x + w[6] * c.y + w[10] * c.z + w[14];
            const float* m = toLocal.m;
            Extend(box, {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                         m[2] * x + m[6] * y + m[10] * z + m[14]});
        }
    };
    Walk(transform, visit);
    if (!IsInvalid(box)) return;
    // Fixed values already in local space, so no matrix is applied.
    const float* c = LocalFallbackCenter;
    const float* e = LocalFallbackExtents;
    Extend(box, {c[0] - e[0], c[1] - e[1], c[2] - e[2]});
    Extend(box, {c[0] + e[0], c[1] + e[1], c[2] + e[2]});
}

void ProbeGridVolume_FindCellHint(TransformComponent* transform, int32_t* hint) {
    // -1 means not found yet; a hint that is already set is left alone.
    if (*hint != -1) return;
    if (OwnerActive(transform) && ForEachRenderer(transform, [hint](const ProbeGridRendererData& d) {
            *hint = d.probeCellIndex;
            return true;
        }))
        return;
    // Unlike Walk, this descends even when the owner is inactive or missing.
    for (TransformComponent* child : transform->children) {
        ProbeGridVolume_FindCellHint(child, hint);
        if (*hint != -1) return;
    }
}

}  // namespace orrery
