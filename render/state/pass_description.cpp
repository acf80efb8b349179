/*
 * Gives a pass record its defaults, fills it from attachments and frees its lists. Init has to run
 * first, because Setup empties and compares lists that must already be valid. Setup then walks the
 * record's attachments, finds the surface of each one that names any, and derives the sample count
 * and flags 0 and 4 from them. It also takes over its two list arguments and frees them unless
 * they share the record's storage.
 */
#include "render/state/pass_description.h"

#include <cstring>

#include "gfx/render_target_texture.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

constexpr uint32_t kStateWordDefaults[8] = {0, 2, 0, 0, 1, 0xFF000201u, 0x000800FFu, 0x00080000u};
constexpr uint8_t kTargetStateDefault[8] = {0x0F, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};

template <class T>
void InitList(LabeledArray<T>& list) {
    LabeledArray_Init(list, kPassDescriptionLabel);
}

// Count 0; owned storage is kept for reuse, a borrowed view dropped.
template <class T>
void Empty(LabeledArray<T>& list) {
    if (list.IsBorrowed()) {
        list.data = nullptr;
        list.capacityWord = 1;
    }
    list.count = 0;
}

// Null tells the caller to skip the attachment: its id is 0, the id resolves to no object, or the
// object is not a render texture. The texture keeps ownership of the surface returned.
RenderSurface* TextureSurface(const PassAttachment& attachment, size_t index, int32_t secondSurfaceIndex) {
    if (attachment.instanceId == 0) return nullptr;
    EngineObject* object = ResolveInstanceId(&attachment.instanceId);
    auto* texture = dynamic_cast<RenderTargetTexture*>(object);
    if (texture == nullptr) return nullptr;
    RenderTargetTexture_CreateSurfaces(texture);
    // Compared as signed numbers, so a second-surface index of -1 matches no attachment and each
    // one takes its color surface.
    const bool second = static_cast<int64_t>(index) == secondSurfaceIndex;
    if ((attachment.action == 1 || attachment.action == 2) && RenderTargetTexture_NeedsResolve(texture)) {
        return second ? texture->depthResolveSurface.get() : texture->colorResolveSurface.get();
    }
    return second ? texture->depthSurface.get() : texture->colorSurface.get();
}

}  // namespace

PassDescription* PassDescription_Init(PassDescription* record) {
    InitList(record->firstList);
    InitList(record->attachments);
    InitList(record->secondList);
    for (PassTargetState& state : record->targetStates) std::memcpy(state.bytes, kTargetStateDefault, 8);
    std::memcpy(record->stateWords, kStateWordDefaults, sizeof kStateWordDefaults);
    record->group16 = 0;
    record->settings[1] = -1;
    record->settings[2] = -1;
    for (int i = 3; i <= 7; ++i) record->settings[i] = 0;
    record->settings[kPassSettingSecondSurfaceIndex] = -1;
    record->settings[9] = 0;
    record->settings[10] = -1;
    record->settings[kPassSettingPassSampleCount] = 0;
    record->settings[12] = 0;
    std::memset(record->flags, 0, sizeof record->flags);
    return record;
}

void PassDescription_Setup(PassDescription* record, uint32_t setting12,
                           LabeledArray<PassAttachment> attachments, LabeledArray<PassRecord76> secondList,
                           int32_t setting9, int32_t secondSurfaceIndex, int32_t setting10) {
    Empty(record->attachments);
    Empty(record->secondList);
    record->settings[12] = static_cast<int32_t>(setting12);
    // Two null pointers do not count as shared storage, so an argument without data takes the
    // ordinary path of assign and free.
    const bool ownAttachments = attachments.data != nullptr && attachments.data == record->attachments.data;
    const bool ownSecond = secondList.data != nullptr && secondList.data == record->secondList.data;
    if (!ownAttachments)
        LabeledArray_AssignRange(record->attachments, attachments.begin(), attachments.end());
    if (!ownSecond) LabeledArray_AssignRange(record->secondList, secondList.begin(), secondList.end());
    record->settings[9] = setting9;
    record->settings[10] = setting10;
    record->settings[kPassSettingSecondSurfaceIndex] = secondSurfaceIndex;

    // -1 means nothing learned yet. A built-in target of kind 0, 2 or 3 lifts it to 0 without
    // lowering a count already found, and surfaces can raise it: kind 0, then surfaces of 4 and 1
    // samples, gives 0, 4, 4. If it is still -1 after the loop, the earlier setting stays.
    int32_t samples = -1;
    for (size_t i = 0; i < record->attachments.count; ++i) {
        const PassAttachment& attachment = record->attachments[i];
        const RenderSurface* surface = nullptr;
        switch (attachment.targetKind) {
            case -3:
                surface = static_cast<const RenderSurface*>(attachment.surface);
                break;
            case -2:
                surface = TextureSurface(attachment, i, secondSurfaceIndex);
                break;
            case 0:
                samples = samples > 0 ? samples : 0;
                break;
            case 2:
            case 3:
                record->flags[4] = 0;
                samples = samples > 0 ? samples : 0;
                break;
            default:
                break;
        }
        if (surface == nullptr) continue;
        // All three conditions must hold for the count to be used; otherwise the surface counts as
        // 0, so a single-sampled surface reports 0 and not 1.
        const bool multisampled = surface->dimension == kSurfaceKindMultisampled &&
                                  (surface->flags & kSurfaceMultisampleBits) != 0 && surface->sampleCount > 1;
        const int32_t s = multisampled ? surface->sampleCount : 0;
        if (s > samples) samples = s;
        // Flag 4 is assigned, so the last surface or kind 2 or 3 target decides it. Flag 0 is
        // OR-ed, so one sRGB surface among several is enough to set it.
        record->flags[4] = surface->extra == 0 && (surface->flags & kSurfaceNotPresentableBit) == 0 ? 1 : 0;
        record->flags[0] |= (surface->flags & kSurfaceSrgbBit) != 0 ? 1 : 0;
    }
    if (samples > -1) record->settings[kPassSettingPassSampleCount] = samples;
    // The record's own storage handed in as an argument stays with the record.
    if (!ownAttachments) LabeledArray_Free(attachments);
    if (!ownSecond) LabeledArray_Free(secondList);
}

void PassDescription_Destroy(PassDescription* record) {
    LabeledArray_FreeAndReset(record->firstList);
    LabeledArray_FreeAndReset(record->attachments);
    LabeledArray_FreeAndReset(record->secondList);
}

}  // namespace orrery
