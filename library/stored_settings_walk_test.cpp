// Every stored component class keeps what its setters write: one is added
// to an entity through the export table, each Set/Get pair its entry points
// register under the class's prefixes (its own name and its bases', with or
// without "Component") is given a value other than the default, and the
// getter reads the same on a copy made with Object_Instantiate, on a
// component read back from the original's content blob, and the JSON text
// of the copy is that of the original. A new setter is covered without
// editing this test.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "library/script_call_test_support.h"
#include "objects/entities/component.h"
#include "objects/types/class_declaration.h"
#include "objects/types/class_registry.h"
#include "scripting/binding_table.h"
#include "scripting/native_object_wrapper.h"

namespace orrery {
namespace {

// Values whose class's stored form leaves them out, with the reason. Keyed
// by the setter's name.
const std::map<std::string, const char*> kNotStored = {
    {"Renderer_SetFloatValue", "the renderer's base settings leave it out: a run-time value"},
    {"Renderer_SetSwitchC", "the renderer's base settings leave it out: it mirrors a bit of the renderer's record"},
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

bool TakesTarget(const BindingSignature* s) { return s->argumentCount >= 1 && s->hasTarget; }

// How a pair moves its value: a scalar the getter returns, or a record the
// setter reads from an address and the getter writes to one or returns.
enum class Shape { Scalar, RecordOut, RecordReturned, Unsupported };

Shape ShapeOf(const Pair& p) {
    const BindingSignature* set = p.set->signature;
    const BindingSignature* get = p.get->signature;
    if (!TakesTarget(set) || !TakesTarget(get) || set->argumentCount != 2 || set->resultSize != 0)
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

std::vector<std::string> PrefixesOf(const ClassRecord* record) {
    std::vector<std::string> prefixes;
    for (const ClassRecord* r = record; r != nullptr && r != BaseComponent_Class() && r != Component_Class();
         r = r->parent) {
        const std::string name = r->name;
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

uint64_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

class StoredSettingsWalkTest : public ScriptCallTest {
protected:
    using Bytes = std::vector<uint8_t>;

    // What the getter reads on the component.
    Bytes Read(const Pair& p, ScriptObject* component) {
        Bytes out(kRecordBytes, 0);
        const uint64_t target = Word(component);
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
    bool SetOtherValue(const Pair& p, ScriptObject* component) {
        const Bytes before = Read(p, component);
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
            const uint64_t words[2] = {Word(component), value};
            EXPECT_EQ(runtime->CallByName(p.set->name, words, nullptr, 0).exception, nullptr) << p.set->name;
            if (Read(p, component) != before) return true;
        }
        return false;
    }

    std::string Json(ScriptObject* object) {
        auto* text = Call<ScriptObject*>("ScriptObject_ToJsonText", object, false);
        return text != nullptr ? StandInRuntime::StringUtf8(text) : std::string();
    }
};

TEST_F(StoredSettingsWalkTest, EverySetterOfAStoredComponentSurvivesACopyABlobAndJsonText) {
    const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    ASSERT_NE(registry, nullptr);
    size_t walked = 0;
    for (uint32_t i = 0; i < registry->table->classCount; ++i) {
        const ClassRecord* record = registry->table->records[i];
        if (record == nullptr || !ClassRecord_IsStored(record) || record->factory == nullptr) continue;
        if (kNotAddedAlone.count(record->name) != 0) continue;
        bool isComponent = false;
        for (const ClassRecord* r = record; r != nullptr; r = r->parent) isComponent |= r == Component_Class();
        if (!isComponent) continue;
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
            if (ShapeOf(p) == Shape::Unsupported || kNotStored.count(p.setter) != 0 || kOtherTarget.count(p.setter) != 0 ||
                kManagedRecordSetters.count(p.setter) != 0)
                continue;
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

}  // namespace
}  // namespace orrery
