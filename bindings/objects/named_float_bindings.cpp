/*
 * Reads floats for scripts from the global store by object and key, each lookup answering whether
 * the key was found. TryGet marshals the script's key and copies it; the fixed getters build
 * theirs from constants through GetFixed, and the integer pair passes that float on through
 * GetFixedInt.
 */
#include "bindings/objects/named_float_bindings.h"

#include <cmath>

#include "objects/named_float_store.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace {

// sizeof counts the closing zero, hence the minus one: the first key takes 20 bytes and has length
// 19. A key of a new length does not build until its number here is changed too.
static_assert(sizeof(kNamedFloatKeyA) - 1 == 19 && sizeof(kNamedFloatKeyB) - 1 == 26 &&
              sizeof(kNamedFloatKeyIntA) - 1 == 17 && sizeof(kNamedFloatKeyIntB) - 1 == 17 &&
              sizeof(kNamedFloatKeyC) - 1 == 14);

// A fixed key as an inline ShortString (label 75), handed over by value.
template <size_t N>
bool GetFixed(EngineObject* object, const char (&text)[N], float* out) {
    // N includes the closing zero, so the length is known without a scan. An inline key holds no
    // heap memory, which is why the function can return without destroying it.
    static_assert(N - 1 <= kShortStringInlineCapacity, "fixed keys stay inline");
    ShortString key;
    ShortString_Assign(key, text, N - 1);
    return NamedFloatStore_Get(NamedFloatStore_Instance(), object, key, out);
}

// The value truncated toward zero; 0 when the lookup wrote nothing. Values
// outside the 32-bit range saturate rather than wrap.
template <size_t N>
bool GetFixedInt(EngineObject* object, const char (&text)[N], int32_t* out) {
    float value = 0.0f;
    const bool found = GetFixed(object, text, &value);
    // 3.9 gives 3 and -3.9 gives -3. The upper test uses 2147483648 because INT32_MAX has no exact
    // float; -2147483648 has one and goes to the cast. 3e9 gives INT32_MAX, and NaN, which neither
    // range test would catch, gives 0.
    const float truncated = std::trunc(value);
    *out = std::isnan(truncated)         ? 0
           : truncated >= 2147483648.0f  ? INT32_MAX
           : truncated < -2147483648.0f  ? INT32_MIN
                                         : static_cast<int32_t>(truncated);
    return found;
}

}  // namespace

bool NamedFloat_TryGet(EngineObject* object, ScriptStringView* key, float* out) {
    NamedFloatStore* store = NamedFloatStore_Instance();
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, key);
    ScriptStringArg_Marshal(&arg);
    // The store gets a copy made under the marshalled text's own label. The marshalled text must
    // stay until its characters are copied, and is destroyed after the lookup, found or not.
    ShortString copy;
    ShortString_InitWithLabel(copy, arg.text.label);
    ShortString_Assign(copy, ShortString_CStr(arg.text), ShortString_Size(arg.text));
    const bool found = NamedFloatStore_Get(store, object, copy, out);
    ShortString_Destroy(arg.text);
    return found;
}

bool NamedFloat_GetFixedA(EngineObject* object, float* out) { return GetFixed(object, kNamedFloatKeyA, out); }
bool NamedFloat_GetFixedB(EngineObject* object, float* out) { return GetFixed(object, kNamedFloatKeyB, out); }
bool NamedFloat_GetFixedIntA(EngineObject* object, int32_t* out) { return GetFixedInt(object, kNamedFloatKeyIntA, out); }
bool NamedFloat_GetFixedIntB(EngineObject* object, int32_t* out) { return GetFixedInt(object, kNamedFloatKeyIntB, out); }
bool NamedFloat_GetFixedC(EngineObject* object, float* out) { return GetFixed(object, kNamedFloatKeyC, out); }

namespace {
const BindingEntry kBindings[] = {
    ORRERY_ENTRY_POINT_NULL_TARGET(NamedFloat_TryGet),      ORRERY_ENTRY_POINT_NULL_TARGET(NamedFloat_GetFixedA),
    ORRERY_ENTRY_POINT_NULL_TARGET(NamedFloat_GetFixedB),   ORRERY_ENTRY_POINT_NULL_TARGET(NamedFloat_GetFixedIntA),
    ORRERY_ENTRY_POINT_NULL_TARGET(NamedFloat_GetFixedIntB), ORRERY_ENTRY_POINT_NULL_TARGET(NamedFloat_GetFixedC),
};
}  // namespace

BindingTable NamedFloatBindings_Bindings() { return kBindings; }
void NamedFloatBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
