// The engine work behind a property sheet's one-call entry points: invoking
// the sheet (its own event, recorded like a script's), the engine switch,
// the four-phase re-initialisation, the two record queries and the apply
// with an error record. Main thread, like the sheet.
//
//   SheetPropertyRecord36 record;
//   SheetOperationError error{};
//   PropertySheet_QueryRecord36(&record, sheet, id, &error);  // error filled for an unknown id
//
// The error record is the engine's own: what failed and on what. The entry
// points turn a filled one into the script error they raise.
#pragma once

#include <cstdint>

#include "components/properties/property_sheet_component.h"

namespace orrery {

enum class SheetOperationFailure : int32_t {
    None = 0,
    NullArgument,  // the value to apply is null
    UnknownId,     // the sheet has no property with the id
    NotPlainValue, // the property's words are indices or references
    NoStorage,     // the property's slot lies outside the value storage
};
struct SheetOperationError {
    SheetOperationFailure failure = SheetOperationFailure::None;
    int32_t id = 0;    // the property id asked for
    int32_t kind = 0;  // its kind, when it was found
};

// Sends the event PropertySheet_GetEventName answers, with no attributes,
// under SendEvent's rules (the reseed rule included); true when a record was
// appended.
bool PropertySheet_Invoke(PropertySheetComponent* sheet);
// Stores the switch (0 or 1) the engine's consumer of the streams reads.
void PropertySheet_SetEngineSwitch(PropertySheetComponent* sheet, uint8_t on);

// Re-initialisation, run in phase order. Phase 1 drops what was recorded
// (both streams emptied, the recorded-float bit cleared) when asked to;
// phase 2 makes the first stream current again; phase 3 draws a new seed
// from the event seed generator into *seed when asked to; phase 4 runs the
// change notification, so listeners see the sheet start over.
void PropertySheet_ReinitPhase1(PropertySheetComponent* sheet, bool discardRecorded);
void PropertySheet_ReinitPhase2(PropertySheetComponent* sheet);
void PropertySheet_ReinitPhase3(PropertySheetComponent* sheet, uint32_t* seed, bool reseed);
void PropertySheet_ReinitPhase4(PropertySheetComponent* sheet);

// One property by id: its position, kind, slot, override flag, its first
// four value words (zero past its own) and its word count. An id the sheet
// does not have gives {-1, 0, ...} and UnknownId in `error`.
struct SheetPropertyRecord36 {
    int32_t index;
    int32_t kind;
    int32_t slot;
    uint32_t overridden;
    uint32_t words[4];
    int32_t wordCount;
};
static_assert(sizeof(SheetPropertyRecord36) == 36);
SheetPropertyRecord36* PropertySheet_QueryRecord36(SheetPropertyRecord36* area, const PropertySheetComponent* sheet,
                                                   int32_t id, SheetOperationError* error);

// Writes the value words at `argument` (as many as the property's kind has)
// into the property *id, marks it overridden and notifies. Refused with the
// error filled and the sheet unchanged: a null argument, an id the sheet does
// not have, a kind whose words are indices or references (resources,
// objects, curves, gradients, buffers), which a raw value would corrupt, and
// a slot outside the storage.
void PropertySheet_ApplyWithError(PropertySheetComponent* sheet, const void* argument, const int32_t* id,
                                  SheetOperationError* error);

// The recording state as seen from one stream: the stream asked for, its
// recorded bytes and whether it is current (both 0 for a number other than
// 0 or 1), then the flag word, the seed and the system index.
struct SheetStreamRecord24 {
    int32_t stream;
    uint32_t byteCount;
    uint32_t current;
    uint32_t flags;
    uint32_t seed;
    int32_t systemIndex;
};
static_assert(sizeof(SheetStreamRecord24) == 24);
SheetStreamRecord24* PropertySheet_QueryRecord24(SheetStreamRecord24* area, const PropertySheetComponent* sheet,
                                                 int32_t stream);

}  // namespace orrery
