/*
 * Lets scripts create and find trace markers and categories, send begin, end and sample events,
 * and read marker and category details. Names arrive as managed strings, UTF-8 or UTF-16 and are
 * mostly brought to a ShortString, after which the variants of an operation share one call. Events
 * pass through EventMarker, which replaces a null marker with the manager's default and drops
 * pointers the manager does not know, before listeners and then the GPU hooks are called. Queries
 * clear their output first, so a failed lookup leaves defaults instead of stale data.
 */
#include "bindings/objects/trace_marker_bindings.h"

#include <algorithm>
#include <cstring>

#include "scripting/entry_point_shapes.h"
#include "scripting/utf16_text.h"

namespace orrery {

// Indexed by a category's colour index, not by its id. Entry 0 doubles as the colour for any index
// outside the table, so changing it also changes that fallback.
const CategoryColourEntry CategoryColourTable[kCategoryColourCount] = {
    {0xFF808080u, 0}, {0xFF4A90E2u, 0}, {0xFF50E3C2u, 0}, {0xFFB8E986u, 0}, {0xFFF5A623u, 0}, {0xFFD0021Bu, 0},
    {0xFF9013FEu, 0}, {0xFFBD10E0u, 0}, {0xFF7ED321u, 0}, {0xFF417505u, 0}, {0xFF8B572Au, 0}, {0xFFF8E71Cu, 0},
    {0xFF4A4A4Au, 0}, {0xFF00A3E0u, 0}, {0xFFFF6F61u, 0}, {0xFF6B5B95u, 0}, {0xFFFFFFFFu, 0},
};

namespace script {
namespace {

constexpr uint8_t kDefaultDataType = 4;
constexpr uint8_t kDefaultUnit = 1;
constexpr uint8_t kUndescribedDataType = 2;
// Taken from the record's own field, so the local buffer and the limits in TraceCounter_Sample
// follow if that field changes size.
constexpr size_t kCounterValueBytes = sizeof(TraceCounterValue::value);

TraceManager* Manager() { return TraceManager_Get(); }

// A UTF-8 name of the given length; a null name or a negative length is empty.
struct Utf8Name {
    ShortString text;
    Utf8Name(const char* name, int32_t length) {
        // The string is initialised before the test, so a null name or a length of 0 or less still
        // leaves a valid empty string for the destructor.
        ShortString_InitWithLabel(text, kMemoryLabelTemp);
        if (name != nullptr && length > 0) ShortString_Assign(text, name, static_cast<size_t>(length));
    }
    ~Utf8Name() { ShortString_Destroy(text); }
    // Copying is ruled out because each holder destroys its string, and two holders of one string
    // would destroy it twice.
    Utf8Name(const Utf8Name&) = delete;
    Utf8Name& operator=(const Utf8Name&) = delete;
};

struct Utf16Name {
    ShortString text;
    Utf16Name(const char16_t* name, int32_t length) {
        // Pointer and length are reduced together: a null name, or a length of 0 or -1, never
        // reaches the conversion with a usable pointer or a negative count. For example, a valid
        // pointer with length -1 becomes null and 0.
        Utf16ToShortString(&text, name != nullptr && length > 0 ? name : nullptr, length > 0 ? length : 0);
    }
    ~Utf16Name() { ShortString_Destroy(text); }
    Utf16Name(const Utf16Name&) = delete;
    Utf16Name& operator=(const Utf16Name&) = delete;
};

// The marker an event goes to: the default one for none; null for a pointer
// the manager does not know.
const TraceMarker* EventMarker(const TraceMarker* marker) {
    // The pointer comes from a script, so the manager is asked about it before anything reads its
    // fields. Without a manager there is neither a default marker nor a way to check, and the
    // event is dropped.
    TraceManager* manager = Manager();
    if (manager == nullptr) return nullptr;
    if (marker == nullptr) return manager->defaultMarker;
    return TraceManager_IsMarker(manager, marker) ? marker : nullptr;
}

bool SamplesOnGpu(const TraceMarker* given, const TraceMarker* target) {
    // The marker as the script gave it is tested too: an event that fell back to the default
    // marker never opens or closes a GPU sample, even if the default has the GPU flag.
    return given != nullptr && target != nullptr && (target->flags & kTraceMarkerGpu) != 0 && target->gpuData != nullptr;
}

void DispatchData(const TraceMarker* marker, int32_t kind, uint16_t count, const TraceMetadata* metadata) {
    // With no listeners the event ends here. Otherwise a count of 3 with a null array is still
    // dispatched, but as 0 elements.
    if (marker == nullptr || marker->callbacks == nullptr) return;
    // Listeners read count elements: without an array there are none.
    TraceManager_DispatchWithData(marker, kind, metadata != nullptr ? count : 0, metadata);
}

// Scripts receive the marker as a 64-bit word whatever the pointer size of the platform; a null
// marker comes out as 0.
uint64_t MarkerWord(const TraceMarker* marker) { return reinterpret_cast<uintptr_t>(marker); }

void TraceMarker_Create(const uint16_t* category, const ScriptStringView* name, uint64_t* out) {
    ScriptTextArg text(name);
    *out = MarkerWord(TraceManager_GetOrCreateMarker(Manager(), text.c_str(), text.size(), *category));
}

void TraceMarker_CreateUtf8(const uint16_t* category, const char* name, int32_t length, uint64_t* out) {
    Utf8Name text(name, length);
    *out = MarkerWord(
        TraceManager_GetOrCreateMarker(Manager(), ShortString_CStr(text.text), ShortString_Size(text.text), *category));
}

void TraceMarker_CreateUtf16(const uint16_t* category, const char16_t* name, int32_t length, uint64_t* out) {
    *out = MarkerWord(TraceManager_GetOrCreateMarkerUtf16(*category, name, length));
}

// A missing record is answered with the scripts category, so callers always get an id to use. The
// result alone therefore does not tell a failed lookup from the scripts category itself.
uint16_t CategoryId(const uint16_t* record) { return record != nullptr ? *record : kTraceCategoryScripts; }

uint16_t TraceCategory_Register(const ScriptStringView* name, uint16_t value) {
    ScriptTextArg text(name);
    return CategoryId(TraceManager_RegisterCategory(Manager(), text.text(), value));
}

uint16_t TraceCategory_RegisterUtf8(const char* name, int32_t length) {
    Utf8Name text(name, length);
    // This form takes no value from the script and registers with 0, where the other two pass
    // theirs on.
    return CategoryId(TraceManager_RegisterCategory(Manager(), text.text, 0));
}

uint16_t TraceCategory_RegisterUtf16(const char16_t* name, int32_t length, uint16_t value) {
    Utf16Name text(name, length);
    return CategoryId(TraceManager_RegisterCategory(Manager(), text.text, value));
}

uint16_t TraceCategory_Find(const char16_t* name, int32_t length) {
    Utf16Name text(name, length);
    return CategoryId(TraceManager_FindCategory(Manager(), text.text));
}

TraceMarker* TraceMarker_Find(const ScriptStringView* name) {
    ScriptTextArg text(name);
    TraceMarker* marker = TraceManager_FindMarker(Manager(), text.text());
    // A hidden marker is reported as not found, so a script cannot tell it from a name that was
    // never registered.
    return marker != nullptr && (marker->flags & kTraceMarkerHidden) == 0 ? marker : nullptr;
}

// A marker that is not to be recorded is never made.
TraceMarker* CreateFlagged(const ShortString& name, uint16_t category, uint16_t flags) {
    if ((flags & kTraceMarkerRecorded) == 0) return nullptr;
    // The script flag is added here for all three encodings, so markers made this way carry it
    // whatever flags the script passed.
    return TraceManager_CreateFlaggedMarker(Manager(), name, category, flags | kTraceMarkerScriptFlag);
}

TraceMarker* TraceMarker_CreateFlagged(const ScriptStringView* name, uint16_t category, uint16_t flags) {
    // The same test as in CreateFlagged, made earlier so that a marker that will not be created
    // costs no name conversion.
    if ((flags & kTraceMarkerRecorded) == 0) return nullptr;
    ScriptTextArg text(name);
    return CreateFlagged(text.text(), category, flags);
}

TraceMarker* TraceMarker_CreateFlaggedUtf8(const char* name, int32_t length, uint16_t category, uint16_t flags) {
    if ((flags & kTraceMarkerRecorded) == 0) return nullptr;
    Utf8Name text(name, length);
    return CreateFlagged(text.text, category, flags);
}

TraceMarker* TraceMarker_CreateFlaggedUtf16(const char16_t* name, int32_t length, uint16_t category, uint16_t flags) {
    if ((flags & kTraceMarkerRecorded) == 0) return nullptr;
    Utf16Name text(name, length);
    return CreateFlagged(text.text, category, flags);
}

// The three TraceNamedF variants differ only in how the name arrives; the other arguments and the
// result pass through unchanged.
uint64_t TraceNamedF(int64_t a, int32_t b, const ScriptStringView* name, uint8_t c, uint8_t d) {
    ScriptTextArg text(name);
    return TraceManager_NamedOperationF(Manager(), a, b, text.text(), c, d);
}

uint64_t TraceNamedFUtf8(int64_t a, int32_t b, const char* name, int32_t length, uint8_t c, uint8_t d) {
    Utf8Name text(name, length);
    return TraceManager_NamedOperationF(Manager(), a, b, text.text, c, d);
}

uint64_t TraceNamedFUtf16(int64_t a, int32_t b, const char16_t* name, int32_t length, uint8_t c, uint8_t d) {
    Utf16Name text(name, length);
    return TraceManager_NamedOperationF(Manager(), a, b, text.text, c, d);
}

// Unlike the TraceNamedF group, these three work on the target the script passes and do not
// involve the manager.
uint64_t TraceNamedG(uint64_t target, const ScriptStringView* name, uint16_t a, uint16_t b, uint8_t c, uint8_t d,
                     int32_t e, uint16_t f) {
    ScriptTextArg text(name);
    return Trace_NamedOperationG(target, text.text(), a, b, c, d, e, f);
}

uint64_t TraceNamedGUtf8(uint64_t target, const char* name, int32_t length, uint16_t a, uint16_t b, uint8_t c,
                         uint8_t d, int32_t e, uint16_t f) {
    Utf8Name text(name, length);
    return Trace_NamedOperationG(target, text.text, a, b, c, d, e, f);
}

uint64_t TraceNamedGUtf16(uint64_t target, const char16_t* name, int32_t length, uint16_t a, uint16_t b, uint8_t c,
                          uint8_t d, int32_t e, uint16_t f) {
    Utf16Name text(name, length);
    return Trace_NamedOperationG(target, text.text, a, b, c, d, e, f);
}

// Sends the begin event: listeners first, then the GPU sample for a marker that has one.
// TraceMarker_End mirrors it with the end event and endSample.
void CallbackList_Invoke(const TraceMarker* marker) {
    const TraceMarker* target = EventMarker(marker);
    if (target == nullptr) return;
    TraceMarker_Dispatch(target, kTraceEventBegin);
    if (SamplesOnGpu(marker, target)) g_traceGpuHooks.Call(&TraceGpuHooks::beginSample, target, 0);
}

void TraceMarker_BeginWithData(const TraceMarker* marker, uint16_t count, const TraceMetadata* metadata) {
    const TraceMarker* target = EventMarker(marker);
    if (target == nullptr) return;
    // DispatchData may skip the event when nobody listens, but the GPU sample below is still
    // opened, since it depends only on the marker's flag and GPU data.
    DispatchData(target, kTraceEventBegin, count, metadata);
    if (SamplesOnGpu(marker, target)) g_traceGpuHooks.Call(&TraceGpuHooks::beginSample, target, 0);
}

void TraceMarker_End(const TraceMarker* marker) {
    const TraceMarker* target = EventMarker(marker);
    if (target == nullptr) return;
    TraceMarker_Dispatch(target, kTraceEventEnd);
    if (SamplesOnGpu(marker, target)) g_traceGpuHooks.Call(&TraceGpuHooks::endSample, target);
}

void TraceMarker_EmitData(const TraceMarker* marker, uint16_t count, const TraceMetadata* metadata) {
    // No null check is needed here because DispatchData ignores a null marker. A sample event has
    // no duration, so no GPU hook is involved.
    DispatchData(EventMarker(marker), kTraceEventSample, count, metadata);
}

// Leaves out the GPU hook even when the marker has the GPU flag and GPU data.
void TraceMarker_BeginCpuOnly(const TraceMarker* marker) {
    if (const TraceMarker* target = EventMarker(marker)) TraceMarker_Dispatch(target, kTraceEventBegin);
}

void TraceCounter_Sample(TraceCounterValue* record) {
    if (record == nullptr) return;
    const TraceMarker* marker = record->marker;
    // No default marker steps in here: a counter with a null or unknown marker, or one without
    // listeners, is simply not sampled. The reset further down still takes place.
    if (marker != nullptr && TraceManager_IsMarker(Manager(), marker) && marker->callbacks != nullptr) {
        // Room for every byte a listener may read of the value.
        alignas(8) uint8_t value[kCounterValueBytes] = {};
        // With this option the record's value holds a function pointer instead of a number. It is
        // copied out bytewise, and the function writes the current value into the buffer. A null
        // getter leaves the buffer at zero.
        if ((record->options & kTraceCounterGetter) != 0) {
            TraceCounterGetter getter;
            std::memcpy(&getter, record->value, sizeof getter);
            if (getter != nullptr) getter(value);
        } else if ((record->options & kTraceCounter32) != 0 && record->size == 4) {
            // Only four bytes are taken, and the zeroed buffer supplies the rest: a 32-bit 7 gives
            // a 7 in the first four bytes and zeros after it. Without the 32-bit option eight
            // bytes are copied, even for a size of 4.
            std::memcpy(value, record->value, 4);
        } else {
            std::memcpy(value, record->value, 8);
        }
        // The size told to listeners is capped at the buffer, so an oversized claim in the record
        // cannot make them read past it. The metadata points at the local buffer and is valid only
        // during the dispatch.
        const TraceMetadata metadata{record->dataType, 0, 0,
                                     std::min<uint32_t>(record->size, static_cast<uint32_t>(kCounterValueBytes)),
                                     value};
        TraceManager_DispatchWithData(marker, kTraceEventSample, 1, &metadata);
    }
    if ((record->options & kTraceCounterReset) != 0) {
        // The clear stays inside the value, whatever size the record claims.
        const size_t bytes = record->size <= 8 ? 8 : std::min<size_t>(record->size, kCounterValueBytes);
        std::memset(record->value, 0, bytes);
    }
}

void TraceMarker_GetInfo(const NativePtrHandle* handle, TraceMarkerInfo* out) {
    *out = TraceMarkerInfo{};
    const auto* marker = handle != nullptr ? static_cast<const TraceMarker*>(handle->native) : nullptr;
    // The output is already cleared, so a null handle, a null pointer or a marker the manager does
    // not know is reported as an empty record.
    if (marker == nullptr || !TraceManager_IsMarker(Manager(), marker)) return;
    out->category = marker->category;
    out->flags = marker->flags;
    // There are three cases: a marker without the metadata flag gets the default type and unit,
    // one with the flag but no description gets type 2 and unit 0, and a described one gives its
    // own.
    if ((marker->flags & kTraceMarkerHasMetadata) == 0) {
        out->dataType = kDefaultDataType;
        out->unit = kDefaultUnit;
    } else if (marker->metadata == nullptr) {
        out->dataType = kUndescribedDataType;
        out->unit = 0;
    } else {
        out->dataType = marker->metadata->dataType;
        out->unit = marker->metadata->unit;
    }
    out->nameLength = marker->nameLength;
    // No text is copied here; the record refers to the marker's own name.
    out->name = marker->name;
}

uint32_t ColourAt(uint16_t index) { return CategoryColourTable[index < kCategoryColourCount ? index : 0].colour; }

void TraceCategory_GetInfo(uint16_t id, TraceCategoryInfo* out) {
    *out = TraceCategoryInfo{};
    // The id stays the requested one even when the details below come from the scripts category.
    // An id of 500 that is not registered gives 500 with the scripts name and colour; without a
    // manager only the id is set.
    out->id = id;
    TraceManager* manager = Manager();
    if (manager == nullptr) return;
    const TraceCategory* category = TraceManager_GetCategory(manager, id);
    if (category == nullptr) category = TraceManager_GetCategory(manager, kTraceCategoryScripts);
    if (category == nullptr) return;
    out->second = category->second;
    out->colour = ColourAt(category->colourIndex);
    // The length is counted up to the terminator, so category names have to be null-terminated.
    out->nameLength = static_cast<uint32_t>(std::strlen(category->name));
    out->name = category->name;
}

void TraceCategory_GetColour(uint16_t index, uint32_t* out) { *out = ColourAt(index); }

void TraceMarker_ListAll(ScriptOutArray* out) {
    LabeledArray<TraceMarker*> markers;
    LabeledArray_Init(markers, kMemoryLabelTemp);
    // Without a manager the list stays empty but is still written back, so the script gets an
    // empty array instead of an untouched output.
    if (TraceManager* manager = Manager()) TraceManager_CollectVisible(manager, &markers);
    OutArrayWriteBack(&markers, out);
}

}  // namespace
}  // namespace script

namespace {

// Each ArrayCount pair gives the positions of a name pointer and its length, counting from 0.
// TraceNamedFUtf8 takes them third and fourth, hence 2 and 3. Adding or moving a parameter before
// the name means changing the pair as well. The 0 on the null-address entries is the first
// argument, which both functions accept as null.
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(TraceMarker_Create),
    ORRERY_SCRIPT_ENTRY_WITH(TraceMarker_CreateUtf8, ArrayCount<1, 2>{}),
    ORRERY_SCRIPT_ENTRY_WITH(TraceMarker_CreateUtf16, ArrayCount<1, 2>{}),
    ORRERY_SCRIPT_ENTRY(TraceCategory_Register),
    ORRERY_SCRIPT_ENTRY_WITH(TraceCategory_RegisterUtf8, ArrayCount<0, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(TraceCategory_RegisterUtf16, ArrayCount<0, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(TraceCategory_Find, ArrayCount<0, 1>{}),
    ORRERY_SCRIPT_ENTRY(TraceMarker_Find),
    ORRERY_SCRIPT_ENTRY(TraceMarker_CreateFlagged),
    ORRERY_SCRIPT_ENTRY_WITH(TraceMarker_CreateFlaggedUtf8, ArrayCount<0, 1>{}),
    ORRERY_SCRIPT_ENTRY_WITH(TraceMarker_CreateFlaggedUtf16, ArrayCount<0, 1>{}),
    ORRERY_SCRIPT_ENTRY(TraceNamedF),
    ORRERY_SCRIPT_ENTRY_WITH(TraceNamedFUtf8, ArrayCount<2, 3>{}),
    ORRERY_SCRIPT_ENTRY_WITH(TraceNamedFUtf16, ArrayCount<2, 3>{}),
    ORRERY_SCRIPT_ENTRY(TraceNamedG),
    ORRERY_SCRIPT_ENTRY_WITH(TraceNamedGUtf8, ArrayCount<1, 2>{}),
    ORRERY_SCRIPT_ENTRY_WITH(TraceNamedGUtf16, ArrayCount<1, 2>{}),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(CallbackList_Invoke, 0),
    ORRERY_SCRIPT_ENTRY(TraceMarker_BeginWithData),
    ORRERY_SCRIPT_ENTRY(TraceMarker_End),
    ORRERY_SCRIPT_ENTRY(TraceMarker_EmitData),
    ORRERY_SCRIPT_ENTRY(TraceMarker_BeginCpuOnly),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(TraceCounter_Sample, 0),
    ORRERY_SCRIPT_ENTRY(TraceMarker_GetInfo),
    ORRERY_SCRIPT_ENTRY(TraceCategory_GetInfo),
    ORRERY_SCRIPT_ENTRY(TraceCategory_GetColour),
    ORRERY_SCRIPT_ENTRY(TraceMarker_ListAll),
};

}  // namespace

BindingTable TraceMarker_Bindings() { return kBindings; }

void TraceMarker_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
