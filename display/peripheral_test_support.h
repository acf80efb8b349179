// A peripheral provider for tests: one peripheral whose features the test
// lists with their current and snapshot bytes; it counts snapshot refills.
// Test-only.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/peripheral_registry.h"

namespace orrery::peripheral_test {

// One row of a test's feature table. Its position in the list given to TestProvider becomes the
// feature index.
struct Feature {
    std::string name;
    int32_t kind;
    std::vector<uint8_t> current;   // empty: the block holds no value for it
    std::vector<uint8_t> snapshot;  // likewise
};

// Copies the value's bytes in the machine's own order, so T must be trivially copyable. An array
// argument keeps its array type: float[2] gives 8 bytes, not the size of a pointer.
template <class T>
std::vector<uint8_t> Bytes(const T& value) {
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Serves a single id from a PeripheralState it builds itself. Tests steer the answers by changing
// the public members between calls and read the counters and recorded commands afterwards.
class TestProvider : public PeripheralProvider {
public:
    TestProvider(uint64_t id, std::vector<Feature> features) : id_(id), features_(std::move(features)) {
        LabeledArray_Init(state_.descriptors, 1);
        // Descriptors are pushed in the order in which Lay writes offsets, so one index reaches
        // both a feature's descriptor and its value.
        for (const Feature& feature : features_) {
            FeatureDescriptor descriptor{};
            descriptor.kind = feature.kind;
            // Taken from the current bytes only: 16 for a 16-byte block, 0 for a feature without a
            // current value.
            descriptor.valueSize = static_cast<uint32_t>(feature.current.size());
            ShortString_ConstructFromBuffer(descriptor.name, feature.name.data(), feature.name.size(), 1);
            FeatureNameKey key;
            // The hash comes from the same function that makes lookup keys; any other hash would
            // keep the feature from being found by name.
            descriptor.nameHash = FeatureName_MakeKey(&key, feature.name.data(), feature.name.size())->hash;
            LabeledArray_PushBack(state_.descriptors, descriptor);
        }
        Lay(&FeatureRef::current, currentBytes_, currentOffsets_, &state_.current);
        Lay(&FeatureRef::snapshot, snapshotBytes_, snapshotOffsets_, &state_.snapshot);
        // Comes last, so that the registry gets a provider whose state is already complete.
        PeripheralRegistry_Add(id_, this, nullptr, 0);
    }
    ~TestProvider() override {
        // Leaves the registry while the state is still whole, so no entry is left pointing at a
        // dying provider.
        PeripheralRegistry_Remove(id_);
        // The names live inside the array, so they are destroyed before its memory is freed.
        for (FeatureDescriptor& descriptor : state_.descriptors) ShortString_Destroy(descriptor.name);
        LabeledArray_Free(state_.descriptors);
    }
    PeripheralState* GetState(uint64_t id) override { return id == id_ ? &state_ : nullptr; }
    // Counts the request and may move the key, but never touches the snapshot bytes. The low half
    // of the id is recorded, not checked.
    int32_t FillSnapshot(uint32_t idLow, uint64_t key) override {
        ++fills;
        lastFillId = idLow;
        lastFillKey = key;
        // The two switches give two failures: a nonzero status, or a reported success that leaves
        // the old key in place.
        if (fillStatus == 0 && fillSetsKey) state_.SnapshotKey = key;
        return fillStatus;
    }

    bool ReadLinkedPose(uint64_t id, int32_t index, LinkedPoseRecord* out) override {
        return Lookup(id, index, poses, out);
    }
    bool ReadPoseGroup(uint64_t id, int32_t index, PoseGroupRecord* out) override {
        return Lookup(id, index, groups, out);
    }
    bool ReadPosePair(uint64_t id, int32_t index, PosePairRecord* out) override {
        return Lookup(id, index, pairs, out);
    }

    // Commands are recorded with their payload bytes; a channel-information
    // query is answered with `channelInfo`.
    bool SendCommand(uint64_t id, uint32_t code, void* payload, uint32_t size) override {
        if (id != id_) return false;
        const auto* bytes = static_cast<const uint8_t*>(payload);
        // A null payload is stored as an empty vector with nullPayload set, while size keeps what
        // the caller passed. The copy is made before any answer is written, so it holds the bytes
        // as sent.
        commands.push_back({code, payload == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(bytes, bytes + size), size,
                            payload == nullptr});
        if (code == kPeripheralCommandChannelInfo && size == sizeof(ChannelInfo))
            std::memcpy(payload, &channelInfo, sizeof channelInfo);
        return commandAnswer;
    }
    struct Command {
        uint32_t code;
        std::vector<uint8_t> payload;
        uint32_t size;
        bool nullPayload;
    };
    std::vector<Command> commands;
    // False plays a peripheral that refuses; the command is recorded all the same.
    bool commandAnswer = true;
    ChannelInfo channelInfo{};

    PeripheralState& state() { return state_; }
    // The three maps are keyed by element index. An index without an entry makes the matching read
    // return false.
    std::map<int32_t, LinkedPoseRecord> poses;
    std::map<int32_t, PoseGroupRecord> groups;
    std::map<int32_t, PosePairRecord> pairs;
    int fills = 0;
    uint32_t lastFillId = 0;
    uint64_t lastFillKey = 0;
    int32_t fillStatus = 0;
    bool fillSetsKey = true;

private:
    // Writes the record only when both the id and the index match.
    template <class Record>
    bool Lookup(uint64_t id, int32_t index, const std::map<int32_t, Record>& records, Record* out) {
        auto found = records.find(index);
        if (id != id_ || found == records.end()) return false;
        *out = found->second;
        return true;
    }
    using FeatureRef = Feature;
    // Values one after another; a feature without bytes gets an offset past
    // the block's end, so the block holds no value for it.
    void Lay(std::vector<uint8_t> Feature::*which, std::vector<uint8_t>& bytes, std::vector<uint32_t>& offsets,
             FeatureValueBlock* block) {
        // Values are packed without alignment: sizes 1, 4 and 8 get offsets 0, 1 and 5, and the
        // block ends at 13.
        for (const Feature& feature : features_) {
            const std::vector<uint8_t>& value = feature.*which;
            offsets.push_back(value.empty() ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes.size()));
            bytes.insert(bytes.end(), value.begin(), value.end());
        }
        *block = {static_cast<uint32_t>(offsets.size()), offsets.data(), bytes.data(), bytes.size()};
    }

    uint64_t id_;
    std::vector<Feature> features_;
    PeripheralState state_{};
    // The value blocks in state_ keep raw pointers into these vectors, so they must not grow once
    // the constructor has laid them out.
    std::vector<uint8_t> currentBytes_, snapshotBytes_;
    std::vector<uint32_t> currentOffsets_, snapshotOffsets_;
};

}  // namespace orrery::peripheral_test
