// Records a script passes that hold the address of an engine object, and
// objects scripts hold by address: an address the engine never made (a
// block of 0xFF bytes, as a forged record holds) or one it has freed is
// refused with a script error, or answered as no object, before anything
// behind it is read; the live ones still answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "animation/body_pose.h"
#include "animation/named_parameters.h"
#include "animation/playback_state.h"
#include "animation/pose_stream.h"
#include "bindings/components/shared_settings392.h"
#include "bindings/scripting/by_reference_record_bindings.h"
#include "components/properties/property_value_view.h"
#include "core/numeric/numeric_conversions.h"
#include "display/interface_layer/appearance_record.h"
#include "library/script_call_test_support.h"
#include "math/culling.h"
#include "math/transform_tree.h"
#include "navigation/nav_query.h"
#include "net/result_loader.h"
#include "net/script_transfer_request.h"
#include "net/secure_connection.h"
#include "net/transfer_hub.h"
#include "objects/float_curve.h"
#include "objects/identity/held_objects.h"
#include "objects/large_native_records.h"
#include "objects/request_pool.h"
#include "render/loop/render_loop_services.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_diagnostics.h"
#include "serialize/json/transfer_request.h"
#include "serialize/json/typed_value.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// The class names are compared as text with what RaisedClass gives back; an empty string there
// means the call raised nothing.
constexpr const char* kNull = "System.NullReferenceException";
constexpr const char* kInvalid = "System.InvalidOperationException";
constexpr const char* kArgument = "System.ArgumentException";

// gtest builds a new fixture for every test, so no test sees bytes another one left in junk. The
// block is a member and not a local of the test: the fixture lives on the heap, which matters to
// the matrix case at the end, where memory among the caller's locals is accepted.
class ForgedAddressCallsTest : public ScriptCallTest {
protected:
    // Bytes no engine routine made: every word reads as 0xFF..FF.
    alignas(64) unsigned char junk[1024];
    // The member has no initial value, so the fill has to happen here, before a test body takes an
    // address from it.
    void SetUp() override {
        ScriptCallTest::SetUp();
        std::memset(junk, 0xFF, sizeof junk);
    }
    // This is only a cast: no T is ever constructed in the block. The pointer may be passed or
    // compared but not dereferenced by a test. An entry point that did read it would find
    // pointers, counts and versions with every bit set, and one that wrote to it would spoil the
    // bytes several tests check at their end.
    template <class T>
    T* Junk() {
        return reinterpret_cast<T*>(junk);
    }
};

// One refusal to check: call runs an entry point and returns the class of the error it raised, and
// what labels the failure message. Both text pointers are borrowed, so they must outlive the case;
// the tests pass literals and constants.
struct Case {
    const char* what;
    const char* raised;
    std::function<std::string()> call;
};

// The calls run here and not when a case is added to the vector, so what a lambda captured by
// reference must still be alive, and freed objects must already be freed. A mismatch does not stop
// the loop, so one wrong entry point does not hide the next.
void ExpectRaised(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.raised) << c.what;
}

// A component's owner record names its shared block by address.
TEST_F(ForgedAddressCallsTest, ASharedSettingsOwnerNamingNoLiveBlockIsANullReference) {
    // The address is kept after the release purely as a value to hand in. The live block further
    // down is created only after the refusals have run: an allocator may give the same address out
    // again, and the owner called gone would then name a live block.
    SharedSettings392* released = SharedSettings392_Create(93);
    SharedSettings392_Release(released);
    SharedSettingsOwner forged{Junk<SharedSettings392>()};
    SharedSettingsOwner gone{released};
    ManagedModuleValue value{};
    std::vector<Case> cases;
    // Each owner goes through getters and setters of plain and module values, since every entry
    // point has to check the block for itself. The lambdas copy the owner pointer, while the
    // owners and the value stay in this scope until the cases run.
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
    // The refused setters must not have put a private copy in the owner either: it still holds the
    // address it came with.
    EXPECT_EQ(forged.settings, Junk<SharedSettings392>());

    // A live block shared by two owners: the writer gets its own copy.
    SharedSettings392* shared = SharedSettings392_Create(93);
    // The count is set by hand because both owners below are filled with the bare address, which
    // takes no reference. With a count of 1 the setter would have no sign that a second owner
    // exists.
    shared->header.count.store(2);
    SharedSettingsOwner a{shared}, b{shared};
    Call<void>("SharedSettings_SetInt", &a, int32_t{7});
    // Owner a reads the 7 it wrote while b still reads 0, so the write went to a new block and not
    // to the shared one.
    EXPECT_EQ(Call<int32_t>("SharedSettings_GetInt", &a), 7);
    EXPECT_EQ(Call<int32_t>("SharedSettings_GetInt", &b), 0);
    EXPECT_NE(a.settings, b.settings);
    // After the split each owner has a block of its own, so each one is released once.
    SharedSettings392_Release(a.settings);
    SharedSettings392_Release(b.settings);
}

