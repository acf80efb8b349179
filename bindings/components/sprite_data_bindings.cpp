/*
 * Lets scripts read and replace a sprite's geometry, offset and triangulate 2D paths, copy
 * sprites, find their atlases and submit name records to a stream. Functions in the script
 * namespace check what a script passed and then call the engine function, often one of the same
 * name under ::orrery; the rest work on the sprite directly. Managed arrays are held in a local
 * slot while their elements are converted into temporary native lists, which are freed before the
 * function returns. Sprites and atlases go back to scripts as wrappers, with null for one that was
 * not found. The table at the end binds these functions together with engine functions that need
 * no wrapper.
 */
#include "bindings/components/sprite_data_bindings.h"

#include <climits>
#include <cstring>
#include <span>
#include <string>

#include "components/sprite_atlas.h"
#include "gfx/render_settings.h"
#include "objects/identity/instance_id_map.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_counts.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"
#include "serialize/streams/lent_stream_writer.h"
#include "services/logging/log_report.h"

namespace orrery {

namespace {

constexpr char kNegativeCountMessage[] = "The count must not be negative (%d)";
constexpr char kNullSourceMessage[] = "The data to copy is null";
constexpr char kMissingFirstNameMessage[] = "A name pair record has no first name";
constexpr char kUnlentWriterMessage[] = "The stream writer is not one lent to scripts, or its loan has ended";
// Shared by the offset and the mesh entry points. The latter has no types array and passes its
// counts length for both numbers.
constexpr char kPathCountMessage[] = "The path count %d exceeds the path arrays (%d counts, %d types)";

// The count as the engine takes it, raising for what it cannot be.
uint32_t CheckedCount(const void* source, int32_t count) {
    // Tested before the cast below, which would turn -1 into 4294967295.
    if (count < 0) Script_RaiseArgumentError(kNegativeCountMessage, count);
    // A null source is accepted with a count of 0, so a script can pass an empty array to clear
    // the data.
    if (count > 0 && source == nullptr) {
        ScriptError error{};
        Script_MakeArgumentNullError(&error, kNullSourceMessage);
        FatalError(&error);
    }
    return static_cast<uint32_t>(count);
}

// Folds a null view, a view without data and a negative count into 0, so callers may read the data
// pointer whenever the result is positive.
int32_t Length(const ScriptArraySpan* view) {
    return view == nullptr || view->data == nullptr || view->count < 0 ? 0 : view->count;
}

ScriptObject* WrapperOf(EngineObject* object) {
    ScriptObject* wrapper = nullptr;
    NativeToManagedObject(&wrapper, object);
    return wrapper;
}

// The cast gives null both for a wrapper without a native object and for one that stands for
// another kind of object, so callers need a single null test.
Sprite* SpriteOf(ScriptObject* wrapper) { return dynamic_cast<Sprite*>(ManagedToNativeObject(wrapper)); }

// Shared by the find and the query entry points, so the two cannot disagree about a sprite.
SpriteAtlas* RegisteredAtlas(ScriptObject* wrapper) {
    const Sprite* sprite = SpriteOf(wrapper);
    // An unset key is turned away here and is not looked up in the registry.
    if (sprite == nullptr || !SpriteKey_IsSet(sprite->renderKey)) return nullptr;
    return SpriteAtlasRegistry_Find(SpriteAtlasRegistry_Global(), sprite->renderKey);
}

// An atlas id that names no atlas is reported; 0 asks for none.
bool AtlasIdIsSound(int32_t atlasId) {
    if (atlasId == 0) return true;
    // The lookup takes the address of an id, so it gets a copy and the message below reports the
    // number the script passed.
    int32_t id = atlasId;
    if (dynamic_cast<SpriteAtlas*>(ResolveInstanceId(&id)) != nullptr) return true;
    const std::string message = "The sprite atlas " + std::to_string(atlasId) + " does not exist";
    LogReport_Simple(message.c_str(), __FILE__, __LINE__);
    return false;
}

// What a call's channel source holds: one element of the channel's layout
// for each of the sprite's vertices.
BindingElementExtent ChannelSourceExtent(const EngineObject* target, const uint64_t* arguments) {
    // The sprite is argument 0 and the channel argument 1 of the bound call. For a target that is
    // not a sprite the extent is 0 elements.
    const auto* sprite = dynamic_cast<const Sprite*>(target);
    const auto channel = static_cast<int32_t>(arguments[1]);
    return {{BindingElementKind::Record, Mesh_VertexChannelElementBytes(channel), nullptr},
            sprite != nullptr ? SpriteData_GetVertexCount(sprite) : 0};
}

}  // namespace

constexpr char kFreedResultArrayMessage[] =
    "The array is not one a shape geometry result handed out, or it has been freed already";

namespace script {

void SpriteData_SetIndices(Sprite* sprite, const uint16_t* indices, int32_t count) {
    // The qualified name selects the engine function instead of this wrapper. A false result means
    // the engine refused the count, which is raised to the script instead of being lost.
    if (!::orrery::SpriteData_SetIndices(sprite, indices, CheckedCount(indices, count)))
        Script_RaiseRefusedCount("a sprite mesh of %d indices", count);
}

void SpriteData_SetRecords(Sprite* sprite, const void* records, int32_t count) {
    if (!::orrery::SpriteData_SetRecords(sprite, records, CheckedCount(records, count)))
        Script_RaiseRefusedCount("a sprite mesh of %d records", count);
}

void SpriteData_SetVertexCount(Sprite* sprite, int32_t count) {
    // The check stands here and not in CheckedCount because this call has no source pointer to
    // test.
    if (count < 0) Script_RaiseArgumentError(kNegativeCountMessage, count);
    ::orrery::SpriteData_SetVertexCount(sprite, static_cast<uint32_t>(count));
}

void ShapeGeometry_OffsetPaths(PolygonClipResult* out, const ScriptArraySpan* points,
                               const ScriptArraySpan* pathCounts, const ScriptArraySpan* pathTypes,
                               int32_t pathCount, float offset, float miterLimit, float arcTolerance,
                               float arcToleranceOverride, float scale, bool round) {
    const int32_t counts = Length(pathCounts), types = Length(pathTypes);
    // One count and one type are read per path, so both arrays must reach the path count: 3 paths
    // with 3 counts and 2 types raise the error. Longer arrays are accepted, and the surplus is
    // left to the engine call's path count.
    if (pathCount > counts || pathCount > types) Script_RaiseArgumentError(kPathCountMessage, pathCount, counts, types);
    // The bool is stored as a byte of exactly 0 or 1. The initialisers are positional, so their
    // order must follow the fields of OffsetSettings.
    const OffsetSettings settings{offset, miterLimit, arcTolerance, arcToleranceOverride, scale,
                                  static_cast<uint8_t>(round ? 1 : 0)};
    ::orrery::ShapeGeometry_OffsetPaths(
        out, Length(points) > 0 ? static_cast<const float*>(points->data) : nullptr, Length(points),
        counts > 0 ? static_cast<const int32_t*>(pathCounts->data) : nullptr,
        types > 0 ? static_cast<const OffsetPathRecord*>(pathTypes->data) : nullptr, pathCount, settings);
}

// Takes the points and counts in the form an offset call returns them, so a script can offset
// paths and then triangulate the result.
void ShapeGeometry_BuildMesh(ShapeMeshResult* out, ShapeMeshCounts* counts, const ScriptArraySpan* points,
                             const ScriptArraySpan* pathCounts, int32_t pathCount) {
    const int32_t countsLength = Length(pathCounts);
    if (pathCount > countsLength) Script_RaiseArgumentError(kPathCountMessage, pathCount, countsLength, countsLength);
    // Empty arrays are passed as null with length 0, so no data pointer is read from a view that
    // Length has rejected.
    ClipperResultToMesh(out, counts, Length(points) > 0 ? static_cast<const float*>(points->data) : nullptr,
                        Length(points), countsLength > 0 ? static_cast<const int32_t*>(pathCounts->data) : nullptr,
                        pathCount);
}

ScriptObject* Sprite_CreateFromSource(const ScriptStringView* name, int32_t atlasId) {
    ScriptTextArg text(name);
    Sprite* source = ::orrery::Sprite_FindByName(text.c_str(), text.size());
    // An unknown name returns null without a report from here, while an unknown atlas id is
    // logged. The atlas is not checked when the source is missing.
    if (source == nullptr || !AtlasIdIsSound(atlasId)) return nullptr;
    return WrapperOf(Sprite_InstantiateFrom(source, atlasId));
}

ScriptObject* Sprite_CreateFromObjects(int32_t sourceId, int32_t atlasId) {
    int32_t id = sourceId;
    // The id may name any kind of object; the cast turns a live object that is not a sprite into
    // the same null as an id that names nothing.
    auto* source = dynamic_cast<Sprite*>(ResolveInstanceId(&id));
    if (source == nullptr) {
        const std::string message = "The sprite " + std::to_string(sourceId) + " does not exist";
        LogReport_Simple(message.c_str(), __FILE__, __LINE__);
        return nullptr;
    }
    // Both ids are checked before the copy is made, so a bad atlas id leaves no half-configured
    // sprite behind.
    if (!AtlasIdIsSound(atlasId)) return nullptr;
    return WrapperOf(Sprite_InstantiateFrom(source, atlasId));
}

ScriptObject* Sprite_FindByName(const ScriptStringView* name) {
    ScriptTextArg text(name);
    return WrapperOf(::orrery::Sprite_FindByName(text.c_str(), text.size()));
}

// Scripts hold the arrays of a result by address: one freed already, or an
// address no result handed out, is refused before either is freed.
void ShapeGeometry_FreeResult(void* points, void* pathCounts) {
    // Both addresses are checked before either is freed, so a bad second one does not leave the
    // first already released. Null is skipped, since a result may lack one of its arrays.
    for (const void* array : {points, pathCounts}) {
        if (array == nullptr || ShapeGeometry_IsResultArray(array)) continue;
        ScriptError error{};
        Script_MakeNullReferenceError(&error, kFreedResultArrayMessage);
        Script_RaiseIfPending(error);
    }
    ::orrery::ShapeGeometry_FreeResult(points, pathCounts);
}

}  // namespace script

ScriptObject* SpriteData_GetChannelArray(Sprite* sprite, int32_t channel) {
    const uint32_t elementBytes = Mesh_VertexChannelElementBytes(channel);
    // Multiplied in 64 bits so the limit below sees the true size: 400,000,000 vertices of 12
    // bytes are 4,800,000,000, which in 32 bits would wrap to 505,032,704 and pass. A channel the
    // sprite lacks counts as 0 bytes.
    const uint64_t bytes = SpriteData_HasChannel(sprite, channel) ? uint64_t{elementBytes} * SpriteData_GetVertexCount(sprite) : 0;
    if (bytes > INT32_MAX) Script_RaiseArgumentError("The channel's %llu bytes do not fit a managed array",
                                                     static_cast<unsigned long long>(bytes));
    ScriptObject* array = nullptr;
    ScriptSlot_Store(&array, ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), ScriptBuiltinClasses->byteClass,
                                                       static_cast<uint32_t>(bytes)));
    // A read that delivers fewer bytes than expected clears the whole array, so a script sees
    // either the complete channel or zeros, not a mix.
    if (array != nullptr && bytes != 0 && SpriteData_ReadChannel(sprite, channel, ScriptArray_Data(array), bytes) != bytes)
        std::memset(ScriptArray_Data(array), 0, bytes);
    return array;
}

