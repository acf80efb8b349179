/*
 * Copies the font module's records between their native and managed layouts at fixed byte offsets.
 * Plain values are copied as bytes, while managed references go through RefAt and
 * ScriptSlot_Store, since a raw copy would bypass the write barrier. Reading turns managed strings
 * into native ones that the caller must later destroy; writing creates new managed strings and
 * arrays. The offsets here have to agree with the managed classes, because nothing checks them at
 * run time.
 */
#include "bindings/text/font_record_conversions.h"

#include <cstring>

#include "scripting/managed_strings.h"
#include "scripting/nested_array_marshal.h"

namespace orrery {
namespace {

// Address of the reference slot at a byte offset in a managed record. The offset must be that of a
// real reference field, since the cast accepts anything.
ScriptObject** RefAt(void* record, size_t offset) {
    return reinterpret_cast<ScriptObject**>(static_cast<char*>(record) + offset);
}
// The const form is for reading: the slot it yields cannot be stored to.
ScriptObject* const* RefAt(const void* record, size_t offset) {
    return reinterpret_cast<ScriptObject* const*>(static_cast<const char*>(record) + offset);
}

// A managed string reference into a native string: null leaves it empty.
void AssignText(ShortString* target, const void* managed, size_t offset) {
    ScriptObject* text = nullptr;
    // The reference is first put in a local slot because the string assignment takes the address
    // of a slot. The target must already be initialised, as null returns without touching it.
    ScriptSlot_Store(&text, *RefAt(managed, offset));
    if (text != nullptr) ShortString_AssignFromScriptString(target, &text);
}

// A new managed array of flat records of the class, the native ones copied
// and any further managed elements zeroed.
template <class T>
void FlatArray_ToManaged(ScriptObject** slot, const char* className, const LabeledArray<T>& source) {
    // Null data counts as no records, whatever count says.
    const uint64_t n = source.data != nullptr ? source.count : 0;
    // Checked before the cast to uint32_t below, which would otherwise cut a large count down to a
    // wrong small one.
    if (n > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Record array", static_cast<int64_t>(n), INT32_MAX);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       NestedArray_FindClass(className), static_cast<uint32_t>(n)));
    // The length is read back from the new array and limits the copy, so the writes stay within
    // what was really allocated.
    const uint64_t length = array != nullptr ? ManagedArray_CheckedLength(array, sizeof(T)) : 0;
    const uint64_t copied = n < length ? n : length;
    // A raw copy is right only while T holds no managed references. With two 12-byte records and
    // an array of length 3, 24 bytes are copied here and the last 12 are zeroed below.
    if (copied != 0) std::memcpy(ScriptArray_Data(array), source.data, copied * sizeof(T));
    if (length > copied) std::memset(ScriptArray_Data(array) + copied * sizeof(T), 0, (length - copied) * sizeof(T));
    // The caller's slot is set last, so it never shows a partly filled array.
    ScriptSlot_Store(slot, array);
}

}  // namespace

void GlyphRecordArray_FromView(const ScriptArraySpan* view, LabeledArray<GlyphRecord>* out) {
    // Done before the early return, so that a null, empty or negative view still leaves a valid
    // empty array.
    LabeledArray_Init(*out, kBindingTempLabel);
    if (view == nullptr || view->data == nullptr || view->count <= 0) return;
    const auto* first = static_cast<const GlyphRecord*>(view->data);
    LabeledArray_AssignRange(*out, first, first + view->count);
}

void FontDescriptorRecord_ToManaged(void* managed, const FontDescriptorRecord* native) {
    // One local slot serves all three strings. Each is stored into the record before the next one
    // replaces it here, so no string is left without a reference. The record itself must not be
    // null.
    ScriptObject* text = nullptr;
    ShortString_ToScriptString(&text, &native->textA);
    ScriptSlot_Store(RefAt(managed, 0), text);
    ShortString_ToScriptString(&text, &native->textB);
    ScriptSlot_Store(RefAt(managed, 8), text);
    // The value takes bytes 16 to 19; the next reference starts at 24, and the four bytes between
    // are left alone.
    std::memcpy(static_cast<char*>(managed) + 16, &native->value, sizeof(int32_t));
    ShortString_ToScriptString(&text, &native->textC);
    ScriptSlot_Store(RefAt(managed, 24), text);
}

void FontDescriptorRecord_FromManaged(FontDescriptorRecord* native, const void* managed) {
    // All three texts are initialised before the null check, so the caller can destroy the record
    // whatever managed was.
    ShortString_InitWithLabel(native->textA, kFontDescriptorTextLabel);
    ShortString_InitWithLabel(native->textB, kFontDescriptorTextLabel);
    ShortString_InitWithLabel(native->textC, kFontDescriptorTextLabel);
    native->value = 0;
    if (managed == nullptr) return;
    AssignText(&native->textA, managed, 0);
    AssignText(&native->textB, managed, 8);
    std::memcpy(&native->value, static_cast<const char*>(managed) + 16, sizeof(int32_t));
    AssignText(&native->textC, managed, 24);
}

void FontDescriptorRecordArray_ToManaged(ScriptObject** resultSlot,
                                         const LabeledArray<FontDescriptorRecord>* source) {
    const uint64_t n = source->data != nullptr ? source->count : 0;
    if (n > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Descriptor array", static_cast<int64_t>(n), INT32_MAX);
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                                       NestedArray_FindClass(kFontDescriptorClassName),
                                                       static_cast<uint32_t>(n)));
    const uint32_t length = ManagedArray_CheckedLength(array, kManagedFontDescriptorSize);
    // Bounded by both lengths. Elements lie 32 bytes apart, so element 2 starts at byte 64.
    for (uint32_t i = 0; i < length && i < n; ++i)
        FontDescriptorRecord_ToManaged(ScriptArray_Data(array) + kManagedFontDescriptorSize * i, &source->data[i]);
    ScriptSlot_Store(resultSlot, array);
}

void FaceInfoRecord_FromManaged(FaceInfoRecord* native, const void* managed) {
    // Precedes the null check, so that a null record gives an empty one that can still be
    // destroyed.
    FaceInfoRecord_Init(native, kFaceInfoTextLabel);
    if (managed == nullptr) return;
    const auto* bytes = static_cast<const char*>(managed);
    std::memcpy(&native->faceIndex, bytes, sizeof(uint32_t));
    AssignText(&native->familyName, managed, 8);
    AssignText(&native->styleName, managed, 16);
    // Copies 72 bytes in one go, starting at pointSize and running on through the fields after it.
    // Those native fields must stay adjacent and in the managed order; one inserted among them
    // would shift every later value.
    std::memcpy(&native->pointSize, bytes + kManagedFaceInfoValues, 18 * sizeof(uint32_t));
}

void FaceInfoRecord_ToManaged(void* managed, const FaceInfoRecord* native) {
    auto* bytes = static_cast<char*>(managed);
    std::memcpy(bytes, &native->faceIndex, sizeof(uint32_t));
    ScriptObject* text = nullptr;
    ShortString_ToScriptString(&text, &native->familyName);
    ScriptSlot_Store(RefAt(managed, 8), text);
    ShortString_ToScriptString(&text, &native->styleName);
    ScriptSlot_Store(RefAt(managed, 16), text);
    // The mirror of the block copy in FaceInfoRecord_FromManaged, so the same rule on field order
    // applies.
    std::memcpy(bytes + kManagedFaceInfoValues, &native->pointSize, 18 * sizeof(uint32_t));
}

void GenerationSettings_FromManaged(GenerationSettings* native, const void* managed) {
    // Nothing is initialised here: with null, native keeps what the caller's initialisation gave
    // it.
    if (managed == nullptr) return;
    const auto* bytes = static_cast<const char*>(managed);
    std::memcpy(&native->valueA, bytes, 8);
    std::memcpy(&native->valueB, bytes + 8, 8);
    AssignText(&native->text, managed, 16);
    std::memcpy(&native->int24, bytes + 24, 4);
    std::memcpy(&native->int28, bytes + 28, 4);
    // Compared with zero and not copied as a byte, so any nonzero value becomes a proper true.
    native->flag32 = bytes[32] != 0;
    std::memcpy(native->ints36, bytes + 36, sizeof native->ints36);
    native->flag60 = bytes[60] != 0;
    std::memcpy(native->words64, bytes + 64, sizeof native->words64);
    // Unlike the fields around it, this binds to the managed array behind the slot and copies no
    // elements, so that array has to stay alive while native->records is in use.
    ManagedArray_BindNative160(&native->records, RefAt(managed, 80));
    std::memcpy(native->words88, bytes + 88, sizeof native->words88);
}

void LayoutRecord96_ToManaged(void* managed, const LayoutRecord96* native) {
    // The slot is reused for three arrays, each stored into the record before the next is made.
    ScriptObject* array = nullptr;
    NestedKeyedArrayArray_ToManaged(&array, &native->nested);
    ScriptSlot_Store(RefAt(managed, 0), array);
    KeyedArrayArray_ToManaged(&array, &native->flagged);
    ScriptSlot_Store(RefAt(managed, 8), array);
    FlatArray_ToManaged(&array, kLayoutRecord12ClassName, native->records);
    ScriptSlot_Store(RefAt(managed, 16), array);
}

void LayoutRecordAB_ToManaged(void* managed, const LayoutRecordAB* native) {
    auto* bytes = static_cast<char*>(managed);
    std::memcpy(bytes, &native->a, sizeof(uint32_t));
    std::memcpy(bytes + 4, &native->b, sizeof(uint32_t));
    ScriptObject* array = nullptr;
    // Record16 must remain free of managed references, as its elements are copied as raw bytes.
    FlatArray_ToManaged(&array, kRecord16ClassName, native->records);
    ScriptSlot_Store(RefAt(managed, 8), array);
}

}  // namespace orrery
