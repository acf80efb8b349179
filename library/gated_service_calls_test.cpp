// The gated service's settings as scripts reach them on a started library:
// the availability gate before everything, exact range checks that store
// nothing on failure, the size settings handed to the render side through
// the recording device's queued render callback, and list write-back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bindings/render/gated_service_bindings.h"
#include "core/memory/memory_label.h"
#include "gfx/material.h"
#include "render/material_slot_lookup.h"
#include "render/state/shader_globals.h"
#include "services/names/property_names.h"
#include "gfx/device/recording_device_testing.h"
#include "gfx/render_settings.h"
#include "library/script_call_test_support.h"
#include "render/gated_service.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

class GatedServiceCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        device = dynamic_cast<RecordingGraphicsDevice*>(GetGraphicsDevice());
        ASSERT_NE(device, nullptr);
        ASSERT_NE(g_gatedService, nullptr);
        service = g_gatedService;
        savedCaps = g_capabilityRecord;
    }
    void TearDown() override {
        g_capabilityRecord = savedCaps;
        g_gatedService = service;
        ScriptCallTest::TearDown();
    }
    // The graphics features and bytes under which size settings reach the render side.
    static void AllowRenderCommands(bool allow) {
        g_capabilityRecord.graphicsFeatures = allow ? (uint64_t{1} << 10) | (uint64_t{1} << 14) : 0;
        g_capabilityRecord.supportsMultisampling = 1;
        g_capabilityRecord.depthTextures = 1;
        g_capabilityRecord.volumeTextures = 1;
    }
    size_t RenderCallbacks() const { return device->Calls<device_call::QueueRenderCallback>().size(); }

    RecordingGraphicsDevice* device = nullptr;
    GatedService* service = nullptr;
    CapabilityRecord savedCaps;
};

TEST_F(GatedServiceCallsTest, EveryGatedEntryPointRaisesWhileTheServiceIsUnavailable) {
    const std::string message = kGatedServiceNotAvailableMessage;
    uint8_t bytes[16] = {};
    const ScriptArraySpan identifier{bytes, 16};
    const ScriptArraySpan empty{nullptr, 0};
    BindingArrayOut buffer{nullptr, 0, 1, 0};
    ScriptStringView name{nullptr, 0};
    const auto raisesNotAvailable = [&] {
        EXPECT_EQ(Raised("GatedService_RunAction"), message);
        EXPECT_EQ(Raised("GatedService_SetIdentifierValue", &identifier, uint64_t{1}), message);
        EXPECT_EQ(Raised("GatedService_SetIdentifierFloat", &identifier, 1.0f), message);
        EXPECT_EQ(Raised("GatedService_GetEntryCount"), message);
        EXPECT_EQ(Raised("GatedService_GetName", &name), message);
        EXPECT_EQ(Raised("GatedService_GetFlag1"), message);
        EXPECT_EQ(Raised("GatedService_SetFlag2", uint8_t{1}), message);
        EXPECT_EQ(Raised("GatedService_GetValue3"), message);
        EXPECT_EQ(Raised("GatedService_SetSizeSetting1", 5), message);
        EXPECT_EQ(Raised("GatedService_GetSizeSetting2"), message);
        EXPECT_EQ(Raised("GatedService_Configure", 1u, 1), message);
        EXPECT_EQ(Raised("GatedService_SetCapacity", 3), message);
        EXPECT_EQ(Raised("GatedService_SetList1", &empty), message);
        EXPECT_EQ(Raised("GatedService_GetList2", &buffer), message);
    };
    EXPECT_TRUE(Call<bool>("GatedService_IsAvailable"));
    // Each of the three parts of the gate closes it.
    service->available = 0;
    EXPECT_FALSE(Call<bool>("GatedService_IsAvailable"));
    raisesNotAvailable();
    service->available = 1;
    g_globalSettingsObject->serviceEnabled = 0;
    EXPECT_FALSE(Call<bool>("GatedService_IsAvailable"));
    raisesNotAvailable();
    g_globalSettingsObject->serviceEnabled = 1;
    g_gatedService = nullptr;
    EXPECT_FALSE(Call<bool>("GatedService_IsAvailable"));
    raisesNotAvailable();
    // The ungated calls need a service object and raise without one.
    const GatedRequestRecord request{};
    EXPECT_EQ(Raised("GatedService_PassThrough", uint64_t{4}), message);
    EXPECT_EQ(Raised("GatedService_Request", uint64_t{1}, uint64_t{2}, 3), message);
    EXPECT_EQ(Raised("GatedService_Submit", &request), message);
    g_gatedService = service;
    EXPECT_EQ(service->sizeSetting1, 1);
    EXPECT_EQ(service->capacity, 16);
}

