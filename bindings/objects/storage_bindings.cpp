/*
 * Gives scripts access to the storage items and to the one manager that owns the list of them.
 * Functions on a single item take an integer handle and look it up on each call; most of them go
 * through WithItem, which turns an unknown handle into an error plus a fallback value. Functions
 * on the manager itself use its pointer directly, so the manager has to exist before they are
 * called, whereas handle lookups also cope with its absence. Operations that can fail hand back a
 * message, null meaning success, and Fail turns that message into a script exception.
 */
#include "bindings/objects/storage_bindings.h"

#include <cstring>

#include "objects/storage_manager.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/utf16_text.h"
#include "services/logging/format_string.h"

namespace orrery {
namespace script {
namespace {

constexpr char kItemIndexMessage[] = "The storage item index is out of range";

StorageManager* Manager() { return StorageManager_Get(); }

StorageItem* Lookup(int32_t handle) {
    StorageManager* manager = Manager();
    // A missing manager and an unknown handle both give null, so WithItem reports either one as an
    // invalid handle.
    return manager != nullptr ? StorageManager_FindItem(manager, handle) : nullptr;
}

bool Fail(ScriptError* slot, const char* message) {
    ScriptError built{};
    // The result is passed on so that Fail can stand as the last term of a validation check, as in
    // WithItem.
    return ValidatedCall_Fail(slot, *Script_MakeExceptionFromMessage(&built, message));
}

// One item field or operation by handle; an invalid handle raises after the
// fallback.
template <class Result, class Use>
Result WithItem(int32_t handle, Result fallback, Use&& use) {
    // The lookup happens once, and the check and the use share its result.
    StorageItem* item = Lookup(handle);
    // The check answers false when there is nothing wrong. With an item present the left side is
    // already false, so Fail is not called and use runs; otherwise use is skipped and it never
    // sees a null item.
    return ValidatedCall([&](ScriptError* error) { return item == nullptr && Fail(error, kStorageInvalidHandleMessage); },
                         [&] { return use(item); }, fallback);
}

// Raises nothing, so a script can test a handle here before using the functions that do raise.
bool StorageItem_IsValid(int32_t handle) { return Lookup(handle) != nullptr; }

int32_t StorageItem_GetIndex(int32_t handle) {
    StorageManager* manager = Manager();
    // Here a missing manager gives -1 with no error, unlike the functions that go through
    // WithItem.
    return manager != nullptr ? StorageManager_IndexOf(manager, handle) : -1;
}

bool StorageItem_IsReady(int32_t h) { return WithItem(h, false, [](StorageItem* i) { return i->ready != 0; }); }
bool StorageItem_IsReadOnly(int32_t h) { return WithItem(h, false, [](StorageItem* i) { return i->readOnly != 0; }); }

void StorageItem_GetPath(int32_t handle, ScriptStringView* out) {
    ErrorSlotCall([&](ScriptError* error) {
        ShortString path;
        // This call takes the handle itself and reports an unusable one through its message, which
        // is why WithItem is not used here. On failure out is left unwritten.
        const char* failure = StorageItem_GetPathText(&path, handle);
        if (failure != nullptr)
            Fail(error, failure);
        else
            Utf16Buffer_FromUtf8(out, ShortString_CStr(path), ShortString_Size(path));
        // Reached on both branches, and only after the text has been converted into out.
        ShortString_Destroy(path);
    });
}

// The result type is spelled out because a plain 0 would make it int, and a value such as
// 5000000000 would not fit.
int64_t StorageItem_GetFreeSpace(int32_t h) { return WithItem<int64_t>(h, 0, StorageItem_FreeSpace); }
int64_t StorageItem_GetLimit(int32_t h) { return WithItem<int64_t>(h, 0, [](StorageItem* i) { return i->limit; }); }
int64_t StorageItem_GetUsed(int32_t h) { return WithItem<int64_t>(h, 0, [](StorageItem* i) { return i->used; }); }
int32_t StorageItem_GetSetting(int32_t h) { return WithItem<int32_t>(h, 0, [](StorageItem* i) { return i->setting; }); }

void StorageItem_SetLimit(int32_t h, int64_t value) {
    // WithItem needs a value to return, so the comma expression runs the change and then yields an
    // unused 0.
    WithItem(h, 0, [&](StorageItem* i) { return StorageItem_ApplyLimit(i, value), 0; });
}
void StorageItem_SetSetting(int32_t h, int32_t value) {
    WithItem(h, 0, [&](StorageItem* i) { return StorageItem_ApplySetting(i, value), 0; });
}
bool StorageItem_Clear(int32_t h) { return WithItem(h, false, StorageItem_ClearContents); }
bool StorageItem_ClearWithValue(int32_t h, int32_t value) {
    return WithItem(h, false, [&](StorageItem* i) { return StorageItem_ClearContentsWithValue(i, value); });
}

bool StorageManager_GetFlag() { return Manager()->flag != 0; }
// Stored as exactly 0 or 1, whatever nonzero byte the script passes.
void StorageManager_SetFlag(uint8_t value) { Manager()->flag = value != 0 ? 1 : 0; }

bool StorageManager_AllReady() {
    // Stops at the first item that is not ready. With no items at all the answer is true.
    for (const StorageItem* item : Manager()->items)
        if (item->ready == 0) return false;
    return true;
}

bool StorageManager_AllAccept(const ScriptStringView* name, int64_t size) {
    // The name is converted once, before the loop, and reused for each item.
    ScriptTextArg text(name);
    for (const StorageItem* item : Manager()->items)
        if (!StorageItem_Accepts(item, text.text(), size)) return false;
    return true;
}

bool StorageManager_AllAcceptWithFlag(const ScriptStringView* name, int64_t size, uint8_t flag) {
    ScriptTextArg text(name);
    // As in StorageManager_AllAccept, one refusal settles the answer and an empty list gives true.
    for (const StorageItem* item : Manager()->items)
        if (!StorageItem_AcceptsWithFlag(item, text.text(), size, flag != 0 ? 1 : 0)) return false;
    return true;
}

// The write-back of the collected records: a longer list than the script's
// buffer goes into a copy owned by a labelled blob (status 3).
void StorageManager_CollectForName(const ScriptStringView* name, ScriptOutArray* out) {
    ScriptTextArg text(name);
    LabeledArray<StorageRecord> list;
    LabeledArray_Init(list, kMemoryLabelTemp);
    // The items share one list, so the script gets a single array, filled in the order of the
    // manager's items.
    for (const StorageItem* item : Manager()->items) StorageItem_CollectForName(item, text.text(), &list);
    const auto count = static_cast<int32_t>(list.count);
    // The length the script passed in tells how much its buffer holds. It has to be saved before
    // the next line overwrites it with the number of records.
    const int32_t oldLength = out->length;
    out->length = count;
    if (count == 0) {
        // With no records the data pointer is left as it was; the length of 0 and this status say
        // that there is nothing to read.
        out->status = kBindingArrayEmpty;
    } else {
        // Says that the length changed. With room for 8 and 3 records found, the length becomes 3
        // and the buffer is reused; with equal lengths the status stays as the caller set it,
        // though the records are still copied.
        if (oldLength != count) out->status = kBindingArrayCopied;
        if (out->data != list.data) {
            const size_t bytes = list.count * sizeof(StorageRecord);
            // The script's own buffer is used whenever it is large enough, which avoids an
            // allocation.
            if (out->data != nullptr && oldLength >= count) {
                std::memcpy(out->data, list.data, bytes);
            } else {
                // With room for 2 and 3 records found, a new block is needed. It has to be a copy
                // because the list is freed below, and the status that follows replaces the one
                // set above.
                out->data = LabeledBlob_CreateCopy(list.data, bytes, kMemoryLabelTemp);
                out->status = kBindingArrayAdopted;
            }
        }
    }
    LabeledArray_FreeAndReset(list);
}

// The operation is a template argument and not a runtime one, so each instantiation is a separate
// function with a script-callable signature that can be registered under its own name.
template <bool (*Operation)(StorageManager*, const ShortString&, const ShortString&, int32_t)>
bool QueryPair(const ScriptStringView* a, const ScriptStringView* b, int32_t third) {
    ScriptTextArg first(a);
    ScriptTextArg second(b);
    return Operation(Manager(), first.text(), second.text(), third);
}

int32_t StorageManager_GetItemCount() { return static_cast<int32_t>(Manager()->items.count); }

// The current item's field, 0 while there is none.
template <class Read>
auto Current(Read&& read) {
    const StorageItem* item = Manager()->current;
    // The zero has the type that read returns, so 64-bit fields stay 64-bit without being named
    // here.
    return item != nullptr ? read(item) : decltype(read(item)){};
}

int64_t StorageManager_GetCurrentUsed() { return Current([](const StorageItem* i) { return i->used; }); }
int64_t StorageManager_GetCurrentFreeSpace() { return Current(StorageItem_FreeSpace); }
int64_t StorageManager_GetCurrentLimit() { return Current([](const StorageItem* i) { return i->limit; }); }
int32_t StorageManager_GetCurrentSetting() { return Current([](const StorageItem* i) { return i->setting; }); }

void StorageManager_SetCurrentLimit(int64_t value) {
    // With no current item the call does nothing and raises nothing, whereas StorageItem_SetLimit
    // raises for a bad handle.
    if (StorageItem* item = Manager()->current) StorageItem_ApplyLimit(item, value);
}
void StorageManager_SetCurrentSetting(int32_t value) {
    if (StorageItem* item = Manager()->current) StorageItem_ApplySetting(item, value);
}

void StorageManager_AddItem(const ScriptStringView* path, uint8_t flag, int32_t* out) {
    ScriptTextArg text(path);
    *out = StorageManager_AddItemForPath(Manager(), text.text(), flag != 0 ? 1 : 0);
}

void StorageManager_GetItemAt(int32_t index, int32_t* out) {
    const StorageManager* manager = Manager();
    const auto count = static_cast<int32_t>(manager->items.count);
    ValidatedCall(
        out,
        [&](ScriptError* error) {
            // With 3 items the valid indices are 0 to 2; index 3 raises, and out receives the
            // fallback -1.
            if (index >= 0 && index < count) return false;
            ScriptError built{};
            return ValidatedCall_Fail(error, *Script_MakeIndexOutOfRangeError(&built, kItemIndexMessage, index, count));
        },
        [&] { return manager->items.data[index]->id; }, -1);
}

void StorageManager_FindByPath(const ScriptStringView* path, int32_t* out) {
    ScriptTextArg text(path);
    ValidatedCall(
        out,
        [&](ScriptError* error) {
            // Only an empty path is an error. A path that matches no item gives -1 without
            // raising.
            if (text.size() != 0) return false;
            ScriptError built{};
            return ValidatedCall_Fail(error, *Script_MakeArgumentError(&built, "%s", kStorageEmptyPathMessage));
        },
        [&] {
            const StorageItem* item = StorageManager_FindItemByPath(Manager(), text.text());
            return item != nullptr ? item->id : -1;
        },
        -1);
}

void StorageManager_RemoveItem(const int32_t* handle) {
    ErrorSlotCall([&](ScriptError* error) {
        // A null answer means the item was removed; otherwise the text becomes the exception.
        if (const char* failure = StorageManager_RemoveItemById(Manager(), *handle)) Fail(error, failure);
    });
}

// One body for both move operations; the operation is fixed at compile time, as in QueryPair.
template <const char* (*Operation)(StorageManager*, int32_t, int32_t)>
void MoveItem(const int32_t* first, const int32_t* second) {
    ErrorSlotCall([&](ScriptError* error) {
        if (const char* failure = Operation(Manager(), *first, *second)) Fail(error, failure);
    });
}

void StorageManager_GetDefaultItem(int32_t* out) {
    const StorageItem* item = Manager()->defaultItem;
    *out = item != nullptr ? item->id : -1;
}
void StorageManager_GetCurrentItem(int32_t* out) {
    const StorageItem* item = Manager()->current;
    *out = item != nullptr ? item->id : -1;
}

void StorageManager_SetCurrentItem(const int32_t* handle) {
    // Kept outside the inner block so that the formatted message is released before the error is
    // raised.
    ScriptError error{};
    {
        StorageItem* item = Lookup(*handle);
        // The null test must come first, because the next test reads through the item. A read-only
        // item is refused and the current item stays as it was.
        if (item == nullptr) {
            Fail(&error, kStorageInvalidHandleMessage);
        } else if (item->readOnly != 0) {
            std::string message;
            // The path is put into the message so that the script can tell which item was refused.
            FormatString(message, kStorageReadOnlyMessage, ShortString_CStr(item->path));
            Fail(&error, message.c_str());
        } else {
            // The manager is not tested again: Lookup could not have found an item without one.
            Manager()->current = item;
        }
    }
    Script_RaiseIfPending(error);
}

int64_t StorageManager_Forward() { return StorageManager_Operation(Manager()); }
bool StorageManager_ForwardInt(int32_t value) { return StorageManager_OperationInt(Manager(), value); }

}  // namespace
}  // namespace script

namespace {

// Template instantiations have no plain function name to register, so the query and move entries
// are given their names by hand. The script qualifier is needed there because this table stands
// outside that namespace.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(StorageItem_IsValid),
    ORRERY_SCRIPT_ENTRY(StorageItem_GetIndex),
    ORRERY_SCRIPT_ENTRY(StorageItem_IsReady),
    ORRERY_SCRIPT_ENTRY(StorageItem_IsReadOnly),
    ORRERY_SCRIPT_ENTRY(StorageItem_GetPath),
    ORRERY_SCRIPT_ENTRY(StorageItem_GetFreeSpace),
    ORRERY_SCRIPT_ENTRY(StorageItem_GetLimit),
    ORRERY_SCRIPT_ENTRY(StorageItem_GetUsed),
    ORRERY_SCRIPT_ENTRY(StorageItem_SetLimit),
    ORRERY_SCRIPT_ENTRY(StorageItem_GetSetting),
    ORRERY_SCRIPT_ENTRY(StorageItem_SetSetting),
    ORRERY_SCRIPT_ENTRY(StorageItem_Clear),
    ORRERY_SCRIPT_ENTRY(StorageItem_ClearWithValue),
    ORRERY_SCRIPT_ENTRY(StorageManager_GetFlag),
    ORRERY_SCRIPT_ENTRY(StorageManager_SetFlag),
    ORRERY_SCRIPT_ENTRY(StorageManager_AllReady),
    ORRERY_SCRIPT_ENTRY(StorageManager_AllAccept),
    ORRERY_SCRIPT_ENTRY(StorageManager_AllAcceptWithFlag),
    ORRERY_SCRIPT_ENTRY(StorageManager_CollectForName),
    Binding("StorageManager_QueryPairA", &script::QueryPair<&StorageManager_PairOperationA>),
    Binding("StorageManager_QueryPairB", &script::QueryPair<&StorageManager_PairOperationB>),
    ORRERY_SCRIPT_ENTRY(StorageManager_GetItemCount),
    ORRERY_SCRIPT_ENTRY(StorageManager_GetCurrentUsed),
    ORRERY_SCRIPT_ENTRY(StorageManager_GetCurrentFreeSpace),
    ORRERY_SCRIPT_ENTRY(StorageManager_GetCurrentLimit),
    ORRERY_SCRIPT_ENTRY(StorageManager_GetCurrentSetting),
    ORRERY_SCRIPT_ENTRY(StorageManager_SetCurrentLimit),
    ORRERY_SCRIPT_ENTRY(StorageManager_SetCurrentSetting),
    ORRERY_SCRIPT_ENTRY(StorageManager_AddItem),
    ORRERY_SCRIPT_ENTRY(StorageManager_GetItemAt),
    ORRERY_SCRIPT_ENTRY(StorageManager_FindByPath),
    ORRERY_SCRIPT_ENTRY(StorageManager_RemoveItem),
    Binding("StorageManager_MoveItemBefore", &script::MoveItem<&StorageManager_MoveItemA>),
    Binding("StorageManager_MoveItemAfter", &script::MoveItem<&StorageManager_MoveItemB>),
    ORRERY_SCRIPT_ENTRY(StorageManager_GetDefaultItem),
    ORRERY_SCRIPT_ENTRY(StorageManager_GetCurrentItem),
    ORRERY_SCRIPT_ENTRY(StorageManager_SetCurrentItem),
    ORRERY_SCRIPT_ENTRY(StorageManager_Forward),
    ORRERY_SCRIPT_ENTRY(StorageManager_ForwardInt),
};

}  // namespace

BindingTable Storage_Bindings() { return kBindings; }

void Storage_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
