// CommandStream: a list of rendering work recorded ahead of time by scripts
// and replayed later by the renderer.
//
//   CommandStream* list = CommandStream_Create();
//   RecordDrawWithMatrix(list, renderer, matrix, material, 0, 0, nullptr);
//   CommandStream_GetSizeInBytes(list);   // 84: code 1 and its 80-byte payload
//   CommandStream_Release(list);          // the last release frees it
//
// The byte stream is an external format: every record is a u32 command code
// (size 4, alignment 4) followed by its payload items, each placed at the
// alignment its code gives. Everything a payload names is reduced to 32 bits
// at record time: objects to instance ids, buffers to device buffer handles,
// names to property ids, targets to indices into the list's reference tables,
// materials and property blocks to indices into the side lists.
//
// Threads: one script thread records a list at a time, without a lock; the
// reference count is atomic because the renderer may hold the list while the
// script drops it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/containers/dense_hash.h"
#include "core/containers/labeled_array.h"
#include "core/memory/ref_counted.h"
#include "core/strings/short_string.h"
#include "gfx/property_block.h"
#include "objects/identity/held_objects.h"

namespace orrery {

class EngineObject;
struct GpuBuffer;
struct ScriptStringView;

inline constexpr MemoryLabel kCommandStreamLabel = 61;
inline constexpr uint32_t kCommandStreamObjectBytes = 416;
inline constexpr uint32_t kCommandCodeLimit = 104;  // codes fit in 0 .. 103
inline constexpr uint32_t kPropertyBlockCopyBytes = kPropertyBlockBytes;
// Slots of the random-write targets a list may bind (codes 34 and 35).
inline constexpr int32_t kCommandStreamSlotLimit = 8;

// The bytes of the recorded commands. Only CommandStream_Append writes them.
// A record is kept whole or not at all: when the stream cannot grow for one of
// its items, the items from then on go nowhere and the record's end takes the
// stream back to where the record began.
struct CommandByteStream {
    uint8_t* data;
    MemoryLabel label;
    uint8_t refused;  // a growth was refused since the record began
    uint64_t capacity;
    uint32_t size;         // recorded bytes
    uint32_t recordStart;  // where the record being written began
};
static_assert(sizeof(CommandByteStream) == 32);

// One record per draw of an object.
struct DrawTargetRecord {
    uint32_t zero0;
    uint32_t objectId;       // 0: none
    uint32_t materialIndex;  // into MaterialRefList
    uint32_t zero1;
};
static_assert(sizeof(DrawTargetRecord) == 16);

// A render target as scripts name it. In a payload it is written as
// {table index of the instance id, kind, name id}.
struct TargetIdentifier {
    int32_t kind;
    int32_t nameId;
    uint32_t instanceId;
};
static_assert(sizeof(TargetIdentifier) == 12);
inline constexpr int32_t kTargetKindTexture = 20;
// The identifier of a texture object: {kind 20, name id -1, its instance id}.
TargetIdentifier TargetIdentifier_FromTexture(const EngineObject* texture);


// A reference-counted device object that lists keep alive (codes 70, 71).
class RetainedObject : public RefCountedObject {
public:
    RetainedObject(uint16_t label, uint32_t index) : RefCountedObject(label), index(index) {}
    uint32_t index;
};

// Scripts hold a list through the first field of its wrapper: the call path
// reads that field as a list only while a list made by CommandStream_Create
// lives at the address it holds (entered under this kind from creation to
// the last release). Entry points that take a list by address still mark it
// as an address, so null keeps the meaning each gives it.
inline constexpr HeldKind kCommandStreamHeld{"command list"};

struct CommandStream {
    MemoryLabel label;
    std::atomic<int32_t> referenceCount;
    CommandByteStream bytes;
    LabeledArray<PropertyBlock*> propertyBlockCopies;
    LabeledArray<DrawTargetRecord> drawTargetRecords;
    LabeledArray<uint32_t> thirdSideList;  // not written by recording
    LabeledArray<uint32_t> sourceRefTable;
    LabeledArray<uint32_t> materialRefList;
    LabeledArray<uint32_t> targetRefTable;
    uint8_t clearOnRecordByte;
    uint8_t commandKindBits[13];
    ShortString name;
    LabeledArray<RetainedObject*> retainedObjects;
    // Handles of the managed callbacks of read-back requests (the forwarded
    // operations' records name them); freed when the list is emptied.
    LabeledArray<uint64_t> fourthSideList;
    uint32_t executionFlags;
    uint8_t specialTargetMark;
    // Stream offsets of the code-19 records captured while the render option
    // and execution flag bit 1 were set.
    DenseHashSetU32 captureSet;
};
static_assert(sizeof(CommandStream) <= kCommandStreamObjectBytes);
static_assert(offsetof(CommandStream, bytes) == 8);
static_assert(offsetof(CommandStream, clearOnRecordByte) == 232);
static_assert(offsetof(CommandStream, name) == 248);

// Marks of a code: the operation clears ClearOnRecordByte and/or sets the
// code's bit in CommandKindBits.
inline constexpr uint8_t kCommandMarkClears = 1;
inline constexpr uint8_t kCommandMarkBit = 2;

// How a variable part follows a code's fixed payload.
enum class CommandTail : uint8_t {
    None,
    ValueBytes,    // codes 11, 42: the u32 at offset 12 bytes, alignment 1
    ElementBytes,  // codes 25, 43: element size (offset 12) x count (offset 16) bytes, alignment 1
    DataBytes,     // code 16: the u64 at offset 8 bytes, alignment 1
    Word64Arrays,  // code 29: counts at offsets 8 and 16, each element its own 8-byte item
};

struct CommandCodeInfo {
    uint8_t code;
    uint8_t alignment;  // of the fixed payload
    uint16_t size;      // of the fixed payload
    uint8_t marks;
    CommandTail tail;
};
// The codes the recording operations produce, ascending, with those of the
// forwarded operations' own records: 7 both optional matrices, 42 an array
// upload, 43 a colour list, 53 and 54 buffer and texture read-back requests,
// 55 a target set of several colours, 61 a keyword of a third object kind,
// 64 a material list, 68 a texture-to-target copy.
inline constexpr size_t kCommandCodeCount = 97;
inline constexpr uint8_t kClearsBit = kCommandMarkClears | kCommandMarkBit;
// Codes 18 and 27 set their bit in the direct form only; the recorders decide.
inline constexpr CommandCodeInfo kCommandCodeTable[kCommandCodeCount] = {
    {1, 4, 80, 0, CommandTail::None},
    {2, 4, 128, 0, CommandTail::None},
    {3, 4, 88, 0, CommandTail::None},
    {4, 4, 92, 0, CommandTail::None},
    {5, 4, 88, 0, CommandTail::None},
    {6, 4, 92, 0, CommandTail::None},
    {7, 4, 132, 0, CommandTail::None},
    {8, 4, 20, 0, CommandTail::None},
    {9, 4, 24, 0, CommandTail::None},
    {10, 4, 16, kCommandMarkClears, CommandTail::None},
    {11, 4, 16, kCommandMarkClears, CommandTail::ValueBytes},
    {12, 4, 32, kCommandMarkClears, CommandTail::None},
    {13, 4, 16, kCommandMarkClears, CommandTail::None},
    {14, 4, 20, kCommandMarkClears, CommandTail::None},
    {15, 4, 12, kCommandMarkClears, CommandTail::None},
    {16, 8, 24, kCommandMarkBit, CommandTail::DataBytes},
    {17, 4, 8, kCommandMarkBit, CommandTail::None},
    {18, 4, 28, kClearsBit, CommandTail::None},
    {19, 8, 24, kClearsBit, CommandTail::None},
    {20, 4, 20, kClearsBit, CommandTail::None},
    {21, 8, 16, kClearsBit, CommandTail::None},
    {22, 8, 24, kClearsBit, CommandTail::None},
    {23, 4, 12, kClearsBit, CommandTail::None},
    {24, 4, 20, kClearsBit, CommandTail::None},
    {25, 4, 20, kClearsBit, CommandTail::ElementBytes},
    {26, 4, 8, kClearsBit, CommandTail::None},
    {27, 4, 32, kClearsBit, CommandTail::None},
    {28, 8, 8, kCommandMarkBit, CommandTail::None},
    {29, 8, 24, kCommandMarkBit, CommandTail::Word64Arrays},
    {30, 8, 8, kCommandMarkBit, CommandTail::None},
    {31, 4, 12, kCommandMarkBit, CommandTail::None},
    {32, 4, 32, kCommandMarkBit, CommandTail::None},
    {33, 4, 148, kCommandMarkBit, CommandTail::None},
    {34, 4, 16, 0, CommandTail::None},
    {35, 4, 12, 0, CommandTail::None},
    {36, 4, 0, 0, CommandTail::None},
    {37, 4, 16, 0, CommandTail::None},
    {38, 4, 16, 0, CommandTail::None},
    {39, 4, 0, 0, CommandTail::None},
    {40, 4, 68, kCommandMarkBit, CommandTail::None},
    {41, 4, 16, kCommandMarkBit, CommandTail::None},
    {42, 4, 16, 0, CommandTail::ValueBytes},
    {43, 4, 24, 0, CommandTail::ElementBytes},
    {44, 4, 64, 0, CommandTail::None},
    {45, 4, 4, 0, CommandTail::None},
    {46, 4, 4, 0, CommandTail::None},
    {47, 4, 8, 0, CommandTail::None},
    {48, 4, 8, 0, CommandTail::None},
    {49, 4, 20, 0, CommandTail::None},
    {50, 4, 68, 0, CommandTail::None},
    {51, 4, 20, 0, CommandTail::None},
    {52, 4, 8, 0, CommandTail::None},
    {53, 8, 32, 0, CommandTail::None},
    {54, 8, 56, 0, CommandTail::None},
    {55, 4, 112, kCommandMarkBit, CommandTail::None},
    {56, 8, 16, kClearsBit, CommandTail::None},
    {57, 4, 0, 0, CommandTail::None},
    {58, 4, 8, 0, CommandTail::None},
    {59, 4, 4, 0, CommandTail::None},
    {60, 4, 8, 0, CommandTail::None},
    {61, 4, 8, 0, CommandTail::None},
    {62, 4, 8, 0, CommandTail::None},
    {63, 4, 8, 0, CommandTail::None},
    {64, 4, 8, 0, CommandTail::None},
    {65, 4, 8, 0, CommandTail::None},
    {66, 4, 16, kCommandMarkClears, CommandTail::None},
    {67, 8, 16, 0, CommandTail::None},
    {68, 4, 52, kCommandMarkBit, CommandTail::None},
    {70, 8, 16, 0, CommandTail::None},
    {71, 8, 16, 0, CommandTail::None},
    {72, 4, 12, kCommandMarkBit, CommandTail::None},
    {73, 4, 8, kCommandMarkBit, CommandTail::None},
    {74, 8, 24, 0, CommandTail::None},
    {75, 8, 24, 0, CommandTail::None},
    {76, 8, 48, kCommandMarkBit, CommandTail::None},
    {77, 8, 24, kCommandMarkBit, CommandTail::None},
    {78, 1, 1, 0, CommandTail::None},
    {80, 4, 0, kClearsBit, CommandTail::None},
    {83, 4, 16, 0, CommandTail::None},
    {84, 4, 12, 0, CommandTail::None},
    {85, 4, 4, 0, CommandTail::None},
    {86, 4, 4, 0, CommandTail::None},
    {87, 1, 1, 0, CommandTail::None},
    {88, 8, 8, 0, CommandTail::None},
    {89, 4, 40, kClearsBit, CommandTail::None},
    {90, 4, 24, 0, CommandTail::None},
    {91, 4, 16, 0, CommandTail::None},
    {92, 4, 8, 0, CommandTail::None},
    {93, 8, 24, 0, CommandTail::None},
    {95, 4, 0, 0, CommandTail::None},
    {96, 4, 0, 0, CommandTail::None},
    {97, 4, 4, 0, CommandTail::None},
    {98, 4, 0, 0, CommandTail::None},
    {99, 4, 4, 0, CommandTail::None},
    {100, 4, 8, 0, CommandTail::None},
    {101, 4, 4, kCommandMarkBit, CommandTail::None},
    {102, 4, 0, kCommandMarkBit, CommandTail::None},
};

namespace command_stream_detail {
constexpr std::array<int8_t, kCommandCodeLimit> BuildCodeIndex() {
    std::array<int8_t, kCommandCodeLimit> position{};
    for (int8_t& p : position) p = -1;
    for (size_t i = 0; i < kCommandCodeCount; ++i)
        position[kCommandCodeTable[i].code] = static_cast<int8_t>(i);
    return position;
}
inline constexpr std::array<int8_t, kCommandCodeLimit> kCodeIndex = BuildCodeIndex();
}  // namespace command_stream_detail

// The entry of a code, or null for a code that is never produced.
constexpr const CommandCodeInfo* CommandCode_Info(uint32_t code) {
    if (code >= kCommandCodeLimit || command_stream_detail::kCodeIndex[code] < 0) return nullptr;
    return &kCommandCodeTable[command_stream_detail::kCodeIndex[code]];
}

// Life of a list. Create returns null when the allocation fails.
CommandStream* CommandStream_Create();
void CommandStream_Init(CommandStream* list, MemoryLabel label);
void CommandStream_Retain(CommandStream* list);
void CommandStream_Release(CommandStream* list);
// Empties the stream and every side list; releases the retained objects and
// the property-block copies. The name and execution flags stay.
void CommandStream_ClearContents(CommandStream* list);
void CommandStream_Clear(CommandStream* list);

// Room for at least end bytes; false, with the stream as it was, when the
// allocator refuses it or end passes what the 32-bit size can count.
bool CommandStream_Grow(CommandStream* list, uint64_t end);
// Where the items of a record go once its stream refused to grow: a
// per-thread block of kCommandStreamSinkBytes, null for a larger item.
inline constexpr uint32_t kCommandStreamSinkBytes = 4096;
void* CommandStream_RefusedItem(uint32_t size);

// size bytes at the next position aligned as asked (1, 4 or 8) from the start
// of the stream; skipped bytes are written as zero. The caller fills the bytes.
// Once the stream refused to grow within the record, the bytes go to the
// sink instead (null for an item larger than it: CommandStream_AppendBytes).
inline void* CommandStream_Append(CommandStream* list, uint32_t size, uint32_t alignment) {
    CommandByteStream& stream = list->bytes;
    const uint64_t start =
        (static_cast<uint64_t>(stream.size) + alignment - 1) & ~static_cast<uint64_t>(alignment - 1);
    const uint64_t end = start + size;
    if (stream.refused != 0 || (end > stream.capacity && !CommandStream_Grow(list, end))) {
        stream.refused = 1;
        return CommandStream_RefusedItem(size);
    }
    for (uint64_t i = stream.size; i < start; ++i) stream.data[i] = 0;  // the alignment gap
    stream.size = static_cast<uint32_t>(end);
    return stream.data + start;
}
// An item copied from data (bytes of it, none when 0).
inline void CommandStream_AppendBytes(CommandStream* list, const void* data, uint32_t bytes, uint32_t alignment) {
    if (bytes == 0) return;
    if (void* at = CommandStream_Append(list, bytes, alignment)) std::memcpy(at, data, bytes);
}
// Brackets one record. The end answers false when the stream refused to grow
// within it: the record is then dropped whole and reported. A record begun
// after one that never ended drops that one's refused part first.
inline void CommandStream_BeginRecord(CommandStream* list) {
    CommandByteStream& stream = list->bytes;
    if (stream.refused != 0) {
        stream.size = stream.recordStart;
        stream.refused = 0;
    }
    stream.recordStart = stream.size;
}
// Takes the stream back to the record's start and reports the dropped record.
bool CommandStream_DropRecord(CommandStream* list);
inline bool CommandStream_EndRecord(CommandStream* list) {
    return list->bytes.refused == 0 || CommandStream_DropRecord(list);
}

// The name in UTF-16, owned by the view (free with the UTF-16 buffer rules).
void CommandStream_GetName(const CommandStream* list, ScriptStringView* out);
void CommandStream_SetName(CommandStream* list, const char* text, size_t length);
int32_t CommandStream_GetSizeInBytes(const CommandStream* list);
// Stores the flags only while nothing is recorded; false otherwise.
bool CommandStream_TrySetExecutionFlags(CommandStream* list, uint32_t flags);

bool CommandStream_HasKindBit(const CommandStream* list, uint32_t code);

// The position of id in the table, appending it when missing.
uint32_t RefTable_FindOrAdd(LabeledArray<uint32_t>& table, uint32_t id);
// Appends a copy of block (null stays null) and returns its index; a failed
// allocation appends null and still returns its index.
int32_t PropertyBlockCopy_Add(CommandStream* list, const PropertyBlock* block);

// Retained objects of each index, created on first use. The table exists
// between RetainedObjectTable_Create and _Destroy (the gfx module's install
// and uninstall); Acquire answers null without it.
void RetainedObjectTable_Create();
void RetainedObjectTable_Destroy();
bool RetainedObjectTable_Exists();
RetainedObject* RetainedObject_Acquire(uint32_t index);

// The 32-bit form a payload takes of a GPU buffer: 0 for none.
uint32_t GpuBuffer_DeviceHandle32(const GpuBuffer* buffer);
// The usage bits that let a buffer be written by commands (0x40 or 0x80).
bool GpuBuffer_HasCommandUsage(const GpuBuffer* buffer);

}  // namespace orrery
