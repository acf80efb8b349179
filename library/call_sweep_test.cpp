// Every registered entry point, called by name through the export table's
// callEntryPoint on a started library the way a script can call it, each
// call in a child process of its own: with a null target (the first argument
// null, whatever it is: an object, or the address of the record or native
// object the call works on; every other argument null or empty), with an
// empty target (a first address that points at a zeroed record: a handle
// record holding no object, a default value, or no live object of a kind
// scripts hold by address) and with a destroyed object as its target: the
// wrapper of a destroyed engine object, or for a kind scripts hold by
// address, the address of a freed block (which the sanitizer build watches).
// A call may return or raise a script error; one that crashes, aborts, stops
// with a sanitizer report or runs longer than five seconds fails the sweep,
// which names the entry point and the argument set. It walks whatever the
// tables registered, so a table added later is held to it too.
//
// The calls that still fail are listed beside this test
// (call_sweep_known_crashes.txt), one "<set> <entry point>" per line; the
// list may only shrink: a failure it does not name fails the test, and so
// does a line whose call no longer fails. A line ending in " sanitizer"
// fails only where a sanitizer watches. ORRERY_WRITE_SWEEP_KNOWN_CRASHES=1
// rewrites the lines of the sets and shards that ran.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "library/export_table.h"
#include "scripting/binding_table.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr auto kCallLimit = std::chrono::seconds(5);
// Each argument set is split in shards, each its own test, so that every
// test stays well inside the test presets' timeout under the sanitizers.
constexpr size_t kShards = 4;
// Room for whatever a pointer argument points at: a record, a string view,
// a handle record, an out value.
constexpr size_t kScratchBytes = 4096;

enum class ArgumentSet { NullTarget, EmptyTarget, DestroyedTarget };

const char* SetName(ArgumentSet set) {
    switch (set) {
        case ArgumentSet::NullTarget:
            return "null-target";
        case ArgumentSet::EmptyTarget:
            return "empty-target";
        case ArgumentSet::DestroyedTarget:
            return "destroyed-target";
    }
    return "?";
}

std::string ListPath() {
    const char* source = std::getenv("ORRERY_TEST_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/call_sweep_known_crashes.txt";
}

struct KnownLine {
    std::string key;  // "<set> <entry point>"
    bool sanitizerOnly;
};

std::vector<KnownLine> ReadKnown() {
    std::vector<KnownLine> lines;
    std::ifstream in(ListPath());
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::string suffix = " sanitizer";
        const bool sanitizerOnly = line.size() > suffix.size() &&
                                   line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
        lines.push_back({sanitizerOnly ? line.substr(0, line.size() - suffix.size()) : line, sanitizerOnly});
    }
    return lines;
}

// One call to make in a child.
struct Call {
    const BindingEntry* entry;
    std::vector<uint64_t> words;
};

// What the sweep saw of one call that did not end well.
struct Failure {
    std::string key;
    std::string what;
};

