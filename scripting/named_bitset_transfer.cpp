/*
 * Reads and writes a named bitset object through one template for every transfer back end. Live
 * names and bitsets are first copied into plain standard containers, which the transfer then
 * writes out or overwrites. Only a reading transfer carries the result back into the object,
 * through its assign functions.
 */
#include "scripting/named_bitset_transfer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

struct StoredBitset {
    uint32_t bitCount = 0;
    std::vector<uint64_t> words;
};

StoredBitset StoredOf(const NamedBitset& bits) {
    // Rounds up to whole words: 130 bits give 193 / 64 = 3 words, and 0 bits give none.
    return {bits.bitCount, std::vector<uint64_t>(bits.Words(), bits.Words() + (bits.bitCount + 63) / 64)};
}

template <class T>
void Bitset_Field(T& t, const char* name, NamedBitsetObject& c, bool second) {
    StoredBitset stored = StoredOf(second ? c.bits.second : c.bits.first);
    t.Struct(name, "NamedBitset", stored, [&] {
        t.Field("bitCount", stored.bitCount);
        PlainArray_Field(t, "words", stored.words);
    });
    if constexpr (T::kReads) {
        // The count and the words are stored separately and may disagree. A count of 100 over one
        // word is cut to 64, so the assignment does not read past the vector.
        const uint64_t held = static_cast<uint64_t>(stored.words.size()) * 64;
        const auto bitCount = static_cast<uint32_t>(std::min<uint64_t>(stored.bitCount, held));
        NamedBitsetObject_AssignBits(&c, second, stored.words.data(), bitCount);
    }
}

}  // namespace

template <class T>
void NamedBitsetObject_Transfer(NamedBitsetObject& c, T& t) {
    t.Version(kNamedBitsetObjectVersion);
    // A remap pass stops before the names and bitsets are even copied.
    if constexpr (T::kBackEnd == TransferBackEnd::Remap) return;
    std::vector<std::string> names;
    for (uint64_t i = 0; i < c.bits.nameCount; ++i)
        names.emplace_back(ShortString_CStr(c.bits.names[i]), ShortString_Size(c.bits.names[i]));
    RecordArray_Field(t, "names", "NamedBit", names, [](std::string& n, auto& r) { String_Field(r, "name", n); });
    if constexpr (T::kReads) {
        std::vector<ShortString> table(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            ShortString_ConstructFromBuffer(table[i], names[i].data(), names[i].size(), kMemoryLabelString);
        NamedBitsetObject_AssignNames(&c, table.data(), table.size());
        // The temporary strings go away right here, so the object has to hold copies of its own.
        for (ShortString& s : table) ShortString_Destroy(s);
    }
    Bitset_Field(t, "first", c, false);
    Bitset_Field(t, "second", c, true);
}

ORRERY_INSTANTIATE_TRANSFER(NamedBitsetObject, NamedBitsetObject_Transfer);

}  // namespace orrery
