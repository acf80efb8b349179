// A script may pass any managed object it holds where an entry point expects
// one of a particular shape: an engine object's wrapper, a managed object
// being constructed as one, an array, a list, a type, or an object whose
// first field holds what the engine made for it. An object of another shape
// (a plain object with no field, a string, an array where no array is
// expected) has none of that where the entry point would read or write it:
// the call raises a script error or answers as for no object, the process
// goes on, and nothing is made.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "library/script_call_test_support.h"
#include "gfx/commands/command_stream_record.h"
#include "objects/identity/instance_id_map.h"

namespace orrery {
namespace {

class ForeignManagedObjectCallsTest : public ScriptCallTest {
protected:
    // The objects of another shape than any entry point expects.
    std::vector<std::pair<const char*, ScriptObject*>> ForeignObjects() {
        return {
            {"a plain object with no field", runtime->Keep(runtime->NewObject(runtime->objectClass()))},
            {"a string", runtime->Keep(runtime->NewStringFromUtf8("not an engine object"))},
            {"an array of integers", runtime->Keep(runtime->NewArray(runtime->int32Class(), 2))},
        };
    }
};

constexpr const char* kNullReference = "System.NullReferenceException";
constexpr const char* kArgument = "System.ArgumentException";

// One case per way an entry point reads the object it is given, with what
// the call gives for an object of another shape: the error's class, or ""
// when it answers as for no object.
struct ForeignCase {
    const char* what;
    std::function<std::string(ScriptObject*)> raised;
    const char* expected;
};

TEST_F(ForeignManagedObjectCallsTest, AnObjectOfAnotherShapeIsRefusedOrAnsweredAsNone) {
    static const std::u16string kNoText;
    ScriptStringView empty = View(kNoText);
    const ForeignCase cases[] = {
        // The native object of an engine object's wrapper.
        {"an object's name", [&](ScriptObject* o) { return RaisedClass<int32_t>("Object_GetNameLength", o); },
         kNullReference},
        {"an object's header word", [&](ScriptObject* o) { return RaisedClass<uint32_t>("Object_GetHeaderField", o); },
         kNullReference},
        {"a texture's content version", [&](ScriptObject* o) { return RaisedClass<uint32_t>("Resource_GetU32", o); },
         ""},
        // The managed object a new engine object is bound to.
        {"a named list made for it", [&](ScriptObject* o) { return RaisedClass("NamedList_CreateNative", o); },
         kArgument},
        {"a controller made for it", [&](ScriptObject* o) { return RaisedClass("Controller_Create", o); }, kArgument},
        // An array's length.
        {"an array of names",
         [&](ScriptObject* o) {
             return RaisedClass<int32_t>("EventService_KeyedExtendedRequestForEach", o, int32_t{0}, int32_t{0},
                                         &empty, int32_t{0}, &empty, &empty);
         },
         kArgument},
        // A list's items.
        {"a list to fill", [&](ScriptObject* o) { return RaisedClass("Objects_ListIntoManaged", o); }, kArgument},
        // A type's class.
        {"a type's value size", [&](ScriptObject* o) { return RaisedClass<int32_t>("ManagedClass_GetValueSize", o); },
         ""},
        // What the engine keeps in the object's first field.
        {"filter settings",
         [&](ScriptObject* o) { return RaisedClass<uint8_t>("RendererFilterSettings_GetUseRulesScript", o); },
         kNullReference},
        {"a wrapped record", [&](ScriptObject* o) { return RaisedClass<bool>("WrappedObject_IsFirstIdentity", o); },
         kNullReference},
        {"an interface holder's id",
         [&](ScriptObject* o) { return RaisedClass<int32_t>("EmbeddedInterface_GetKindById", o); }, ""},
    };
    for (const auto& [shape, object] : ForeignObjects()) {
        for (const ForeignCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " given " + shape);
            const uint32_t before = InstanceIdMap_Get()->count;
            EXPECT_EQ(c.raised(object), c.expected);
            EXPECT_EQ(InstanceIdMap_Get()->count, before) << "an object was made for a managed object that cannot hold it";
        }
    }
}

// What the engine keeps in a managed object's first field is read only from
// a live managed object that has such a field and, where the field holds a
// native address, only while that address names what the engine made for
// it. A word that names no live managed object (collected, inside another
// object, made up) and a live object of another class (a string, a plain
// object, an engine object's wrapper, whose field holds an engine object)
// are refused or answered as none.
TEST_F(ForeignManagedObjectCallsTest, AFirstFieldIsReadOnlyFromALiveObjectThatHoldsWhatTheCallTakes) {
    ScriptObject* list = runtime->Keep(runtime->NewObject(runtime->engineObjectClass()));
    Call<void>("CommandStream_CreateScript", list);
    const RecordMatrix matrix{};
    // What each call gives: for an object with no such field or a word in no
    // live object, and for an engine object's wrapper (null: whatever the
    // call answers for a live engine object).
    struct Case {
        const char* what;
        std::function<std::string(ScriptObject*)> raised;
        const char* noField;
        const char* engineWrapper;
    };
    const Case cases[] = {
        {"filter settings",
         [&](ScriptObject* o) { return RaisedClass<uint8_t>("RendererFilterSettings_GetUseRulesScript", o); },
         kNullReference, kNullReference},
        {"a wrapped record", [&](ScriptObject* o) { return RaisedClass<bool>("WrappedObject_IsFirstIdentity", o); },
         kNullReference, kNullReference},
        {"a wrapped record's setting",
         [&](ScriptObject* o) { return RaisedClass<int32_t>("WrappedObject_GetIntegerSetting", o); }, kNullReference,
         kNullReference},
        {"an interface holder's id",
         [&](ScriptObject* o) { return RaisedClass<int32_t>("EmbeddedInterface_GetKindById", o); }, "", ""},
        {"a command list", [&](ScriptObject* o) { return RaisedClass<int32_t>("CommandStream_GetSizeInBytesScript", o); },
         kArgument, kNullReference},
        {"a command's mesh",
         [&](ScriptObject* o) {
             return RaisedClass("RecordDrawWithMatrixScript", list, o, &matrix, static_cast<ScriptObject*>(nullptr),
                                uint16_t{0}, uint16_t{0});
         },
         kArgument, nullptr},
    };
    std::vector<ForgedReference> objects = ForgedReferences();
    objects.push_back({"an engine object's wrapper", runtime->Keep(NewEntity(u"another class")), true});
    for (const auto& [what, object, live] : objects) {
        const bool wrapper = std::string(what) == "an engine object's wrapper";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " given " + what);
            const char* expected = wrapper ? c.engineWrapper : c.noField;
            const std::string raised = c.raised(object);
            if (expected != nullptr) {
                EXPECT_EQ(raised, expected);
            }
        }
    }
    Call<void>("CommandStream_ReleaseScript", list);
}

