#include "scripting/property_name_arg.h"

#include "core/strings/short_string.h"
#include "scripting/managed_strings.h"
#include "services/names/property_names.h"

namespace orrery {

const int32_t* NameToId_FromManagedString(int32_t* out, ScriptStringView* const* view) {
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, *view);
    ScriptStringArg_Marshal(&arg);
    InitGlobalFromLiteral(out, ShortString_CStr(arg.text));
    ShortString_Destroy(arg.text);
    return out;
}

}  // namespace orrery
