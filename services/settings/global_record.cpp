/*
 * Hands every caller the same record, built on the first call.
 */
#include "services/settings/global_record.h"

namespace orrery {

GlobalRecord* GlobalRecordAccessor() {
    static GlobalRecord record;
    return &record;
}

}  // namespace orrery
