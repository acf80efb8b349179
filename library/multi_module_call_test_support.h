// Fixture for the multi-module component's property entry points as scripts
// call them on a started library: a component on a managed entity reached
// through a managed accessor, with the component's engine side and the
// change-tracking service recording what they see, in order: "sync0",
// "sync1", "dirty", "dispatch", "live", "main", "mode", "apply". Test-only.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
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

    ScriptObject* Component(ScriptObject* entity) {
        return Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("MultiModuleComponent"));
    }
    MultiModuleComponent* Native() {
        return static_cast<MultiModuleComponent*>(ManagedToNativeObject(accessor.component));
    }
    // The events of one call, recorded from a clean list.
    template <class R = void, class... Args>
    Events EventsOf(const std::string& name, Args... arguments) {
        events.clear();
        Call<R>(name.c_str(), &accessor, arguments...);
        return events;
    }

    // Every entry point of a table through an accessor that names nothing and
    // through a wrapper that lost its native object: getters answer their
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
        for (ScriptObject* wrapper : {static_cast<ScriptObject*>(nullptr), orphan}) {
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