// Works in two phases: all managed records are converted into a native list first, and the list is
// then written in one call. A bad record in the middle therefore leaves the stream untouched.
void NamePairRecords_Submit(BinaryStreamWriter* writer, ScriptObject* records) {
    if (!BinaryStreamWriter_IsLent(writer)) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, kUnlentWriterMessage);
        FatalError(&error);
    }
    // Conversions in the loop can trigger a collection, so the array is reached through this slot
    // and not through the parameter.
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, records);
    LabeledArray<NamePairRecord> converted;
    LabeledArray_Init(converted, kMemoryLabelTemp);
    // Ties the list's release to the scope, so the converted names are freed together with the
    // list whether the scope ends normally or by unwinding.
    struct Release {
        LabeledArray<NamePairRecord>& records;
        ~Release() { NamePairRecords_Free(records); }
    } release{converted};
    // A null array counts as 0 records and still reaches the write below, with an empty span.
    const uint32_t length = held != nullptr ? ManagedArray_CheckedLength(held, sizeof(ManagedNamePairRecord)) : 0;
    // The loop writes at data + count without growing the list, so room for all records must exist
    // before it starts.
    LabeledArray_Reserve(converted, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        // Found again each time: converting a name may collect.
        // The names are the script's words: only a live string is a name.
        const auto& record = reinterpret_cast<const ManagedNamePairRecord*>(ScriptArray_Data(held))[i];
        ScriptObject* first = nullptr;
        ManagedRecordField_Load(&first, &record.first);
        // The class comparison is exact. A null reference and an object of another class end in
        // the same error.
        if (first == nullptr || ScriptRuntimeApi_ObjectClass(first) != ScriptBuiltinClasses->stringClass) {
            ScriptError error{};
            Script_MakeArgumentNullError(&error, kMissingFirstNameMessage);
            FatalError(&error);
        }
        // The slot just past the current count; it joins the list when the count is raised after
        // both names and the values are in place.
        NamePairRecord* native = converted.data + converted.count;
        ScriptString_ToShortString(&native->first, first);
        // Converting the first name may have moved the managed array, so the reference taken at
        // the top of the loop is not used from here on.
        const auto& again = reinterpret_cast<const ManagedNamePairRecord*>(ScriptArray_Data(held))[i];
        ShortString_InitWithLabel(native->second, kMemoryLabelTemp);
        ShortString_AssignFromScriptString(&native->second, &again.second);
        // The 40 value bytes are copied as they are, without interpretation.
        std::memcpy(native->values, again.values, sizeof native->values);
        ++converted.count;
    }
    NamePairRecords_Write(writer, std::span<const NamePairRecord>(converted.data, converted.count));
}

