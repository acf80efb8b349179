/*
 * Hands out one shared table, zero-filled, so every entry starts empty.
 */
#include "scripting/marshal_test/typed_callback_table.h"

namespace orrery {

TypedCallbackTable* TypedCallbackTable_Get() {
    static TypedCallbackTable table{};
    return &table;
}

}  // namespace orrery
