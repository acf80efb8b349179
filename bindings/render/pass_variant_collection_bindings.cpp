/*
 * Lets scripts query, edit and warm up a PassVariantCollection. Calls that name a variant by
 * shader, pass and switch list go through WithVariant, which converts the managed switches to the
 * shader's switch text and runs the caller's step on the resulting address. Calls that return
 * lists go the other way: native results are gathered first, then NewRecordArray allocates a
 * managed array, which is filled through RecordAt and stored in the caller's slot last. Small
 * owner types free the native temporaries.
 */
#include "bindings/render/pass_variant_collection_bindings.h"

#include <cstring>
#include <span>

#include "render/state/pass_state_warm_up.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_array_arg.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// The shader's switch text of a converted switch list, for one call.
class SwitchText {
public:
    // The string is initialised before SwitchString_FromList writes into it. The pointer from
    // data() is good only while this object lives.
    SwitchText(const Shader* shader, const LabeledArray<NamedVariantRecord>& records) {
        ShortString_InitWithLabel(text_, kMemoryLabelTemp);
        SwitchString_FromList(&text_, shader, std::span<const NamedVariantRecord>(records.begin(), records.end()));
    }
    ~SwitchText() { ShortString_Destroy(text_); }
    SwitchText(const SwitchText&) = delete;
    SwitchText& operator=(const SwitchText&) = delete;
    const char* data() const { return ShortString_CStr(text_); }
    size_t size() const { return ShortString_Size(text_); }

private:
    ShortString text_;
};

// Runs the step on the variant the switch list names. A record without a
// keyword space stops the conversion, and its error is raised before the
// collection is touched.
template <class Step>
auto WithVariant(const Shader* shader, PassIndexPair pass, ScriptObject* switches, Step&& step) {
    // The switches are input only, so nothing is written back to the managed array.
    return ArrayArgCall<NamedVariantRecord>(
        switches, ArrayArgWriteBack::None, [&](LabeledArray<NamedVariantRecord>& records) {
            // The address handed to the step points into this text, which is destroyed when the
            // step returns. A step may use the address but must not keep it.
            const SwitchText text(shader, records);
            return step(VariantAddress{shader, pass, text.data(), text.size()});
        });
}

// A pass description for one call, its lists freed however the call ends.
class CallDescription {
public:
    // Starts from the defaults, which is what a call without a description of its own ends up
    // using.
    CallDescription() { PassStateDesc_Init(&desc_); }
    ~CallDescription() { PassDescription_Destroy(&desc_); }
    CallDescription(const CallDescription&) = delete;
    CallDescription& operator=(const CallDescription&) = delete;
    PassStateDesc& get() { return desc_; }

private:
    PassStateDesc desc_;
};

// The native descriptions of a call, each one's lists freed with the array.
class CallDescriptions {
public:
    CallDescriptions() { LabeledArray_Init(list_, kPassDescriptionLabel); }
    ~CallDescriptions() {
        // The lists inside the descriptions go first; once the array is freed, there would be
        // nothing left to reach them through.
        PassStateDescs_Free(&list_);
        LabeledArray_FreeAndReset(list_);
    }
    CallDescriptions(const CallDescriptions&) = delete;
    CallDescriptions& operator=(const CallDescriptions&) = delete;
    LabeledArray<PassStateDesc>& get() { return list_; }

private:
    LabeledArray<PassStateDesc> list_;
};

constexpr char kNotDescriptionsMessage[] = "The array does not hold pass descriptions";
constexpr char kElementTooSmallMessage[] = "The managed class %s is too small for its records";

// A new managed array of the named class with room for elements of `size`
// bytes, held in the slot; raises when the class is missing or smaller.
ScriptObject** NewRecordArray(ScriptObject** slot, const char* className, size_t size, uint64_t count) {
    ScriptClass* klass = ManagedClass_Require(kPassClassImage, kPassClassNamespace, className);
    ScriptSlot_Store(slot, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), klass,
                                                     static_cast<uint32_t>(count)));
    // Only a smaller element is refused, because writing a record into it would run into the next
    // element; a larger one works, as RecordAt steps by the managed size. An array that could not
    // be allocated leaves the slot null without an error here, so callers test for null before
    // writing.
    if (*slot != nullptr && g_scriptRuntime.ScriptRuntime_ArrayElementSize(*slot) < size) {
        // Cleared before raising, so the slot does not keep the refused array.
        ScriptSlot_Store(slot, nullptr);
        Script_RaiseArgumentError(kElementTooSmallMessage, className);
    }
    return slot;
}