uint32_t SpriteData_SetSkinBuffers(Sprite* sprite, ScriptObject* buffers) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, buffers);
    const uint32_t length = ManagedArray_CheckedLength(held, kScriptReferenceSize);
    LabeledArray<GpuBufferObject*> pointers;
    LabeledArray_Init(pointers, kMemoryLabelTemp);
    LabeledArray_Reserve(pointers, length, true);
    for (uint32_t i = 0; i < length; ++i) {
        ScriptObject* wrapper = *ScriptArray_ReferenceSlot(held, i);
        // The wrapper's first field holds the native buffer pointer. A null wrapper is pushed as
        // null instead of being left out, because position selects the stream: {A, null, C} must
        // keep C at index 2.
        LabeledArray_PushBack(pointers, wrapper != nullptr ? *static_cast<GpuBufferObject**>(ScriptObject_FirstField(wrapper))
                                                           : nullptr);
    }
    // The temporary list has to live until this call returns; it is freed right after, and the
    // count is kept in a local for the return.
    const uint32_t written = SpriteData_WriteSkinStreams(sprite, pointers.data, static_cast<uint32_t>(pointers.count));
    LabeledArray_FreeAndReset(pointers);
    return written;
}

// Compares addresses and does not follow the owner pointer. A null owner matches a sprite whose
// geometryOwner is null.
bool SpriteData_IsOwnedBy(const Sprite* sprite, const void* owner) { return sprite->geometryOwner == owner; }

