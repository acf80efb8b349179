/*
 * Gives scripts a mixed set of entry points: flooring, a class-restricted object reference,
 * fitting a view to the screen, captures, bit masks and a four-float value. Object references are
 * kept as instance ids and resolved again at each use, so a vanished object simply stops matching.
 * A texture capture moves through an image that this code must free: capture, create storage,
 * upload, apply, free, then wrap for the script. Refused view and capture requests are logged and
 * return early instead of raising an error.
 */
#include "bindings/components/capture_bindings.h"

#include <cmath>
#include <cstring>

#include "gfx/targets/screen_manager.h"
#include "gfx/texture_base.h"
#include "image/texture_format_table.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// Fixed line numbers passed to Binding_LogError in place of __LINE__, so the logged position does
// not move when this file is edited.
inline constexpr int32_t kNoViewLine = 0x175;
inline constexpr int32_t kCaptureFactorLine = 0x14C;
inline constexpr int32_t kNoCaptureLine = 0x15F;
inline constexpr int32_t kCaptureTextureKind = 4;
inline constexpr MemoryLabel kCaptureTextureLabel = 58;  // the textures' label
inline constexpr int32_t kCaptureRawMode = 4;
// Added before truncating a screen size, as the physics constants' rounding
// offset is.
inline constexpr float kScreenRounding = 0.5f;

bool InMaskRange(int32_t index) { return index >= 0 && index < 32; }

}  // namespace

// Rounds towards negative infinity: -1.5 gives -2, where a cast to an integer would give -1.
float FloorEntryPoint(float value) { return std::floor(value); }

void ObjectRefComponent_SetTarget(ObjectRefComponent* component, EngineObject* object) {
    const int32_t id = object != nullptr ? object->instanceId : 0;
    // The object is looked up again by id, so one that is no longer registered is treated like
    // null and clears the reference.
    EngineObject* resolved = ResolveInstanceId(&id);
    if (resolved == nullptr) {
        component->target = 0;
        return;
    }
    // An object of the wrong class leaves the previous target in place, unlike null, which clears
    // it.
    if (!ClassIndexRange_Contains(g_objectRefTargetClassRange, Object_ClassIndex(resolved))) return;
    component->target = resolved->instanceId;
}

bool ObjectRefComponent_IsTarget(ObjectRefComponent* component, EngineObject* object) {
    EngineObject* stored = ResolveInstanceId(&component->target);
    const int32_t id = object != nullptr ? object->instanceId : 0;
    EngineObject* given = ResolveInstanceId(&id);
    // Both sides must resolve: an empty reference compared with null answers false, as does a
    // stored id whose object is gone.
    return stored != nullptr && given != nullptr && stored == given;
}

void ViewComponent_FitScreen(ViewComponent* component) {
    if (component == nullptr) {
        Binding_LogError(__FILE__, kNoViewLine, kLogModeLookup, 0, "There is no view component to fit to the screen.");
        return;
    }
    const ScreenManager* screens = ScreenManager_Get();
    // Only the first size is used; with no sizes the view gets a 0 by 0 rectangle.
    const ScreenSize screen = screens->sizes.empty() ? ScreenSize{0, 0} : screens->sizes.front();
    // Adding a half and truncating rounds to nearest: 1080 becomes 1080.5 and is cut back to 1080.
    const auto height = static_cast<int32_t>(static_cast<float>(screen.height) + 0.0f + kScreenRounding);
    const auto width = static_cast<int32_t>(static_cast<float>(screen.width) + 0.0f + kScreenRounding);
    component->view.SetPixelRect(0, 0, width, height);
}

void CaptureToFile(const ScriptStringView* path, int32_t factor, int32_t mode) {
    ScriptTextArg text(path);
    if (factor < 1) {
        Binding_LogError(__FILE__, kCaptureFactorLine, kLogModeLookup, 0,
                         "The capture factor %d is below 1: nothing is captured.", factor);
        return;
    }
    CaptureFile(text.get(), factor, mode);
}

