#include "library/export_table.h"

#include <gtest/gtest.h>

#include <string>

#include "bindings/script1/event_record_entries.h"
#include "bindings/script1/event_service_accessors.h"
#include "bindings/script1/event_service_entries.h"
#include "bindings/script1/script1_bindings.h"
#include "bindings/script1/transfer_request_entries.h"
#include "bindings/script1/typed_value_entries.h"
#include "bindings/script4/script4_bindings.h"
#include "bindings/script4/settings_bindings.h"
#include "bindings/script7/script7_bindings.h"
#include "scripting/marshal_test/marshal_test_registration.h"
#include "scripting/named_string_table.h"
#include "services/entry_points.h"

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
}

TEST_F(ExportTableTest, InitialiseRunsOnceAndShutdownUndoesIt) {
  EXPECT_EQ(table->initialise(), ORRERY_OK);
  EXPECT_EQ(table->initialise(), ORRERY_ALREADY_INITIALISED);
  EXPECT_NE(Describe().find("state: initialised"), std::string::npos);

  table->shutdown();
  table->shutdown();  // a second shutdown is harmless
  EXPECT_NE(Describe().find("state: not initialised"), std::string::npos);
  EXPECT_EQ(table->initialise(), ORRERY_OK);  // and start-up can run again
}

TEST_F(ExportTableTest, FindsRegisteredEntryPointsUntilShutdown) {
  ASSERT_EQ(table->initialise(), ORRERY_OK);
  const size_t atStartup = EntryPoints_Count();
  EXPECT_EQ(table->findEntryPoint("Probe::Call"), nullptr);
  ASSERT_TRUE(EntryPoints_Register("Probe::Call", reinterpret_cast<void*>(&Probe)));
  EXPECT_EQ(table->findEntryPoint("Probe::Call"), reinterpret_cast<void*>(&Probe));
  EXPECT_NE(Describe().find("entry points: " + std::to_string(atStartup + 1) + "\n"), std::string::npos);

  table->shutdown();
  EXPECT_EQ(table->findEntryPoint("Probe::Call"), nullptr);
  EXPECT_EQ(EntryPoints_Count(), 0u);
}

// Start-up publishes every binding table through the binding hooks, in one
// fixed order: each name of each table resolves by name, to its function.
TEST_F(ExportTableTest, StartupRegistersEveryBindingTableInOrder) {
  ASSERT_EQ(table->initialise(), ORRERY_OK);
  const BindingTable tables[] = {MarshalTest_Bindings(),      NamedStringTable_Bindings(),
                                 EventRecord_Bindings(),       EventService_Bindings(),
                                 EventServiceAccessors_Bindings(), TypedValueEntries_Bindings(),
                                 TransferRequestEntries_Bindings(), Settings_Bindings(),
                                 BindingsScript1_Bindings(),   BindingsScript4_Bindings(),
                                 BindingsScript7_Bindings()};
  size_t index = 0;
  for (const BindingTable& bindings : tables) {
    ASSERT_FALSE(bindings.empty());
    for (const BindingEntry& entry : bindings) {
      EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
      EXPECT_STREQ(EntryPoints_NameAt(index++), entry.name);
    }
  }
  EXPECT_EQ(EntryPoints_Count(), index);
  EXPECT_NE(table->findEntryPoint("EventRecord_Create"), nullptr);
  EXPECT_NE(table->findEntryPoint("Orrery.GlobalSettings::get_captureEnabled"), nullptr);
  EXPECT_NE(table->findEntryPoint("Orrery.MarshalTest::CheckInt42"), nullptr);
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
