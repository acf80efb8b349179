// Fixture for the font-face entry points as scripts call them: a started
// library with the stand-in runtime attached, the managed classes the
// script side loads for the module's records, the test font's bytes and
// managed records kept alive for the test. Test-only.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bindings/text/font_record_conversions.h"
#include "library/script_call_test_support.h"
#include "scripting/managed_arrays.h"
#include "scripting/nested_array_test_support.h"
#include "text/face_service.h"
#include "text/text_test_support.h"

namespace orrery {

class TextCallTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        classes = NestedArrayClasses_Define(*runtime);
        ScriptClass* string = runtime->stringClass();
        descriptorClass =
            NestedArray_DefineStruct(*runtime, kFontDescriptorClassName, 32, {{0, string}, {8, string}, {24, string}});
        faceInfoClass = NestedArray_DefineStruct(*runtime, "FaceInfoRecord", 96, {{8, string}, {16, string}});
        record12Class = NestedArray_DefineStruct(*runtime, kLayoutRecord12ClassName, 12, {}, 4);
        byteArrayClass = runtime->byteClass();
        fontBytes = ReadTestFont();
    }
    void TearDown() override {
        FaceService_UnloadAllFaces();
        ScriptCallTest::TearDown();
    }

    // The test font's bytes in a font object (skips the test without the font).
    bool FontReady() {
        if (fontBytes.empty()) return false;
        FontObject_AssignBytes(&font, fontBytes.data(), fontBytes.size());
        font.instanceId = -42;
        return true;
    }
    // The test font opened through the font-object loader at the size.
    bool OpenFont(int32_t size) {
        if (!FontReady()) return false;
        return Call<int32_t>("FaceService_LoadFaceFromFontObject(Font,int)", &font, size) == 0;
    }

    // Storage of one managed value of the class, alive until the runtime goes.
    void* Record(ScriptClass* klass) { return ScriptArray_Data(Kept(runtime->NewArray(klass, 1))); }
    ScriptObject* Kept(ScriptObject* object) {
        runtime->NewHandle(object);
        return object;
    }
    static ScriptObject* RefAt(const void* record, size_t offset) {
        return *reinterpret_cast<ScriptObject* const*>(static_cast<const char*>(record) + offset);
    }
    template <class T>
    static T ValueAt(const void* record, size_t offset) {
        T value;
        std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof(T));
        return value;
    }
    static std::string Text(const ScriptObject* string) {
        return string == nullptr ? "<null>" : StandInRuntime::StringUtf8(string);
    }
    template <class T>
    static ScriptArraySpan Span(std::vector<T>& values) {
        return {values.data(), static_cast<int32_t>(values.size())};
    }

    NestedArrayClasses classes;
    ScriptClass* descriptorClass = nullptr;
    ScriptClass* faceInfoClass = nullptr;
    ScriptClass* record12Class = nullptr;
    ScriptClass* byteArrayClass = nullptr;
    std::vector<uint8_t> fontBytes;
    FontObject font{1};
};

#define ORRERY_REQUIRE_TEST_FONT()                                                                  \
    if (!FontReady()) GTEST_SKIP() << kTestFontPath << " is not installed (fonts-dejavu-core)"

}  // namespace orrery
