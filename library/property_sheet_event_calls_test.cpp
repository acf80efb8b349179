// A property sheet's events, recorded commands, event name, flags, fields and
// systems as scripts reach them on a started library.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "components/properties/command_recorder.h"
#include "components/properties/compact_property_table.h"
#include "components/properties/property_sheet_asset.h"
#include "components/properties/property_sheet_component.h"
#include "components/properties/property_sheet_operations.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "scripting/native_object_wrapper.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Exercises the sheet entry points by script name and then reads the native sheet, its streams and
// its flags directly to see what each call did. The fixture owns one sheet, one asset and a table
// with one row; a fresh sheet has no asset link, so a test that wants commands recorded calls
// LinkAsset first. Recorded commands are read back as 32-bit words from the current stream, and
// change notifications are counted from the moment CountChanges is called. The event seed
// generator is global, so it is saved before each test and put back afterwards.
class PropertySheetEventCallsTest : public ScriptCallTest {
protected:
    // The base set-up runs first because it starts the library in which these objects are made.
    void SetUp() override {
        ScriptCallTest::SetUp();
        sheet = PropertySheetComponent_New();
        asset = PropertySheetAsset_New();
        table = CompactPropertyTable_New(3, 1);
        // Made as a script gets its rows, so the call path takes it.
        row = CompactPropertyRow_Create(table, kCompactPropertyRowLabel);
        // Some tests restart the generator from its fixed start; without this copy their draws
        // would carry over into later tests.
        savedGenerator = g_eventSeedGenerator;
    }
    // Takes things down in reverse: the counter stops before the sheet goes, the row goes before
    // the table it was created from, and the library stops last because the destroy calls still
    // need it.
    void TearDown() override {
        counter.reset();
        g_eventSeedGenerator = savedGenerator;
        CompactPropertyRow_Destroy(row, kCompactPropertyRowLabel);
        Object_Destroy(sheet);
        Object_Destroy(asset);
        Object_Destroy(table);
        ScriptCallTest::TearDown();
    }
    // The current stream's bytes as 32-bit words.
    std::vector<uint32_t> StreamWords() const {
        // Follows the sheet's currentStream, so the same call reads another stream once a test
        // switches it.
        const CommandByteStream& bytes = PropertySheet_CurrentStream(sheet)->bytes;
        // A size that is not a multiple of four loses its last bytes here, so a test of an exact
        // record length relies on records made of whole words.
        std::vector<uint32_t> words(bytes.size / 4);
        // An empty stream may have no buffer, and memcpy must not be given a null pointer even for
        // zero bytes.
        if (!words.empty()) std::memcpy(words.data(), bytes.data, words.size() * 4);
        return words;
    }
    static EngineObject* Native(ScriptObject* wrapper) { return ManagedToNativeObject(wrapper); }
    // Sets both things recording depends on: a link to the asset and a system index that is not
    // negative. With either one missing, the events and float commands below leave the stream as
    // it was. The sheet only points into the asset, which the fixture still owns.
    void LinkAsset(int32_t systemIndex) {
        sheet->assetLink = &asset->link;
        sheet->systemIndex = systemIndex;
    }

    PropertySheetComponent* sheet = nullptr;
    // The change notifications of one class from here to the end of the test.
    ScopedChangeCounter& CountChanges(uint32_t classIndex) {
        // Emplacing ends an earlier counter before the new one starts, so at most one runs. The
        // returned reference is good until the next CountChanges or TearDown.
        counter.emplace(classIndex);
        return *counter;
    }
    // Optional because a counter has to start in the middle of a test, after the set-up changes
    // that should not be counted.
    std::optional<ScopedChangeCounter> counter;
    PropertySheetAsset* asset = nullptr;
    CompactPropertyTable* table = nullptr;
    CompactPropertyRow* row = nullptr;
    EventSeedGenerator savedGenerator{};
};

