/*
 * Builds a native sprite from script constructor arguments by converting the managed name and
 * object pairs into a temporary native array, initialising the sprite with it and wrapping the
 * sprite last, so that a failed call leaves the result null.
 */
#include "bindings/components/sprite_script.h"

#include "bindings/components/named_object_refs_script.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {

ScriptObject** Sprite_CreateFromScriptArguments(ScriptObject** result, const SpriteScriptArguments* arguments,
                                                ScriptObject* namedPairs, ScriptError* error) {
    *result = nullptr;
    // A malformed array raises here, before anything is made.
    const uint32_t n = ManagedArray_CheckedLength(namedPairs, sizeof(ScriptNamedObjectPair));
    Sprite* sprite = Sprite_CreateForScripts(g_spriteScriptLabel);
    LabeledArray<NamedObjectRef> refs;
    LabeledArray_Init(refs, kMemoryLabelTemp);
    if (namedPairs != nullptr) {
        // All the room is reserved up front, because the loop writes at refs.data[refs.count]
        // without growing the array.
        LabeledArray_Reserve(refs, n, true);
        const auto* pairs = reinterpret_cast<const ScriptNamedObjectPair*>(ScriptArray_Data(namedPairs));
        for (uint32_t i = 0; i < n; ++i) {
            NamedObjectRef& r = refs.data[refs.count];
            if (pairs[i].name != nullptr) {
                ScriptString_ToShortString(&r.name, pairs[i].name);
            } else {
                ShortString_InitWithLabel(r.name, kMemoryLabelTemp);
            }
            // Counted as soon as the name is constructed, so the error path below destroys this
            // name along with the earlier ones.
            ++refs.count;
            r.reference = ManagedWrapper_ToInstanceId(pairs[i].object);
            r.padding = 0;
            if (ShortString_IsEmpty(r.name)) {
                Script_MakeArgumentError(error, "%s", kSpriteEmptyReferenceNameMessage);
                OwningArray_Destroy(refs);
                Object_Destroy(sprite);
                return result;
            }
        }
    }
    // A missing array is passed as null rather than as an empty list.
    Sprite_InitFromArguments(sprite, arguments, namedPairs != nullptr ? &refs : nullptr);
    EngineObject_SetUpWithMode(sprite, kSpriteScriptSetUpMode);
    NativeToManagedObject(result, sprite);
    OwningArray_Destroy(refs);
    return result;
}

}  // namespace orrery