TEST_F(GatedServiceCallsTest, SizeSettingsReachTheRenderSideOnlyWhenItsConditionsHold) {
    AllowRenderCommands(true);
    const size_t before = RenderCallbacks();
    Call<void>("GatedService_SetSizeSetting1", 5);
    ASSERT_EQ(RenderCallbacks(), before + 1);
    const device_call::QueueRenderCallback queued = ExpectLastCall<device_call::QueueRenderCallback>(*device);
    EXPECT_EQ(queued.callback, reinterpret_cast<uint64_t>(&GatedService_RenderCallback));
    EXPECT_EQ(static_cast<uint32_t>(queued.eventId), g_gatedServiceEventId);
    EXPECT_EQ(queued.dataSize, 16);
    ASSERT_TRUE(queued.accepted);
    ASSERT_EQ(queued.payload.size(), 16u);
    GatedServiceRenderCommand command;
    std::memcpy(&command, queued.payload.data(), 16);
    EXPECT_EQ(command.service, service);
    EXPECT_EQ(command.value, 5);
    EXPECT_EQ(command.selector, 0);
    EXPECT_EQ(service->renderSizes[0], 5);
    EXPECT_EQ(Call<int32_t>("GatedService_GetSizeSetting1"), 5);

    Call<void>("GatedService_SetSizeSetting2", 7);
    std::memcpy(&command, ExpectLastCall<device_call::QueueRenderCallback>(*device).payload.data(), 16);
    EXPECT_EQ(command.selector, 1);
    EXPECT_EQ(Call<int32_t>("GatedService_GetSizeSetting2"), 7);

    // The suppression byte, a missing feature or a capability byte of 0
    // each keep the value on the script side.
    const struct {
        const char* what;
        void (*apply)();
    } blocked[] = {
        {"suppressed", [] { g_gatedServiceSuppressRenderCallback = 1; }},
        {"feature 14", [] { g_capabilityRecord.graphicsFeatures = uint64_t{1} << 10; }},
        {"depth byte", [] { g_capabilityRecord.depthTextures = 0; }},
    };
    for (const auto& b : blocked) {
        SCOPED_TRACE(b.what);
        AllowRenderCommands(true);
        b.apply();
        const size_t count = RenderCallbacks();
        Call<void>("GatedService_SetSizeSetting1", 9);
        EXPECT_EQ(RenderCallbacks(), count);
        EXPECT_EQ(service->sizeSetting1, 9);
        EXPECT_EQ(service->renderSizes[0], 5);
        g_gatedServiceSuppressRenderCallback = 0;
    }

    // Checks come before any store.
    const size_t count = RenderCallbacks();
    for (int32_t bad : {0, -3}) {
        EXPECT_EQ(RaisedClass("GatedService_SetSizeSetting1", bad), "System.ArgumentException");
        EXPECT_EQ(RaisedClass("GatedService_SetSizeSetting2", bad), "System.ArgumentException");
    }
    service->configurable = 0;
    EXPECT_NE(RaisedClass("GatedService_SetSizeSetting2", 2), "");
    EXPECT_NE(RaisedClass("GatedService_SetSizeSetting2", 2), "System.ArgumentException");
    EXPECT_EQ(service->sizeSetting1, 9);
    EXPECT_EQ(service->sizeSetting2, 7);
    EXPECT_EQ(RenderCallbacks(), count);
}

