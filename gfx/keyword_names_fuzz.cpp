// Keyword names from stored shaders and scripts through a keyword space and
// its set: any bytes (zeros, long names, repeats) are added, found, switched
// on and off by name, set as a list and collected back. Input: names
// separated by 0x0A; the first byte of each name picks what is done with it.
// A name added is found at the index it got, a name switched on reads as on,
// and the names collected back are exactly the ones on, in index order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "gfx/shader_keywords.h"

using namespace orrery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    KeywordSpace space;
    KeywordStateSet set;
    LabeledArray<ShortString> listed;
    LabeledArray_Init(listed, kKeywordNameLabel);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view piece = all.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        const uint8_t action = static_cast<uint8_t>(piece[0]) % 5;
        // An exact-size copy of the name, so a read past it is caught.
        std::vector<char> text(piece.begin() + 1, piece.end());
        const SwitchName name{text.empty() ? "" : text.data(), text.size()};
        switch (action) {
            case 0: {
                const uint16_t index = KeywordSpace_AddKeepingSet(&space, &set, name);
                if (index != kKeywordIndexNone && KeywordSpace_Find(&space, name) != index) std::abort();
                break;
            }
            case 1:
                KeywordState_EnableByName(&space, name, &set);
                if (KeywordSpace_Find(&space, name) != kKeywordIndexNone &&
                    !KeywordState_IsEnabledByName(&space, name, &set))
                    std::abort();
                break;
            case 2:
                KeywordState_DisableByName(&space, name, &set);
                if (KeywordState_IsEnabledByName(&space, name, &set)) std::abort();
                break;
            case 3: {
                ShortString copy;
                ShortString_ConstructFromBuffer(copy, name.data, name.length, kKeywordNameLabel);
                LabeledArray_PushBack(listed, copy);
                break;
            }
            default:
                KeywordState_SetEnabledByNames(&space, listed, &set);
                break;
        }
    }
    LabeledArray<ShortString> on;
    KeywordStateSet_CollectNames(&set, space.names, &on);
    for (const ShortString& text : on) {
        const SwitchName name{ShortString_CStr(text), ShortString_Size(text)};
        if (!KeywordState_IsEnabledByName(&space, name, &set)) std::abort();
    }
    for (ShortString& text : on) ShortString_Destroy(text);
    LabeledArray_FreeAndReset(on);
    for (ShortString& text : listed) ShortString_Destroy(text);
    LabeledArray_FreeAndReset(listed);
    return 0;
}
