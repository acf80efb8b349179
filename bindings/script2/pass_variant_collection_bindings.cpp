/*
 * Exposes a collection of shader pass variants to scripts: counts, warm-up, and adding, testing,
 * copying or removing entries. Passes are addressed in two ways, through a material or through a
 * shader with a managed list of switches. The second way goes through WithVariant, which converts
 * the list to records, turns those into the shader's switch text and runs one step on the
 * resulting address. That address points into temporary text, so it is good only while the step
 * runs.
 */
#include "bindings/script2/pass_variant_collection_bindings.h"

#include <span>

#include "render/state/pass_state_warm_up.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_array_arg.h"

namespace orrery {
namespace {

// The shader's switch text of a converted switch list, for one call.
class SwitchText {
public:
    // The string is initialized with the temporary label before the list is written into it, and
    // the destructor gives it back when the call ends.
    SwitchText(const Shader* shader, const LabeledArray<NamedVariantRecord>& records) {
        ShortString_InitWithLabel(text_, kMemoryLabelTemp);
        SwitchString_FromList(&text_, shader, std::span<const NamedVariantRecord>(records.begin(), records.end()));
    }
    ~SwitchText() { ShortString_Destroy(text_); }
    // The destructor destroys the string, so copies are ruled out to keep one owner for it.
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
    // The managed array is input only, so no changes to the records are written back to it.
    return ArrayArgCall<NamedVariantRecord>(
        switches, ArrayArgWriteBack::None, [&](LabeledArray<NamedVariantRecord>& records) {
            // Must outlive the step, because the address below holds a bare pointer and length
            // into this text. A step may use them but not keep them.
            const SwitchText text(shader, records);
            return step(VariantAddress{shader, pass, text.data(), text.size()});
        });
}

}  // namespace

uint32_t PassVariantCollection_GetEntryCount(PassVariantCollection* self) {
    return PassVariantCollection_EntryCount(self);
}

uint64_t PassVariantCollection_GetItemCount(PassVariantCollection* self) {
    return PassVariantCollection_ItemSum(self);
}

// Reads the collection's field directly instead of calling a function, so self must not be null.
uint32_t PassVariantCollection_GetProcessedCount(PassVariantCollection* self) {
    return static_cast<uint32_t>(self->warmed);
}

bool PassVariantCollection_IsFinished(PassVariantCollection* self) { return PassStateCollection_IsWarmedUp(self); }

// What comes out is a job fence, not a key as the name suggests. The dependency is dereferenced,
// so the caller has to supply one even when there is nothing to wait for.
void PassVariantCollection_GetKeyAtProgress(PassVariantCollection* self, const JobFence* dependency,
                                            JobFence* out) {
    *out = PassStateCollection_WarmUpAll(self, *dependency);
}

// The same exchange of fences as the call above, with a budget passed along to the warm-up.
void PassVariantCollection_GetKeyAt(PassVariantCollection* self, uint32_t budget, const JobFence* dependency,
                                    JobFence* out) {
    *out = PassStateCollection_WarmUp(self, budget, *dependency);
}

// This call and the three after it name passes through a material and need no switch list, so they
// forward without any conversion.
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

// Despite the name, nothing is set: the step asks for the variant's usage count and returns it
// narrowed to 32 bits.
uint32_t PassVariantCollection_SetNamedVariants(PassVariantCollection* self, const Shader* shader,
                                                PassIndexPair pass, ScriptObject* switches) {
    return WithVariant(shader, pass, switches, [&](const VariantAddress& v) {
        return static_cast<uint32_t>(PassStateCollection_UsageCount(self, v));
    });
}

bool PassVariantCollection_AddNamedVariantsForPass(PassVariantCollection* self, const Shader* shader,
                                                   PassIndexPair pass, ScriptObject* switches) {
    return WithVariant(shader, pass, switches, [&](const VariantAddress& v) {
        // The key is built from a dereferenced shader, so a null one has to leave here with false.
        if (shader == nullptr) return false;
        PassKey128 key;
        // The key is built from the same shader, pass pair and switch text that are handed over
        // with it, so the two descriptions of the variant agree. Change one argument list and the
        // other must follow.
        PassKey128_Build(&key, *shader, pass.pass, pass.subpass, v.switches, v.switchLength);
        return PassStateCollection_AddVariant(self, key, *shader, pass.pass, pass.subpass, v.switches,
                                              v.switchLength);
    });
}

// A membership test for the variant, although it is named like a setter.
bool PassVariantCollection_SetNamedVariantsC(PassVariantCollection* self, const Shader* shader,
                                             PassIndexPair pass, ScriptObject* switches) {
    return WithVariant(shader, pass, switches,
                       [&](const VariantAddress& v) { return PassStateCollection_HasVariant(self, v); });
}

// Removes the variant and passes on the collection's own result.
bool PassVariantCollection_SetNamedVariantsD(PassVariantCollection* self, const Shader* shader,
                                             PassIndexPair pass, ScriptObject* switches) {
    return WithVariant(shader, pass, switches,
                       [&](const VariantAddress& v) { return PassStateCollection_RemoveVariant(self, v); });
}

// Uses the collection's clear operation, which is distinct from the removal in the function above.
bool PassVariantCollection_SetNamedVariantsE(PassVariantCollection* self, const Shader* shader,
                                             PassIndexPair pass, ScriptObject* switches) {
    return WithVariant(shader, pass, switches,
                       [&](const VariantAddress& v) { return PassStateCollection_ClearVariant(self, v); });
}

// Copies usages from one variant to another within the same collection. The calls are nested so
// that the source's switch text is still alive while the target's is built and the copy runs; two
// calls in sequence would leave the source address dangling. Both lists are converted before the
// copy starts.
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

// The converted text stays in a local for the length of the query, which receives it as pointer
// and length.
bool VariantService_Test(uint64_t value, const ScriptStringView* name) {
    ScriptTextArg text(name);
    return VariantService_Query(value, text.c_str(), text.size());
}

BindingTable PassVariantCollectionBindings() {
    // The last two entries bind one function under two script names, so a change to
    // VariantService_Test affects both.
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
        ORRERY_ENTRY_POINT(PassVariantCollection_SetTwoVariantLists),
        ORRERY_ENTRY_POINT(VariantService_Test),
        ::orrery::Binding("VariantService_TestOther", &VariantService_Test),
    };
    return kTable;
}

}  // namespace orrery
