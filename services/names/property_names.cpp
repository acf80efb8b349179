/*
 * Turns property names into 32-bit ids and back, with one process-wide table behind a
 * reader-writer lock. Run-time ids are positions in texts, and ids maps each text to its position.
 * Ids with a non-zero top bit pair are answered from the built-in arrays instead.
 */
#include "services/names/property_names.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace orrery {
namespace {

struct NameTable {
    std::shared_mutex lock;
    // Appending to a deque does not move its elements, so c_str() pointers handed out earlier stay
    // good after the lock is released.
    std::deque<std::string> texts;  // stable addresses
    std::unordered_map<std::string, int32_t> ids;
    const char* builtin[3][125] = {};
};

NameTable& Table() {
    // Never deleted, so names stay readable while other statics are being destroyed at exit.
    static NameTable* table = new NameTable();
    return *table;
}

}  // namespace

void InitGlobalFromLiteral(int32_t* out, const char* text) {
    NameTable& t = Table();
    const std::string key = text == nullptr ? std::string() : std::string(text);
    {
        std::shared_lock read(t.lock);
        if (auto it = t.ids.find(key); it != t.ids.end()) {
            *out = it->second;
            return;
        }
    }
    std::unique_lock write(t.lock);
    // Another thread may have added the key between the two locks; try_emplace then keeps that
    // thread's id and nothing is appended.
    auto [it, inserted] = t.ids.try_emplace(key, static_cast<int32_t>(t.texts.size()));
    if (inserted) t.texts.push_back(key);
    *out = it->second;
}

int32_t PropertyId_FromName(const char* text) {
    int32_t id = kPropertyNameNone;
    if (text != nullptr) InitGlobalFromLiteral(&id, text);
    return id;
}

const char* PropertyName_ToString(const int32_t* id) {
    if (*id == kPropertyNameNone) return "";
    const uint32_t bits = static_cast<uint32_t>(*id);
    // For 0x80000001 the group is 2 and the index 1, which reads builtin[1][1].
    const uint32_t group = bits >> 30;
    const uint32_t index = bits & 0x3FFFFFFFu;
    NameTable& t = Table();
    std::shared_lock read(t.lock);
    if (group == 0) return index < t.texts.size() ? t.texts[index].c_str() : "";
    if (index >= kPropertyNameBuiltinSizes[group - 1]) return "";
    const char* text = t.builtin[group - 1][index];
    return text == nullptr ? "" : text;
}

void PropertyName_SetBuiltinTable(int group, const char* const* names, size_t count) {
    if (group < 1 || group > 3) return;
    NameTable& t = Table();
    std::unique_lock write(t.lock);
    const size_t n =
        count < kPropertyNameBuiltinSizes[group - 1] ? count : kPropertyNameBuiltinSizes[group - 1];
    // Only the pointers are copied, so the strings must outlive their use here.
    for (size_t i = 0; i < n; ++i) t.builtin[group - 1][i] = names[i];
}

}  // namespace orrery
