/*
 * Answers script questions about the bit, layer and tag names in the tag and layer registry, and
 * finds, compares or changes entities by tag. The registry is fetched on each call, and its
 * absence gives an empty name, zero or -1. Tag searches resolve the name through TagIdOf, which
 * fills in a ScriptError that Script_CallWithErrorPair deals with once the work is done. They then
 * collect native pointers in a temporary array before wrapping them as managed objects.
 * GameEntity_SetTagByName and GameEntity_CompareTagName skip that path and treat an unknown name
 * as nothing to do or no match.
 */
#include "bindings/objects/tag_layer_bindings.h"

#include <cstring>
#include <string>

#include "objects/entities/tag_layer_registry.h"
#include "objects/identity/change_notification.h"
#include "scripting/binding_array.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_strings.h"
#include "scripting/native_object_wrapper.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

const ShortString& Empty() {
    // Static, so that the returned reference stays valid after the call.
    static const ShortString kEmpty{};
    return kEmpty;
}

// The registry's slot names, none without a registry.
const LabeledArray<ShortString>* Slots() {
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    return r != nullptr ? &r->bitNames : nullptr;
}

// The tag id of the name, or -1 with the error to raise after the work.
int32_t TagIdOf(const ShortString& name, ScriptError* error) {
    // An empty name gets its own message and is rejected before the registry is consulted.
    if (ShortString_IsEmpty(name)) {
        Script_MakeArgumentError(error, kEmptyTagMessage);
        return -1;
    }
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    const int32_t id = r != nullptr ? TagLayerRegistry_FindTagId(r, name) : -1;
    // A missing registry also leaves the id at -1, so it is reported as an undefined tag.
    if (id == -1) Script_MakeExceptionFromTemplate(error, kUndefinedTagMessage, ShortString_CStr(name));
    return id;
}

// The entities of the named tag; the error is the caller's to raise.
void TaggedEntities(const ScriptStringView* name, LabeledArray<EngineObject*>* out, ScriptError* error) {
    ScriptTextArg text(name);
    const int32_t id = TagIdOf(text.text(), error);
    // The output list is left untouched here, so callers go on with their empty list and finish
    // normally while the error waits.
    if (id == -1) return;
    LabeledArray<GameEntity*> entities;
    LabeledArray_Init(entities, kMemoryLabelTemp);
    Tag_CollectEntities(static_cast<uint32_t>(id), &entities);
    // Converted one at a time, because an array of entity pointers cannot simply be viewed as an
    // array of base pointers.
    for (GameEntity* entity : entities) LabeledArray_PushBack(*out, static_cast<EngineObject*>(entity));
    LabeledArray_FreeAndReset(entities);
}

ScriptClass* EntityClass() {
    ScriptClass* klass = ManagedClassCache_ByClassIndex(GameEntity_Class()->classIndex);
    // When no managed class is cached for entities, the general engine object class serves as the
    // element type. The result is still null if the built-in classes are not set up either.
    if (klass == nullptr && ScriptBuiltinClasses != nullptr) klass = ScriptBuiltinClasses->engineObjectClass;
    return klass;
}

}  // namespace

void SlotNames_NameAt(uint32_t index, ScriptStringView* out) {
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    ScriptText_SetResult(out, r != nullptr ? TagLayerRegistry_BitName(r, index) : Empty());
}

int32_t NameRegistry_FindIndex(const ScriptStringView* name) {
    ScriptTextArg text(name);
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    return r != nullptr ? TagLayerRegistry_FindBitIndex(r, text.text()) : -1;
}

int32_t SlotNames_CountUsed() {
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    return r != nullptr ? static_cast<int32_t>(TagLayerRegistry_NonEmptyBitNameCount(r)) : 0;
}

int32_t NameRegistry_LastUsed() {
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    // A missing registry also gives 0, so this answer alone does not show that bit 0 has a name.
    return r != nullptr ? static_cast<int32_t>(TagLayerRegistry_HighestNamedBit(r)) : 0;
}

uint32_t SlotNames_UsedMask() {
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    return r != nullptr ? TagLayerRegistry_NamedBitMask(r) : 0;
}

