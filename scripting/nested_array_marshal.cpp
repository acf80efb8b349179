/*
 * Converts nested arrays in both directions between managed memory and native labelled arrays. For
 * a struct array passed in and out, StructArrayFrame_Bind reads the managed elements into the
 * frame's staging list, and StructArrayFrame_Finish later writes the frame's native list back and
 * destroys both lists, so a frame must be bound before it is finished. The ToManaged functions
 * build a new outer array in a local slot, fill it, and store it in the result slot last. Element
 * access goes through byte offsets that must match the managed struct layouts exactly.
 */
#include "scripting/nested_array_marshal.h"

#include <cstring>

#include "scripting/managed_arrays.h"

namespace orrery {
namespace {

// A null inner array cannot be bound; the check records that.
const ScriptArgDescriptor kJaggedElement = {"values", nullptr, nullptr, nullptr};

// The label-1 arrays of a conversion live in the thread's temporary
// allocator for the length of the call.
constexpr MemoryLabel kStagingLabel = kBindingTempLabel;

// Managed lengths are signed 32-bit values. Without the check the cast would quietly wrap: a count
// of 4294967297 would become 1.
uint32_t CheckedCount(uint64_t count, const char* what) {
    if (count > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength(what, static_cast<int64_t>(count), INT32_MAX);
    return static_cast<uint32_t>(count);
}

// Null data counts as empty whatever the count says, so the loops sized by this result do not read
// through a null pointer.
uint32_t SourceCount(const void* data, uint64_t count, const char* what) {
    return data != nullptr ? CheckedCount(count, what) : 0;
}

ScriptObject* NewArrayOf(const char* className, uint32_t length) {
    return ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), NestedArray_FindClass(className), length);
}

// Element i of a managed struct array.
char* StructAt(ScriptObject* array, uint32_t size, uint32_t index) {
    // Widening before the multiplication matters for large arrays: element 300000000 of 16 bytes
    // starts at byte 4800000000, which does not fit in 32 bits.
    return ScriptArray_Data(array) + static_cast<size_t>(size) * index;
}
ScriptObject** RefAt(char* element, size_t offset) { return reinterpret_cast<ScriptObject**>(element + offset); }

// How many managed elements a write-back may touch.
uint32_t WritableCount(ScriptObject* managed, uint32_t elementSize, uint64_t nativeCount) {
    if (managed == nullptr) return 0;
    const uint32_t length = ManagedArray_CheckedLength(managed, elementSize);
    // The comparison is made in 64 bits and narrowed only when the native count is the smaller.
    // Five native elements into a managed length of 3 give 3; two give 2, and the third managed
    // element keeps its old contents.
    return nativeCount < length ? static_cast<uint32_t>(nativeCount) : length;
}

// A new managed array of 16-byte records, the native ones copied.
void Records16_ToManaged(ScriptObject** slot, const LabeledArray<Record16>& source) {
    const uint32_t n = SourceCount(source.data, source.count, "Record array");
    ScriptObject* inner = nullptr;
    ScriptSlot_Store(&inner, NewArrayOf(kRecord16ClassName, n));
    // The copy is bounded by the length read back from the new array, and any tail beyond the
    // source is zeroed. With three records and a length of 3, 48 bytes are copied and no tail
    // remains.
    const uint32_t length = ManagedArray_CheckedLength(inner, sizeof(Record16));
    const uint32_t copied = n < length ? n : length;
    // An empty source may have null data, which must not be handed to memcpy.
    if (copied != 0) std::memcpy(ScriptArray_Data(inner), source.data, copied * sizeof(Record16));
    if (length > copied)
        std::memset(ScriptArray_Data(inner) + copied * sizeof(Record16), 0, (length - copied) * sizeof(Record16));
    ScriptSlot_Store(slot, inner);
}

void FlaggedKeyed_Write(char* element, const FlaggedKeyedArray& source) {
    std::memcpy(element, &source.key, sizeof(int32_t));
    // The flag takes the single byte at offset 4; bytes 5 to 7 are padding and are left as they
    // were.
    element[4] = static_cast<char>(source.flag);
    ManagedArray_FromNative4(RefAt(element, 8), &source.values);
}

// The slot may itself be a reference field inside another managed array, as when
// NestedKeyedArrayArray_ToManaged passes the one at offset 8 of its element.
void FlaggedKeyedArray_ToManaged(ScriptObject** slot, const LabeledArray<FlaggedKeyedArray>& source) {
    const uint32_t n = SourceCount(source.data, source.count, "Keyed array");
    ScriptObject* outer = nullptr;
    ScriptSlot_Store(&outer, NewArrayOf(kFlaggedKeyedArrayClassName, n));
    for (uint32_t i = 0; i < n; ++i)
        FlaggedKeyed_Write(StructAt(outer, kManagedNestedStructSize, i), source.data[i]);
    ScriptSlot_Store(slot, outer);
}

void KeyedArray16_Write(char* element, const KeyedArray16& source) {
    std::memcpy(element, &source.firstKey, sizeof(int32_t));
    std::memcpy(element + 4, &source.secondKey, sizeof(int32_t));
    Records16_ToManaged(RefAt(element, 8), source.records);
}

}  // namespace

