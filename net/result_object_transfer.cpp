/*
 * Describes the stored form of a result object once, as a template over the transfer type.
 */
#include "net/result_object_transfer.h"

#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

template <class T>
void ResultObject_Transfer(ResultObject& r, T& t) {
    // Version, field order and the closing alignment together fix the stored layout.
    t.Version(kResultObjectVersion);
    t.Field("text", r.text);
    t.Field("value", r.value);
    t.Bool("first", r.first);
    t.Bool("second", r.second);
    t.Align();
}

ORRERY_INSTANTIATE_TRANSFER(ResultObject, ResultObject_Transfer);

}  // namespace orrery