// Steps by the runtime's element size and not by the native record's: with managed elements of 32
// bytes, index 2 is at byte 64 even for a 24-byte record. The index is not checked.
char* RecordAt(ScriptObject* array, uint64_t index) {
    return ScriptArray_Data(array) + index * g_scriptRuntime.ScriptRuntime_ArrayElementSize(array);
}

// The managed form of a listed variant.
struct ManagedVariantRecord {
    ScriptObject* shader;
    int32_t pass;
    int32_t subpass;
    ScriptObject* switches;
};
// 8 + 4 + 4 + 8 bytes with 64-bit pointers, with no padding. Records are written straight into
// managed elements, so the field order has to match the script's.
static_assert(sizeof(ManagedVariantRecord) == 24);

// The script's switch record, as the switch lists take it.
struct ManagedSwitchRecord {
    const void* space;
    ScriptObject* name;
    int32_t index;
};
// 8 + 8 + 4 bytes, plus 4 of padding at the end that keep the next element's pointers aligned.
static_assert(sizeof(ManagedSwitchRecord) == 24);

// Searches the shader's name-to-index entries in reverse, one pass over them per call. An index
// with no entry gives an empty string and not null, and a found name still belongs to the shader.
const char* SwitchNameOf(const Shader& shader, uint16_t index) {
    for (const auto& [name, value] : shader.keywords)
        if (value == index) return name.c_str();
    return "";
}

// The variant's switch indices as a managed switch list of its shader.
void StoreSwitchList(ScriptObject** field, const PassVariantDescription& variant) {
    ScriptObject* list = nullptr;
    // A variant without a shader has no switch space or names to refer to, so it gets an empty
    // list and the shader is never dereferenced below.
    const uint64_t count = variant.shader != nullptr ? variant.switches.count : 0;
    NewRecordArray(&list, kShaderKeywordClassName, sizeof(ManagedSwitchRecord), count);
    for (uint64_t i = 0; i < count && list != nullptr; ++i) {
        const uint16_t index = variant.switches[i];
        auto* record = reinterpret_cast<ManagedSwitchRecord*>(RecordAt(list, i));
        // Points into the native shader itself, so the record's space is meaningful only while
        // that shader exists.
        record->space = &variant.shader->switchSpace;
        // The name is a reference inside a managed object and so goes through ScriptSlot_Store;
        // the space and the index are plain data and are assigned directly.
        ScriptSlot_Store(&record->name, ScriptRuntimeApi_NewStringCStr(SwitchNameOf(*variant.shader, index)));
        record->index = index;
    }
    // The field is set once the list is complete, or to null if the array could not be allocated.
    ScriptSlot_Store(field, list);
}

}  // namespace

uint32_t PassVariantCollection_GetEntryCount(PassVariantCollection* self) {
    return PassVariantCollection_EntryCount(self);
}

uint64_t PassVariantCollection_GetItemCount(PassVariantCollection* self) {
    return PassVariantCollection_ItemSum(self);
}

uint32_t PassVariantCollection_GetProcessedCount(PassVariantCollection* self) {
    return static_cast<uint32_t>(self->warmed);
}

bool PassVariantCollection_IsFinished(PassVariantCollection* self) { return PassStateCollection_IsWarmedUp(self); }

// Starts work, whatever the name suggests: it asks for the whole collection to be warmed up behind
// the given dependency, and out receives the resulting fence. Both pointers are dereferenced
// unchecked and must be valid.
void PassVariantCollection_GetKeyAtProgress(PassVariantCollection* self, const JobFence* dependency,
                                            JobFence* out) {
    *out = PassStateCollection_WarmUpAll(self, *dependency);
}

// The portioned form of the call above, with the budget passed on to the warm-up.
void PassVariantCollection_GetKeyAt(PassVariantCollection* self, uint32_t budget, const JobFence* dependency,
                                    JobFence* out) {
    *out = PassStateCollection_WarmUp(self, budget, *dependency);
}

// Takes a material in place of a shader and a switch list, as do the next three calls, so no
// managed array is converted.
bool PassVariantCollection_AddPass(PassVariantCollection* self, const Material* target, PassIndexPair pass) {
    return PassVariantCollection_AddPassOf(self, target, pass);
}

bool PassVariantCollection_AddSubShaderPasses(PassVariantCollection* self, const Material* target,
                                              int32_t subShader) {
    return PassVariantCollection_AddSubShaderPassesOf(self, target, subShader);
}

bool PassVariantCollection_RemovePass(PassVariantCollection* self, const Material* target, PassIndexPair pass) {
    return PassVariantCollection_RemovePassOf(self, target, pass);
}

bool PassVariantCollection_ContainsPass(PassVariantCollection* self, const Material* target,
                                        PassIndexPair pass) {
    return PassVariantCollection_ContainsPassOf(self, target, pass);
}