ScriptObject* CaptureToTexture(int32_t target, int32_t mode) {
    // From here this function owns the image, and the path that builds the texture has to release
    // both its pixels and its record.
    LabeledImage* image = CaptureImage(target, mode);
    if (image == nullptr) {
        Binding_LogError(__FILE__, kNoCaptureLine, kLogModeLookup, 0, "There is no image to capture into a texture.");
        return nullptr;
    }
    ImageTexture* texture = Texture384_Create(kCaptureTextureKind, kCaptureTextureLabel);
    const ImageDesc& desc = image->desc;
    // The storage code may differ from the captured format; the same code sizes the texture and,
    // further down, the pixels to upload.
    const auto format = static_cast<int32_t>(TextureFormat_StorageCode(desc.format));
    Texture2D_InitStorage(texture, desc.width, desc.height, format, 4, true, -1, 0, 2);
    // The capture holds row pitch × height bytes; no upload reads past them
    // (the storage format's pixels may be wider than the capture's).
    const uint64_t held = uint64_t(uint32_t(desc.rowPitch)) * uint32_t(desc.height);
    if (mode == kCaptureRawMode) {
        TextureUpload_Raw(texture, desc.pixels, held);
    } else {
        const uint64_t texelBytes = TextureFormat_PixelBytes(static_cast<uint32_t>(format));
        const uint64_t pixels = uint64_t(uint32_t(desc.width)) * uint32_t(desc.height);
        // The upload takes the smaller of the image's pixel count and what the held bytes can
        // fill. A 100 by 10 capture with a pitch of 300 holds 3000 bytes; at 4 bytes per stored
        // pixel that fills 750, so 750 of the 1000 pixels are uploaded. A pixel size of 0 uploads
        // none and avoids the division.
        const uint64_t fit = texelBytes != 0 ? held / texelBytes : 0;
        TextureUpload_Pixels(texture, 0, desc.pixels, pixels < fit ? pixels : fit);
    }
    Texture_ApplyContents(texture, 0, 0);
    // desc refers into the image and the uploads read its pixels, so freeing waits until they are
    // done. The pixels go before the record that leads to them.
    ImagePixels_Free(image);
    MemoryLabel_Release(image, kCaptureRecordLabel, __FILE__, __LINE__);
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, texture);
    return wrapper;
}

// An index of 32 or more, or a negative one, would shift out of the word.
bool MaskBit_TestExcept7(uint32_t mask, int32_t index) {
    // The range test stands first so the shift is never evaluated for a bad index. With mask 0x88
    // (bits 3 and 7), index 3 answers true and index 7 false.
    return InMaskRange(index) && index != 7 && ((mask >> index) & 1u) != 0;
}
bool MaskBit_TestExcept3And4(uint32_t mask, int32_t index) {
    // With the same mask 0x88 the answers swap: index 3 is excluded and index 7 answers true.
    return InMaskRange(index) && index != 3 && index != 4 && ((mask >> index) & 1u) != 0;
}
// Index 5 gives 32 and index 7 gives 0. The unsigned 1u keeps index 31 well defined as 0x80000000.
uint32_t MaskBit_FromIndexExcept7(int32_t index) { return InMaskRange(index) && index != 7 ? 1u << index : 0u; }
uint32_t MaskBit_FromIndexExcept3And4(int32_t index) {
    return InMaskRange(index) && index != 3 && index != 4 ? 1u << index : 0u;
}

// Copies 16 bytes, so out needs room for four floats.
void Vector4Component_Get(Vector4Component* component, float* out) { std::memcpy(out, component->value, 16); }
// No comparison: every set notifies.
void Vector4Component_Set(Vector4Component* component, const float* value) {
    // The value is stored before the notification, so whatever reacts to it reads the new floats.
    std::memcpy(component->value, value, 16);
    ChangeNotify_Fire(component);
}

namespace {
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(FloorEntryPoint),
    ORRERY_ENTRY_POINT(ObjectRefComponent_SetTarget),
    ORRERY_ENTRY_POINT(ObjectRefComponent_IsTarget),
    ORRERY_ENTRY_POINT_NULL_TARGET(ViewComponent_FitScreen),
    ORRERY_ENTRY_POINT(CaptureToFile),
    ORRERY_ENTRY_POINT(CaptureToTexture),
    ORRERY_ENTRY_POINT(MaskBit_TestExcept7),
    ORRERY_ENTRY_POINT(MaskBit_TestExcept3And4),
    ORRERY_ENTRY_POINT(MaskBit_FromIndexExcept7),
    ORRERY_ENTRY_POINT(MaskBit_FromIndexExcept3And4),
    ORRERY_ENTRY_POINT(Vector4Component_Get),
    ORRERY_ENTRY_POINT(Vector4Component_Set),
};
}  // namespace

BindingTable CaptureBindings_Bindings() { return kBindings; }
void CaptureBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
