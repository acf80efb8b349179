// The property sheet component's typed properties as scripts reach them on a
// started library: lookups by id and kind, stores that mark a property
// overridden and notify, resources checked against their property's
// dimension, buffers bound once, and resets back to the asset's value.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <new>
#include <string>

#include "components/properties/property_sheet_asset.h"
#include "components/properties/property_sheet_component.h"
#include "components/properties/usage_flag_object.h"
#include "core/memory/memory_label.h"
#include "gfx/gpu_buffer_object.h"
#include "gfx/render_settings.h"
#include "gfx/textures/builtin_textures.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "objects/float_curve.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Gives each test a fresh sheet and a fresh asset that are not yet linked to each other. A test
// adds properties with Add, drives the library by call name, then looks through Overridden and
// Words into the sheet's own arrays, so a setter is checked by what it stored and not just by what
// its getter says.
class PropertySheetCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        sheet = PropertySheetComponent_New();
        asset = PropertySheetAsset_New();
    }
    void TearDown() override {
        // The counter is a member, so without this reset it would live on past the base TearDown,
        // until the fixture itself is destroyed.
        counter.reset();
        for (EngineObject* object : made) Object_Destroy(object);
        // The sheet goes before the asset because a test may leave assetLink pointing into the
        // asset; in this order the link never outlives its target while the sheet exists.
        Object_Destroy(sheet);
        Object_Destroy(asset);
        ScriptCallTest::TearDown();
    }
    // The same text has to give the same id on every call: the kind test adds its properties in
    // one loop and finds them again by rebuilding their names in a second.
    static int32_t Id(const char* name) {
        int32_t id = -1;
        NameId_FromText(&id, name);
        return id;
    }
    // Returns the name id, not a position in the sheet. Calls take the id as it is, while the
    // helpers below turn it into a position through IndexOf.
    int32_t Add(const char* name, SheetPropertyKind kind) {
        const int32_t id = Id(name);
        PropertySheetComponent_AddProperty(sheet, id, SheetKind(kind));
        return id;
    }
    // ids, slots and overridden are parallel arrays, so the position found here serves for all
    // three. A missing id gives -1, which Overridden and Words use as an index without checking;
    // pass them only ids that were added to the sheet.
    int32_t IndexOf(int32_t id) const {
        for (int32_t i = 0; i < sheet->propertyCount; ++i)
            if (sheet->ids.data[i] == id) return i;
        return -1;
    }
    uint8_t Overridden(int32_t id) const { return sheet->overridden.data[IndexOf(id)]; }
    // The slot is an offset counted in 32-bit words into storage that the sheet's properties
    // share. The pointer leads straight into that array, so fetch it again after adding a property
    // instead of keeping it.
    uint32_t* Words(int32_t id) { return sheet->values.words.data + sheet->slots.data[IndexOf(id)]; }
    // Makes a texture with nothing but its dimension set, which is what the resource checks look
    // at. Its memory comes from MemoryLabel_Allocate, so it is ended through Object_Destroy in
    // TearDown and must not be deleted by a test.
    GeneratedTexture* Texture(int32_t dimension) {
        void* memory = MemoryLabel_Allocate(sizeof(GeneratedTexture), alignof(GeneratedTexture), 1, __FILE__, __LINE__);
        auto* texture = new (memory) GeneratedTexture(1);
        texture->dimension = dimension;
        Object_SetTypeIndexFromClass(texture);
        Object_RegisterNewInstance(texture);
        made.push_back(texture);
        return texture;
    }
    // The native object behind a returned wrapper, read before anything
    // else can allocate.
    static EngineObject* Native(ScriptObject* wrapper) { return ManagedToNativeObject(wrapper); }

    PropertySheetComponent* sheet = nullptr;
    // Has no effect on the sheet until a test sets sheet->assetLink to the address of this asset's
    // link member.
    PropertySheetAsset* asset = nullptr;
    // Objects the fixture owns. Whatever is put here is destroyed by TearDown, so a test must not
    // destroy it as well.
    std::vector<EngineObject*> made;
    // The change notifications of one class from here to the end of the test.
    ScopedChangeCounter& CountChanges(uint32_t classIndex) {
        // emplace destroys the previous counter before building the new one, so one class is
        // counted at a time and a second call starts again from zero. The returned reference is to
        // the optional's own storage.
        counter.emplace(classIndex);
        return *counter;
    }
    // Optional because the class to count is known only once a test has its object.
    std::optional<ScopedChangeCounter> counter;
};

