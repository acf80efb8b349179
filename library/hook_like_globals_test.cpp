// Hooks outside the hook registry: a global of the project's own sources
// that holds a function pointer, or a struct with one, and is no HookSlot,
// is a hook the start-up walk cannot see, so nobody proves it is filled in
// a started library or told apart from a host's. Those still outside are
// checked in beside this test (hook_like_globals.txt) and may only shrink:
// a new one fails, and so does a listed one that has joined the registry,
// until the list is brought down to match.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "library/checked_in_list_test_support.h"

namespace orrery {
namespace {

namespace fs = std::filesystem;

struct Source {
    std::string path;  // relative to the project root
    std::string text;
};

std::vector<Source> ProjectSources(const fs::path& root) {
    std::vector<Source> sources;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() &&
            (name == "build" || name == "third_party" || name == "bench" || name.starts_with("."))) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !(name.ends_with(".cpp") || name.ends_with(".h"))) continue;
        // Tests and their supports swap hooks by hand; only the shipped code counts.
        if (name.ends_with("_test.cpp") || name.ends_with("test_support.h") || name.ends_with("_fuzz.cpp")) continue;
        std::ifstream in(it->path());
        std::stringstream text;
        text << in.rdbuf();
        sources.push_back({fs::relative(it->path(), root).string(), text.str()});
    }
    return sources;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The word at the front of s (empty when s does not start with one).
std::string_view Word(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && IsWordChar(s[n])) ++n;
    return s.substr(0, n);
}

// "(*name" with optional spaces: a function pointer's declarator.
bool HasFunctionPointerDeclarator(std::string_view s, std::string* name = nullptr) {
    for (size_t at = s.find('('); at != std::string_view::npos; at = s.find('(', at + 1)) {
        std::string_view rest = Trim(s.substr(at + 1));
        if (rest.empty() || rest.front() != '*') continue;
        const std::string_view named = Trim(rest.substr(1));
        const std::string_view word = Word(named);
        // `(*name)`, not `(*name(...))`: a function returning a function pointer.
        if (word.empty() || !Trim(named.substr(word.size())).starts_with(")")) continue;
        if (name != nullptr) *name = std::string(word);
        return true;
    }
    return false;
}

// Names of function-pointer types: `using Name = R (*)(...)`.
std::set<std::string> FunctionPointerAliases(const std::vector<Source>& sources) {
    std::set<std::string> aliases;
    for (const Source& source : sources) {
        std::istringstream lines(source.text);
        for (std::string line; std::getline(lines, line);) {
            const std::string_view text = Trim(line);
            if (!text.starts_with("using ") || text.find("(*)") == std::string_view::npos) continue;
            const std::string_view name = Word(Trim(text.substr(6)));
            if (!name.empty()) aliases.insert(std::string(name));
        }
    }
    return aliases;
}

// Structs and classes with a member that is a function pointer (by its
// declarator or by an alias), bodies matched by their braces.
std::set<std::string> TypesHoldingFunctionPointers(const std::vector<Source>& sources,
                                                   const std::set<std::string>& aliases) {
    std::set<std::string> types;
    for (const Source& source : sources) {
        const std::string& t = source.text;
        for (const char* keyword : {"struct ", "class "}) {
            for (size_t at = t.find(keyword); at != std::string::npos; at = t.find(keyword, at + 1)) {
                if (at > 0 && IsWordChar(t[at - 1])) continue;
                const std::string_view name = Word(std::string_view(t).substr(at + std::strlen(keyword)));
                if (name.empty()) continue;
                const size_t open = t.find_first_of("{;(", at);
                if (open == std::string::npos || t[open] != '{') continue;
                size_t close = open + 1;
                for (int depth = 1; close < t.size() && depth > 0; ++close)
                    depth += t[close] == '{' ? 1 : t[close] == '}' ? -1 : 0;
                std::istringstream members(t.substr(open + 1, close - open - 2));
                bool holds = false;
                for (std::string line; !holds && std::getline(members, line);) {
                    const std::string_view member = Trim(line);
                    if (member.starts_with("//") || member.starts_with("using ") || member.starts_with("static ") ||
                        member.starts_with("friend ") || member.starts_with("virtual ") ||
                        member.starts_with("template"))
                        continue;
                    holds = HasFunctionPointerDeclarator(member) && member.find("operator") == std::string_view::npos;
                    if (!holds) {
                        const std::string_view typed = member.starts_with("const ") ? member.substr(6) : member;
                        const std::string_view first = Word(typed);
                        const std::string_view after = Trim(typed.substr(first.size()));
                        holds = !first.empty() && aliases.contains(std::string(first)) && !after.empty() &&
                                IsWordChar(after.front());
                    }
                }
                if (holds) types.insert(std::string(name));
            }
        }
    }
    return types;
}

