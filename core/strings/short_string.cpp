/*
 * Implements a string value that holds short text in its own buffer, longer text in a labelled
 * heap block, or a reference to outside characters that it never writes. The buffer shares its
 * bytes with the heap fields, and its last byte tells which form is in use, so the order of reads
 * and writes matters whenever the form changes. Changes to the text run in three steps: get room,
 * write the characters, set the length. Reserve is where outside text becomes a private copy and
 * where inline text moves to the heap.
 */
#include "core/strings/short_string.h"

#include <cstdio>
#include <cstring>

#include "core/strings/utf8.h"

namespace orrery {
namespace {

const char kShortStringFile[] = "core/strings/short_string.cpp";
constexpr size_t kInsertStackLimit = 2000;

// The top two bits of the last byte are the mode: 0 inline, 1 heap, 2 external. A value under 64
// therefore means the text lives in the buffer itself.
bool IsInline(const ShortString& s) { return s.LastByte() < 64; }

char* Chars(ShortString& s) { return IsInline(s) ? s.buffer : s.heap.pointer; }

// Capacity that may be written: external characters are never written.
size_t WritableCapacity(const ShortString& s) {
    switch (s.Mode()) {
        case ShortStringMode::Inline:
            return kShortStringInlineCapacity;
        case ShortStringMode::Heap:
            return s.heap.capacity;
        default:
            // Zero sends any growth of an external string to Reserve, but a request for zero bytes
            // would still pass a capacity test, hence the separate mode checks in the callers.
            return 0;
    }
}

// Needs a writable string with room for n: the heap branch stores the terminator at pointer[n],
// which on an external string would write into characters it does not own.
void SetLength(ShortString& s, size_t n) {
    if (IsInline(s)) {
        ShortString_SetInlineLength(s, n);
    } else {
        s.heap.pointer[n] = 0;
        s.heap.length = n;
    }
}

void MakeEmptyInline(ShortString& s) {
    s.buffer[0] = 0;
    // An empty inline string stores the full capacity, 31, in its last byte; being under 64, this
    // also selects inline mode.
    s.buffer[31] = static_cast<char>(kShortStringInlineCapacity);
}

// Bytes of heap storage for capacity n (room for the terminator); a capacity
// of SIZE_MAX has no such size and is refused by the allocator.
size_t StorageBytes(size_t n) { return n == SIZE_MAX ? SIZE_MAX : n + 1; }

// Reserve, and for an external string always a private copy first.
char* EnsureWritable(ShortString& s, size_t n) {
    if (s.Mode() == ShortStringMode::External || WritableCapacity(s) < n) return ShortString_Reserve(s, n);
    return Chars(s);
}

bool PointsInto(const ShortString& s, const char* p, size_t extent) {
    const char* chars = ShortString_CStr(s);
    return p >= chars && p <= chars + extent;
}

// Copies n bytes, size <= n <= 2 * size, as two pieces of `size` bytes that
// may overlap: both loads before the stores.
template <size_t size>
void CopyEnds(char* destination, const char* source, size_t n) {
    // With size 8 and n 11, head holds bytes 0 to 7 and tail bytes 3 to 10; the shared bytes are
    // stored twice with the same values.
    char head[size], tail[size];
    std::memcpy(head, source, size);
    std::memcpy(tail, source + n - size, size);
    std::memcpy(destination, head, size);
    std::memcpy(destination + n - size, tail, size);
}

// Copies n <= 32 bytes that may overlap in fixed-size pieces, so short names
// and labels never pay for a library call.
void CopyShort(char* destination, const char* source, size_t n) {
    if (n >= 16) {
        CopyEnds<16>(destination, source, n);
    } else if (n >= 8) {
        CopyEnds<8>(destination, source, n);
    } else if (n >= 4) {
        CopyEnds<4>(destination, source, n);
    } else if (n != 0) {
        // Three bytes cover lengths 1 to 3: for n = 2 the indices are 0, 1, 1, and for n = 1 all
        // are 0.
        const char first = source[0], middle = source[n / 2], last = source[n - 1];
        destination[0] = first;
        destination[n / 2] = middle;
        destination[n - 1] = last;
    }
}

// Releases owned storage and starts over as an empty string under label.
void Restart(ShortString& s, MemoryLabel label) {
    ShortString_Destroy(s);
    ShortString_InitWithLabel(s, label);
}

}  // namespace

void ShortString_InitDefault(ShortString& s) { ShortString_InitWithLabel(s, kMemoryLabelString); }

// Expects raw or already destroyed memory: whatever the fields held is overwritten without being
// freed.
void ShortString_InitWithLabel(ShortString& s, MemoryLabel label) {
    MakeEmptyInline(s);
    s.label = label;
}

void ShortString_CopyConstruct(ShortString& s, const ShortString& other) {
    // Constructing a string from itself would empty it before the copy.
    if (&s == &other) return;
    ShortString_CopyConstructWithLabel(s, other, other.label);
}

void ShortString_CopyConstructWithLabel(ShortString& s, const ShortString& other, MemoryLabel label) {
    ShortString_InitWithLabel(s, label);
    // Assign copies the characters, so a copy of an external string owns its text and does not
    // depend on the outside memory.
    ShortString_Assign(s, ShortString_CStr(other), ShortString_Size(other));
}

void ShortString_ConstructFromBuffer(ShortString& s, const char* pointer, size_t length, MemoryLabel label) {
    ShortString_InitWithLabel(s, label);
    char* chars = ShortString_Reserve(s, length);
    if (length) std::memcpy(chars, pointer, length);
    SetLength(s, length);
}

ShortString* ShortString_ConstructFromCStrRef(ShortString* s, MemoryLabel label, const char* const* text) {
    if (!s) return nullptr;
    ShortString_ConstructFromBuffer(*s, *text, CStr_Length(*text), label);
    return s;
}

// Frees only heap storage and leaves the fields as they were, so the string must be set up again
// before reuse; a second call would free the same block twice.
void ShortString_Destroy(ShortString& s) {
    if (s.Mode() == ShortStringMode::Heap)
        MemoryLabel_Release(s.heap.pointer, s.label, kShortStringFile, kShortStringFreeLine);
}

// The characters are not copied, so they must stay valid until the string gets other text or takes
// a private copy.
void ShortString_SetExternal(ShortString& s, const char* pointer, size_t length) {
    ShortString_Destroy(s);
    s.heap.pointer = const_cast<char*>(pointer);
    s.heap.capacity = length;
    s.heap.length = length;
    s.buffer[31] = static_cast<char>(0x80);
}

void ShortString_AsView(const ShortString& s, ShortStringView* view) {
    view->data = ShortString_CStr(s);
    view->length = ShortString_Size(s);
}

size_t CStr_Length(const char* text) { return std::strlen(text); }

// Makes room for n characters plus the terminator and returns where to write, keeping the current
// text and length. It grows to exactly n; callers that append in small steps do the doubling
// themselves. Pointers taken into the text earlier may be stale afterwards.
char* ShortString_Reserve(ShortString& s, size_t n) {
    const ShortStringMode mode = s.Mode();
    if (mode != ShortStringMode::External && n <= WritableCapacity(s)) return Chars(s);
    if (mode == ShortStringMode::Heap) {
        s.heap.pointer = static_cast<char*>(MemoryLabel_Reallocate(
            s.heap.pointer, StorageBytes(n), 16, s.label, kShortStringFile, kShortStringReallocLine));
        s.heap.capacity = n;
        return s.heap.pointer;
    }
    const size_t length = ShortString_Size(s);
    // An external text longer than the request is kept whole.
    if (n < length) n = length;
    if (mode == ShortStringMode::External && n <= kShortStringInlineCapacity) {
        // The pointer lies in the same bytes as the buffer, so it is read out before text is
        // written there. A 5-byte external text with a request for 10 ends up inline, with no
        // allocation.
        const char* external = s.heap.pointer;
        char copy[kShortStringInlineCapacity];
        if (length) std::memcpy(copy, external, length);
        if (length) std::memcpy(s.buffer, copy, length);
        s.buffer[31] = 0;  // inline mode; SetLength writes the length
        SetLength(s, length);
        return s.buffer;
    }
    char* storage = static_cast<char*>(
        MemoryLabel_Allocate(StorageBytes(n), 16, s.label, kShortStringFile, kShortStringAllocLine));
    // The text must be copied before the heap fields are set, because for an inline string those
    // fields overwrite the characters.
    const char* source = ShortString_CStr(s);
    if (length) std::memcpy(storage, source, length);
    storage[length] = 0;
    s.heap.pointer = storage;
    s.heap.capacity = n;
    s.heap.length = length;
    s.buffer[31] = static_cast<char>((s.LastByte() & 63) | 64);
    return storage;
}

void ShortString_Assign(ShortString& s, const char* pointer, size_t length) {
    if (IsInline(s) && length <= kShortStringInlineCapacity) {
        // Fits inline; the copy also covers a source inside the own buffer.
        CopyShort(s.buffer, pointer, length);
        SetLength(s, length);
        return;
    }
    // Only the reference is dropped; the outside characters are untouched, so a source pointing
    // into them can still be read below.
    if (s.Mode() == ShortStringMode::External) MakeEmptyInline(s);
    char* chars = Chars(s);
    const size_t size = ShortString_Size(s);
    if (PointsInto(s, pointer, size) && length <= static_cast<size_t>(chars + size - pointer)) {
        // A piece of the own text: moved within the buffer, no reallocation.
        std::memmove(chars, pointer, length);
        SetLength(s, length);
        return;
    }
    // Emptying first means an inline string that moves to the heap carries no old text along. A
    // heap string keeps its block, so even short text assigned to it stays on the heap.
    if (IsInline(s)) {
        MakeEmptyInline(s);
    } else {
        s.heap.pointer[0] = 0;
        s.heap.length = 0;
    }
    chars = ShortString_Reserve(s, length);
    if (length) std::memcpy(chars, pointer, length);
    SetLength(s, length);
}

void ShortString_CopyFrom(ShortString& s, const ShortString& other) {
    if (&s != &other) ShortString_Assign(s, ShortString_CStr(other), ShortString_Size(other));
}

// Leaves other empty and inline, while s keeps its own label. A heap block is adopted only when
// both labels match, since it will later be released under s.label; otherwise the text is copied
// and the block released under other's label.
void ShortString_MoveAssign(ShortString& s, ShortString& other) {
    if (&s == &other) return;
    const MemoryLabel label = s.label;
    ShortString_Destroy(s);
    // Without this, s would still look like a heap string and Assign below would write to the
    // freed block.
    MakeEmptyInline(s);
    switch (other.Mode()) {
        case ShortStringMode::Inline:
        case ShortStringMode::External:
            std::memcpy(s.buffer, other.buffer, sizeof s.buffer);
            MakeEmptyInline(other);
            return;
        case ShortStringMode::Heap:
            if (other.label == label) {
                std::memcpy(s.buffer, other.buffer, sizeof s.buffer);
                MakeEmptyInline(other);
                return;
            }
            ShortString_Assign(s, other.heap.pointer, other.heap.length);
            MemoryLabel_Release(other.heap.pointer, other.label, kShortStringFile, kShortStringFreeLine);
            MakeEmptyInline(other);
            return;
    }
}

ShortString& ShortString_Append(ShortString& s, const char* pointer, size_t length) {
    if (length == 0) return s;
    const size_t size = ShortString_Size(s);
    const size_t newLength = size + length;
    if (s.Mode() == ShortStringMode::External || newLength > WritableCapacity(s)) {
        // Growing can move or overwrite the text, so a source inside it is remembered as an offset
        // and found again afterwards.
        const bool own = PointsInto(s, pointer, size);
        const size_t offset = own ? static_cast<size_t>(pointer - ShortString_CStr(s)) : 0;
        // Doubling keeps repeated appends cheap: a full inline string of 31 plus 1 byte reserves
        // 62, not 32. An external string has a writable capacity of 0, so it reserves just the new
        // length.
        const size_t doubled = 2 * WritableCapacity(s);
        char* chars = ShortString_Reserve(s, doubled > newLength ? doubled : newLength);
        if (own) pointer = chars + offset;
    }
    char* chars = Chars(s);
    std::memmove(chars + size, pointer, length);
    SetLength(s, newLength);
    return s;
}

ShortString& ShortString_AppendString(ShortString& s, const ShortString& other) {
    return ShortString_Append(s, ShortString_CStr(other), ShortString_Size(other));
}

ShortString& ShortString_PushBackChar(ShortString& s, char c) {
    const size_t size = ShortString_Size(s);
    if (s.Mode() == ShortStringMode::External || size + 1 > WritableCapacity(s))
        ShortString_Reserve(s, 2 * (size + 1));
    Chars(s)[size] = c;
    SetLength(s, size + 1);
    return s;
}

ShortString& ShortString_AppendCodePoint(ShortString& s, uint32_t codePoint) {
    char bytes[4];
    const char* end = Utf8EncodeCodePoint(codePoint, bytes);
    for (const char* p = bytes; p != end; ++p) ShortString_PushBackChar(s, *p);
    return s;
}

// Growing does not fill the new characters; the caller writes them through the returned pointer.
// An external string becomes a private copy even when it shrinks, so no terminator lands in the
// outside characters.
char* ShortString_Resize(ShortString& s, size_t n) {
    char* chars = EnsureWritable(s, n);
    SetLength(s, n);
    return chars;
}

ShortString& ShortString_FormatV(ShortString& s, const char* format, va_list args) {
    char buffer[kShortStringFormatLimit + 1];
    // Formatting goes to the stack before s is restarted, so the arguments may point to the text
    // of s itself.
    int result = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (result < 0) result = -1;
    Restart(s, kMemoryLabelTemp);
    if (result > 0) {
        // vsnprintf returns the length the full output would need, so a longer result is cut to
        // the limit. On an error s is left empty.
        const size_t length = static_cast<size_t>(result) < kShortStringFormatLimit
                                  ? static_cast<size_t>(result)
                                  : kShortStringFormatLimit;
        ShortString_Assign(s, buffer, length);
    }
    return s;
}

ShortString& ShortString_Format(ShortString& s, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ShortString_FormatV(s, format, args);
    va_end(args);
    return s;
}

bool ShortString_EqualsCStr(const ShortString& s, const char* text) {
    const char* chars = ShortString_CStr(s);
    const size_t size = ShortString_Size(s);
    // The zero test ends the loop at the terminator of text, so nothing past it is read even when
    // s is longer or holds a zero byte.
    for (size_t i = 0; i < size; ++i)
        if (text[i] == 0 || text[i] != chars[i]) return false;
    return text[size] == 0;
}

namespace {
unsigned char Fold(unsigned char c, int mode) {
    return mode == 1 && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}
}  // namespace

// The sign comes from the first differing bytes, taken as unsigned, so bytes above 0x7F sort after
// ASCII. "ab" against "abc" runs out of characters and returns -99, the negated 'c'.
int ShortString_Compare(const ShortString& s, const char* text, int mode) {
    const auto* chars = reinterpret_cast<const unsigned char*>(ShortString_CStr(s));
    const auto* other = reinterpret_cast<const unsigned char*>(text);
    const size_t size = ShortString_Size(s);
    for (size_t i = 0; i < size; ++i) {
        if (other[i] == 0) return 1;
        const int a = Fold(chars[i], mode);
        const int b = Fold(other[i], mode);
        if (a != b) return a - b;
    }
    return -static_cast<int>(Fold(other[size], mode));
}

void ShortString_ConcatViewAndSuffix(ShortString& s, ShortStringView view, const char* suffix) {
    // At most nine bytes of the suffix are used; a longer one is cut.
    size_t suffixLength = 0;
    while (suffixLength < 9 && suffix[suffixLength]) ++suffixLength;
    // The view may show s itself: build aside, then hand over.
    ShortString result;
    ShortString_InitWithLabel(result, kMemoryLabelTemp);
    ShortString_Assign(result, view.data, view.length);
    ShortString_Append(result, suffix, suffixLength);
    Restart(s, kMemoryLabelTemp);
    // Both strings carry the temp label, so a heap block is handed over without a copy and result
    // is left with nothing to free.
    ShortString_MoveAssign(s, result);
}

namespace {
template <typename Element, typename AppendElement>
void JoinList(ShortString& s, const LabeledArray<Element>& array, AppendElement appendElement) {
    Restart(s, kMemoryLabelString);
    ShortString_Append(s, "[", 1);
    for (uint64_t i = 0; i < array.count; ++i) {
        appendElement(array[i]);
        if (i + 1 < array.count) ShortString_Append(s, ", ", 2);
    }
    ShortString_Append(s, "]", 1);
}
}  // namespace

void ShortString_JoinU32List(ShortString& s, const LabeledArray<uint32_t>& array) {
    JoinList(s, array, [&s](uint32_t value) {
        char text[16];
        const int length = std::snprintf(text, sizeof text, "%u", value);
        ShortString_Append(s, text, static_cast<size_t>(length));
    });
}

void ShortString_JoinByteList(ShortString& s, const LabeledArray<uint8_t>& array) {
    JoinList(s, array, [&s](uint8_t value) {
        // The byte is written as a character, not as a number: values 65 and 66 give "[A, B]".
        const char c = static_cast<char>(value);
        ShortString_Append(s, &c, 1);
    });
}

void ShortString_Concat3(ShortString& out, const ShortString& a, const ShortString& c) {
    // out may be a or c: build aside, then hand over.
    ShortString result;
    ShortString_InitWithLabel(result, kMemoryLabelTemp);
    ShortString_AppendString(result, a);
    ShortString_Append(result, " (", 2);
    ShortString_AppendString(result, c);
    ShortString_Append(result, ")", 1);
    Restart(out, kMemoryLabelTemp);
    ShortString_MoveAssign(out, result);
}

int64_t ShortString_FindText(const ShortString& s, const char* text, size_t position, size_t length) {
    const size_t size = ShortString_Size(s);
    // Testing the length first keeps size - length from wrapping below zero. In a 5-character
    // string a 2-character text can start at 3 at the latest, so position 4 gives -1.
    if (length > size || position > size - length) return -1;
    if (length == 0) return static_cast<int64_t>(position);
    const char* chars = ShortString_CStr(s);
    const void* found = memmem(chars + position, size - position, text, length);
    return found ? static_cast<const char*>(found) - chars : -1;
}

bool Text_HasPrefix(const char* data, size_t length, const char* prefix, int mode) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    const auto* wanted = reinterpret_cast<const unsigned char*>(prefix);
    // The length test comes before bytes[i] is read, so data needs no terminator. An empty prefix
    // matches any data.
    for (size_t i = 0; wanted[i]; ++i)
        if (i >= length || Fold(bytes[i], mode) != Fold(wanted[i], mode)) return false;
    return true;
}

