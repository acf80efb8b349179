#include "components/named_binding_list.h"

namespace orrery {

PropertyRecord* NamedBindingList_AddUnique(PropertyRecordList& list, uint64_t start, const ClassRecord* owner,
                                           const char* name, uint32_t kindFlags) {
    for (uint64_t i = start; i < list.count; ++i) {
        PropertyRecord& e = list.data[i];
        if (e.classDescriptor == owner && ShortString_EqualsCStr(e.name, name)) return &e;
    }
    PropertyRecord* added = PropertyRecordList_Append(list, "", owner, 0, name);
    added->kindFlags = kindFlags;
    return added;
}

}  // namespace orrery
