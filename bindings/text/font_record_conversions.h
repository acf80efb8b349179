// The font module's records in their managed forms: glyph-record lists from
// a script's view, font descriptors (32 bytes: text A at 0, text B at 8,
// value at 16, text C at 24), face information (96 bytes: u32 at 0, texts at
// 8 and 16, eighteen 4-byte values from 24) and the two layout records.
// Every managed reference is stored through GcWriteBarrier.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/containers/labeled_array.h"
#include "scripting/managed_arrays.h"
#include "text/face_settings.h"
#include "text/glyph_record.h"
#include "text/layout_tables.h"

namespace orrery {

// The managed element classes these conversions create, found by name.
inline constexpr char kFontDescriptorClassName[] = "FontDescriptorRecord";
inline constexpr char kLayoutRecord12ClassName[] = "Record12";
inline constexpr size_t kManagedFontDescriptorSize = 32;
// Font descriptor texts built from a managed record.
inline constexpr MemoryLabel kFontDescriptorTextLabel = 9;

// out (label 1) := a copy of the view's 52-byte records (a negative length
// or null data: none).
void GlyphRecordArray_FromView(const ScriptArraySpan* view, LabeledArray<GlyphRecord>* out);

// Three new managed strings at 0, 8 and 24, the value at 16.
void FontDescriptorRecord_ToManaged(void* managed, const FontDescriptorRecord* native);
// The native record (texts under label 9) from the managed one; null gives
// an empty record, a null text an empty string.
void FontDescriptorRecord_FromManaged(FontDescriptorRecord* native, const void* managed);
// A new managed array of descriptors, one per native record.
void FontDescriptorRecordArray_ToManaged(ScriptObject** resultSlot, const LabeledArray<FontDescriptorRecord>* source);

// The native record from the managed one (texts under label 75); null
// gives an empty record.
void FaceInfoRecord_FromManaged(FaceInfoRecord* native, const void* managed);
// The u32, two new managed strings and the eighteen values back.
void FaceInfoRecord_ToManaged(void* managed, const FaceInfoRecord* native);

// The native generation settings (Init'ed by the caller) from the managed
// struct (112 bytes): the text at 16 under label 75, the bytes at 32 and 60
// as bools, the 160-byte records at 80 bound as a view (label 77).
void GenerationSettings_FromManaged(GenerationSettings* native, const void* managed);

// New managed arrays at 0 (nested keyed lists), 8 (flagged keyed lists) and
// 16 (12-byte records, any further managed elements zeroed).
void LayoutRecord96_ToManaged(void* managed, const LayoutRecord96* native);
// The two u32 at 0 and 4, a new managed array of the 16-byte records at 8.
void LayoutRecordAB_ToManaged(void* managed, const LayoutRecordAB* native);

}  // namespace orrery
