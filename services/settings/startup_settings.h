// The engine's table of start-up settings: keys given on the host's command
// line or by its configuration, each with a list of value texts. Filled on
// the main thread before start-up; read-only afterwards.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orrery {

struct StartupSettingEntry {
    std::string key;
    std::vector<std::string> values;
};

// The entry for the first keyLength characters of key, or null.
const StartupSettingEntry* StartupSettings_Find(const char* key, size_t keyLength);
// First value text of an entry, or null when the entry or its value is missing.
const char* StartupSettings_FirstValue(const StartupSettingEntry* entry);

// Appends a value to the key's entry, creating the entry when absent.
void StartupSettings_Add(const std::string& key, const std::string& value);
// Creates the key's entry with no value (a flag given without one).
void StartupSettings_AddKey(const std::string& key);
void StartupSettings_Clear();

}  // namespace orrery