ScriptClass* NestedArray_FindClass(const char* name) {
    return ManagedClass_Require(kNestedArrayClassImage, kNestedArrayClassNamespace, name);
}

ScriptClass* ManagedArray_Element8Class() { return NestedArray_FindClass(kIntPairClassName); }

void JaggedArray_BindNative(Int32ArrayArray* target, ScriptObject* const* slot, ScriptError* error) {
    // Inner arrays are gathered here first, so the target does not change until the loop has
    // ended.
    Int32ArrayArray staging;
    LabeledArray_Init(staging, kStagingLabel);
    ScriptObject* outer = nullptr;
    ScriptSlot_Store(&outer, *slot);
    const uint32_t length = ManagedArray_CheckedLength(outer, kScriptReferenceSize);
    if (length != 0) {
        LabeledArray_SetCapacity32(&staging, length);
        for (uint32_t i = 0; i < length; ++i) {
            ScriptObject** element = ScriptArray_ReferenceSlot(outer, i);
            // Leaving the loop rather than the function lets the move and the cleanup below run on
            // the error path too. With three inner arrays of which the second is null, the target
            // receives one.
            if (ManagedArray_CheckElement(element, error, &kJaggedElement)) break;
            // Growth has to come before the reference below is taken, because it may move the
            // storage that the reference points into.
            if (staging.count == staging.Capacity()) LabeledArray_GrowDouble32(&staging);
            Int32Array& inner = staging.data[staging.count++];
            // The new element is raw storage until this gives it an empty state and a label, both
            // of which the bind needs.
            LabeledArray_Init(inner, staging.label);
            ManagedArray_BindNative(&inner, element);
        }
    }
    LabeledArrayArray_MoveAssign(target, &staging);
    LabeledArrayArray_Destroy(&staging);
}

void JaggedArray_ToManaged(ScriptObject** resultSlot, const Int32ArrayArray* source) {
    const uint32_t n = SourceCount(source->data, source->count, "Jagged array");
    ScriptObject* outer = nullptr;
    ScriptSlot_Store(&outer, NewArrayOf(kInt32ArrayClassName, n));
    for (uint32_t i = 0; i < n; ++i) ManagedArray_FromNative4(ScriptArray_ReferenceSlot(outer, i), &source->data[i]);
    ScriptSlot_Store(resultSlot, outer);
}

ScriptObject** KeyedArrayArray_ToManaged(ScriptObject** resultSlot,
                                         const LabeledArray<FlaggedKeyedArray>* source) {
    // Clearing the slot first means that an error raised during the conversion leaves null there,
    // not an older array.
    ScriptSlot_Store(resultSlot, nullptr);
    FlaggedKeyedArray_ToManaged(resultSlot, *source);
    return resultSlot;
}

// Builds three levels: the outer structs, a FlaggedKeyedArray array for each, and an int array for
// each of those. Two entries holding 3 and 0 inner entries give an outer length of 2 with inner
// arrays of length 3 and 0.
ScriptObject** NestedKeyedArrayArray_ToManaged(ScriptObject** resultSlot,
                                               const LabeledArray<NestedKeyedArray>* source) {
    const uint32_t n = SourceCount(source->data, source->count, "Nested keyed array");
    ScriptObject* outer = nullptr;
    ScriptSlot_Store(&outer, NewArrayOf(kNestedKeyedArrayClassName, n));
    for (uint32_t i = 0; i < n; ++i) {
        const NestedKeyedArray& entry = source->data[i];
        char* element = StructAt(outer, kManagedNestedStructSize, i);
        std::memcpy(element, &entry.key, sizeof(int32_t));
        element[4] = static_cast<char>(entry.flag);
        FlaggedKeyedArray_ToManaged(RefAt(element, 8), entry.entries);
    }
    ScriptSlot_Store(resultSlot, outer);
    return resultSlot;
}

