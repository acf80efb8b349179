// ShortString: the engine's byte string (names, paths, messages, keys).
//
//   ShortString s;                               // empty, label 75
//   ShortString_InitWithLabel(s, 40);            // or choose the label
//   ShortString_Assign(s, "Main Camera", 11);
//   ShortString_Append(s, " (1)", 4);
//   puts(ShortString_CStr(s));
//   ShortString_Destroy(s);                      // strings do not free themselves
//
// 32 bytes of text state, then the 16-bit memory label (40 bytes in all).
// The top two bits of the last state byte give the mode:
//   00 inline   up to 31 characters in the buffer; last byte = 31 - length
//               (a 31-character string ends with the byte 0, its terminator);
//   01 heap     owned storage {pointer, capacity, length}, capacity + 1 bytes
//               under the string's label;
//   10 external characters the string does not own (ShortString_SetExternal);
//               the first change copies them into the string's own storage.
// The text is always zero-terminated but may hold zero bytes. The label is
// kept by assignment. Copying the struct copies bytes only: hand strings over
// with ShortString_MoveAssign, duplicate them with ShortString_CopyConstruct.
//
// LabeledArray<ShortString> is the array of strings; use the OwningArray_*
// operations of core/containers/labeled_array.h on it (the hooks are declared below).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "core/memory/memory_label.h"

namespace orrery {

inline constexpr size_t kShortStringInlineCapacity = 31;
inline constexpr size_t kShortStringFormatLimit = 10240;
// Source lines of the heap storage calls.
inline constexpr int kShortStringReallocLine = 483;
inline constexpr int kShortStringFreeLine = 536;
inline constexpr int kShortStringAllocLine = 543;

enum class ShortStringMode : uint8_t { Inline = 0, Heap = 1, External = 2 };

struct ShortString {
    struct HeapWords {
        char* pointer;
        uint64_t capacity;
        uint64_t length;
    };
    union {
        char buffer[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 31};
        HeapWords heap;
    };
    MemoryLabel label = kMemoryLabelString;

