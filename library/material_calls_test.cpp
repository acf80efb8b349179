// The material entry points as scripts call them on a started library, with
// the change notifications of materials counted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bindings/gfx/material_bindings.h"
#include "gfx/material.h"
#include "gfx/shader_resource.h"
#include "gfx/texture_base.h"
#include "gfx/textures/builtin_resources.h"
#include "library/change_count_test_support.h"
#include "library/script_call_test_support.h"
#include "serialize/properties/property_sheet.h"
#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

// Gives each test a shader, a way to make materials through the script entry points, and a counter
// of their change notifications. Native objects collected in one list are destroyed at the end,
// whatever the test did with their wrappers.
class MaterialCallsTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        // Begins after the base class has started the library, since the counter needs the class
        // index of materials.
        changes.emplace(Material_Class()->classIndex);
        shader = NewEngineObject<Shader>(made, 58);
        // A material without an order of its own reports this value; the order test expects
        // exactly 2450.
        shader->ownData.defaultOrder = 2450;
    }
    void TearDown() override {
        // The counter goes first, so destroying the objects is not counted, and the objects go
        // before the base class tears down what they live in.
        changes.reset();
        for (EngineObject* object : made) Object_Destroy(object);
        ScriptCallTest::TearDown();
    }
    // A material made through its constructor entry point.
    ScriptObject* NewMaterial(Shader* of) {
        // Works in two steps, as a script constructor does: the host allocates a bare managed
        // object, then the entry point gives it a native material. A null shader is passed on as a
        // null wrapper.
        auto* self = static_cast<ScriptObject*>(host->newObject("Material"));
        Call<void>("Material_CreateFromShader", self, of != nullptr ? Wrap(of) : nullptr);
        Material* native = Native(self);
        EXPECT_NE(native, nullptr);
        // The native side is listed for destruction and a failed creation is not, so TearDown does
        // not meet a null. The caller gets the wrapper and uses Native to reach the material.
        if (native != nullptr) made.push_back(native);
        return self;
    }
    // The dynamic cast gives null when the wrapper resolves to something other than a material, so
    // a test can check the kind and the presence of the object in one step.
    static Material* Native(ScriptObject* wrapper) {
        return dynamic_cast<Material*>(ManagedToNativeObject(wrapper));
    }
    // Writes straight into the sheet, past the script entry points. All four components get the
    // same number, which is why reading the first one back is enough.
    static void SetVector(Material* material, int32_t id, float x) {
        const float value[4] = {x, x, x, x};
        PropertySheet_SetVector(Material_GetWritableProperties(material, 0)->sheet, id, value, 0);
    }
    // Returns NaN when the sheet has no vector under the id. A NaN equals nothing, so comparing
    // with a number also fails on a missing property; tests that want it missing use isnan.
    static float VectorX(const Material* material, int32_t id) {
        PropertyValuesView view{};
        PropertySheet_FindValues(material->properties.sheet, &view, id, kPropertyKindVector);
        return view.data != nullptr ? static_cast<const float*>(view.data)[0] : NAN;
    }

    Shader* shader = nullptr;
    // TearDown destroys what is listed here. A test that makes a material by another route, such
    // as a copy, has to add it itself.
    std::vector<EngineObject*> made;
    // Optional so that it can start after the library does and end before it, which a plain member
    // could not.
    std::optional<ScopedChangeCounter> changes;
};

TEST_F(MaterialCallsTest, EveryEntryPointIsFoundByName) {
    // Looks up each name in the table and compares the function as well. Two entries with the same
    // name and different functions could not both pass.
    for (const BindingEntry& entry : Material_Bindings())
        EXPECT_EQ(table->findEntryPoint(entry.name), entry.function) << entry.name;
}