TEST_F(GatedServiceCallsTest, CapacityAndConfigureCheckTheirRangesExactly) {
    Call<void>("GatedService_SetCapacity", 64);
    EXPECT_EQ(service->capacity, 64);
    EXPECT_EQ(service->applyCount, 1);
    EXPECT_EQ(Call<int32_t>("GatedService_GetCapacity"), 64);
    for (int32_t bad : {0, 129, -1}) EXPECT_EQ(RaisedClass("GatedService_SetCapacity", bad), "System.ArgumentException");
    Call<void>("GatedService_SetCapacity", 128);
    Call<void>("GatedService_SetCapacity", 1);
    service->configurable = 0;
    Call<void>("GatedService_SetCapacity", 1);  // its own value passes even when not configurable
    EXPECT_NE(Raised("GatedService_SetCapacity", 2), "");
    EXPECT_EQ(service->capacity, 1);
    EXPECT_EQ(service->applyCount, 3);

    Call<void>("GatedService_Configure", 1024u, 9);
    EXPECT_EQ(service->configuredA, 1024u);
    EXPECT_EQ(service->configuredB, 9);
    const std::string refusal = Raised("GatedService_Configure", 1025u, 1);
    EXPECT_NE(refusal, "");
    for (const auto& [a, b] : {std::pair{0u, 10}, {0u, 0}, {0xFFFFFFFFu, 5}}) EXPECT_EQ(Raised("GatedService_Configure", a, b), refusal);
    EXPECT_EQ(service->configuredA, 1024u);

    uint8_t bytes[17];
    for (int i = 0; i < 17; ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    const ScriptArraySpan exact{bytes, 16};
    Call<void>("GatedService_SetIdentifierValue", &exact, uint64_t{0x1122334455667788});
    EXPECT_EQ(service->identifierValue, 0x1122334455667788u);
    EXPECT_EQ(service->identifier[15], 16);
    Call<void>("GatedService_SetIdentifierFloat", &exact, 1.5f);
    EXPECT_EQ(service->identifierFloat, 1.5f);
    for (const ScriptArraySpan span : {ScriptArraySpan{bytes, 15}, {bytes, 17}, {bytes, 0}, {nullptr, 16}, {bytes, -16}}) {
        SCOPED_TRACE(span.count);
        EXPECT_NE(Raised("GatedService_SetIdentifierValue", &span, uint64_t{1}), "");
        EXPECT_NE(Raised("GatedService_SetIdentifierFloat", &span, 2.0f), "");
    }
    EXPECT_EQ(service->identifierValue, 0x1122334455667788u);
    EXPECT_EQ(service->identifierFloat, 1.5f);
}

TEST_F(GatedServiceCallsTest, ListsAreCheckedWholeAndWrittenBackIntoTheScriptsBuffer) {
    std::vector<GatedServiceListElement> elements = {{3, 1}, {1, 2}, {2, 3}};
    const ScriptArraySpan span{elements.data(), 3};
    Call<void>("GatedService_SetList1", &span);
    ASSERT_EQ(service->list1.count, 3u);
    EXPECT_EQ(service->list1.data[0].first, 1);  // as the service prepared it
    EXPECT_EQ(service->applyCount, 1);

    elements[2].second = 0;
    EXPECT_EQ(RaisedClass("GatedService_SetList1", &span), "System.ArgumentException");
    EXPECT_EQ(RaisedClass("GatedService_SetList2", &span), "System.ArgumentException");
    EXPECT_EQ(service->list1.count, 3u);
    EXPECT_EQ(service->list1.data[1].second, 3u);  // the stored list as it was
    const ScriptArraySpan nowhere{nullptr, 4};
    EXPECT_EQ(RaisedClass("GatedService_SetList1", &nowhere), "System.ArgumentException");

    elements[2].second = 9;
    service->configurable = 0;
    EXPECT_NE(Raised("GatedService_SetList2", &span), "");
    EXPECT_EQ(service->list2.count, 0u);
    EXPECT_EQ(service->applyCount, 1);
    service->configurable = 1;
    Call<void>("GatedService_SetList2", &span);
    EXPECT_EQ(service->list2.count, 3u);

    GatedServiceListElement room[4] = {};
    BindingArrayOut buffer{room, 4, 1, 0};
    Call<void>("GatedService_GetList1", &buffer);
    EXPECT_EQ(buffer.length, 3);
    EXPECT_EQ(buffer.data, room);  // copied in place
    EXPECT_EQ(room[2].first, 3);

    // A closed gate marks the buffer empty, then raises.
    service->available = 0;
    BindingArrayOut closed{room, 4, 1, 0};
    EXPECT_EQ(Raised("GatedService_GetList2", &closed), kGatedServiceNotAvailableMessage);
    EXPECT_EQ(closed.length, 0);
    EXPECT_EQ(closed.status, kBindingArrayEmpty);
}

TEST_F(GatedServiceCallsTest, NameFlagsAndTheUngatedCalls) {
    ScriptStringView name{nullptr, 0};
    Call<void>("GatedService_GetName", &name);
    EXPECT_EQ(TakeText(&name), "GatedService");
    Call<void>("GatedService_SetFlag1", uint8_t{2});
    Call<void>("GatedService_SetFlag3", uint8_t{7});
    EXPECT_EQ(service->flag1, 1);
    EXPECT_EQ(service->flag3, 1);
    EXPECT_TRUE(Call<bool>("GatedService_GetFlag1"));
    EXPECT_FALSE(Call<bool>("GatedService_GetFlag2"));
    service->value3 = 12;
    EXPECT_EQ(Call<int32_t>("GatedService_GetValue3"), 12);
    EXPECT_EQ(Call<int32_t>("GatedService_GetEntryCount"), 0);
    Call<void>("GatedService_RunAction");
    EXPECT_EQ(service->actionCount, 1);

    // Ungated: they run while the gate is closed.
    service->available = 0;
    EXPECT_EQ(Call<uint64_t>("GatedService_PassThrough", uint64_t{41}), 41u);
    Call<void>("GatedService_Request", uint64_t{6}, uint64_t{3}, 0);
    EXPECT_EQ(service->identifierValue, 5u);
    EXPECT_EQ(RaisedClass("GatedService_Request", uint64_t{6}, uint64_t{3}, -1), "System.ArgumentException");

    ScriptObject* values = runtime->Keep(static_cast<ScriptObject*>(
        ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), ScriptBuiltinClasses->int32Class, 3)));
    auto* data = reinterpret_cast<int32_t*>(ScriptArray_Data(values));
    data[0] = 100;
    data[1] = 200;
    data[2] = 300;
    GatedRequestRecord request{{1, 2, 3, 4}, values, {5, 6, 7, 8}};
    EXPECT_EQ(Call<uint64_t>("GatedService_Submit", &request), 636u);
    request.values = nullptr;  // no array: an empty list
    EXPECT_EQ(Call<uint64_t>("GatedService_Submit", &request), 36u);
}

