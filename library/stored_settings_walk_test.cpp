// Every stored class keeps what its setters write: a component is added to
// an entity through the export table (an asset made by its class's factory),
// each Set/Get pair its entry points register under the class's prefixes
// (its own name and its bases', with or without "Component") is given a
// value other than the default, and the getter reads the same on a copy
// made with Object_Instantiate, on an object read back from the original's
// content blob, and the JSON text of the copy is that of the original. A new
// setter is covered without editing this test.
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
#include "scripting/binding_table.h"
#include "scripting/native_object_wrapper.h"
#include "serialize/class_transfer_table.h"
#include "serialize/object_cloning.h"

namespace orrery {
namespace {

// Values whose class's stored form leaves them out, with the reason. Keyed
// by the setter's name.
const std::map<std::string, const char*> kNotStored = {
    {"Renderer_SetFloatValue", "the renderer's base settings leave it out: a run-time value"},
    {"Renderer_SetSwitchC", "the renderer's base settings leave it out: it mirrors a bit of the renderer's record"},
    {"RenderTexture_SetFlagBit14",
     "the render texture's stored form keeps flag bits 0, 1, 2, 4, 10, 11, 13 and 17 only; the others keep their "
     "defaults on load"},
};

// Values a copy makes again rather than keeps, with the reason. Keyed by the
// setter's name.
const std::map<std::string, const char*> kRemadeByACopy = {
    {"Controller_SetRootPosition", "the root pose the playing graph reports: made again when the copy plays"},
    {"Controller_SetRootRotation", "the root pose the playing graph reports: made again when the copy plays"},
};

// Values the class's JSON text leaves out, with the reason.
const std::map<std::string, const char*> kNotInJson = {
    {"Sprite_SetOutlinePathCount", "the sprite's outlines have no JSON form; copies and saves keep them"},
};

// Setters of a record whose fields are checked together when a copy is
// made: the walk's filled records are no valid ones, so these are left to
// the tests of their entry points and to the classes' round-trip forms.
const std::set<std::string> kRecordsCheckedWhole = {
    "RenderTexture_SetDescriptor",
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
    "PropertySheet_SetEventNameText",           "StreamTexture_SetName",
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

    // Sets every pair of the class on `object` to a value other than its
    // default, then reads each back on a copy (`copy`), on a fresh object
    // (`make`) that read the original's content blob, and compares the JSON
    // texts. False when no pair changed a value.
    template <class Make, class Copy>
    bool WalkSetters(const ClassRecord* record, ScriptObject* object, Make make, Copy copy) {
        // A setter may change what an earlier one set (a preset, a mode): the
        // values are read once every setter has run.
        std::vector<std::pair<const Pair*, Bytes>> set;
        const std::vector<Pair> pairs = PairsOf(record);
        for (const Pair& p : pairs) {
            if (ShapeOf(p) == Shape::Unsupported || kNotStored.count(p.setter) != 0 ||
                kOtherTarget.count(p.setter) != 0 || kManagedRecordSetters.count(p.setter) != 0 ||
                kRemadeByACopy.count(p.setter) != 0 || kRecordsCheckedWhole.count(p.setter) != 0)
                continue;
            if (SetOtherValue(p, object)) set.push_back({&p, {}});
        }
        if (set.empty()) return false;
        for (auto& [p, expected] : set) expected = Read(*p, object);

        ScriptObject* copied = copy();
        EXPECT_NE(copied, nullptr);
        if (copied == nullptr) return false;
        EXPECT_NE(ManagedToNativeObject(copied), ManagedToNativeObject(object));

        std::vector<uint8_t> blob(1 << 16);
        const int32_t used = Call<int32_t>("ContentBlob_Write", ManagedToNativeObject(object), blob.data(),
                                           static_cast<int32_t>(blob.size()));
        ScriptObject* loaded = make(u"loaded");
        EXPECT_NE(loaded, nullptr);
        if (loaded == nullptr) return false;
        EXPECT_TRUE(Call<bool>("ContentBlob_Read", ManagedToNativeObject(loaded), blob.data(), used));

        for (const auto& [p, expected] : set) {
            EXPECT_EQ(Read(*p, copied), expected) << p->setter << " is not kept by a copy";
            EXPECT_EQ(Read(*p, loaded), expected) << p->setter << " is not kept by a blob";
        }
        // A class without a JSON writer is named by the JSON test's own list.
        const CloneTransferEntries* entries = ClassTransferTable_Find(record);
        if (entries == nullptr || entries->json == nullptr) return true;
        EXPECT_EQ(Json(copied), Json(object));
        bool anyInJson = false;
        for (const auto& [p, expected] : set) anyInJson |= kNotInJson.count(p->setter) == 0;
        ScriptObject* fresh = make(u"fresh");
        EXPECT_NE(fresh, nullptr);
        if (fresh != nullptr && anyInJson) {
            EXPECT_NE(Json(object), Json(fresh)) << "the JSON text holds none of the values set";
        }
        return true;
    }
};

// Whether the class is a component class.
bool IsComponentClass(const ClassRecord* record) {
    for (const ClassRecord* r = record; r != nullptr; r = r->parent)
        if (r == Component_Class()) return true;
    return false;
}

// Runs `walk` on every registered class whose declaration says it is
// stored, that has a factory and is (or is not) a component class.
template <class Walk>
size_t ForEachStoredClass(bool components, Walk walk) {
    const RuntimeTypeRegistry* registry = RuntimeTypeRegistry_Get();
    EXPECT_NE(registry, nullptr);
    if (registry == nullptr) return 0;
    size_t walked = 0;
    for (uint32_t i = 0; i < registry->table->classCount; ++i) {
        const ClassRecord* record = registry->table->records[i];
        if (record == nullptr || !ClassRecord_IsStored(record) || record->factory == nullptr) continue;
        if (IsComponentClass(record) != components || kNotAddedAlone.count(record->name) != 0) continue;
        SCOPED_TRACE(record->name);
        if (walk(record)) ++walked;
    }
    return walked;
}

TEST_F(StoredSettingsWalkTest, EverySetterOfAStoredComponentSurvivesACopyABlobAndJsonText) {
    const size_t walked = ForEachStoredClass(true, [&](const ClassRecord* record) {
        auto add = [&](const char16_t* name) {
            ScriptObject* entity = runtime->Keep(NewEntity(name));
            ScriptObject* component = Call<ScriptObject*>("GameEntity_AddComponent", entity, Type(record->name));
            EXPECT_NE(component, nullptr) << record->name << " cannot be added through the export table";
            return component != nullptr ? runtime->Keep(component) : nullptr;
        };
        ScriptObject* component = add(u"walked");
        if (component == nullptr) return false;
        return WalkSetters(record, component, add, [&] {
            ScriptObject* entity = runtime->Keep(Call<ScriptObject*>("Component_GetOwner", component));
            ScriptObject* copyEntity = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", entity));
            ScriptObject* copy =
                copyEntity != nullptr ? Call<ScriptObject*>("GameEntity_GetComponent", copyEntity, Type(record->name))
                                      : nullptr;
            return copy != nullptr ? runtime->Keep(copy) : nullptr;
        });
    });
    EXPECT_GT(walked, 0u);
}

// The same for the stored classes that are no components: one is made by
// its class's factory as the loader makes it, and copied on its own.
TEST_F(StoredSettingsWalkTest, EverySetterOfAStoredAssetSurvivesACopyABlobAndJsonText) {
    std::vector<ScriptObject*> made;
    const size_t walked = ForEachStoredClass(false, [&](const ClassRecord* record) {
        auto make = [&](const char16_t*) -> ScriptObject* {
            EngineObject* object = Object_CreateByClassRecord(nullptr, record, 0, kCloneObjectLabel, 1);
            EXPECT_NE(object, nullptr);
            if (object == nullptr) return nullptr;
            ScriptObject* wrapper = nullptr;
            NativeToManagedObject(&wrapper, object);
            made.push_back(runtime->Keep(wrapper));
            return wrapper;
        };
        ScriptObject* object = make(u"walked");
        if (object == nullptr) return false;
        return WalkSetters(record, object, make, [&]() -> ScriptObject* {
            ScriptObject* copy = Call<ScriptObject*>("Object_Instantiate", object);
            if (copy != nullptr) made.push_back(runtime->Keep(copy));
            return copy;
        });
    });
    for (ScriptObject* object : made) Call<void>("Object_DestroyImmediate", object);
    EXPECT_GT(walked, 0u);
}

}  // namespace
}  // namespace orrery
