/*
 * Adapts the navigation functions to the shapes that scripts pass and receive. Incoming wrappers
 * become native pointers or instance ids, and incoming arrays become native views; outgoing
 * objects are wrapped, and outgoing arrays and strings are copied into managed ones. Native
 * results are held in temporaries that are released once the copy is made, so the order is call,
 * convert, free. Managed references written here go through ScriptSlot_Store or a conversion
 * helper that takes the slot.
 */
#include "bindings/navigation/nav_script.h"

#include <cstring>

#include "navigation/nav_binding_utils.h"
#include "navigation/nav_scene_queries.h"
#include "navigation/navigation_service.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

ScriptObject* Wrap(EngineObject* object) {
    // The slot starts as null and is filled by the conversion, so null is returned if the
    // conversion stores nothing.
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    return wrapper;
}

ScriptObject* WrapId(uint32_t id) {
    // Owner ids arrive unsigned while the instance map takes signed ones; the cast keeps the bits,
    // so 4294967295 is looked up as -1. An id of 0 means no object and skips the lookup.
    const int32_t signedId = static_cast<int32_t>(id);
    return id != 0 ? Wrap(ResolveInstanceId(&signedId)) : nullptr;
}

// The native object of a wrapper, looked up again through its instance id.
EngineObject* Reresolve(ScriptObject* wrapper) {
    EngineObject* object = ManagedToNativeObject(wrapper);
    if (object == nullptr) return nullptr;
    // Going through the id yields the object the instance map holds now, not the pointer the
    // wrapper carried. An object with id 0 cannot be looked up and counts as none.
    const int32_t id = object->instanceId;
    return id != 0 ? ResolveInstanceId(&id) : nullptr;
}

// The records of a managed list, its size clamped to what its item array holds.
const NavBuildSource* ListRecords(ScriptObject* list, int32_t* count) {
    *count = 0;
    // The count is already 0 at this point, so an early return always pairs a null pointer with a
    // count of 0.
    if (list == nullptr) return nullptr;
    char* base = reinterpret_cast<char*>(list);
    // The fields are read at fixed offsets, so the object must really be a managed list whose
    // items are NavBuildSource records; the list type is not checked here.
    ScriptObject* items = *reinterpret_cast<ScriptObject**>(base + kManagedListItemsOffset);
    const int32_t size = *reinterpret_cast<int32_t*>(base + kManagedListSizeOffset);
    const uint32_t length = ManagedArray_CheckedLength(items, sizeof(NavBuildSource));
    // Size is tested for being positive before it is cast to unsigned below, where -1 would become
    // 4294967295. The smaller number then wins: size 5 with 8 slots gives 5, size 10 with 8 slots
    // gives 8.
    if (size <= 0 || items == nullptr) return nullptr;
    *count = static_cast<uint32_t>(size) < length ? size : static_cast<int32_t>(length);
    // Points into the managed array itself: the records are borrowed, not copied, and the caller
    // must not free them.
    return reinterpret_cast<const NavBuildSource*>(ScriptArray_Data(items));
}

// Looked up on each call, never kept: the class belongs to the runtime that
// is attached now, and a shutdown and a new start-up bring another.
ScriptClass* VectorClass() {
    ScriptClass* klass = nullptr;
    Script_FindClass(&klass, "Orrery", "Orrery", "Vector3");
    return klass;
}

}  // namespace

// These id entry points share one shape and differ only in the lookup, which decides what kind of
// object an id may name. The Filtered one uses the data asset lookup.
ScriptObject* Nav_ObjectFromId(const int32_t* id) { return Wrap(Nav_ResolveObject(id)); }
ScriptObject* Nav_LinkComponentFromId(const int32_t* id) { return Wrap(Nav_ResolveLinkComponent(id)); }
ScriptObject* Nav_FilteredObjectFromId(const int32_t* id) { return Wrap(Nav_ResolveDataAsset(id)); }
ScriptObject* Nav_AnyObjectFromId(const int32_t* id) { return Wrap(Nav_ResolveAnyObject(id)); }
ScriptObject* Nav_TransformFromId(const int32_t* id) { return Wrap(Nav_ResolveTransform(id)); }
ScriptObject* Nav_WrapServiceObject(int32_t a, int32_t b, int32_t c, int32_t d) {
    return Wrap(NavService_FindObject(a, b, c, d));
}