// A request handle is {record address, version}: one naming no record a
// pool made is the invalid handle, read as no request.
TEST_F(ForgedAddressCallsTest, ARequestHandleNamingNoPooledRecordIsInvalid) {
    // A 32-bit word read from junk is 0xFFFFFFFF, the same as this handle's version, so comparing
    // versions in that memory would accept it. The second handle's version would differ. Both have
    // to be turned down by address, before any version is looked at.
    const RequestHandle forged{junk, 0xFFFFFFFF, 0};
    const RequestHandle versionOne{junk, 1, 0};
    for (const RequestHandle* handle : {&forged, &versionOne}) {
        // An invalid handle is not a script error here: the queries answer false or 0, and
        // releasing it does nothing.
        EXPECT_FALSE(Call<bool>("RequestHandle_IsValid", handle));
        EXPECT_EQ(Call<int32_t>("Request_GetState", handle), 0);
        EXPECT_EQ(Call<int32_t>("RequestObject_GetState", handle), 0);
        EXPECT_EQ(Call<int64_t>("Request_GetResultCount", handle), 0);
        Call<void>("Request_Release", handle);
    }
    RequestRecord* record = RequestPool_TakeRecord();
    // The handle copies the version the record has now. It is not touched again, so the release
    // alone turns the same handle from valid to invalid.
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
    // The reference to the list is used again after the dictionary has been inserted, so the test
    // relies on a list staying at its address while its map grows.
    TypedValueList& list = TypedValue_SetList(*TypedValueMap_Insert(map, "list"));
    TypedValue_SetInt(TypedValueList_Append(list), 3);
    TypedValueDictionary& dictionary = TypedValue_SetDictionary(*TypedValueMap_Insert(map, "dictionary"));
    TypedValueDictionary_Set(dictionary, "a", 1);
    // The last argument is the value to give when the key is missing. Getting 12 and not 5 shows
    // that the stored number was found.
    EXPECT_EQ(Call<int64_t>("TypedValueMap_GetInt64", &map, &key, int64_t{5}), 12);
    EXPECT_EQ(Call<uint64_t>("TypedValueList_Count", &list), 1u);
    EXPECT_NE(Call<ScriptObject*>("TypedValueDictionary_GetKeys", &dictionary), nullptr);
    // Null is the one address naming no map that is not refused: the key is not found, so the
    // caller's 5 comes back.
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
    // The map itself was live throughout; only the list inside it was ended early.
    TypedValueMap_Destroy(map);
}

// A node reference is {tree address, index}.
TEST_F(ForgedAddressCallsTest, ANodeReferenceToATreeTheEngineDidNotMakeIsANullReference) {
    TransformTree* destroyed = TransformTree_Create(2, 1);
    TransformTree_Destroy(destroyed);
    // Both references use index 0, so the index gives no reason to refuse them; only the tree's
    // address does.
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

    // The live tree is made after the refusals have run, because a new tree could be given the
    // address of the destroyed one and make that reference valid again.
    TransformTree* tree = TransformTree_Create(2, 1);
    const TransformHandle live{tree, 1};
    Call<void>("TransformNodeRef_SetLocalPosition", &live, &value);
    Call<void>("TransformNodeRef_GetLocalPosition", &live, &out);
    // The output started at zero and the refused getters left no result to rely on, so a y of 2
    // comes from the position {1, 2, 3} just set on node 1.
    EXPECT_EQ(out.y, 2.0f);
    TransformTree_Destroy(tree);
}

