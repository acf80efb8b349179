// Fixture for the multi-module component's property entry points as scripts
// call them on a started library: a component on a managed entity reached
// through a managed accessor, with the component's engine side and the
// change-tracking service recording what they see, in order: "sync0",
// "sync1", "dirty", "dispatch", "live", "main", "mode", "apply". Test-only.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bindings/components/multi_module/module_binding_frame.h"
#include "components/multi_module_component.h"
#include "library/script_call_test_support.h"
#include "objects/identity/change_notification.h"
#include "scripting/native_object_wrapper.h"
#include "services/hooks/change_tracking.h"

namespace orrery {

inline std::vector<std::string>* g_moduleEvents = nullptr;
inline bool g_moduleLive = true;
inline MultiModuleComponent* g_moduleApplied = nullptr;
inline uint32_t g_moduleFlags = 0;

inline void ModuleEvent(const char* what) { g_moduleEvents->push_back(what); }

// The names scripts call a block's entry points by: block "05" and
// "AddObject" name "Orrery.MultiModuleComponent.Module05::AddObject".
inline std::string ModuleEntry(std::string_view block, std::string_view name) {
    return std::string("Orrery.MultiModuleComponent.Module").append(block).append("::").append(name);
}

class MultiModuleCallTest : public ScriptCallTest {
protected:
    using Events = std::vector<std::string>;

    void SetUp() override {
        ScriptCallTest::SetUp();
        g_moduleEvents = &events;
        g_moduleLive = true;
        g_moduleFlags = kChangeFlagTracked;
        MultiModuleEngine& hooks = engine.Edit();
        hooks.sync = [](MultiModuleComponent*, int32_t argument) {
            ModuleEvent(argument == 0 ? "sync0" : "sync1");
        };
        hooks.checkLive = [](MultiModuleComponent*) {
            ModuleEvent("live");
            return g_moduleLive;
        };
        hooks.mainValueChanged = [](MultiModuleComponent*) { ModuleEvent("main"); };
        hooks.modeHook = [](MultiModuleComponent*) { ModuleEvent("mode"); };
        hooks.hierarchyApply = [](MultiModuleComponent* target, bool) {
            g_moduleApplied = target;
            ModuleEvent("apply");
        };
        tracking.Edit() = {[](void*) { return &g_moduleFlags; },
                           [](void*, uint32_t) { ModuleEvent("dirty"); },
                           [](void*, uint32_t) { ModuleEvent("dispatch"); }, nullptr, nullptr};
        ScriptSlot_Store(&accessor.component, Component(NewEntity(u"lamp")));
    }
    void TearDown() override {
        ChangeTrackingEnabled = 0;
        g_moduleEvents = nullptr;
        ScriptSlot_Store(&accessor.component, nullptr);
        ScriptCallTest::TearDown();
    }

    // A block's property accessors by the names scripts call them by.
    static std::string Get(std::string_view block, std::string_view property) {
        return ModuleEntry(block, std::string("get_").append(property));
    }
    static std::string Set(std::string_view block, std::string_view property) {
        return ModuleEntry(block, std::string("set_").append(property));
    }
    // What the block's getter reads back once its setter took the value.
    template <class T>
    T SetThenGet(std::string_view block, std::string_view property, T given) {
        Call<void>(Set(block, property).c_str(), &accessor, given);
        return Call<T>(Get(block, property).c_str(), &accessor);
    }
    // A table of values given to a block's property and what it keeps.
    template <class T>
    struct StoredCase {
        const char* block;
        const char* property;
        T given;
        T stored;
    };
    template <class T, size_t N>
    void ExpectStored(const StoredCase<T> (&cases)[N]) {
        for (const StoredCase<T>& c : cases)
            EXPECT_EQ(SetThenGet(c.block, c.property, c.given), c.stored)
                << c.block << " " << c.property << " " << c.given;
    }

    ScriptObject* Component(ScriptObject* entity) {
        return Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("MultiModuleComponent"));
    }
    MultiModuleComponent* Native() {
        return static_cast<MultiModuleComponent*>(ManagedToNativeObject(accessor.component));
    }
    MultiModuleSettings& Settings() { return *Native()->settings; }
    // A wrapper whose entity is already destroyed, kept for the test: what a
    // script still holds after the object went.
    ScriptObject* DestroyedEntity() {
        ScriptObject* entity = runtime->Keep(NewEntity(u"gone"));
        Call<void>("Object_DestroyImmediate", entity);
        return entity;
    }
    // The events of one call, recorded from a clean list.
    template <class R = void, class... Args>
    Events EventsOf(const std::string& name, Args... arguments) {
        events.clear();
        Call<R>(name.c_str(), &accessor, arguments...);
        return events;
    }