TEST_F(PropertySheetCallsTest, ValuesRoundTripMarkTheirOverrideAndNotifyOnce) {
    const int32_t flag = Add("_SheetFlag", SheetPropertyKind::Bool);
    const int32_t count = Add("_SheetCount", SheetPropertyKind::Int);
    const int32_t other = Add("_SheetOther", SheetPropertyKind::IntB);
    const int32_t scale = Add("_SheetScale", SheetPropertyKind::Float);
    const int32_t offset = Add("_SheetOffset", SheetPropertyKind::Vector2);
    const int32_t position = Add("_SheetPosition", SheetPropertyKind::Vector3);
    const int32_t tint = Add("_SheetTint", SheetPropertyKind::Vector4);
    const int32_t frame = Add("_SheetFrame", SheetPropertyKind::Matrix);
    // Made after the properties are added, so that nothing Add may send is part of the count.
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    LogCapture log;

    Call<void>("PropertySheet_SetBool", sheet, flag, uint8_t{2});
    EXPECT_EQ(Words(flag)[0], 1u);  // any nonzero byte is stored as 1
    EXPECT_TRUE(Call<bool>("PropertySheet_GetBool", sheet, flag));
    Call<void>("PropertySheet_SetInt", sheet, count, -7);
    Call<void>("PropertySheet_SetIntB", sheet, other, 9);
    Call<void>("PropertySheet_SetFloat", sheet, scale, 2.5f);
    EXPECT_EQ(Call<int32_t>("PropertySheet_GetInt", sheet, count), -7);
    EXPECT_EQ(Call<int32_t>("PropertySheet_GetIntB", sheet, other), 9);
    EXPECT_EQ(Call<float>("PropertySheet_GetFloat", sheet, scale), 2.5f);

    // One array serves three setters: the vector calls take its first 2, 3 and 4 floats, and the
    // read table below compares just as many.
    const float v[4] = {1.5f, -2.0f, 3.25f, 4.0f};
    float matrix[16];
    for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(i) * 0.5f;
    Call<void>("PropertySheet_SetVector2", sheet, offset, v);
    Call<void>("PropertySheet_SetVector3", sheet, position, v);
    Call<void>("PropertySheet_SetVector4", sheet, tint, v);
    Call<void>("PropertySheet_SetMatrix", sheet, frame, matrix);
    const struct {
        const char* getter;
        int32_t id;
        int count;
        const float* expected;
    } reads[] = {{"PropertySheet_GetVector2", offset, 2, v},
                 {"PropertySheet_GetVector3", position, 3, v},
                 {"PropertySheet_GetVector4", tint, 4, v},
                 {"PropertySheet_GetMatrix", frame, 16, matrix}};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.getter);
        float out[16];
        // The fill makes a getter that writes nothing fail the comparison, instead of passing on
        // values left over from the previous row.
        std::memset(out, 0xCD, sizeof(out));
        Call<void>(r.getter, sheet, r.id, out);
        // Compares count * 4 bytes, so 12 for the Vector3 and 64 for the matrix. Bytes after those
        // are not looked at.
        EXPECT_EQ(std::memcmp(out, r.expected, static_cast<size_t>(r.count) * 4), 0);
        EXPECT_EQ(Overridden(r.id), 1);
    }
    for (int32_t id : {flag, count, other, scale}) EXPECT_EQ(Overridden(id), 1);
    // One notification for each of the eight setter calls above, and none for the getters. Take
    // also empties the count, which is why the next check expects 1 and not 9.
    EXPECT_EQ(changes.Take(), 8);
    EXPECT_EQ(log.Count(), 0u);

    // Writing a value equal to the stored one still overrides and notifies.
    Call<void>("PropertySheet_SetFloat", sheet, scale, 2.5f);
    EXPECT_EQ(changes.Take(), 1);
}

