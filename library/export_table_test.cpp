#include "library/export_table.h"

#include <gtest/gtest.h>

#include <string>

#include "services/names/entry_points.h"

namespace orrery {
namespace {

int Probe() { return 42; }

class ExportTableTest : public ::testing::Test {
protected:
    const OrreryExportTable* table = orrery_GetExportTable();
    void TearDown() override { table->shutdown(); }

    std::string Describe() const {
        const size_t length = table->describe(nullptr, 0);
        std::string text(length, '\0');
        EXPECT_EQ(table->describe(text.data(), length + 1), length);
        return text;
    }
};

TEST_F(ExportTableTest, HeaderMatchesThisBuild) {
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tableSize, sizeof(OrreryExportTable));
    EXPECT_EQ(table->tableVersion, ORRERY_EXPORT_TABLE_VERSION);
    EXPECT_STREQ(table->version(), ORRERY_VERSION);
    EXPECT_NE(table->attachScriptRuntime, nullptr);
    EXPECT_NE(table->runFrame, nullptr);
}

TEST_F(ExportTableTest, InitialiseRunsOnceAndShutdownUndoesIt) {
    EXPECT_EQ(table->initialise(nullptr), ORRERY_OK);
    EXPECT_EQ(table->initialise(nullptr), ORRERY_ALREADY_INITIALISED);
    EXPECT_NE(Describe().find("state: initialised"), std::string::npos);

    table->shutdown();
    table->shutdown();  // a second shutdown is harmless
    EXPECT_NE(Describe().find("state: not initialised"), std::string::npos);
    EXPECT_EQ(table->initialise(nullptr), ORRERY_OK);  // and start-up can run again
}

TEST_F(ExportTableTest, FindsRegisteredEntryPointsUntilShutdown) {
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    const size_t atStartup = EntryPoints_Count();
    EXPECT_EQ(table->findEntryPoint("Probe::Call"), nullptr);
    ASSERT_TRUE(EntryPoints_Register("Probe::Call", reinterpret_cast<void*>(&Probe)));
    EXPECT_EQ(table->findEntryPoint("Probe::Call"), reinterpret_cast<void*>(&Probe));
    EXPECT_NE(Describe().find("entry points: " + std::to_string(atStartup + 1) + "\n"), std::string::npos);

    table->shutdown();
    EXPECT_EQ(table->findEntryPoint("Probe::Call"), nullptr);
    EXPECT_EQ(EntryPoints_Count(), 0u);
}

TEST_F(ExportTableTest, DescribeTruncatesLikeSnprintf) {
    const size_t length = table->describe(nullptr, 0);
    ASSERT_GT(length, 8u);
    char small[8];
    EXPECT_EQ(table->describe(small, sizeof small), length);
    EXPECT_EQ(std::string(small), "Orrery ");  // seven characters and the terminator
}

}  // namespace
}  // namespace orrery
