/*
 * Copies a script's settings record into a native QuerySettings, then runs a module query on that
 * copy. Each query entry point builds a NativeQuerySettings on its own stack, hands get() to the
 * matching native function and lets the destructor release the text on return, so no settings are
 * kept here between calls. Results come back as a float or through an out pointer. The table also
 * binds the two hook functions, which take no settings record, straight through ScriptForwarder.
 */
#include "bindings/components/query_settings_bindings.h"

#include <cstdint>
#include <cstring>

#include "components/query_settings.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace script {
namespace {

// The managed settings record a script passes by reference.
struct ManagedQuerySettings {
    ScriptObject* text;
    ScriptObject* object;
    int32_t value1;
    float value2;
    int32_t value3;
    float value4[4];
    int32_t value5;
    uint8_t flag1;
    float value6;
    uint8_t flag2;
};
// These offsets must match the managed record, because scripts pass its address and the fields are
// read in place. Two 8-byte pointers put value1 at 16, three 4-byte values put value4 at 28, and
// its 16 bytes end at 44. flag1 is a single byte at 48, so three bytes of padding follow before
// value6 at 52.
static_assert(offsetof(ManagedQuerySettings, value1) == 16);
static_assert(offsetof(ManagedQuerySettings, value4) == 28);
static_assert(offsetof(ManagedQuerySettings, value5) == 44);
static_assert(offsetof(ManagedQuerySettings, flag1) == 48);
static_assert(offsetof(ManagedQuerySettings, value6) == 52);
static_assert(offsetof(ManagedQuerySettings, flag2) == 56);

// The native form for one call; its text goes when the call ends.
class NativeQuerySettings {
public:
    // A null record is accepted: the query then sees zeroed numbers and flags, no object and a
    // text that is initialized but never filled.
    explicit NativeQuerySettings(const ManagedQuerySettings* managed) {
        ShortString_InitWithLabel(settings_.text, 75);
        settings_.object = nullptr;
        if (managed == nullptr) return;
        if (managed->text != nullptr) {
            // The conversion writes into a temporary, which is copied into settings_.text, already
            // set up under label 75. The temporary owns its own text and has to be destroyed here.
            ShortString temporary;
            ScriptString_ToShortString(&temporary, managed->text);
            ShortString_CopyFrom(settings_.text, temporary);
            ShortString_Destroy(temporary);
        }
        ScriptObject* object = nullptr;
        GcWriteBarrier(nullptr, &object, managed->object);
        settings_.object = ManagedToNativeObject(object);
        settings_.value1 = managed->value1;
        settings_.value2 = managed->value2;
        settings_.value3 = managed->value3;
        std::memcpy(settings_.value4, managed->value4, 16);
        settings_.value5 = managed->value5;
        // Any nonzero managed byte becomes exactly 1, so a flag passed as 255 reaches the query as
        // 1.
        settings_.flag1 = managed->flag1 != 0 ? 1 : 0;
        settings_.value6 = managed->value6;
        settings_.flag2 = managed->flag2 != 0 ? 1 : 0;
    }
    // The constructor initializes the text before its early return, so destroying it is right for
    // a null record too.
    ~NativeQuerySettings() { ShortString_Destroy(settings_.text); }
    // A member-wise copy would leave two objects destroying the same text.
    NativeQuerySettings(const NativeQuerySettings&) = delete;
    NativeQuerySettings& operator=(const NativeQuerySettings&) = delete;
    const QuerySettings* get() const { return &settings_; }

private:
    QuerySettings settings_{};
};

float QuerySettings_FloatA(const ManagedQuerySettings* settings) {
    NativeQuerySettings native(settings);
    return QuerySettings_ComputeFloatA(native.get());
}
float QuerySettings_FloatB(const ManagedQuerySettings* settings) {
    NativeQuerySettings native(settings);
    return QuerySettings_ComputeFloatB(native.get());
}
void QuerySettings_PairWithInt(const ManagedQuerySettings* settings, Vector2f p, int32_t k, Vector2f* out) {
    NativeQuerySettings native(settings);
    *out = QuerySettings_ComputePairWithInt(native.get(), p, k);
}
// The unnamed 64-bit argument is not used, but it keeps its place in the signature so that q is
// taken from the position after it.
void QuerySettings_Run(const ManagedQuerySettings* settings, Vector2f p, uint64_t, Vector2f q) {
    NativeQuerySettings native(settings);
    QuerySettings_Execute(native.get(), p, q);
}
void QuerySettings_Pair(const ManagedQuerySettings* settings, Vector2f p, Vector2f* out) {
    NativeQuerySettings native(settings);
    *out = QuerySettings_ComputePair(native.get(), p);
}

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(QuerySettings_FloatA),
    ORRERY_SCRIPT_ENTRY(QuerySettings_FloatB),
    ORRERY_SCRIPT_ENTRY(QuerySettings_PairWithInt),
    ORRERY_SCRIPT_ENTRY(QuerySettings_Run),
    ORRERY_SCRIPT_ENTRY(QuerySettings_Pair),
    Binding("QuerySettingsHooks_Install", &ScriptForwarder<&QuerySettings_InstallHooks>::Call),
    Binding("QuerySettingsHooks_Clear", &ScriptForwarder<&QuerySettings_ClearHooks>::Call),
};

}  // namespace

BindingTable QuerySettingsBindings_Table() { return kBindings; }

void QuerySettingsBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
