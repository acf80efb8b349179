#include "serialize/serialize_module.h"

#include "objects/entities/draw_order_group.h"
#include "objects/identity/loader_queries.h"
#include "serialize/class_transfer_table.h"
#include "serialize/classes/draw_order_group_transfer.h"
#include "serialize/loader.h"
#include "serialize/classes/named_container_transfer.h"
#include "serialize/object_cloning.h"

namespace orrery {

void Serialize_Install() {
    LoaderQueries_Install(Loader_Queries());
    DrawOrderGroup_RegisterTransferEntries();
    NamedContainer_RegisterTransferEntries();
    ClassTransferTable_Install();
}

void Serialize_Uninstall() {
    g_cloneTransferEntriesFor = nullptr;
    ClassTransferTable_Unregister(NamedContainer_Class());
    ClassTransferTable_Unregister(DrawOrderGroup_GetClass());
    if (LoaderQueries_Get() == Loader_Queries()) LoaderQueries_Install(nullptr);
}

}  // namespace orrery