void IntArray_ToScript(ScriptObject** slot, const LabeledArray<int32_t>* array) {
    // An array without data counts as empty, whatever its count field says.
    const uint64_t n = array->data != nullptr ? array->count : 0;
    // The limit is tested on the 64-bit count, before it is narrowed: 4294967297 cast to 32 bits
    // would silently become 1.
    if (n > static_cast<uint64_t>(INT32_MAX))
        ManagedArray_RaiseBadLength("Int array", static_cast<int64_t>(n), INT32_MAX);
    ScriptObject* managed = nullptr;
    // An array is requested for n = 0 too, so a script gets an empty array and needs no null test.
    // It is filled while held by the local and reaches the caller's slot only when complete.
    ScriptSlot_Store(&managed,
                     ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(),
                                               ScriptBuiltinClasses->int32Class, static_cast<uint32_t>(n)));
    if (n) std::memcpy(ScriptArray_Data(managed), array->data, n * sizeof(int32_t));
    ScriptSlot_Store(slot, managed);
}

ScriptObject* LinkInstance_GetOwner(LinkInstanceHandle handle) {
    // A link whose owner id is 0 gives null.
    return WrapId(LinkInstance_GetOwnerId(handle));
}
ScriptObject* DataInstance_GetOwner(int32_t id) { return WrapId(DataInstance_GetOwnerId(id)); }

ScriptObject* NavLinkComponentScript_GetStartObject(const NavLinkComponent* component) {
    return Wrap(NavLinkComponent_GetStartObject(component));
}
ScriptObject* NavLinkComponentScript_GetEndObject(const NavLinkComponent* component) {
    return Wrap(NavLinkComponent_GetEndObject(component));
}
void NavLinkComponentScript_SetStartObject(NavLinkComponent* component, ScriptObject* object) {
    // A wrapper that unwraps to null is passed on as null, not stopped here.
    NavLinkComponent_SetStartObject(component, ManagedToNativeObject(object));
}
void NavLinkComponentScript_SetEndObject(NavLinkComponent* component, ScriptObject* object) {
    NavLinkComponent_SetEndObject(component, ManagedToNativeObject(object));
}

void NavPath_GetCornersToScript(ScriptObject** resultSlot, const NavPath* path, BindingArrayOut* record) {
    LabeledArray<Vector3f> corners = NavPath_GetCorners(path);
    // Copies the corners to the script side, so the native array can be freed straight afterwards.
    BindingArray_EndWrite12_B(resultSlot, &corners, record);
    LabeledArray_Free(corners);
}

int32_t NavPath_GetCornersInto(const NavPath* path, ScriptArrayRecord* record) {
    BindingArray<Vector3f> view{};
    // The script's own buffer becomes the view, with its length as the capacity, so the path
    // writes corners directly into it.
    BindingArray_Update12(&view, record->data, record->length, record->length);
    const int32_t n = NavPath_WriteCorners(path, view.array.data, static_cast<int32_t>(view.array.count));
    // Cuts the view from the buffer's capacity to the corners written, before the count is
    // reported back to the record. A negative n would widen to a huge count, so the writer must
    // return 0 up to the capacity.
    view.array.count = static_cast<uint64_t>(n);
    BindingArray_EndWrite12(&view.array, record);
    BindingArray_ReleaseWritten(view.array, view.written);
    return n;
}

bool Nav_PlanPathFilteredScript(const Vector3f* source, const Vector3f* target, NavPath* path,
                                int32_t agentTypeId, int32_t areaMask, const ScriptArraySpan* costs) {
    LabeledArray<float> view;
    LabeledArray_InitView(costs, &view);
    // The result is held in a local because the cost view has to outlive the call and still be
    // released before returning.
    const bool result = Nav_PlanPathFiltered(source, target, path, agentTypeId, areaMask, view.data,
                                             static_cast<int32_t>(view.count));
    LabeledArray_Free(view);
    return result;
}

int32_t Nav_GetAreaFromNameScript(ScriptStringView* name) {
    ScriptStringArg arg;
    // Init ties the argument to the script string and Marshal must follow before arg.text is read.
    // The text is destroyed only after the lookup has used it.
    ScriptStringArg_Init(&arg, name);
    ScriptStringArg_Marshal(&arg);
    const int32_t area = Nav_GetAreaFromName(&arg.text);
    ShortString_Destroy(arg.text);
    return area;
}

ScriptObject* Nav_GetAreaNames() {
    LabeledArray<ShortString> names;
    Nav_CollectAreaNames(&names);
    ScriptObject* result = nullptr;
    // The names are converted into a managed array first; the native strings can then be destroyed
    // without affecting the result.
    StringArrayToManaged(&result, &names);
    ShortStringArray_Destroy(names);
    return result;
}