// Covers three ways a lookup can go wrong: the id exists with another kind, the id is not in the
// sheet, or both match but the slot points outside the storage.
TEST_F(PropertySheetCallsTest, AWrongKindOrAMissingIdLogsAndChangesNothing) {
    const int32_t offset = Add("_SheetOffset", SheetPropertyKind::Vector2);
    const int32_t frame = Add("_SheetFrame", SheetPropertyKind::Matrix);
    const int32_t missing = Id("_SheetNotThere");
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    LogCapture log;
    Call<void>("PropertySheet_SetFloat", sheet, offset, 9.0f);
    EXPECT_EQ(Words(offset)[0], 0u);
    EXPECT_EQ(Overridden(offset), 0);
    EXPECT_EQ(changes.Take(), 0);
    ASSERT_EQ(log.Count(), 1u);
    // The recorded line tells the two reports apart: 556 is a property of another kind, 550 an id
    // the sheet does not have. Changing the line either report records breaks these checks.
    EXPECT_EQ(log.Entries()[0].line, 556);
    EXPECT_EQ(log.Entries()[0].instanceId, sheet->instanceId);

    // Getters answer their defaults, each after one logged lookup.
    float out[16];
    std::memset(out, 0xCD, sizeof(out));
    Call<void>("PropertySheet_GetMatrix", sheet, missing, out);
    EXPECT_EQ(std::memcmp(out, kSheetIdentityMatrix, sizeof(out)), 0);
    // The property exists but is a matrix, so this is the wrong-kind path again. Just the first 16
    // bytes of out are compared, as a Vector4 is four floats.
    Call<void>("PropertySheet_GetVector4", sheet, frame, out);
    EXPECT_EQ(std::memcmp(out, kSheetDefaultVector, 16), 0);
    EXPECT_EQ(Call<float>("PropertySheet_GetFloat", sheet, missing), 0.0f);
    EXPECT_FALSE(Call<bool>("PropertySheet_GetBool", sheet, missing));
    EXPECT_EQ(Call<ScriptObject*>("PropertySheet_GetObject", sheet, missing), nullptr);
    EXPECT_EQ(Call<uint64_t>("PropertySheet_GetBuffer", sheet, missing), kSheetDefaultBuffer);
    const auto entries = log.Entries();
    // One entry from the refused SetFloat and one from each of the six getters. Entry 1 is the
    // matrix read of the missing id, entry 2 the Vector4 read of the matrix property.
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(entries[1].line, 550);
    EXPECT_EQ(entries[2].line, 556);

    // A slot beyond the word storage (a damaged sheet) reads as the default
    // and takes no write.
    sheet->slots.data[IndexOf(frame)] = 1 << 30;
    Call<void>("PropertySheet_GetMatrix", sheet, frame, out);
    EXPECT_EQ(std::memcmp(out, kSheetIdentityMatrix, sizeof(out)), 0);
    Call<void>("PropertySheet_SetMatrix", sheet, frame, out);
    EXPECT_EQ(changes.Take(), 0);
}

// Adds one property of each kind in the table, then asks every query about every property, so a
// query that accepts a neighbouring kind is caught.
TEST_F(PropertySheetCallsTest, KindQueriesNeverLogAndDimensionsFollowTheKind) {
    const struct {
        SheetPropertyKind kind;
        const char* query;
        // -1 stands for no single dimension. That covers the kinds that are not resources and also
        // Resource2DOrArray, which takes two dimensions and so cannot name one.
        int32_t dimension;
    } cases[] = {
        {SheetPropertyKind::Bool, "PropertySheet_HasBool", -1},
        {SheetPropertyKind::Int, "PropertySheet_HasInt", -1},
        {SheetPropertyKind::IntB, "PropertySheet_HasIntB", -1},
        {SheetPropertyKind::Float, "PropertySheet_HasFloat", -1},
        {SheetPropertyKind::Vector2, "PropertySheet_HasVector2", -1},
        {SheetPropertyKind::Vector3, "PropertySheet_HasVector3", -1},
        {SheetPropertyKind::Vector4, "PropertySheet_HasVector4", -1},
        {SheetPropertyKind::Matrix, "PropertySheet_HasMatrix", -1},
        {SheetPropertyKind::Curve, "PropertySheet_HasCurve", -1},
        {SheetPropertyKind::Gradient, "PropertySheet_HasGradient", -1},
        {SheetPropertyKind::UsageObject, "PropertySheet_HasUsageObject", -1},
        {SheetPropertyKind::Object, "PropertySheet_HasObject", -1},
        {SheetPropertyKind::Buffer, "PropertySheet_HasBuffer", -1},
        {SheetPropertyKind::Resource2D, "PropertySheet_HasResource", 2},
        {SheetPropertyKind::ResourceArray, "PropertySheet_HasResource", 5},
        {SheetPropertyKind::Resource3D, "PropertySheet_HasResource", 3},
        {SheetPropertyKind::ResourceCube, "PropertySheet_HasResource", 4},
        {SheetPropertyKind::ResourceCubeArray, "PropertySheet_HasResource", 6},
        {SheetPropertyKind::Resource2DOrArray, "PropertySheet_HasResource", -1},
    };
    int n = 0;
    // Names are numbered by row, _SheetKind0 up to _SheetKind18. The second loop sets n back to 0
    // and walks the table in the same order, so each row meets its own property again.
    for (const auto& c : cases) Add(("_SheetKind" + std::to_string(n++)).c_str(), c.kind);
    LogCapture log;
    n = 0;
    for (const auto& c : cases) {
        const int32_t id = Id(("_SheetKind" + std::to_string(n++)).c_str());
        SCOPED_TRACE(SheetKind(c.kind));
        EXPECT_TRUE(Call<bool>(c.query, sheet, id));
        EXPECT_EQ(Call<int32_t>("PropertySheet_GetDimension", sheet, id), c.dimension);
        // Every other query of the table answers false for this property.
        for (const auto& other : cases)
            if (std::string(other.query) != c.query) {
                // Rows are told apart by the query's text, not by kind. For the Resource3D
                // property the five other resource rows are skipped, because HasResource rightly
                // answers true there.
                EXPECT_FALSE(Call<bool>(other.query, sheet, id)) << other.query;
            }
    }
    EXPECT_FALSE(Call<bool>("PropertySheet_HasFloat", sheet, Id("_SheetNotThere")));
    // A missing id gives the same -1 as a property without a single dimension, so the dimension
    // alone does not show that a property exists. The Has queries do.
    EXPECT_EQ(Call<int32_t>("PropertySheet_GetDimension", sheet, Id("_SheetNotThere")), -1);
    EXPECT_EQ(log.Count(), 0u);
}