bool SpriteData_IsReady(Sprite* sprite) {
    // Completion runs on the first question and is skipped once the completed bit is set. The
    // ready bit is read afterwards because completing may change it; a completed sprite can still
    // be not ready.
    if ((sprite->completionState & kSpriteStateCompleted) == 0) Sprite_Complete(sprite, 0);
    return (sprite->completionState & kSpriteStateReady) != 0;
}

void SpriteData_Complete(Sprite* sprite) { Sprite_Complete(sprite, 0); }

void SpriteData_ResetGeometry(Sprite* sprite) { Sprite_ResetGeometry(sprite); }

void SpriteData_ForwardToEngine(Sprite* sprite, uint32_t flags) { Sprite_RefreshAtlasDataAndTag(sprite, flags); }

bool RenderSettings_IsFeatureOn() {
    // Reads as off while no settings object exists, so it can be called before one is set up.
    return g_globalRenderSettings != nullptr && g_globalRenderSettings->scriptFeature != 0;
}

ScriptObject* SpriteRegistry_Find(ScriptObject* object) { return WrapperOf(RegisteredAtlas(object)); }

bool SpriteRegistry_Query(ScriptObject* object) { return RegisteredAtlas(object) != nullptr; }

void Sprite_GetNameUtf16(const Sprite* sprite, ScriptStringView* out) {
    // An unnamed sprite may have a null character pointer, which is replaced by an empty string
    // before the conversion.
    ScriptText_SetResult(out, sprite->name.chars != nullptr ? sprite->name.chars : "");
}