// Settings a managed object holds are read only while the engine made them
// for it: destroyed, they are the null reference, and a second destroy
// frees nothing twice.
TEST_F(ForeignManagedObjectCallsTest, FilterSettingsAreReadOnlyWhileTheyLive) {
    ScriptClass* holderClass = runtime->DefineClass("Orrery", "Orrery", "FilterSettingsHolder", runtime->objectClass());
    runtime->AddField(holderClass, "m_Ptr", runtime->intPtrClass());
    ScriptObject* holder = runtime->Keep(runtime->NewObject(holderClass));
    EXPECT_EQ(RaisedClass<uint8_t>("RendererFilterSettings_GetUseRulesScript", holder), kNullReference);
    Call<void>("RendererFilterSettings_CreateScript", holder);
    Call<void>("RendererFilterSettings_SetUseRulesScript", holder, uint8_t{1});
    EXPECT_EQ(Call<uint8_t>("RendererFilterSettings_GetUseRulesScript", holder), 1);
    Call<void>("RendererFilterSettings_DestroyScript", holder);
    EXPECT_EQ(RaisedClass<uint8_t>("RendererFilterSettings_GetUseRulesScript", holder), kNullReference);
    Call<void>("RendererFilterSettings_DestroyScript", holder);
    // A field holding an address the engine never made is no settings either.
    static uint64_t forged[8] = {};
    *static_cast<void**>(ScriptObject_FirstField(holder)) = forged;
    EXPECT_EQ(RaisedClass<uint8_t>("RendererFilterSettings_GetUseRulesScript", holder), kNullReference);
    Call<void>("RendererFilterSettings_DestroyScript", holder);
    EXPECT_EQ(*static_cast<void**>(ScriptObject_FirstField(holder)), nullptr);
}

}  // namespace
}  // namespace orrery
