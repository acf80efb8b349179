/*
 * Turns a stored flag and format code into the code the running system uses, and writes the pair
 * back. The plain binary read normalises the flag to 0 or 1 and maps the code through the format
 * table. The checked read hands over to FlagIntSettings_ApplyUpgrades, which renumbers old codes,
 * maps them and then folds some, in that order. Mapping also consults the global settings at the
 * time of the call.
 */
#include "image/stored_format_field.h"

#include "image/texture_format_table.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/checked_field_reader.h"
#include "core/graphics_settings.h"

namespace orrery {

namespace {

// Old code -> new code without and with the flag. Old data named the same
// layouts by the same codes; codes of layouts the running system does not
// keep read 0.
struct LegacyRow {
    int32_t plain;
    int32_t flagged;
};

constexpr int32_t kLegacyRows = 64;

// Zero and negative codes are turned away before the cast to an index, and a zero block width
// marks a code the table has no entry for. Both columns get the same code.
constexpr LegacyRow LegacyRowFor(int32_t code) {
    const bool known = code > 0 && TextureFormatTable[static_cast<uint32_t>(code)].blockWidth != 0;
    return known ? LegacyRow{code, code} : LegacyRow{0, 0};
}

bool MappingModeIsOne() {
    const GraphicsSettingsObject* settings = GlobalSettings_Get();
    return settings != nullptr && settings->formatMappingMode == 1;
}

}  // namespace

int32_t StoredFormat_Map(int32_t code, int32_t flag) {
    // The cast turns a negative code into a huge unsigned one, so it counts as out of range and
    // reads entry 0.
    const TextureFormatDescriptor& entry = TextureFormatTable_Entry(static_cast<uint32_t>(code));
    return static_cast<int32_t>(flag == 1 && MappingModeIsOne() ? entry.alternateFormat
                                                                : entry.storageFormat);
}

int32_t LegacyFormatFallback(int32_t oldCode) {
    return static_cast<int32_t>(TextureFormat_StorageCode(static_cast<uint32_t>(oldCode)));
}

int32_t StoredFormat_UpgradeOld(int32_t oldCode, int32_t flag) {
    int32_t o = oldCode;
    if (o == 60)
        o = 45;
    else if (o == 61)
        o = 47;
    else if (o >= 54 && o <= 59)
        o -= 6;
    int32_t code = 0;
    if (o >= 0 && o < kLegacyRows) {
        const LegacyRow row = LegacyRowFor(o);
        code = flag != 0 ? row.flagged : row.plain;
    }
    // The fallback gets the renumbered code, not the one passed in. Code 500 gives 0 with the flag
    // clear, but goes to the fallback with it set.
    if (code == 0 && flag != 0) code = LegacyFormatFallback(o);
    return code;
}

int32_t FlagIntSettings_ApplyUpgrades(StoredFormatField* record, int32_t dataVersion, int32_t upgradeVersion,
                                      int32_t legacyVersion) {
    int32_t code = record->format;
    if (dataVersion < upgradeVersion) code = StoredFormat_UpgradeOld(code, record->flag);
    // Must come before the folding, which compares mapped codes: old 62 keeps its number, maps to
    // storage code 5, and so ends as 5 with the flag cleared.
    code = StoredFormat_Map(code, record->flag);
    if (dataVersion < legacyVersion) {
        if (code == 1 || code == 5) {
            code = 5;
            record->flag = 0;
        } else if (code == 2 || code == 6) {
            code = 6;
            record->flag = 0;
        }
    }
    record->format = code;
    return code;
}

void FlagIntSettings_BinaryWrite(StoredFormatField* record, BinaryStreamWriter* writer) {
    BinaryStreamWriter_Write(writer, record->flag);
    // The stream has already taken the flag as it stood: 7 is written as 7 and only the record
    // becomes 1.
    record->flag = record->flag > 0 ? 1 : 0;
    BinaryStreamWriter_Write(writer, record->format);
}

void FlagIntSettings_BinaryRead(StoredFormatField* record, BinaryStreamReader* reader, int32_t* format) {
    int32_t flag = 0, code = 0;
    BinaryStreamReader_Read(reader, &flag);
    record->flag = flag > 0 ? 1 : 0;
    BinaryStreamReader_Read(reader, &code);
    record->format = StoredFormat_Map(code, record->flag);
    *format = record->format;
}

void FlagIntSettings_CheckedRead(StoredFormatField* record, CheckedFieldReader* reader,
                                 int32_t upgradeVersion, int32_t legacyVersion, int32_t* format) {
    CheckedFieldReader_ReadValue(reader, kStoredFormatFlagName, &record->flag);
    CheckedFieldReader_ReadValue(reader, kStoredFormatCodeName, &record->format);
    // Has to precede the upgrades, because StoredFormat_Map tests for exactly 1 and a stored 7
    // would not match.
    record->flag = record->flag >= 1 ? 1 : 0;
    *format = FlagIntSettings_ApplyUpgrades(record, CheckedFieldReader_StoredVersion(reader), upgradeVersion,
                                            legacyVersion);
}

}  // namespace orrery