void SlotNames_UsedBits(ScriptOutArray* out) {
    LabeledArray<uint32_t> bits;
    LabeledArray_Init(bits, kSlotNamesLabel);
    if (const TagLayerRegistry* r = TagLayerRegistry_Get())
        TagLayerRegistry_ForEachNamedBit(r, [&](uint32_t, const ShortString&, uint32_t bit) {
            LabeledArray_PushBack(bits, bit);
        });
    // Runs without a registry too, so the script's array is then written back as empty.
    OutArrayWriteBack(&bits, out);
}

ScriptObject* SlotNames_AllUsedNames() {
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kSlotNamesLabel);
    if (const TagLayerRegistry* r = TagLayerRegistry_Get())
        TagLayerRegistry_ForEachNamedBit(r, [&](uint32_t, const ShortString& name, uint32_t) {
            ShortString* copy = LabeledArray_EmplaceBack(names);
            // The new element is raw storage, so the string has to be constructed in place before
            // anything is done with it. The label is set before the text is assigned, so that the
            // characters are allocated under it.
            new (copy) ShortString();
            ShortString_InitWithLabel(*copy, kSlotNamesLabel);
            ShortString_Assign(*copy, ShortString_CStr(name), ShortString_Size(name));
        });
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    // The managed array has been built by now, so the native strings can be destroyed along with
    // their array.
    OwningArray_Destroy(names);
    return result;
}

int32_t SlotNames_Count() {
    const LabeledArray<ShortString>* slots = Slots();
    // Counts every slot, named or not; SlotNames_CountUsed counts only those with a name.
    return slots != nullptr ? static_cast<int32_t>(slots->count) : 0;
}

void Layer_NameForIndex(uint32_t index, ScriptStringView* out) {
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    // Valid layer indices are 0 to 31. The index is unsigned, so a script's -1 arrives as
    // 4294967295 and is caught by the same test. Only a bad index is logged; a missing registry
    // quietly gives the empty name.
    if (index >= 32 || r == nullptr) {
        if (index >= 32) LogReport_Simple(kLayerIndexMessage, __FILE__, __LINE__, -1);
        ScriptText_SetResult(out, Empty());
        return;
    }
    ScriptText_SetResult(out, r->layerNames[index]);
}

int32_t NameRegistry_IdForName(const ScriptStringView* name) {
    ScriptTextArg text(name);
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    if (r == nullptr || r->layerIndexByName == nullptr) return -1;
    const std::string key(ShortString_CStr(text.text()), text.size());
    // lower_bound gives the first key that is not less than the one sought, so equality still has
    // to be tested. With the keys "A" and "C", a search for "B" lands on "C" and must answer -1.
    const auto found = r->layerIndexByName->lower_bound(key);
    return found != r->layerIndexByName->end() && found->first == key ? found->second : -1;
}

void NameRegistry_NameForId(uint32_t id, ScriptStringView* out) {
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    const std::string name = r != nullptr && r->tagNameById != nullptr ? TagLayerRegistry_TagName(r, id) : std::string();
    ScriptText_SetResult(out, name.c_str());
}

int32_t Tag_IdForName(const ScriptStringView* name) {
    return Script_CallWithErrorPair([&](ScriptError* error) {
        ScriptTextArg text(name);
        return TagIdOf(text.text(), error);
    });
}

void GameEntity_SetTagByName(GameEntity* entity, const ScriptStringView* name) {
    ScriptTextArg text(name);
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    const int32_t id = r != nullptr ? TagLayerRegistry_FindTagId(r, text.text()) : -1;
    // An unknown name leaves the entity as it was, with no error and no notification.
    if (id == -1) return;
    // The tag is written first because the list update receives only the entity and has to find
    // the new tag in it. There is no comparison with the old tag, so setting the same one again
    // repeats the update and the notification.
    entity->tag = static_cast<uint32_t>(id);
    GameEntity_UpdateTagList(entity);
    ChangeNotify_Fire(entity);
}

bool GameEntity_CompareTagName(GameEntity* entity, const ScriptStringView* name) {
    ScriptTextArg text(name);
    const TagLayerRegistry* r = TagLayerRegistry_Get();
    const int32_t id = r != nullptr ? TagLayerRegistry_FindTagId(r, text.text()) : -1;
    // The test for -1 is needed: cast to unsigned it is 4294967295, and an entity holding that tag
    // value would seem to match an unknown name.
    return id != -1 && entity->tag == static_cast<uint32_t>(id);
}

bool GameEntity_CompareTagId(GameEntity* entity, const int32_t* id) {
    return entity->tag == static_cast<uint32_t>(*id);
}

