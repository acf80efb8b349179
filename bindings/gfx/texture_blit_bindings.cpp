/*
 * Lets scripts draw one texture into another, either through a material, with a list of offsets,
 * or as a plain copy. The entry points form two parallel sets, one taking a render texture and one
 * taking its render-target part; the first set converts its destination with PartOf, and from
 * there both run through the same helpers. Those helpers settle the slice, the offset list and the
 * scale before calling the blit routines, and they share one draw context. Variants without a
 * slice argument derive it from the source or walk the slices both sides have.
 */
#include "bindings/gfx/texture_blit_bindings.h"

#include <algorithm>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "gfx/material.h"
#include "gfx/passes/blit_routines.h"
#include "gfx/passes/blit_variants.h"
#include "gfx/passes/full_screen_pass.h"
#include "gfx/render_target_texture.h"
#include "gfx/targets/render_texture_target.h"
#include "gfx/texture_base.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace script {
namespace {

// The memory label given to the array that MultiOffsetBlit lays over the script's offsets.
constexpr MemoryLabel kOffsetViewLabel = 1;
constexpr int32_t kDimensionWholeArray = 5;

// Two floats without padding, 8 bytes in all. The view's element size and the cast to a float
// pointer in MultiOffsetBlit both depend on this, so a further field would break them.
struct TexelOffset {
    float x, y;
};

// The draw context of script blits: no stereo keywords of their own.
PassDrawContext* BlitContext() {
    // One static context serves all blits made through this file, so anything a routine stores in
    // it is still there at the next call.
    static PassDrawContext context;
    return &context;
}

int32_t DefaultSlice(const TextureBase* source) {
    // The null test comes first so the dimension is not asked of a missing source. Sources of the
    // whole-array dimension give -1; other sources, and null, give 0.
    return source != nullptr && TextureDimension_Get(source) == kDimensionWholeArray ? -1 : 0;
}

void MaterialBlit(TextureBase* source, RenderTargetObject* target, Material* material, int32_t pass, uint8_t flag,
                  int32_t slice) {
    // The slice comes last in this helper but fourth in the call, ahead of the material. Any
    // non-zero flag is reduced to 1, so a byte such as 4 can't switch on other bits.
    Blit_WithMaterial(BlitContext(), source, target, slice, material, pass, flag != 0 ? 1u : 0u, -1,
                      kBlitDefaultScale, kBlitDefaultOffset);
}

void MultiOffsetBlit(TextureBase* source, RenderTargetObject* target, Material* material,
                     const ScriptArrayRecord* offsets, int32_t slice) {
    LabeledArray<TexelOffset> view;
    LabeledArray_Init(view, kOffsetViewLabel);
    // A list without storage reads as empty, whatever length it claims.
    const bool stored = offsets != nullptr && offsets->data != nullptr;
    // The clamp has to come before the cast to uint64_t below, which would turn a length of -1
    // into 18446744073709551615 elements.
    const int32_t count = stored ? std::max(offsets->length, 0) : 0;
    LabeledArray_InitViewOf<8>(view, stored ? static_cast<TexelOffset*>(offsets->data) : nullptr,
                               static_cast<uint64_t>(count));
    // The count is in offsets, not floats: three offsets pass 3 along with six consecutive floats.
    Blit_MultiOffset(BlitContext(), source, target, slice, material, static_cast<int32_t>(view.count),
                     reinterpret_cast<const float*>(view.data));
    // Must follow the blit, which still reads through view.data.
    LabeledArray_Free(view);
}

// One copy step through the built-in copy material, every pass.
void CopyStep(TextureBase* source, RenderTargetObject* target, int32_t sourceSlice, int32_t destinationSlice,
              const float* scale, const float* offset) {
    Blit_CopyStep(BlitContext(), source, target, sourceSlice, destinationSlice, -1, scale, offset);
}

// Every slice both hold, slice i into slice i; with none counted, one step
// over the whole source.
void CopyAllSlices(TextureBase* source, RenderTargetObject* target, const float* scale, const float* offset) {
    const int32_t sourceSlices = source != nullptr ? Texture_GetSliceCount(source) : 0;
    // The smaller count limits the loop, so neither side is indexed past its end: six source
    // slices into a target of four copy slices 0 to 3, and the last two are left out. A null
    // source counts as 0 slices.
    const int32_t n = std::min(sourceSlices, RenderTarget_GetSliceCount(target));
    if (n > 0) {
        for (int32_t i = 0; i < n; ++i) CopyStep(source, target, i, i, scale, offset);
    } else if (n == 0) {
        // No slice was counted, so a single step runs with source slice -1. The destination slice
        // follows the source's kind: -1 for the whole-array dimension, otherwise 0. A negative
        // count reaches neither branch, and nothing is drawn.
        const int32_t d = DefaultSlice(source);
        CopyStep(source, target, -1, d, scale, offset);
    }
}

// Reduces a render texture to the part that the shared helpers accept; this is the one thing the
// first set does beyond the second.
RenderTargetObject* PartOf(RenderTargetTexture* destination) {
    return RenderTargetTexture_GetTargetPart(destination);
}

}  // namespace

