// Test fixture for entry points called the way scripts call them: the
// library started through its export table, the stand-in runtime attached,
// every call resolved by name and its raised script error caught at the
// call. Test-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "core/memory/memory_label.h"
#include "library/export_table.h"
#include "objects/identity/engine_object.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime/script_runtime.h"

namespace orrery {

class ScriptCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(table->initialise(nullptr), ORRERY_OK);
        host = table->attachScriptRuntime();
        ASSERT_NE(host, nullptr);
        runtime = StandInRuntime::Current();
        ASSERT_NE(runtime, nullptr);
    }
    void TearDown() override {
        while (!held.empty()) Drop();
        table->shutdown();
    }

    // The call's result; a raised error fails the test.
    template <class R, class... Args>
    R Call(const char* name, Args... arguments) {
        ScriptCallResult<R> result = runtime->CallInternal<R>(name, arguments...);
        EXPECT_EQ(result.exception, nullptr)
            << name << ": " << StandInRuntime::ExceptionMessage(result.exception);
        if constexpr (!std::is_void_v<R>) return result.value;
    }
    // The message of the error the call raised ("" when it raised none).
    template <class... Args>
    std::string Raised(const char* name, Args... arguments) {
        return StandInRuntime::ExceptionMessage(
            runtime->CallInternal<ScriptObject*>(name, arguments...).exception);
    }
    // "Namespace.Name" of the exception the call raised ("" when none).
    template <class R = void, class... Args>
    std::string RaisedClass(const char* name, Args... arguments) {
        ScriptObject* exception = runtime->CallInternal<R>(name, arguments...).exception;
        return exception != nullptr ? StandInRuntime::ClassName(exception->klass) : std::string();
    }
    // A managed string argument the test keeps for the call.
    static ScriptStringView View(const std::u16string& text) {
        return {text.data(), static_cast<int32_t>(text.size())};
    }
    // The text a call left in its result view ("<null>" for none), taken as
    // the host takes it.
    std::string TakeText(ScriptStringView* result) {
        void* string = host->takeTextResult(result);
        EXPECT_EQ(result->data, nullptr);
        return string == nullptr ? std::string("<null>")
                                 : StandInRuntime::StringUtf8(static_cast<ScriptObject*>(string));
    }

    // A managed object kept as a registered root until the test drops it or
    // ends; unlike a kept one, a dropped object may be collected again.
    ScriptObject* Hold(ScriptObject* object) {
        held.push_back(nullptr);
        runtime->AddRoot(&held.back());
        ScriptSlot_Store(&held.back(), object);
        return held.back();
    }
    // Lets go of the object held last.
    void Drop() {
        runtime->RemoveRoot(&held.back());
        held.pop_back();
    }

    // A managed entity whose native entity (with its transform) is made and named.
    ScriptObject* NewEntity(const char16_t* name) {
        auto* entity = static_cast<ScriptObject*>(host->newObject("GameEntity"));
        const std::u16string text(name);
        const ScriptStringView view = View(text);
        Call<void>("GameEntity_CreateWithName", entity, &view);
        return entity;
    }
    // The native component of the named class that a script adds to the
    // entity (null when it is no T).
    template <class T>
    T* AddComponent(ScriptObject* entity, const char* type) {
        return dynamic_cast<T*>(
            ManagedToNativeObject(Call<ScriptObject*>("GameEntity_AddComponent", entity, Type(type))));
    }
    // An engine object of the class, made under the label, registered, and
    // kept in `made` for the test to destroy.
    template <class T = EngineObject>
    static T* NewEngineObject(std::vector<EngineObject*>& made, uint16_t label) {
        auto* object = new (MemoryLabel_Allocate(sizeof(T), alignof(T), label, __FILE__, __LINE__)) T(label);
        Object_RegisterNewInstance(object);
        made.push_back(object);
        return object;
    }
    // The managed wrapper of an engine object, rooted for the test.
    ScriptObject* Wrap(EngineObject* object) {
        ScriptObject* wrapper = nullptr;
        NativeToManagedObject(&wrapper, object);
        return runtime->Keep(wrapper);
    }
    // A plain engine object, kept in `made` as above, and its wrapper.
    ScriptObject* NewWrappedObject(std::vector<EngineObject*>& made, uint16_t label) {
        return Wrap(NewEngineObject(made, label));
    }
    // A managed array of the given engine-object wrappers, rooted for the test.
    ScriptObject* ObjectArray(const std::vector<ScriptObject*>& elements) {
        ScriptObject* array =
            runtime->Keep(runtime->NewArray(runtime->engineObjectClass(), static_cast<uint32_t>(elements.size())));
        for (size_t i = 0; i < elements.size(); ++i) *ScriptArray_ReferenceSlot(array, i) = elements[i];
        return array;
    }
    // The engine objects the elements of a managed object array name, null
    // where an element names none.
    static std::vector<EngineObject*> NativesOf(ScriptObject* array) {
        std::vector<EngineObject*> natives;
        for (int32_t i = 0; i < ScriptArray_RawLength(array); ++i)
            natives.push_back(ManagedToNativeObject(*ScriptArray_ReferenceSlot(array, i)));
        return natives;
    }
    // A managed string array of the texts (a null text a null element),
    // rooted for the test.
    ScriptObject* StringArray(const std::vector<const char*>& texts) {
        ScriptObject* array =
            runtime->Keep(runtime->NewArray(runtime->stringClass(), static_cast<uint32_t>(texts.size())));
        size_t i = 0;
        for (const char* text : texts) {
            // Into the kept array at once, before the next allocation can collect it.
            if (text != nullptr)
                ScriptSlot_Store(ScriptArray_ReferenceSlot(array, i), runtime->NewStringFromUtf8(text));
            ++i;
        }
        return array;
    }
    // The texts of a managed string array's elements ("<null>" for a null one).
    static std::vector<std::string> TextsOf(ScriptObject* array) {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < ScriptArray_RawLength(array); ++i) {
            ScriptObject* text = *ScriptArray_ReferenceSlot(array, i);
            texts.push_back(text != nullptr ? StandInRuntime::StringUtf8(text) : "<null>");
        }
        return texts;
    }
    // A managed list of the values, rooted for the test; its items are of
    // the element class, with `spare` elements past its size.
    template <class T>
    ScriptObject* List(ScriptClass* elementClass, const std::vector<T>& values, uint32_t spare = 0) {
        ScriptObject* list = runtime->Keep(runtime->NewObject(runtime->listClass()));
        ScriptObject* items = runtime->NewArray(elementClass, static_cast<uint32_t>(values.size()) + spare);
        if (!values.empty()) std::memcpy(ScriptArray_Data(items), values.data(), values.size() * sizeof(T));
        ScriptSlot_Store(&ManagedList_Items(list)->items, items);
        ManagedList_Items(list)->size = static_cast<int32_t>(values.size());
        return list;
    }
    // The values a managed list holds.
    template <class T>
    static std::vector<T> Values(ScriptObject* list) {
        const ManagedListItems* items = ManagedList_Items(list);
        const auto* data = reinterpret_cast<const T*>(ScriptArray_Data(items->items));
        return {data, data + items->size};
    }
    // Words a script can leave in a record's reference field that name no
    // live object of the class the field is for: a collected object, an
    // address inside a live one, a live string, a live plain object and
    // addresses no object ever had. Each is named for the test's messages;
    // the live ones are kept for the test.
    struct ForgedReference {
        const char* what;
        ScriptObject* word;
        bool live;  // a live object, only of another class than the field's
    };
    std::vector<ForgedReference> ForgedReferences() {
        ScriptObject* collected = runtime->NewObject(runtime->objectClass());  // in no root
        runtime->Collect();
        ScriptObject* text = runtime->Keep(runtime->NewString(u"not a wrapper"));
        ScriptObject* plain = runtime->Keep(runtime->NewObject(runtime->objectClass()));
        auto* inside = reinterpret_cast<ScriptObject*>(reinterpret_cast<char*>(text) + 8);
        return {{"a collected object", collected, false},
                {"an address inside a string", inside, false},
                {"a string", text, true},
                {"a plain object", plain, true},
                {"all ones", reinterpret_cast<ScriptObject*>(~uintptr_t{0}), false},
                {"a made-up address", reinterpret_cast<ScriptObject*>(uintptr_t{0xDEADBEEF}), false}};
    }
    // The colour value types pixel reads make arrays of (four floats, four
    // bytes), defined once for the runtime.
    void DefineColorTypes() {
        if (runtime->FindClass("Orrery", "Orrery", "Color") == nullptr)
            runtime->DefineValueType("Orrery", "Orrery", "Color", 16, 4);
        if (runtime->FindClass("Orrery", "Orrery", "Color32") == nullptr)
            runtime->DefineValueType("Orrery", "Orrery", "Color32", 4, 1);
    }
    // The managed type of the engine class with this name.
    ScriptObject* Type(const char* name) { return static_cast<ScriptObject*>(host->typeOf(name)); }

    const OrreryExportTable* table = orrery_GetExportTable();
    const OrreryScriptHost* host = nullptr;
    StandInRuntime* runtime = nullptr;
    std::deque<ScriptObject*> held;  // the held roots' slots, at addresses that stay put
};

}  // namespace orrery