void ShortString_InsertText(ShortString& s, size_t position, const char* source, size_t length) {
    if (length == 0) return;
    const size_t size = ShortString_Size(s);
    if (position > size) position = size;
    // The inserted bytes pass through a temporary when they come from the
    // string itself (moving the tail or growing would overwrite them).
    char stackCopy[kInsertStackLimit];
    void* heapCopy = nullptr;
    if (PointsInto(s, source, ShortString_Capacity(s))) {
        char* copy = stackCopy;
        if (length >= kInsertStackLimit)
            copy = static_cast<char*>(
                heapCopy = MemoryLabel_Allocate(length, 1, kMemoryLabelTemp, kShortStringFile, __LINE__));
        std::memcpy(copy, source, length);
        source = copy;
    }
    const size_t needed = size + length;
    if (s.Mode() == ShortStringMode::External || needed > WritableCapacity(s)) {
        const size_t doubled = 2 * WritableCapacity(s);
        ShortString_Reserve(s, doubled > needed ? doubled : needed);
    }
    char* chars = Chars(s);
    // Inserting "cd" at 2 in "abef" moves "ef" from 2 to 4 and then fills the gap; the old and new
    // place of the tail may overlap, hence memmove.
    std::memmove(chars + position + length, chars + position, size - position);
    std::memcpy(chars + position, source, length);
    SetLength(s, needed);
    if (heapCopy) MemoryLabel_Release(heapCopy, kMemoryLabelTemp, kShortStringFile, __LINE__);
}

