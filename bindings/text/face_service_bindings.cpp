/*
 * Lets scripts load font faces and query them, by turning managed arguments into native ones,
 * calling the font-face module and turning the answers back. Strings pass through TextScriptArg,
 * byte arrays through a wrapped view, and records through a native copy that is written back after
 * the call. Shorter overloads fill in zeros for the integers they lack. The table at the end ties
 * each function to the name a script calls it by, with the parameter types in the name where an
 * overload needs telling apart.
 */
#include "bindings/text/face_service_bindings.h"

#include <cstdint>

#include "bindings/text/font_record_conversions.h"
#include "scripting/text_script_support.h"
#include "scripting/managed_strings.h"
#include "scripting/nested_arrays.h"
#include "text/face_service.h"
#include "text/face_settings.h"

namespace orrery {
namespace script {
namespace {

// The loaders' overloads: the missing integers are 0.
int32_t FaceService_LoadFaceFromSource3(const ScriptStringView* text, int32_t a, int32_t b) {
    // path has to stay in scope until the loader returns, because the loader works on the pointer
    // from path.get().
    TextScriptArg path(text);
    // The loader's fourth argument is not offered to scripts by any of these overloads and is
    // fixed at 0.
    return orrery::FaceService_LoadFromSource(path.get(), a, b, 0);
}
int32_t FaceService_LoadFaceFromSource2(const ScriptStringView* text, int32_t a) {
    return FaceService_LoadFaceFromSource3(text, a, 0);
}
int32_t FaceService_LoadFaceFromSource(const ScriptStringView* text) { return FaceService_LoadFaceFromSource3(text, 0, 0); }

int32_t FaceService_LoadFaceFromBytes3(const ScriptArraySpan* view, int32_t a, int32_t b) {
    // This wraps the script's view and is not destroyed here, unlike the lists that are
    // initialised and built further down. It is meant for the length of this call.
    const LabeledArray<uint8_t> bytes = TextScript_WrapView<uint8_t>(view);
    return orrery::FaceService_LoadFromBytes(&bytes, a, b);
}
int32_t FaceService_LoadFaceFromBytes2(const ScriptArraySpan* view, int32_t a) {
    return FaceService_LoadFaceFromBytes3(view, a, 0);
}
int32_t FaceService_LoadFaceFromBytes(const ScriptArraySpan* view) { return FaceService_LoadFaceFromBytes3(view, 0, 0); }

int32_t FaceService_LoadFaceFromFontObject3(FontObject* font, int32_t size, int32_t faceIndex) {
    return orrery::FaceService_LoadFaceFromFontObject(font, size, faceIndex);
}
int32_t FaceService_LoadFaceFromFontObject2(FontObject* font, int32_t size) {
    return orrery::FaceService_LoadFaceFromFontObject(font, size, 0);
}
int32_t FaceService_LoadFaceFromFontObject(FontObject* font) {
    // The orrery:: qualifier picks the module's three-argument function, which shares its name
    // with this one. The font is handed on as received, without a null check here.
    return orrery::FaceService_LoadFaceFromFontObject(font, 0, 0);
}

int32_t FaceService_LoadFaceByNames3(const ScriptStringView* family, const ScriptStringView* style, int32_t c) {
    // Both converted strings must outlive the call below, so each has its own named local.
    TextScriptArg a(family);
    TextScriptArg b(style);
    return orrery::FaceService_LoadByNames(a.get(), b.get(), c, 0);
}
int32_t FaceService_LoadFaceByNames(const ScriptStringView* family, const ScriptStringView* style) {
    return FaceService_LoadFaceByNames3(family, style, 0);
}

// A list of names the module builds, as a managed string array.
template <void (*Build)(LabeledArray<ShortString>*)>
ScriptObject* NameList() {
    LabeledArray<ShortString> names;
    // The list needs its label before Build can add to it.
    LabeledArray_Init(names, kBindingTempLabel);
    // Build is a template argument and not a parameter, so each instance takes no arguments and
    // can be wrapped by a plain entry function.
    Build(&names);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    // Comes after the conversion, which reads the native strings; on return only the managed array
    // is left.
    ShortStringArray_Destroy(names);
    return result;
}
ScriptObject* FaceService_GetNameList() { return NameList<&orrery::FaceService_BuildNameList>(); }
ScriptObject* FontNames_ToManaged() { return NameList<&orrery::FaceService_BuildFontNames>(); }

ScriptObject* FaceService_GetDescriptorList() {
    LabeledArray<FontDescriptorRecord> list;
    LabeledArray_Init(list, kBindingTempLabel);
    // Same sequence as NameList, with the conversion and the destruction that belong to descriptor
    // records: initialise, build, convert, destroy.
    orrery::FaceService_BuildDescriptorList(&list);
    ScriptObject* result = nullptr;
    FontDescriptorRecordArray_ToManaged(&result, &list);
    FontDescriptorRecordArray_Destroy(&list);
    return result;
}

bool FaceService_FindDescriptor(const ScriptStringView* family, const ScriptStringView* style, void* managed) {
    FontDescriptorRecord record;
    // Initialises the record even when managed is null, so the search and the destruction below
    // have a valid record in every case.
    FontDescriptorRecord_FromManaged(&record, managed);
    bool found;
    {
        // The inner scope ends the two converted strings before any managed string is made for the
        // write-back.
        TextScriptArg a(family);
        TextScriptArg b(style);
        found = orrery::FaceService_FindDescriptor(a.get(), b.get(), &record);
    }
    // The write-back does not depend on found: after a failed search the script's record is still
    // rewritten from the native one, with new string objects. Only a null record is skipped.
    if (managed != nullptr) FontDescriptorRecord_ToManaged(managed, &record);
    LabeledArrayElement_Destroy(record);
    return found;
}

int32_t FaceService_GetFaceInfo(void* managed) {
    FaceInfoRecord record;
    FaceInfoRecord_FromManaged(&record, managed);
    // The record goes in filled with the script's values, so whatever the module leaves alone is
    // written back as it was.
    const int32_t result = FaceService_FillFaceInfo(&record);
    if (managed != nullptr) FaceInfoRecord_ToManaged(managed, &record);
    FaceInfoRecord_Destroy(&record);
    // The module's result is returned in both cases, with or without a record to write to.
    return result;
}

}  // namespace
}  // namespace script

namespace {

// Overloads share a base name: the plain entry is the shortest form, and a name such as
// "FaceService_LoadFaceFromBytes(byte[],int)" leads to the function with the suffix 2. A new
// overload needs its own entry here, with a parameter list that matches its function. The font
// object loaders use the null-target variants of the entry.
const BindingEntry kBindings[] = {
    ORRERY_TEXT_FORWARD(FaceService_RequestCancel),
    ORRERY_TEXT_FORWARD(FaceService_IsIdle),
    ORRERY_TEXT_FORWARD(FaceService_GetProgress),
    ORRERY_SCRIPT_ENTRY(FaceService_LoadFaceFromSource),
    Binding("FaceService_LoadFaceFromSource(string,int)", &script::FaceService_LoadFaceFromSource2),
    Binding("FaceService_LoadFaceFromSource(string,int,int)", &script::FaceService_LoadFaceFromSource3),
    ORRERY_SCRIPT_ENTRY(FaceService_LoadFaceFromBytes),
    Binding("FaceService_LoadFaceFromBytes(byte[],int)", &script::FaceService_LoadFaceFromBytes2),
    Binding("FaceService_LoadFaceFromBytes(byte[],int,int)", &script::FaceService_LoadFaceFromBytes3),
    ORRERY_SCRIPT_ENTRY_NULL_TARGET(FaceService_LoadFaceFromFontObject),
    BindingWithNullTarget("FaceService_LoadFaceFromFontObject(Font,int)",
                          &script::FaceService_LoadFaceFromFontObject2),
    BindingWithNullTarget("FaceService_LoadFaceFromFontObject(Font,int,int)",
                          &script::FaceService_LoadFaceFromFontObject3),
    ORRERY_SCRIPT_ENTRY(FaceService_LoadFaceByNames),
    Binding("FaceService_LoadFaceByNames(string,string,int)", &script::FaceService_LoadFaceByNames3),
    ORRERY_TEXT_FORWARD(FaceService_UnloadCurrentFace),
    ORRERY_TEXT_FORWARD(FaceService_UnloadAllFaces),
    ORRERY_SCRIPT_ENTRY(FaceService_GetNameList),
    ORRERY_SCRIPT_ENTRY(FontNames_ToManaged),
    ORRERY_SCRIPT_ENTRY(FaceService_GetDescriptorList),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(FaceService_FindDescriptor, 2),
    ORRERY_SCRIPT_ENTRY(FaceService_GetFaceInfo),
    ORRERY_TEXT_FORWARD(FaceService_HasColorGlyphs),
    ORRERY_TEXT_FORWARD(FaceService_GetFaceCount),
    ORRERY_TEXT_FORWARD(FaceService_GetGlyphIndex),
    ORRERY_TEXT_FORWARD(FaceService_TryGetGlyphIndex),
    ORRERY_TEXT_FORWARD(FaceService_GetVariantGlyphIndex),
};

}  // namespace

// Gives out the same array that the register function below passes on, so the two cannot differ.
BindingTable FaceServiceBindings_Table() { return kBindings; }

void FaceServiceBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