// The sequence the generator's published description lists for its seed.
TEST_F(PropertySheetEventCallsTest, DefaultEventsReseedWithThePublishedXorshiftSequence) {
    const uint32_t published[10] = {3701687786u, 458299110u,  2500872618u, 3633119408u, 516391518u,
                                    2377269574u, 2599949379u, 717229868u,  137866584u,  395339113u};
    // A known start makes the draws predictable; otherwise they would depend on how many seeds had
    // been drawn before this test.
    g_eventSeedGenerator = kEventSeedGeneratorStart;
    sheet->flags = kSheetFlagReseed;
    const int32_t defaultEvent = g_sheetDefaultEventNameId;
    // An id of -1 stands for no name, and then sending the event below would prove nothing about
    // the default event.
    ASSERT_NE(defaultEvent, -1);
    for (uint32_t value : published) {
        // The cast gives the argument the row pointer's type; a bare nullptr would be passed as a
        // nullptr_t. Each send draws exactly one seed, so ten sends walk through the ten listed
        // values in order.
        Call<void>("PropertySheet_SendEvent", sheet, defaultEvent, static_cast<CompactPropertyRow*>(nullptr));
        EXPECT_EQ(Call<uint32_t>("PropertySheet_GetSeed", sheet), value);
    }
    EXPECT_TRUE(StreamWords().empty());  // no asset link: nothing recorded

    // Another event, or the flag clear, leaves the seed.
    Call<void>("PropertySheet_SendEvent", sheet, defaultEvent + 1, static_cast<CompactPropertyRow*>(nullptr));
    // The sheet goes back to the default event with only the flag missing, so each of the two
    // sends fails one condition for reseeding.
    sheet->flags = 0;
    Call<void>("PropertySheet_SendEvent", sheet, defaultEvent, static_cast<CompactPropertyRow*>(nullptr));
    // Still the tenth value: neither of the last two sends drew from the generator.
    EXPECT_EQ(sheet->seed, published[9]);
}

// An event record is the word 1, the event's id, the number of attribute words, and then those
// words. The row stands for its table, so all three table words are copied.
TEST_F(PropertySheetEventCallsTest, AnEventRecordCarriesTheWholeTableOfItsRow) {
    LabeledArray_PushBack(table->words, 0xA1u);
    LabeledArray_PushBack(table->words, 0xB2u);
    LabeledArray_PushBack(table->words, 0xC3u);
    LinkAsset(0);
    // Counting starts before the first send, so the zero below covers both sends.
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    Call<void>("PropertySheet_SendEvent", sheet, 17, row);
    EXPECT_EQ(StreamWords(), (std::vector<uint32_t>{1, 17, 3, 0xA1, 0xB2, 0xC3}));
    Call<void>("PropertySheet_SendEvent", sheet, 18, static_cast<CompactPropertyRow*>(nullptr));
    // Records are appended: six words for the first event and three for the second make nine. The
    // second one starts at word 6 with its type, and word 8 is its attribute count, 0 because no
    // row was given.
    EXPECT_EQ(StreamWords().size(), 9u);
    EXPECT_EQ(StreamWords()[6], 1u);
    EXPECT_EQ(StreamWords()[8], 0u);
    EXPECT_EQ(changes.Take(), 0);
    // Unlike a float command, an event leaves no mark in the flags.
    EXPECT_EQ(sheet->flags, 0u);

    // The other stream when it is current; none without systems.
    sheet->currentStream = 1;
    // A negative index means the sheet has no systems, although its asset link is still set.
    sheet->systemIndex = -1;
    Call<void>("PropertySheet_SendEvent", sheet, 17, row);
    // This reads stream 1; the nine words recorded earlier are in stream 0 and do not show here.
    EXPECT_TRUE(StreamWords().empty());
}

// A float command is the word 0, the id and the float's bits, with no count word because its
// length is fixed.
TEST_F(PropertySheetEventCallsTest, AFloatCommandIsTwelveBytesAndSetsOnlyItsFlag) {
    // Two unrelated flags are set beforehand, so a recording that overwrote the flags instead of
    // adding its own bit would be noticed.
    sheet->flags = kSheetFlagB4 | kSheetFlagReseed;
    LinkAsset(2);
    CommandRecorder_RecordFloat(sheet, 2.5f, 42);
    const std::vector<uint32_t> words = StreamWords();
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 42u);
    float value;
    // The float was stored bit for bit, so it is copied out of the word rather than converted from
    // its integer value.
    std::memcpy(&value, &words[2], 4);
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(sheet->flags, kSheetFlagB4 | kSheetFlagReseed | kSheetFlagFloatRecorded);

    // With the flags at zero, a refused command that still set its flag would show at the end.
    sheet->flags = 0;
    CommandRecorder_RecordFloat(sheet, 1.0f, 0);  // id 0 records nothing
    sheet->systemIndex = -1;
    CommandRecorder_RecordFloat(sheet, 1.0f, 5);
    // The index is made valid again before the link is removed, so each refused call breaks one
    // condition only.
    sheet->systemIndex = 2;
    sheet->assetLink = nullptr;
    CommandRecorder_RecordFloat(sheet, 1.0f, 5);
    // Still the three words of the first command; none of the refused ones left a partial record.
    EXPECT_EQ(StreamWords().size(), 3u);
    EXPECT_EQ(sheet->flags, 0u);
}

