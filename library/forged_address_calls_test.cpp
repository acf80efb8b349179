// Records a script passes that hold the address of an engine object, and
// objects scripts hold by address: an address the engine never made (a
// block of 0xFF bytes, as a forged record holds) or one it has freed is
// refused with a script error, or answered as no object, before anything
// behind it is read; the live ones still answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "animation/pose_stream.h"
#include "bindings/components/shared_settings392.h"
#include "library/script_call_test_support.h"
#include "core/numeric/numeric_conversions.h"
#include "math/culling.h"
#include "math/transform_tree.h"
#include "navigation/nav_query.h"
#include "objects/float_curve.h"
#include "objects/identity/held_objects.h"
#include "objects/large_native_records.h"
#include "net/result_loader.h"
#include "net/script_transfer_request.h"
#include "net/secure_connection.h"
#include "net/transfer_hub.h"
#include "objects/request_pool.h"
#include "scripting/managed_arrays.h"
#include "serialize/json/transfer_request.h"
#include "serialize/json/typed_value.h"

namespace orrery {
namespace {

constexpr const char* kNull = "System.NullReferenceException";
constexpr const char* kInvalid = "System.InvalidOperationException";

class ForgedAddressCallsTest : public ScriptCallTest {
protected:
    // Bytes no engine routine made: every word reads as 0xFF..FF.
    alignas(64) unsigned char junk[1024];
    void SetUp() override {
        ScriptCallTest::SetUp();
        std::memset(junk, 0xFF, sizeof junk);
    }
    template <class T>
    T* Junk() {
        return reinterpret_cast<T*>(junk);
    }
};

struct Case {
    const char* what;
    const char* raised;
    std::function<std::string()> call;
};

void ExpectRaised(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.raised) << c.what;
}

// A component's owner record names its shared block by address.
TEST_F(ForgedAddressCallsTest, ASharedSettingsOwnerNamingNoLiveBlockIsANullReference) {
    SharedSettings392* released = SharedSettings392_Create(93);
    SharedSettings392_Release(released);
    SharedSettingsOwner forged{Junk<SharedSettings392>()};
    SharedSettingsOwner gone{released};
    ManagedModuleValue value{};
    std::vector<Case> cases;
    for (SharedSettingsOwner* owner : {&forged, &gone}) {
        const char* what = owner == &forged ? "forged" : "released";
        cases.push_back({what, kNull, [=, this] { return RaisedClass<int32_t>("SharedSettings_GetInt", owner); }});
        cases.push_back({what, kNull, [=, this] { return RaisedClass("SharedSettings_SetFloatA", owner, 2.0f); }});
        cases.push_back({what, kNull, [=, this, &value] {
                             return RaisedClass("SharedSettings_GetModuleValue3", owner, &value);
                         }});
        cases.push_back({what, kNull, [=, this, &value] {
                             return RaisedClass("SharedSettings_SetModuleValue3", owner, &value);
                         }});
    }
    ExpectRaised(cases);
    EXPECT_EQ(forged.settings, Junk<SharedSettings392>());

    // A live block shared by two owners: the writer gets its own copy.
    SharedSettings392* shared = SharedSettings392_Create(93);
    shared->header.count.store(2);
    SharedSettingsOwner a{shared}, b{shared};
    Call<void>("SharedSettings_SetInt", &a, int32_t{7});
    EXPECT_EQ(Call<int32_t>("SharedSettings_GetInt", &a), 7);
    EXPECT_EQ(Call<int32_t>("SharedSettings_GetInt", &b), 0);
    EXPECT_NE(a.settings, b.settings);
    SharedSettings392_Release(a.settings);
    SharedSettings392_Release(b.settings);
}

// A request handle is {record address, version}: one naming no record a
// pool made is the invalid handle, read as no request.
TEST_F(ForgedAddressCallsTest, ARequestHandleNamingNoPooledRecordIsInvalid) {
    const RequestHandle forged{junk, 0xFFFFFFFF, 0};
    const RequestHandle versionOne{junk, 1, 0};
    for (const RequestHandle* handle : {&forged, &versionOne}) {
        EXPECT_FALSE(Call<bool>("RequestHandle_IsValid", handle));
        EXPECT_EQ(Call<int32_t>("Request_GetState", handle), 0);
        EXPECT_EQ(Call<int32_t>("RequestObject_GetState", handle), 0);
        EXPECT_EQ(Call<int64_t>("Request_GetResultCount", handle), 0);
        Call<void>("Request_Release", handle);
    }
    RequestRecord* record = RequestPool_TakeRecord();
    const RequestHandle live{record, record->version, 0};
    EXPECT_TRUE(Call<bool>("RequestHandle_IsValid", &live));
    RequestRecord_Release(record);
    EXPECT_FALSE(Call<bool>("RequestHandle_IsValid", &live));
}

// Maps (and the stores built on them), lists and dictionaries are held by
// address: a null map reads as empty, an address naming nothing is refused.
TEST_F(ForgedAddressCallsTest, TypedValueContainersNamingNothingAreRefused) {
    const std::u16string text(u"key");
    const ScriptStringView key = View(text);
    TypedValueMap map;
    TypedValue_SetInt(*TypedValueMap_Insert(map, "key"), 12);
    TypedValueList& list = TypedValue_SetList(*TypedValueMap_Insert(map, "list"));
    TypedValue_SetInt(TypedValueList_Append(list), 3);
    TypedValueDictionary& dictionary = TypedValue_SetDictionary(*TypedValueMap_Insert(map, "dictionary"));
    TypedValueDictionary_Set(dictionary, "a", 1);
    EXPECT_EQ(Call<int64_t>("TypedValueMap_GetInt64", &map, &key, int64_t{5}), 12);
    EXPECT_EQ(Call<uint64_t>("TypedValueList_Count", &list), 1u);
    EXPECT_NE(Call<ScriptObject*>("TypedValueDictionary_GetKeys", &dictionary), nullptr);
    EXPECT_EQ(Call<int64_t>("TypedValueMap_GetInt64", static_cast<TypedValueMap*>(nullptr), &key, int64_t{5}), 5);

    // A list freed with the value that held it.
    TypedValueList* freedList = &list;
    TypedValue_Destroy(*TypedValueMap_Insert(map, "list"));
    ExpectRaised({
        {"forged map", kNull,
         [&] { return RaisedClass<int64_t>("TypedValueMap_GetInt64", Junk<TypedValueMap>(), &key, int64_t{5}); }},
        {"forged store", kNull,
         [&] { return RaisedClass<bool>("SettingsStore_HasKey", Junk<SettingsStore>(), &key); }},
        {"forged list", kNull, [&] { return RaisedClass<uint64_t>("TypedValueList_Count", Junk<TypedValueList>()); }},
        {"freed list", kNull, [&] { return RaisedClass<int32_t>("TypedValueList_GetKind", freedList, uint64_t{0}); }},
        {"forged dictionary", kNull,
         [&] { return RaisedClass<ScriptObject*>("TypedValueDictionary_GetKeys", Junk<TypedValueDictionary>()); }},
    });
    TypedValueMap_Destroy(map);
}

// A node reference is {tree address, index}.
TEST_F(ForgedAddressCallsTest, ANodeReferenceToATreeTheEngineDidNotMakeIsANullReference) {
    TransformTree* destroyed = TransformTree_Create(2, 1);
    TransformTree_Destroy(destroyed);
    const TransformHandle forged{Junk<TransformTree>(), 0}, gone{destroyed, 0};
    Vector3f out{};
    const Vector3f value{1, 2, 3};
    std::vector<Case> cases;
    for (const TransformHandle* ref : {&forged, &gone}) {
        const char* what = ref == &forged ? "forged" : "destroyed";
        cases.push_back({what, kNull, [=, this, &out] {
                             return RaisedClass("TransformNodeRef_GetLocalPosition", ref, &out);
                         }});
        cases.push_back(
            {what, kNull, [=, this, &value] { return RaisedClass("TransformNodeRef_SetPosition", ref, &value); }});
    }
    ExpectRaised(cases);

    TransformTree* tree = TransformTree_Create(2, 1);
    const TransformHandle live{tree, 1};
    Call<void>("TransformNodeRef_SetLocalPosition", &live, &value);
    Call<void>("TransformNodeRef_GetLocalPosition", &live, &out);
    EXPECT_EQ(out.y, 2.0f);
    TransformTree_Destroy(tree);
}

// The context of an animation pass is the pass's to lend: one no pass lent
// (forged, or once the pass is over) names no pass and is not read.
TEST_F(ForgedAddressCallsTest, AStreamContextNoPassLentIsRefused) {
    StreamContext ended{};
    { const StreamContextLoan loan(&ended); }
    const BoneRef bone{0, 0};
    const Vector3f value{1, 2, 3};
    Vector3f out{};
    std::vector<Case> cases;
    for (const StreamContext* context : {Junk<const StreamContext>(), static_cast<const StreamContext*>(&ended)}) {
        const char* what = context == &ended ? "ended" : "forged";
        cases.push_back({what, kInvalid, [=, this] { return RaisedClass<float>("Stream_GetStepValue", context); }});
        cases.push_back(
            {what, kInvalid, [=, this, &value] { return RaisedClass("Rig_SetBodyPosition", context, &value); }});
        cases.push_back({what, kInvalid, [=, this] { return RaisedClass<float>("Stream_GetRigScale", context); }});
        cases.push_back({what, kInvalid, [=, this, &bone, &out] {
                             return RaisedClass("Bone_GetLocalPosition", &bone, context, &out);
                         }});
        cases.push_back({what, kInvalid, [=, this, &out] {
                             return RaisedClass("Rig_GetGoalPosition", context, int32_t{0}, &out);
                         }});
    }
    ExpectRaised(cases);
    EXPECT_EQ(RaisedClass<float>("Stream_GetStepValue", static_cast<const StreamContext*>(nullptr)), kNull);

    // While lent, the context answers.
    const float step = 0.25f;
    const StreamInput input{&step, 0};
    StreamContext lent{};
    lent.input = &input;
    const StreamContextLoan loan(&lent);
    EXPECT_EQ(Call<float>("Stream_GetStepValue", static_cast<const StreamContext*>(&lent)), 0.25f);
}

// Objects scripts hold by address that the engine enters while they live:
// a destroyed one, or an address that never was one, is the null-reference
// error before the entry point reads it.
TEST_F(ForgedAddressCallsTest, ObjectsHeldByAddressAreRefusedOnceDestroyedOrForged) {
    auto* connection = Call<SecureConnection*>("SecureConnection_Create", int32_t{1}, uint64_t{0});
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(Call<bool>("SecureConnection_IsRole1", connection));
    Call<void>("SecureConnection_Destroy", connection);
    auto* hub = Call<TransferHub*>("TransferHub_Create");
    ASSERT_NE(hub, nullptr);
    Call<void>("TransferHub_Destroy", hub);
    Call<void>("TransferHub_Destroy", static_cast<TransferHub*>(nullptr));
    const PolygonRef polygon = 1;
    const NavMeshDependency dependency{};
    const ListRecord* ended = nullptr;
    {
        const ListRecord record;
        ended = &record;
    }
    ExpectRaised({
        {"destroyed connection", kNull, [&] { return RaisedClass<bool>("SecureConnection_IsRole1", connection); }},
        {"forged connection", kNull,
         [&] { return RaisedClass<int32_t>("SecureConnection_GetValueCount", Junk<SecureConnection>()); }},
        {"destroyed hub", kNull,
         [&] { return RaisedClass("TransferHub_Post", hub, Junk<TransferItem>()); }},
        {"forged hub", kNull,
         [&] { return RaisedClass("TransferHub_Post", Junk<TransferHub>(), Junk<TransferItem>()); }},
        {"forged operation", kNull,
         [&] { return RaisedClass("TransferOperation_LockOwner", Junk<TransferOperation>()); }},
        {"forged query", kNull,
         [&] { return RaisedClass<bool>("Orrery.AI.NavQuery::IsValidPolygon", Junk<NavQuery>(), &polygon); }},
        {"forged query destroyed", kNull, [&] { return RaisedClass("Orrery.AI.NavQuery::Destroy", Junk<NavQuery>()); }},
        {"forged transfer request", kNull,
         [&] { return RaisedClass<bool>("ScriptTransferRequest_IsFinished", Junk<ScriptTransferRequest>()); }},
        {"forged result loader", kNull,
         [&] { return RaisedClass<ScriptObject*>("ResultLoader_GetResult", Junk<ResultLoader>()); }},
        {"forged mesh", kNull,
         [&] { return RaisedClass("Orrery.AI.NavMesh::AddDependency", Junk<NavMesh>(), &dependency); }},
        {"forged list record", kNull,
         [&] { return RaisedClass("ListRecord_CopyValuesB", Junk<ListRecord>(), Junk<uint32_t>()); }},
        {"ended list record", kNull, [&] { return RaisedClass<int32_t>("ListRecord_GetCountA", ended); }},
    });
    for (unsigned char byte : junk) ASSERT_EQ(byte, 0xFF);
}

// A record of an array ({data, length}: the runtime's record of one of its
// arrays, or a view a script fills) is read and written only where the
// runtime owns the bytes: data in none of its arrays, or elements running
// past the array's end, or a negative length, is the argument error before
// anything is read or written; a managed array, or the script's own locals,
// still work.
TEST_F(ForgedAddressCallsTest, AnArrayRecordIsUsedOnlyInsideMemoryTheRuntimeOwns) {
    constexpr const char* kArgument = "System.ArgumentException";
    struct KeyView {
        const void* keys;
        int32_t count;
        uint32_t unused;
    };
    const auto floats = [&](std::initializer_list<float> values) {
        ScriptObject* array = runtime->Keep(runtime->NewArray(runtime->singleClass(), uint32_t(values.size())));
        std::memcpy(ScriptArray_Data(array), values.begin(), values.size() * sizeof(float));
        return array;
    };
    const auto floatsOf = [](ScriptObject* array) {
        const auto* data = reinterpret_cast<const float*>(ScriptArray_Data(array));
        return std::vector<float>(data, data + ScriptArray_RawLength(array));
    };
    ScriptObject* ints = runtime->Keep(runtime->NewArray(runtime->int32Class(), 3));
    for (int i = 0; i < 3; ++i) reinterpret_cast<int32_t*>(ScriptArray_Data(ints))[i] = 7;
    ScriptObject* produced = runtime->Keep(runtime->NewArray(runtime->int32Class(), 2));
    struct Entry {
        const char* name;
        ScriptObject* array;  // live, its elements as the entry point counts them
        int32_t length;
        size_t elementBytes;
        const char* negative;  // what a negative length gives
        std::function<std::string(void* data, int32_t length)> call;
    };
    const std::vector<Entry> entries = {
        {"MathLib_ArrayOp12", floats({3, 0, 4}), 1, sizeof(Vector3f), kArgument,
         [&](void* data, int32_t length) {
             ScriptArrayRecord record{data, length, 0};
             return RaisedClass("MathLib_ArrayOp12", &record);
         }},
        {"Orrery.MarshalTest::IntArraySetTwoZeroOne", ints, 3, sizeof(int32_t), kArgument,
         [&](void* data, int32_t length) {
             ScriptArrayRecord record{data, length, 0};
             return RaisedClass("Orrery.MarshalTest::IntArraySetTwoZeroOne", &record);
         }},
        {"Orrery.MarshalTest::IntArrayOneTwoOut", produced, 2, sizeof(int32_t), kArgument,
         [&](void* data, int32_t length) {
             ScriptArrayRecord record{data, length, 0};
             return RaisedClass("Orrery.MarshalTest::IntArrayOneTwoOut", &record);
         }},
        // A curve's negative count is no keys.
        {"FloatCurve_Create", floats({0, 5, 0, 0, 0, 0.5f, 0.5f}), 1, sizeof(FloatCurveKey), "",
         [&](void* data, int32_t length) {
             const KeyView view{data, length, 0};
             const auto made = runtime->CallInternal<FloatCurve*>("FloatCurve_Create", &view);
             if (made.value != nullptr) {
                 EXPECT_EQ(made.value->keys.count, length > 0 ? uint64_t(length) : 0u);
                 Call<void>("FloatCurve_Destroy", made.value);
             }
             return made.exception != nullptr ? StandInRuntime::ClassName(made.exception->klass) : std::string();
         }},
    };
    const size_t heldBefore = HeldObjects_Count();
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        auto* data = reinterpret_cast<unsigned char*>(ScriptArray_Data(e.array));
        const std::vector<unsigned char> before(data, data + e.length * e.elementBytes);
        EXPECT_EQ(e.call(junk, e.length), kArgument) << "data in no array";
        EXPECT_EQ(e.call(data + e.elementBytes, e.length), kArgument) << "elements past the array's end";
        EXPECT_EQ(e.call(data, -1), e.negative) << "a negative length";
        EXPECT_EQ(std::vector<unsigned char>(data, data + e.length * e.elementBytes), before);
        EXPECT_EQ(HeldObjects_Count(), heldBefore);
        EXPECT_EQ(e.call(data, e.length), "") << "the array itself";
    }
    for (unsigned char byte : junk) ASSERT_EQ(byte, 0xFF);
    const std::vector<float> unit = floatsOf(entries[0].array);
    EXPECT_NEAR(unit[0], 0.6f, 1e-6f);
    EXPECT_NEAR(unit[2], 0.8f, 1e-6f);
    const auto* set = reinterpret_cast<const int32_t*>(ScriptArray_Data(ints));
    EXPECT_EQ(std::vector<int32_t>(set, set + 3), (std::vector<int32_t>{2, 0, 1}));
    const auto* out = reinterpret_cast<const int32_t*>(ScriptArray_Data(produced));
    EXPECT_EQ(std::vector<int32_t>(out, out + 2), (std::vector<int32_t>{1, 2}));

    // A matrix a script keeps among its locals, or in one of its arrays.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ScriptObject* short15 = floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    Plane planes[6] = {};
    for (const float* matrix : {static_cast<const float*>(static_cast<void*>(junk)),
                                reinterpret_cast<const float*>(ScriptArray_Data(short15))}) {
        EXPECT_EQ(RaisedClass("Planes_FromMatrix", &matrix, planes), kArgument);
        for (const Plane& plane : planes) EXPECT_EQ(plane.a, 0.0f);
    }
    const float* local = identity;
    EXPECT_EQ(RaisedClass("Planes_FromMatrix", &local, planes), "");
    EXPECT_EQ(planes[0].a, 1.0f);
}

}  // namespace
}  // namespace orrery
