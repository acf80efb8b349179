#include "bindings/image/image_bindings.h"

#include "bindings/image/format_name_script.h"

namespace orrery {
namespace {

// The folder's entry points that no table of their own file lists.
const BindingEntry kBindings[] = {
    // texture formats and device settings
    ORRERY_ENTRY_POINT(FormatCode_NameForScript),
    ORRERY_ENTRY_POINT(FormatCode_NameViaService),
};

void RegisterImageTables() {
    BindingTable_Register(kBindings);
}

}  // namespace

BindingFolder ImageBindings_Folder() { return {"image", &RegisterImageTables, nullptr, nullptr}; }

}  // namespace orrery