// Walks the order of precedence: a name set on the sheet wins, then the linked asset's default,
// then the library's default event.
TEST_F(PropertySheetEventCallsTest, TheEventNameComesFromTheOverrideTheAssetOrTheDefault) {
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    EXPECT_EQ(Call<int32_t>("PropertySheet_GetEventName", sheet), g_sheetDefaultEventNameId);
    // The call fills this view; it starts empty and is reused for each later text.
    ScriptStringView text{nullptr, 0};
    Call<void>("PropertySheet_GetEventNameText", sheet, &text);
    EXPECT_EQ(TakeText(&text), "Event");

    NameId_FromText(&asset->defaultEventNameId, "OnAssetEvent");
    // Linking alone changes the answer, since the sheet has no name of its own yet.
    LinkAsset(0);
    EXPECT_EQ(Call<int32_t>("PropertySheet_GetEventName", sheet), asset->defaultEventNameId);
    EXPECT_EQ(Native(Call<ScriptObject*>("PropertySheet_GetAsset", sheet)), asset);

    const std::u16string name = u"OnScriptEvent";
    const ScriptStringView view = View(name);
    Call<void>("PropertySheet_SetEventNameText", sheet, &view);
    EXPECT_EQ(Call<int32_t>("PropertySheet_GetEventName", sheet), PropertyId_FromName("OnScriptEvent"));
    Call<void>("PropertySheet_GetEventNameText", sheet, &text);
    EXPECT_EQ(TakeText(&text), "OnScriptEvent");
    // The flag, not the name's value, is what makes the sheet's own name count, which is why a
    // later name of -1 still hides the asset's.
    EXPECT_NE(sheet->flags & kSheetFlagEventNameOverride, 0u);
    // One for the text setter; the getters and the direct writes to the fields notify nobody.
    EXPECT_EQ(changes.Take(), 1);

    const ScriptStringView none{nullptr, 0};
    Call<void>("PropertySheet_SetEventNameText", sheet, &none);
    // An empty text is stored as the name -1 and still overrides: the answer does not fall back to
    // the asset's "OnAssetEvent".
    EXPECT_EQ(Call<int32_t>("PropertySheet_GetEventName", sheet), -1);
    Call<void>("PropertySheet_SetEventName", sheet, 77);
    EXPECT_EQ(Call<int32_t>("PropertySheet_GetEventName", sheet), 77);
    // Take starts the count again, so this is the empty text and the id 77, without the earlier
    // notification.
    EXPECT_EQ(changes.Take(), 2);

    sheet->assetLink = nullptr;
    EXPECT_EQ(Call<ScriptObject*>("PropertySheet_GetAsset", sheet), nullptr);
    Call<void>("PropertySheet_GetEmptyText", static_cast<void*>(sheet), static_cast<void*>(nullptr), &text);
    EXPECT_EQ(text.length, 0);
    // An empty text still comes with a pointer that is not null, so a caller must go by the length
    // to tell that it is empty.
    EXPECT_NE(text.data, nullptr);
}