// Answers the variant's usage count, narrowed to 32 bits; in spite of its name it is given nothing
// to set.
uint32_t PassVariantCollection_SetNamedVariants(PassVariantCollection* self, const Shader* shader,
                                                PassIndexPair pass, ScriptObject* switches) {
    return WithVariant(shader, pass, switches, [&](const VariantAddress& v) {
        return static_cast<uint32_t>(PassStateCollection_UsageCount(self, v));
    });
}

bool PassVariantCollection_AddNamedVariantsForPass(PassVariantCollection* self, const Shader* shader,
                                                   PassIndexPair pass, ScriptObject* switches) {
    return WithVariant(shader, pass, switches, [&](const VariantAddress& v) {
        // Tested inside the step, so the switch list has been converted by then and a bad list
        // raises its error even without a shader. It has to come before the key is built, which
        // dereferences the shader.
        if (shader == nullptr) return false;
        PassKey128 key;
        // The key is built from the same shader, pass pair and switch text that AddVariant
        // receives beside it; the two have to stay in step, or the key would describe another
        // variant.
        PassKey128_Build(&key, *shader, pass.pass, pass.subpass, v.switches, v.switchLength);
        return PassStateCollection_AddVariant(self, key, *shader, pass.pass, pass.subpass, v.switches,
                                              v.switchLength);
    });
}

// A question and not a setter: answers whether the collection has the variant.
bool PassVariantCollection_SetNamedVariantsC(PassVariantCollection* self, const Shader* shader,
                                             PassIndexPair pass, ScriptObject* switches) {
    return WithVariant(shader, pass, switches,
                       [&](const VariantAddress& v) { return PassStateCollection_HasVariant(self, v); });
}

// Removes the variant from the collection and passes back the result.
bool PassVariantCollection_SetNamedVariantsD(PassVariantCollection* self, const Shader* shader,
                                             PassIndexPair pass, ScriptObject* switches) {
    return WithVariant(shader, pass, switches,
                       [&](const VariantAddress& v) { return PassStateCollection_RemoveVariant(self, v); });
}

// Clears the variant, where the call above removes it.
bool PassVariantCollection_SetNamedVariantsE(PassVariantCollection* self, const Shader* shader,
                                             PassIndexPair pass, ScriptObject* switches) {
    return WithVariant(shader, pass, switches,
                       [&](const VariantAddress& v) { return PassStateCollection_ClearVariant(self, v); });
}

// Copies the usages of the source variant to the target. The calls are nested because each address
// lives only as long as its own step, and the copy needs both at once. The source list is
// converted first, so its error is the one raised when both lists are bad.
bool PassVariantCollection_SetTwoVariantLists(PassVariantCollection* self, const Shader* sourceShader,
                                              PassIndexPair sourcePass, ScriptObject* sourceSwitches,
                                              const Shader* targetShader, PassIndexPair targetPass,
                                              ScriptObject* targetSwitches) {
    return WithVariant(sourceShader, sourcePass, sourceSwitches, [&](const VariantAddress& source) {
        return WithVariant(targetShader, targetPass, targetSwitches, [&](const VariantAddress& target) {
            return PassStateCollection_CopyUsages(self, source, target);
        });
    });
}

bool PassVariantCollection_SetNamedVariantsWithState(PassVariantCollection* self, const Shader* shader,
                                                     PassIndexPair pass, ScriptObject* switches,
                                                     const ManagedPassRecord* description) {
    CallDescription desc;
    // A null description is allowed and leaves the defaults in place.
    if (description != nullptr) PassDescription_FromManaged(&desc.get(), description);
    return WithVariant(shader, pass, switches, [&](const VariantAddress& v) {
        return PassStateCollection_AddPassState(self, v, desc.get());
    });
}

void PassVariantCollection_SetVariantsReadState(PassVariantCollection* self, const Shader* shader,
                                                PassIndexPair pass, ScriptObject* switches,
                                                ScriptObject** descriptions) {
    // An array already in the slot is checked before any other work, so one of the wrong class is
    // refused and stays where it is. Its length and contents do not matter, because a new array
    // takes its place.
    if (ScriptObject* old = *descriptions; old != nullptr) {
        ScriptClass* expected = nullptr;
        Script_FindClass(&expected, kPassClassImage, kPassClassNamespace, kPassDescriptionClassName);
        // The element class has to be exactly the expected one. A description class that cannot be
        // found also fails, since there is then nothing to compare with.
        if (expected == nullptr || g_scriptRuntime.ScriptRuntime_ArrayElementClass(old) != expected)
            Script_RaiseArgumentError("%s", kNotDescriptionsMessage);
    }
    CallDescriptions states;
    // The step copies the states into a list owned out here, because the address is gone once
    // WithVariant returns.
    WithVariant(shader, pass, switches,
                [&](const VariantAddress& v) { PassStateCollection_GetPassStates(self, v, &states.get()); });
    ScriptObject* array = nullptr;
    // A variant without states has count 0 and yields an empty array, not null.
    const uint64_t count = states.get().count;
    NewRecordArray(&array, kPassDescriptionClassName, sizeof(ManagedPassRecord), count);
    for (uint64_t i = 0; i < count && array != nullptr; ++i) {
        auto* record = reinterpret_cast<ManagedPassRecord*>(RecordAt(array, i));
        // Written in place: the record's three list references are stored directly into the array
        // element.
        PassDescription_ToManaged(record, &states.get()[i]);
    }
    ScriptSlot_Store(descriptions, array);
}

