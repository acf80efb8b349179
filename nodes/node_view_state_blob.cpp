/*
 * Turns the saved flag state of a view model into a byte blob and back. Encoding writes a fixed
 * 32-byte front and then the entries, raw or compressed depending on their total size. Decoding
 * empties the target first, checks the sizes against each other, fills a fresh buffer and hands it
 * to the state only once it is complete. A refused blob therefore leaves no entries and zero
 * words. The state must have been initialised before either direction is used.
 */
#include "nodes/node_view_state_blob.h"

#include <cstring>

#include "nodes/block_codec.h"
#include "nodes/node_tree.h"

namespace orrery {
namespace {

constexpr const char kFile[] = "nodes/node_view_state_blob.cpp";
// The 20-byte header plus the 12 bytes of state words, which count as payload.
constexpr uint64_t kEntriesOffset = 32;
constexpr uint64_t kWordsSize = 12;

// Lowest byte first whatever the host's byte order: 0x72EEDA7A becomes 7A DA EE 72.
void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t Get32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

void Append(LabeledArray<uint8_t>* bytes, const void* data, uint64_t size) {
    const uint64_t at = bytes->count;
    if (at + size > bytes->Capacity()) LabeledArray_Reserve(*bytes, at + size, false);
    // memcpy must not be given a null pointer even for zero bytes, so an empty piece is skipped.
    if (size > 0) std::memcpy(bytes->data + at, data, size);
    bytes->count = at + size;
}

// Only the count drops; the array keeps its buffer for NodeViewState_Free or a later decode to
// release.
void Empty(NodeViewState* state) {
    state->stateWordA = 0;
    state->stateWordB = 0;
    state->entries.count = 0;
}

}  // namespace

void NodeViewState_Init(NodeViewState* state) {
    state->stateWordA = 0;
    state->stateWordB = 0;
    LabeledArray_Init(state->entries, kMemoryLabelTemp);
}

void NodeViewState_Free(NodeViewState* state) { LabeledArray_FreeAndReset(state->entries); }

void NodeViewState_Encode(const NodeViewState& state, LabeledArray<uint8_t>* bytes) {
    const auto count = static_cast<int32_t>(state.entries.count);
    const uint64_t entryBytes = state.entries.count * sizeof(NodeViewStateEntry);
    LabeledArray<uint8_t> packed;
    LabeledArray_Init(packed, kMemoryLabelTemp);
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(state.entries.data);
    uint64_t payloadSize = entryBytes;
    // Three entries make 48 bytes and stay raw; four make 64 and are compressed. Decode picks its
    // branch by the same limit, so both must change together.
    if (entryBytes >= kNodeViewStateCompressFrom) {
        const int32_t bound = BlockCompress_Bound(static_cast<int32_t>(entryBytes));
        LabeledArray_Reserve(packed, static_cast<uint64_t>(bound), true);
        payloadSize = static_cast<uint64_t>(
            BlockCompress(state.entries.data, packed.data, static_cast<int32_t>(entryBytes), bound));
        payload = packed.data;
    }
    uint8_t header[kEntriesOffset];
    Put32(header + 0, kNodeViewStateMagic);
    Put32(header + 4, kNodeViewStateVersion);
    Put32(header + 8, kNodeViewStateHeaderSize);
    // The header itself is not counted: three raw entries give 12 + 48 = 60 in a blob of 80 bytes.
    Put32(header + 12, static_cast<uint32_t>(kWordsSize + payloadSize));
    Put32(header + 16, static_cast<uint32_t>(count));
    Put32(header + 20, static_cast<uint32_t>(state.stateWordA));
    Put32(header + 24, static_cast<uint32_t>(state.stateWordA >> 32));
    Put32(header + 28, state.stateWordB);
    Append(bytes, header, sizeof header);
    Append(bytes, payload, payloadSize);
    // Payload may point into this buffer, so it is freed only after the append.
    LabeledArray_FreeAndReset(packed);
}

bool NodeViewState_Decode(std::span<const uint8_t> blob, NodeViewState* state) {
    Empty(state);
    const uint8_t* data = blob.data();
    if (blob.size() < kNodeViewStateHeaderSize || data == nullptr) return false;
    if (Get32(data) != kNodeViewStateMagic || Get32(data + 4) != kNodeViewStateVersion ||
        Get32(data + 8) != kNodeViewStateHeaderSize)
        return false;
    // Read as signed and added in 64 bits, so a size of 0xFFFFFFF0 becomes -16, sums to 4 and
    // fails the comparison instead of wrapping.
    const auto payload = static_cast<int32_t>(Get32(data + 12));
    const auto count = static_cast<int32_t>(Get32(data + 16));
    if (static_cast<int64_t>(payload) + kNodeViewStateHeaderSize != static_cast<int64_t>(blob.size())) return false;
    // The two state words lie inside the payload.
    if (payload < static_cast<int32_t>(kWordsSize)) return false;
    // Payload is at least 12 here, so this cannot go below zero, and the blob holds at least 32
    // bytes, enough for the words read at the end.
    const uint64_t stored = static_cast<uint64_t>(payload) - kWordsSize;
    const uint64_t expected = count > 0 ? static_cast<uint64_t>(count) * sizeof(NodeViewStateEntry) : 0;
    if (count > 0) {
        // Raw entries must fill their space exactly. Compressed ones must fit the codec's int32
        // sizes and claim no more than the stored bytes could expand to.
        if (expected < kNodeViewStateCompressFrom) {
            if (stored != expected) return false;
        } else if (stored >= INT32_MAX || expected >= INT32_MAX ||
                   static_cast<int64_t>(expected) > BlockDecompress_MaxOutput(static_cast<int64_t>(stored))) {
            return false;
        }
        // Only a blob that passed every size test is given memory.
        auto* entries = static_cast<NodeViewStateEntry*>(
            AllocLabeled(LabelledAllocator_Instance(), expected, alignof(NodeViewStateEntry), kMemoryLabelTemp, 0,
                         kFile, __LINE__));
        if (entries == nullptr) return false;
        bool ok = true;
        if (expected < kNodeViewStateCompressFrom) {
            std::memcpy(entries, data + kEntriesOffset, expected);
        } else {
            // A shorter result would leave the end of the buffer unset, so only the exact size is
            // accepted.
            ok = BlockDecompress(data + kEntriesOffset, entries, static_cast<int32_t>(stored),
                                 static_cast<int32_t>(expected)) == static_cast<int32_t>(expected);
        }
        if (!ok) {
            MemoryLabel_Release(entries, kMemoryLabelTemp, kFile, __LINE__);
            return false;
        }
        // The array now takes over the buffer, which was allocated under the label given in
        // NodeViewState_Init; its old buffer has to go first or it would leak.
        LabeledArray_FreeAndReset(state->entries);
        state->entries.data = entries;
        state->entries.count = static_cast<uint64_t>(count);
        state->entries.capacityWord = 2 * static_cast<uint64_t>(count);
    }
    state->stateWordA = static_cast<uint64_t>(Get32(data + 20)) | static_cast<uint64_t>(Get32(data + 24)) << 32;
    state->stateWordB = Get32(data + 28);
    return true;
}

}  // namespace orrery
