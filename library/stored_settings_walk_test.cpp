// Every stored component class keeps what its setters write: one is added
// to an entity through the export table, each Set/Get pair its entry points
// register under the class's prefixes (its own name and its bases', with or
// without "Component") is given a value other than the default, and the
// getter reads the same on a copy made with Object_Instantiate, on a
// component read back from the original's content blob, and the JSON text
// of the copy is that of the original. The multi-module component's module
// properties, which take an accessor struct in place of the component, the
// stored classes that are no components (made through their class factory
// and copied on their own) and the settings profile table's static setters
// are walked the same way. A new setter is covered without editing this
// test.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "library/script_call_test_support.h"
#include "objects/entities/component.h"
#include "objects/identity/engine_object.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"
#include "bindings/components/multi_module/module_binding_frame.h"
#include "gfx/registry/settings_profile_table.h"
#include "scripting/binding_table.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// The camera's stored form is its 34 given fields; what else its setters
// write (matrices, the aspect, masks and switches of the run) is set again
// by whoever set it.
constexpr const char* kCameraFormLeavesOut = "the camera's stored form leaves it out";

// A body's pose and motion are the simulation's, not the component's: a
// copy's body starts at rest at its own entity's pose.
constexpr const char* kBodyStateNotSetting = "the body's state, not a setting of the component";

// Values whose class's stored form leaves them out, with the reason. Keyed
// by the setter's name.
const std::map<std::string, const char*> kNotStored = {
    {"Camera_SetAlternateProjection", kCameraFormLeavesOut},
    {"Camera_SetAspect", kCameraFormLeavesOut},
    {"Camera_SetAxis", kCameraFormLeavesOut},
    {"Camera_SetAxisMode", kCameraFormLeavesOut},
    {"Camera_SetCullMatrix", kCameraFormLeavesOut},
    {"Camera_SetEventFlags", kCameraFormLeavesOut},
    {"Camera_SetFlagH", kCameraFormLeavesOut},
    {"Camera_SetFlagK", kCameraFormLeavesOut},
    {"Camera_SetIntegerB", kCameraFormLeavesOut},
    {"Camera_SetIntegerC", kCameraFormLeavesOut},
    {"Camera_SetIntegerI", kCameraFormLeavesOut},
    {"Camera_SetProjectionMatrix", kCameraFormLeavesOut},
    {"Camera_SetViewMatrix", kCameraFormLeavesOut},

    {"BodyComponent2D_SetAngularVelocity", kBodyStateNotSetting},
    {"BodyComponent2D_SetPosition", kBodyStateNotSetting},
    {"BodyComponent2D_SetRotation", kBodyStateNotSetting},
    {"BodyComponent2D_SetTotalForce", kBodyStateNotSetting},
    {"BodyComponent2D_SetTotalTorque", kBodyStateNotSetting},
    {"BodyComponent2D_SetVelocity", kBodyStateNotSetting},
    {"BodyComponent2D_SetVelocityX", kBodyStateNotSetting},
    {"BodyComponent2D_SetVelocityY", kBodyStateNotSetting},
    {"BodyComponent2D_SetLocalCenterOfMass",
     "the custom centre is stored, but the getter reads the body's centre, and a component read back "
     "into no space has no body"},

    {"Renderer_SetFloatValue", "the renderer's base settings leave it out: a run-time value"},
    {"Renderer_SetSwitchC", "the renderer's base settings leave it out: it mirrors a bit of the renderer's record"},
    {"RenderTexture_SetDescriptor",
     "the render texture's stored form holds the size, samples, mips, formats and eight flags of its descriptor"},
    {"RenderTexture_SetFlagBit14", "the render texture's stored form holds eight of its flags, not this one"},
};

// Entry points under a class's prefix that act on another object.
const std::map<std::string, const char*> kOtherTarget = {
    {"Renderer_SetSortOrder", "sets the order of a draw-order group"},
};