// The context of an animation pass is the pass's to lend: one no pass lent
// (forged, or once the pass is over) names no pass and is not read.
TEST_F(ForgedAddressCallsTest, AStreamContextNoPassLentIsRefused) {
    // The loan on the next line lasts only to its closing brace. The context is still a proper
    // local after that, so its memory stays readable and the refusal can rest only on the loan
    // being over.
    StreamContext ended{};
    { const StreamContextLoan loan(&ended); }
    const BoneRef bone{0, 0};
    const Vector3f value{1, 2, 3};
    Vector3f out{};
    std::vector<Case> cases;
    // The calls cover a context passed first and one passed after a bone, readers as well as a
    // writer, since each has to check the loan before following the context.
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
    // Null is told apart from a context that is not lent: it gives the null-reference error and
    // not the invalid-operation one.
    EXPECT_EQ(RaisedClass<float>("Stream_GetStepValue", static_cast<const StreamContext*>(nullptr)), kNull);

    // While lent, the context answers.
    const float step = 0.25f;
    // The input only points at the step and the context only points at the input. All three are
    // declared before the loan, so the loan ends first when the scope closes and the context is
    // never lent with a dangling input.
    const StreamInput input{&step, 0};
    StreamContext lent{};
    lent.input = &input;
    const StreamContextLoan loan(&lent);
    // 0.25 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(Call<float>("Stream_GetStepValue", static_cast<const StreamContext*>(&lent)), 0.25f);
}

// Objects scripts hold by address that the engine enters while they live:
// a destroyed one, or an address that never was one, is the null-reference
// error before the entry point reads it.
TEST_F(ForgedAddressCallsTest, ObjectsHeldByAddressAreRefusedOnceDestroyedOrForged) {
    // The first call on the connection shows that it answers while it lives, so the later error
    // for the same address is due to the destroy.
    auto* connection = Call<SecureConnection*>("SecureConnection_Create", int32_t{1}, uint64_t{0});
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(Call<bool>("SecureConnection_IsRole1", connection));
    Call<void>("SecureConnection_Destroy", connection);
    auto* hub = Call<TransferHub*>("TransferHub_Create");
    ASSERT_NE(hub, nullptr);
    Call<void>("TransferHub_Destroy", hub);
    // Destroying null is accepted and does nothing, unlike passing an address that names no hub.
    Call<void>("TransferHub_Destroy", static_cast<TransferHub*>(nullptr));
    const PolygonRef polygon = 1;
    const NavMeshDependency dependency{};
    // The record ends with the inner block, leaving a stack address where a real record once was.
    // From then on the pointer is only passed along and must not be read by the test.
    const ListRecord* ended = nullptr;
    {
        const ListRecord record;
        ended = &record;
    }
    // In the two hub cases the item is junk as well, so the hub has to be refused before the item
    // is looked at. The same holds for the values pointer given with the forged list record.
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
    // The refused calls must not have written to the block either. The assertion stops at the
    // first changed byte instead of reporting up to 1024 of them.
    for (unsigned char byte : junk) ASSERT_EQ(byte, 0xFF);
}