TEST_F(PropertySheetEventCallsTest, FlagsAndFieldsNotifyOnlyWhereTheyShould) {
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    // A byte of 2 turns the flag on, and only its own bit: the value is treated as true or false,
    // not stored as bits.
    Call<void>("PropertySheet_SetFlag4", sheet, uint8_t{2});
    EXPECT_EQ(sheet->flags, kSheetFlagB4);
    EXPECT_TRUE(Call<bool>("PropertySheet_GetFlag4", sheet));
    Call<void>("PropertySheet_SetFlag4", sheet, uint8_t{0});
    EXPECT_EQ(changes.Take(), 0);
    Call<void>("PropertySheet_SetReseedOnDefaultEvent", sheet, uint8_t{1});
    EXPECT_TRUE(Call<bool>("PropertySheet_GetReseedOnDefaultEvent", sheet));
    // This setter notifies, while the one for flag 4 just above does not.
    EXPECT_EQ(changes.Take(), 1);
    // Takes no value, so it can only set the flag. The exact comparison that follows also shows
    // that flag 4 was cleared.
    Call<void>("PropertySheet_SetFlag5", sheet);
    EXPECT_EQ(sheet->flags, kSheetFlagReseed | kSheetFlagB5);
    // Flag 3 is the read-only bit. The test sets it directly on the sheet to see the getter
    // change.
    EXPECT_FALSE(Call<bool>("PropertySheet_GetFlag3", sheet));
    sheet->flags |= kSheetFlagReadOnly;
    EXPECT_TRUE(Call<bool>("PropertySheet_GetFlag3", sheet));
    Call<void>("PropertySheet_SetFieldA", sheet, 1.25f);
    EXPECT_EQ(Call<float>("PropertySheet_GetFieldA", sheet), 1.25f);
    sheet->fieldB = 3.5f;
    EXPECT_EQ(Call<float>("PropertySheet_GetFieldB", sheet), 3.5f);
    // Covers SetFlag5 and SetFieldA; neither notifies.
    EXPECT_EQ(changes.Take(), 0);
    Call<void>("PropertySheet_SetFieldC", sheet, -6);
    EXPECT_EQ(Call<int32_t>("PropertySheet_GetFieldC", sheet), -6);
    // Field C is the one field setter here that notifies.
    EXPECT_EQ(changes.Take(), 1);
}

// The sheet's systemIndex is its slot in every system's tables. With slot 1, the vector is floats
// 3 to 5 of a table and the count is its second entry.
TEST_F(PropertySheetEventCallsTest, SystemQueriesReadTheSheetsSlotOfKindOneSystems) {
    // A sheet with neither systems nor an asset link answers false instead of failing.
    EXPECT_FALSE(Call<bool>("PropertySheet_AnySystemFlagClear", sheet));
    const SheetSystemDescriptor counted{1, PropertyId_FromName("Sparks")};
    const SheetSystemDescriptor other{2, PropertyId_FromName("Smoke")};
    SheetSystemRuntimeState tables;
    LabeledArray_Init(tables.vectors, 1);
    LabeledArray_Init(tables.counts, 1);
    // Two slots of three floats. Slot 0 is all zeros, so reading the wrong slot would not give 1,
    // 2, 3.
    for (float v : {0.f, 0.f, 0.f, 1.f, 2.f, 3.f}) LabeledArray_PushBack(tables.vectors, v);
    for (uint32_t c : {10u, 20u}) LabeledArray_PushBack(tables.counts, c);
    tables.tableField = 0;
    // Left as constructed, without tables, so system c has to answer from its fallback count.
    SheetSystemRuntimeState unused;
    SheetSystem a, b, c;
    a.descriptor = &counted;
    a.state = &tables;
    b.descriptor = &other;
    b.state = &tables;
    b.stateFlag = 0;  // not kind 1: never asked
    c.descriptor = &counted;
    c.state = &unused;
    c.fallbackCount = 7;
    for (SheetSystem* system : {&a, &b, &c}) LabeledArray_PushBack(sheet->systems, system);
    LinkAsset(1);

    // System b's flag is already clear, so true here would mean that systems of the other kind
    // were asked as well.
    EXPECT_FALSE(Call<bool>("PropertySheet_AnySystemFlagClear", sheet));
    c.stateFlag = 0;
    EXPECT_TRUE(Call<bool>("PropertySheet_AnySystemFlagClear", sheet));
    // System a gives slot 1 of its counts, 20, and c gives its fallback, 7. Had b been included,
    // its tables would have added another 20.
    EXPECT_EQ(Call<uint32_t>("PropertySheet_SumSystemCounts", sheet), 20u + 7u);

    float out[3];
    Call<void>("PropertySheet_GetSystemVector", sheet, counted.nameId, out);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], 3.0f);
    // The fill pattern shows whether the default is really written, rather than left over from the
    // call before.
    std::memset(out, 0xCD, sizeof out);
    Call<void>("PropertySheet_GetSystemVector", sheet, PropertyId_FromName("Nothing"), out);
    EXPECT_EQ(std::memcmp(out, kSheetDefaultVector, sizeof out), 0);
    // A slot beyond a system's tables reads the default and counts nothing.
    sheet->systemIndex = 5;
    Call<void>("PropertySheet_GetSystemVector", sheet, counted.nameId, out);
    EXPECT_EQ(std::memcmp(out, kSheetDefaultVector, sizeof out), 0);
    // Slot 5 is beyond a's two counts, so a adds 0, while c's fallback does not depend on the
    // slot.
    EXPECT_EQ(Call<uint32_t>("PropertySheet_SumSystemCounts", sheet), 7u);
    // The test set these arrays up itself, so it also frees them.
    LabeledArray_FreeAndReset(tables.vectors);
    LabeledArray_FreeAndReset(tables.counts);
}