// What a child wrote: from the first sanitizer report on (its first lines
// say what went wrong), else the end.
std::string Excerpt(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    constexpr size_t kKeep = 1500;
    size_t report = std::string::npos;
    for (const char* marker : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"})
        report = std::min(report, all.find(marker));
    if (report != std::string::npos) {
        const size_t line = all.rfind('\n', report);
        const size_t start = line == std::string::npos ? 0 : line + 1;
        return all.size() - start > kKeep ? all.substr(start, kKeep) + "..." : all.substr(start);
    }
    return all.size() > kKeep ? "..." + all.substr(all.size() - kKeep) : all;
}

class CallSweep : public ::testing::TestWithParam<std::tuple<ArgumentSet, size_t>> {
protected:
    void SetUp() override {
        ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
        host = table->attachScriptRuntime();
        ASSERT_NE(host, nullptr);
        scratch.assign(64 * kScratchBytes / sizeof(uint64_t), 0);
        // The wrapper a script keeps of an entity it destroyed.
        destroyed = host->newObject("GameEntity");
        static const char16_t kName[] = u"gone";
        const ScriptStringView view{kName, 4};
        const uint64_t create[] = {Word(destroyed), Word(&view)};
        ASSERT_EQ(host->callEntryPoint("GameEntity_CreateWithName", create, 2, nullptr, 0), nullptr);
        const uint64_t gone[] = {Word(destroyed)};
        ASSERT_EQ(host->callEntryPoint("Object_DestroyImmediate", gone, 1, nullptr, 0), nullptr);
        ASSERT_EQ(ManagedToNativeObject(static_cast<ScriptObject*>(destroyed)), nullptr);
        // Where an object a script holds by address was: freed, so that the
        // sanitizer build reports any read of it.
        void* block = std::malloc(kScratchBytes);
        ASSERT_NE(block, nullptr);
        freed = Word(block);
        std::free(block);
    }
    void TearDown() override { table->shutdown(); }

    static uint64_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

    // The words of the set for the entry, or false when the set does not
    // apply to it (a destroyed target needs an object as the target, an
    // empty one an address).
    bool Words(const BindingEntry& entry, ArgumentSet set, std::vector<uint64_t>& words) {
        const BindingSignature& signature = *entry.signature;
        words.assign(signature.argumentCount, 0);
        const BindingArgKind first =
            signature.argumentCount > 0 ? signature.kinds[0] : BindingArgKind::Integer;
        const bool objectFirst = first == BindingArgKind::EngineObject ||
                                 first == BindingArgKind::ManagedObject ||
                                 first == BindingArgKind::HeldObject;
        if (set == ArgumentSet::DestroyedTarget && !objectFirst) return false;
        // A zeroed block is a record holding nothing, or no live object of a
        // kind held by address; never a native object.
        if (set == ArgumentSet::EmptyTarget && first != BindingArgKind::Pointer &&
            first != BindingArgKind::HeldObject)
            return false;
        // The first argument is the target (an object, or the address of
        // what the call works on): null, or the destroyed object's wrapper.
        // Every further address is a distinct zeroed block: an empty
        // record, a null string, an empty out-view. The blocks are the
        // child's own copy, so one call's writes reach no other call.
        for (uint32_t i = 1; i < signature.argumentCount; ++i) {
            if (signature.kinds[i] == BindingArgKind::Pointer)
                words[i] = Word(scratch.data() + i * (kScratchBytes / sizeof(uint64_t)));
        }
        if (set == ArgumentSet::DestroyedTarget)
            words[0] = first == BindingArgKind::HeldObject ? freed : Word(destroyed);
        if (set == ArgumentSet::EmptyTarget) words[0] = Word(scratch.data());
        return true;
    }

    // Runs every call in children, a few at a time; returns what failed.
    std::vector<Failure> Sweep(const std::vector<Call>& calls, ArgumentSet set) {
        const size_t workers = std::max<size_t>(2, std::thread::hardware_concurrency() / 2);
        struct Running {
            pid_t pid;
            size_t call;
            std::chrono::steady_clock::time_point started;
            std::string log;
        };
        std::vector<Running> running;
        std::vector<Failure> failures;
        std::vector<std::string> freeLogs;
        for (size_t i = 0; i < workers; ++i)
            freeLogs.push_back(::testing::TempDir() + "call_sweep_" + std::to_string(::getpid()) + "_" +
                               std::to_string(i) + ".log");
        size_t next = 0;
        std::fflush(nullptr);
        while (next < calls.size() || !running.empty()) {
            while (next < calls.size() && running.size() < workers) {
                const std::string log = freeLogs.back();
                freeLogs.pop_back();
                const pid_t pid = ::fork();
                if (pid == 0) RunInChild(calls[next], log);
                if (pid < 0) {
                    ADD_FAILURE() << "fork failed: " << std::strerror(errno);
                    freeLogs.push_back(log);
                    next = calls.size();
                    break;
                }
                running.push_back({pid, next++, std::chrono::steady_clock::now(), log});
            }
            bool reaped = false;
            for (size_t r = 0; r < running.size();) {
                int status = 0;
                const pid_t done = ::waitpid(running[r].pid, &status, WNOHANG);
                const Call& call = calls[running[r].call];
                const std::string key = std::string(SetName(set)) + " " + call.entry->name;
                if (done == 0) {
                    if (std::chrono::steady_clock::now() - running[r].started > kCallLimit) {
                        ::kill(running[r].pid, SIGKILL);
                        ::waitpid(running[r].pid, &status, 0);
                        failures.push_back({key, "ran longer than 5 s"});
                    } else {
                        ++r;
                        continue;
                    }
                } else if (WIFSIGNALED(status)) {
                    failures.push_back({key, std::string("ended by signal ") + strsignal(WTERMSIG(status)) +
                                                 "\n" + Excerpt(running[r].log)});
                } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                    failures.push_back({key, "exited with status " + std::to_string(WEXITSTATUS(status)) +
                                                 "\n" + Excerpt(running[r].log)});
                }
                freeLogs.push_back(running[r].log);
                running.erase(running.begin() + static_cast<ptrdiff_t>(r));
                reaped = true;
            }
            if (!reaped && !running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const std::string& log : freeLogs) std::remove(log.c_str());
        return failures;
    }

    [[noreturn]] void RunInChild(const Call& call, const std::string& log) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        alignas(64) unsigned char result[1024] = {};
        const uint32_t resultSize = call.entry->signature->resultSize;
        host->callEntryPoint(call.entry->name, call.words.data(), call.words.size(),
                             resultSize != 0 ? result : nullptr, resultSize);
        std::fflush(nullptr);
        ::_exit(0);
    }

    const OrreryExportTable* table = orrery_GetExportTable();
    const OrreryScriptHost* host = nullptr;
    void* destroyed = nullptr;
    uint64_t freed = 0;
    std::vector<uint64_t> scratch;
};