TEST_F(MaterialCallsTest, OrderIsOwnValueOrTheShadersDefault) {
    ScriptObject* material = NewMaterial(shader);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Material_GetShader", material)), shader);
    // -1 stands for no order of its own, and the effective order then comes from the shader.
    EXPECT_EQ(Call<int32_t>("Material_GetOrderValue", material), -1);
    EXPECT_EQ(Call<int32_t>("Material_GetOrder", material), 2450);

    // An id that does not resolve: the fallback shader's order.
    Native(material)->shaderId = 123456789;
    EXPECT_EQ(Call<int32_t>("Material_GetOrder", material), ShaderResource_DefaultOrder(ShaderResource_GetFallback()));
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Material_GetShader", material)),
              ShaderResource_GetFallback());

    // 0 is a real order and must not be taken for a missing one: the effective order becomes 0,
    // not the shader's.
    Call<void>("Material_SetOrderValue", material, int32_t{0});
    EXPECT_EQ(Call<int32_t>("Material_GetOrder", material), 0);
    EXPECT_EQ(changes->Count(), 1);
    // Storing the value already there is silent, so the count stays at 1.
    Call<void>("Material_SetOrderValue", material, int32_t{0});
    EXPECT_EQ(changes->Count(), 1) << "the stored value notified";

    // The shader is stored and notified every time, also when it is the same.
    Call<void>("Material_SetShader", material, Wrap(shader));
    Call<void>("Material_SetShader", material, Wrap(shader));
    // One from the order plus one for each of the two shader calls. The order setter compares
    // first; this one does not.
    EXPECT_EQ(changes->Count(), 3);
    EXPECT_EQ(Native(material)->shaderId, shader->instanceId);
    Call<void>("Material_SetShader", material, static_cast<ScriptObject*>(nullptr));
    EXPECT_EQ(Native(material)->shaderId, 0);
}

TEST_F(MaterialCallsTest, FieldSettersCompareTheNormalisedValue) {
    ScriptObject* material = NewMaterial(shader);
    Call<void>("Material_SetFlagB", material, uint8_t{1});
    EXPECT_TRUE(Call<bool>("Material_GetFlagB", material));
    EXPECT_EQ(changes->Count(), 1);
    // 2 is turned into 1 before the comparison, so it matches the stored flag and nothing is
    // notified. Comparing the raw argument would count a change that did not happen.
    Call<void>("Material_SetFlagB", material, uint8_t{2});
    EXPECT_EQ(Native(material)->flagB, 1);
    EXPECT_EQ(changes->Count(), 1);
    Call<void>("Material_SetIntegerA", material, int32_t{5});
    Call<void>("Material_SetIntegerA", material, int32_t{5});
    EXPECT_EQ(Call<int32_t>("Material_GetIntegerA", material), 5);
    EXPECT_EQ(changes->Count(), 2);
    Call<void>("Material_SetFlagC", material, uint8_t{7});
    EXPECT_EQ(Call<uint8_t>("Material_GetFlagC", material), 1);
    // This flag is normalised like the other, 7 becoming 1, but storing it notifies no one, so the
    // count stays where the integer left it.
    EXPECT_EQ(changes->Count(), 2);

    // The technique is added after the material was made and is still the one it reports, so the
    // material reads the field through its shader at the time of the call.
    Technique* technique = ShaderResource_AddTechnique(shader, 1, 0);
    technique->field = 33;
    EXPECT_EQ(Call<int32_t>("Material_GetActiveTechniqueField", material), 33);
}

TEST_F(MaterialCallsTest, IntegersGoToTheSheetAndNotifyOnlyWhenSaved) {
    ScriptObject* material = NewMaterial(shader);
    const int32_t id = PropertyId_FromName("_Stencil");
    const uint32_t version = Native(material)->version;
    EXPECT_FALSE(Call<bool>("Material_HasInteger", material, id));
    Call<void>("Material_SetInteger", material, id, int32_t{9});
    EXPECT_EQ(changes->Count(), 0);
    // The version rises although no change was counted. Code that caches values from the sheet has
    // to watch the version, not the notification.
    EXPECT_GT(Native(material)->version, version);
    EXPECT_EQ(Call<int32_t>("Material_GetInteger", material, id), 9);
    EXPECT_TRUE(Call<bool>("Material_HasInteger", material, id));
    // Values are looked up by id and kind together: an integer under this id does not answer the
    // question for a float.
    EXPECT_FALSE(Call<bool>("Material_HasFloat", material, id));
    EXPECT_EQ(Call<int32_t>("Material_GetPropertyCount", material), 1);

    // Having a key in savedIntegers is what makes an integer a saved one; the value 0 is a
    // placeholder. From here on the setter writes both the map and the sheet, and notifies.
    Native(material)->savedIntegers[id] = 0;
    Call<void>("Material_SetInteger", material, id, int32_t{11});
    EXPECT_EQ(changes->Count(), 1);
    EXPECT_EQ(Native(material)->savedIntegers[id], 11);
    EXPECT_EQ(Call<int32_t>("Material_GetInteger", material, id), 11);

    struct Case {
        const char* entry;
        int kind;
    };
    const int32_t other = PropertyId_FromName("_Other");
    // All six kinds use the same id, one after the other. Each is asked for before it is added, so
    // by the time a matrix is queried the float and the vector are there and still must not count
    // as one.
    for (const Case& c : {Case{"Material_HasFloat", 0}, Case{"Material_HasVector", 2}, Case{"Material_HasMatrix", 3},
                          Case{"Material_HasTexture", 4}, Case{"Material_HasKind5", 5}, Case{"Material_HasKind6", 6}}) {
        EXPECT_FALSE(Call<bool>(c.entry, material, other)) << c.entry;
        PropertySheet_AddEntry(Material_GetWritableProperties(Native(material), 0)->sheet, other, c.kind, 1);
        EXPECT_TRUE(Call<bool>(c.entry, material, other)) << c.entry;
    }
}