// Setters whose record holds an address (a managed array, a text view, an
// object): the walk passes plain records of numbers only, so these are left
// to the tests of their entry points and to the classes' round-trip forms.
// A new setter of such a record is added here.
const std::set<std::string> kManagedRecordSetters = {
    "AudioMaskedSettingsComponent_SetEntriesA", "AudioMaskedSettingsComponent_SetEntriesB",
    "AudioMaskedSettingsComponent_SetEntriesC", "AudioMaskedSettingsComponent_SetEntriesD",
    "MediaPlaybackComponent_SetName",           "RecordArray_Set",
    "SingleCurveComponent_SetCurve",            "ColourSource_SetGradient",
    "ColourSource_SetObjectSource2",            "GridArea_SetSharedSettings",
    "PolygonPathShapeComponent2D_SetPoints",    "ChainedComponent_SetText",
    "RingStrip_SetWidthCurve",                  "RingStrip_SetColorGradient",
    "RingStrip_SetPoints",                      "PointStrip_SetWidthCurve",
    "PointStrip_SetColorGradient",              "PointStrip_SetPoints",
    "StreamTexture_SetName",                    "Camera_SetLayerDistances",
    "PropertySheet_SetEventNameText",
};

// Classes whose components cannot be added on their own, with the reason.
const std::map<std::string, const char*> kNotAddedAlone = {
    {"TransformComponent", "every entity has its transform already; its form is tested by the entity's copies"},
};

constexpr size_t kRecordBytes = 256;

struct Pair {
    std::string setter;
    const BindingEntry* set;
    const BindingEntry* get;
};

// The object the entry point acts on comes first: the native object or its
// managed wrapper.
bool TakesTarget(const BindingSignature* s) {
    return s->argumentCount >= 1 && (s->hasTarget || s->firstIsManagedObject);
}
bool TakesAccessor(const BindingSignature* s) {
    return s->argumentCount >= 1 && s->kinds[0] == BindingArgKind::Pointer;
}

// How a pair moves its value: a scalar the getter returns, or a record the
// setter reads from an address and the getter writes to one or returns.
enum class Shape { Scalar, RecordOut, RecordReturned, Unsupported };

Shape ShapeOf(const Pair& p) {
    const BindingSignature* set = p.set->signature;
    const BindingSignature* get = p.get->signature;
    const bool targets = (TakesTarget(set) && TakesTarget(get)) || (TakesAccessor(set) && TakesAccessor(get));
    if (!targets || set->argumentCount != 2 || set->resultSize != 0)
        return Shape::Unsupported;
    const BindingArgKind value = set->kinds[1];
    if ((value == BindingArgKind::Integer || value == BindingArgKind::Floating) && get->argumentCount == 1 &&
        get->resultSize >= 1 && get->resultSize <= 8)
        return Shape::Scalar;
    if (value == BindingArgKind::Pointer || value == BindingArgKind::Value) {
        if (get->argumentCount == 2 && get->kinds[1] == BindingArgKind::Pointer && get->resultSize == 0)
            return Shape::RecordOut;
        if (get->argumentCount == 1 && get->resultSize > 0 && get->resultSize <= kRecordBytes)
            return Shape::RecordReturned;
    }
    return Shape::Unsupported;
}

// Classes whose entry points use a prefix other than their name.
const std::map<std::string, const char*> kEntryPrefixes = {
    {"Shader", "ShaderResource_"},
};

std::vector<std::string> PrefixesOf(const ClassRecord* record) {
    std::vector<std::string> prefixes;
    for (const ClassRecord* r = record; r != nullptr && r != BaseComponent_Class() && r != Component_Class();
         r = r->parent) {
        const std::string name = r->name;
        if (const auto alias = kEntryPrefixes.find(name); alias != kEntryPrefixes.end())
            prefixes.push_back(alias->second);
        prefixes.push_back(name + "_");
        const size_t at = name.find("Component");
        if (at != std::string::npos) prefixes.push_back(name.substr(0, at) + name.substr(at + 9) + "_");
    }
    return prefixes;
}

