// Every class a started library registers either is stored (a transfer in
// the class transfer table) or is declared to hold no settings, start-up
// refuses a class that says neither, and every class with transfer entries
// writes its stored fields as JSON text through them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "components/grid/grid_data.h"
#include "library/export_table.h"
#include "library/startup.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"
#include "serialize/transfer/class_transfer_table.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

// Each class a started library registers, then the library is shut down.
void ForEachRegisteredClass(const std::function<void(const ClassRecord*)>& visit) {
    const OrreryExportTable* table = orrery_GetExportTable();
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    ASSERT_NE(registry, nullptr);
    for (uint32_t i = 0; i < registry->table->classCount; ++i)
        if (const ClassRecord* record = registry->table->records[i]) visit(record);
    table->shutdown();
}

TEST(ClassSettingsDeclarationTest, EveryRegisteredClassIsStoredOrHoldsNoSettings) {
    ForEachRegisteredClass([&](const ClassRecord* record) {
        const bool hasTransfer = ClassTransferTable_Find(record) != nullptr;
        SCOPED_TRACE(record->name);
        // A class cannot both keep settings and say it holds none.
        EXPECT_FALSE(ClassRecord_HoldsNoSettings(record) && (hasTransfer || ClassRecord_IsStored(record)));
        EXPECT_TRUE(hasTransfer || !ClassRecord_IsStored(record)) << "stored without a transfer";
        EXPECT_TRUE(hasTransfer || ClassRecord_HoldsNoSettings(record))
            << record->name << " holds settings without a transfer, or says neither; give it a stored form or "
            << "declare it without settings";
    });
}

// A class declared neither stored nor without settings, or declared stored
// without transfer entries, fails start-up, named in the log; the steps
// already run are undone, so the library starts again once it is declared.
TEST(ClassSettingsDeclarationTest, AClassDeclaredNeitherStoredNorWithoutSettingsFailsStartUpNamingIt) {
    const struct Case {
        uint8_t flags;
        const char* message;
    } kCases[] = {
        {kClassPlain, "Engine class 'GridDerivedObject' is declared neither stored nor without settings"},
        {kClassStored, "Engine class 'GridDerivedObject' is declared stored but has no transfer entries"},
    };
    const OrreryExportTable* table = orrery_GetExportTable();
    ClassRecord* record = GridDerivedObject_Class();
    const uint8_t declared = record->settings[0];
    ASSERT_EQ(declared, kClassNoSettings);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        record->settings[0] = c.flags;
        {
            LogCapture reports;
            EXPECT_EQ(table->initialise(nullptr), ORRERY_STARTUP_FAILED);
            EXPECT_TRUE(reports.Contains(c.message));
        }
        record->settings[0] = declared;
        ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
        table->shutdown();
    }
}

TEST(ClassSettingsDeclarationTest, EveryClassWithTransferEntriesWritesItsFieldsAsJson) {
    ForEachRegisteredClass([&](const ClassRecord* record) {
        const CloneTransferEntries* entries = ClassTransferTable_Find(record);
        EXPECT_TRUE(entries == nullptr || entries->json != nullptr)
            << record->name
            << " has transfer entries but its JSON text is \"{}\"; give its entries the JSON writer over its "
               "one transfer";
    });
}

}  // namespace
}  // namespace orrery