void Nav_CalculateTriangulation(NavTriangulation* out) {
    LabeledArray<Vector3f> vertices;
    LabeledArray<int32_t> indices, areas;
    Nav_Triangulate(&vertices, &indices, &areas);
    const uint64_t n = vertices.data != nullptr ? vertices.count : 0;
    ScriptObject* managed = nullptr;
    ScriptSlot_Store(&managed, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), VectorClass(),
                                                         static_cast<uint32_t>(n)));
    // A raw copy, which requires the managed Vector3 to have the same layout as Vector3f: three
    // floats, 12 bytes each, so 2 vertices copy 24 bytes.
    if (n) std::memcpy(ScriptArray_Data(managed), vertices.data, n * sizeof(Vector3f));
    ScriptSlot_Store(&out->vertices, managed);
    // Indices and areas share the integer conversion, including its length limit; the native
    // arrays are freed only after all three copies exist.
    IntArray_ToScript(&out->indices, &indices);
    IntArray_ToScript(&out->areas, &areas);
    LabeledArray_Free(vertices);
    LabeledArray_Free(indices);
    LabeledArray_Free(areas);
}

void NavSettings_GetAgentTypeNameUtf16(int32_t id, ScriptStringView* out) {
    ShortString name = NavSettings_GetAgentTypeName(id);
    // The conversion reads the name's own characters, so it has to run before the name is
    // destroyed.
    Utf16Buffer_FromUtf8(out, ShortString_CStr(name), ShortString_Size(name));
    ShortString_Destroy(name);
}

void NavDataAsset_CreateFromScript(ScriptObject* self, int32_t value) {
    // Checked before anything is created, so a wrapper that is refused leaves no asset behind.
    ManagedObject_RequireWrapperToBind(self, "self");
    NavDataAsset* asset = NavDataAsset_CreateForScript(value);
    ScriptObject* slot = nullptr;
    NativeObject_BindWrapper(&slot, self, asset);
    // Runs last, when the asset is already bound to its wrapper.
    NavDataAsset_FinishScriptCreation(asset);
}

void Nav_CollectSources(int32_t scopeValue, const void* scopeBlock, ScriptObject* root, bool flagA,
                        int32_t valueA, int32_t valueB, bool flagB, const ScriptArraySpan* markups,
                        bool flagC, ScriptArrayRecord* out) {
    LabeledArray<NavBuildMarkup> view;
    LabeledArray_InitView32(markups, &view);
    EngineObject* native = Reresolve(root);
    // A missing root, or one that no longer resolves, is passed as id 0 instead of stopping the
    // call.
    const int32_t rootId = native != nullptr ? native->instanceId : 0;
    LabeledArray<NavBuildSource> sources;
    Nav_CollectSourcesNative(scopeValue, scopeBlock, &rootId, flagA, valueA, valueB, flagB, view.data,
                             view.count, flagC, &sources);
    // The sources are handed to the script's record before the native array is freed; the markup
    // view is released last, having been needed only during the collection.
    BindingArray_EndWrite(&sources, out, 0);
    LabeledArray_Free(sources);
    LabeledArray_Free(view);
}

bool NavData_BuildNowScript(ScriptObject* asset, const NavBuildSettings* settings, ScriptObject* sources,
                            const float* bounds) {
    int32_t count = 0;
    // A null or empty list gives no records and a count of 0, and the build is still called with
    // them.
    const NavBuildSource* records = ListRecords(sources, &count);
    EngineObject* native = ManagedToNativeObject(asset);
    // The asset travels as an instance id, with 0 when the wrapper has no native object. The id is
    // taken straight from the unwrapped object, without the second lookup that the root of a
    // source collection gets.
    const int32_t id = native != nullptr ? native->instanceId : 0;
    return NavData_BuildNow(&id, settings, records, count, bounds);
}

NavBuildOperation* NavData_BuildAsyncScript(ScriptObject* asset, const NavBuildSettings* settings,
                                            ScriptObject* sources, const float* bounds) {
    int32_t count = 0;
    const NavBuildSource* records = ListRecords(sources, &count);
    EngineObject* native = ManagedToNativeObject(asset);
    const int32_t id = native != nullptr ? native->instanceId : 0;
    // Takes the same inputs as the immediate build, but returns the native operation pointer, not
    // a wrapper or a result.
    return NavData_BuildAsync(&id, settings, records, count, bounds);
}

ScriptObject* NavBuild_ValidationReport(const NavBuildSettings* settings, const float* bounds) {
    LabeledArray<ShortString> messages;
    // Fills a native list of messages, which is then converted to a managed string array and
    // destroyed.
    NavBuild_ValidationMessages(settings, bounds, &messages);
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &messages);
    ShortStringArray_Destroy(messages);
    return result;
}

}  // namespace orrery
