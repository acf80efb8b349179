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
    for (uint64_t i = 0; i < count; ++i)
        if (sheet->ids.data[i] == id) return static_cast<int32_t>(i);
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