TEST_F(PropertySheetEventCallsTest, InvokeSendsTheSheetsOwnEventWithoutAttributes) {
    g_eventSeedGenerator = kEventSeedGeneratorStart;
    // The reseed flag is on from the start, so the seed shows which of the later invocations sent
    // the default event.
    sheet->flags = kSheetFlagReseed;
    // No systems: nothing recorded, but the default event still reseeds.
    EXPECT_FALSE(Call<bool>("PropertySheet_Invoke", sheet));
    EXPECT_TRUE(StreamWords().empty());
    // The first value drawn from the fixed start. Reseeding does not depend on anything being
    // recorded.
    EXPECT_EQ(sheet->seed, 3701687786u);

    LinkAsset(0);
    NameId_FromText(&asset->defaultEventNameId, "OnAssetEvent");
    EXPECT_TRUE(Call<bool>("PropertySheet_Invoke", sheet));
    // The event goes out without a row, so its attribute count is 0 and the record ends there.
    EXPECT_EQ(StreamWords(), (std::vector<uint32_t>{1, static_cast<uint32_t>(asset->defaultEventNameId), 0}));
    EXPECT_EQ(sheet->seed, 3701687786u);  // the asset's name is not the default event
    Call<void>("PropertySheet_SetEventName", sheet, 91);
    EXPECT_TRUE(Call<bool>("PropertySheet_Invoke", sheet));
    // Two records of three words each; word 4 is the id in the second, now the sheet's own name 91
    // instead of the asset's.
    EXPECT_EQ(StreamWords().size(), 6u);
    EXPECT_EQ(StreamWords()[4], 91u);
}

TEST_F(PropertySheetEventCallsTest, TheEngineSwitchIsStoredAsZeroOrOneWithoutNotification) {
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    // Pairs of the byte passed and the value stored: 2 and 255 both become 1, and 0 stays 0.
    for (const auto& [byte, stored] : {std::pair{uint8_t{2}, 1}, {uint8_t{0}, 0}, {uint8_t{255}, 1}}) {
        Call<void>("PropertySheet_SetEngineSwitch", sheet, byte);
        // The conversion to int makes a failure print a number; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(sheet->engineSwitch, stored) << int{byte};
    }
    EXPECT_EQ(changes.Take(), 0);
}

TEST_F(PropertySheetEventCallsTest, ReinitialisingDropsTheRecordingReseedsAndNotifiesOnce) {
    LinkAsset(0);
    // Puts a command in stream 0 and sets the recorded-float flag, so both have something to lose.
    CommandRecorder_RecordFloat(sheet, 1.0f, 5);
    // The event goes to the other stream, because both must be emptied and not only the current
    // one.
    sheet->currentStream = 1;
    Call<void>("PropertySheet_SendEvent", sheet, 17, static_cast<CompactPropertyRow*>(nullptr));
    sheet->flags |= kSheetFlagB4;
    ASSERT_NE(sheet->streams[0]->bytes.size, 0u);
    ASSERT_NE(sheet->streams[1]->bytes.size, 0u);
    // The next seed is predicted on a copy, so the global generator has not moved when the sheet
    // draws from it.
    EventSeedGenerator expected = g_eventSeedGenerator;
    const uint32_t nextSeed = EventSeedGenerator_Next(&expected);
    // Starts after the recording, so that only Reinitialize is counted.
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));

    Call<void>("PropertySheet_Reinitialize", sheet);
    EXPECT_EQ(sheet->streams[0]->bytes.size, 0u);
    EXPECT_EQ(sheet->streams[1]->bytes.size, 0u);
    EXPECT_EQ(sheet->currentStream, 0);
    EXPECT_EQ(sheet->flags, kSheetFlagB4);  // only the recorded-float bit goes
    // The reseed flag is not set here: Reinitialize draws a new seed without it.
    EXPECT_EQ(sheet->seed, nextSeed);
    EXPECT_EQ(changes.Take(), 1);
    // The sheet records again after it.
    Call<void>("PropertySheet_SendEvent", sheet, 17, static_cast<CompactPropertyRow*>(nullptr));
    // Read from stream 0, which Reinitialize made current again, and it holds only the new record.
    EXPECT_EQ(StreamWords(), (std::vector<uint32_t>{1, 17, 0}));
}