// First set: a render texture (or null) as the destination.
void Blit_MaterialToTexture(TextureBase* source, RenderTargetTexture* destination, Material* material, int32_t pass,
                            uint8_t flag) {
    // The default slice is worked out from the source, not the destination, so a whole-array
    // source asks for slice -1 whatever it is drawn into.
    MaterialBlit(source, PartOf(destination), material, pass, flag, DefaultSlice(source));
}
void Blit_MaterialToTextureSlice(TextureBase* source, RenderTargetTexture* destination, Material* material,
                                 int32_t pass, uint8_t flag, int32_t slice) {
    // The script's slice is passed on unchanged, and DefaultSlice is not consulted.
    MaterialBlit(source, PartOf(destination), material, pass, flag, slice);
}
void Blit_MultiOffsetToTexture(TextureBase* source, RenderTargetTexture* destination, Material* material,
                               const ScriptArrayRecord* offsets) {
    MultiOffsetBlit(source, PartOf(destination), material, offsets, DefaultSlice(source));
}
void Blit_MultiOffsetToTextureSlice(TextureBase* source, RenderTargetTexture* destination, Material* material,
                                    const ScriptArrayRecord* offsets, int32_t slice) {
    MultiOffsetBlit(source, PartOf(destination), material, offsets, slice);
}
void Blit_CopyToTexture(TextureBase* source, RenderTargetTexture* destination) {
    // Covers the slices both textures have, so a script needs no loop of its own for array
    // textures.
    CopyAllSlices(source, PartOf(destination), kBlitDefaultScale, kBlitDefaultOffset);
}
void Blit_CopySliceToTexture(TextureBase* source, RenderTargetTexture* destination, int32_t sourceSlice,
                             int32_t destinationSlice) {
    // Exactly one step with the script's slice numbers; they are not compared with the slice
    // counts here, unlike in CopyAllSlices.
    CopyStep(source, PartOf(destination), sourceSlice, destinationSlice, kBlitDefaultScale, kBlitDefaultOffset);
}
void Blit_CopyScaledToTexture(TextureBase* source, RenderTargetTexture* destination, const float* scale,
                              const float* offset) {
    // Both pointers are read without a test, so each must refer to two floats. The pairs are
    // copied once, and all slice steps then use the same scale and offset.
    const float s[2] = {scale[0], scale[1]}, o[2] = {offset[0], offset[1]};
    CopyAllSlices(source, PartOf(destination), s, o);
}
void Blit_CopyScaledSliceToTexture(TextureBase* source, RenderTargetTexture* destination, const float* scale,
                                   const float* offset, int32_t sourceSlice, int32_t destinationSlice) {
    const float s[2] = {scale[0], scale[1]}, o[2] = {offset[0], offset[1]};
    // Combines the script's own scale and offset with its own slice pair, so it is a single step
    // and no slices are counted.
    CopyStep(source, PartOf(destination), sourceSlice, destinationSlice, s, o);
}

// Second set: the render-target part itself (or null).
void Blit_MaterialToTarget(TextureBase* source, RenderTargetObject* target, Material* material, int32_t pass,
                           uint8_t flag) {
    // From here on the target is already the render-target part, so it goes to the helper
    // directly. Otherwise the behaviour matches the first set, and a change to one set usually
    // belongs in the other too.
    MaterialBlit(source, target, material, pass, flag, DefaultSlice(source));
}
void Blit_MaterialToTargetSlice(TextureBase* source, RenderTargetObject* target, Material* material, int32_t pass,
                                uint8_t flag, int32_t slice) {
    MaterialBlit(source, target, material, pass, flag, slice);
}
void Blit_MultiOffsetToTarget(TextureBase* source, RenderTargetObject* target, Material* material,
                              const ScriptArrayRecord* offsets) {
    MultiOffsetBlit(source, target, material, offsets, DefaultSlice(source));
}
void Blit_MultiOffsetToTargetSlice(TextureBase* source, RenderTargetObject* target, Material* material,
                                   const ScriptArrayRecord* offsets, int32_t slice) {
    // An offset list that is null, has no storage or has a negative length still leads to a blit
    // call, with a count of 0.
    MultiOffsetBlit(source, target, material, offsets, slice);
}
void Blit_CopyToTarget(TextureBase* source, RenderTargetObject* target) {
    CopyAllSlices(source, target, kBlitDefaultScale, kBlitDefaultOffset);
}
void Blit_CopySliceToTarget(TextureBase* source, RenderTargetObject* target, int32_t sourceSlice,
                            int32_t destinationSlice) {
    CopyStep(source, target, sourceSlice, destinationSlice, kBlitDefaultScale, kBlitDefaultOffset);
}
void Blit_CopyScaledToTarget(TextureBase* source, RenderTargetObject* target, const float* scale,
                             const float* offset) {
    const float s[2] = {scale[0], scale[1]}, o[2] = {offset[0], offset[1]};
    // The local pairs stay alive for the whole slice loop, which receives them as pointers.
    CopyAllSlices(source, target, s, o);
}
void Blit_CopyScaledSliceToTarget(TextureBase* source, RenderTargetObject* target, const float* scale,
                                  const float* offset, int32_t sourceSlice, int32_t destinationSlice) {
    const float s[2] = {scale[0], scale[1]}, o[2] = {offset[0], offset[1]};
    CopyStep(source, target, sourceSlice, destinationSlice, s, o);
}

}  // namespace script

namespace {

// All entries use the null-target form of the macro, because a null destination is a valid
// argument in both sets. An entry added with another form would depart from that rule.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_MaterialToTexture),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_MaterialToTextureSlice),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_MultiOffsetToTexture),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_MultiOffsetToTextureSlice),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_CopyToTexture),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_CopySliceToTexture),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_CopyScaledToTexture),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_CopyScaledSliceToTexture),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_MaterialToTarget),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_MaterialToTargetSlice),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_MultiOffsetToTarget),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_MultiOffsetToTargetSlice),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_CopyToTarget),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_CopySliceToTarget),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_CopyScaledToTarget),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(Blit_CopyScaledSliceToTarget),
};

}  // namespace

BindingTable TextureBlit_Bindings() { return kBindings; }

void TextureBlit_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
