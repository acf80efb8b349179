// The peripheral entry points as scripts call them on a started library:
// names passed as managed string views, results in the caller's out areas
// and byte buffers, against a test provider.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bindings/display/peripheral_bindings.h"
#include "display/peripheral_test_support.h"
#include "display/provider_registry.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

using peripheral_test::Bytes;
using peripheral_test::TestProvider;

constexpr uint64_t kId = 0x0000000900000031ull;

class PeripheralCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        std::vector<uint8_t> serial(16);
        for (size_t i = 0; i < serial.size(); ++i) serial[i] = static_cast<uint8_t>(i + 1);
        const float stick[2] = {0.25f, 0.5f};
        provider = std::make_unique<TestProvider>(
            kId, std::vector<peripheral_test::Feature>{
                     {"trigger", FeatureKind_Bool, {2}, {1}},
                     {"serial", FeatureKind_Bytes, serial, {}},
                     {"stick", FeatureKind_Float2, Bytes(stick), Bytes(stick)},
                     {"count", FeatureKind_Scalar32, Bytes(int32_t{12}), Bytes(int32_t{34})},
                 });
    }
    void TearDown() override {
        provider.reset();
        ScriptCallTest::TearDown();
    }
    std::unique_ptr<TestProvider> provider;
};

TEST_F(PeripheralCallsTest, EveryEntryPointIsFoundByName) {
    for (const BindingEntry& entry : PeripheralBindings_Table())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(PeripheralCallsTest, NamesFromScripts) {
    const std::u16string trigger = u"trigger";
    ScriptStringView view = View(trigger);
    uint8_t out = 9;
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadBool", kId, &view, &out));
    EXPECT_EQ(out, 1);

    struct Case {
        const char* name;
        ScriptStringView view;
    };
    const char16_t lone[] = {u't', 0xD800, u'x'};  // an unpaired surrogate
    const Case cases[] = {
        {"null characters", {nullptr, 7}},
        {"empty text", {trigger.data(), 0}},
        {"unpaired surrogate", {lone, 3}},
        {"another name", {trigger.data(), 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out = 9;
        EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadBool", kId, &c.view, &out));
        EXPECT_EQ(out, 9);
        FeatureHandle handle{5, 6, 7};
        EXPECT_FALSE(Call<bool>("PeripheralFeature_FindHandle", kId, &c.view, &handle));
        EXPECT_EQ(handle.id, 5u);
        EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadDelegated", kId, &c.view, static_cast<void*>(&out)));
        EXPECT_EQ(out, 9);
    }
    // Nobody serves this id.
    EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadBool", kId + 1, &view, &out));
    EXPECT_TRUE(Call<bool>("Peripheral_Exists", kId));
    EXPECT_FALSE(Call<bool>("Peripheral_Exists", kId + 1));
}

TEST_F(PeripheralCallsTest, HandlesAndSnapshots) {
    const std::u16string stick = u"stick", count = u"count";
    ScriptStringView stickView = View(stick), countView = View(count);
    FeatureHandle handle{0, 0, 0x5A5A5A5A};
    EXPECT_TRUE(Call<bool>("PeripheralFeature_FindHandle", kId, &stickView, &handle));
    EXPECT_EQ(handle.id, kId);
    EXPECT_EQ(handle.index, 2u);
    EXPECT_EQ(handle.padding, 0x5A5A5A5Au);

    float pair[2] = {};
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadFloat2", kId, &stickView, pair));
    EXPECT_EQ(pair[1], 0.5f);
    float triple[3] = {9, 9, 9};
    EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadFloat3", kId, &stickView, triple));
    EXPECT_EQ(triple[0], 9);

    uint32_t value = 0;
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadSnapshotScalar32", kId, &countView, uint64_t{77}, &value));
    EXPECT_EQ(value, 34u);
    EXPECT_EQ(provider->fills, 1);
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadSnapshotScalar32", kId, &countView, uint64_t{77}, &value));
    EXPECT_EQ(provider->fills, 1);
    int32_t scalar = 0;
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadWithReaderA", kId, &countView, static_cast<void*>(&scalar)));
    EXPECT_EQ(scalar, 12);
}

// The byte buffer is written back whatever the result.
TEST_F(PeripheralCallsTest, ByteBlocksLandInTheBufferOrAreHandedOver) {
    const std::u16string serial = u"serial", missing = u"missing";
    ScriptStringView serialView = View(serial), missingView = View(missing);

    uint8_t roomy[32] = {};
    ManagedListBuffer buffer{roomy, 32, 0, -1};
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadBytes", kId, &serialView, &buffer));
    EXPECT_EQ(buffer.data, roomy);
    EXPECT_EQ(buffer.length, 16);
    EXPECT_EQ(buffer.status, kBindingArrayCopied);
    EXPECT_EQ(buffer.size, -1);  // the count field is not touched
    EXPECT_EQ(roomy[0], 1);
    EXPECT_EQ(roomy[15], 16);
    EXPECT_EQ(roomy[16], 0);

    uint8_t tight[8] = {};
    ManagedListBuffer small{tight, 8, 0, -1};
    EXPECT_TRUE(Call<bool>("PeripheralFeature_ReadBytes", kId, &serialView, &small));
    EXPECT_EQ(small.length, 16);
    EXPECT_EQ(small.status, kBindingArrayAdopted);
    auto* holder = static_cast<LabeledBlob*>(small.data);
    EXPECT_EQ(static_cast<uint8_t*>(holder->data)[15], 16);
    EXPECT_EQ(tight[0], 0);
    MemoryLabel_Release(holder->data, holder->label, __FILE__, __LINE__);
    MemoryLabel_Release(holder, kMemoryLabelTemp, __FILE__, __LINE__);

    ManagedListBuffer empty{nullptr, 0, 0, -1};
    EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadBytes", kId, &missingView, &empty));
    EXPECT_EQ(empty.status, kBindingArrayEmpty);
    EXPECT_EQ(empty.length, 0);

    uint8_t kept[4] = {4, 3, 2, 1};
    ManagedListBuffer unchanged{kept, 4, 0, -1};
    EXPECT_FALSE(Call<bool>("PeripheralFeature_ReadBytes", kId, &missingView, &unchanged));
    EXPECT_EQ(unchanged.data, kept);
    EXPECT_EQ(unchanged.length, 4);
    EXPECT_EQ(unchanged.status, 0);
    EXPECT_EQ(kept[0], 4);
}

Pose MakePose(float base) {
    return Pose{{base, base + 1, base + 2}, {base + 3, base + 4, base + 5, base + 6}};
}

TEST_F(PeripheralCallsTest, ElementRecordsFieldByField) {
    provider->pairs[3] = PosePairRecord{{MakePose(10), MakePose(20)}, {7, 8, 9}, {0.5f, 1.5f}};
    provider->poses[4] = LinkedPoseRecord{-1, MakePose(30)};
    provider->poses[5] = LinkedPoseRecord{0, MakePose(40)};
    const FeatureHandle pair{kId, 3, 0}, unlinked{kId, 4, 0}, linked{kId, 5, 0}, none{kId, 9, 0};

    for (const auto& [side, expected] : {std::pair{0, 10.f}, std::pair{1, 20.f}, std::pair{-1, 20.f}, std::pair{7, 20.f}}) {
        float position[4] = {-1, -1, -1, -1};
        EXPECT_TRUE(Call<bool>("FeatureHandle_GetPairSidePosition", &pair, side, position));
        EXPECT_EQ(position[0], expected) << side;
        EXPECT_EQ(position[3], -1) << "twelve bytes only";
    }
    float rotation[5] = {-1, -1, -1, -1, -1};
    EXPECT_TRUE(Call<bool>("FeatureHandle_GetPairSideRotation", &pair, int32_t{1}, rotation));
    EXPECT_EQ(rotation[3], 26);
    EXPECT_EQ(rotation[4], -1);
    float scalar[2] = {-1, -1};
    EXPECT_TRUE(Call<bool>("FeatureHandle_GetPairSideScalar", &pair, int32_t{0}, scalar));
    EXPECT_EQ(scalar[0], 0.5f);
    EXPECT_EQ(scalar[1], -1);
    float point[3] = {};
    EXPECT_TRUE(Call<bool>("FeatureHandle_GetPairSharedPoint", &pair, point));
    EXPECT_EQ(point[2], 9);
    EXPECT_FALSE(Call<bool>("FeatureHandle_GetPairSharedPoint", &none, point));

    EXPECT_TRUE(Call<bool>("FeatureHandle_GetLinkedPosePosition", &linked, point));
    EXPECT_EQ(point[0], 40);
    FeatureHandle out{1, 2, 0xEE};
    EXPECT_FALSE(Call<bool>("FeatureHandle_GetLink", &unlinked, &out));
    EXPECT_EQ(out.id, 1u);
    EXPECT_TRUE(Call<bool>("FeatureHandle_GetLink", &linked, &out));
    EXPECT_EQ(out.id, kId);
    EXPECT_EQ(out.index, 0u);
    EXPECT_EQ(out.padding, 0xEEu);
}

TEST_F(PeripheralCallsTest, GroupRootsAndListsOfRelatedElements) {
    provider->groups[1] = PoseGroupRecord{6, 2, {6, 8}};
    provider->groups[2] = PoseGroupRecord{8, 1, {8}};  // its first member has no pose
    provider->poses[6] = LinkedPoseRecord{7, MakePose(0)};
    provider->poses[7] = LinkedPoseRecord{6, MakePose(0)};
    const FeatureHandle group{kId, 1, 0}, unreadable{kId, 2, 0}, start{kId, 6, 0}, none{kId, 9, 0};

    FeatureHandle root{0, 0, 0};
    EXPECT_TRUE(Call<bool>("FeatureHandle_GetGroupRoot", &group, &root));
    EXPECT_EQ(root.index, 6u);
    root = {0, 0, 0};
    EXPECT_FALSE(Call<bool>("FeatureHandle_GetGroupRoot", &unreadable, &root));
    EXPECT_EQ(root.id, 0u);

    FeatureHandle script[4] = {};
    ManagedListBuffer all{script, 4, 0, 4};
    EXPECT_TRUE(Call<bool>("FeatureHandle_ListGroupMembers", &group, int32_t{0}, &all));
    EXPECT_EQ(all.length, 2);
    EXPECT_EQ(all.status, kBindingArrayCopied);
    EXPECT_EQ(script[1].index, 8u);
    ManagedListBuffer posed{script, 4, 0, 4};
    EXPECT_TRUE(Call<bool>("FeatureHandle_ListGroupMembers", &group, int32_t{1}, &posed));
    EXPECT_EQ(posed.length, 1);

    ManagedListBuffer chain{script, 4, 0, 4};
    EXPECT_TRUE(Call<bool>("FeatureHandle_ListLinked", &start, &chain));
    EXPECT_EQ(chain.length, 1);  // 6 -> 7 -> back to 6
    EXPECT_EQ(script[0].index, 7u);
    // A failing list operation still writes the list back.
    ManagedListBuffer failed{script, 4, 0, 4};
    EXPECT_FALSE(Call<bool>("FeatureHandle_ListLinked", &none, &failed));
    EXPECT_EQ(failed.length, 0);
    EXPECT_EQ(failed.status, kBindingArrayEmpty);
}

class RecordingCommandProvider : public CommandProvider {
public:
    explicit RecordingCommandProvider(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void Provider_SendCommand(uint32_t code, int32_t target, void* payload, uint32_t size) override {
        EXPECT_EQ(code, 0x58524330u);
        EXPECT_EQ(target, -1);
        EXPECT_EQ(payload, nullptr);
        EXPECT_EQ(size, 0u);
        log_->push_back(name_);
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

TEST_F(PeripheralCallsTest, CommandsWithTheirPayloads) {
    EXPECT_TRUE(Call<bool>("Peripheral_SendChannelFloats", kId, uint32_t{3}, 1.5f, -2.0f));
    ASSERT_EQ(provider->commands.size(), 1u);
    EXPECT_EQ(provider->commands[0].code, 0x58484930u);
    ASSERT_EQ(provider->commands[0].size, 12u);
    ChannelFloatsPayload floats;
    std::memcpy(&floats, provider->commands[0].payload.data(), 12);
    EXPECT_EQ(floats.channel, 3u);
    EXPECT_EQ(floats.second, -2.0f);

    uint8_t bytes[5000];
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(i * 3 + 1);
    struct Span {
        uint8_t* data;
        int32_t count;
    };
    const Span ten{bytes, 10}, all{bytes, 5000}, empty{bytes, 0};
    EXPECT_TRUE(Call<bool>("Peripheral_SendChannelBytes", kId, uint32_t{2}, &ten));
    ASSERT_EQ(provider->commands.size(), 2u);
    const auto& sent = provider->commands[1];
    EXPECT_EQ(sent.code, 0x58485530u);
    ASSERT_EQ(sent.size, 4104u);
    ChannelBytesPayload payload;
    std::memcpy(&payload, sent.payload.data(), sizeof payload);
    EXPECT_EQ(payload.channel, 2u);
    EXPECT_EQ(payload.byteCount, 10u);
    EXPECT_EQ(std::memcmp(payload.data, bytes, 10), 0);
    for (size_t i = 10; i < kChannelBytesMax; ++i) ASSERT_EQ(payload.data[i], 0) << "data byte " << i;
    EXPECT_TRUE(Call<bool>("Peripheral_SendChannelBytes", kId, uint32_t{2}, &all));
    std::memcpy(&payload, provider->commands[2].payload.data(), sizeof payload);
    EXPECT_EQ(payload.byteCount, 4096u);
    EXPECT_EQ(payload.data[4095], bytes[4095]);
    EXPECT_FALSE(Call<bool>("Peripheral_SendChannelBytes", kId, uint32_t{2}, &empty));
    EXPECT_EQ(provider->commands.size(), 3u);

    provider->channelInfo = {7, 1, 2, {0xAA, 0xBB}, 9, 10, 11};
    ChannelInfo out;
    std::memset(&out, 0xEE, sizeof out);
    EXPECT_TRUE(Call<bool>("Peripheral_QueryChannelInfo", kId, &out));
    EXPECT_EQ(out.word0, 7u);
    EXPECT_EQ(out.byte4, 1);
    EXPECT_EQ(out.byte5, 2);
    EXPECT_EQ(out.unused[0], 0xEE);
    EXPECT_EQ(out.unused[1], 0xEE);
    EXPECT_EQ(out.word8, 9u);
    EXPECT_EQ(out.word16, 11u);
    EXPECT_EQ(provider->commands[3].payload, std::vector<uint8_t>(20, 0)) << "asked with zeros";
    provider->commandAnswer = false;
    std::memset(&out, 0xEE, sizeof out);
    EXPECT_FALSE(Call<bool>("Peripheral_QueryChannelInfo", kId, &out));
    EXPECT_EQ(out.word0, 0xEEEEEEEEu);
    EXPECT_FALSE(Call<bool>("Peripheral_SendEmptyCommand", kId));
    EXPECT_EQ(provider->commands.back().code, 0x58485354u);
    EXPECT_TRUE(provider->commands.back().nullPayload);
    EXPECT_FALSE(Call<bool>("Peripheral_SendEmptyCommand", kId + 1));
}

TEST_F(PeripheralCallsTest, BroadcastSkipsNullProvidersInOrder) {
    std::vector<std::string> log;
    RecordingCommandProvider first(&log, "first"), second(&log, "second");
    CommandProviderRegistry* registry = CommandProviderRegistry_Get();
    CommandProviderRegistry_Add(registry, &first);
    CommandProviderRegistry_Add(registry, nullptr);
    CommandProviderRegistry_Add(registry, &second);
    Call<void>("ProviderRegistry_BroadcastCommand");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    CommandProviderRegistry_Remove(registry, &first);
    CommandProviderRegistry_Remove(registry, nullptr);
    CommandProviderRegistry_Remove(registry, &second);
}

TEST_F(PeripheralCallsTest, DescriptorsFromTheRegistryThenTheCache) {
    const char* texts[] = {"Pad", "Maker", "rev\0ignored"};
    PeripheralRegistry_Add(kId, provider.get(), texts, 0x21);
    ShortString_Assign(PeripheralRegistry_FindEntry(kId)->texts[2], "rev\0ignored", 11);
    PeripheralDescriptorCache* cache = PeripheralDescriptorCache_Get();
    PeripheralDescriptor cached{};
    for (ShortString& text : cached.texts) ShortString_InitWithLabel(text, 1);
    cached.id = kId;
    cached.flags = 0x99;
    ShortString_AssignCString(cached.texts[0], "old pad");
    PeripheralDescriptorCache_Add(cache, cached);
    cached.id = 55;
    cached.flags = 0x5;
    PeripheralDescriptorCache_Add(cache, cached);
    cached.flags = 0x6;
    ShortString_AssignCString(cached.texts[0], "later");
    PeripheralDescriptorCache_Add(cache, cached);
    for (ShortString& text : cached.texts) ShortString_Destroy(text);

    ScriptStringView text{};
    Call<void>("Peripheral_GetPrimaryText", kId, &text);
    EXPECT_EQ(TakeText(&text), "Pad");
    Call<void>("Peripheral_GetSecondaryText", kId, &text);
    EXPECT_EQ(TakeText(&text), "Maker");
    Call<void>("Peripheral_GetTertiaryText", kId, &text);
    EXPECT_EQ(TakeText(&text), "rev");
    EXPECT_EQ(Call<uint32_t>("Peripheral_GetFlags", kId), 0x21u);
    Call<void>("Peripheral_GetPrimaryText", uint64_t{55}, &text);
    EXPECT_EQ(TakeText(&text), "old pad");
    EXPECT_EQ(Call<uint32_t>("Peripheral_GetFlags", uint64_t{55}), 0x5u);
    Call<void>("Peripheral_GetPrimaryText", uint64_t{56}, &text);
    EXPECT_EQ(text.length, 0);
    EXPECT_EQ(Call<uint32_t>("Peripheral_GetFlags", uint64_t{56}), 0u);
    PeripheralDescriptorCache_Clear(cache);

    PeripheralListEntry list[4] = {};
    ManagedListBuffer buffer{list, 4, 0, 4};
    Call<void>("Peripheral_ListAll", &buffer);
    EXPECT_EQ(buffer.length, 1);
    EXPECT_EQ(list[0].id, kId);
    EXPECT_EQ(list[0].flags, 0x21u);

    ScriptObject* object = nullptr;
    runtime->AddRoot(&object);
    object = runtime->NewStringFromUtf8("query");
    EXPECT_TRUE(Call<bool>("Peripheral_ManagedQuery", kId, object));
    EXPECT_FALSE(Call<bool>("Peripheral_ManagedQuery", kId + 1, object));
    EXPECT_FALSE(Call<bool>("Peripheral_ManagedQuery", kId, static_cast<ScriptObject*>(nullptr)));
    runtime->RemoveRoot(&object);
}

}  // namespace
}  // namespace orrery
