#include "components/sprite.h"

#include <algorithm>
#include <new>

#include "core/memory_label.h"

namespace orrery {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(Sprite) == 528);
static_assert(offsetof(Sprite, renderData) == 40);
#pragma GCC diagnostic pop

namespace {
constexpr uint32_t kSlotLinkMask = 0x00FFFFFFu;
}  // namespace

SpriteSlotTable* SpriteSlotTable_Get() {
    static SpriteSlotTable table = [] {
        SpriteSlotTable t{};
        LabeledArray_Init(t.entries, kSpriteListLabel);
        return t;
    }();
    return &table;
}

Sprite::Sprite(uint16_t label)
    : EngineObject(label),
      name{nullptr},
      rect{},
      offset{},
      border{},
      pixelsToUnits(kSpriteDefaultPixelsToUnits),
      pivot{},
      extrude(0),
      isPolygon(0),
      renderKey{},
      atlasRef(0),
      geometryDirty{0, 0},
      slotHandle(0),
      runtimeState{} {
    SpriteDrawData_Construct(&renderData, label);
    listeners.next = &listeners;
    listeners.prev = &listeners;
    LabeledArray_Init(tagNames, label);
    LabeledArray_Init(outlines, kSpriteListLabel);
    LabeledArray_Init(bones, kSpriteListLabel);
    LabeledArray_Init(extraRefs, kSpriteListLabel);
}

Sprite::~Sprite() {
    Sprite_Destroy(this);
    RefString_Release(&name);
    OwningArray_Destroy(tagNames);
    for (LabeledArray<SpritePoint>& outline : outlines) LabeledArray_FreeAndReset(outline);
    LabeledArray_FreeAndReset(outlines);
    OwningArray_Destroy(bones);
    LabeledArray_FreeAndReset(extraRefs);
}

void Sprite_Construct(void* memory, uint16_t label) { new (memory) Sprite(label); }

Sprite* Sprite_Create(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(Sprite), 8, label, __FILE__, __LINE__);
    Sprite_Construct(memory, label);
    return static_cast<Sprite*>(memory);
}

Sprite* Sprite_CreateForScripts(uint16_t label) {
    void* memory = MemoryLabel_Allocate(sizeof(Sprite), 8, label, __FILE__, __LINE__);
    Sprite_Construct(memory, label);
    auto* sprite = static_cast<Sprite*>(memory);
    Object_RegisterNewInstance(sprite);
    EngineObject_SetUp(sprite);
    EngineObject_SetUpWithMode(sprite, kSpriteScriptSetUpMode);
    return sprite;
}

MemoryLabel g_SpriteScriptLabel = kMemoryLabelNewDelete;

void Sprite_InitFromArguments(Sprite* sprite, const SpriteScriptArguments* arguments,
                              const LabeledArray<NamedObjectRef>* namedRefs) {
    sprite->renderData.mainTexture = arguments->texture;
    std::copy(arguments->rect, arguments->rect + 4, sprite->rect);
    std::copy(arguments->pivot, arguments->pivot + 2, sprite->pivot);
    std::copy(arguments->border, arguments->border + 4, sprite->border);
    sprite->pixelsToUnits = arguments->pixelsToUnits;
    sprite->extrude = arguments->extrude;
    sprite->isPolygon = arguments->meshType == 1 ? 1 : 0;
    LabeledArray<NamedObjectRef>& refs = sprite->renderData.namedReferences;
    OwningArray_Clear(refs);
    if (namedRefs != nullptr && namedRefs->count != 0) {
        LabeledArray_Reserve(refs, namedRefs->count, true);
        for (const NamedObjectRef& r : *namedRefs) {
            LabeledArrayElement_ConstructCopy(refs.data + refs.count, r, refs.label);
            ++refs.count;
        }
    }
    sprite->geometryDirty[0] = 1;
    sprite->geometryDirty[1] = 1;
}

void SpriteListener_Attach(Sprite* sprite, SpriteListenerNode* node, SpriteListener* listener) {
    node->listener = listener;
    node->prev = sprite->listeners.prev;
    node->next = &sprite->listeners;
    sprite->listeners.prev->next = node;
    sprite->listeners.prev = node;
}

void Sprite_Destroy(Sprite* sprite) {
    SpriteListenerNode* head = &sprite->listeners;
    for (SpriteListenerNode* n = head->next; n != head; n = n->next) n->listener->OnSpriteDestroyed(sprite);
    for (SpriteListenerNode* n = head->next; n != head;) {
        SpriteListenerNode* next = n->next;
        n->next = nullptr;
        n->prev = nullptr;
        n = next;
    }
    head->next = head;
    head->prev = head;
    SpriteDrawData_Destroy(&sprite->renderData);
    if (sprite->slotHandle != 0) {
        SpriteSlotTable* table = SpriteSlotTable_Get();
        const uint32_t handle = sprite->slotHandle;
        if (handle < table->entries.count) {
            uint32_t& entry = table->entries[handle];
            entry = (entry & ~kSlotLinkMask) | (table->freeHead & kSlotLinkMask);
            table->freeHead = handle;
        }
        sprite->slotHandle = 0;
    }
}

}  // namespace orrery
