/*
 * Reads and names array textures, packs float colours into bytes and turns object names and flag
 * words into answers for callers. The texture accessors work straight on the texture's fields and
 * on the shared format table, and keep no state here. Colour packing also depends on the global
 * graphics settings, so the same input can give different bytes once the colour space changes.
 */
#include "gfx/textures/texture_helpers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/numeric/numeric_conversions.h"
#include "image/texture_format_table.h"
#include "core/graphics_settings.h"

namespace orrery {

namespace {

constexpr float kByteScale = 255.0f;
constexpr float kByteRounding = 0.5f;

// Names of flags when set, and of bits 0 and 4 when clear.
constexpr const char* kSetNames[32] = {
    // bit 0 and 4 are named by kClearNames
    nullptr, "HideInHierarchy", "HideInInspector",  "DontSaveInEditor",
    nullptr, "DontSaveInBuild", "DontUnloadUnused", "HideAndDontSave"};
// Indexed by bit number; only entries 0 and 4 are read.
constexpr const char* kClearNames[5] = {"Editable", nullptr, nullptr, nullptr, "Persistent"};

// The cast truncates, so adding a half first rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
// Clamping keeps the result within 0 to 255.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * kByteScale + kByteRounding); }

}  // namespace

uint8_t* ArrayTexture_GetSlicePointer(const ArrayTexture* texture, int32_t slice) {
    if (texture->block == nullptr) return nullptr;
    // Widened before multiplying, so large arrays do not overflow 32 bits. The slice index is not
    // checked; callers keep it in range.
    return texture->block + int64_t(slice) * int64_t(texture->sliceBytes);
}

uint64_t ArrayTexture_GetDataSize(const ArrayTexture* texture) { return texture->totalBytes; }

uint32_t ArrayTexture_GetAlternateFormat(const ArrayTexture* texture) {
    return TextureFormatTable_Entry(uint32_t(texture->format)).alternateFormat;
}

uint32_t ArrayTexture_GetFormat(const ArrayTexture* texture) {
    const uint32_t stored = uint32_t(texture->format);
    return texture->colorSpace == 1 ? TextureFormatTable_Entry(stored).relatedFormatA : stored;
}

void ArrayTexture_GetName(const ArrayTexture* texture, ShortString& out) {
    ShortString_Assign(out, texture->name.data(), texture->name.size());
}

void ArrayTexture_SetName(ArrayTexture* texture, const char* text) {
    // Compares addresses, not text: it catches a caller passing the texture's own buffer back,
    // while an equal string elsewhere is still assigned.
    if (text == texture->name.c_str()) return;
    texture->SetName(text);
}

Color8 Color_ToColor32(const ColorF& color) {
    float r = color.r, g = color.g, b = color.b;
    // Without a settings object the channels are packed as given.
    if (GlobalSettings_Get() != nullptr && GlobalColorSpace() == kColorSpaceLinear) {
        r = Srgb_ToLinear(r);
        g = Srgb_ToLinear(g);
        b = Srgb_ToLinear(b);
    }
    return Color8{ToByte(r), ToByte(g), ToByte(b), ToByte(color.a)};
}

bool ObjectName_ContainsMarker(const EngineObject* namedObject) {
    if (namedObject == nullptr) return false;
    const char* name = namedObject->GetName();
    return name != nullptr && std::string_view(name).find(kObjectNameMarker) != std::string_view::npos;
}

std::string Object_FlagsToText(uint32_t flags) {
    std::string text;
    const auto add = [&](const char* name) {
        if (name == nullptr) return;
        if (!text.empty()) text += ", ";
        text += name;
    };
    // Masks out bits 0 and 4, which are reported when clear. Bits 8 to 31 have null names, which
    // `add` skips.
    const uint32_t named = flags & ~0x11u;
    for (int bit = 0; bit < 32; ++bit)
        if ((named & (1u << bit)) != 0) add(kSetNames[bit]);
    for (const int bit : {0, 4})
        if ((flags & (1u << bit)) == 0) add(kClearNames[bit]);
    return text;
}

}  // namespace orrery