// Engine records a script holds by address and hands back: the engine enters
// them while they exist, so a forged one (bytes the script chose) or a
// destroyed one is the null-reference error before anything in it is read,
// and the live ones answer.
TEST_F(ForgedAddressCallsTest, EngineRecordsHeldByAddressAnswerOnlyWhileTheEngineHasThem) {
    ScriptObject* managed = NewEntity(u"found");
    ObjectLookupRecord lookup;
    // The lookup stores the engine object, while the entry point answers with a managed one;
    // further down, key 3 has to lead back to this same wrapper.
    lookup.objects.FindOrInsert(3u, ManagedToNativeObject(managed));
    auto* appearance = Call<AppearanceRecord*>("AppearanceRecord_Create", static_cast<ScriptObject*>(nullptr));
    ASSERT_NE(appearance, nullptr);
    // This one is created while the first is still alive, so the two addresses differ, and
    // destroying it must leave the first one answering.
    auto* destroyed = Call<AppearanceRecord*>("AppearanceRecord_Create", static_cast<ScriptObject*>(nullptr));
    Call<void>("AppearanceRecord_Destroy", destroyed);
    KeyTextEntryList list;
    LabeledArray_Init(list.entries, 1);
    KeyTextEntry entry;
    entry.key = 12;
    ShortString_InitWithLabel(entry.text, 1);
    ShortString_AssignCString(entry.text, "entry");
    // The element in the list is the one whose text is destroyed at the end; the local entry's
    // text is not destroyed a second time.
    LabeledArray_PushBack(list.entries, entry);
    const uint32_t key = 3;
    const std::u16string name(u"renamed");
    const ScriptStringView view = View(name);
    KeyTextRecord out{0, nullptr};
    // The entry points store managed references in these native locals, where the collector would
    // not otherwise look. Registering the fields as roots keeps what they refer to alive between
    // the call and the checks.
    runtime->AddRoot(&out.text);
    ObjectRecord68 exchanged{};
    runtime->AddRoot(&exchanged.object);

    ExpectRaised({
        {"forged lookup record", kNull,
         [&] { return RaisedClass<ScriptObject*>("Lookup_ObjectByKey", Junk<const ObjectLookupRecord>(), &key); }},
        {"forged appearance record", kNull,
         [&] { return RaisedClass("AppearanceRecord_SetName", Junk<AppearanceRecord>(), &view); }},
        {"destroyed appearance record", kNull,
         [&] { return RaisedClass("AppearanceRecord_SetName", destroyed, &view); }},
        {"forged copy source", kNull,
         [&] {
             return RaisedClass<AppearanceRecord*>("AppearanceRecord_CreateCopy", static_cast<ScriptObject*>(nullptr),
                                                   Junk<const AppearanceRecord>());
         }},
        {"forged entry list", kNull,
         [&] { return RaisedClass("KeyTextRecord_CopyAt", Junk<const KeyTextEntryList>(), 0, &out); }},
        {"forged exchange target", kNull,
         [&] { return RaisedClass("ObjectRecord_Exchange", static_cast<const void*>(junk), 1, &exchanged); }},
    });
    for (unsigned char byte : junk) ASSERT_EQ(byte, 0xFF);

    // The same entry points that refused the forged addresses now answer for live records, so the
    // checks do not simply turn everything away.
    EXPECT_EQ(Call<ScriptObject*>("Lookup_ObjectByKey", &lookup, &key), managed);
    Call<void>("AppearanceRecord_SetName", appearance, &view);
    EXPECT_EQ(std::string(ShortString_CStr(appearance->name)), "renamed");
    Call<void>("KeyTextRecord_CopyAt", &list, 0, &out);
    EXPECT_EQ(out.key, 12);
    EXPECT_EQ(StandInRuntime::StringUtf8(out.text), "entry");
    // The target is the address of the wrapper's first field, a place inside a live managed
    // object, and not the engine address stored in that field. The exchange turns it into a
    // reference to the wrapper itself.
    Call<void>("ObjectRecord_Exchange", static_cast<const void*>(ScriptObject_FirstField(managed)), 1, &exchanged);
    EXPECT_EQ(exchanged.object, managed);

    // The roots are addresses of locals, so they have to be removed before this function returns;
    // otherwise the runtime would keep scanning dead stack memory.
    runtime->RemoveRoot(&exchanged.object);
    runtime->RemoveRoot(&out.text);
    Call<void>("AppearanceRecord_Destroy", appearance);
    // The text goes first: once the array is freed and reset, its element can no longer be
    // reached.
    ShortString_Destroy(list.entries.data[0].text);
    LabeledArray_FreeAndReset(list.entries);
}

