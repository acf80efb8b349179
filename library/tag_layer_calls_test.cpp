// Tags, layers and slot names as scripts use them on a started library:
// the used-slot queries, name and id lookups, an entity's tag by name, and
// the tag searches with their errors raised after the results are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bindings/objects/tag_layer_bindings.h"
#include "library/script_call_test_support.h"
#include "objects/entities/tag_layer_registry.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Checks slot names, layer names and tags through their script entry points, from plain lookups up
// to searches that fill managed arrays and lists. A collection is forced before every managed
// allocation, so an object the runtime cannot reach may vanish at the next call that allocates.
// Tests therefore hold objects with Keep or by registering the address of a local variable as a
// root. Slot tests replace the registry's names through SetSlots, while tag tests rely on names
// the registry already has, such as Player and Finish.
class TagLayerCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        runtime->SetCollectBeforeEveryAllocation(true);
        registry = TagLayerRegistry_Get();
        ASSERT_NE(registry, nullptr);
    }
    void TearDown() override {
        // Switched off before the base class tears the runtime down.
        runtime->SetCollectBeforeEveryAllocation(false);
        ScriptCallTest::TearDown();
    }
    // Replaces all slot names in the order given. An empty string makes an unused slot that still
    // takes up an index, so {"A", "", "C"} puts C at 2.
    void SetSlots(std::initializer_list<const char*> names) {
        OwningArray_Clear(registry->bitNames);
        for (const char* name : names) {
            ShortString* s = LabeledArray_EmplaceBack(registry->bitNames);
            // The new element is constructed in place before a name is assigned to it.
            new (s) ShortString();
            ShortString_AssignCString(*s, name);
        }
    }
    template <class R>
    R CallWithName(const char* entry, const char16_t* name) {
        // The view refers to this string's characters, so the string is a named local that lives
        // until the call returns.
        const std::u16string text(name);
        const ScriptStringView view = View(text);
        return Call<R>(entry, &view);
    }
    GameEntity* Entity(ScriptObject* wrapper) { return static_cast<GameEntity*>(ManagedToNativeObject(wrapper)); }
    void Tag(ScriptObject* entity, const char16_t* name) {
        const std::u16string text(name);
        const ScriptStringView view = View(text);
        Call<void>("GameEntity_SetTagByName", Entity(entity), &view);
    }
    TagLayerRegistry* registry = nullptr;
};

TEST_F(TagLayerCallsTest, EveryEntryPointIsFoundByName) {
    // Looking up each listed name must lead to that entry's own function, which would also expose
    // two entries sharing a name.
    for (const BindingEntry& entry : TagLayerBindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(TagLayerCallsTest, UsedSlotsAreCountedMaskedListedAndFound) {
    SetSlots({"A", "", "C"});
    EXPECT_EQ(Call<int32_t>("SlotNames_Count"), 3);
    EXPECT_EQ(Call<int32_t>("SlotNames_CountUsed"), 2);
    EXPECT_EQ(Call<int32_t>("NameRegistry_LastUsed"), 2);
    // Slots 0 and 2 are used, so the mask is 1 + 4 = 5.
    EXPECT_EQ(Call<uint32_t>("SlotNames_UsedMask"), 5u);
    // Searching for the empty name finds the first unused slot. The later search for "c" shows
    // that case matters.
    EXPECT_EQ(CallWithName<int32_t>("NameRegistry_FindIndex", u""), 1);
    EXPECT_EQ(CallWithName<int32_t>("NameRegistry_FindIndex", u"C"), 2);
    EXPECT_EQ(CallWithName<int32_t>("NameRegistry_FindIndex", u"c"), -1);

    uint32_t bits[4] = {};
    // The array offers room for 4 values and the call sets the length. Each used slot gives its
    // own single-bit mask, 1 << 0 and 1 << 2, not its index.
    ScriptOutArray out{bits, 4, 0};
    Call<void>("SlotNames_UsedBits", &out);
    ASSERT_EQ(out.length, 2);
    EXPECT_EQ(bits[0], 1u);
    EXPECT_EQ(bits[1], 4u);

    ScriptObject* names = runtime->Keep(Call<ScriptObject*>("SlotNames_AllUsedNames"));
    ASSERT_NE(names, nullptr);
    // Unused slots are left out, so C moves from slot 2 to element 1 and an element's position is
    // not its slot index.
    ASSERT_EQ(StandInRuntime::ArrayCapacity(names), 2u);
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(names, 0)), "A");
    EXPECT_EQ(StandInRuntime::StringUtf8(StandInRuntime::Element<ScriptObject*>(names, 1)), "C");

    ScriptStringView view{};
    Call<void>("SlotNames_NameAt", 2u, &view);
    EXPECT_EQ(TakeText(&view), "C");
    Call<void>("SlotNames_NameAt", 3u, &view);  // past the slots
    EXPECT_EQ(TakeText(&view), "");

    // Past 32 slots the mask folds slot i onto bit i mod 32.
    std::vector<std::string> many(34);
    OwningArray_Clear(registry->bitNames);
    for (size_t i = 0; i < many.size(); ++i) {
        ShortString* s = LabeledArray_EmplaceBack(registry->bitNames);
        new (s) ShortString();
        ShortString_AssignCString(*s, i == 33 ? "late" : "");
    }
    // Slot 33 folds onto bit 1, which gives 2. The last-used query does not fold and still reports
    // 33.
    EXPECT_EQ(Call<uint32_t>("SlotNames_UsedMask"), 2u);
    EXPECT_EQ(Call<int32_t>("NameRegistry_LastUsed"), 33);
    SetSlots({});
    // With no slots the answer is 0, the same as for a single name in slot 0, so a caller cannot
    // tell the two apart by this value.
    EXPECT_EQ(Call<int32_t>("NameRegistry_LastUsed"), 0);
}