TEST_F(PropertySheetEventCallsTest, TheThirtySixByteQueryWritesItsRecordBeforeItsError) {
    const int32_t speed = PropertyId_FromName("Speed");
    const int32_t pose = PropertyId_FromName("Pose");
    // Properties get their positions in the order they are added: speed is 0 and pose is 1, the
    // first field of the records expected below.
    PropertySheetComponent_AddProperty(sheet, speed, SheetKind(SheetPropertyKind::Float));
    PropertySheetComponent_AddProperty(sheet, pose, SheetKind(SheetPropertyKind::Matrix));
    const float quarter = 0.25f;
    Call<void>("PropertySheet_SetFloat", sheet, speed, quarter);
    Call<void>("PropertySheet_SetMatrix", sheet, pose, kSheetIdentityMatrix);
    // The record holds values as raw words, so the expected ones are taken from the floats' bits.
    uint32_t quarterWord, one;
    std::memcpy(&quarterWord, &quarter, 4);
    std::memcpy(&one, &kSheetIdentityMatrix[0], 4);
    struct Case {
        int32_t id;
        SheetPropertyRecord36 expected;
    };
    // The last field is the value's length in words, 1 for the float and 16 for the matrix. The
    // four value words hold 0.25 and zeros for speed, and 1, 0, 0, 0 for pose, which is how the
    // identity matrix begins.
    for (const Case& c : {Case{speed, {0, 1, 0, 1, {quarterWord, 0, 0, 0}, 1}},
                          Case{pose, {1, 14, 1, 1, {one, 0, 0, 0}, 16}}}) {
        SheetPropertyRecord36 out;
        // The comparison covers the whole record, so a field the call left unwritten would keep
        // the pattern and fail.
        std::memset(&out, 0xCD, sizeof out);
        Call<void>("PropertySheet_QueryRecord36", sheet, c.id, &out);
        EXPECT_EQ(std::memcmp(&out, &c.expected, sizeof out), 0) << c.id;
    }

    SheetPropertyRecord36 out;
    std::memset(&out, 0xCD, sizeof out);
    EXPECT_EQ(RaisedClass("PropertySheet_QueryRecord36", sheet, 12345, &out), "System.ArgumentException");
    // Even when the id is unknown the record is overwritten first, with -1 as the position and
    // zeros for the rest, so a script that catches the error never sees its old contents.
    const SheetPropertyRecord36 none{-1, 0, 0, 0, {0, 0, 0, 0}, 0};
    EXPECT_EQ(std::memcmp(&out, &none, sizeof out), 0);
    // The id is valid here, so the error comes from the null record alone.
    EXPECT_EQ(RaisedClass("PropertySheet_QueryRecord36", sheet, speed, static_cast<SheetPropertyRecord36*>(nullptr)),
              "System.NullReferenceException");
}

// The value's size comes from the property's kind, not from the caller, so the argument must point
// to at least that much: three floats for a Vector3.
TEST_F(PropertySheetEventCallsTest, ApplyWritesAPlainValueOrRaisesWithTheSheetUnchanged) {
    const int32_t position = PropertyId_FromName("Position");
    const int32_t curve = PropertyId_FromName("Falloff");
    PropertySheetComponent_AddProperty(sheet, position, SheetKind(SheetPropertyKind::Vector3));
    PropertySheetComponent_AddProperty(sheet, curve, SheetKind(SheetPropertyKind::Curve));
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    const float value[3] = {1.5f, -2.0f, 8.0f};
    Call<void>("PropertySheet_ApplyWithError", sheet, position, static_cast<const void*>(value));
    float read[3] = {};
    Call<void>("PropertySheet_GetVector3", sheet, position, read);
    EXPECT_EQ(std::memcmp(read, value, sizeof read), 0);
    // Applying a value also marks the property as overridden; position was added first, so its
    // mark is entry 0.
    EXPECT_EQ(sheet->overridden.data[0], 1);
    EXPECT_EQ(changes.Take(), 1);

    // A copy of all value words, because a refused call must leave every property as it was and
    // not just the one it named.
    const std::vector<uint32_t> words(sheet->values.words.data, sheet->values.words.data + sheet->values.words.count);
    struct Refused {
        int32_t id;
        const void* argument;
        const char* raised;
    };
    // An id the sheet lacks, a curve, which cannot be written as plain words, and a null value for
    // a property that could be.
    for (const Refused& r : {Refused{12345, value, "System.ArgumentException"},
                             Refused{curve, value, "System.ArgumentException"},
                             Refused{position, nullptr, "System.NullReferenceException"}}) {
        EXPECT_EQ(RaisedClass("PropertySheet_ApplyWithError", sheet, r.id, r.argument), r.raised) << r.id;
        EXPECT_EQ(std::vector<uint32_t>(sheet->values.words.data,
                                        sheet->values.words.data + sheet->values.words.count),
                  words);
    }
    EXPECT_EQ(sheet->overridden.data[1], 0);
    // The successful call was already taken, so zero means that no refused call notified.
    EXPECT_EQ(changes.Take(), 0);
}

