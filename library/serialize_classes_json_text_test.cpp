// The object model's stored classes (their transfers defined in the
// serialize module, below the JSON back end) write their stored fields as
// JSON text through the same one transfer their copies and saves run: each
// is given settings other than its defaults, through its entry points where
// scripts have them, and ScriptObject_ToJsonText, called as a script calls
// it, holds every one with its value.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "library/script_call_test_support.h"
#include "objects/entities/draw_order_group.h"
#include "objects/entities/tag_layer_registry.h"
#include "objects/named_containers/named_container.h"
#include "objects/shared_data_object.h"
#include "serialize/classes/probe_set_asset.h"

namespace orrery {
namespace {

void Assign(ShortString& s, const char* text) { ShortString_Assign(s, text, std::strlen(text)); }

// The new slot is first set up with the list's own label and only then given its text, because
// Assign needs an initialised string to write to.
void PushString(LabeledArray<ShortString>& list, const char* text) {
    ShortString* s = LabeledArray_EmplaceBack(list);
    ShortString_InitWithLabel(*s, list.label);
    Assign(*s, text);
}

class SerializeClassesJsonTextTest : public ScriptCallTest {
protected:
    void TearDown() override {
        // Objects from New are destroyed here, ahead of the base TearDown. Those reached through a
        // managed wrapper or an entity were never put on this list.
        for (EngineObject* object : made) Object_Destroy(object);
        made.clear();
        ScriptCallTest::TearDown();
    }
    template <class T>
    T* New() {
        return NewEngineObject<T>(made, kDataObjectLabel);
    }
    // Called with a managed object, as a script would. A null answer becomes an empty string, so
    // the member search fails with a readable message and nothing is dereferenced.
    std::string Json(ScriptObject* object) {
        auto* text = Call<ScriptObject*>("ScriptObject_ToJsonText", object, false);
        return text != nullptr ? StandInRuntime::StringUtf8(text) : std::string();
    }