// A refused resource must leave no trace but the log entry: no override mark, no notification and
// no stored reference. An accepted one does the reverse.
TEST_F(PropertySheetCallsTest, ResourcesMustReportTheirPropertysDimension) {
    const int32_t cube = Add("_SheetCube", SheetPropertyKind::ResourceCube);
    const int32_t slices = Add("_SheetSlices", SheetPropertyKind::ResourceArray);
    const int32_t flat = Add("_SheetFlat", SheetPropertyKind::Resource2DOrArray);
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    {
        LogCapture log;
        // The property wants dimension 4 and the texture reports 6, the two cube kinds that are
        // easiest to confuse.
        Call<void>("PropertySheet_SetResource", sheet, cube, Texture(6));
        ASSERT_EQ(log.Count(), 1u);
        const LogCapture::Entry entry = log.Entries()[0];
        // 197 is the report for a property with exactly one dimension; the two-or-array property
        // below has its own.
        EXPECT_EQ(entry.line, 197);
        EXPECT_EQ(entry.kind, 1);
        EXPECT_EQ(entry.instanceId, sheet->instanceId);
        for (const char* word : {"CubeArray", "Cube", "_SheetCube"})
            EXPECT_NE(entry.message.find(word), std::string::npos) << word;
        EXPECT_EQ(Overridden(cube), 0);
        EXPECT_EQ(changes.Take(), 0);
        EXPECT_EQ(Call<ScriptObject*>("PropertySheet_GetResource", sheet, cube), nullptr);
    }
    GeneratedTexture* array = Texture(5);
    Call<void>("PropertySheet_SetResource", sheet, slices, array);
    EXPECT_EQ(Overridden(slices), 1);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(Native(Call<ScriptObject*>("PropertySheet_GetResource", sheet, slices)), array);

    // The two-or-array property takes dimensions 2 and 5 and reports others at line 187.
    for (const auto& [dimension, accepted] : {std::pair{2, true}, {5, true}, {3, false}, {4, false}, {6, false}}) {
        SCOPED_TRACE(dimension);
        LogCapture log;
        GeneratedTexture* texture = Texture(dimension);
        Call<void>("PropertySheet_SetResource", sheet, flat, texture);
        // The count was emptied by the previous Take, so each row sees only its own call: 1 for
        // dimensions 2 and 5, 0 for 3, 4 and 6.
        EXPECT_EQ(changes.Take(), accepted ? 1 : 0);
        ASSERT_EQ(log.Count(), accepted ? 0u : 1u);
        if (accepted) {
            EXPECT_EQ(Native(Call<ScriptObject*>("PropertySheet_GetResource", sheet, flat)), texture);
        } else {
            EXPECT_EQ(log.Entries()[0].line, 187);
        }
    }
    // Null always fits.
    LogCapture log;
    // The cast gives the call a texture pointer as its argument type, where a bare nullptr would
    // be deduced as std::nullptr_t. Storing null is an override like any other, so the mark goes
    // from 0 to 1 here; it is not a reset.
    Call<void>("PropertySheet_SetResource", sheet, cube, static_cast<TextureBase*>(nullptr));
    EXPECT_EQ(Overridden(cube), 1);
    EXPECT_EQ(log.Count(), 0u);
}