// Records a script passes that view storage an engine object owns: a
// property view names an index and a block, a pending-job owner its job
// record, a body its tree. The view is read through only while what it
// names lives; a forged one, or one whose owner is gone, is the answer the
// view's calls give for a view that holds nothing, and nothing behind it is
// read.
TEST_F(ForgedAddressCallsTest, ViewsAreReadThroughOnlyWhileTheStorageTheyNameLives) {
    const int32_t id = PropertyId_FromName("_ViewedCount");
    // Holding the index in an optional lets the test end its life halfway through, while the view
    // made from it keeps the old address.
    std::optional<PropertyIndex> index(std::in_place, 1);
    LabeledArray_PushBack(index->entries, PropertyIndexEntry{id, 0});
    PropertyValueBlock block{}, gone{};
    PropertyValueBlock_Init(&block, 1, nullptr);
    // All four words are 7, so a live view reads 7 whichever of them it lands on. The block called
    // gone is filled the same way, which leaves its destruction as the only difference.
    LabeledArray_ResizeFill(block.words, 4, 7u);
    PropertyValueBlock_Init(&gone, 1, nullptr);
    LabeledArray_ResizeFill(gone.words, 4, 7u);
    const PropertyValueView live{&index->entries, &block};
    // Each forged view pairs one live half with one junk half. A check of the index alone would
    // let the second through, and a check of the block alone the first.
    const PropertyValueView forgedIndex{Junk<LabeledArray<PropertyIndexEntry>>(), &block};
    const PropertyValueView forgedBlock{&index->entries, Junk<PropertyValueBlock>()};
    const PropertyValueView destroyedBlock{&index->entries, &gone};
    PropertyValueBlock_Destroy(&gone);
    EXPECT_EQ(Call<int32_t>("PropertyValueView_GetInt", &live, id), 7);

    std::optional<PendingJobRecord> jobs(std::in_place);
    jobs->countA = 4;
    const PendingJobOwner liveOwner{&*jobs}, forgedOwner{Junk<PendingJobRecord>()};
    EXPECT_EQ(Call<int32_t>("PendingJob_WaitCountA", &liveOwner), 4);

    TransformTree* tree = TransformTree_Create(1, 1);
    TransformTree* destroyedTree = TransformTree_Create(1, 1);
    TransformTree_Destroy(destroyedTree);
    // The bodies start zeroed and only their tree is set, so a nonzero goal rotation later can
    // only have been written by a call.
    BodyContext liveBody{}, forgedBody{}, goneBody{};
    liveBody.tree = tree;
    forgedBody.tree = Junk<TransformTree>();
    goneBody.tree = destroyedTree;
    const Quaternionf identity{0, 0, 0, 1};
    Call<void>("BodyPose_GoalRotation", &liveBody, int32_t{0}, &identity);
    EXPECT_EQ(liveBody.goalRotations[0].w, 1.0f);

    // The 9s are markers: they show whether the getter wrote to the output before it refused the
    // view.
    float vector[4] = {9, 9, 9, 9};
    FloatCurve& curve = *FloatCurve_New(__FILE__, __LINE__);
    std::vector<Case> cases;
    for (const PropertyValueView* view : {&forgedIndex, &forgedBlock, &destroyedBlock}) {
        const char* what = view == &destroyedBlock ? "view of a destroyed block" : "forged view";
        cases.push_back({what, kArgument, [=, this] { return RaisedClass<int32_t>("PropertyValueView_GetInt", view, id); }});
        cases.push_back({what, kArgument, [=, this, &vector] {
                             return RaisedClass("PropertyValueView_GetVector4", view, id, vector);
                         }});
        cases.push_back({what, kArgument, [=, this, &curve] {
                             return RaisedClass("PropertyValueView_GetCurve", view, id, &curve);
                         }});
    }
    cases.push_back({"forged job owner", kInvalid,
                     [&] { return RaisedClass<int32_t>("PendingJob_WaitCountB", &forgedOwner); }});
    for (BodyContext* body : {&forgedBody, &goneBody}) {
        const char* what = body == &goneBody ? "body of a destroyed tree" : "forged body";
        cases.push_back({what, kInvalid, [=, this, &identity] {
                             return RaisedClass("BodyPose_GoalRotation", body, int32_t{1}, &identity);
                         }});
        // The result goes to a local of the lambda. The pointer that the call returns is dropped,
        // and only the error's class gets out.
        cases.push_back({what, kInvalid, [=, this] {
                             Quaternionf out{};
                             return RaisedClass<Quaternionf*>("BodyPose_WorldRotationDelta", &out, body);
                         }});
    }
    ExpectRaised(cases);
    EXPECT_EQ(vector[3], kSheetDefaultVector[3]) << "the vector getter hands back its default first";

    // Once the owners go, the views that were live name nothing either.
    index.reset();
    jobs.reset();
    ExpectRaised({
        {"view of a destroyed index", kArgument,
         [&] { return RaisedClass<int32_t>("PropertyValueView_GetInt", &live, id); }},
        {"owner of a destroyed job record", kInvalid,
         [&] { return RaisedClass<int32_t>("PendingJob_WaitCountA", &liveOwner); }},
    });
    // The refused calls passed an identity rotation with a w of 1 for goal 1. The w is still 0, so
    // the refusal came before the write.
    EXPECT_EQ(forgedBody.goalRotations[1].w, 0.0f);
    EXPECT_EQ(goneBody.evaluated, 0);
    // Only what is still alive is freed here; the second block and the second tree were already
    // destroyed above.
    FloatCurve_Delete(&curve, __FILE__, __LINE__);
    PropertyValueBlock_Destroy(&block);
    TransformTree_Destroy(tree);
    for (unsigned char byte : junk) ASSERT_EQ(byte, 0xFF);
}