void PassVariantCollection_SetObjectVariantLists(PassVariantCollection* self, ScriptObject** variants) {
    LabeledArray<PassVariantDescription> listed;
    LabeledArray_Init(listed, kPassDescriptionLabel);
    // Frees in the order CallDescriptions uses: first what the descriptions own, then the array
    // that holds them.
    struct Release {
        LabeledArray<PassVariantDescription>& list;
        ~Release() {
            PassVariantDescriptions_Free(&list);
            LabeledArray_FreeAndReset(list);
        }
    } release{listed};
    PassStateCollection_ListVariants(self, &listed);
    ScriptObject* array = nullptr;
    NewRecordArray(&array, kShaderVariantClassName, sizeof(ManagedVariantRecord), listed.count);
    for (uint64_t i = 0; i < listed.count && array != nullptr; ++i) {
        const PassVariantDescription& variant = listed[i];
        auto* record = reinterpret_cast<ManagedVariantRecord*>(RecordAt(array, i));
        // Stores the managed counterpart of the native shader into the element's reference field.
        NativeToManagedObject(&record->shader, variant.shader);
        record->pass = variant.pass;
        record->subpass = variant.subpass;
        // Allocates a separate switch list for each variant, so listing 10 variants creates 10
        // inner arrays beside the outer one.
        StoreSwitchList(&record->switches, variant);
    }
    // Whatever the slot held before is replaced without a check of its class, unlike in
    // PassVariantCollection_SetVariantsReadState.
    ScriptSlot_Store(variants, array);
}

bool VariantService_Test(uint64_t value, const ScriptStringView* name) {
    // The converted text has to outlive the query, which receives a pointer into it.
    ScriptTextArg text(name);
    return VariantService_Query(value, text.c_str(), text.size());
}

BindingTable PassVariantCollectionBindings() {
    // VariantService_Test is entered twice, under its own name and as VariantService_TestOther, so
    // a change to it reaches both.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(PassVariantCollection_GetEntryCount),
        ORRERY_ENTRY_POINT(PassVariantCollection_GetItemCount),
        ORRERY_ENTRY_POINT(PassVariantCollection_GetProcessedCount),
        ORRERY_ENTRY_POINT(PassVariantCollection_IsFinished),
        ORRERY_ENTRY_POINT(PassVariantCollection_Clear),
        ORRERY_ENTRY_POINT(PassVariantCollection_GetKeyAtProgress),
        ORRERY_ENTRY_POINT(PassVariantCollection_GetKeyAt),
        ORRERY_ENTRY_POINT(PassVariantCollection_AddPass),
        ORRERY_ENTRY_POINT(PassVariantCollection_AddSubShaderPasses),
        ORRERY_ENTRY_POINT(PassVariantCollection_RemovePass),
        ORRERY_ENTRY_POINT(PassVariantCollection_ContainsPass),
        ORRERY_ENTRY_POINT(PassVariantCollection_SetNamedVariants),
        ORRERY_ENTRY_POINT(PassVariantCollection_AddNamedVariantsForPass),
        ORRERY_ENTRY_POINT(PassVariantCollection_SetNamedVariantsC),
        ORRERY_ENTRY_POINT(PassVariantCollection_SetNamedVariantsD),
        ORRERY_ENTRY_POINT(PassVariantCollection_SetNamedVariantsE),
        ORRERY_ENTRY_POINT(PassVariantCollection_SetNamedVariantsWithState),
        ORRERY_ENTRY_POINT(PassVariantCollection_SetTwoVariantLists),
        ORRERY_ENTRY_POINT(PassVariantCollection_SetVariantsReadState),
        ORRERY_ENTRY_POINT(PassVariantCollection_SetObjectVariantLists),
        ORRERY_ENTRY_POINT(VariantService_Test),
        ::orrery::Binding("VariantService_TestOther", &VariantService_Test),
    };
    return kTable;
}

}  // namespace orrery
