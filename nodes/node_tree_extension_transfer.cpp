#include "nodes/node_tree_extension_transfer.h"

#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

template <class T>
void NodeTreeExtension_Transfer(NodeTreeExtension& e, T& t) {
    t.Version(kNodeTreeExtensionVersion);
    t.Field("typeId", e.typeId);
}

ORRERY_INSTANTIATE_TRANSFER(NodeTreeExtension, NodeTreeExtension_Transfer);

}  // namespace orrery