ShortString* ShortStringArray_EmplaceBackCStr(LabeledArray<ShortString>& array, const char* const* text) {
    if (array.count + 1 > array.Capacity()) LabeledArray_Grow(array);
    ShortString* element = array.data + array.count++;
    return ShortString_ConstructFromCStrRef(element, array.label, text);
}

void LabeledArrayElement_ConstructCopy(ShortString* element, const ShortString& source, MemoryLabel label) {
    if (element == &source) return;
    ShortString_InitWithLabel(*element, label);
    ShortString_Assign(*element, ShortString_CStr(source), ShortString_Size(source));
}

// The destination elements are treated as raw memory; live strings there would lose their heap
// blocks without a release.
void ShortString_UninitializedCopyN(ShortString* destination, const ShortString* source, size_t count,
                                    MemoryLabel label) {
    for (size_t i = 0; i < count; ++i) LabeledArrayElement_ConstructCopy(destination + i, source[i], label);
}

ShortString& ShortString_AssignCString(ShortString& s, const char* text) {
    ShortString_Assign(s, text, std::strlen(text));
    return s;
}

char* ShortString_WritableBegin(ShortString& s) {
    if (s.Mode() == ShortStringMode::External) ShortString_Reserve(s, ShortString_Size(s));
    return s.LastByte() < 64 ? s.buffer : s.heap.pointer;
}

