// UTF-16 code units to the engine's UTF-8 ShortString, the runtime's strings
// to ShortString, and UTF-8 to a UTF-16 buffer that is handed to the runtime.
#pragma once

#include <cstdint>

#include "core/strings/short_string.h"
#include "scripting/script_runtime_api.h"

namespace orrery {

// A static zero code unit; an empty view produced by the engine points at it.
extern const char16_t EmptyUtf16Text[1];

// Constructs out (label 1) holding the UTF-8 text of count code units.
// Surrogate pairs combine; a lone surrogate becomes U+FFFD.
void Utf16ToShortString(ShortString* out, const char16_t* units, int32_t count);

// Replaces the text of target, its label kept, by the UTF-8 text of count
// code units (none when count <= 0 or units is null): what constructing the
// text with Utf16ToShortString and copying it in leaves, without the copy.
void Utf16_AssignToShortString(ShortString* target, const char16_t* units, int32_t count);

// Constructs out (label 1) holding the UTF-8 text of a managed string (not
// null); returns out. The caller frees the temporary's heap text.
ShortString* ScriptString_ToShortString(ShortString* out, ScriptObject* string);

// Fills view with a new UTF-16 copy of the UTF-8 text: one allocation (label
// 1) sized for one unit per byte. The buffer belongs to whoever receives the
// view; an empty text gives {EmptyUtf16Text, 0} and allocates nothing. Bytes
// that are not well-formed UTF-8 decode as themselves (Latin-1).
void Utf16Buffer_FromUtf8(ScriptStringView* view, const char* text, uint64_t byteLength);

// Writes the UTF-8 form of count code units into out (room for 3 bytes a
// unit) and answers the bytes written; pairs combine, lone surrogates become
// U+FFFD.
size_t Utf16_EncodeUtf8Into(const char16_t* units, size_t count, char* out);

// Writes the UTF-16 form of the UTF-8 text into out, at most capacity units
// including a terminating zero that always ends what was written (capacity
// 0 writes nothing); answers the units written before the zero.
size_t Utf16_ConvertInto(ShortStringView text, char16_t* out, size_t capacity);

}  // namespace orrery
