#include "scripting/utf16_text.h"

#include <emmintrin.h>

#include <cstring>

#include "core/containers/labeled_array.h"
#include "core/strings/utf8.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

constexpr MemoryLabel kTempLabel = 1;

// Encodes into out and answers the bytes written (at most 3 per unit).
size_t EncodeUtf16(const char16_t* units, size_t count, char* out) {
    char* cursor = out;
    for (size_t i = 0; i < count; ++i) {
        // Runs of ASCII, most script text, eight units at a time.
        while (i + 8 <= count) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            const __m128i high = _mm_and_si128(eight, _mm_set1_epi16(static_cast<short>(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(cursor), _mm_packus_epi16(eight, eight));
            cursor += 8;
            i += 8;
        }
        if (i == count) break;
        uint32_t cp = units[i];
        if (cp < 0x80) {
            *cursor++ = static_cast<char>(cp);
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (cp <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
                ++i;
            } else {
                cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
            }
        }
        cursor = Utf8EncodeCodePoint(cp, cursor);
    }
    return static_cast<size_t>(cursor - out);
}

// Whether every unit of the blocks is ASCII.
inline bool AllAscii(__m128i blocks) {
    const __m128i high = _mm_and_si128(blocks, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
}

// Narrows at most 32 ASCII units into out; false when a unit is not ASCII,
// out then holding part of the text. Eight units or more are read as a head
// and a tail that overlap unless the count fills both exactly, every load
// checked at once and each half stored whole: no loop carrying the position,
// and one branch on the text whatever its length.
inline bool NarrowAscii(const char16_t* units, size_t count, char* out) {
    const auto load = [units](size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
    };
    if (count < 8) {
        for (size_t i = 0; i < count; ++i) {
            if (units[i] >= 0x80) return false;
            out[i] = static_cast<char>(units[i]);
        }
        return true;
    }
    if (count <= 16) {
        const __m128i head = load(0), tail = load(count - 8);
        if (!AllAscii(_mm_or_si128(head, tail))) return false;
        const __m128i bytes = _mm_packus_epi16(head, tail);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + count - 8), _mm_unpackhi_epi64(bytes, bytes));
        return true;
    }
    const __m128i head0 = load(0), head1 = load(8), tail0 = load(count - 16), tail1 = load(count - 8);
    if (!AllAscii(_mm_or_si128(_mm_or_si128(head0, head1), _mm_or_si128(tail0, tail1)))) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(head0, head1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count - 16), _mm_packus_epi16(tail0, tail1));
    return true;
}

// Short ASCII text goes straight into an inline string's own storage: text
// encoded elsewhere and copied in would be read back, in wider pieces, right
// after it was written, and such reads wait for the stores to land.
inline bool AssignShortAscii(ShortString& s, const char16_t* units, size_t count) {
    if (count > kShortStringInlineCapacity || s.Mode() != ShortStringMode::Inline) return false;
    // Inline and short enough: the string's own buffer, nothing allocated,
    // and the length set after the text rather than through the general
    // resize, which would test the mode and capacity again.
    if (!NarrowAscii(units, count, s.buffer)) return false;
    ShortString_SetInlineLength(s, count);
    return true;
}

[[noreturn]] void RaiseTooLong(uint64_t length) {
    ScriptError error{};
    Script_MakeArgumentError(&error, "Text of %llu bytes is too long for a managed string",
                             static_cast<unsigned long long>(length));
    FatalError(&error);
}

}  // namespace

const char16_t EmptyUtf16Text[1] = {0};

size_t Utf16_EncodeUtf8Into(const char16_t* units, size_t count, char* out) {
    return EncodeUtf16(units, count, out);
}