char* ShortString_WritableEnd(ShortString& s) {
    // Begin runs first because a private copy moves the text, and the end must be measured from
    // the new storage.
    char* begin = ShortString_WritableBegin(s);
    return begin + ShortString_Size(s);
}

bool ShortString_Equals(const ShortString& a, const ShortString& b) {
    const size_t length = ShortString_Size(a);
    return length == ShortString_Size(b) &&
           std::memcmp(ShortString_CStr(a), ShortString_CStr(b), length) == 0;
}

bool ShortString_Less(const ShortString& a, const ShortString& b) {
    const size_t la = ShortString_Size(a);
    const size_t lb = ShortString_Size(b);
    // Only the common length is compared; on a tie the shorter text comes first, so "ab" sorts
    // before "abc".
    const int order = std::memcmp(ShortString_CStr(a), ShortString_CStr(b), la < lb ? la : lb);
    return order != 0 ? order < 0 : la < lb;
}

ShortString* ShortStringArray_Append(LabeledArray<ShortString>& array, const ShortString& source) {
    // A source inside the array is found again after the storage moved.
    const bool inside = array.data != nullptr && &source >= array.data && &source < array.data + array.count;
    const size_t sourceIndex = inside ? static_cast<size_t>(&source - array.data) : 0;
    if (array.count + 1 > array.Capacity()) LabeledArray_Grow(array);
    const ShortString& from = inside ? array.data[sourceIndex] : source;
    ShortString* element = array.data + array.count++;
    ShortString_InitWithLabel(*element, array.label);
    if (element != &from) ShortString_CopyFrom(*element, from);
    return element;
}

// A heap string keeps its block and capacity for reuse, while an external one lets go of the
// outside characters, unchanged, and becomes inline.
void ShortString_Clear(ShortString& s) {
    const uint8_t mode = s.LastByte() >> 6;
    if (mode == 0 || mode == 2) {
        s.buffer[0] = 0;
        s.buffer[31] = 31;
    } else if (mode == 1) {
        s.heap.pointer[0] = 0;
        s.heap.length = 0;
    }
}

}  // namespace orrery
