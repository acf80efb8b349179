#include "bindings/components/sprite_creation_bindings.h"

#include <algorithm>

#include "bindings/components/sprite_script.h"
#include "components/sprite.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

int32_t IdOf(const EngineObject* object) { return object != nullptr ? object->instanceId : 0; }

// The rect and the pivot end in the sprite's bounds, and from there in
// culling and the render order: one that is not finite is refused before a
// sprite is made. A negative size is finite data (a mirrored quad).
void RequireFiniteFrame(const float* rect, const float* pivot) {
    for (int i = 0; i < 4; ++i) Script_RequireFinite(rect[i], "rect");
    for (int i = 0; i < 2; ++i) Script_RequireFinite(pivot[i], "pivot");
}

ScriptObject* Sprite_CreateQuick(const float* rect, const float* pivot, float pixelsPerUnit,
                                 const EngineObject* texture) {
    RequireFiniteFrame(rect, pivot);
    return ObjectResult(::orrery::Sprite_CreateQuick(g_spriteScriptLabel, rect, pivot, pixelsPerUnit, IdOf(texture)));
}

// The options are the sprite's extrusion and mesh type; the flag is taken
// as a bool and has no further use in the creation from arguments.
ScriptObject* Sprite_CreateFull(const EngineObject* texture, const float* rect, const float* pivot,
                                float pixelsPerUnit, int32_t optionA, int32_t optionB, const float* border,
                                uint8_t flag, ScriptObject* secondaryTextures) {
    RequireFiniteFrame(rect, pivot);
    ScriptObject* pairs = nullptr;
    ScriptSlot_Store(&pairs, secondaryTextures);
    SpriteScriptArguments arguments{};
    arguments.texture = IdOf(texture);
    std::copy(rect, rect + 4, arguments.rect);
    std::copy(pivot, pivot + 2, arguments.pivot);
    arguments.pixelsToUnits = pixelsPerUnit;
    arguments.extrude = static_cast<uint32_t>(optionA);
    arguments.meshType = optionB;
    std::copy(border, border + 4, arguments.border);
    (void)Script_NormaliseBool(flag);
    ScriptObject* result = nullptr;
    ErrorSlotCall([&](ScriptError* error) { Sprite_CreateFromScriptArguments(&result, &arguments, pairs, error); });
    EngineObject* native = result != nullptr ? ManagedToNativeObject(result) : nullptr;
    return native != nullptr ? ObjectResult(native) : nullptr;
}

// Negative counts and views without data name no geometry and are refused
// as a logged failure by the geometry checks' own rule for bad counts.
bool Sprite_ReplaceGeometry(Sprite* sprite, const ScriptArraySpan* vertices, const ScriptArraySpan* indices) {
    const int64_t n = vertices != nullptr && vertices->data != nullptr ? vertices->count : 0;
    const int64_t m = indices != nullptr && indices->data != nullptr ? indices->count : 0;
    if (n < 0 || m < 0 || n > UINT32_MAX || m > UINT32_MAX) {
        Binding_LogError(__FILE__, __LINE__, kLogModeLookup, sprite->instanceId,
                         "Sprite geometry has a negative count (%lld vertices, %lld indices)",
                         static_cast<long long>(n), static_cast<long long>(m));
        return false;
    }
    return Sprite_OverrideGeometry(sprite, n != 0 ? static_cast<const SpritePoint*>(vertices->data) : nullptr,
                                   static_cast<uint32_t>(n),
                                   m != 0 ? static_cast<const uint16_t*>(indices->data) : nullptr,
                                   static_cast<uint32_t>(m));
}

const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT(Sprite_CreateQuick),
    ORRERY_ENTRY_POINT_NULL_TARGET(Sprite_CreateFull),  // a sprite without a texture
    ORRERY_ENTRY_POINT(Sprite_ReplaceGeometry),
};

}  // namespace

BindingTable SpriteCreation_Bindings() { return kBindings; }

void SpriteCreation_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