std::vector<Pair> PairsOf(const ClassRecord* record) {
    std::vector<Pair> pairs;
    std::set<std::string> seen;
    for (const std::string& prefix : PrefixesOf(record)) {
        for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t) {
            for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
                const std::string name = entry.name;
                if (name.rfind(prefix + "Set", 0) != 0 || !seen.insert(name).second) continue;
                const std::string getter = prefix + "Get" + name.substr(prefix.size() + 3);
                if (const BindingEntry* get = BindingTable_FindRegistered(getter.c_str()))
                    pairs.push_back({name, &entry, get});
            }
        }
    }
    return pairs;
}

// The multi-module component's settings are module properties: entry points
// "<module>::set_<name>" beside "<module>::get_<name>", which take the
// module's accessor struct.
constexpr char kModulePropertyPrefix[] = "Orrery.MultiModuleComponent.";

std::vector<Pair> ModulePropertyPairs() {
    std::vector<Pair> pairs;
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t) {
        for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
            std::string name = entry.name;
            const size_t at = name.find("::set_");
            if (name.rfind(kModulePropertyPrefix, 0) != 0 || at == std::string::npos) continue;
            const std::string getter = name.replace(at, 6, "::get_");
            if (const BindingEntry* get = BindingTable_FindRegistered(getter.c_str()))
                pairs.push_back({entry.name, &entry, get});
        }
    }
    return pairs;
}

uint64_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

// The pairs the walk sets: of a shape it can call, and left out by no list.
bool IsWalked(const Pair& p) {
    return ShapeOf(p) != Shape::Unsupported && kNotStored.count(p.setter) == 0 && kOtherTarget.count(p.setter) == 0 &&
           kManagedRecordSetters.count(p.setter) == 0;
}

// The stored classes a started library registers with a factory, those that
// are components or those that are not.
std::vector<const ClassRecord*> StoredClassesWithFactory(bool components) {
    std::vector<const ClassRecord*> classes;
    const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    if (registry == nullptr) return classes;
    for (uint32_t i = 0; i < registry->table->classCount; ++i) {
        const ClassRecord* record = registry->table->records[i];
        if (record == nullptr || !ClassRecord_IsStored(record) || record->factory == nullptr) continue;
        bool isComponent = false;
        for (const ClassRecord* r = record; r != nullptr; r = r->parent) isComponent |= r == Component_Class();
        if (isComponent == components) classes.push_back(record);
    }
    return classes;
}

class StoredSettingsWalkTest : public ScriptCallTest {
protected:
    using Bytes = std::vector<uint8_t>;

    // What the getter reads on the component, or on the object the target
    // word names (a module property's accessor struct).
    Bytes Read(const Pair& p, ScriptObject* component) { return Read(p, Word(component)); }
    Bytes Read(const Pair& p, uint64_t target) {
        Bytes out(kRecordBytes, 0);
        if (ShapeOf(p) == Shape::RecordOut) {
            const uint64_t words[2] = {target, Word(out.data())};
            EXPECT_EQ(runtime->CallByName(p.get->name, words, nullptr, 0).exception, nullptr) << p.get->name;
        } else {
            const uint64_t words[1] = {target};
            EXPECT_EQ(runtime->CallByName(p.get->name, words, out.data(), p.get->signature->resultSize).exception,
                      nullptr)
                << p.get->name;
        }
        return out;
    }

    // Sets a value other than the one the getter reads now, trying a few
    // (a setter may clamp or refuse some); false when none changed it.
    bool SetOtherValue(const Pair& p, ScriptObject* component) { return SetOtherValue(p, Word(component)); }
    bool SetOtherValue(const Pair& p, uint64_t target) {
        const Bytes before = Read(p, target);
        const bool wide = p.get->signature->resultSize == 8;
        const float floats[] = {0.75f, 2.5f, 1.0f};
        const int32_t integers[] = {3, 1, 2};
        for (int attempt = 0; attempt < 3; ++attempt) {
            uint64_t value = 0;
            std::vector<uint32_t> record(kRecordBytes / 4);
            if (ShapeOf(p) == Shape::Scalar) {
                if (p.set->signature->kinds[1] == BindingArgKind::Integer)
                    value = static_cast<uint64_t>(integers[attempt]);
                else if (wide)
                    value = std::bit_cast<uint64_t>(static_cast<double>(floats[attempt]));
                else
                    value = std::bit_cast<uint32_t>(floats[attempt]);
            } else {
                for (uint32_t& w : record)
                    w = attempt == 1 ? 1u : std::bit_cast<uint32_t>(floats[attempt == 0 ? 0 : 1]);
                value = Word(record.data());
            }
            const uint64_t words[2] = {target, value};
            EXPECT_EQ(runtime->CallByName(p.set->name, words, nullptr, 0).exception, nullptr) << p.set->name;
            if (Read(p, target) != before) return true;
        }
        return false;
    }

