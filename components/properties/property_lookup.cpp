#include "components/properties/property_lookup.h"

#include <string>

#include "services/logging/format_string.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {

int32_t PropertySheet_PositionOf(const PropertySheetComponent* sheet, int32_t id) {
    // The arrays are parallel; a count beyond any of them would read past one.
    uint64_t count = sheet->propertyCount > 0 ? static_cast<uint64_t>(sheet->propertyCount) : 0;
    if (count > sheet->ids.count) count = sheet->ids.count;
    if (count > sheet->kinds.count) count = sheet->kinds.count;
    if (count > sheet->slots.count) count = sheet->slots.count;
    if (count > sheet->overridden.count) count = sheet->overridden.count;
    // Every accessor call scans: eight ids are compared at a time (the
    // compiler turns the block into vector compares), then the block that
    // holds the id is searched for its first occurrence.
    const int32_t* ids = sheet->ids.data;
    uint64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint32_t hits = 0;
        for (uint64_t k = 0; k < 8; ++k) hits |= static_cast<uint32_t>(ids[i + k] == id);
        if (hits != 0) break;
    }
    for (; i < count; ++i)
        if (ids[i] == id) return static_cast<int32_t>(i);
    return -1;
}

void PropertySheet_LogLookupFailure(const PropertySheetComponent* sheet, const int32_t* id, bool found) {
    std::string message;
    if (found)
        FormatString(message, "Property '%s' has a different type than the one asked for", NameId_GetText(id));
    else
        FormatString(message, "Property '%s' does not exist on this property sheet", NameId_GetText(id));
    LogRecord record;
    record.message = message.c_str();
    record.file = __FILE__;
    record.line = found ? 556 : 550;
    record.kind = kLogKindError;
    record.instanceId = sheet->instanceId;
    LogReport(record);
}

}  // namespace orrery
