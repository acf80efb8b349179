// A keyword space and the set of its keywords that are on, stored by name:
// the space's keyword names, then the names of those on. A read adds the
// names to the space (keeping what it holds) and turns on exactly the named
// ones; local indices and the global registry's indices are made again, so
// a stored selection does not depend on the order keywords were registered.
#pragma once

#include "core/containers/labeled_array.h"
#include "core/strings/short_string.h"
#include "gfx/shader_keywords.h"
#include "serialize/transfer/transfer.h"

namespace orrery {

template <class T>
void KeywordSelection_Field(T& t, KeywordSpace& space, KeywordStateSet& enabled) {
    LabeledArray<ShortString> names;
    LabeledArray<ShortString> on;
    LabeledArray_Init(names, kKeywordNameLabel);
    for (uint64_t i = 0; i < space.names.count; ++i) ShortStringArray_Append(names, space.names.data[i]);
    KeywordStateSet_CollectNames(&enabled, space.names, &on);
    const CodecElement<StringFieldCodec, ShortString> element{4};
    t.Array("keywordNames", "vector", LabeledArrayElements<ShortString>{names}, element);
    t.Array("enabledKeywords", "vector", LabeledArrayElements<ShortString>{on}, element);
    if constexpr (T::kReads) {
        for (uint64_t i = 0; i < names.count; ++i) {
            const ShortString& name = names.data[i];
            if (ShortString_Size(name) != 0)
                KeywordSpace_AddKeepingSet(&space, &enabled, SwitchName{ShortString_CStr(name), ShortString_Size(name)});
        }
        KeywordState_SetEnabledByNames(&space, on, &enabled);
    }
    OwningArray_Destroy(names);
    OwningArray_Destroy(on);
}

}  // namespace orrery
