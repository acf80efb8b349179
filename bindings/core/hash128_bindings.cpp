/*
 * Connects script strings, raw memory and managed arrays to the 128-bit hash, and carries two log
 * reports and an option test beside it. Each append reduces its input to a pointer and a byte
 * length, then feeds the caller's running hash in place, so the order of appends matters. Range
 * checks come before any input byte is hashed, and the raise calls are relied on not to return.
 */
#include "bindings/core/hash128_bindings.h"

#include <cstring>
#include <limits>

#include "core/hashing/hash128.h"
#include "core/strings/text_replace.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/utf16_text.h"
#include "services/hashing/content_hash.h"
#include "services/logging/log_string.h"
#include "services/settings/option_store.h"

namespace orrery {
namespace {

// The checked byte range of count elements of size bytes from start.
struct HashRange {
    int64_t offset;
    int32_t length;
};

// Works in 64 bits so that the products cannot wrap before they are compared with the 32-bit
// limit. Start 3, count 2, size 16 gives offset 48 and length 32; start 1073741824 with size 4
// gives offset 4294967296 and raises. The end of the range is held to the same limit.
HashRange CheckedRange(int32_t start, int32_t count, int32_t size) {
    if (start < 0 || count < 0 || size < 0) Script_RaiseArgumentError(kHashRangeNegativeMessage, start, count, size);
    const int64_t offset = int64_t{start} * size;
    const int64_t length = int64_t{count} * size;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (offset > kMax || length > kMax || offset + length > kMax)
        Script_RaiseArgumentError(kHashRangeOverflowMessage, count, size, start);
    return {offset, static_cast<int32_t>(length)};
}

void Append(Hash128* hash, const void* bytes, size_t length) {
    Script_RequireObject(hash, "hash");
    Hash128_Update(bytes, length, &hash->words[0], &hash->words[1]);
}

}  // namespace

// The inner call picks the engine overload by its argument types, hash first and text second.
void Hash128_Parse(const ScriptStringView* text, Hash128* out) {
    ScriptTextArg arg(text);
    Script_RequireObject(out, "hash");
    Hash128_Parse(out, ShortStringView{arg.c_str(), arg.size()});
}

void Hash128_ToString(const Hash128* hash, ScriptStringView* out) {
    Script_RequireObject(hash, "hash");
    ShortString text;
    ShortString_InitWithLabel(text, kBindingTempLabel);
    Hash128_ToString(*hash, &text);
    Utf16Buffer_FromUtf8(out, ShortString_CStr(text), ShortString_Size(text));
    ShortString_Destroy(text);
}

void Hash128_AppendString(const ScriptStringView* text, Hash128* hash) {
    ScriptTextArg arg(text);
    Append(hash, arg.c_str(), arg.size());
}

void Hash128_AppendBytes(const void* data, int32_t start, int32_t count, int32_t size, Hash128* hash) {
    const HashRange range = CheckedRange(start, count, size);
    // Null data is accepted for an empty range, and the line below then adds no offset to the null
    // pointer.
    if (data == nullptr && range.length != 0) Script_RaiseNullObject("data");
    Append(hash, range.length != 0 ? static_cast<const char*>(data) + range.offset : data, range.length);
}

void Hash128_AppendArray(ScriptObject* array, int32_t start, int32_t count, int32_t size, Hash128* hash) {
    ScriptObject* held = nullptr;
    ScriptText_HoldReference(&held, array);
    if (held == nullptr) Script_RaiseNullObject("array");
    const HashRange range = CheckedRange(start, count, size);
    const uint32_t length = ManagedArray_CheckedLength(held, 0);
    const int64_t storageBytes = int64_t{length} * g_scriptRuntime.ScriptRuntime_ArrayElementSize(held);
    // Two limits, because the element size comes from the caller and need not be the array's own.
    // For ten 4-byte elements, count 10 with size 8 passes the element test, but its 80 bytes
    // exceed the 40 stored.
    if (int64_t{start} + count > length || range.offset + range.length > storageBytes)
        Script_RaiseArgumentError(kHashRangePastEndMessage, count, start, static_cast<int32_t>(length));
    Append(hash, ScriptArray_Data(held) + range.offset, range.length);
}

void Log_ReportUnavailable(const ScriptStringView* text) {
    // The text is converted but never logged; only the fixed message is.
    ScriptTextArg unused(text);
    LogPrintf("%s", kScriptReportUnavailableMessage);
}

void Log_ReportUnlessMatches(const ScriptStringView* text) {
    ScriptTextArg arg(text);
    ShortString copy;
    ShortString_CopyConstruct(copy, arg.text());
    const size_t size = ShortString_Size(copy);
    // Lengths are compared first, so memcmp stays inside both texts and a longer report that
    // merely starts with the quiet text is still logged.
    const bool quiet = std::strlen(kScriptReportQuietText) == size &&
                       std::memcmp(ShortString_CStr(copy), kScriptReportQuietText, size) == 0;
    if (!quiet) {
        // Replacement edits in place, hence the copy of the argument.
        ShortString_ReplaceAll(copy, kScriptReportFind, kScriptReportReplace);
        LogPrintf(kScriptReportFormat, ShortString_CStr(copy));
    }
    ShortString_Destroy(copy);
}

bool StringQuery_Test(const ScriptStringView* name, int32_t index) {
    ScriptTextArg arg(name);
    return ArgumentStore_GetValueAt(OptionStore_Global(), arg.c_str(), index) != nullptr;
}

// The casts choose the script overloads of Parse and ToString, whose names are shared with engine
// functions and would be ambiguous on their own.
BindingTable Hash128Bindings() {
    static const BindingEntry kTable[] = {
        Binding("Hash128_Parse", static_cast<void (*)(const ScriptStringView*, Hash128*)>(&Hash128_Parse)),
        Binding("Hash128_ToString", static_cast<void (*)(const Hash128*, ScriptStringView*)>(&Hash128_ToString)),
        ORRERY_ENTRY_POINT(Hash128_AppendString),
        ORRERY_ENTRY_POINT(Hash128_AppendBytes),
        ORRERY_ENTRY_POINT(Hash128_AppendArray),
        ORRERY_ENTRY_POINT(Log_ReportUnavailable),
        ORRERY_ENTRY_POINT(Log_ReportUnlessMatches),
        ORRERY_ENTRY_POINT(StringQuery_Test),
    };
    return kTable;
}

}  // namespace orrery
