// The small text parsers scripts hand their own text to: a 128-bit hash's
// hexadecimal text, a material binding name and an object group key. Any
// text must give a value or a refusal without reading past it; a hash that
// parses writes back as text that parses to the same hash, and a binding
// name parses the same way each time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/hashing/hash128.h"
#include "core/strings/short_string.h"
#include "gfx/passes/material_bindings.h"
#include "objects/object_group.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orrery;
    // An exact-size copy, so a read past the end is caught; the parser of
    // names takes a terminated string, which gets its terminator after it.
    std::vector<char> text(data, data + size);
    std::vector<char> terminated(data, data + size);
    terminated.push_back('\0');

    Hash128 hash{};
    Hash128_Parse(&hash, ShortStringView{text.data(), text.size()});
    if (hash.words[0] != 0 || hash.words[1] != 0) {
        ShortString written;
        ShortString_InitDefault(written);
        Hash128_ToString(hash, &written);
        Hash128 again{};
        Hash128_Parse(&again, ShortStringView{ShortString_CStr(written), ShortString_Size(written)});
        ShortString_Destroy(written);
        if (again.words[0] != hash.words[0] || again.words[1] != hash.words[1]) std::abort();
    }

    uint32_t first = 0, second = 0;
    const bool parsed = MaterialBindingId_Parse(terminated.data(), &first);
    if (MaterialBindingId_Parse(terminated.data(), &second) != parsed || (parsed && first != second)) std::abort();

    const ObjectGroupKey key = ObjectGroupKey_FromText(text.data(), text.size());
    volatile size_t sink = key.text.size();  // keeps the result
    (void)sink;
    return 0;
}