TEST_F(TagLayerCallsTest, LayerAndIdNamesComeBackAsViews) {
    ScriptStringView view{};
    Call<void>("Layer_NameForIndex", 0u, &view);
    EXPECT_EQ(TakeText(&view), "Default");
    {
        LogCapture log;
        // An index past the layers gives an empty name and one log entry instead of raising an
        // error.
        Call<void>("Layer_NameForIndex", 32u, &view);
        EXPECT_EQ(TakeText(&view), "");
        EXPECT_EQ(log.Count(), 1u);
    }
    Call<void>("NameRegistry_NameForId", 6u, &view);
    EXPECT_EQ(TakeText(&view), "Player");
    Call<void>("NameRegistry_NameForId", 4u, &view);  // no tag 4
    EXPECT_EQ(TakeText(&view), "");
    EXPECT_EQ(CallWithName<int32_t>("Tag_IdForName", u"Player"), 6);
    EXPECT_EQ(CallWithName<int32_t>("NameRegistry_IdForName", u"2D"), 5);
    // "2" is neither accepted as the beginning of "2D" nor read as the number of a tag.
    EXPECT_EQ(CallWithName<int32_t>("NameRegistry_IdForName", u"2"), -1);
}

TEST_F(TagLayerCallsTest, AnEntitysTagIsSetAndComparedByName) {
    ScriptObject* entity = NewEntity(u"hero");
    // The root is the address of the local variable, so it has to be removed before the variable
    // goes out of scope.
    runtime->AddRoot(&entity);
    Tag(entity, u"Player");
    EXPECT_EQ(Entity(entity)->tag, 6u);
    // The search returns the entity's existing managed object, not a second wrapper for it.
    EXPECT_EQ(CallWithName<ScriptObject*>("Tag_FindFirstEntity", u"Player"), entity);
    const std::u16string player(u"Player"), other(u"Finish"), unknown(u"NoSuchTag");
    // Comparing with a tag name that does not exist answers false, just as a different existing
    // tag does.
    for (const auto& [name, equal] : {std::pair{&player, true}, std::pair{&other, false}, std::pair{&unknown, false}}) {
        const ScriptStringView view = View(*name);
        EXPECT_EQ(Call<bool>("GameEntity_CompareTagName", Entity(entity), &view), equal);
    }
    const int32_t six = 6, two = 2;
    // The id is passed by address, so it needs a variable and cannot be a literal.
    EXPECT_TRUE(Call<bool>("GameEntity_CompareTagId", Entity(entity), &six));
    EXPECT_FALSE(Call<bool>("GameEntity_CompareTagId", Entity(entity), &two));
    // An unknown name stores nothing.
    Tag(entity, u"NoSuchTag");
    EXPECT_EQ(Entity(entity)->tag, 6u);
    Call<void>("GameEntity_SetLayer", Entity(entity), 5);
    EXPECT_EQ(Entity(entity)->layer, 5);
    runtime->RemoveRoot(&entity);
}

