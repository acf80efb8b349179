// The entry points a started library registers, compared line by line with
// the list checked in beside the registration code (registered_entry_points.txt):
// each table's lines in registration order, with the parameter kinds and the
// result size scripts call them by ('e' an engine object; a first 'e' is the
// target, refused before the call when null or destroyed unless the line
// says its target may be null; 'h' an object scripts hold as a plain address, taken only while
// it is live; 'p' a record or out address, refused before the call when null
// unless the line names its index after "null address"). A binding moved,
// renamed or dropped
// shows here as a changed line; after a deliberate change, regenerate the
// list with ORRERY_WRITE_ENTRY_POINT_LIST=1 and review the difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "library/export_table.h"
#include "scripting/binding_table.h"

namespace orrery {
namespace {

char KindLetter(BindingArgKind kind) {
    switch (kind) {
        case BindingArgKind::Integer: return 'i';
        case BindingArgKind::Floating: return 'f';
        case BindingArgKind::ManagedObject: return 'o';
        case BindingArgKind::Pointer: return 'p';
        case BindingArgKind::Value: return 'v';
        case BindingArgKind::EngineObject: return 'e';
        case BindingArgKind::HeldObject: return 'h';
    }
    return '?';
}

// "name (kinds) -> result size", one per registered line.
std::vector<std::string> RegisteredLines() {
    std::vector<std::string> lines;
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t) {
        for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
            std::string line = entry.name;
            line += " (";
            for (uint32_t a = 0; a < entry.signature->argumentCount; ++a) line += KindLetter(entry.signature->kinds[a]);
            line += ") -> " + std::to_string(entry.signature->resultSize);
            // An engine-object target the call path passes on when it is null.
            if (entry.signature->targetMayBeNull) line += " null target";
            // The record or out addresses the call path passes on when null.
            if (entry.signature->addressMayBeNull != 0) {
                line += " null address";
                for (uint32_t a = 0; a < entry.signature->argumentCount; ++a)
                    if ((entry.signature->addressMayBeNull >> a) & 1) line += " " + std::to_string(a);
            }
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::string ListPath() {
    const char* source = std::getenv("ORRERY_TEST_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/registered_entry_points.txt";
}

TEST(RegisteredEntryPointsTest, StartedLibraryRegistersTheCheckedInListInOrder) {
    const OrreryExportTable* table = orrery_GetExportTable();
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    const std::vector<std::string> lines = RegisteredLines();
    table->shutdown();
    ASSERT_FALSE(lines.empty());
    // A name registered twice would resolve to whichever table came last.
    std::set<std::string> names;
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(' '));
        EXPECT_TRUE(names.insert(name).second) << name << " is registered twice";
    }

    if (std::getenv("ORRERY_WRITE_ENTRY_POINT_LIST") != nullptr) {
        std::ofstream out(ListPath());
        for (const std::string& line : lines) out << line << '\n';
        GTEST_SKIP() << "wrote " << ListPath();
    }
    std::ifstream in(ListPath());
    ASSERT_TRUE(in.good()) << ListPath();
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);

    // The first difference says what moved; the counts say whether any went.
    const size_t common = std::min(lines.size(), expected.size());
    for (size_t i = 0; i < common; ++i)
        ASSERT_EQ(lines[i], expected[i]) << "registered line " << i + 1 << " differs from the checked-in list";
    EXPECT_EQ(lines.size(), expected.size()) << "registered lines against the checked-in list";
}

}  // namespace
}  // namespace orrery