// A reset clears the override mark, brings back the asset's record for that property if there is
// one, and notifies once. The cases then take away the mark, the property and the asset in turn.
TEST_F(PropertySheetCallsTest, ResetCopiesTheAssetsDefaultBackThroughATemporaryBlock) {
    const int32_t slices = Add("_SheetSlices", SheetPropertyKind::ResourceArray);
    const int32_t scale = Add("_SheetScale", SheetPropertyKind::Float);
    const int32_t never = Add("_SheetNever", SheetPropertyKind::Float);
    GeneratedTexture* shared = Texture(5);
    LabeledArray_PushBack(asset->sharedEntries, ObjectEntry{shared, 0});
    // A record names the kind and the slot it belongs to, so the slot is read from the sheet after
    // the property is added. The zeroed data ends up meaning entry 0 of the asset's shared table,
    // as the read after the reset shows.
    AssetValueRecord slicesDefault{SheetKind(SheetPropertyKind::ResourceArray), sheet->slots.data[IndexOf(slices)], {0}};
    AssetValueRecord scaleDefault{SheetKind(SheetPropertyKind::Float), sheet->slots.data[IndexOf(scale)], {0}};
    const float half = 0.5f;
    // The record holds raw bytes, so the float is copied in bit for bit.
    std::memcpy(scaleDefault.data, &half, 4);
    LabeledArray_PushBack(asset->valueRecords, slicesDefault);
    LabeledArray_PushBack(asset->valueRecords, scaleDefault);
    sheet->assetLink = &asset->link;

    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    Call<void>("PropertySheet_SetResource", sheet, slices, Texture(5));
    Call<void>("PropertySheet_SetFloat", sheet, scale, 4.0f);
    // Drops the two notifications of the setters, so the next Take counts the reset alone.
    changes.Take();
    Call<void>("PropertySheet_ResetOverride", sheet, slices);
    EXPECT_EQ(Overridden(slices), 0);
    EXPECT_EQ(changes.Take(), 1);
    EXPECT_EQ(Native(Call<ScriptObject*>("PropertySheet_GetResource", sheet, slices)), shared);
    EXPECT_EQ(Call<float>("PropertySheet_GetFloat", sheet, scale), 4.0f);  // only the reset property changes
    Call<void>("PropertySheet_ResetOverride", sheet, scale);
    EXPECT_EQ(Call<float>("PropertySheet_GetFloat", sheet, scale), 0.5f);
    EXPECT_EQ(changes.Take(), 1);

    // Never set, or missing: nothing happens at all.
    Call<void>("PropertySheet_ResetOverride", sheet, never);
    Call<void>("PropertySheet_ResetOverride", sheet, Id("_SheetNotThere"));
    EXPECT_EQ(changes.Take(), 0);

    // Without an asset the flag still clears and the sheet is notified.
    sheet->assetLink = nullptr;
    // 8.0 differs from the earlier 4.0 and from the asset's 0.5, so the final read proves that the
    // reset left the stored value alone when there was no asset to copy from.
    Call<void>("PropertySheet_SetFloat", sheet, scale, 8.0f);
    changes.Take();
    Call<void>("PropertySheet_ResetOverride", sheet, scale);
    EXPECT_EQ(Overridden(scale), 0);
    EXPECT_EQ(Call<float>("PropertySheet_GetFloat", sheet, scale), 8.0f);
    EXPECT_EQ(changes.Take(), 1);
}