    uint8_t LastByte() const { return static_cast<uint8_t>(buffer[31]); }
    ShortStringMode Mode() const { return static_cast<ShortStringMode>(LastByte() >> 6); }
};
static_assert(sizeof(ShortString) == 40);
static_assert(alignof(ShortString) == 8);
static_assert(offsetof(ShortString, label) == 32);
static_assert(offsetof(ShortString::HeapWords, length) == 16);

// {pointer, length} of a text.
struct ShortStringView {
    const char* data;
    uint64_t length;
};

// Construction and destruction.
void ShortString_InitDefault(ShortString& s);
// The empty string under the default string label (75), by the name the render
// side uses.
inline void ShortString_InitEmptyLabel75(ShortString& s) { ShortString_InitDefault(s); }
void ShortString_InitWithLabel(ShortString& s, MemoryLabel label);
void ShortString_CopyConstruct(ShortString& s, const ShortString& other);
void ShortString_CopyConstructWithLabel(ShortString& s, const ShortString& other, MemoryLabel label);
void ShortString_ConstructFromBuffer(ShortString& s, const char* pointer, size_t length, MemoryLabel label);
// Does nothing and returns null when s is null.
ShortString* ShortString_ConstructFromCStrRef(ShortString* s, MemoryLabel label, const char* const* text);
// Releases owned heap storage; the string is not reset.
void ShortString_Destroy(ShortString& s);
// Makes s refer to characters it does not own (released storage first).
void ShortString_SetExternal(ShortString& s, const char* pointer, size_t length);

// Queries.
inline const char* ShortString_CStr(const ShortString& s) {
    return s.LastByte() < 64 ? s.buffer : s.heap.pointer;
}
inline size_t ShortString_Size(const ShortString& s) {
    if (s.LastByte() < 64) return static_cast<size_t>(31 - static_cast<int8_t>(s.LastByte()));
    return s.heap.length;
}
inline size_t ShortString_Capacity(const ShortString& s) {
    return s.LastByte() < 64 ? kShortStringInlineCapacity : s.heap.capacity;
}
inline bool ShortString_IsEmpty(const ShortString& s) { return ShortString_Size(s) == 0; }
void ShortString_AsView(const ShortString& s, ShortStringView* view);
size_t CStr_Length(const char* text);

// Modification.
char* ShortString_Reserve(ShortString& s, size_t n);
void ShortString_Assign(ShortString& s, const char* pointer, size_t length);
ShortString& ShortString_AssignCString(ShortString& s, const char* text);
void ShortString_CopyFrom(ShortString& s, const ShortString& other);
void ShortString_MoveAssign(ShortString& s, ShortString& other);
ShortString& ShortString_Append(ShortString& s, const char* pointer, size_t length);
ShortString& ShortString_AppendString(ShortString& s, const ShortString& other);
ShortString& ShortString_PushBackChar(ShortString& s, char c);
ShortString& ShortString_AppendCodePoint(ShortString& s, uint32_t codePoint);
// Writable pointers to the first character and one past the last; a string
// whose characters are external gets storage of its own first, so writes
// never reach the lender's text.
char* ShortString_WritableBegin(ShortString& s);
char* ShortString_WritableEnd(ShortString& s);
// Length n; characters between the old and new length are not initialised.
char* ShortString_Resize(ShortString& s, size_t n);
// Sets the length of an inline string to n (at most 31): its terminator and
// its length byte. For a writer that has just filled the inline buffer.
inline void ShortString_SetInlineLength(ShortString& s, size_t n) {
    s.buffer[n] = 0;
    s.buffer[kShortStringInlineCapacity] = static_cast<char>(kShortStringInlineCapacity - n);
}
// printf-style; output past 10,240 characters is cut. s (a constructed
// string, released first) then holds label 1; an output error leaves it empty.
ShortString& ShortString_Format(ShortString& s, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
ShortString& ShortString_FormatV(ShortString& s, const char* format, va_list args);

// Comparison. Mode 1 folds A-Z to lower case, nothing else.
bool ShortString_EqualsCStr(const ShortString& s, const char* text);
// Same length and same bytes.
bool ShortString_Equals(const ShortString& a, const ShortString& b);
// The first differing byte (unsigned) decides; a prefix sorts first.
bool ShortString_Less(const ShortString& a, const ShortString& b);
int ShortString_Compare(const ShortString& s, const char* text, int mode);

// Text builders.
// s gets label 1: the view, then the suffix (at most its first 9 characters).
void ShortString_ConcatViewAndSuffix(ShortString& s, ShortStringView view, const char* suffix);
// s gets label 75: "[" then the elements separated by ", ", then "]".
void ShortString_JoinU32List(ShortString& s, const LabeledArray<uint32_t>& array);
void ShortString_JoinByteList(ShortString& s, const LabeledArray<uint8_t>& array);
// out gets label 1: a, " (", c, ")".
void ShortString_Concat3(ShortString& out, const ShortString& a, const ShortString& c);

// Search and edit.
// Offset of the first occurrence at or after position; -1 when none or when
// position + length exceeds the size; position itself for length 0.
int64_t ShortString_FindText(const ShortString& s, const char* text, size_t position, size_t length);
bool Text_HasPrefix(const char* data, size_t length, const char* prefix, int mode);
// Inserts length bytes at position (a position past the end appends).
void ShortString_InsertText(ShortString& s, size_t position, const char* source, size_t length);

// Arrays of strings.
ShortString* ShortStringArray_EmplaceBackCStr(LabeledArray<ShortString>& array, const char* const* text);
inline void LabeledArrayElement_Destroy(ShortString& element) { ShortString_Destroy(element); }
// Appends a copy of source (constructed empty under the array's label first;
// nothing is copied when source is that element) and returns the new element.
ShortString* ShortStringArray_Append(LabeledArray<ShortString>& array, const ShortString& source);
// Empties s: inline and external text become the empty inline string, owned
// heap text keeps its buffer; a tag byte with both top bits set is left alone.
void ShortString_Clear(ShortString& s);
void LabeledArrayElement_ConstructCopy(ShortString* element, const ShortString& source, MemoryLabel label);
// Copy-constructs count strings into raw storage, each under the label.
void ShortString_UninitializedCopyN(ShortString* destination, const ShortString* source, size_t count,
                                    MemoryLabel label);
// Destroys the strings in [first, end), closes the gap; returns first.
inline ShortString* ShortStringArray_EraseRange(LabeledArray<ShortString>& array, ShortString* first,
                                                ShortString* end) {
    return OwningArray_EraseRange(array, first, end);
}
// Destroys every string, then releases the storage.
inline void ShortStringArray_Destroy(LabeledArray<ShortString>& array) { OwningArray_Destroy(array); }

}  // namespace orrery