    std::string Json(ScriptObject* object) {
        auto* text = Call<ScriptObject*>("ScriptObject_ToJsonText", object, false);
        return text != nullptr ? StandInRuntime::StringUtf8(text) : std::string();
    }
};

TEST_F(StoredSettingsWalkTest, EverySetterOfAStoredComponentSurvivesACopyABlobAndJsonText) {
    size_t walked = 0;
    for (const ClassRecord* record : StoredClassesWithFactory(true)) {
        if (kNotAddedAlone.count(record->name) != 0) continue;
        SCOPED_TRACE(record->name);

        ScriptObject* entity = runtime->Keep(NewEntity(u"walked"));
        ScriptObject* component = Call<ScriptObject*>("GameEntity_AddComponent", entity, Type(record->name));
        ASSERT_NE(component, nullptr) << record->name << " cannot be added through the export table";
        runtime->Keep(component);

        // A setter may change what an earlier one set (a preset, a mode): the
        // values are read once every setter has run.
        std::vector<std::pair<const Pair*, Bytes>> set;
        const std::vector<Pair> pairs = PairsOf(record);
        for (const Pair& p : pairs) {
            if (!IsWalked(p)) continue;
            if (SetOtherValue(p, component)) set.push_back({&p, {}});
        }
        if (set.empty()) continue;
        for (auto& [p, expected] : set) expected = Read(*p, component);
        ++walked;

        ScriptObject* copyEntity = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", entity));
        ASSERT_NE(copyEntity, nullptr);
        ScriptObject* copy = Call<ScriptObject*>("GameEntity_GetComponent", copyEntity, Type(record->name));
        ASSERT_NE(copy, nullptr);
        runtime->Keep(copy);

        std::vector<uint8_t> blob(1 << 16);
        const int32_t used = Call<int32_t>("ContentBlob_Write", ManagedToNativeObject(component), blob.data(),
                                           static_cast<int32_t>(blob.size()));
        ScriptObject* loadedEntity = runtime->Keep(NewEntity(u"loaded"));
        ScriptObject* loaded =
            runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", loadedEntity, Type(record->name)));
        ASSERT_NE(loaded, nullptr);
        EXPECT_TRUE(Call<bool>("ContentBlob_Read", ManagedToNativeObject(loaded), blob.data(), used));

        for (const auto& [p, expected] : set) {
            EXPECT_EQ(Read(*p, copy), expected) << p->setter << " is not kept by a copy";
            EXPECT_EQ(Read(*p, loaded), expected) << p->setter << " is not kept by a blob";
        }
        EXPECT_EQ(Json(copy), Json(component));
        ScriptObject* fresh =
            runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", runtime->Keep(NewEntity(u"fresh")),
                                              Type(record->name)));
        EXPECT_NE(Json(component), Json(fresh)) << "the JSON text holds none of the values set";
    }
    EXPECT_GT(walked, 0u);
}