void KeyedArray16Array_WriteManaged(ScriptObject* managed, const LabeledArray<KeyedArray16>* source) {
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, managed);
    // A null managed array or null source data gives 0, so nothing is written in either case.
    const uint32_t n = WritableCount(array, kManagedNestedStructSize, source->data ? source->count : 0);
    for (uint32_t i = 0; i < n; ++i) KeyedArray16_Write(StructAt(array, kManagedNestedStructSize, i), source->data[i]);
}

ScriptObject** KeyedArray16Array_ToManaged(ScriptObject** resultSlot, const LabeledArray<KeyedArray16>* source) {
    const uint32_t n = SourceCount(source->data, source->count, "Keyed record array");
    ScriptObject* outer = nullptr;
    ScriptSlot_Store(&outer, NewArrayOf(kKeyedArray16ClassName, n));
    // The outer array was created with n elements, so the length limit in the shared writer cuts
    // nothing off here.
    KeyedArray16Array_WriteManaged(outer, source);
    ScriptSlot_Store(resultSlot, outer);
    return resultSlot;
}

namespace {

// The write-back loop every frame shares: managed element i from native
// element i, at most the managed array's length.
template <class T, class Write>
void FinishFrame(StructArrayFrame<T>* frame, uint32_t managedSize, Write write) {
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, frame->managed);
    // Null native data is treated as no results, which leaves the managed elements untouched.
    const uint64_t count = frame->native.data != nullptr ? frame->native.count : 0;
    const uint32_t n = WritableCount(managed, managedSize, count);
    for (uint32_t i = 0; i < n; ++i) write(StructAt(managed, managedSize, i), frame->native.data[i]);
}

}  // namespace

void StructArrayFrame_Finish(StructArrayFrame<KeyedArray16>* frame) {
    // The write-back reads the native list, so it must come before the destroy calls.
    KeyedArray16Array_WriteManaged(frame->managed, &frame->native);
    KeyedArrayArray_Destroy(&frame->staging);
    KeyedArrayArray_Destroy(&frame->native);
}

void StructArrayFrame_Finish(StructArrayFrame<JaggedQuad>* frame) {
    FinishFrame(frame, kManagedJaggedQuadSize, [](char* element, const JaggedQuad& source) {
        // The three jagged lists sit at offsets 0, 8 and 16, and the pairs follow at 24, which
        // fills the 32-byte element.
        for (int k = 0; k < 3; ++k) JaggedArray_ToManaged(RefAt(element, 8 * k), &source.lists[k]);
        ManagedArray_FromNative8(RefAt(element, 24), &source.pairs);
    });
    JaggedQuadArray_Destroy(&frame->staging);
    JaggedQuadArray_Destroy(&frame->native);
}

void StructArrayFrame_Finish(StructArrayFrame<JaggedPair>* frame) {
    FinishFrame(frame, kManagedNestedStructSize, [](char* element, const JaggedPair& source) {
        JaggedArray_ToManaged(RefAt(element, 0), &source.lists);
        ManagedArray_FromNative8(RefAt(element, 8), &source.pairs);
    });
    JaggedPairArray_Destroy(&frame->staging);
    JaggedPairArray_Destroy(&frame->native);
}

void StructArrayFrame_Finish(StructArrayFrame<TaggedArray>* frame) {
    // Here the reference comes first and the integer sits at offset 8, the reverse of the
    // KeyedArray order.
    FinishFrame(frame, kManagedNestedStructSize, [](char* element, const TaggedArray& source) {
        ManagedArray_FromNative4(RefAt(element, 0), &source.values);
        std::memcpy(element + 8, &source.value, sizeof(int32_t));
    });
    TaggedArrayArray_Destroy(&frame->staging);
    TaggedArrayArray_Destroy(&frame->native);
}

void StructArrayFrame_Finish(StructArrayFrame<KeyedArray>* frame) {
    FinishFrame(frame, kManagedNestedStructSize, [](char* element, const KeyedArray& source) {
        std::memcpy(element, &source.key, sizeof(int32_t));
        ManagedArray_FromNative4(RefAt(element, 8), &source.values);
    });
    KeyedArrayArray_Destroy(&frame->staging);
    KeyedArrayArray_Destroy(&frame->native);
}