TEST_P(CallSweep, NoCallEndsTheProcessOrHangs) {
    const auto [set, shard] = GetParam();
    // The calls of this shard: every name once, as the runtime sees it.
    std::vector<Call> calls;
    std::set<std::string> swept;
    size_t index = 0;
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t) {
        for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
            if (BindingTable_FindRegistered(entry.name) != &entry) continue;
            if (index++ % kShards != shard) continue;
            ASSERT_LE(entry.signature->resultSize, 1024u) << entry.name;
            Call call{&entry, {}};
            if (!Words(entry, set, call.words)) continue;
            swept.insert(std::string(SetName(set)) + " " + entry.name);
            calls.push_back(std::move(call));
        }
    }
    ASSERT_FALSE(calls.empty());
    const std::vector<Failure> failures = Sweep(calls, set);

    std::map<std::string, bool> known;  // key -> sanitizer only
    for (const KnownLine& line : ReadKnown())
        if (swept.count(line.key) != 0) known[line.key] = line.sanitizerOnly;
    std::set<std::string> failed;
    for (const Failure& failure : failures) failed.insert(failure.key);

    if (std::getenv("ORRERY_WRITE_SWEEP_KNOWN_CRASHES") != nullptr) {
        // Keeps every other shard's lines and this build's view of this one's.
        std::vector<KnownLine> kept;
        for (const KnownLine& line : ReadKnown()) {
            if (swept.count(line.key) == 0) {
                kept.push_back(line);
            } else if (failed.count(line.key) == 0 && line.sanitizerOnly && !kSanitized) {
                kept.push_back(line);  // seen only where a sanitizer watches
            }
        }
        for (const std::string& key : failed) {
            const auto it = known.find(key);
            kept.push_back({key, it != known.end() ? it->second : kSanitized});
        }
        std::sort(kept.begin(), kept.end(),
                  [](const KnownLine& a, const KnownLine& b) { return a.key < b.key; });
        std::ofstream out(ListPath());
        out << "# Calls of the call sweep (call_sweep_test.cpp) that still crash, abort or hang: "
               "\"<set> <entry point>\",\n# \" sanitizer\" when seen only under a sanitizer. "
               "Mend an entry point, then take its line out.\n";
        for (const KnownLine& line : kept)
            out << line.key << (line.sanitizerOnly ? " sanitizer" : "") << '\n';
        GTEST_SKIP() << "wrote " << ListPath();
    }

    for (const Failure& failure : failures)
        if (known.count(failure.key) == 0) ADD_FAILURE() << failure.key << ": " << failure.what;
    for (const auto& [key, sanitizerOnly] : known) {
        if (sanitizerOnly && !kSanitized) continue;
        EXPECT_TRUE(failed.count(key) != 0) << key << " no longer fails: take its line out of " << ListPath();
    }
    RecordProperty("calls", static_cast<int>(calls.size()));
    RecordProperty("known", static_cast<int>(known.size()));
}

std::string ShardName(const ::testing::TestParamInfo<std::tuple<ArgumentSet, size_t>>& info) {
    const ArgumentSet set = std::get<0>(info.param);
    const std::string name = set == ArgumentSet::NullTarget    ? "NullTarget"
                             : set == ArgumentSet::EmptyTarget ? "EmptyTarget"
                                                               : "DestroyedTarget";
    return name + "_" + std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryEntryPoint, CallSweep,
                         ::testing::Combine(::testing::Values(ArgumentSet::NullTarget,
                                                              ArgumentSet::EmptyTarget,
                                                              ArgumentSet::DestroyedTarget),
                                            ::testing::Range<size_t>(0, kShards)),
                         ShardName);

}  // namespace
}  // namespace orrery
