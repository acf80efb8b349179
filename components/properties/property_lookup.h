// Finding a typed property by id before an accessor touches it. The sheet
// family logs a missing id (line 550) or a kind it does not accept (line
// 556) against the sheet; the compact-table family answers quietly. Both
// look only at the first entry with the id: a later duplicate never counts.
#pragma once

#include <cstdint>

#include "components/properties/compact_property_table.h"
#include "components/properties/property_sheet_component.h"

namespace orrery {

// Which kinds a member of a family accepts.
template <int32_t Kind>
struct KindIs {
    static constexpr bool Accepts(int32_t kind) { return kind == Kind; }
};
struct KindIsResource {
    static constexpr bool Accepts(int32_t kind) { return static_cast<uint32_t>(kind - 8) <= 5u; }
};

// Position of the first id equal to *id in the sheet's id list, -1 when none.
int32_t PropertySheet_PositionOf(const PropertySheetComponent* sheet, int32_t id);
// Position of the first of count ids equal to id, -1 when none, compared 128
// or (wide, where the processor has AVX2) 256 bits at a time. The sheet's
// lookup uses the widest available; both give the same answer.
int32_t PropertyIds_FirstOf(const int32_t* ids, uint64_t count, int32_t id, bool wide);
bool PropertyIds_WideScanAvailable();
void PropertySheet_LogLookupFailure(const PropertySheetComponent* sheet, const int32_t* id, bool found);

template <class Accept>
int32_t PropertySheet_FindIndexWith(const PropertySheetComponent* sheet, const int32_t* id) {
    const int32_t index = PropertySheet_PositionOf(sheet, *id);
    if (index >= 0 && Accept::Accepts(sheet->kinds.data[index])) return index;
    PropertySheet_LogLookupFailure(sheet, id, index >= 0);
    return -1;
}

template <class Accept>
int32_t CompactPropertyTable_FindSlotWith(const CompactPropertyTable* table, const int32_t* id) {
    for (const CompactPropertyEntry& entry : table->entries) {
        if (entry.id != *id) continue;
        return Accept::Accepts(CompactPropertyEntry_Kind(entry)) ? static_cast<int32_t>(CompactPropertyEntry_Slot(entry))
                                                                 : -1;
    }
    return -1;
}

inline int32_t PropertySheet_FindIndexKind1(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<1>>(s, id); }
inline int32_t PropertySheet_FindIndexKind2(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<2>>(s, id); }
inline int32_t PropertySheet_FindIndexKind3(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<3>>(s, id); }
inline int32_t PropertySheet_FindIndexKind4(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<4>>(s, id); }
inline int32_t PropertySheet_FindIndexKind5(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<5>>(s, id); }
inline int32_t PropertySheet_FindIndexKind6(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<6>>(s, id); }
inline int32_t PropertySheet_FindIndexKinds8To13(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIsResource>(s, id); }
inline int32_t PropertySheet_FindIndexKind14(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<14>>(s, id); }
inline int32_t PropertySheet_FindIndexCurve(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<15>>(s, id); }
inline int32_t PropertySheet_FindIndexGradient(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<16>>(s, id); }
inline int32_t PropertySheet_FindIndexKind17(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<17>>(s, id); }
inline int32_t PropertySheet_FindIndexKind19(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<19>>(s, id); }
inline int32_t PropertySheet_FindIndexKind20(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<20>>(s, id); }
inline int32_t PropertySheet_FindIndexKind21(const PropertySheetComponent* s, const int32_t* id) { return PropertySheet_FindIndexWith<KindIs<21>>(s, id); }

inline int32_t CompactPropertyTable_FindSlotKind1(const CompactPropertyTable* t, const int32_t* id) { return CompactPropertyTable_FindSlotWith<KindIs<1>>(t, id); }
inline int32_t CompactPropertyTable_FindSlotKind2(const CompactPropertyTable* t, const int32_t* id) { return CompactPropertyTable_FindSlotWith<KindIs<2>>(t, id); }
inline int32_t CompactPropertyTable_FindSlotKind3(const CompactPropertyTable* t, const int32_t* id) { return CompactPropertyTable_FindSlotWith<KindIs<3>>(t, id); }
inline int32_t CompactPropertyTable_FindSlotKind4(const CompactPropertyTable* t, const int32_t* id) { return CompactPropertyTable_FindSlotWith<KindIs<4>>(t, id); }
inline int32_t CompactPropertyTable_FindSlotKind5(const CompactPropertyTable* t, const int32_t* id) { return CompactPropertyTable_FindSlotWith<KindIs<5>>(t, id); }
inline int32_t CompactPropertyTable_FindSlotKind6(const CompactPropertyTable* t, const int32_t* id) { return CompactPropertyTable_FindSlotWith<KindIs<6>>(t, id); }
inline int32_t CompactPropertyTable_FindSlotKind19(const CompactPropertyTable* t, const int32_t* id) { return CompactPropertyTable_FindSlotWith<KindIs<19>>(t, id); }

}  // namespace orrery
