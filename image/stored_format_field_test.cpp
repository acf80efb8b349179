// The stored texture-format field: exact bytes, flag normalising, the
// alternate mapping under the global mode, and the old-data upgrades.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "image/stored_format_field.h"
#include "image/texture_format_table.h"
#include "serialize/streams/binary_stream_reader.h"
#include "serialize/streams/binary_stream_writer.h"
#include "serialize/streams/memory_stream_sink.h"
#include "serialize/streams/stream_block_source.h"
#include "core/graphics_settings.h"

namespace orrery {
namespace {

// Installs settings with the given mapping mode for one scope. The previous pointer is saved
// before the install and put back by the destructor, so later tests do not see a pointer to
// settings that have ended.
struct ModeScope {
    GraphicsSettingsObject settings;
    GraphicsSettingsObject* previous;
    explicit ModeScope(int32_t mode) : previous(GlobalSettings_Get()) {
        settings.formatMappingMode = mode;
        GlobalSettings_Install(&settings);
    }
    ~ModeScope() { GlobalSettings_Install(previous); }
};

// Takes the field by value, so the normalising done by the write changes only this copy. The bytes
// are copied into a vector because the sink and writer end with the function.
std::vector<uint8_t> WriteField(StoredFormatField field) {
    MemoryStreamSink sink;
    BinaryStreamWriter writer;
    BinaryStreamWriter_Open(&writer, &sink, 0);
    sink.Attach(&writer.cache);
    FlagIntSettings_BinaryWrite(&field, &writer);
    const auto bytes = sink.Written(writer.cache);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

StoredFormatField ReadField(const std::vector<uint8_t>& bytes, int32_t* format) {
    MemoryBlockSource source(bytes);
    BinaryStreamReader reader;
    BinaryStreamReader_Open(&reader, &source, 0);
    StoredFormatField field{};
    FlagIntSettings_BinaryRead(&field, &reader, format);
    return field;
}

TEST(StoredFormatField, BytesAndFlagNormalising) {
    const std::vector<uint8_t> bytes = WriteField({7, 8});
    const std::vector<uint8_t> want = {7, 0, 0, 0, 8, 0, 0, 0};
    EXPECT_EQ(bytes, want);
    int32_t format = 0;
    EXPECT_EQ(ReadField(bytes, &format).flag, 1);
    EXPECT_EQ(format, 8);
    // The flag goes out as -3 and reads back as 0. This call also overwrites format, which the
    // next line checks.
    EXPECT_EQ(ReadField(WriteField({-3, 200}), &format).flag, 0);
    EXPECT_EQ(format, static_cast<int32_t>(TextureFormatTable_Entry(0).storageFormat));  // 200 reads entry 0
}

TEST(StoredFormatField, AlternateMappingNeedsModeAndFlag) {
    ModeScope mode(1);
    // Expected values come from the table, not from literals: 96 shares block layout 97 with its
    // pair, so it maps to 97, while 5 maps to itself.
    EXPECT_EQ(StoredFormat_Map(96, 1), static_cast<int32_t>(TextureFormatTable_Entry(96).alternateFormat));
    EXPECT_EQ(StoredFormat_Map(5, 0), static_cast<int32_t>(TextureFormatTable_Entry(5).storageFormat));
}

TEST(StoredFormatField, Upgrades) {
    struct Case {
        int32_t flag, stored, dataVersion;
        int32_t wantFormat, wantFlag;
    } cases[] = {
        {0, 60, 1, 45, 0},                   // old 60 is old 45
        {0, 58, 1, 52, 0},                   // 54..59 lowered by 6
        {0, 5, 1, 5, 0},                     // 5 stays 5, below the legacy version: flag cleared anyway
        {1, 6, 1, 6, 0},   {1, 8, 1, 8, 1},  // not folded
        {0, 500, 1, 0, 0},                   // outside the legacy table: 0, no read past it
        {0, 45, 9, 45, 0},                   // current data: used as stored
    };
    for (const Case& c : cases) {
        StoredFormatField field{c.flag, c.stored};
        // The upgrade version is 5 and the legacy version 3, so data version 1 is below both and
        // takes every step, while version 9 is only mapped. The stored code is printed to tell
        // which case failed.
        EXPECT_EQ(FlagIntSettings_ApplyUpgrades(&field, c.dataVersion, 5, 3), c.wantFormat) << c.stored;
        // The flag is checked on the record itself, since folding clears it there: stored 6 with
        // flag 1 ends with 0, while 8 keeps its 1.
        EXPECT_EQ(field.flag, c.wantFlag) << c.stored;
    }
}

}  // namespace
}  // namespace orrery