// Namespace-scope definitions of mutable globals whose type holds a hook:
// "path: name".
std::vector<std::string> HookLikeGlobals(const std::vector<Source>& sources) {
    const std::set<std::string> aliases = FunctionPointerAliases(sources);
    const std::set<std::string> holders = TypesHoldingFunctionPointers(sources, aliases);
    std::vector<std::string> found;
    for (const Source& source : sources) {
        std::istringstream lines(source.text);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || !IsWordChar(line[0])) continue;  // namespace scope is not indented here
            std::string_view text = Trim(line);
            for (const char* skip : {"static ", "inline ", "thread_local "})
                if (text.starts_with(skip)) text.remove_prefix(std::strlen(skip));
            const std::string_view type = Word(text);
            if (type.empty() || type == "const" || type == "constexpr" || type == "extern" || type == "using" ||
                type == "typedef" || type == "template" || type == "return" || type == "namespace" ||
                type == "struct" || type == "class" || type == "enum" || type == "HookSlot")
                continue;
            // `R (*name)(...)`: the line's first parenthesis opens the
            // declarator (in a function's declaration it opens the parameters).
            const size_t paren = text.find('(');
            std::string name;
            if (paren != std::string_view::npos && Trim(text.substr(paren + 1)).starts_with("*") &&
                HasFunctionPointerDeclarator(text.substr(paren), &name)) {
                if (text.ends_with(";") || text.find("= [") != std::string_view::npos) found.push_back(source.path + ": " + name);
                continue;
            }
            if (!text.ends_with(";")) continue;
            if (!aliases.contains(std::string(type)) && !holders.contains(std::string(type))) continue;
            std::string_view rest = Trim(text.substr(type.size()));
            if (rest.starts_with("*")) continue;  // a pointer to an object, not the hooks themselves
            const std::string_view variable = Word(rest);
            if (variable.empty() || variable.starts_with("k")) continue;
            const std::string_view after = Trim(rest.substr(variable.size()));
            if (after.empty() || (after.front() != ';' && after.front() != '=' && after.front() != '{')) continue;
            found.push_back(source.path + ": " + std::string(variable));
        }
    }
    return found;
}

TEST(HookLikeGlobalsTest, TheGlobalsHoldingHooksOutsideTheRegistryAreTheCheckedInListAndNoMore) {
    const fs::path root = LibrarySourceDirectory().parent_path();
    const std::vector<Source> sources = ProjectSources(root);
    ASSERT_GT(sources.size(), 100u) << "no sources found under " << root;
    ExpectCheckedInList(HookLikeGlobals(sources), "hook_like_globals.txt",
                        "Globals of the shipped code holding function pointers outside the hook registry: hooks "
                        "still to join it, and, each with its reason after \" #\", globals that are no hook (the "
                        "host's configuration, handler registrations, an attached runtime's own table).",
                        "ORRERY_WRITE_HOOK_LIKE_GLOBALS", "hooks outside the registry that the list does not allow",
                        "these are boundaries of the registry now: take them off the list");
}

}  // namespace
}  // namespace orrery
