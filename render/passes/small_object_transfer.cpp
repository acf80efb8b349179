/*
 * One template lists the version and three fields of a SmallObjectB, so the back ends it is
 * instantiated for share one order.
 */
#include "render/passes/small_object_transfer.h"

#include "serialize/json/json_transfer.h"

namespace orrery {

template <class T>
void SmallObjectB_Transfer(SmallObjectB& c, T& t) {
    t.Version(kSmallObjectBVersion);
    t.Field("value", c.value);
    t.Field("factor", c.factor);
    t.Field("targetId", c.targetId);
}

ORRERY_INSTANTIATE_TRANSFER(SmallObjectB, SmallObjectB_Transfer);

}  // namespace orrery