// An object property's first word is a packed reference: a flag choosing the asset's shared table
// or the sheet's own one, and an index into it. The setter creates own entry 0, then the cases
// write references into the word directly to reach ones the setter would not make.
TEST_F(PropertySheetCallsTest, ObjectReferencesDecodeTheirTableAndStayInBounds) {
    const int32_t target = Add("_SheetTarget", SheetPropertyKind::Object);
    GeneratedTexture* object = Texture(2);
    Call<void>("PropertySheet_SetObject", sheet, target, static_cast<EngineObject*>(object));
    EXPECT_EQ(Native(Call<ScriptObject*>("PropertySheet_GetObject", sheet, target)), object);
    // The wrapper is cached: the same one comes back.
    ScriptObject* first = runtime->Keep(Call<ScriptObject*>("PropertySheet_GetObject", sheet, target));
    EXPECT_EQ(Call<ScriptObject*>("PropertySheet_GetObject", sheet, target), first);

    const struct {
        uint32_t ref;
        bool withAsset;
        EngineObject* expected;
    } cases[] = {
        {ObjectEntryRef_Make(true, 0), false, nullptr},   // a shared entry without asset link: the empty entry
        {ObjectEntryRef_Make(true, 0), true, object},      // the asset's shared entry 0
        {ObjectEntryRef_Make(true, 7), true, nullptr},     // beyond the shared table
        {ObjectEntryRef_Make(false, 99), false, nullptr},  // beyond the own table
        {ObjectEntryRef_Make(false, 0) | 0xFF000000u, false, object},  // the top byte is not read
    };
    // The shared table gets this single entry, so index 0 is valid and 7 is past its end. It holds
    // the same object as own entry 0, so rows two and five reach one object through different
    // tables.
    LabeledArray_PushBack(asset->sharedEntries, ObjectEntry{object, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        Words(target)[0] = c.ref;
        sheet->assetLink = c.withAsset ? &asset->link : nullptr;
        EXPECT_EQ(Native(Call<ScriptObject*>("PropertySheet_GetObject", sheet, target)), c.expected);
    }
    // Setting a property that refers to the shared table gives it an own entry.
    Words(target)[0] = ObjectEntryRef_Make(true, 0);
    Call<void>("PropertySheet_SetObject", sheet, target, static_cast<EngineObject*>(nullptr));
    // The shared table belongs to the asset, so a store through one sheet must not write into it.
    // The property moves to an own entry and reads null, while shared entry 0 still holds its
    // object.
    EXPECT_FALSE(ObjectEntryRef_IsShared(Words(target)[0]));
    EXPECT_EQ(Call<ScriptObject*>("PropertySheet_GetObject", sheet, target), nullptr);
    EXPECT_EQ(asset->sharedEntries.data[0].object, object);
}

// A buffer property stores an index into the sheet's list of bindings, and the binding holds what
// was taken from the buffer. The first store adds a binding; later ones, null included, rewrite it
// in place.
TEST_F(PropertySheetCallsTest, ABufferBindsOnceAndANullBufferReadsAsNone) {
    const int32_t data = Add("_SheetData", SheetPropertyKind::Buffer);
    const int32_t more = Add("_SheetMore", SheetPropertyKind::Buffer);
    GpuBufferObject* first = GpuBufferObject_New(4, 0, 16, 0);
    GpuBufferObject* second = GpuBufferObject_New(8, 0, 4, 0);
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    Call<void>("PropertySheet_SetBuffer", sheet, data, first);
    // Word 2 marks the property as bound and word 0 is the binding index. The mark is needed
    // because 0 is itself a valid index, the one this property gets.
    EXPECT_EQ(Words(data)[2], 1u);
    EXPECT_EQ(Words(data)[0], 0u);
    Call<void>("PropertySheet_SetBuffer", sheet, more, second);
    EXPECT_EQ(Words(more)[0], 1u);
    Call<void>("PropertySheet_SetBuffer", sheet, data, second);  // the first binding is reused
    // Three stores but two bindings: the third store rewrote binding 0. A new binding for each
    // store would make this 3 and let the list grow with every change.
    ASSERT_EQ(sheet->values.bindings.count, 2u);
    // A reference into the list, taken after the last store that adds a binding, since growing the
    // list could move its elements.
    const BufferBinding& binding = sheet->values.bindings.data[0];
    EXPECT_EQ(binding.buffer, second);
    EXPECT_EQ(binding.id, second->id);
    EXPECT_EQ(binding.elementCount, 8u);
    EXPECT_EQ(binding.elementSize, 4u);
    // Unlike objects and resources, a buffer comes back as its address in a 64-bit integer, not as
    // a wrapper.
    EXPECT_EQ(Call<uint64_t>("PropertySheet_GetBuffer", sheet, data), reinterpret_cast<uint64_t>(second));
    EXPECT_EQ(changes.Take(), 3);

    Call<void>("PropertySheet_SetBuffer", sheet, data, static_cast<GpuBufferObject*>(nullptr));
    EXPECT_EQ(sheet->values.bindings.data[0].id, 0u);
    EXPECT_EQ(sheet->values.bindings.data[0].elementCount, 0u);
    EXPECT_EQ(Call<uint64_t>("PropertySheet_GetBuffer", sheet, data), 0u);
    // A binding index beyond the list (a damaged sheet) reads as no buffer.
    Words(more)[0] = 50;
    EXPECT_EQ(Call<uint64_t>("PropertySheet_GetBuffer", sheet, more), kSheetDefaultBuffer);
    // The buffers are not in made, so the test releases them itself.
    GpuBufferObject_Release(first);
    GpuBufferObject_Release(second);
}

TEST_F(PropertySheetCallsTest, AUsageObjectTakesTheEnginesFlagsWhenItAsksForThem) {
    const int32_t usage = Add("_SheetUsage", SheetPropertyKind::UsageObject);
    // The record is global and outlives the test, so the old value is put back at the end. The
    // loop uses EXPECT and no ASSERT, because an ASSERT would return early and skip that.
    const uint32_t savedRequired = g_capabilityRecord.requiredUsageFlags;
    g_capabilityRecord.requiredUsageFlags = 0x30;
    const struct {
        uint8_t takes;
        uint32_t flags;
        uint32_t dirty;
        // Row one: 0x2 with the required 0x30 is 0x32, and the changed bit 0x1 makes 0x33. Row
        // four: 0x4 with 0x30 is 0x34, then 0x35. Row two already has 0x30, so bit 0x1 is not
        // added either.
        uint32_t expectedFlags;
        uint32_t expectedDirty;
    } cases[] = {
        {1, 0x2, 0, 0x33, 0x1},        // required flags added, changed bit set
        {1, 0x30, 0, 0x30, 0x0},       // already carries them: untouched
        {0, 0x2, 0, 0x2, 0x0},         // does not take the engine's flags
        {1, 0x4, 0x20, 0x35, 0x21},    // quiet objects still change, without notification
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        void* memory = MemoryLabel_Allocate(sizeof(UsageFlagObject), alignof(UsageFlagObject), 1, __FILE__, __LINE__);
        auto* object = new (memory) UsageFlagObject(1);
        Object_SetTypeIndexFromClass(object);
        Object_RegisterNewInstance(object);
        made.push_back(object);
        object->takeEngineFlags = c.takes;
        object->shared->usageFlags = c.flags;
        object->dirty = c.dirty;
        // Counts the usage object's class and not the sheet's, so the sheet's own notification for
        // the store stays out. Calling it in every row replaces the counter of the row before.
        ScopedChangeCounter& objectChanges = CountChanges(Object_ClassIndex(object));
        Call<void>("PropertySheet_SetUsageObject", sheet, usage, object);
        EXPECT_EQ(object->shared->usageFlags, c.expectedFlags);
        EXPECT_EQ(object->dirty, c.expectedDirty);
        // Row one goes from 0 to 0x1 and notifies. Row four ends at 0x21 because 0x20 was set
        // beforehand, which keeps it quiet even though its flags changed.
        EXPECT_EQ(objectChanges.Take(), c.expectedDirty == 0x1 ? 1 : 0);
        // The object is stored in every row, whether or not its flags were touched.
        EXPECT_EQ(Native(Call<ScriptObject*>("PropertySheet_GetUsageObject", sheet, usage)), object);
    }
    EXPECT_EQ(Overridden(usage), 1);
    g_capabilityRecord.requiredUsageFlags = savedRequired;
}

TEST_F(PropertySheetCallsTest, CurvesAndGradientsAreCopiedAndAMissingOneLeavesTheRecord) {
    const int32_t fade = Add("_SheetFade", SheetPropertyKind::Curve);
    const int32_t ramp = Add("_SheetRamp", SheetPropertyKind::Gradient);
    // Curves as scripts hold them: made on their own.
    FloatCurve& curve = *FloatCurve_New(__FILE__, __LINE__);
    FloatCurve_AddKey(&curve, FloatCurveKey{0.0f, 1.0f, 0, 0, 0, 0, 0});
    FloatCurve_AddKey(&curve, FloatCurveKey{1.0f, 3.0f, 0, 0, 0, 0, 0});
    ColorGradient& gradient = *Call<ColorGradient*>("ColorGradient_New");
    gradient.colors[0] = {0.25f, 0.5f, 0.75f, 1.0f};
    gradient.mode = 1;
    Call<void>("PropertySheet_SetCurve", sheet, fade, &curve);
    Call<void>("PropertySheet_SetGradient", sheet, ramp, &gradient);
    EXPECT_EQ(Overridden(fade), 1);
    EXPECT_EQ(Overridden(ramp), 1);

    // Starts as a separate new curve, so the two keys found in it can only have come through the
    // getter's copy.
    FloatCurve& read = *FloatCurve_New(__FILE__, __LINE__);
    Call<void>("PropertySheet_GetCurve", sheet, fade, &read);
    ASSERT_EQ(read.keys.count, 2u);
    EXPECT_EQ(read.keys.data[1].value, 3.0f);
    ColorGradient& readGradient = *Call<ColorGradient*>("ColorGradient_New");
    Call<void>("PropertySheet_GetGradient", sheet, ramp, &readGradient);
    EXPECT_EQ(readGradient.colors[0].g, 0.5f);
    EXPECT_EQ(readGradient.mode, 1);

    // The wrong kind (logged) leaves the caller's records untouched.
    LogCapture log;
    ColorGradient& untouched = *Call<ColorGradient*>("ColorGradient_New");
    // Fills the whole record with a known byte; the check at offset 100 then samples it to see
    // that the refused getter wrote nothing.
    std::memset(static_cast<void*>(&untouched), 0x5A, sizeof(untouched));
    // Each property is asked for as the other's kind: the curve as a gradient here, the gradient
    // as a curve below. That makes the two log entries.
    Call<void>("PropertySheet_GetGradient", sheet, fade, &untouched);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&untouched)[100], 0x5A);
    Call<void>("PropertySheet_GetCurve", sheet, ramp, &read);
    // The keys are still those of the earlier read; a getter that cleared the record before its
    // lookup would leave 0.
    EXPECT_EQ(read.keys.count, 2u);
    EXPECT_EQ(log.Count(), 2u);
    FloatCurve_Delete(&curve, __FILE__, __LINE__);
    FloatCurve_Delete(&read, __FILE__, __LINE__);
    // Inside this loop made is the gradient at hand and hides the fixture's list of the same name.
    for (ColorGradient* made : {&gradient, &readGradient, &untouched}) Call<void>("ColorGradient_Delete", made);
}

