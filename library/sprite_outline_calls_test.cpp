// A sprite's outline paths and object list as scripts reach them on a
// started library.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/sprite.h"
#include "core/memory/memory_label.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Calls the script entry points for one sprite's outline paths and object list by name and checks
// the results against the sprite's native fields. Each test starts from the fixture's sprite, with
// path 0 empty and a triangle in path 1, and its steps build on one another, so their order
// matters. Refused input shows in different ways, such as a logged message, a raised script
// exception or a false result, and the change counter tells whether a call notified.
constexpr uint16_t kLabel = 31;

std::pair<float, float> Xy(const SpritePoint& p) { return {p.x, p.y}; }

class SpriteOutlineCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        sprite = Sprite_CreateForScripts(kLabel);
        const float rect[4] = {0, 0, 20, 10};
        std::memcpy(sprite->rect, rect, sizeof rect);
        // With the 20 by 10 rect this puts the pivot at (10, 5), and ten rect units make one
        // outline unit; the test that replaces a path relies on these numbers.
        sprite->pivot[0] = sprite->pivot[1] = 0.5f;
        sprite->pixelsToUnits = 10;
        LabeledArrayOfArrays_Resize(sprite->outlines, 2);
        const SpritePoint triangle[3] = {{0, 0}, {1, 0}, {0, 1}};
        LabeledArray_AssignRange(sprite->outlines[1], triangle, triangle + 3);
        changes.emplace(Object_ClassIndex(sprite));
    }
    // Undoes SetUp in reverse: the counter goes before the sprite whose class it was built from,
    // and the objects go before the base tears down.
    void TearDown() override {
        changes.reset();
        Object_Destroy(sprite);
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    EngineObject* NewObject() { return NewEngineObject(made, kLabel); }
    std::vector<int32_t> Ids() const {
        return std::vector<int32_t>(sprite->extraRefs.begin(), sprite->extraRefs.end());
    }

    Sprite* sprite = nullptr;
    std::vector<EngineObject*> made;
    std::optional<ScopedChangeCounter> changes;
};

TEST_F(SpriteOutlineCallsTest, PathCountsAnswerZeroAndLogForIndicesOutsideThePaths) {
    EXPECT_EQ(Call<int32_t>("Sprite_GetOutlinePathCount", sprite), 2);
    EXPECT_EQ(Call<int32_t>("Sprite_GetOutlinePathPointCount", sprite, 1), 3);
    EXPECT_EQ(Call<int32_t>("Sprite_GetOutlinePathPointCount", sprite, 0), 0);
    // With two paths, 2 is the first index past the end. A bad index answers 0 just as the empty
    // path does, so the log, captured afresh for each index, is what shows the refusal.
    for (int32_t index : {2, -1, 1 << 30}) {
        LogCapture log;
        EXPECT_EQ(Call<int32_t>("Sprite_GetOutlinePathPointCount", sprite, index), 0) << index;
        ASSERT_EQ(log.Count(), 1u) << index;
        EXPECT_EQ(log.Entries()[0].line, 592);
        EXPECT_EQ(log.Entries()[0].instanceId, sprite->instanceId);
    }
}

TEST_F(SpriteOutlineCallsTest, PathsAreWrittenIntoTheScriptsListAndBadIndicesRaiseAfterwards) {
    // A buffer long enough: the points land in it.
    SpritePoint buffer[4] = {};
    ScriptListRecord list{buffer, 4, 0, 4};
    Call<void>("Sprite_GetOutlinePath", sprite, 1, &list);
    EXPECT_EQ(list.size, 3);
    EXPECT_EQ(list.data, buffer);
    EXPECT_EQ(Xy(buffer[1]), Xy({1, 0}));
    EXPECT_EQ(Xy(buffer[2]), Xy({0, 1}));

    // Too small: the record points at storage of its own, handed over.
    SpritePoint small[1] = {};
    ScriptListRecord tight{small, 1, 0, 1};
    Call<void>("Sprite_GetOutlinePath", sprite, 1, &tight);
    EXPECT_EQ(tight.size, 3);
    // Stops the test if the status differs, since data may be read as a LabeledBlob only once the
    // record is marked adopted. The test then has to release the blob.
    ASSERT_EQ(tight.status, kBindingArrayAdopted);
    auto* blob = static_cast<LabeledBlob*>(tight.data);
    EXPECT_EQ(Xy(static_cast<const SpritePoint*>(blob->data)[2]), Xy({0, 1}));
    LabeledBlob_Release(blob);

    // The size of 2 matches neither path's count, 0 or 3, so a list rewritten before the raise
    // would show.
    ScriptListRecord bad{buffer, 4, 0, 2};
    EXPECT_EQ(RaisedClass("Sprite_GetOutlinePath", sprite, 5, &bad), "System.IndexOutOfRangeException");
    EXPECT_EQ(bad.size, 2);  // the list handed back as it was

    // The view points straight at the sprite's own storage, with no copy. A bad index clears it to
    // null and 0, whereas the list above keeps what it had.
    ScriptArraySpan view{nullptr, -1};
    Call<void>("Sprite_GetOutlinePathView", sprite, 1, &view);
    EXPECT_EQ(view.data, sprite->outlines[1].data);
    EXPECT_EQ(view.count, 3);
    EXPECT_EQ(RaisedClass("Sprite_GetOutlinePathView", sprite, -1, &view), "System.IndexOutOfRangeException");
    EXPECT_EQ(view.data, nullptr);
    EXPECT_EQ(view.count, 0);
}

