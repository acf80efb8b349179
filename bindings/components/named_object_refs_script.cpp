/*
 * Fills an already allocated managed array with name and object pairs made from native references.
 * It works from a private copy of the list and completes one pair at a time: create the string,
 * store it, resolve the reference, wrap the object, store the wrapper.
 */
#include "bindings/components/named_object_refs_script.h"

#include <string>
#include <utility>
#include <vector>

#include "objects/identity/instance_id_map.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {

int32_t NamedObjectRefs_ToScript(const LabeledArray<NamedObjectRef>& refs, ScriptObject* pairs) {
    if (pairs == nullptr) return 0;
    // Resolving may load objects, which may touch the source array: work on a copy.
    std::vector<std::pair<std::string, int32_t>> copy;
    copy.reserve(refs.count);
    for (const NamedObjectRef& r : refs)
        copy.emplace_back(std::string(ShortString_CStr(r.name), ShortString_Size(r.name)), r.reference);

    const int32_t room = ScriptArray_RawLength(pairs);
    auto* elements = reinterpret_cast<ScriptNamedObjectPair*>(ScriptArray_Data(pairs));
    ScriptContext* context = ScriptRuntimeApi_CurrentContext();
    int32_t written = 0;
    // Stops at the shorter side: three references and room for two write two pairs, and elements
    // past the last pair are left as they were.
    for (; written < room && static_cast<size_t>(written) < copy.size(); ++written) {
        const auto& [name, reference] = copy[static_cast<size_t>(written)];
        ScriptObject* text;
        if (name.empty()) {
            text = ScriptRuntimeApi_EmptyString(context);
        } else {
            // The length is passed as a signed 32-bit number, so a longer name is cut at INT32_MAX
            // bytes.
            const auto count = static_cast<int32_t>(name.size() > INT32_MAX ? INT32_MAX : name.size());
            text = ScriptRuntimeApi_NewStringUtf8(context, name.data(), count);
            if (text == nullptr) text = ScriptRuntimeApi_NewStringUtf8(context, "", 0);
        }
        ScriptNamedObjectPair& pair = elements[written];
        // Until this store the new string is held only by a local, so it goes into the array
        // before the object is resolved and wrapped.
        GcWriteBarrier(pairs, &pair.name, text);
        EngineObject* object = nullptr;
        if (reference != 0) {
            // The slow path runs only when the direct lookup finds nothing. Reference 0 skips both
            // and leaves object null.
            object = ResolveInstanceId(&reference);
            if (object == nullptr) object = InstanceId_ResolveSlow(reference);
        }
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, object);
        GcWriteBarrier(pairs, &pair.object, wrapper);
    }
    return written;
}

}  // namespace orrery
