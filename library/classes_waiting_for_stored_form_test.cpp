// Every class a started library registers either is stored (a transfer in
// the class transfer table) or is declared to hold no settings. The classes
// still waiting for their stored form are checked in beside this test
// (classes_waiting_for_stored_form.txt, one name a line); the list may only
// shrink: a new class that says neither fails here, and a class that gains
// its form or its declaration must leave the list. Every class with
// transfer entries writes its stored fields as JSON text through them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "components/grid/grid_data.h"
#include "library/export_table.h"
#include "library/startup.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"
#include "serialize/class_transfer_table.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

std::string ListPath() {
    const char* source = std::getenv("ORRERY_TEST_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/classes_waiting_for_stored_form.txt";
}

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

TEST(ClassesWaitingForStoredFormTest, EveryRegisteredClassIsStoredOrHoldsNoSettingsBeyondTheCheckedInList) {
    std::set<std::string> waiting;
    ForEachRegisteredClass([&](const ClassRecord* record) {
        const bool hasTransfer = ClassTransferTable_Find(record) != nullptr;
        SCOPED_TRACE(record->name);
        // A class cannot both keep settings and say it holds none.
        EXPECT_FALSE(ClassRecord_HoldsNoSettings(record) && (hasTransfer || ClassRecord_IsStored(record)));
        EXPECT_TRUE(hasTransfer || !ClassRecord_IsStored(record)) << "stored without a transfer";
        if (!hasTransfer && !ClassRecord_HoldsNoSettings(record)) waiting.insert(record->name);
    });

    std::ifstream in(ListPath());
    ASSERT_TRUE(in.good()) << ListPath();
    std::set<std::string> listed;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) listed.insert(line);
    for (const std::string& name : waiting)
        EXPECT_TRUE(listed.count(name) != 0)
            << name << " holds settings without a transfer, or says neither; give it a stored form or declare it "
            << "without settings";
    for (const std::string& name : listed)
        EXPECT_TRUE(waiting.count(name) != 0) << name << " is stored or holds no settings now; take it off the list";
}

// Start-up lets through exactly the checked-in list's classes.
TEST(ClassesWaitingForStoredFormTest, StartUpExemptsExactlyTheCheckedInList) {
    std::ifstream in(ListPath());
    ASSERT_TRUE(in.good()) << ListPath();
    std::set<std::string> listed, exempt;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) listed.insert(line);
    for (const char* name : Library_ClassesWaitingForStoredForm()) exempt.insert(name);
    EXPECT_EQ(exempt, listed);
}

// A class declared neither stored nor without settings, or declared stored
// without transfer entries, fails start-up, named in the log; the steps
// already run are undone, so the library starts again once it is declared.
TEST(ClassesWaitingForStoredFormTest, AClassDeclaredNeitherStoredNorWithoutSettingsFailsStartUpNamingIt) {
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

TEST(ClassesWaitingForStoredFormTest, EveryClassWithTransferEntriesWritesItsFieldsAsJson) {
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
