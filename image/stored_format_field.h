#pragma once
// The pixel format as texture classes store it: a flag and a format code,
// mapped on loading to the code the running system uses, with the upgrades of
// data written by older versions.
#include <cstdint>

namespace orrery {

struct BinaryStreamWriter;
struct BinaryStreamReader;
struct CheckedFieldReader;

// Stored as two little-endian 32-bit integers, flag first. A stored flag
// above 0 counts as set.
struct StoredFormatField {
    int32_t flag;
    int32_t format;
};
static_assert(sizeof(StoredFormatField) == 8);

inline constexpr const char* kStoredFormatFlagName = "m_AlternateFormat";
inline constexpr const char* kStoredFormatCodeName = "m_Format";

// The table entry's alternateFormat when the global mapping mode is 1 and
// the flag is 1, else its storageFormat (entry 0 for codes out of range).
int32_t StoredFormat_Map(int32_t code, int32_t flag);
// An old code's new code: 60 -> 45, 61 -> 47, 54..59 lowered by 6, then the
// legacy table by flag; codes outside the table read 0, and a 0 with the
// flag set falls back to LegacyFormatFallback.
int32_t StoredFormat_UpgradeOld(int32_t oldCode, int32_t flag);
// The code converter for old codes the legacy table has no entry for.
int32_t LegacyFormatFallback(int32_t oldCode);

void FlagIntSettings_BinaryWrite(StoredFormatField* record, BinaryStreamWriter* writer);
void FlagIntSettings_BinaryRead(StoredFormatField* record, BinaryStreamReader* reader, int32_t* format);
// Data older than upgradeVersion holds old codes; data older than
// legacyVersion folds codes 1/5 -> 5 and 2/6 -> 6 and clears the flag.
void FlagIntSettings_CheckedRead(StoredFormatField* record, CheckedFieldReader* reader,
                                 int32_t upgradeVersion, int32_t legacyVersion, int32_t* format);
// The steps after the fields are read, for a given data version.
int32_t FlagIntSettings_ApplyUpgrades(StoredFormatField* record, int32_t dataVersion, int32_t upgradeVersion,
                                      int32_t legacyVersion);

}  // namespace orrery
