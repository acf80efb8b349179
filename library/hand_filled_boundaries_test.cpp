// The hooks that only tests fill: a boundary field that start-up leaves
// empty while some test swaps in hooks for that boundary is a path that runs
// in tests and is skipped in the library a host starts. The list of them is
// checked in beside this test (hand_filled_boundaries.txt) and may only
// shrink: a new entry fails, and so does an entry start-up now fills, until
// the list is brought down to match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
// GCC 12 warns, under the sanitizer build's flags, of a member of std::regex's
// own matcher state that it cannot see set; the warning is in the library's
// header, not here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/checked_in_list_test_support.h"
#include "library/export_table.h"
#include "scripting/script_runtime_api.h"
#include "services/hooks/hook_registry.h"

namespace orrery {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsTestSource(const std::string& name) {
    const auto endsWith = [&](const std::string& suffix) {
        return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return endsWith("_test.cpp") || endsWith("test_support.h");
}

// The boundaries the project's tests fill: a ScopedHooks over the boundary
// (named by its struct or by its slot) or an install with hooks of its own.
std::set<std::string> BoundariesTestsFill(const fs::path& root) {
    std::vector<fs::path> tests, sources;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == "build" || name.starts_with("."))) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        if (IsTestSource(name))
            tests.push_back(it->path());
        else if (name.ends_with(".cpp"))
            sources.push_back(it->path());
    }
    // Slot and install prefix of every boundary, from its definition.
    std::map<std::string, std::string> bySlot, byPrefix;
    const std::regex definition(R"(ORRERY_HOOK_SLOT\(\s*(\w+)\s*,\s*(\w+)\s*,\s*(\w+))");
    for (const fs::path& path : sources) {
        const std::string text = ReadFile(path);
        for (std::sregex_iterator m(text.begin(), text.end(), definition), end; m != end; ++m) {
            bySlot[(*m)[2]] = (*m)[1];
            byPrefix[(*m)[3]] = (*m)[1];
        }
    }
    std::set<std::string> filled;
    const std::regex scopedByType(R"(ScopedHooks<\s*(\w+)\s*>)");
    const std::regex scopedBySlot(R"(ScopedHooks\s+\w+\s*[({]\s*(\w+))");
    const std::regex install(R"((\w+)_InstallHooks\(\s*([^)\s]))");
    for (const fs::path& path : tests) {
        const std::string text = ReadFile(path);
        for (std::sregex_iterator m(text.begin(), text.end(), scopedByType), end; m != end; ++m)
            filled.insert((*m)[1]);
        for (std::sregex_iterator m(text.begin(), text.end(), scopedBySlot), end; m != end; ++m)
            if (auto found = bySlot.find((*m)[1]); found != bySlot.end()) filled.insert(found->second);
        for (std::sregex_iterator m(text.begin(), text.end(), install), end; m != end; ++m) {
            const std::string argument = (*m)[2];
            if (argument == "{" && text.compare(m->position(2), 2, "{}") == 0) continue;
            if (auto found = byPrefix.find((*m)[1]); found != byPrefix.end()) filled.insert(found->second);
        }
    }
    return filled;
}

TEST(HandFilledBoundariesTest, TheFieldsOnlyTestsFillAreTheCheckedInListAndNoMore) {
    const fs::path library = LibrarySourceDirectory();
    const std::set<std::string> filledByTests = BoundariesTestsFill(library.parent_path());
    ASSERT_FALSE(filledByTests.empty()) << "no test sources found under " << library.parent_path();

    const OrreryExportTable* table = orrery_GetExportTable();
    ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
    std::vector<std::string> found;
    for (const HookBoundary* b = HookRegistry_First(); b != nullptr; b = b->Next()) {
        if (!filledByTests.contains(b->Name())) continue;
        for (const HookField& field : b->Fields())
            if (field.hostNote == nullptr && !b->FieldSet(field)) found.push_back(std::string(b->Name()) + "." + field.name);
    }
    table->shutdown();
    g_scriptRuntime.ScriptRuntime_RegisterInternalCall = nullptr;
    ExpectCheckedInList(found, "hand_filled_boundaries.txt",
                        "Boundary fields some test fills by hand while start-up leaves them empty.",
                        "ORRERY_WRITE_HAND_FILLED_LIST", "fields filled only by tests that the list does not allow",
                        "start-up fills these now: take them off the list");
}

}  // namespace
}  // namespace orrery