    std::vector<EngineObject*> made;
};

TEST_F(SerializeClassesJsonTextTest, EachClassWritesItsSettingsWithTheirValues) {
    // The expected members are pieces searched for in the text, not the whole of it, so further
    // fields may stand around them. Where one piece spans several fields, it also fixes their
    // order.
    const struct Case {
        const char* className;
        std::function<ScriptObject*()> make;  // the object, its settings given
        std::vector<const char*> members;     // as its JSON text holds them
    } kCases[] = {
        {"SharedDataObject",
         [&] {
             // The managed object comes first and the native one is then created for it, the
             // reverse of the cases that call New and Wrap.
             ScriptObject* wrapper =
                 runtime->Keep(static_cast<ScriptObject*>(host->newObject("SharedDataObject")));
             Call<void>("SharedDataObject_CreateForWrapper", wrapper);
             auto* o = static_cast<SharedDataObject*>(ManagedToNativeObject(wrapper));
             // The three setters fill one stored array, so X, Y and Z come out together as
             // "values":[0.5,2.5,-1.0].
             Call<void>("SharedDataObject_SetValueX", o, 0.5f);
             Call<void>("SharedDataObject_SetValueY", o, 2.5f);
             Call<void>("SharedDataObject_SetValueZ", o, -1.0f);
             // The arrays and idB are written directly into the native object. The byte 200 has to
             // come out as the number 200, not as a character.
             LabeledArray_PushBack(o->block->arrayA, DataElement16{{1.0f, 2.0f, 3.0f, 4.0f}});
             LabeledArray_PushBack(o->block->arrayB, uint64_t{9});
             LabeledArray_PushBack(o->block->arrayC, uint8_t{200});
             o->idB = 12;
             return wrapper;
         },
         {R"("values":[0.5,2.5,-1.0])", R"("arrayA":[[1.0,2.0,3.0,4.0]])", R"("arrayB":[9])",
          R"("arrayC":[200])", R"("idB":12)"}},
        {"ProtectedFlagsObject",
         [&] {
             auto* o = New<ProtectedFlagsObject>();
             // Two of the four flags are set, the first and the last, so a setter that reached the
             // wrong flag would show in the pattern true, false, false, true.
             Call<void>("ProtectedFlags_SetS", o, true);
             Call<void>("ProtectedFlags_SetV", o, true);
             return Wrap(o);
         },
         {R"("flagS":true,"flagT":false,"flagU":false,"flagV":true)"}},
        {"DrawOrderGroup",
         [&] {
             // A group is a component, so it needs an entity to be added to. Both managed objects
             // are kept because making the second one allocates.
             ScriptObject* entity = runtime->Keep(NewEntity(u"sorted"));
             ScriptObject* group = runtime->Keep(
                 Call<ScriptObject*>("GameEntity_AddComponent", entity, Type("DrawOrderGroup")));
             auto* native = static_cast<DrawOrderGroup*>(ManagedToNativeObject(group));
             Call<void>("Renderer_SetSortOrder", native, int16_t{-7});
             // Set as a boolean but stored as a number: the text holds "sortAsRoot":1, not true.
             Call<void>("Renderer_SetSortFlag", native, true);
             native->storedValue = 44;
             return group;
         },
         {R"("storedValue":44)", R"("orderInLayer":-7)", R"("sortAsRoot":1)"}},
        {"NamedContainerBase",
         [&] {
             auto* o = New<NamedContainerBase>();
             Assign(o->tag, "base tag");
             return Wrap(o);
         },
         {R"("tag":"base tag")"}},
        {"NamedContainerClient",
         [&] {
             auto* o = New<NamedContainerClient>();
             PushString(o->names, "alpha");
             PushString(o->names, "beta");
             o->containerId = 31;
             return Wrap(o);
         },
         {R"("names":["alpha","beta"],"container":31)"}},
        {"NamedContainer",
         [&] {
             auto* o = New<NamedContainer>();
             // The length is passed separately and has to match the text: 5 for "crate".
             RefString_Assign(&o->name, "crate", 5, kMemoryLabelString);
             LabeledArray_PushBack(o->references, int32_t{5});
             PushString(o->strings, "s1");
             // The remaining members start at zero. The expected text is cut between referenceA
             // and value2, so whatever is written between those two is left open.
             MapEntryValue value{};
             value.referenceA = 8;
             value.value2 = -3;
             value.tail = {2, 0.5f};
             // A map entry is written as an object with "first" for the key and "second" for the
             // value, and the map as an array of such objects.
             o->entries.emplace(MapEntryKey{{1, 2, 3, 4}, 9}, value);
             Assign(o->tag, "box");
             o->flag = 1;
             return Wrap(o);
         },
         {R"("name":"crate","references":[5],"strings":["s1"])",
          R"("entries":[{"first":{"values":[1,2,3,4],"id":9},"second":{"referenceA":8,)",
          R"("value2":-3,"tail":{"kind":2,"weight":0.5}}}])", R"("tag":"box","flag":1)"}},
        {"ProbeSet",
         [&] {
             auto* o = New<ProbeSetAsset>();
             RefString_Assign(&o->name, "probes", 6, kMemoryLabelString);
             LabeledArray_PushBack(o->mesh.positions, ProbePosition{1.0f, 2.0f, 3.0f});
             CoefficientSet set{};
             // The first and the last coefficient are set, indexes 0 and 26, and come out as "c0"
             // and "c26". The closing brace in the expected text right after c26 shows that no
             // coefficient follows it.
             set.values[0] = 0.5f;
             set.values[26] = -2.0f;
             LabeledArray_PushBack(o->coefficients, set);
             PointRecord record = kDefaultPointRecord;
             // One index is changed from the default record, so the text shows 3 beside three
             // entries of -1, and the default factors and channels unchanged.
             record.index[0] = 3;
             LabeledArray_PushBack(o->pointRecords, record);
             // This flag is written as true, while the named container's flag, also set to 1, is
             // written as 1.
             o->flag = 1;
             return Wrap(o);
         },
         {R"("name":"probes","mesh":{)", R"("positions":[[1.0,2.0,3.0]])", R"("c0":0.5,)", R"("c26":-2.0})",
          R"("pointRecords":[{"index":[3,-1,-1,-1],"factor":[1.0,1.0,1.0,1.0],"channel":[255,255,255,255]}])",
          R"("flag":true)"}},
        {"TagLayerRegistry",
         [&] {
             auto* o = New<TagLayerRegistry>();
             ShortString name;
             ShortString_InitWithLabel(name, kMemoryLabelString);
             Assign(name, "Enemy");
             TagLayerRegistry_RegisterTag(o, kFirstStoredTagId, name);
             Assign(name, "Water");
             // Layer 8 gets the name while its neighbours have none, so the text shows it between
             // two empty strings.
             TagLayerRegistry_SetLayerName(o, 8, name);
             // The local string is gone before the text is produced, so both names have to come
             // from the registry's own storage.
             ShortString_Destroy(name);
             return Wrap(o);
         },
         {R"("tags":["Enemy"],"layers":[)", R"(,"","Water","",)",
          R"("orderLayers":[{"name":"Default","id":0}])", R"("bitNames":[)"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.className);
        // Made inside the trace scope, so a failure while the settings are being given also names
        // the class.
        ScriptObject* object = c.make();
        ASSERT_NE(object, nullptr);
        // Confirms that the managed object really stands for the class under test before its text
        // is judged.
        ASSERT_STREQ(ManagedToNativeObject(object)->ClassDescriptor()->name, c.className);
        const std::string text = Json(object);
        for (const char* member : c.members)
            EXPECT_NE(text.find(member), std::string::npos) << member << "\n" << text;
    }
}

}  // namespace
}  // namespace orrery