// The fallback shader is static: a material made from it or given it does
// not turn it into an instance that shutdown would free. (Scripts cannot
// pass it: it carries no shader class index; engine callers can.)
TEST_F(MaterialCallsTest, TheStaticFallbackShaderNeverBecomesAnInstance) {
    Shader* fallback = ShaderResource_GetFallback();
    Material* made = Material_CreateFrom(fallback, 0);
    // The local variable hides the fixture's list of the same name, hence the explicit this.
    this->made.push_back(made);
    EXPECT_EQ(fallback->instanceId, 0);
    // The fallback has no id to store, so the material keeps 0, and asking for its shader turns 0
    // back into the fallback.
    EXPECT_EQ(made->shaderId, 0);
    EXPECT_EQ(Material_Shader(made), fallback);
    // Gives the material a real shader first, so that the next call is a true change back to the
    // fallback and not a repeat.
    Material_SetShader(made, shader);
    Material_SetShader(made, fallback);
    EXPECT_EQ(fallback->instanceId, 0);
    EXPECT_EQ(Material_Shader(made), fallback);
}

TEST_F(MaterialCallsTest, CopiesKeepTheirOwnValues) {
    ScriptObject* source = NewMaterial(shader);
    const int32_t id = PropertyId_FromName("_Colour");
    SetVector(Native(source), id, 2.0f);
    Call<void>("Material_SetOrderValue", source, int32_t{3100});
    Native(source)->SetName("Slate");
    // A bare managed object again: the copy entry point fills it from the source, as the
    // constructor that takes a shader does.
    auto* self = static_cast<ScriptObject*>(host->newObject("Material"));
    Call<void>("Material_CreateCopy", self, source);
    Material* copy = Native(self);
    ASSERT_NE(copy, nullptr);
    made.push_back(copy);
    EXPECT_STREQ(copy->GetName(), "Slate");
    EXPECT_EQ(copy->sortValue, 3100);
    EXPECT_EQ(copy->shaderId, shader->instanceId);
    EXPECT_EQ(VectorX(copy, id), 2.0f);
    // The write has to land in a sheet of the copy's own. If the two still shared one, the source
    // would read 5 below instead of 2.
    SetVector(copy, id, 5.0f);
    EXPECT_EQ(VectorX(Native(source), id), 2.0f);
    // A null source raises here, unlike the two copy-into calls, which log and return.
    EXPECT_EQ(RaisedClass("Material_CreateCopy", self, static_cast<ScriptObject*>(nullptr)),
              "System.NullReferenceException");
}