namespace {

// A managed array member as a view (a null array: empty).
template <class T>
void BindMember(LabeledArray<T>* target, char* element, size_t offset) {
    // The member is raw storage at this point. The temporary label is what makes the bind produce
    // a view instead of an owned copy.
    LabeledArray_Init(*target, kStagingLabel);
    ManagedArray_BindNative(target, RefAt(element, offset));
}
bool BindJagged(Int32ArrayArray* target, char* element, size_t offset, ScriptError* error) {
    LabeledArray_Init(*target, kStagingLabel);
    JaggedArray_BindNative(target, RefAt(element, offset), error);
    // An error already pending on entry also reads as a failure here, so the caller must pass a
    // clear one or binding stops at the first element.
    return !ScriptError_IsPending(*error);
}

// The shared loop: staging receives one element per managed element, each
// built empty by the kind's read and filled from the managed bytes.
template <class T, class Read>
void BindFrame(StructArrayFrame<T>* frame, ScriptObject* const* slot, uint32_t managedSize, ScriptError* error,
               Read read) {
    // Every field of the frame is set in this function, so the caller need not initialise it.
    frame->managed = nullptr;
    frame->other = nullptr;
    ScriptSlot_Store(&frame->managed, *slot);
    LabeledArray_Init(frame->native, kStagingLabel);
    LabeledArray_Init(frame->staging, kStagingLabel);
    // A null managed array leaves staging empty, and the finish then has nothing to write back.
    const uint32_t length = frame->managed != nullptr ? ManagedArray_CheckedLength(frame->managed, managedSize) : 0;
    if (length != 0) LabeledArray_Reserve(frame->staging, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        // The element counts as part of staging before read has filled it, and it stays there if
        // read fails. Each read must therefore initialise all array members before it can return
        // false, since the finish destroys staging element by element.
        T* native = LabeledArray_EmplaceBack(frame->staging);
        if (!read(StructAt(frame->managed, managedSize, i), native, error)) break;
    }
}

int32_t IntAt(const char* element, size_t offset) {
    int32_t value;
    std::memcpy(&value, element + offset, sizeof value);
    return value;
}

}  // namespace

void StructArrayFrame_Bind(StructArrayFrame<KeyedArray16>* frame, ScriptObject* const* slot, ScriptError* error) {
    BindFrame(frame, slot, kManagedNestedStructSize, error, [](char* element, KeyedArray16* native, ScriptError*) {
        native->firstKey = IntAt(element, 0);
        native->secondKey = IntAt(element, 4);
        BindMember(&native->records, element, 8);
        return true;
    });
}

void StructArrayFrame_Bind(StructArrayFrame<JaggedQuad>* frame, ScriptObject* const* slot, ScriptError* error) {
    BindFrame(frame, slot, kManagedJaggedQuadSize, error, [](char* element, JaggedQuad* native, ScriptError* e) {
        // All three lists are made empty, and the pairs bound, before a list can be rejected. If
        // list 1 holds a null inner array, list 2 is then a valid empty array when staging is
        // destroyed, not leftover bytes.
        for (auto& lists : native->lists) LabeledArray_Init(lists, kStagingLabel);
        BindMember(&native->pairs, element, 24);
        for (int k = 0; k < 3; ++k)
            if (!BindJagged(&native->lists[k], element, 8 * k, e)) return false;
        return true;
    });
}

void StructArrayFrame_Bind(StructArrayFrame<JaggedPair>* frame, ScriptObject* const* slot, ScriptError* error) {
    BindFrame(frame, slot, kManagedNestedStructSize, error, [](char* element, JaggedPair* native, ScriptError* e) {
        // The pairs are bound first because the jagged bind may fail, and the element must be
        // whole by then.
        BindMember(&native->pairs, element, 8);
        return BindJagged(&native->lists, element, 0, e);
    });
}

void StructArrayFrame_Bind(StructArrayFrame<TaggedArray>* frame, ScriptObject* const* slot, ScriptError* error) {
    BindFrame(frame, slot, kManagedNestedStructSize, error, [](char* element, TaggedArray* native, ScriptError*) {
        BindMember(&native->values, element, 0);
        native->value = IntAt(element, 8);
        return true;
    });
}

void StructArrayFrame_Bind(StructArrayFrame<KeyedArray>* frame, ScriptObject* const* slot, ScriptError* error) {
    // This kind has no jagged member, so its read cannot fail and the error is left alone; a null
    // inner array simply becomes an empty one.
    BindFrame(frame, slot, kManagedNestedStructSize, error, [](char* element, KeyedArray* native, ScriptError*) {
        native->key = IntAt(element, 0);
        BindMember(&native->values, element, 8);
        return true;
    });
}

}  // namespace orrery
