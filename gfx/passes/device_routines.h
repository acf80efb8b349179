// Short routines beside the device workers: a fixed-depth stack of 64-byte
// states, per-stage constant staging, a bump allocator, render-record
// defaults, a tick timer, a CPU-side buffer record, an ordered callback
// list, a typed slot lookup, a record of three arrays, binding cursors, the
// global counter block, member and flag-clearing transfers, and the record
// whose reset a script listens to.
#pragma once

#include <cstdint>
#include <vector>

#include "core/containers/labeled_array.h"
#include "objects/identity/engine_object.h"
#include "serialize/transfer/schema_tree_writer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

// 16 entries of 64 bytes and a count; the entry below the count is the top.
struct StateStack64 {
    uint8_t entries[16][64];
    uint32_t count;
};
// A seventeenth push is an error and changes nothing.
void StateStack64_Push(StateStack64* stack, const void* value64);
// The bottom entry is never popped (an error).
void StateStack64_Pop(StateStack64* stack);

// A linear buffer constants are staged in: its base and the next offset.
struct LinearUploadBuffer {
    uint8_t* base = nullptr;
    uint64_t offset = 0;
    uint64_t capacity = 0;
};
struct ProgramConstantBlock {
    void* deviceBuffer;
    uint32_t size;
};
struct ProgramStage {
    ProgramConstantBlock* constants;
};
inline constexpr int32_t kStageSlotCount = 7;
// Per stage slot: the stage's block, its device buffer and the upload
// address of its reserved constants (null and 0 for an empty slot). Slots 0
// and 1 reserve with 0 in place of the flag.
void StageConstants_Reserve(ProgramStage* const* stages, ProgramConstantBlock** outBlocks, void** outBuffers,
                            uint8_t** outAddresses, uint32_t flag, uint32_t a, uint32_t b,
                            LinearUploadBuffer* upload);
// Flags the reservations of the last call used, per slot (what tests check).
const uint32_t* StageConstants_LastFlags();

struct BumpBlock {
    uint8_t* data = nullptr;
    uint32_t used = 0;
    uint32_t capacity = 0;
    // Blocks outgrown: what was handed out of them stays valid until freed.
    std::vector<uint8_t*> retired;
};
// Sizes round up to 8; a block without room is replaced by one at least
// 0x8000 bytes larger, the old one kept until BumpBlock_Free.
void* BumpBlock_Alloc(BumpBlock* block, uint32_t size);
void BumpBlock_Free(BumpBlock* block);

struct RenderRecordDefaults {
    uint32_t headerWord;
    uint64_t ones[6];
    int32_t fields[6];  // 1, 2, the label, -1, 2, 1
    uint64_t zeros[4];
};
void RenderRecord_InitDefaults(RenderRecordDefaults* record, uint16_t label);

// Milliseconds from the start ticks to now; a negative difference is taken
// as unsigned.
double Ticks_ElapsedMilliseconds(int64_t startTicks);

struct CpuBufferRecord {
    const void* typeInfo = nullptr;
    uint16_t label = 0;
    uint32_t refCount = 1;
    LabeledArray<uint8_t> bytes;
    uint32_t settings[3] = {};
    int32_t kind = 0;
    uint64_t count = 0;
    uint64_t stride = 0;
    uint32_t lastSetting = 0;
};
// With allocate: count * stride bytes (count bytes for kind 1), filled with
// 0xCD with fill. False when the size overflows or is beyond the limit.
bool CpuBufferRecord_Init(CpuBufferRecord* record, uint16_t label, const uint32_t* settings3, int32_t kind,
                          uint64_t count, uint64_t stride, bool allocate, bool fill);
void CpuBufferRecord_Free(CpuBufferRecord* record);