float SpriteRender_GetGlobalFloat() { return g_spriteRenderGlobalFloat; }

void SpriteRender_SetGlobalFloat(float value) { g_spriteRenderGlobalFloat = value; }

BindingTable SpriteDataBindings() {
    // Static, so the entries outlive the call. SetChannel, SetIndices and SetRecords carry extra
    // descriptions of their source arguments, which have to follow any change in the order of
    // those functions' parameters.
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(SpriteData_GetVertexCount),
        ORRERY_ENTRY_POINT(SpriteData_GetStream0ByteSize),
        ORRERY_ENTRY_POINT(SpriteData_HasChannel),
        ORRERY_ENTRY_POINT(SpriteData_GetChannelView),
        ORRERY_ENTRY_POINT(SpriteData_GetIndexView),
        ORRERY_ENTRY_POINT(SpriteData_GetRecordView),
        ORRERY_ENTRY_POINT_WITH(SpriteData_SetChannel, TargetShapedElements<2, &ChannelSourceExtent>{}),
        ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(SpriteData_SetIndices, 1),
        // count records of the sprite's 64-byte layout.
        ::orrery::Binding("SpriteData_SetRecords", &script::SpriteData_SetRecords, NullAddress<1>{},
                          ArrayCount<1, 2, kSpriteRecordSize>{}),
        ORRERY_SCRIPT_ENTRY(SpriteData_SetVertexCount),
        ORRERY_SCRIPT_ENTRY(ShapeGeometry_OffsetPaths),
        ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(ShapeGeometry_FreeResult, 0, 1),
        ORRERY_SCRIPT_ENTRY(ShapeGeometry_BuildMesh),
        ORRERY_ENTRY_POINT(SpriteData_GetChannelArray),
        ORRERY_SCRIPT_ENTRY(Sprite_CreateFromSource),
        ORRERY_SCRIPT_ENTRY(Sprite_CreateFromObjects),
        ORRERY_SCRIPT_ENTRY(Sprite_FindByName),
        ORRERY_ENTRY_POINT(NamePairRecords_Submit),
        ORRERY_ENTRY_POINT(SpriteData_SetSkinBuffers),
        ORRERY_ENTRY_POINT_NULL_ADDRESS(SpriteData_IsOwnedBy, 1),
        ORRERY_ENTRY_POINT(SpriteData_IsReady),
        ORRERY_ENTRY_POINT(SpriteData_Complete),
        ORRERY_ENTRY_POINT(RenderSettings_IsFeatureOn),
        ORRERY_ENTRY_POINT(SpriteRegistry_Find),
        ORRERY_ENTRY_POINT(SpriteData_ResetGeometry),
        ORRERY_ENTRY_POINT(SpriteData_ForwardToEngine),
        ORRERY_ENTRY_POINT(SpriteRegistry_Query),
        ORRERY_ENTRY_POINT(Sprite_GetNameUtf16),
        ORRERY_ENTRY_POINT(SpriteRender_GetGlobalFloat),
        ORRERY_ENTRY_POINT(SpriteRender_SetGlobalFloat),
    };
    return kTable;
}

}  // namespace orrery