    // One step of a random operation sequence over a block's object list:
    // the operation, an object that is one of `listed`, null or `destroyed`,
    // and an index from `below` under the list to `past` - 1 beyond its end.
    struct ListStep {
        int operation;
        ScriptObject* object;
        bool resolves;  // one of the listed objects
        uint32_t id;    // its id; 0 for null or destroyed
        int32_t index;
    };
    static ListStep RandomListStep(std::mt19937& random, int operations,
                                   std::span<ScriptObject* const> listed, ScriptObject* destroyed,
                                   size_t count, int32_t below = 1, int32_t past = 2) {
        ListStep step{};
        step.operation = static_cast<int>(random() % static_cast<uint32_t>(operations));
        const size_t pick = random() % (listed.size() + 2);
        step.resolves = pick < listed.size();
        step.object = step.resolves ? listed[pick] : pick == listed.size() ? nullptr : destroyed;
        step.id = step.resolves ? static_cast<uint32_t>(ManagedWrapper_ToInstanceId(step.object)) : 0;
        step.index = static_cast<int32_t>(random() % (count + static_cast<size_t>(below + past))) - below;
        return step;
    }

    // One step's call through the accessor: it raises exactly when
    // `succeeds` is false. Answers `succeeds`, so that the test's model
    // follows what the call should have done.
    template <class... Args>
    bool StepSucceeds(bool succeeds, int step, const std::string& name, Args... arguments) {
        const std::string raised = RaisedClass(name.c_str(), &accessor, arguments...);
        EXPECT_EQ(raised.empty(), succeeds) << name << " step " << step << " " << raised;
        return succeeds;
    }

    // Every entry point of a table through an accessor that names nothing,
    // through a wrapper that lost its native object and through each word
    // that names no live component wrapper (a collected object, a string, an
    // address no object has, ...: an accessor is script data): getters answer their
    // default (nonZero names those answering something else) and leave the
    // accessor null; setters raise the null-reference error once the accessor
    // is rewritten. Entry points named in raising answer as setters do.
    struct NullDefault {
        const char* name;
        int32_t value;
    };
    void ExpectNullComponentAnswers(BindingTable table, std::span<const NullDefault> nonZero,
                                    std::span<const char* const> raising = {}) {
        ScriptObject* orphan = nullptr;
        ScriptSlot_Store(&orphan, static_cast<ScriptObject*>(host->newObject("MultiModuleComponent")));
        ASSERT_EQ(ManagedToNativeObject(orphan), nullptr);
        std::vector<ForgedReference> words = ForgedReferences();
        words.push_back({"null", nullptr, false});
        words.push_back({"a wrapper without its object", orphan, true});
        words.push_back({"another class's wrapper", runtime->Keep(NewEntity(u"not a component")), true});
        for (const auto& [what, wrapper, live] : words) {
            SCOPED_TRACE(what);
            for (const BindingEntry& entry : table) {
                ModuleAccessor missing{};
                ScriptSlot_Store(&missing.component, wrapper);
                alignas(16) unsigned char value[64] = {};
                uint64_t arguments[4] = {reinterpret_cast<uintptr_t>(&missing)};
                for (uint32_t i = 1; i < entry.signature->argumentCount && i < 4; ++i) {
                    const BindingArgKind kind = entry.signature->kinds[i];
                    arguments[i] = kind == BindingArgKind::Pointer || kind == BindingArgKind::Value
                                       ? reinterpret_cast<uintptr_t>(value)
                                       : 0;
                }
                alignas(16) unsigned char result[16] = {};
                ScriptObject* exception =
                    runtime
                        ->CallByName(entry.name,
                                     std::span<const uint64_t>(arguments, entry.signature->argumentCount),
                                     result, entry.signature->resultSize)
                        .exception;
                bool raises = std::strstr(entry.name, "::set_") != nullptr;
                for (const char* name : raising) raises = raises || std::strstr(entry.name, name) != nullptr;
                EXPECT_EQ(exception != nullptr, raises) << entry.name;
                if (exception != nullptr) {
                    EXPECT_EQ(StandInRuntime::ClassName(exception->klass), "System.NullReferenceException")
                        << entry.name;
                }
                EXPECT_EQ(missing.component, nullptr) << entry.name;
                if (raises) continue;
                int32_t expected = 0;
                for (const NullDefault& d : nonZero)
                    if (std::strstr(entry.name, d.name) != nullptr) expected = d.value;
                int32_t answer = 0;
                std::memcpy(&answer, result, sizeof answer);
                void* pointer = nullptr;
                std::memcpy(&pointer, result, sizeof pointer);
                switch (entry.signature->resultSize) {
                    case 4:
                        EXPECT_EQ(answer, expected) << entry.name;
                        break;
                    case 1:
                        EXPECT_EQ(result[0], expected) << entry.name;
                        break;
                    case 8:
                        EXPECT_EQ(pointer, nullptr) << entry.name;
                        break;
                    default:
                        break;
                }
            }
        }
        ScriptSlot_Store(&orphan, nullptr);
    }

    ScopedHooks<MultiModuleEngine> engine{g_multiModuleEngine, MultiModuleEngine{}};
    ScopedHooks<ChangeTrackingHooks> tracking{g_changeTrackingHooks, ChangeTrackingHooks{}};
    Events events;
    ModuleAccessor accessor{};
};

}  // namespace orrery
