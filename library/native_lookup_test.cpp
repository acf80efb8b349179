/*
 * Checks that a function registered by name can be found through the exported lookup after
 * initialise, and no longer after shutdown.
 */
#include <gtest/gtest.h>

#include "core/ref_string.h"
#include "library/export_table.h"
#include "objects/native_call_table.h"
#include "services/log_report.h"

namespace orrery {
namespace {

int Scaled(int v) { return 10 * v; }

TEST(NativeLookupTest, TheExportLookupAnswersFromTheNativeFunctionTable) {
  const OrreryExportTable* table = orrery_GetExportTable();
  ASSERT_EQ(table->initialise(), ORRERY_OK);
  EXPECT_NE(g_InternedStringTable, nullptr);
  NativeCall_Register("Orrery.Library::Scaled", reinterpret_cast<void*>(&Scaled));
  EXPECT_EQ(table->findEntryPoint("Orrery.Library::Scaled"), reinterpret_cast<void*>(&Scaled));
  // This name is found without the test registering it, so start-up has put it in the table.
  EXPECT_EQ(table->findEntryPoint(kNativeCallForwardName), reinterpret_cast<void*>(&NativeCall_ForwardWithHandle));
  {
    LogCapture log;
    EXPECT_EQ(table->findEntryPoint("Orrery.Library::Unknown"), nullptr);
    EXPECT_TRUE(log.Contains("Orrery.Library::Unknown"));
  }
  table->shutdown();
  // Shutdown also clears the interned string table, and the same lookup now answers null.
  EXPECT_EQ(g_InternedStringTable, nullptr);
  EXPECT_EQ(table->findEntryPoint("Orrery.Library::Scaled"), nullptr);
}

}  // namespace
}  // namespace orrery