TEST_F(TagLayerCallsTest, TagSearchesFindTheListedEntitiesAndRaiseAfterWriting) {
    ScriptObject* a = NewEntity(u"a");
    // Rooted before the second entity is made, since that allocation runs a collection.
    runtime->AddRoot(&a);
    ScriptObject* b = NewEntity(u"b");
    runtime->AddRoot(&b);
    Tag(a, u"Finish");
    Tag(b, u"Finish");

    ScriptObject* found = runtime->Keep(CallWithName<ScriptObject*>("Tag_FindAllEntities", u"Finish"));
    ASSERT_EQ(StandInRuntime::ArrayCapacity(found), 2u);
    std::vector<EngineObject*> natives{ManagedToNativeObject(StandInRuntime::Element<ScriptObject*>(found, 0)),
                                       ManagedToNativeObject(StandInRuntime::Element<ScriptObject*>(found, 1))};
    // The results are searched rather than compared by position, because the test does not depend
    // on the order in which tagged entities are listed.
    EXPECT_NE(std::find(natives.begin(), natives.end(), Entity(a)), natives.end());
    EXPECT_NE(std::find(natives.begin(), natives.end(), Entity(b)), natives.end());
    ScriptObject* first = CallWithName<ScriptObject*>("Tag_FindFirstEntity", u"Finish");
    EXPECT_TRUE(first == a || first == b);

    // A tag that lists nobody gives an empty array, not null.
    ScriptObject* none = runtime->Keep(CallWithName<ScriptObject*>("Tag_FindAllEntities", u"StartPoint"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(StandInRuntime::ArrayCapacity(none), 0u);
    // Where the search for all gives an empty array, the search for one gives null.
    EXPECT_EQ(CallWithName<ScriptObject*>("Tag_FindFirstEntity", u"StartPoint"), nullptr);

    // The list form writes, then raises for the unknown tag with its name.
    ScriptObject* list = runtime->Keep(runtime->NewObject(runtime->listClass()));
    // These references point into the managed list itself, so they show what later calls do to it
    // without being read again.
    auto& version = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListVersionOffset);
    auto& size = *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(list) + kManagedListSizeOffset);
    const std::u16string finish(u"Finish"), noSuch(u"NoSuchTag"), empty;
    ScriptStringView view = View(finish);
    Call<void>("Tag_FindAllEntitiesIntoList", &view, list);
    EXPECT_EQ(size, 2);
    const int32_t before = version;
    view = View(noSuch);
    const std::string message = Raised("Tag_FindAllEntitiesIntoList", &view, list);
    EXPECT_NE(message.find("NoSuchTag"), std::string::npos) << message;
    // The failed search has already emptied the two earlier results and raised the version by one
    // when the error arrives, so a caller that catches it finds a cleared list, not the old
    // contents.
    EXPECT_EQ(size, 0);
    EXPECT_EQ(version, before + 1);

    // A null list raises first, before the empty-name error.
    view = View(empty);
    // Both arguments are wrong here, so the class of the error shows which check comes first.
    EXPECT_EQ(RaisedClass("Tag_FindAllEntitiesIntoList", &view, static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("Tag_FindAllEntitiesIntoList", &view, list), "System.ArgumentException");
    EXPECT_EQ(RaisedClass<int32_t>("Tag_IdForName", &view), "System.ArgumentException");
    // A very long unknown name is carried whole.
    const std::u16string longName(5000, u'x');
    view = View(longName);
    // All 5000 characters must appear in the message, which a fixed-size message buffer would cut
    // short.
    EXPECT_NE(Raised("Tag_FindFirstEntity", &view).find(std::string(5000, 'x')), std::string::npos);
    runtime->RemoveRoot(&a);
    runtime->RemoveRoot(&b);
}

}  // namespace
}  // namespace orrery