// The record gives the asked stream number, its size in bytes, a mark, and then the sheet's flags,
// seed and system index, which are the same whichever stream is asked.
TEST_F(PropertySheetEventCallsTest, TheTwentyFourByteQueryDescribesTheAskedStream) {
    LinkAsset(3);
    sheet->seed = 99;
    sheet->flags = kSheetFlagReseed;
    sheet->currentStream = 1;
    // Sent to stream 1 with the reseed flag on; the seed stays 99 because 17 is not expected to be
    // the default event's id.
    Call<void>("PropertySheet_SendEvent", sheet, 17, static_cast<CompactPropertyRow*>(nullptr));
    struct Case {
        int32_t stream;
        SheetStreamRecord24 expected;
    };
    // Stream 1 holds one event without attributes, three words or 12 bytes, and is the current
    // one. Numbers outside the streams, such as -1 and INT32_MAX, raise nothing: they come back as
    // given, with a size of 0.
    for (const Case& c : {Case{0, {0, 0, 0, kSheetFlagReseed, 99, 3}}, Case{1, {1, 12, 1, kSheetFlagReseed, 99, 3}},
                          Case{-1, {-1, 0, 0, kSheetFlagReseed, 99, 3}},
                          Case{INT32_MAX, {INT32_MAX, 0, 0, kSheetFlagReseed, 99, 3}}}) {
        SheetStreamRecord24 out;
        std::memset(&out, 0xCD, sizeof out);
        Call<void>("PropertySheet_QueryRecord24", sheet, c.stream, &out);
        EXPECT_EQ(std::memcmp(&out, &c.expected, sizeof out), 0) << c.stream;
    }
    EXPECT_EQ(RaisedClass("PropertySheet_QueryRecord24", sheet, 0, static_cast<SheetStreamRecord24*>(nullptr)),
              "System.NullReferenceException");
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// An asset destroyed before its sheet leaves the sheet without an asset: its
// reads answer as a sheet that never had one, nothing reads the freed asset.
TEST_F(PropertySheetEventCallsTest, AnAssetDestroyedFirstLeavesItsSheetsWithoutAnAsset) {
    asset->defaultEventNameId = 55;
    LinkAsset(0);
    // A second sheet on the same asset: destroying the asset must clear the link of each sheet
    // that uses it, not only one.
    PropertySheetComponent* other = PropertySheetComponent_New();
    other->assetLink = &asset->link;
    EXPECT_EQ(Call<int32_t>("PropertySheet_GetEventName", sheet), 55);
    Object_Destroy(asset);
    asset = PropertySheetAsset_New();  // for the fixture's teardown
    for (PropertySheetComponent* s : {sheet, other}) {
        EXPECT_EQ(s->assetLink, nullptr);
        EXPECT_EQ(Call<ScriptObject*>("PropertySheet_GetAsset", s), nullptr);
        // The answer is the library's default event and no longer 55, the destroyed asset's.
        EXPECT_EQ(Call<int32_t>("PropertySheet_GetEventName", s), g_sheetDefaultEventNameId);
    }
    // The system index is still 0, so it is the missing link alone that keeps the command out.
    CommandRecorder_RecordFloat(sheet, 1.0f, 5);
    EXPECT_TRUE(StreamWords().empty());
    Object_Destroy(other);
}

}  // namespace
}  // namespace orrery
