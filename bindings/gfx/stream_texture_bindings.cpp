/*
 * Gives scripts access to a native StreamTexture: a constructor that binds a new texture to its
 * managed wrapper, property accessors, playback calls and pixel reads. Functions that take a
 * texture pass it through Require before touching it, and script text arrives through Marshal as
 * an owned copy. The array reads settle the element count first, let the texture write straight
 * into a managed array, and use Report to turn the status into a result or a script error. The
 * table at the end ties script-visible names to these functions, and registration hands over that
 * same table.
 */
#include "bindings/gfx/stream_texture_bindings.h"

#include "gfx/textures/stream_texture.h"
#include "gfx/textures/validation.h"
#include "objects/identity/change_notification.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

using T = StreamTexture;

// Hands the pointer back so that the check and the first use fit in one expression, as in
// Require(t)->Play(), where the check runs before the member is reached.
T* Require(T* texture) {
    Script_RequireObject(texture, "texture");
    return texture;
}

// The class is looked up by name at the moment an array is allocated; neither of these two helpers
// keeps the result.
ScriptClass* ColorClass() { return ManagedClass_Require("Orrery", "Orrery", "Color"); }
ScriptClass* Color32Class() { return ManagedClass_Require("Orrery", "Orrery", "Color32"); }

// A non-zero kind becomes the argument error, raised after the call.
bool Report(int32_t kind, const T* texture, const char* operation) {
    ValidationError error;
    // When there is no pending message to raise, the answer depends on the kind alone: true for 0,
    // false for any other value. Callers treat false as "return null to the script".
    if (FormatValidationError(kind, texture, operation, &error) || !error.pending) return kind == 0;
    Script_RaiseArgumentError("%s", error.message.c_str());
}

std::string Marshal(ScriptStringView* text) {
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, text);
    ScriptStringArg_Marshal(&arg);
    // The characters are copied with an explicit size while arg.text is still alive. The result
    // therefore owns its bytes and stays valid after the destroy below.
    std::string copy(ShortString_CStr(arg.text), ShortString_Size(arg.text));
    ShortString_Destroy(arg.text);
    return copy;
}

void StreamTexture_Create(ScriptObject* self, ScriptStringView* name, int32_t width, int32_t height, int32_t rate) {
    // The wrapper in self is checked before the name is converted or a texture is made. Binding
    // comes last because it needs both the managed object and the finished native texture.
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, self);
    ManagedObject_RequireWrapperToBind(managed, "self");
    ShortString text;
    ShortString_InitWithLabel(text, kMemoryLabelTemp);
    const std::string converted = Marshal(name);
    ShortString_Assign(text, converted.data(), converted.size());
    StreamTexture* texture = StreamTexture_New(text, width, height, rate);
    // The temporary name has to last until StreamTexture_New returns; after that this function
    // releases it, as it was initialised here.
    ShortString_Destroy(text);
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, managed, texture);
}

void StreamTexture_GetName(T* texture, ScriptStringView* out) {
    Require(texture);
    // A null out skips the conversion, but the texture has been checked by then.
    if (out != nullptr)
        Utf16Buffer_FromUtf8(out, ShortString_CStr(texture->sourceName), ShortString_Size(texture->sourceName));
}

void StreamTexture_SetName(T* texture, ScriptStringView* name) {
    Require(texture);
    const std::string text = Marshal(name);
    if (text.data() != ShortString_CStr(texture->sourceName)) ShortString_Assign(texture->sourceName, text.data(), text.size());
    // Fires on each call, also when the new name equals the old one, and after the assignment, so
    // listeners see the new name.
    ChangeNotify_Fire(texture);
}

// The member pointer is a template argument, so this one body serves width, height and rate. The
// instances are created by the table at the end.
template <class V, V StreamTexture::*Field>
V GetRequested(T* texture) {
    return Require(texture)->*Field;
}
// Stored always; only a registered texture notifies.
template <class V, V StreamTexture::*Field>
void SetRequested(T* texture, V value) {
    // The field is written before the notification, so code that reacts to it reads the new value.
    // An instanceId of 0 marks a texture that is not registered: it keeps the value silently.
    Require(texture)->*Field = value;
    if (texture->instanceId != 0) ChangeNotify_Fire(texture);
}

uint8_t StreamTexture_GetFlag(T* texture) { return Require(texture)->flag; }

// Returned to the script by value, so the two floats must stay in this order: areaSize[0] is x and
// areaSize[1] is y.
struct Vector2 {
    float x, y;
};
Vector2 StreamTexture_GetAreaSize(T* texture) {
    Require(texture);
    return {texture->areaSize[0], texture->areaSize[1]};
}
void StreamTexture_SetAreaSize(T* texture, float width, float height) { Require(texture)->SetArea(width, height); }

void StreamTexture_GetPixel(T* texture, int32_t x, int32_t y, ColorRGBAf* out) {
    Require(texture);
    ColorRGBAf color{};
    // A failed query replaces the whole colour with black at the opaque alpha, so nothing a
    // failing query may have written to color reaches the script.
    if (!texture->QueryPixel(x, y, &color)) color = ColorRGBAf{0.0f, 0.0f, 0.0f, kStreamTextureOpaqueAlpha};
    if (out != nullptr) *out = color;
}

