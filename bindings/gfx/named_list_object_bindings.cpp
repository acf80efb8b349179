/*
 * Native side of the script calls on an object that owns a keyword list with its enabled set and a
 * circular list of named entries. A call passes its object through Required before it touches a
 * field, then hands the work to the keyword, list or notification functions. The entry count is
 * cached in two fields that go together: a reset marks the cache as not valid, a refresh counts
 * again and marks it valid. Adding an entry and resetting fire the change notification last, when
 * the object is already in its new state.
 */
#include "bindings/gfx/named_list_object_bindings.h"

#include <string>

#include "bindings/gfx/keyword_state_bindings.h"
#include "gfx/named_list_object.h"
#include "platform/system_status.h"
#include "objects/identity/change_notification.h"
#include "scripting/script_counts.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Gives its argument back, so the check can stand inside a call expression as well as on a line of
// its own.
NamedListObject* Required(NamedListObject* object) {
    Script_RequireObject(object, "list");
    return object;
}

// Builds the string from pointer and length, so a zero character inside the text does not cut it
// short. The result owns its characters and does not depend on the local ScriptTextArg.
std::string Copy(const ScriptStringView* view) {
    ScriptTextArg text(view);
    return {text.c_str(), text.size()};
}

// __FILE__ and __LINE__ expand here, so a failed check is logged with this place whichever caller
// it came from; the message tells them apart.
bool Checked(bool passed, const char* message) {
    if (!passed) LogReport_Simple(message, __FILE__, __LINE__, -1);
    return passed;
}

}  // namespace

// The four keyword calls work on the same two fields and differ in whether the managed array holds
// names or keywords.
ScriptObject* NamedList_GetEnabledKeywordNames(NamedListObject* object) {
    Required(object);
    return KeywordList_GetEnabledNames(&object->keywords, &object->enabledKeywords);
}

void NamedList_SetEnabledKeywordNames(NamedListObject* object, ScriptObject* names) {
    Required(object);
    KeywordList_SetEnabledNames(&object->keywords, &object->enabledKeywords, names);
}

ScriptObject* NamedList_GetEnabledKeywords(NamedListObject* object) {
    Required(object);
    return KeywordList_GetEnabled(&object->keywords, &object->enabledKeywords);
}

void NamedList_SetEnabledKeywords(NamedListObject* object, ScriptObject* keywords) {
    Required(object);
    KeywordList_SetEnabled(&object->keywords, &object->enabledKeywords, keywords);
}

// Asks NamedList_Count for the number and does not itself look at cachedCount or countValid, so it
// needs no refresh first.
uint64_t NamedList_Forward(NamedListObject* object) { return NamedList_Count(Required(object)); }

void NamedList_AddEntry(NamedListObject* object, const ScriptStringView* name, const ScriptStringView* value) {
    Required(object);
    NamedEntryMap entries;
    // NamedList_AddEntries takes a map, so a single entry travels as a map of one pair.
    entries.emplace(Copy(name), Copy(value));
    NamedList_AddEntries(object, entries);
    ChangeNotify_Fire(object);
}

bool NamedList_ValidateA(NamedListObject* object, const ScriptStringView* name) {
    Required(object);
    // Held in a local so that the pointer from c_str stays good until NamedList_HasName returns.
    ScriptTextArg text(name);
    return Checked(NamedList_HasName(object, text.c_str()), "The list holds no entry of that name");
}

bool NamedList_ValidateB(NamedListObject* object) {
    return Checked(NamedList_NamesUnique(Required(object)), "The list holds two entries of one name");
}

void NamedList_Reset(NamedListObject* object) {
    Required(object);
    NamedList_ClearList(&object->head);
    // The head linked to itself both ways is the empty form of a circular list: a walk from
    // head.next is back at the head at once. The links are set after the clearing, which may still
    // need the old ones to find the entries.
    object->head.prev = object->head.next = &object->head;
    object->cachedCount = 0;
    // With the flag at 0 the zero in cachedCount is no answer to rely on, until
    // NamedList_RefreshCount sets both.
    object->countValid = 0;
    ChangeNotify_Fire(object);
}