TEST_F(MaterialCallsTest, LerpChecksBothEndsAndClampsTheFactor) {
    ScriptObject* target = NewMaterial(shader);
    ScriptObject* a = NewMaterial(shader);
    ScriptObject* b = NewMaterial(shader);
    const int32_t id = PropertyId_FromName("_Colour");
    // 7 lies outside the blend of 1 and 3, so finding it after the failed calls shows that both
    // ends are checked before the target is written.
    SetVector(Native(target), id, 7.0f);
    SetVector(Native(a), id, 1.0f);
    SetVector(Native(b), id, 3.0f);

    ScriptObject* none = nullptr;
    EXPECT_EQ(RaisedClass("Material_Lerp", target, a, none, 0.5f), "System.NullReferenceException");
    EXPECT_EQ(RaisedClass("Material_Lerp", target, none, b, 0.5f), "System.NullReferenceException");
    EXPECT_EQ(VectorX(Native(target), id), 7.0f);

    struct Case {
        float t;
        float expected;
    };
    // From 1 to 3, a factor of 0.5 gives 2 and -0.5 is held at 0, giving 1. The upper limit is
    // kMaterialLerpLimit and not assumed to be 1, so 4 gives 1 plus twice that limit.
    for (const Case& c : {Case{0.5f, 2.0f}, Case{-0.5f, 1.0f}, Case{4.0f, 1.0f + 2.0f * kMaterialLerpLimit}}) {
        Call<void>("Material_Lerp", target, a, b, c.t);
        EXPECT_EQ(VectorX(Native(target), id), c.expected) << c.t;
    }
    // A NaN factor passes through.
    Call<void>("Material_Lerp", target, a, b, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(VectorX(Native(target), id)));
}