// Components and records the engine makes and scripts hold by address: an
// address that names none (a script's own bytes) or one that is gone is the
// null-reference error before anything in it is read; a live one answers.
TEST_F(ForgedAddressCallsTest, EngineComponentsAndRecordsAreRefusedOnceGoneOrForged) {
    std::optional<PlaybackComponent> playback(std::in_place);
    std::optional<ParameterComponent> parameters(std::in_place);
    std::optional<NativeDescriptionRecord> description(std::in_place, "named", nullptr, nullptr, 3);
    const std::u16string text = u"Speed";
    const ScriptStringView name = View(text);
    EXPECT_FALSE(Call<bool>("Playback_AnyEnabled", &*playback));
    // The value goes into storage owned by the component's sorted array. The test frees it while
    // the component still exists, since it cannot be reached after the reset.
    Call<void>("Playback_SortedInsert", &*playback, int32_t{5});
    EXPECT_EQ(Call<int32_t>("Playback_SortedCount", &*playback), 1);
    LabeledArray_FreeAndReset(playback->sorted);
    // No parameter of this name was ever set, and a live component answers 0 for it without an
    // error.
    EXPECT_EQ(Call<float>("Parameter_GetFloat", &*parameters, &name), 0.0f);
    ScriptStringView out{};
    Call<void>("Description_GetTextA", &*description, &out);
    EXPECT_EQ(TakeText(&out), "named");
    // A null record is answered with a text that has no data, whereas a forged or destroyed one is
    // an error.
    Call<void>("Description_GetTextA", static_cast<const NativeDescriptionRecord*>(nullptr), &out);
    EXPECT_EQ(out.data, nullptr);

    // The addresses are taken before the resets, because an empty optional must not be
    // dereferenced. Its storage stays on this stack frame, so the memory remains readable and the
    // refusal cannot depend on it being unmapped.
    PlaybackComponent* const gonePlayback = &*playback;
    ParameterComponent* const goneParameters = &*parameters;
    const NativeDescriptionRecord* const goneDescription = &*description;
    playback.reset();
    parameters.reset();
    description.reset();
    std::vector<Case> cases;
    for (const bool forged : {true, false}) {
        const char* what = forged ? "forged" : "destroyed";
        PlaybackComponent* component = forged ? Junk<PlaybackComponent>() : gonePlayback;
        ParameterComponent* animated = forged ? Junk<ParameterComponent>() : goneParameters;
        const NativeDescriptionRecord* record = forged ? Junk<const NativeDescriptionRecord>() : goneDescription;
        cases.push_back({what, kNull, [=, this] { return RaisedClass<bool>("Playback_AnyEnabled", component); }});
        cases.push_back({what, kNull, [=, this] { return RaisedClass("Playback_SortedInsert", component, 1); }});
        cases.push_back({what, kNull, [=, this] { return RaisedClass("Playback_CollectDirty", component); }});
        cases.push_back({what, kNull, [=, this, &name] {
                             return RaisedClass<float>("Parameter_GetFloat", animated, &name);
                         }});
        cases.push_back({what, kNull, [=, this, &name] {
                             return RaisedClass("Parameter_SetFloat", animated, &name, 1.0f);
                         }});
        cases.push_back({what, kNull, [=, this, &out] {
                             return RaisedClass("Description_GetTextC", record, &out);
                         }});
    }
    ExpectRaised(cases);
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
    // The curve's entry point takes a view of this shape: the address of the keys, then their
    // count, then a word that fills up the record. The order of the fields has to stay as it is.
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
    // The 7s make the later result {2, 0, 1} tell: an element the call skipped would still be 7.
    ScriptObject* ints = runtime->Keep(runtime->NewArray(runtime->int32Class(), 3));
    for (int i = 0; i < 3; ++i) reinterpret_cast<int32_t*>(ScriptArray_Data(ints))[i] = 7;
    ScriptObject* produced = runtime->Keep(runtime->NewArray(runtime->int32Class(), 2));
    // Length counts what the entry point counts, not the array's own elements: three floats are
    // one vector, so that entry has length 1 and the size of a Vector3f. Length times elementBytes
    // must be the whole array, or the case of running past its end would not run past it.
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
             // This call is made directly because both its outcomes are needed: a curve that was
             // made has to be checked and destroyed, and an error has to be turned into its class
             // name. A count of -1 makes a curve with 0 keys, hence the empty string in this
             // entry.
             const auto made = runtime->CallInternal<FloatCurve*>("FloatCurve_Create", &view);
             if (made.value != nullptr) {
                 EXPECT_EQ(made.value->keys.count, length > 0 ? uint64_t(length) : 0u);
                 Call<void>("FloatCurve_Destroy", made.value);
             }
             return made.exception != nullptr ? StandInRuntime::ClassName(made.exception->klass) : std::string();
         }},
    };
    // Each entry must come back to this number after its bad calls. The curve made for a negative
    // count is destroyed inside its lambda, so it does not add to it.
    const size_t heldBefore = HeldObjects_Count();
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        auto* data = reinterpret_cast<unsigned char*>(ScriptArray_Data(e.array));
        // The copy is compared after the three bad calls and before the good one, which is allowed
        // to change the array. Moving the good call up would make the comparison fail.
        const std::vector<unsigned char> before(data, data + e.length * e.elementBytes);
        EXPECT_EQ(e.call(junk, e.length), kArgument) << "data in no array";
        // Starting one element in with the full length always ends one element too far. For the
        // three integers that is bytes 4 to 16 of an array of 12, so the start is inside and only
        // the end is wrong.
        EXPECT_EQ(e.call(data + e.elementBytes, e.length), kArgument) << "elements past the array's end";
        EXPECT_EQ(e.call(data, -1), e.negative) << "a negative length";
        EXPECT_EQ(std::vector<unsigned char>(data, data + e.length * e.elementBytes), before);
        EXPECT_EQ(HeldObjects_Count(), heldBefore);
        EXPECT_EQ(e.call(data, e.length), "") << "the array itself";
    }
    for (unsigned char byte : junk) ASSERT_EQ(byte, 0xFF);
    const std::vector<float> unit = floatsOf(entries[0].array);
    // The vector {3, 0, 4} has length 5 and is scaled in place to {0.6, 0, 0.8}. Neither fraction
    // is exact in a float, hence the tolerance.
    EXPECT_NEAR(unit[0], 0.6f, 1e-6f);
    EXPECT_NEAR(unit[2], 0.8f, 1e-6f);
    const auto* set = reinterpret_cast<const int32_t*>(ScriptArray_Data(ints));
    EXPECT_EQ(std::vector<int32_t>(set, set + 3), (std::vector<int32_t>{2, 0, 1}));
    const auto* out = reinterpret_cast<const int32_t*>(ScriptArray_Data(produced));
    EXPECT_EQ(std::vector<int32_t>(out, out + 2), (std::vector<int32_t>{1, 2}));

    // A matrix a script keeps among its locals, or in one of its arrays.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // A matrix takes 16 floats, or 64 bytes; this array has 15, or 60 bytes. Its address is good,
    // but the last element would lie past the end.
    ScriptObject* short15 = floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    Plane planes[6] = {};
    for (const float* matrix : {static_cast<const float*>(static_cast<void*>(junk)),
                                reinterpret_cast<const float*>(ScriptArray_Data(short15))}) {
        // The entry point takes the address of a pointer to the matrix, not the matrix's own
        // address. The planes start at zero, so an a that is still 0 shows that none was written.
        EXPECT_EQ(RaisedClass("Planes_FromMatrix", &matrix, planes), kArgument);
        for (const Plane& plane : planes) EXPECT_EQ(plane.a, 0.0f);
    }
    // The identity matrix is a local of this function, so it lies on the calling stack and is
    // accepted although no managed array holds it. The first plane's a then changes from 0 to 1,
    // which shows that the matrix was read.
    const float* local = identity;
    EXPECT_EQ(RaisedClass("Planes_FromMatrix", &local, planes), "");
    EXPECT_EQ(planes[0].a, 1.0f);
}

}  // namespace
}  // namespace orrery