void NamedList_RefreshCount(NamedListObject* object) {
    Required(object);
    const uint64_t count = NamedList_Count(object);
    NamedList_Resize(object, count);
    // The cache is written after the resize, so it ends as the counted number and valid whatever
    // the resize did to these fields. For three entries the resize is asked for 3, then
    // cachedCount is 3 and countValid 1.
    object->cachedCount = count;
    object->countValid = 1;
}

namespace script {
// The count is a list length: past what one can be it is the range error;
// entries the heap refuses are the out-of-memory error, the list as it was.
void NamedList_Resize(NamedListObject* object, uint64_t count) {
    Required(object);
    ScriptError error{};
    if (count > uint64_t{INT32_MAX}) {
        // A negative script number widened to 64 bits arrives as a huge count and fails the same
        // test. Narrowed again for the message it reads as it was: 18446744073709551615 prints as
        // -1.
        Script_MakeOutOfRangeError(&error, "A list holds 0 to 2147483647 entries, not %d", static_cast<int32_t>(count));
        FatalError(&error);
    }
    // Entries are made one by one: a count whose entries could never fit in
    // the machine's memory is refused as the heap would refuse it, before
    // the first, not after millions.
    const uint64_t held = ::orrery::NamedList_Count(object);
    // The first field carries the structure's own size into the query.
    PlatformMemoryStatus memory{sizeof(PlatformMemoryStatus), 0, 0};
    // The order of the tests matters: the subtraction is reached only when count is above held, so
    // it cannot wrap. Shrinking never asks the platform, and a failed query leaves the decision to
    // the heap. With 1 GiB of memory and nodes of, say, 64 bytes, growth by up to 16777216 entries
    // passes.
    const bool couldFit = count <= held || !Platform_GetMemoryStatus(&memory) ||
                          count - held <= memory.totalPhysicalBytes / sizeof(NamedListNode);
    if (!couldFit || !::orrery::NamedList_TryResize(object, count))
        Script_RaiseRefusedCount("a list of %d entries", static_cast<int32_t>(count));
}
}  // namespace script

// Registered and set up before it is bound, and not set up again after:
// the object keeps no state that the binding would change.
void NamedList_CreateNative(ScriptObject* managed) {
    ScriptObject* self = nullptr;
    ScriptSlot_Store(&self, managed);
    // The wrapper is checked before the native object is made, so a refusal comes before anything
    // is allocated or registered.
    ManagedObject_RequireWrapperToBind(self, "self");
    NamedListObject* native = NamedListObject_New(kNamedListObjectLabel);
    Object_RegisterNewInstance(native);
    EngineObject_SetUp(native);
    ScriptObject* bound = nullptr;
    NativeObject_BindWrapper(&bound, self, native);
}

BindingTable NamedListObjectBindings() {
    // Static, so the entries outlive the call that returns them. NamedList_SetEnabledKeywords also
    // describes its argument 1, the keywords array, counting the object as 0.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(NamedList_GetEnabledKeywordNames),
        ORRERY_ENTRY_POINT(NamedList_SetEnabledKeywordNames),
        ORRERY_ENTRY_POINT(NamedList_GetEnabledKeywords),
        ORRERY_ENTRY_POINT_WITH(NamedList_SetEnabledKeywords, ArrayArgument<1, KeywordValue>{},
                                KeywordValueArgument<1>{}),
        ORRERY_ENTRY_POINT(NamedList_Forward),
        ORRERY_ENTRY_POINT(NamedList_AddEntry),
        ORRERY_ENTRY_POINT(NamedList_ValidateA),
        ORRERY_ENTRY_POINT(NamedList_ValidateB),
        ORRERY_ENTRY_POINT(NamedList_Reset),
        ORRERY_ENTRY_POINT(NamedList_RefreshCount),
        ORRERY_SCRIPT_ENTRY(NamedList_Resize),
        ORRERY_ENTRY_POINT(NamedList_CreateNative),
    };
    return kTable;
}

}  // namespace orrery