TEST_F(MaterialCallsTest, DefaultMaterialsAreMadeOnceFromTheirShaders) {
    // Kind 1 finds its built-in shader; kind 2's is not registered and falls back.
    BuiltinResources_Register(kMaterialDefaultShaderB, static_cast<EngineObject*>(shader));
    struct Case {
        const char* entry;
        Shader* shader;
    };
    const Case cases[] = {{"Material_GetDefault", ShaderResource_GetFallback()},
                          {"Material_GetDefaultB", shader},
                          {"Material_GetDefaultC", ShaderResource_GetFallback()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ScriptObject* first = Call<ScriptObject*>(c.entry);
        Material* native = Native(first);
        ASSERT_NE(native, nullptr);
        EXPECT_EQ(Material_Shader(native), c.shader);
        // The same wrapper comes back, not just the same native material, so scripts can compare
        // the results by reference.
        EXPECT_EQ(Call<ScriptObject*>(c.entry), first);  // the cached material and its wrapper
    }
    EXPECT_EQ(ShaderResource_GetFallback()->instanceId, 0);  // the static fallback is no instance
    // A script destroyed the default: the next call makes a new one.
    Material* destroyed = Native(Call<ScriptObject*>("Material_GetDefaultB"));
    Object_Destroy(destroyed);
    // Checked through its shader and not against the old pointer, since a new object may be given
    // the address of the destroyed one.
    Material* remade = Native(Call<ScriptObject*>("Material_GetDefaultB"));
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(Material_Shader(remade), shader);
    // The shader belongs to this fixture and is destroyed in TearDown. Left registered, the entry
    // would point at a dead object.
    BuiltinResources_Unregister(kMaterialDefaultShaderB);
}

TEST_F(MaterialCallsTest, TextureArgumentsStoreTheirDeviceHandles) {
    ScriptObject* material = NewMaterial(shader);
    auto* texture = NewEngineObject<TextureBase>(made, 58);
    // The handle is what ends up in the sheet, so the checks below look for 77 and not for the id
    // of the texture.
    texture->textureHandle = 77;
    ScriptObject* textureArg = Wrap(texture);
    const uint32_t before = Material_GetVersion(Native(material));
    Call<void>("Material_SetTextureHandle", material, int32_t{9}, textureArg);
    EXPECT_TRUE(Call<bool>("Material_HasTexture", material, int32_t{9}));
    EXPECT_EQ(Native(material)->properties.dirty, 0);
    Call<void>("Material_SetTextureElement", material, int32_t{10}, textureArg, int32_t{1}, int32_t{2});
    // A null texture still stores an entry, with handle 0. That differs from having no entry, for
    // which the view would hold no data.
    Call<void>("Material_SetTextureHandle", material, int32_t{11}, static_cast<ScriptObject*>(nullptr));
    struct Case {
        int32_t id;
        uint32_t handle;
    };
    for (const Case c : {Case{9, 77}, Case{10, 77}, Case{11, 0}}) {
        PropertyValuesView view{};
        PropertySheet_FindValues(Native(material)->properties.sheet, &view, c.id, kPropertyKindTexture);
        ASSERT_NE(view.data, nullptr) << c.id;
        EXPECT_EQ(static_cast<const PropertyTextureValue*>(view.data)->handle, c.handle) << c.id;
    }
    EXPECT_EQ(Native(material)->properties.dirty, 1);  // set by the element form only
    // Three calls, three steps: the null texture counts like the others, and the form without an
    // element raises the version although it leaves the dirty flag alone.
    EXPECT_EQ(Material_GetVersion(Native(material)), before + 3);
}

TEST_F(MaterialCallsTest, CopyingTakesEveryValueOrOnlyTheSharedOnes) {
    const int32_t shared = PropertyId_FromName("_CopyShared");
    const int32_t own = PropertyId_FromName("_CopyOwn");
    const int32_t extra = PropertyId_FromName("_CopyExtra");
    const int32_t count = PropertyId_FromName("_CopyCount");
    ScriptObject* source = NewMaterial(shader);
    SetVector(Native(source), shared, 2.0f);
    SetVector(Native(source), extra, 3.0f);
    Material_StoreInteger(Native(source), count, 12);

    // Only the properties the target has take the source's values.
    ScriptObject* target = NewMaterial(shader);
    SetVector(Native(target), shared, 9.0f);
    SetVector(Native(target), own, 8.0f);
    uint32_t version = Native(target)->version;
    // The target already had the first property, so 9 becomes 2. Its own 8 is left as it was, and
    // the source's extra vector and integer are not brought in.
    Call<void>("Material_CopyFromB", target, source);
    EXPECT_EQ(VectorX(Native(target), shared), 2.0f);
    EXPECT_EQ(VectorX(Native(target), own), 8.0f);
    EXPECT_TRUE(std::isnan(VectorX(Native(target), extra)));
    // A missing integer reads as 0, unlike a missing vector, which the helper reports as NaN.
    EXPECT_EQ(Material_GetIntegerProperty(Native(target), count), 0);
    EXPECT_GT(Native(target)->version, version);

    // Every value, in the source's layout: the target's own ones go.
    version = Native(target)->version;
    // Replaces the whole sheet: the property that only the target had is gone afterwards, and the
    // extra vector and the 12 are now present.
    Call<void>("Material_CopyFromA", target, source);
    EXPECT_EQ(VectorX(Native(target), shared), 2.0f);
    EXPECT_EQ(VectorX(Native(target), extra), 3.0f);
    EXPECT_TRUE(std::isnan(VectorX(Native(target), own)));
    EXPECT_EQ(Material_GetIntegerProperty(Native(target), count), 12);
    EXPECT_GT(Native(target)->version, version);
    // The two sheets stay apart: a later write to the target leaves the source.
    SetVector(Native(target), extra, 5.0f);
    EXPECT_EQ(VectorX(Native(source), extra), 3.0f);

    // A copy shares its source's values until one writes: copying into it
    // writes its own.
    auto* self = static_cast<ScriptObject*>(host->newObject("Material"));
    Call<void>("Material_CreateCopy", self, source);
    made.push_back(Native(self));
    // The copy has the extra property from its source, so this form does write it, taking the 5
    // stored in the target above. The source must keep its 3 although the two shared values until
    // now.
    Call<void>("Material_CopyFromB", self, target);
    EXPECT_EQ(VectorX(Native(self), extra), 5.0f);
    EXPECT_EQ(VectorX(Native(source), extra), 3.0f);

    // A null source is logged and copies nothing, for either form.
    for (const char* entry : {"Material_CopyFromA", "Material_CopyFromB"}) {
        LogCapture capture;
        Call<void>(entry, target, static_cast<ScriptObject*>(nullptr));
        EXPECT_EQ(capture.Count(), 1u) << entry;
        EXPECT_EQ(VectorX(Native(target), extra), 5.0f) << entry;
    }
    // Answers with the kind under which the sheet holds the id, or -1 when it holds none. The last
    // id was dropped when the target took over the source's layout.
    EXPECT_EQ(Call<int32_t>("Material_SheetIdOperation", target, extra), kPropertyKindVector);
    EXPECT_EQ(Call<int32_t>("Material_SheetIdOperation", target, count), kPropertyKindInteger);
    EXPECT_EQ(Call<int32_t>("Material_SheetIdOperation", target, own), -1);
}

TEST_F(MaterialCallsTest, EntriesAreTheSavedIntegersSizedByTheEntryCount) {
    ScriptObject* material = NewMaterial(shader);
    // Given with 5 before 2, yet the results run by rising id, so the position in an output says
    // nothing about the order of insertion.
    Native(material)->savedIntegers = {{5, 50}, {2, 20}};
    struct Case {
        int32_t entryCount;
        std::vector<int32_t> ids, values;
    };
    // The length comes from the entry count, not from the number of saved integers. With two
    // saved, a count of 3 adds a 0 at the end and a count of 1 keeps the lowest id alone.
    const Case cases[] = {
        {3, {2, 5, 0}, {20, 50, 0}},  // past the saved ones: 0
        {1, {2}, {20}},
        {0, {}, {}},
        {-4, {}, {}},  // a negative count sizes nothing
    };
    // Reads a managed list through its field offsets. The size is checked first and the items
    // reference is not followed when the list is empty, as there may be no array behind it.
    auto listValues = [](ScriptObject* list) {
        char* base = reinterpret_cast<char*>(list);
        const int32_t size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
        if (size <= 0) return std::vector<int32_t>();
        ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
        const auto* data = reinterpret_cast<const int32_t*>(ScriptArray_Data(items));
        return std::vector<int32_t>(data, data + size);
    };
    for (const Case& c : cases) {
        Native(material)->entryCount = c.entryCount;
        ScriptObject* ids = Call<ScriptObject*>("Material_GetEntriesA", material);
        ASSERT_NE(ids, nullptr);
        // Asserted before the raw data is read, because the vector below is built from the
        // expected length and would otherwise run past a shorter array.
        ASSERT_EQ(static_cast<size_t>(ScriptArray_RawLength(ids)), c.ids.size()) << c.entryCount;
        const auto* idData = reinterpret_cast<const int32_t*>(ScriptArray_Data(ids));
        EXPECT_EQ(std::vector<int32_t>(idData, idData + c.ids.size()), c.ids) << c.entryCount;

        // Filled with -1 so that the 0 expected past the saved values has to be written by the
        // call.
        int32_t buffer[3] = {-1, -1, -1};
        ScriptOutArray out{buffer, 3, 0};
        Call<void>("Material_GetEntriesB", material, &out);
        ASSERT_EQ(out.length, static_cast<int32_t>(c.values.size())) << c.entryCount;
        // The call may answer with storage of its own by changing the data pointer. The contents
        // are compared only when it wrote into this buffer; the length is checked either way.
        if (out.data == buffer) {
            EXPECT_EQ(std::vector<int32_t>(buffer, buffer + out.length), c.values) << c.entryCount;
        }

        ScriptObject* list = nullptr;
        // The local is registered as a root before the list is made, so the collector can see the
        // list while the two fill calls run. It is taken off again below because its address ends
        // with this pass of the loop.
        runtime->AddRoot(&list);
        ScriptSlot_Store(&list, runtime->NewObject(runtime->listClass()));
        Call<void>("Material_FillEntriesAList", material, list);
        EXPECT_EQ(listValues(list), c.ids) << c.entryCount;
        // Fills the same list a second time. The old ids have to be replaced and not appended to,
        // or the comparison would find both.
        Call<void>("Material_FillEntriesBList", material, list);
        EXPECT_EQ(listValues(list), c.values) << c.entryCount;
        runtime->RemoveRoot(&list);
    }
    for (const char* entry : {"Material_FillEntriesAList", "Material_FillEntriesBList"})
        EXPECT_EQ(RaisedClass(entry, material, static_cast<ScriptObject*>(nullptr)), "System.NullReferenceException")
            << entry;
}

TEST_F(MaterialCallsTest, ForwardersReachTheMaterialsOwnOperations) {
    ScriptObject* material = NewMaterial(shader);
    const int32_t id = PropertyId_FromName("_ForwardFloat");
    const uint32_t version = Call<uint32_t>("Material_ForwardF", material);
    Call<void>("Material_ForwardA", material, id, 0.25f);
    EXPECT_EQ(Call<float>("Material_ForwardC", material, id), 0.25f);
    // A property that was not set reads as 0, with no error, so a script cannot tell it from a
    // stored 0 this way.
    EXPECT_EQ(Call<float>("Material_ForwardC", material, PropertyId_FromName("_ForwardAbsent")), 0.0f);
    EXPECT_GT(Call<uint32_t>("Material_ForwardF", material), version);

    const int32_t textureId = PropertyId_FromName("_ForwardTex");
    // A shader stands in for the texture: the material stores the id of the object it is given,
    // and reading it back gives that id.
    Call<void>("Material_ForwardD", material, textureId, Wrap(shader));
    EXPECT_EQ(Call<int32_t>("Material_ForwardE", material, textureId), shader->instanceId);
    // Passing 0 takes the texture away again, and the id then reads as 0.
    Call<void>("Material_ForwardG", material, textureId, uint32_t{0});
    EXPECT_EQ(Call<int32_t>("Material_ForwardE", material, textureId), 0);

    const int32_t refreshes = Native(material)->keywordRefreshes;
    Call<void>("Material_ForwardH", material);
    EXPECT_EQ(Native(material)->keywordRefreshes, refreshes + 1);

    // Passes of the active technique only; one outside it sets nothing up.
    ShaderResource_AddTechnique(shader, 2, 0);
    // Makes the new technique the active one. The two pass states below are filled in by hand
    // after that, so the answers come from known values.
    ShaderResource_SelectTechnique(shader->data, shader);
    shader->passes.count = 2;
    shader->passes.states[0] = 700;
    shader->passes.states[1] = 701;
    struct Case {
        int32_t pass;
        uint32_t answer;
    };
    // With two passes, 0 and 1 answer with their states. 2 is the first index past the end, and
    // it, -1 and the very large one give the not-applicable value instead of reading outside the
    // states.
    for (const Case c : {Case{0, 700}, Case{1, 701}, Case{2, kPassStateNotApplicable},
                         Case{-1, kPassStateNotApplicable}, Case{1 << 20, kPassStateNotApplicable}})
        EXPECT_EQ(Call<uint32_t>("Material_ForwardPass", material, c.pass), c.answer) << c.pass;
}

}  // namespace
}  // namespace orrery

