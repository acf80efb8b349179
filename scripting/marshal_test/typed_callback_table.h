// The marshalling self-test's record of per-type script callbacks: one handler
// holder per primitive type, set when a script registers its callback for that
// type. The holders belong to the scripting side; an empty entry means that no
// callback is registered. Main (script) thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orrery {

enum class TypedCallbackType : uint32_t {
    Bool,
    SByte,
    Byte,
    Char,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Single,
    Double,
    Int64,
    IntPtr,
    UIntPtr,
    UInt64,
};
inline constexpr size_t kTypedCallbackTypeCount = 14;

struct TypedCallbackTable {
    const void* holders[kTypedCallbackTypeCount];  // opaque handler holders, null when none
};

TypedCallbackTable* TypedCallbackTable_Get();

}  // namespace orrery