// An entry object that describes itself, keeps what it was applied and may
// refuse.
class TestEntryObject : public GatedServiceEntryObject {
public:
    TestEntryObject(int32_t w, int32_t h) : width(w), height(h) {}
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }
    const char* Label() const override { return "a label longer than the thirty-one inline bytes"; }
    const char* Category() const override { return "beta"; }
    int32_t Value() const override { return 7; }
    EngineObject* Owner() const override { return owner; }
    bool Apply(int32_t mode, uint64_t value, int32_t y, int32_t z) override {
        return !refuses && GatedServiceEntryObject::Apply(mode, value, y, z);
    }
    int32_t width, height;
    EngineObject* owner = nullptr;
    bool refuses = false;
};

// Entries 1..3 in use (2 with a refusing object) and a fourth not in use.
class GatedServiceEntryCallsTest : public GatedServiceCallsTest {
protected:
    void SetUp() override {
        GatedServiceCallsTest::SetUp();
        ASSERT_EQ(service->entries.count, 1u);
        for (TestEntryObject* object : {&one, &two, &three})
            LabeledArray_PushBack(service->entries, GatedServiceEntry{object, 1, {0, 0, 0}});
        LabeledArray_PushBack(service->entries, GatedServiceEntry{nullptr, 0, {0, 0, 0}});
        two.refuses = true;
        entity = runtime->Keep(NewEntity(u"entry owner"));
        runtime->AddRoot(&record.text1);
        runtime->AddRoot(&record.text2);
        runtime->AddRoot(&record.object);
    }
    void TearDown() override {
        runtime->RemoveRoot(&record.object);
        runtime->RemoveRoot(&record.text2);
        runtime->RemoveRoot(&record.text1);
        service->entries.count = 1;
        service->available = 1;
        GatedServiceCallsTest::TearDown();
    }
    void Fill(const char* text1) {
        record = {};
        record.id = 99;
        record.value = -5;
        if (text1 != nullptr) ScriptSlot_Store(&record.text1, runtime->NewStringFromUtf8(text1));
        ScriptSlot_Store(&record.object, entity);
    }
    static std::string Text(ScriptObject* string) {
        return string != nullptr ? StandInRuntime::StringUtf8(string) : "<null>";
    }
    TestEntryObject one{640, 480}, two{2, 2}, three{1920, 1080};
    ScriptObject* entity = nullptr;
    ScriptGatedServiceDescriptor record{};
};