namespace orrery {
namespace {

// A copy of a material keeps the shared shader and textures (references,
// not copies) and its own values, and writes them as JSON text; the
// copy's values are its own from then on.
TEST_F(MaterialCallsTest, ACopyKeepsTheSharedShaderAndTexturesAndItsValues) {
    ScriptObject* material = runtime->Keep(NewMaterial(shader));
    Material* source = Native(material);
    ASSERT_NE(source, nullptr);
    Call<void>("Material_SetOrderValue", material, int32_t{3100});
    // The properties use plain ids here, 7 for the vector and 9 for the texture, without going
    // through a name.
    SetVector(source, 7, 2.5f);
    EngineObject* texture = NewEngineObject(made, 58);
    Material_SetTexture(source, 9, texture);
    Call<void>("Material_SetNameList", material, StringArray({"first", "second"}));

    // Goes through the general instantiate call for objects, not the material's own copy
    // constructor, so it also covers what that path has to carry over, such as the name list.
    ScriptObject* copy = runtime->Keep(Call<ScriptObject*>("Object_Instantiate", material));
    Material* copied = Native(copy);
    ASSERT_NE(copied, nullptr);
    made.push_back(copied);
    ASSERT_NE(copied, source);
    EXPECT_EQ(ManagedToNativeObject(Call<ScriptObject*>("Material_GetShader", copy)), shader);
    EXPECT_EQ(Call<int32_t>("Material_GetOrderValue", copy), 3100);
    EXPECT_EQ(VectorX(copied, 7), 2.5f);
    // The same id on both sides: the copy refers to the texture itself and no second texture was
    // made.
    EXPECT_EQ(Material_GetTextureId(copied, 9), texture->instanceId);
    ASSERT_EQ(copied->nameListA.count, 2u);
    EXPECT_STREQ(ShortString_CStr(copied->nameListA.data[1]), "second");
    auto* text = Call<ScriptObject*>("ScriptObject_ToJsonText", copy, false);
    ASSERT_NE(text, nullptr);
    // Looks for the one field by its text, so the check does not depend on the other fields or
    // their order. 3100 is the order set on the source.
    EXPECT_NE(StandInRuntime::StringUtf8(text).find("\"sortValue\":3100"), std::string::npos);

    SetVector(copied, 7, 4.0f);
    EXPECT_EQ(VectorX(source, 7), 2.5f) << "the copy writes into a sheet of its own";
}

}  // namespace
}  // namespace orrery