TEST_F(SpriteOutlineCallsTest, PathsAreResizedAndReplacedRelativeToThePivot) {
    Call<void>("Sprite_SetOutlinePathCount", sprite, 3);
    ASSERT_EQ(sprite->outlines.count, 3u);
    EXPECT_EQ(sprite->outlines[2].count, 0u);
    Call<void>("Sprite_SetOutlinePathCount", sprite, -1);  // no size: unchanged
    EXPECT_EQ(sprite->outlines.count, 3u);

    std::vector<SpritePoint> points = {{10, 5}, {20, 5}, {10, 10}};
    // Path 0 exists, so the count alone causes the raise: 2 is just below the smallest count
    // accepted here, the 3 used further down.
    for (int32_t count : {2, 0, -3}) {
        ScriptArraySpan few{points.data(), count};
        EXPECT_EQ(RaisedClass("Sprite_SetOutlinePath", sprite, &few, 0), "System.ArgumentException") << count;
    }
    // Counts from SetUp on, so neither the refused paths nor the two path-count calls above
    // registered a change.
    EXPECT_EQ(changes->Take(), 0);
    ScriptArraySpan three{points.data(), 3};
    Call<void>("Sprite_SetOutlinePath", sprite, &three, 2);
    ASSERT_EQ(sprite->outlines[2].count, 3u);
    // Each point is stored as (point - pivot * rect size) / pixelsToUnits: (20, 5) gives ((20 -
    // 10) / 10, (5 - 5) / 10) = (1, 0), and (10, 10) gives (0, 0.5).
    EXPECT_EQ(Xy(sprite->outlines[2][1]), Xy({1, 0}));
    EXPECT_EQ(Xy(sprite->outlines[2][2]), Xy({0, 0.5f}));
    {
        LogCapture log;
        Call<void>("Sprite_SetOutlinePath", sprite, &three, 3);  // past the paths: logged, nothing stored
        EXPECT_EQ(log.Count(), 1u);
    }
    Call<void>("Sprite_SetOutlinePathCount", sprite, 1);
    EXPECT_EQ(sprite->outlines.count, 1u);
}

TEST_F(SpriteOutlineCallsTest, TheObjectListStaysFreeOfDuplicates) {
    EngineObject* a = NewObject();
    EngineObject* b = NewObject();
    EngineObject* c = NewObject();
    for (EngineObject* object : {a, b, c}) EXPECT_TRUE(Call<bool>("Sprite_AddObject", sprite, object));
    EXPECT_EQ(changes->Take(), 3);
    EXPECT_FALSE(Call<bool>("Sprite_AddObject", sprite, a));
    EXPECT_EQ(changes->Take(), 0);
    EXPECT_TRUE(Call<bool>("Sprite_RemoveObjectAt", sprite, 1u));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{a->instanceId, c->instanceId}));
    EXPECT_EQ(changes->Take(), 1);
    // Two ids are left, so 2 is one past the end; 0xFFFFFFFF is what -1 becomes as an unsigned
    // index.
    EXPECT_FALSE(Call<bool>("Sprite_RemoveObjectAt", sprite, 2u));
    EXPECT_FALSE(Call<bool>("Sprite_RemoveObjectAt", sprite, 0xFFFFFFFFu));

    // Null is id 0, stored once.
    EXPECT_TRUE(Call<bool>("Sprite_AddObject", sprite, static_cast<EngineObject*>(nullptr)));
    EXPECT_FALSE(Call<bool>("Sprite_AddObject", sprite, static_cast<EngineObject*>(nullptr)));
    // Discards the count from the null steps, so the 0 checked below speaks for the three refused
    // calls alone.
    changes->Take();
    EXPECT_FALSE(Call<bool>("Sprite_SetObjectAt", sprite, 1u, c));  // already there, at this index
    EXPECT_FALSE(Call<bool>("Sprite_SetObjectAt", sprite, 0u, c));  // already elsewhere
    // The list now holds a, c and 0, and b was removed earlier, so the index is the only ground
    // for refusing it.
    EXPECT_FALSE(Call<bool>("Sprite_SetObjectAt", sprite, 3u, b));  // past the end
    EXPECT_EQ(changes->Take(), 0);
    EXPECT_TRUE(Call<bool>("Sprite_SetObjectAt", sprite, 2u, b));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{a->instanceId, c->instanceId, b->instanceId}));
    EXPECT_EQ(Call<int32_t>("Sprite_GetObjectCount", sprite), 3);
}

TEST_F(SpriteOutlineCallsTest, ObjectsAreCopiedUpToTheArrayLength) {
    EngineObject* a = NewObject();
    EngineObject* b = NewObject();
    const int32_t gone = 0x7FFFFF00;  // names nothing live
    for (int32_t id : {a->instanceId, gone, b->instanceId, 0, 77}) *LabeledArray_EmplaceBack(sprite->extraRefs) = id;
    ScriptObject* two = runtime->Keep(runtime->NewArray(runtime->engineObjectClass(), 2));
    // The result is the smaller of the list's and the array's length: 2 for five ids here, 5 with
    // the eight slots below.
    EXPECT_EQ(Call<int32_t>("Sprite_CopyObjects", sprite, two), 2);
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(two, 0)), a);
    EXPECT_EQ(*ScriptArray_ReferenceSlot(two, 1), nullptr);
    ScriptObject* eight = runtime->Keep(runtime->NewArray(runtime->engineObjectClass(), 8));
    EXPECT_EQ(Call<int32_t>("Sprite_CopyObjects", sprite, eight), 5);
    // The id that names nothing keeps its place as a null slot, so b lands in slot 2 and not in
    // slot 1.
    EXPECT_EQ(ManagedToNativeObject(*ScriptArray_ReferenceSlot(eight, 2)), b);
    EXPECT_EQ(Call<int32_t>("Sprite_CopyObjects", sprite, static_cast<ScriptObject*>(nullptr)), 0);
}

}  // namespace
}  // namespace orrery