TEST_F(GatedServiceEntryCallsTest, DescribedEntriesAreWrittenBackBeforeAnyRaise) {
    Fill(nullptr);
    Call<void>("GatedService_DescribeEntry", &record, int32_t{3});  // handle 4: not in use
    EXPECT_EQ(record.id, 4);
    EXPECT_EQ(Text(record.text1), kGatedEntryDefaultText1);
    EXPECT_EQ(Text(record.text2), kGatedEntryDefaultText2);
    EXPECT_EQ(record.value, 1);
    EXPECT_EQ(record.object, entity) << "the script's own object comes back";

    one.owner = ManagedToNativeObject(entity);
    Fill("stale");
    record.object = nullptr;
    Call<void>("GatedService_DescribeEntry", &record, int32_t{0});  // handle 1
    EXPECT_EQ(record.id, 1);
    EXPECT_EQ(Text(record.text1), one.Label());
    EXPECT_EQ(Text(record.text2), "beta");
    EXPECT_EQ(record.value, 7);
    EXPECT_EQ(record.object, entity) << "the owner's wrapper";

    // Outside the table, and with the gate closed: the record still comes
    // back converted, then the error is raised.
    for (int32_t index : {-2, 4, INT32_MIN, INT32_MAX}) {
        Fill("kept");
        EXPECT_EQ(RaisedClass("GatedService_DescribeEntry", &record, index), "System.ArgumentException") << index;
        EXPECT_EQ(record.id, 99);
        EXPECT_EQ(record.value, -5);
        EXPECT_EQ(Text(record.text1), "kept");
        EXPECT_EQ(Text(record.text2), "") << "a null text comes back empty";
    }
    service->available = 0;
    Fill("closed");
    EXPECT_EQ(Raised("GatedService_DescribeEntry", &record, int32_t{0}), kGatedServiceNotAvailableMessage);
    EXPECT_EQ(Text(record.text1), "closed");
    EXPECT_EQ(record.id, 99);
}

TEST_F(GatedServiceEntryCallsTest, OperationsByHandleCarryTheirModeAndRaiseRefusals) {
    struct Case {
        const char* entryPoint;
        int32_t mode;
    };
    for (const Case& c : {Case{"GatedService_ApplyToEntryA", 0}, Case{"GatedService_ApplyToEntryB", 2},
                          Case{"GatedService_ApplyToEntryC", 1}}) {
        Call<void>(c.entryPoint, uint64_t{3}, uint64_t{0x1122334455ull}, int32_t{-6}, int32_t{9});
        EXPECT_EQ(three.lastApplied.mode, c.mode) << c.entryPoint;
        EXPECT_EQ(three.lastApplied.value, 0x1122334455ull);
        EXPECT_EQ(three.lastApplied.y, -6);
        EXPECT_EQ(three.lastApplied.z, 9);
        for (uint64_t handle : {uint64_t{0}, uint64_t{2}, uint64_t{4}, uint64_t{5}, ~uint64_t{0}})
            EXPECT_NE(Raised(c.entryPoint, handle, uint64_t{1}, int32_t{0}, int32_t{0}), "")
                << c.entryPoint << " " << handle;
    }
    service->available = 0;
    EXPECT_EQ(Raised("GatedService_ApplyToEntryA", uint64_t{1}, uint64_t{1}, int32_t{0}, int32_t{0}),
              kGatedServiceNotAvailableMessage);
}

