// A list of names checked in beside a test that may only shrink: the test
// finds the names now, and fails for a name the list does not hold (a new
// fault) and for a listed name no longer found (the list is to be brought
// down to match). With the named environment variable set the list is
// written from what was found instead. Test-only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace orrery {

// The library's source folder (where the lists are kept).
inline std::filesystem::path LibrarySourceDirectory() {
    const char* source = std::getenv("ORRERY_TEST_SOURCE_DIR");
    return source != nullptr ? source : ".";
}

// An entry's line is the entry, then optionally "  # why it stays".
inline std::string CheckedInEntry(const std::string& line) {
    std::string entry = line.substr(0, line.find(" #"));
    while (!entry.empty() && entry.back() == ' ') entry.pop_back();
    return entry;
}

// The list's entries: its non-empty lines that are not comments, without
// their reasons, sorted.
inline std::vector<std::string> CheckedInList(const std::filesystem::path& path) {
    std::vector<std::string> entries;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') entries.push_back(CheckedInEntry(line));
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Compares what was found with the list named in the library folder; with
// `writeVariable` set in the environment the list is written first, under
// the heading.
inline void ExpectCheckedInList(std::vector<std::string> found, const char* fileName, const char* heading,
                                const char* writeVariable, const char* addedMessage, const char* goneMessage) {
    std::sort(found.begin(), found.end());
    const std::filesystem::path path = LibrarySourceDirectory() / fileName;
    if (std::getenv(writeVariable) != nullptr) {
        // Entries that stay keep the reason given on their line.
        std::map<std::string, std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') lines[CheckedInEntry(line)] = line;
        in.close();
        std::ofstream out(path);
        out << "# " << heading << "\n";
        for (const std::string& entry : found) out << (lines.contains(entry) ? lines[entry] : entry) << "\n";
    }
    const std::vector<std::string> listed = CheckedInList(path);
    std::vector<std::string> added, gone;
    std::set_difference(found.begin(), found.end(), listed.begin(), listed.end(), std::back_inserter(added));
    std::set_difference(listed.begin(), listed.end(), found.begin(), found.end(), std::back_inserter(gone));
    EXPECT_EQ(added, std::vector<std::string>{}) << addedMessage;
    EXPECT_EQ(gone, std::vector<std::string>{}) << goneMessage;
}

}  // namespace orrery