// The size is checked in 32 bits before anything is allocated; a negative
// side is refused the same way.
ScriptObject* StreamTexture_GetPixels(T* texture, int32_t x, int32_t y, int32_t width, int32_t height) {
    Require(texture);
    // Multiplying as unsigned makes an overflow wrap instead of being undefined, and the division
    // below exposes it. For 65536 by 65536 the count wraps to 0, and 0 / 65536 is not 65536, so
    // the request is refused. A width of 0 skips the division and gives an empty array.
    const auto count = static_cast<int32_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(height));
    if (width < 0 || height < 0 || (width != 0 && count / width != height)) {
        Report(kValidationEmptyRequest, texture, "GetPixels");
        return nullptr;
    }
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), ColorClass(),
                                                       static_cast<uint32_t>(count)));
    // The block is written directly into the managed array, so the script's Color must have the
    // same layout as ColorRGBAf, and the array must already hold count elements.
    const int32_t status =
        texture->ReadBlock(x, y, width, height, reinterpret_cast<ColorRGBAf*>(ScriptArray_Data(array)));
    if (!Report(status, texture, "GetPixels")) return nullptr;
    return array;
}

// A given array is filled in place and handed back; with null, a new one is allocated for the
// texture's data width times data height.
ScriptObject* StreamTexture_GetPixels32(T* texture, ScriptObject* given) {
    Require(texture);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, given);
    // One factor is widened before the multiplication, so the product is exact: 65536 by 65536
    // gives 4294967296 rather than wrapping to 0 in 32 bits.
    const int64_t n = static_cast<int64_t>(texture->DataWidth()) * texture->DataHeight();
    if (array != nullptr) {
        const int64_t length = ManagedArray_CheckedLength(array, sizeof(ColorRGBA32));
        if (length < n) Report(kValidationOutOfBounds, texture, "GetPixels32");
        if (length > n) Report(kValidationSourceTooSmall, texture, "GetPixels32");
    } else {
        if (n < 0 || n > INT32_MAX) Report(kValidationEmptyRequest, texture, "GetPixels32");
        ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), Color32Class(),
                                                           static_cast<uint32_t>(n)));
    }
    const int32_t status =
        texture->ReadBlock32(reinterpret_cast<ColorRGBA32*>(ScriptArray_Data(array)), sizeof(ColorRGBA32));
    if (!Report(status, texture, "GetPixels32")) return nullptr;
    return array;
}

void StreamTexture_Play(T* t) { Require(t)->Play(); }
void StreamTexture_Pause(T* t) { Require(t)->Pause(); }
void StreamTexture_Stop(T* t) { Require(t)->Stop(); }
bool StreamTexture_IsPlaying(T* t) { return Require(t)->IsPlaying(); }
void StreamTexture_Refresh(T* t) { Require(t)->Refresh(); }
void StreamTexture_Release(T* t) { Require(t)->Release(); }

}  // namespace
}  // namespace script

namespace {

using namespace script;

// The requested-size and rate accessors are template instances, so their script names are spelled
// out here. A rename must keep each string paired with the right field, because the compiler can't
// check the text.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(StreamTexture_Create),
    ORRERY_SCRIPT_ENTRY(StreamTexture_GetName),
    ORRERY_SCRIPT_ENTRY(StreamTexture_SetName),
    Binding("StreamTexture_GetRequestedWidth", &GetRequested<int32_t, &T::requestedWidth>),
    Binding("StreamTexture_SetRequestedWidth", &SetRequested<int32_t, &T::requestedWidth>),
    Binding("StreamTexture_GetRequestedHeight", &GetRequested<int32_t, &T::requestedHeight>),
    Binding("StreamTexture_SetRequestedHeight", &SetRequested<int32_t, &T::requestedHeight>),
    Binding("StreamTexture_GetRequestedRate", &GetRequested<float, &T::requestedRate>),
    Binding("StreamTexture_SetRequestedRate", &SetRequested<float, &T::requestedRate>),
    ORRERY_SCRIPT_ENTRY(StreamTexture_GetFlag),
    ORRERY_SCRIPT_ENTRY(StreamTexture_GetAreaSize),
    ORRERY_SCRIPT_ENTRY(StreamTexture_SetAreaSize),
    ORRERY_SCRIPT_ENTRY(StreamTexture_GetPixel),
    ORRERY_SCRIPT_ENTRY(StreamTexture_GetPixels),
    ORRERY_SCRIPT_ENTRY(StreamTexture_GetPixels32),
    ORRERY_SCRIPT_ENTRY(StreamTexture_Play),
    ORRERY_SCRIPT_ENTRY(StreamTexture_Pause),
    ORRERY_SCRIPT_ENTRY(StreamTexture_Stop),
    ORRERY_SCRIPT_ENTRY(StreamTexture_IsPlaying),
    ORRERY_SCRIPT_ENTRY(StreamTexture_Refresh),
    ORRERY_SCRIPT_ENTRY(StreamTexture_Release),
};

}  // namespace

BindingTable StreamTextureBindings_Table() { return kBindings; }

void StreamTextureBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