// A material whose slots resolve through a definition and a data block.
class MaterialSlotCallsTest : public GatedServiceEntryCallsTest {
protected:
    void SetUp() override {
        GatedServiceEntryCallsTest::SetUp();
        NameId_FromText(&slotName, "_DetailSlot");
        NameId_FromText(&otherName, "_OtherSlot");
        definition = New<MaterialDefinition>();
        blockDefinition = New<MaterialDefinition>();
        for (MaterialDefinition* d : {definition, blockDefinition}) {
            LabeledArray_PushBack(d->records, MaterialDefinitionRecord{otherName, {}});
            LabeledArray_PushBack(d->records, MaterialDefinitionRecord{slotName, {}});
        }
        material = Material_CreateFrom(nullptr, 0);
        material->SetName("Detailed");
        material->definitionId = definition->instanceId;
        LabeledArray_Init(block.slots, 1);
        LabeledArray_PushBack(block.slots, &otherValue);
        LabeledArray_PushBack(block.slots, &value);
        block.definition = blockDefinition;
        block.flags = kMaterialDataBlockBuilt;
        material->dataBlock = &block;
    }
    void TearDown() override {
        g_defaultMaterialDefinition = nullptr;
        LabeledArray_Free(block.slots);
        Object_Destroy(material);
        Object_Destroy(definition);
        Object_Destroy(blockDefinition);
        GatedServiceEntryCallsTest::TearDown();
    }
    template <class T>
    static T* New() {
        auto* object = new (MemoryLabel_Allocate(sizeof(T), 8, 1, __FILE__, __LINE__)) T(1);
        Object_RegisterNewInstance(object);
        return object;
    }
    std::string Dimensions(int32_t* width, int32_t* height) {
        return RaisedClass("GatedService_GetMaterialSlotDimensions", material, slotName, width, height);
    }
    int32_t slotName = -1, otherName = -1;
    MaterialDefinition* definition = nullptr;
    MaterialDefinition* blockDefinition = nullptr;
    Material* material = nullptr;
    MaterialSlotValue value{2}, otherValue{1};
    MaterialDataBlock block;
};

TEST_F(MaterialSlotCallsTest, DimensionsOfTheSlotsEntry) {
    int32_t width = -1, height = -1;
    ASSERT_EQ(Dimensions(&width, &height), "");
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    value.entryHandle = 3;
    Call<void>("GatedService_ApplyToMaterialSlot", material, slotName, uint64_t{8}, int32_t{1}, int32_t{2});
    EXPECT_EQ(three.lastApplied.mode, 0);
    EXPECT_EQ(three.lastApplied.value, 8u);
    // Handle 0, the entry count (5) and an entry not in use.
    for (uint64_t handle : {uint64_t{0}, uint64_t{5}, uint64_t{4}}) {
        value.entryHandle = handle;
        width = height = -1;
        EXPECT_EQ(Dimensions(&width, &height), "System.ArgumentException") << handle;
        EXPECT_EQ(width, -1);
    }
}