// The same for the multi-module component's module properties of scalar
// values (module values hold the scripts' curves, which are not stored; their
// constants are walked through their scalar properties).
TEST_F(StoredSettingsWalkTest, EveryScalarModulePropertySurvivesACopyABlobAndJsonText) {
    ScriptObject* entity = runtime->Keep(NewEntity(u"walked"));
    ScriptObject* component = runtime->Keep(Call<ScriptObject*>("GameEntity_AddComponent", entity,
                                                                 Type("MultiModuleComponent")));
    ASSERT_NE(component, nullptr);
    ModuleAccessor accessor{component};
    std::vector<std::pair<const Pair*, Bytes>> set;
    const std::vector<Pair> pairs = ModulePropertyPairs();
    for (const Pair& p : pairs) {
        if (ShapeOf(p) != Shape::Scalar || kNotStored.count(p.setter) != 0) continue;
        if (SetOtherValue(p, Word(&accessor))) set.push_back({&p, {}});
    }
    ASSERT_GT(set.size(), 100u) << "the module properties were not found";
    for (auto& [p, expected] : set) expected = Read(*p, Word(&accessor));

    ScriptObject* copyEntity = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", entity));
    ASSERT_NE(copyEntity, nullptr);
    ScriptObject* copy =
        runtime->Keep(Call<ScriptObject*>("GameEntity_GetComponent", copyEntity, Type("MultiModuleComponent")));
    ASSERT_NE(copy, nullptr);
    std::vector<uint8_t> blob(1 << 16);
    const int32_t used = Call<int32_t>("ContentBlob_Write", ManagedToNativeObject(component), blob.data(),
                                       static_cast<int32_t>(blob.size()));
    ScriptObject* loaded = runtime->Keep(Call<ScriptObject*>(
        "GameEntity_AddComponent", runtime->Keep(NewEntity(u"loaded")), Type("MultiModuleComponent")));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(Call<bool>("ContentBlob_Read", ManagedToNativeObject(loaded), blob.data(), used));

    ModuleAccessor copyAccessor{copy}, loadedAccessor{loaded};
    for (const auto& [p, expected] : set) {
        copyAccessor.component = copy;
        loadedAccessor.component = loaded;
        EXPECT_EQ(Read(*p, Word(&copyAccessor)), expected) << p->setter << " is not kept by a copy";
        EXPECT_EQ(Read(*p, Word(&loadedAccessor)), expected) << p->setter << " is not kept by a blob";
    }
    EXPECT_EQ(Json(copy), Json(component));
}

// The same for the stored classes that are no components: one is made
// through its class factory, as a load makes it, and copied on its own.
TEST_F(StoredSettingsWalkTest, EverySetterOfAStoredObjectSurvivesACopyABlobAndJsonText) {
    size_t walked = 0;
    for (const ClassRecord* record : StoredClassesWithFactory(false)) {
        const std::vector<Pair> pairs = PairsOf(record);
        if (pairs.empty()) continue;
        SCOPED_TRACE(record->name);
        EngineObject* made = Object_CreateByClassRecord(record, record, 0, 1, 2);
        ASSERT_NE(made, nullptr);
        ScriptObject* object = Wrap(made);

        std::vector<std::pair<const Pair*, Bytes>> set;
        for (const Pair& p : pairs) {
            if (!IsWalked(p)) continue;
            if (SetOtherValue(p, object)) set.push_back({&p, {}});
        }
        if (set.empty()) {
            Call<void>("Object_DestroyImmediate", object);
            continue;
        }
        for (auto& [p, expected] : set) expected = Read(*p, object);
        ++walked;

        ScriptObject* copy = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", object));
        ASSERT_NE(copy, nullptr);
        std::vector<uint8_t> blob(1 << 16);
        const int32_t used =
            Call<int32_t>("ContentBlob_Write", made, blob.data(), static_cast<int32_t>(blob.size()));
        EngineObject* loadedObject = Object_CreateByClassRecord(record, record, 0, 1, 2);
        ScriptObject* loaded = Wrap(loadedObject);
        EXPECT_TRUE(Call<bool>("ContentBlob_Read", loadedObject, blob.data(), used));
        for (const auto& [p, expected] : set) {
            EXPECT_EQ(Read(*p, copy), expected) << p->setter << " is not kept by a copy";
            EXPECT_EQ(Read(*p, loaded), expected) << p->setter << " is not kept by a blob";
        }
        EXPECT_EQ(Json(copy), Json(object));
        for (ScriptObject* done : {object, copy, loaded}) Call<void>("Object_DestroyImmediate", done);
    }
    EXPECT_GT(walked, 0u);
}