ScriptObject* Tag_FindFirstEntity(const ScriptStringView* name) {
    return Script_CallWithErrorPair([&](ScriptError* error) -> ScriptObject* {
        ScriptTextArg text(name);
        const int32_t id = TagIdOf(text.text(), error);
        // An unknown name gives null with an error pending, while a known tag that no entity
        // carries gives null alone.
        GameEntity* entity = id != -1 ? Tag_FirstEntity(static_cast<uint32_t>(id)) : nullptr;
        ScriptObject* wrapper = nullptr;
        if (entity != nullptr) NativeToManagedObject(&wrapper, entity);
        return wrapper;
    });
}

ScriptObject* Tag_FindAllEntities(const ScriptStringView* name) {
    ScriptObject* result = nullptr;
    Script_CallWithErrorPair([&](ScriptError* error) {
        LabeledArray<EngineObject*> entities;
        LabeledArray_Init(entities, kMemoryLabelTemp);
        TaggedEntities(name, &entities, error);
        // The lambda captures result by reference because the array is created inside this call; a
        // copy taken here would still be null.
        ManagedArrayResult(&result, EntityClass(), &entities, [&result](void* element, EngineObject* entity) {
            ScriptObject* wrapper = nullptr;
            NativeToManagedObject(&wrapper, entity);
            // A reference written into a managed array from native code goes through the write
            // barrier so that the garbage collector learns of it.
            GcWriteBarrier(result, element, wrapper);
        });
    });
    return result;
}

void Tag_FindAllEntitiesIntoList(const ScriptStringView* name, ScriptObject* list) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, list);
    // Checked before any search is made. The code below uses the list without another test, so it
    // relies on FatalError not returning.
    if (held == nullptr) {
        ScriptError error{};
        Script_MakeNullReferenceError(&error, kNullResultsListMessage);
        FatalError(&error);
    }
    Script_CallWithErrorPair([&](ScriptError* error) {
        LabeledArray<EngineObject*> entities;
        LabeledArray_Init(entities, kMemoryLabelTemp);
        TaggedEntities(name, &entities, error);
        // The list is sized to the number of entities before it is filled; after an unknown tag
        // that number is 0.
        auto** elements = static_cast<ScriptObject**>(ManagedList_PrepareForNative(entities.count, held, EntityClass()));
        // Read only after the list has been prepared, because resizing may give it a different
        // items array. That array, and not the list, is the owner passed to the write barrier.
        ScriptObject* items = *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(held) + kManagedListItemsOffset);
        for (uint64_t i = 0; i < entities.count; ++i) {
            ScriptObject* wrapper = nullptr;
            NativeToManagedObject(&wrapper, entities.data[i]);
            GcWriteBarrier(items, elements + i, wrapper);
        }
        LabeledArray_FreeAndReset(entities);
    });
}

BindingTable TagLayerBindings() {
    static const BindingEntry kTable[] = {
        ORRERY_ENTRY_POINT(SlotNames_NameAt),
        ORRERY_ENTRY_POINT(NameRegistry_FindIndex),
        ORRERY_ENTRY_POINT(SlotNames_CountUsed),
        ORRERY_ENTRY_POINT(NameRegistry_LastUsed),
        ORRERY_ENTRY_POINT(SlotNames_UsedMask),
        ORRERY_ENTRY_POINT(SlotNames_UsedBits),
        ORRERY_ENTRY_POINT(SlotNames_AllUsedNames),
        ORRERY_ENTRY_POINT(SlotNames_Count),
        ORRERY_ENTRY_POINT(Layer_NameForIndex),
        ORRERY_ENTRY_POINT(NameRegistry_IdForName),
        ORRERY_ENTRY_POINT(NameRegistry_NameForId),
        ORRERY_ENTRY_POINT(Tag_IdForName),
        ORRERY_ENTRY_POINT(GameEntity_SetTagByName),
        ORRERY_ENTRY_POINT(GameEntity_CompareTagName),
        ORRERY_ENTRY_POINT(GameEntity_CompareTagId),
        ORRERY_ENTRY_POINT(Tag_FindFirstEntity),
        ORRERY_ENTRY_POINT(Tag_FindAllEntities),
        ORRERY_ENTRY_POINT(Tag_FindAllEntitiesIntoList),
        ORRERY_ENTRY_POINT(GameEntity_SetLayer),
    };
    return kTable;
}

}  // namespace orrery