TEST_F(MaterialSlotCallsTest, TheCheckChainRaisesInItsOrderAndAStaleBlockDoesNothing) {
    int32_t width = -1, height = -1;
    EXPECT_EQ(RaisedClass("GatedService_GetMaterialSlotDimensions", static_cast<Material*>(nullptr), slotName,
                          &width, &height),
              "System.NullReferenceException");

    // An unresolved reference falls back to the default definition.
    material->definitionId = 0x7FFFFF00;
    EXPECT_EQ(Dimensions(&width, &height), "System.ArgumentException");
    const std::string message = Raised("GatedService_GetMaterialSlotDimensions", material, slotName, &width, &height);
    EXPECT_NE(message.find("Detailed"), std::string::npos) << message;
    EXPECT_NE(message.find("_DetailSlot"), std::string::npos) << message;
    g_defaultMaterialDefinition = definition;
    EXPECT_EQ(Dimensions(&width, &height), "");
    EXPECT_EQ(width, 2);

    int32_t unknown = -1;
    NameId_FromText(&unknown, "_NoSuchSlot");
    EXPECT_EQ(RaisedClass("GatedService_GetMaterialSlotDimensions", material, unknown, &width, &height),
              "System.ArgumentException");

    // In the definition but not in the block's: raised while the block is
    // ready, nothing at all while it is stale or not built.
    blockDefinition->records.count = 1;
    width = height = -1;
    const std::string raised = RaisedClass("GatedService_GetMaterialSlotDimensions", material, slotName, &width,
                                           &height);
    EXPECT_NE(raised, "");
    EXPECT_NE(raised, "System.ArgumentException");
    for (auto unready : {+[](MaterialDataBlock* b) { b->stale = 1; }, +[](MaterialDataBlock* b) { b->flags = 0; }}) {
        block.stale = 0;
        block.flags = kMaterialDataBlockBuilt;
        unready(&block);
        EXPECT_EQ(Dimensions(&width, &height), "");
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
        three.lastApplied.mode = -1;
        Call<void>("GatedService_ApplyToMaterialSlot", material, slotName, uint64_t{8}, int32_t{1}, int32_t{2});
        EXPECT_EQ(three.lastApplied.mode, -1);
    }
    block.stale = 0;
    block.flags = kMaterialDataBlockBuilt;
    blockDefinition->records.count = 2;
    block.slots.count = 1;  // the slot list is shorter than the definition
    EXPECT_NE(Dimensions(&width, &height), "");

    service->available = 0;
    EXPECT_EQ(Raised("GatedService_GetMaterialSlotDimensions", material, slotName, &width, &height),
              kGatedServiceNotAvailableMessage);
}

// Describes its entries for publishing with more layers than a request holds.
class PublishingService : public GatedService {
public:
    bool DescribeForGlobals(uint64_t handle, GatedEntryDescription* out) override {
        if (handle != 6) return false;
        out->value = 41;
        for (int k = 0; k < 4; ++k) out->layerValues[k] = 10 + k;
        out->layerCount = 9;
        for (int v = 0; v < 2; ++v)
            for (int c = 0; c < 4; ++c) out->vectors[v][c] = float(v * 4 + c);
        return true;
    }
};

TEST_F(GatedServiceCallsTest, PublishedEntriesBecomeGlobalPropertiesUnderTheBaseName) {
    PublishingService publishing;
    g_gatedService = &publishing;
    publishing.available = 0;  // publishing has no gate
    // The global sheet is the process's and keeps what any run published:
    // each run publishes under a base name of its own.
    static int run;
    const std::string glow = "Glow" + std::to_string(run++);
    const std::u16string base(glow.begin(), glow.end());
    const ScriptStringView view = View(base);
    const auto id = [&glow](const std::string& suffix) {
        int32_t result = -1;
        NameId_FromText(&result, (glow + suffix).c_str());
        return result;
    };
    PropertySheet* sheet = PropertySheet_Global();
    Call<void>("GatedService_PublishEntry", uint64_t{5}, &view);
    EXPECT_EQ(PropertySheet_GetArrayCount(sheet, id("Vectors"), kPropertyKindVector), 0u)
        << "an entry the service does not describe publishes nothing";

    Call<void>("GatedService_PublishEntry", uint64_t{6}, &view);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(GlobalProperty_ReadInteger(ShaderGlobals_Get(), id("Layer" + std::to_string(k))),
                  10 + k);
    EXPECT_EQ(GlobalProperty_ReadInteger(ShaderGlobals_Get(), id("Layer4")), 0) << "four layers at most";
    PropertyValuesView value{};
    PropertySheet_FindValues(sheet, &value, id("Value"), kPropertyKindVector);
    ASSERT_NE(value.data, nullptr);
    EXPECT_EQ(static_cast<const float*>(value.data)[0], 41.0f);
    float vectors[8] = {};
    ASSERT_EQ(PropertySheet_CopyValues(sheet, id("Vectors"), kPropertyKindVector, vectors, 2), 2u);
    EXPECT_EQ(vectors[5], 5.0f);

    g_gatedService = nullptr;
    Call<void>("GatedService_PublishEntry", uint64_t{6}, &view);  // no service object: nothing
}

}  // namespace
}  // namespace orrery