// The settings profile table is reached through static entry points on the
// global table: each scalar "SettingsProfile_Set..." beside its getter is
// walked on it, then a copy of the table is made the global one and read.
TEST_F(StoredSettingsWalkTest, EveryScalarSettingOfTheProfileTableSurvivesACopyAndABlob) {
    SettingsProfileTable* global = SettingsProfileTable_Global();
    ASSERT_NE(global, nullptr);
    struct StaticPair {
        std::string setter, getter;
        bool integer;
        uint32_t resultSize;
    };
    std::vector<StaticPair> pairs;
    for (size_t t = 0; t < BindingTable_RegisteredCount(); ++t)
        for (const BindingEntry& entry : BindingTable_RegisteredAt(t)) {
            const std::string name = entry.name;
            if (name.rfind("SettingsProfile_Set", 0) != 0) continue;
            const std::string getter = "SettingsProfile_Get" + name.substr(19);
            const BindingEntry* get = BindingTable_FindRegistered(getter.c_str());
            const BindingSignature* s = entry.signature;
            if (get == nullptr || s->argumentCount != 1 || s->resultSize != 0 || get->signature->argumentCount != 0 ||
                get->signature->resultSize == 0 || get->signature->resultSize > 4 ||
                (s->kinds[0] != BindingArgKind::Integer && s->kinds[0] != BindingArgKind::Floating))
                continue;
            pairs.push_back({name, getter, s->kinds[0] == BindingArgKind::Integer, get->signature->resultSize});
        }
    ASSERT_GT(pairs.size(), 20u);
    const auto read = [&](const StaticPair& p) {
        uint32_t out = 0;
        EXPECT_EQ(runtime->CallByName(p.getter.c_str(), {}, &out, p.resultSize).exception, nullptr) << p.getter;
        return out;
    };
    std::vector<std::pair<const StaticPair*, uint32_t>> set;
    for (const StaticPair& p : pairs) {
        const uint32_t before = read(p);
        for (const uint64_t value : p.integer ? std::vector<uint64_t>{3, 1, 2}
                                              : std::vector<uint64_t>{std::bit_cast<uint32_t>(0.75f),
                                                                      std::bit_cast<uint32_t>(2.5f)}) {
            const uint64_t words[1] = {value};
            EXPECT_EQ(runtime->CallByName(p.setter.c_str(), words, nullptr, 0).exception, nullptr) << p.setter;
            if (read(p) != before) {
                set.push_back({&p, 0});
                break;
            }
        }
    }
    ASSERT_GT(set.size(), 20u);
    for (auto& [p, expected] : set) expected = read(*p);

    ScriptObject* table = runtime->Keep(Call<ScriptObject*>("SettingsProfile_GetTable"));
    ScriptObject* copyWrapper = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", table));
    auto* copy = dynamic_cast<SettingsProfileTable*>(ManagedToNativeObject(copyWrapper));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(Json(table).find("\"profiles\":["), std::string::npos) << Json(table);
    EXPECT_EQ(Json(copyWrapper), Json(table));
    std::vector<uint8_t> blob(1 << 16);
    const int32_t used =
        Call<int32_t>("ContentBlob_Write", global, blob.data(), static_cast<int32_t>(blob.size()));
    auto* loaded = static_cast<SettingsProfileTable*>(
        Object_CreateByClassRecord(SettingsProfileTable_Class(), SettingsProfileTable_Class(), 0, 1, 2));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(Call<bool>("ContentBlob_Read", loaded, blob.data(), used));
    for (SettingsProfileTable* other : {copy, loaded}) {
        SettingsProfileTable_SetGlobal(other);
        for (const auto& [p, expected] : set) EXPECT_EQ(read(*p), expected) << p->setter << " is not kept";
    }
    SettingsProfileTable_SetGlobal(global);
    for (SettingsProfileTable* other : {copy, loaded}) Call<void>("Object_DestroyImmediate", Wrap(other));
}

}  // namespace
}  // namespace orrery
