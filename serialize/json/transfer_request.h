// Transfer requests as far as their script entry points use them: a
// reference-counted request that a script configures (address, method,
// headers, limit, flags, data handlers), starts and queries; its header
// tables, answer entries, data handlers and the asynchronous operation that
// a start creates. The transfer itself is the work of the request's virtual
// operations; the defaults here do the least. Counts change atomically;
// fields belong to the script thread that calls the entry points.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/threading/recursive_mutex.h"
#include "core/memory/ref_counted.h"
#include "core/strings/short_string.h"
#include "objects/identity/held_objects.h"

namespace orrery {

// Managed objects pass through here opaquely; only the bindings look inside.
struct ScriptObject;

inline constexpr MemoryLabel kTransferLabel = 99;

// Result codes of the setters and of a start.
enum TransferResult : int32_t {
    TransferResult_Ok = 0,
    TransferResult_StartedPending = 1,
    TransferResult_SilentFailure = 0x11,
    TransferResult_BelowFloor = 0x1D,
    TransferResult_NotConfigurable = 0x1F,
    TransferResult_InvalidHeader = 0x20,
};
// Message text of a code, null when it has none; the second family likewise.
const char* TransferResult_Text(int32_t code);
const char* TransferResult_TextB(int32_t code);

struct HeaderEntry {
    ShortString name;
    ShortString value;
};
inline void LabeledArrayElement_Destroy(HeaderEntry& entry) {
    ShortString_Destroy(entry.name);
    ShortString_Destroy(entry.value);
}

struct HeaderTable {
    LabeledArray<HeaderEntry> list;
};
// 0, or 0x20 for an empty name or one with characters a header cannot carry.
int32_t HeaderTable_Set(HeaderTable* table, const ShortString* name, const ShortString* value);
const HeaderEntry* HeaderList_Find(const LabeledArray<HeaderEntry>& list, const ShortString* name);
void HeaderTable_Destroy(HeaderTable& table);

// One answer received.
class TransferEntry {
public:
    explicit TransferEntry(int32_t entryCode) : code(entryCode) {
        LabeledArray_Init(headers, kTransferLabel);
    }
    virtual int32_t Code() { return code; }
    virtual ~TransferEntry() { OwningArray_Destroy(headers); }
    int32_t code;
    LabeledArray<HeaderEntry> headers;
};

inline constexpr HeldKind kReceiverHandlerHeld{"receiver handler"};
inline constexpr HeldKind kDataHandlerHeld{"data handler"};
inline constexpr HeldKind kThirdHandlerHeld{"transfer handler"};
inline constexpr HeldKind kTransferRequestHeld{"transfer request"};
// From TransferRequest_Begin to its last release.
inline constexpr HeldKind kTransferOperationHeld{"transfer operation"};

// Takes the answer's data; count at its fourth 32-bit word.
class ReceiverHandler {
public:
    static constexpr const HeldKind& kHeldByScripts = kReceiverHandlerHeld;
    ReceiverHandler() { HeldObject_Enter(this); }
    virtual ~ReceiverHandler() { HeldObject_Leave(this); }
    virtual int32_t ProgressState() { return progressState; }
    uint32_t kindWord = 0;
    std::atomic<uint32_t> refCount{1};
    uint8_t ready = 0;
    int32_t progressState = 0;
};
static_assert(sizeof(void*) == 8);

// Supplies the data to send.
class DataHandler {
public:
    static constexpr const HeldKind& kHeldByScripts = kDataHandlerHeld;
    explicit DataHandler(MemoryLabel label);
    virtual ~DataHandler();
    virtual void Attach(ScriptObject*) {}
    virtual void Detach() {}
    std::atomic<uint32_t> refCount{1};
    MemoryLabel label;
    uintptr_t managedHandle = 0;  // a runtime handle keeping the wrapper alive
    ShortString text;
    LabeledArray<uint8_t> bytes;
    uint64_t word = 0;
};

// Further handler; count at its third 32-bit word.
class ThirdHandler {
public:
    static constexpr const HeldKind& kHeldByScripts = kThirdHandlerHeld;
    ThirdHandler() { HeldObject_Enter(this); }
    virtual ~ThirdHandler() { HeldObject_Leave(this); }
    std::atomic<uint32_t> refCount{1};
};

// The last release destroys the handler and frees it with its label.
void ReceiverHandler_Release(ReceiverHandler* handler);
void DataHandler_Release(DataHandler* handler);
void ThirdHandler_Release(ThirdHandler* handler);

class TransferRequest;

// The asynchronous operation of a started request.
struct TransferOperation {
    static constexpr const HeldKind& kHeldByScripts = kTransferOperationHeld;
    void* vtable;  // reserved for the operation's class word
    RefCountedHeader refHeader;
    uintptr_t managedOwner;  // a runtime handle
    uint32_t word;
    uint64_t valueA;
    uint64_t valueB;
    TransferRequest* owner;
    uint64_t reserved[2];
};
static_assert(sizeof(TransferOperation) == 72);
static_assert(offsetof(TransferOperation, owner) == 48);
void TransferOperation_Release(TransferOperation* operation);

class TransferRequest {
public:
    static constexpr const HeldKind& kHeldByScripts = kTransferRequestHeld;
    explicit TransferRequest(MemoryLabel label);
    virtual ~TransferRequest();
    virtual int32_t Start() { return TransferResult_StartedPending; }
    virtual void Shutdown() {}
    virtual int64_t Forward() { return 0; }

    RefCountedHeader refHeader;
    int32_t limit = -1;
    uint32_t limitFloor = 0;
    HeaderTable headers;
    LabeledArray<TransferEntry*> entries;
    ReceiverHandler* receiver = nullptr;
    DataHandler* sender = nullptr;
    ThirdHandler* thirdHandler = nullptr;
    ShortString address;
    int32_t methodCode = 0;
    ShortString customMethod;
    int32_t state = 1;
    TransferOperation* operation = nullptr;
    int64_t value64 = 0;
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    uint8_t flagC = 0;
    uint32_t word = 0;
    RecursiveMutex mutex;
};

// A data handler that reads a file. Always allocated as a 2280-byte block.
class FileHandler : public DataHandler {
public:
    FileHandler();
    ~FileHandler() override;
    ShortString path;        // the parsed path
    ShortString fileRecord;  // the path the file was opened with
    uint64_t position = 0;
    uint8_t openRequested = 0;
    uint8_t opened = 0;
};
inline constexpr size_t kFileHandlerBlockSize = 2280;
static_assert(sizeof(FileHandler) <= kFileHandlerBlockSize);

// Steps of FileHandler_Create.
void FilePath_Parse(FileHandler* handler, const char* path);
bool FileSystem_AcceptPath(const ShortString& path);
bool FileObject_Open(FileHandler* handler);

}  // namespace orrery