// Two ordered lists of callbacks: order 0 in the first, others in the second.
struct OrderedPairEntry {
    void* target;
    void (*callback)(void*);
    uint8_t flag;
    int32_t order;
};
static_assert(sizeof(OrderedPairEntry) == 24);
struct OrderedPairLists {
    std::vector<OrderedPairEntry> first;
    std::vector<OrderedPairEntry> second;
    int32_t flaggedCount = 0;
};
// Rank of a target among equal orders (the entry goes after those of a
// rank not above its own).
using TargetRankFn = int32_t (*)(const void* target);
void OrderedPairList_RemoveAll(OrderedPairLists* lists, const void* target, void (*callback)(void*));
void OrderedPairList_Insert(OrderedPairLists* lists, const OrderedPairEntry& entry,
                            TargetRankFn rank = nullptr);

// One of seven consecutive slots: type 1 the second, 3 the third, 5 the
// fourth, 4 the fifth, 6 the sixth, 7 the seventh, any other the first.
void** TypedSlot_Get(void* (&slots)[7], int32_t type);

// A heap record of three arrays, all under its own label.
inline constexpr MemoryLabel kThreeArrayRecordLabel = 12;
struct ThreeArrayRecord {
    LabeledArray<uint32_t> arrays[3];
};
ThreeArrayRecord* ThreeArrayRecord_New();
// The three arrays' storage, then the record; nothing for null.
void ThreeArrayRecord_Delete(ThreeArrayRecord* record);

// A walk over an owner's binding list: the list, the position before the
// first element (-1) and the number of elements visited.
inline constexpr MemoryLabel kBindingCursorLabel = 2;
struct BindingListOwner {
    const void* list;
};
struct BindingCursor {
    const void* list;
    int64_t position;
    uint64_t visited;
};
static_assert(sizeof(BindingCursor) == 24);
// Null when the allocation fails.
BindingCursor* BindingCursor_Create(const BindingListOwner* owner);
void BindingCursor_Free(BindingCursor* cursor);

// Counters the device side keeps across frames; clearing zeroes them all.
inline constexpr int32_t kGlobalStatsCounterCount = 16;
struct GlobalStatsBlock {
    uint64_t counters[kGlobalStatsCounterCount];
};
extern GlobalStatsBlock g_globalStatsBlock;
void GlobalStatsBlock_Clear();

// A member that is a record of its own, described under a named node: the
// node opened, the member's one transfer run against the schema, the node
// closed.
template <class Member, void (*Transfer)(Member&, SchemaTransfer&)>
void Member_SchemaTransfer(Member* member, SchemaTreeWriter* writer, const char* name, const char* typeName) {
    Stream_BeginNode(writer, name, typeName, member, 0);
    SchemaTransfer transfer{writer};
    Transfer(*member, transfer);
    Stream_EndNode(writer);
}

// Clears the object's byte flag (a state the transfer must not see left over
// from before), then runs its transfer against the stream.
template <auto Flag, auto Transfer, class Stream, class Object>
void Transfer_ClearFlagThenRun(Stream* stream, Object* object) {
    object->*Flag = 0;
    Transfer(object, stream);
}

// A record scripts watch: after its reset a managed listener, when one is
// set and a runtime is attached, is called with the record's wrapper. It
// holds run-time state only (nothing stored).
inline constexpr float kScriptNotifiedDefaultScale = 1.0f;
class ScriptNotifiedRecord : public EngineObject {
public:
    explicit ScriptNotifiedRecord(uint16_t label);
    ~ScriptNotifiedRecord() override;
    const ClassRecord* ClassDescriptor() const override;

    int32_t counts[7] = {1, 1, 1, 1, 1, 1, 1};
    LabeledArray<int32_t> first;
    LabeledArray<int32_t> second;
    int32_t id = -1;
    float scale = kScriptNotifiedDefaultScale;
    uint32_t words[4] = {};
};
ClassRecord* ScriptNotifiedRecord_Class();
// The script side of a reset: installed by the bindings while a managed
// listener is set (null: none).
using ScriptNotifiedCallback = void (*)(ScriptNotifiedRecord* record);
void ScriptNotified_SetScriptCallback(ScriptNotifiedCallback callback);
// Counts to 1, both arrays emptied (owned storage freed, borrowed storage
// let go), id -1, scale to its default, the words to 0; then the script
// callback.
void ScriptNotified_Reset(ScriptNotifiedRecord* record);

}  // namespace orrery
