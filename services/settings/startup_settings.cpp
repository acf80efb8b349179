/*
 * Holds the settings in one function-local deque, searched from front to back by exact key, with
 * no lock of its own. Adding goes through a find-or-create step, so a key has one entry however
 * often it is given.
 */
#include "services/settings/startup_settings.h"

#include <deque>
#include <string_view>

namespace orrery {
namespace {

// A deque keeps entries in place, so pointers handed out stay valid as keys
// are added.
std::deque<StartupSettingEntry>& Settings() {
    static std::deque<StartupSettingEntry> settings;
    return settings;
}

StartupSettingEntry& FindOrAdd(const std::string& key) {
    for (StartupSettingEntry& entry : Settings()) {
        if (entry.key == key) return entry;
    }
    Settings().push_back({key, {}});
    return Settings().back();
}

}  // namespace

const StartupSettingEntry* StartupSettings_Find(const char* key, size_t keyLength) {
    if (key == nullptr) return nullptr;
    // The view is bounded by keyLength, so the key need not end in a zero byte.
    const std::string_view wanted(key, keyLength);
    for (const StartupSettingEntry& entry : Settings()) {
        if (entry.key == wanted) return &entry;
    }
    return nullptr;
}

const char* StartupSettings_FirstValue(const StartupSettingEntry* entry) {
    if (entry == nullptr || entry->values.empty()) return nullptr;
    return entry->values.front().c_str();
}

void StartupSettings_Add(const std::string& key, const std::string& value) {
    FindOrAdd(key).values.push_back(value);
}

void StartupSettings_AddKey(const std::string& key) { FindOrAdd(key); }

// Entry pointers handed out earlier are dangling after this.
void StartupSettings_Clear() { Settings().clear(); }

}  // namespace orrery
