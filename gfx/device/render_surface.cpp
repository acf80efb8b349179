/*
 * Manages the lifetime of counted surfaces through SurfaceRef holders. Copies add a reference,
 * moves hand one over, and destruction or reassignment gives one back through
 * RenderSurface_Release. A refCount of 0 marks an uncounted surface, which both count functions
 * leave alone. The release that brings the count from 1 to 0 destroys the object.
 */
#include "gfx/device/render_surface.h"

#include <new>
#include <utility>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

constexpr uint16_t kSurfaceLabel = 26;

}  // namespace

void RenderSurface_AddRef(RenderSurface* surface) {
    if (surface != nullptr && surface->refCount != 0) ++surface->refCount;
}

void RenderSurface_Release(RenderSurface* surface) {
    if (surface == nullptr || surface->refCount == 0) return;
    if (--surface->refCount != 0) return;
    // Owners take their device surfaces down before dropping them; one still
    // created here has no owner left to do it.
    if (surface->created != 0 && surface->sharedFrom == nullptr) {
        // With no device, the handles are skipped but the object's memory is still freed.
        if (GraphicsDevice* device = GetGraphicsDevice()) {
            if (!surface->nativeHandle.IsNull()) device->DestroyTexture(surface->nativeHandle);
            if (!surface->surfaceHandle.IsNull()) device->DestroyRenderSurface(surface->surfaceHandle);
        }
    }
    // Copied out first, because the destructor and the memory release end the object's life.
    RenderSurface* shared = surface->sharedFrom;
    const uint16_t label = surface->memoryLabel;
    surface->~RenderSurface();
    MemoryLabel_Release(surface, label, __FILE__, __LINE__);
    // Drops the alias's one reference to its source, which may free that in turn; null ends the
    // recursion.
    RenderSurface_Release(shared);
}

SurfaceRef::SurfaceRef(RenderSurface* surface) : surface_(surface) { RenderSurface_AddRef(surface_); }

SurfaceRef::SurfaceRef(const SurfaceRef& other) : word_(other.word_), surface_(other.surface_) {
    RenderSurface_AddRef(surface_);
}

SurfaceRef::SurfaceRef(SurfaceRef&& other) noexcept
    : word_(other.word_), surface_(std::exchange(other.surface_, nullptr)) {}

SurfaceRef& SurfaceRef::operator=(const SurfaceRef& other) {
    SurfaceRef_Assign(this, other);
    return *this;
}

SurfaceRef& SurfaceRef::operator=(SurfaceRef&& other) noexcept {
    // On self-move the exchange would put the same pointer back, and the release below would then
    // drop a reference the holder still relies on.
    if (this != &other) {
        RenderSurface* old = surface_;
        surface_ = std::exchange(other.surface_, nullptr);
        word_ = other.word_;
        RenderSurface_Release(old);
    }
    return *this;
}

SurfaceRef::~SurfaceRef() { Reset(); }

void SurfaceRef::Reset() { RenderSurface_Release(std::exchange(surface_, nullptr)); }

SurfaceRef* SurfaceRef_CreateNew(SurfaceRef* out) {
    void* memory = MemoryLabel_Allocate(sizeof(RenderSurface), alignof(RenderSurface), kSurfaceLabel,
                                        __FILE__, __LINE__);
    auto* surface = new (memory) RenderSurface{};
    surface->refCount = 1;
    surface->memoryLabel = kSurfaceLabel;
    SurfaceRef fresh(surface);  // count 2
    // Back to 1, held by fresh; the move into out transfers it without changing the count.
    RenderSurface_Release(surface);
    *out = std::move(fresh);
    return out;
}

void SurfaceRef_Assign(SurfaceRef* target, const SurfaceRef& source) {
    // Taken before the old one goes, so assigning a holder of the same
    // object never frees it.
    RenderSurface* old = target->surface_;
    RenderSurface_AddRef(source.surface_);
    target->surface_ = source.surface_;
    target->word_ = source.word_;
    RenderSurface_Release(old);
}

}  // namespace orrery
