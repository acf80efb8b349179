/*
 * Manages the lifetime of transfer requests, their operations and their data handlers, and checks
 * headers before storing them. The objects are reference counted, and the release that takes a
 * count from 1 to 0 frees the object. An operation also gives up a reference on its owning request
 * when it ends, so releasing an operation can destroy the request, which in turn releases its
 * handlers. The remaining functions give result texts and handle the path of a file handler.
 */
#include "serialize/json/transfer_request.h"

#include <cstdio>
#include <cstring>

#include "core/memory/memory_label.h"

namespace orrery {
namespace {

// The label arrives by value, so it stays usable after the destructor has ended the object that
// held it.
template <class T>
void DestroyAndFree(T* object, MemoryLabel label) {
    object->~T();
    MemoryLabel_Release(object, label, __FILE__, __LINE__);
}

// Accepts printable ASCII other than the listed separators. Bytes from 0x80 up fail whether char
// is signed or not, being either negative or above 126.
bool IsHeaderNameChar(char c) {
    return c > 32 && c < 127 && c != ':' && c != '(' && c != ')' && c != ',' && c != ';' && c != '"';
}

}  // namespace

// Returns static text that the caller must not free, and null for a code it does not know.
const char* TransferResult_Text(int32_t code) {
    switch (code) {
        case TransferResult_Ok:
            return "No error";
        case TransferResult_StartedPending:
            return "Request started";
        case TransferResult_SilentFailure:
            return "Request cancelled";
        case TransferResult_BelowFloor:
            return "Value is below the allowed minimum";
        case TransferResult_NotConfigurable:
            return "Request has already been sent";
        case TransferResult_InvalidHeader:
            return "Header name or value is not valid";
        default:
            return nullptr;
    }
}

// Uses a numbering of its own: 1 here is a failed connection, whatever 1 means to
// TransferResult_Text.
const char* TransferResult_TextB(int32_t code) {
    switch (code) {
        case 0:
            return "No error";
        case 1:
            return "Connection failed";
        case 2:
            return "Data processing failed";
        default:
            return nullptr;
    }
}

// All checks run before the first change, so a refused header leaves the table as it was. The name
// must not be empty, but the value may be.
int32_t HeaderTable_Set(HeaderTable* table, const ShortString* name, const ShortString* value) {
    const char* text = ShortString_CStr(*name);
    const size_t size = ShortString_Size(*name);
    if (size == 0) return TransferResult_InvalidHeader;
    for (size_t i = 0; i < size; ++i)
        if (!IsHeaderNameChar(text[i])) return TransferResult_InvalidHeader;
    // A carriage return or line feed would end the header line inside the value.
    const char* valueText = ShortString_CStr(*value);
    for (size_t i = 0; i < ShortString_Size(*value); ++i)
        if (valueText[i] == '\r' || valueText[i] == '\n') return TransferResult_InvalidHeader;
    if (const HeaderEntry* found = HeaderList_Find(table->list, name)) {
        // Setting a known name replaces its value and adds no second entry. The cast is valid
        // because the table itself is not const.
        ShortString_CopyFrom(const_cast<HeaderEntry*>(found)->value, *value);
        return TransferResult_Ok;
    }
    // The label must be settled before the append, since the new entry's strings are created under
    // it.
    if (table->list.label == 0) table->list.label = kTransferLabel;
    HeaderEntry* entry = LabeledArray_EmplaceBack(table->list);
    ShortString_CopyConstructWithLabel(entry->name, *name, table->list.label);
    ShortString_CopyConstructWithLabel(entry->value, *value, table->list.label);
    return TransferResult_Ok;
}

// A linear search that needs both the comparison and the sizes to agree. The result points into
// the list, so it lasts only as long as that entry stays in place.
const HeaderEntry* HeaderList_Find(const LabeledArray<HeaderEntry>& list, const ShortString* name) {
    for (const HeaderEntry& entry : list)
        if (ShortString_Compare(entry.name, ShortString_CStr(*name), 1) == 0 &&
            ShortString_Size(entry.name) == ShortString_Size(*name))
            return &entry;
    return nullptr;
}

void HeaderTable_Destroy(HeaderTable& table) { OwningArray_Reset(table.list); }

DataHandler::DataHandler(MemoryLabel memoryLabel) : label(memoryLabel) {
    ShortString_InitWithLabel(text, memoryLabel);
    LabeledArray_Init(bytes, memoryLabel);
    HeldObject_Enter(this);
}

DataHandler::~DataHandler() {
    HeldObject_Leave(this);
    LabeledArray_FreeAndReset(bytes);
    ShortString_Destroy(text);
}

// fetch_sub returns the count before the subtraction, so 1 means this was the last reference. The
// acquire-release order makes writes by earlier holders visible before the object is destroyed.
void ReceiverHandler_Release(ReceiverHandler* handler) {
    if (handler != nullptr && handler->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DestroyAndFree(handler, kTransferLabel);
}

void DataHandler_Release(DataHandler* handler) {
    if (handler != nullptr && handler->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DestroyAndFree(handler, handler->label);
}

void ThirdHandler_Release(ThirdHandler* handler) {
    if (handler != nullptr && handler->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DestroyAndFree(handler, kTransferLabel);
}

// The operation must not be null. Its owner is read before the memory goes, and the owner's
// reference is dropped last because that may destroy the request.
void TransferOperation_Release(TransferOperation* operation) {
    if (operation->refHeader.count.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    TransferRequest* owner = operation->owner;
    // Clears the back pointer only if it still names this operation, so a newer one is left alone.
    if (owner != nullptr && owner->operation == operation) owner->operation = nullptr;
    HeldObject_Leave(operation);
    MemoryLabel_Release(operation, operation->refHeader.label, __FILE__, __LINE__);
    if (owner != nullptr && owner->refHeader.count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Shutdown runs while the request is still whole, before its destructor takes the members
        // apart.
        owner->Shutdown();
        DestroyAndFree(owner, owner->refHeader.label);
    }
}

// The count starts at 1, which is the creator's reference.
TransferRequest::TransferRequest(MemoryLabel label) : refHeader{label, 1} {
    LabeledArray_Init(headers.list, label);
    LabeledArray_Init(entries, label);
    ShortString_InitWithLabel(address, label);
    ShortString_InitWithLabel(customMethod, label);
    HeldObject_Enter(this);
}

TransferRequest::~TransferRequest() {
    HeldObject_Leave(this);
    // The array holds pointers, so the entries are destroyed one by one before its storage is
    // freed.
    for (TransferEntry* entry : entries) DestroyAndFree(entry, kTransferLabel);
    LabeledArray_FreeAndReset(entries);
    HeaderTable_Destroy(headers);
    // The handlers are released rather than destroyed, so one that is still referenced elsewhere
    // outlives the request.
    ReceiverHandler_Release(receiver);
    DataHandler_Release(sender);
    ThirdHandler_Release(thirdHandler);
    ShortString_Destroy(customMethod);
    ShortString_Destroy(address);
}

FileHandler::FileHandler() : DataHandler(kTransferLabel) {
    ShortString_InitWithLabel(path, kTransferLabel);
    ShortString_InitWithLabel(fileRecord, kTransferLabel);
}

FileHandler::~FileHandler() {
    ShortString_Destroy(fileRecord);
    ShortString_Destroy(path);
}

// Stores the path as given, with null taken as the empty path.
void FilePath_Parse(FileHandler* handler, const char* path) {
    if (path == nullptr) path = "";
    ShortString_Assign(handler->path, path, std::strlen(path));
}

bool FileSystem_AcceptPath(const ShortString& path) { return !ShortString_IsEmpty(path); }

// Only tests that the file named by fileRecord can be opened for reading. No handle is kept, so a
// later open can still fail.
bool FileObject_Open(FileHandler* handler) {
    std::FILE* file = std::fopen(ShortString_CStr(handler->fileRecord), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

}  // namespace orrery