// The records a curve or gradient is copied from or into are the script's
// own: a null one, or one already deleted, is the null-reference error
// before the lookup logs or the property is marked; the values stay.
TEST_F(PropertySheetCallsTest, CurvesAndGradientsCopyOnlyLiveRecords) {
    const int32_t fade = Add("_SheetFadeLive", SheetPropertyKind::Curve);
    const int32_t ramp = Add("_SheetRampLive", SheetPropertyKind::Gradient);
    // The address is kept after the delete on purpose, to be passed as a refused argument. All
    // refusals run before the live gradient is made below, since a new record could be given the
    // freed address and count as live.
    ColorGradient* gone = Call<ColorGradient*>("ColorGradient_New");
    Call<void>("ColorGradient_Delete", gone);
    FloatCurve* goneCurve = FloatCurve_New(__FILE__, __LINE__);
    FloatCurve_Delete(goneCurve, __FILE__, __LINE__);
    ScopedChangeCounter& changes = CountChanges(Object_ClassIndex(sheet));
    LogCapture log;
    for (ColorGradient* refused : {gone, static_cast<ColorGradient*>(nullptr)}) {
        // RaisedClass gives the class name of the raised exception, or empty text if there was
        // none. Setters are passed a const record and getters a mutable one, hence the cast here
        // and none on the getter call.
        EXPECT_EQ(RaisedClass("PropertySheet_SetGradient", sheet, ramp, static_cast<const ColorGradient*>(refused)),
                  "System.NullReferenceException");
        EXPECT_EQ(RaisedClass("PropertySheet_GetGradient", sheet, ramp, refused), "System.NullReferenceException");
    }
    for (FloatCurve* refused : {goneCurve, static_cast<FloatCurve*>(nullptr)}) {
        EXPECT_EQ(RaisedClass("PropertySheet_SetCurve", sheet, fade, static_cast<const FloatCurve*>(refused)),
                  "System.NullReferenceException");
        EXPECT_EQ(RaisedClass("PropertySheet_GetCurve", sheet, fade, refused), "System.NullReferenceException");
    }
    EXPECT_EQ(Overridden(ramp), 0);
    EXPECT_EQ(Overridden(fade), 0);
    EXPECT_EQ(changes.Take(), 0);
    // An empty log and no marks show that the record is checked before the property is looked up
    // or changed.
    EXPECT_EQ(log.Count(), 0u);

    ColorGradient* live = Call<ColorGradient*>("ColorGradient_New");
    // The same call on the same property with a live record goes through, so the refusals above
    // came from the records and not from the property or the way it was called.
    EXPECT_EQ(RaisedClass("PropertySheet_SetGradient", sheet, ramp, static_cast<const ColorGradient*>(live)), "");
    EXPECT_EQ(Overridden(ramp), 1);
    EXPECT_EQ(changes.Take(), 1);
    Call<void>("ColorGradient_Delete", live);
}

}  // namespace
}  // namespace orrery
