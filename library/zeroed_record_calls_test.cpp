// Records a script passes that the engine did not make (zeroed ones): each
// call is refused with a script error before anything behind the record is
// read, and the record is left as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "animation/body_pose.h"
#include "components/media/media_player_registry.h"
#include "library/script_call_test_support.h"
#include "math/transform_tree.h"
#include "nodes/node_tag_table.h"
#include "render/loop/render_loop_services.h"
#include "scripting/script_diagnostics.h"

namespace orrery {
namespace {

class ZeroedRecordCallsTest : public ScriptCallTest {};

// Zeroed bytes of a record's size, checked unchanged after the calls.
template <class T>
struct Zeroed {
    // No constructor of T runs here: the record is plain zero bytes. alignas matters because get()
    // hands the array out as a T*, which needs T's alignment rather than that of unsigned char.
    alignas(T) unsigned char bytes[sizeof(T)] = {};
    T* get() { return reinterpret_cast<T*>(bytes); }
    // Compares the whole array with its starting value, padding included, so a single non-zero
    // byte anywhere in the record counts as a write.
    bool Untouched() const {
        for (unsigned char byte : bytes)
            if (byte != 0) return false;
        return true;
    }
};

// Runs a table of calls against the same five zeroed records, then inspects the records once at
// the end. The order matters: checking the bytes earlier would miss writes made by later calls.
TEST_F(ZeroedRecordCallsTest, ARecordTheEngineDidNotMakeIsAScriptErrorAndIsNotRead) {
    Zeroed<PendingJobOwner> owner;
    Zeroed<ObjectLookupRecord> lookup;
    Zeroed<BodyContext> body;
    Zeroed<MediaPlayerRegistry> registry;
    Zeroed<nodes::NodeTagTable> tags;
    // The call gets the address of this pointer, so its argument is non-null and the null lies one
    // level behind it. It is not a Zeroed record and takes no part in the byte check.
    TransformTree* noTree = nullptr;
    const uint32_t index = 0, key = 7;
    const Quaternionf q{0, 0, 0, 1};
    Quaternionf out{};
    const std::u16string text(u"tag");
    const ScriptStringView view = View(text);
    const char* kInvalid = "System.InvalidOperationException";
    const char* kNull = "System.NullReferenceException";
    struct Case {
        const char* entryPoint;
        const char* raised;
        // Yields the class name of the raised error. The lambdas capture the locals by reference,
        // so they may run only while this test's locals are alive.
        std::function<std::string()> call;
    };
    // Two error classes are expected. The pending-job, transform and body-pose calls raise
    // kInvalid; the lookup, media registry and tag table calls raise kNull. A new row has to state
    // which one its entry point uses.
    const std::vector<Case> cases = {
        {"PendingJob_WaitCountA", kInvalid, [&] { return RaisedClass<int32_t>("PendingJob_WaitCountA", owner.get()); }},
        {"PendingJob_WaitCountB", kInvalid, [&] { return RaisedClass<int32_t>("PendingJob_WaitCountB", owner.get()); }},
        {"Lookup_ObjectByKey", kNull,
         [&] { return RaisedClass<ScriptObject*>("Lookup_ObjectByKey", lookup.get(), &key); }},
        {"TransformTree_WorldRotation2", kInvalid,
         [&] { return RaisedClass<Quaternionf*>("TransformTree_WorldRotation2", &out, &index, &noTree); }},
        {"BodyPose_WorldRotationDelta", kInvalid,
         [&] { return RaisedClass<Quaternionf*>("BodyPose_WorldRotationDelta", &out, body.get()); }},
        {"BodyPose_GoalRotation", kInvalid,
         [&] { return RaisedClass("BodyPose_GoalRotation", body.get(), int32_t{1}, &q); }},
        {"MediaPlayerRegistry_GetLiveCount", kNull,
         [&] { return RaisedClass<int64_t>("MediaPlayerRegistry_GetLiveCount", registry.get()); }},
        {"MediaPlayerRegistry_Open", kNull,
         [&] {
             // The casts spell out the argument types: a bare nullptr has type std::nullptr_t and
             // a bare 0 is an int.
             return RaisedClass<uint64_t>("MediaPlayerRegistry_Open", registry.get(), &view,
                                          static_cast<ScriptObject*>(nullptr), static_cast<ScriptObject*>(nullptr),
                                          static_cast<ScriptObject*>(nullptr), uint8_t{0});
         }},
        {"NodeTagTable_InternName", kNull,
         [&] { return RaisedClass<int32_t>("NodeTagTable_InternName", tags.get(), &view); }},
        {"NodeTagTable_FindName", kNull,
         [&] {
             return RaisedClass<int32_t>("NodeTagTable_FindName", static_cast<const nodes::NodeTagTable*>(tags.get()),
                                         &view);
         }},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the entry
    // point's name tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.raised) << c.entryPoint;
    EXPECT_TRUE(owner.Untouched() && lookup.Untouched() && body.Untouched() && registry.Untouched() &&
                tags.Untouched());
}

// The live ones still answer: the engine's registry and a tag table it made.
TEST_F(ZeroedRecordCallsTest, TheRecordsTheEngineMadeStillAnswer) {
    // The registry is read through its slot and must exist, since the next call passes it on as a
    // live record.
    MediaPlayerRegistry* registry = *MediaPlayerRegistry_Slot();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(Call<int64_t>("MediaPlayerRegistry_GetLiveCount", registry), 0);
    nodes::NodeTagTable* tags = Call<nodes::NodeTagTable*>("NodeTagTable_Create");
    ASSERT_NE(tags, nullptr);
    const std::u16string text(u"tag");
    const ScriptStringView view = View(text);
    const int32_t id = Call<int32_t>("NodeTagTable_InternName", tags, &view);
    // Only agreement is checked: looking the name up must give the id that interning returned,
    // whatever its value.
    EXPECT_EQ(Call<int32_t>("NodeTagTable_FindName", static_cast<const nodes::NodeTagTable*>(tags), &view), id);
    Call<void>("NodeTagTable_Destroy", tags);
    // Once destroyed, the same pointer is expected to be refused with the same error class as a
    // zeroed table.
    EXPECT_EQ(RaisedClass<int32_t>("NodeTagTable_InternName", tags, &view), "System.NullReferenceException");
}

}  // namespace
}  // namespace orrery