size_t Utf16_ConvertInto(ShortStringView text, char16_t* out, size_t capacity) {
    if (capacity == 0) return 0;
    size_t written = 0;
    const char* cursor = text.data;
    const char* end = text.data + text.length;
    while (cursor < end) {
        const uint32_t cp = Utf8DecodeCodePoint(&cursor, end);
        const size_t need = cp > 0xFFFF ? 2 : 1;
        if (written + need + 1 > capacity) break;
        if (need == 2) {
            out[written++] = static_cast<char16_t>((cp >> 10) - 0x2840);
            out[written++] = static_cast<char16_t>((cp & 0x3FF) - 0x2400);
        } else {
            out[written++] = static_cast<char16_t>(cp);
        }
    }
    out[written] = 0;
    return written;
}

void Utf16ToShortString(ShortString* out, const char16_t* units, int32_t count) {
    ShortString_InitWithLabel(*out, kTempLabel);
    if (units == nullptr || count <= 0) return;
    // A pair of units gives four bytes, a single unit at most three. Short
    // text goes through a local buffer, so that text that fits the string's
    // own storage never allocates for its worst case.
    if (static_cast<size_t>(count) <= kShortStringInlineCapacity) {
        if (AssignShortAscii(*out, units, static_cast<size_t>(count))) return;
        char buffer[kShortStringInlineCapacity * 3];
        ShortString_Assign(*out, buffer, EncodeUtf16(units, static_cast<size_t>(count), buffer));
        return;
    }
    const size_t worst = static_cast<size_t>(count) * 3;
    char* text = ShortString_Resize(*out, worst);
    ShortString_Resize(*out, EncodeUtf16(units, static_cast<size_t>(count), text));
}

namespace {

// Empty text, and text that needs more than the narrowing: converted apart
// and copied in.
[[gnu::noinline]] void AssignConverted(ShortString& target, const char16_t* units, int32_t count) {
    if (count <= 0 || units == nullptr) {
        ShortString_Assign(target, "", 0);
        return;
    }
    ShortString converted;
    Utf16ToShortString(&converted, units, count);
    ShortString_CopyFrom(target, converted);
    ShortString_Destroy(converted);
}

}  // namespace

void Utf16_AssignToShortString(ShortString* target, const char16_t* units, int32_t count) {
    if (count > 0 && units != nullptr && AssignShortAscii(*target, units, static_cast<size_t>(count))) return;
    AssignConverted(*target, units, count);
}

ShortString* ScriptString_ToShortString(ShortString* out, ScriptObject* string) {
    const char16_t* units = g_scriptRuntime.ScriptRuntime_StringChars(string);
    const int32_t count = g_scriptRuntime.ScriptRuntime_StringLength(string);
    Utf16ToShortString(out, units, count);
    return out;
}

void Utf16Buffer_FromUtf8(ScriptStringView* view, const char* text, uint64_t byteLength) {
    if (byteLength == 0) {
        *view = {EmptyUtf16Text, 0};
        return;
    }
    if (byteLength > static_cast<uint64_t>(INT32_MAX)) RaiseTooLong(byteLength);
    LabeledArray<char16_t> buffer;
    LabeledArray_Init(buffer, kTempLabel);
    LabeledArray_SetCapacity(buffer, byteLength);
    const char* cursor = text;
    const char* end = text + byteLength;
    while (cursor < end) {
        const auto byte = static_cast<unsigned char>(*cursor);
        uint32_t cp;
        if (byte < 0x80) {
            cp = byte;
            ++cursor;
        } else {
            cp = Utf8DecodeCodePoint(&cursor, end);
        }
        if (cp > 0xFFFF) {
            // Wrap-around arithmetic equals the standard surrogate pair up to U+10FFFF.
            LabeledArray_PushBack(buffer, static_cast<char16_t>((cp >> 10) - 0x2840));
            LabeledArray_PushBack(buffer, static_cast<char16_t>((cp & 0x3FF) - 0x2400));
        } else {
            LabeledArray_PushBack(buffer, static_cast<char16_t>(cp));
        }
    }
    *view = {buffer.data, static_cast<int32_t>(buffer.count)};
    // The storage now belongs to the view: releasing the working array frees nothing.
    buffer.capacityWord |= 1;
    LabeledArray_Free(buffer);
}

}  // namespace orrery
