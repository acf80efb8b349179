/*
 * Carries out whole-sheet requests on top of the component's storage and event functions. Lookups
 * by id turn the id into an index into the parallel arrays, then read or write the words at that
 * property's slot. Queries first fill the caller's record with defaults, while the apply finishes
 * all its checks before it writes. Failures go into the caller's error record, which is not
 * touched on success, so it should be cleared beforehand.
 */
#include "components/properties/property_sheet_operations.h"

#include <cstring>

#include "components/properties/property_lookup.h"
#include "objects/identity/change_notification.h"

namespace orrery {
namespace {

// Kinds whose value words are the value itself.
bool Kind_HoldsPlainWords(int32_t kind) {
    switch (kind) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 14: case 19:
            return true;
        // Numbers that are no kind end up here with the index and reference kinds, so a damaged
        // kind is refused before its word count is asked for.
        default:
            return false;
    }
}

}  // namespace

bool PropertySheet_Invoke(PropertySheetComponent* sheet) {
    return PropertySheet_SendEvent(sheet, PropertySheet_GetEventName(sheet), nullptr);
}

void PropertySheet_SetEngineSwitch(PropertySheetComponent* sheet, uint8_t on) { sheet->engineSwitch = on != 0 ? 1 : 0; }

// Both streams are emptied, not just the current one, so nothing recorded earlier is left when
// phase 2 switches back to stream 0.
void PropertySheet_ReinitPhase1(PropertySheetComponent* sheet, bool discardRecorded) {
    if (!discardRecorded) return;
    for (CommandStream* stream : sheet->streams)
        if (stream != nullptr) CommandStream_ClearContents(stream);
    sheet->flags &= ~kSheetFlagFloatRecorded;
}

void PropertySheet_ReinitPhase2(PropertySheetComponent* sheet) { sheet->currentStream = 0; }

void PropertySheet_ReinitPhase3(PropertySheetComponent*, uint32_t* seed, bool reseed) {
    // The result goes only to the caller's `seed`; the sheet's own field changes only if that is
    // where the pointer leads.
    if (reseed) *seed = EventSeedGenerator_Next(&g_eventSeedGenerator);
}

void PropertySheet_ReinitPhase4(PropertySheetComponent* sheet) { ChangeNotify_Fire(sheet); }

SheetPropertyRecord36* PropertySheet_QueryRecord36(SheetPropertyRecord36* area, const PropertySheetComponent* sheet,
                                                   int32_t id, SheetOperationError* error) {
    *area = SheetPropertyRecord36{-1, 0, 0, 0, {0, 0, 0, 0}, 0};
    const int32_t index = PropertySheet_PositionOf(sheet, id);
    if (index < 0) {
        *error = {SheetOperationFailure::UnknownId, id, 0};
        return area;
    }
    area->index = index;
    area->kind = sheet->kinds.data[index];
    area->slot = sheet->slots.data[index];
    area->overridden = sheet->overridden.data[index] != 0 ? 1u : 0u;
    area->wordCount = SheetPropertyKind_WordCount(area->kind);
    // A Matrix has 16 words but shows its first 4, a Vector2 shows 2 and leaves the other two
    // zero. The range check below still covers the full count, so a partly stored value shows
    // nothing.
    const int32_t shown = area->wordCount < 4 ? area->wordCount : 4;
    // A slot outside the storage (a damaged sheet) shows no words, as the getters read defaults.
    if (const uint32_t* words = PropertyValueBlock_Words(&sheet->values, area->slot, area->wordCount))
        std::memcpy(area->words, words, static_cast<size_t>(shown) * 4);
    return area;
}

void PropertySheet_ApplyWithError(PropertySheetComponent* sheet, const void* argument, const int32_t* id,
                                  SheetOperationError* error) {
    if (argument == nullptr) {
        *error = {SheetOperationFailure::NullArgument, *id, 0};
        return;
    }
    const int32_t index = PropertySheet_PositionOf(sheet, *id);
    if (index < 0) {
        *error = {SheetOperationFailure::UnknownId, *id, 0};
        return;
    }
    const int32_t kind = sheet->kinds.data[index];
    if (!Kind_HoldsPlainWords(kind)) {
        *error = {SheetOperationFailure::NotPlainValue, *id, kind};
        return;
    }
    const int32_t count = SheetPropertyKind_WordCount(kind);
    uint32_t* words = PropertyValueBlock_Words(&sheet->values, sheet->slots.data[index], count);
    if (words == nullptr) {
        *error = {SheetOperationFailure::NoStorage, *id, kind};
        return;
    }
    // `argument` comes without a size, so the caller must supply all the bytes of the kind: 4 for
    // a Float, 64 for a Matrix.
    std::memcpy(words, argument, static_cast<size_t>(count) * 4);
    sheet->overridden.data[index] = 1;
    // Fired last, so listeners find the new value and the override mark already in place.
    ChangeNotify_Fire(sheet);
}

SheetStreamRecord24* PropertySheet_QueryRecord24(SheetStreamRecord24* area, const PropertySheetComponent* sheet,
                                                 int32_t stream) {
    *area = SheetStreamRecord24{stream, 0, 0, sheet->flags, sheet->seed, sheet->systemIndex};
    if (stream == 0 || stream == 1) {
        const CommandStream* described = sheet->streams[stream];
        area->byteCount = described != nullptr ? described->bytes.size : 0;
        // Uses the same low-bit mask as the recording code, so the stream reported as current is
        // the one that events go to.
        area->current = (sheet->currentStream & 1) == stream ? 1u : 0u;
    }
    return area;
}

}  // namespace orrery
