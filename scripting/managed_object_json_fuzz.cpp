// Untrusted JSON text filled into a managed object: whatever the bytes, the
// fill either succeeds or reports a script error, and never reads outside
// the text or writes outside the object's fields. Whatever fills, writes
// back as text that fills again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "scripting/managed_object_json.h"
#include "scripting/runtime/script_runtime.h"
#include "scripting/script_errors.h"

using namespace orrery;

namespace {

struct Classes {
    StandInRuntime runtime;
    ScriptClass* node = nullptr;

    Classes() {
        ScriptClass* pair = runtime.DefineValueType("Fuzz", "Fuzz", "Pair", 8, 4);
        runtime.AddFieldAt(pair, "x", runtime.int32Class(), 0);
        runtime.AddFieldAt(pair, "y", runtime.singleClass(), 4);
        node = runtime.DefineClass("Fuzz", "Fuzz", "Node", runtime.objectClass());
        runtime.AddField(node, "a", runtime.int32Class());
        runtime.AddField(node, "b", runtime.FindClass("mscorlib", "System", "Boolean"));
        runtime.AddField(node, "c", runtime.byteClass());
        runtime.AddField(node, "d", runtime.FindClass("mscorlib", "System", "Double"));
        runtime.AddField(node, "f", runtime.singleClass());
        runtime.AddField(node, "l", runtime.int64Class());
        runtime.AddField(node, "s", runtime.stringClass());
        runtime.AddField(node, "n", runtime.ArrayClassOf(runtime.int32Class()));
        runtime.AddField(node, "t", runtime.ArrayClassOf(runtime.stringClass()));
        runtime.AddField(node, "p", pair);
        runtime.AddField(node, "q", runtime.ArrayClassOf(pair));
        runtime.AddField(node, "o", runtime.objectClass());
        runtime.AddField(node, "child", node);
        runtime.AddField(node, "kids", runtime.ArrayClassOf(node));
    }
};

std::vector<char> Text(ScriptObject* object) {
    ManagedJsonContext context(kMemoryLabelTemp);
    ManagedObjectJson_Write(context, object, object->klass, 0);
    LabeledArray<char> bytes;
    LabeledArray_Init(bytes, kMemoryLabelTemp);
    ManagedJson_WriteText(context.root, false, bytes);
    std::vector<char> text(bytes.data, bytes.data + bytes.count);
    LabeledArray_FreeAndReset(bytes);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Classes* classes = new Classes();
    StandInRuntime& runtime = classes->runtime;
    // The runtime lives for the whole run: the stores it recorded for the
    // last input are of no use to this one, and would only pile up.
    runtime.ClearBarrierLog();
    // An exact-size copy, so a read past the end is caught.
    std::vector<char> text(data, data + size);
    ScriptError error{};
    ScriptObject* filled = nullptr;
    runtime.AddRoot(&filled);
    ScriptSlot_Store(&filled, ManagedObjectJson_ParseAndFill(text.data(), text.size(), nullptr, classes->node, &error));
    if ((filled == nullptr) == (error.exception == nullptr)) std::abort();  // one or the other
    if (filled != nullptr) {
        const std::vector<char> written = Text(filled);
        ScriptError again{};
        if (ManagedObjectJson_ParseAndFill(written.data(), written.size(), nullptr, classes->node, &again) == nullptr)
            std::abort();
    }
    runtime.RemoveRoot(&filled);
    runtime.Collect();
    return 0;
}
