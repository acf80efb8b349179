// The one transfer of RenderSettingsAsset with its five back ends and
// class-level entries, and the value types only it stores.
#include "gfx/render_settings_asset.h"

#include "serialize/transfer/string_field_transfer.h"
#include "objects/identity/change_notification.h"
#include "serialize/streams/checked_array_read.h"
#include "serialize/transfer/class_transfer_entries.h"
#include "serialize/transfer/transfer.h"
#include "serialize/transfer/value_type_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

// Reference types, one per referenced class.
constexpr const char* kRefTypeA = kObjectRefVectorElementType;
// The type names are named constants because TypedRefCodec takes a reference to one as its
// template argument, which a string literal cannot be.
constexpr const char* kRefTypeB = "ExtraObjectRef";
constexpr const char* kRefTypeC = "MaterialRef";
constexpr const char* kRefTypeD = "TextureRef";
constexpr const char* kRefTypeE = "ProfileRef";
constexpr const char* kTypedRefTypeName = "TypedObjectRef";
constexpr const char* kLevelTypeName = "LevelRecord";
constexpr const char* kMaskSetTypeName = "MaskSetEntry";
constexpr const char* kMaskTypeName = "WordMask64";
// Indexed by slot, not by place in the stream: the fourth entry stored is slot 4 and still carries
// the name modeRef4.
constexpr const char* kModeRefNames[kRenderSettingsModeSlots] = {
    "modeRef0", "modeRef1", "modeRef2", "modeRef3", "modeRef4", "modeRef5", "modeRef6"};
constexpr const char* kLevelNames[3] = {"levelLow", "levelMedium", "levelHigh"};
constexpr const char* kLevelModeNames[3] = {"levelModeA", "levelModeB", "levelModeC"};
constexpr const char* kLevelFlagNames[4] = {"levelFlag0", "levelFlag1", "levelFlag2", "levelFlag3"};
constexpr const char* kMaskNames[3] = {"mask0", "mask1", "mask2"};
constexpr MemoryLabel kViewLabel = 77;
constexpr uint64_t kReferenceBytes = 12;

// The reference's own nodes must be added between begin and end, so that they become children of
// the named node.
void RefNode(SchemaTreeWriter* w, const int32_t* reference, const char* name, const char* typeName) {
    Stream_BeginNode(w, name, typeName, reference, 0);
    SchemaTree_ObjectRefNodes(reference, w);
    Stream_EndNode(w);
}

// Lets a plain array of fixed length go through code that expects a LabeledArray. The elements
// stay where they are, so they must outlive the view.
template <class T>
LabeledArray<T> BorrowedView(T* first, uint64_t count) {
    LabeledArray<T> view;
    LabeledArray_Init(view, kViewLabel);
    LabeledArray_AssignView(view, first, first + count);
    return view;
}

// A reference under the reference type of the class it may name.
template <const char* const& kTypeName>
struct TypedRefCodec : ValueKindCodec<ValueKind::ObjectRef> {
    // Schema and checked reading are the two places where the type name matters. The other
    // operations come from the base codec, the same for every reference type.
    static void Schema(SchemaTreeWriter* w, const int32_t& v, const char* name, uint32_t) {
        RefNode(w, &v, name, kTypeName);
    }
    static void Checked(CheckedFieldReader* r, int32_t* v, const char* name) {
        value_transfer_detail::ReadNamed(r, v, name, kTypeName, 1, [](int32_t* id, CheckedFieldReader* cr) {
            CheckedFieldReader_ReadObjectRef(id, cr);
        });
    }
    template <class V>
    static const char* TypeName() {
        return kTypeName;
    }
};

// A vector of references: its elements are zero until read.
struct ZeroFilledReferences {
    // Held by reference, so resizing or filling through this wrapper changes the caller's array.
    LabeledArray<int32_t>& array;
    size_t Count() const { return array.count; }
    void Resize(size_t n) { ObjectRefArray_ResizeZeroFill(array, static_cast<int64_t>(n)); }
    int32_t& At(size_t i) { return array.data[i]; }
};

template <const char* const& kElementType, class T>
void ObjectRefVector_Transfer(LabeledArray<int32_t>& array, T& t, const char* name, uint32_t flags = 0) {
    // The same body serves both reference lists of the asset; they differ only in the element type
    // name given as template argument.
    t.Array(name, schema_type::kVector, ZeroFilledReferences{array},
            CodecElement<TypedRefCodec<kElementType>, int32_t>{kReferenceBytes}, flags);
}

template <class T>
void TypedObjectRef_Transfer(TypedObjectRef& slot, T& t, const char* name) {
    t.Struct(name, kTypedRefTypeName, slot, [&] {
        // refMode goes first in the stream although target comes first in memory. Swapping the two
        // calls would change the stored layout, not just the code.
        t.Field("refMode", slot.refMode);
        t.template With<TypedRefCodec<kRefTypeA>>("target", slot.target);
    });
}

template <class T>
void LevelRecord_Transfer(LevelRecord& level, T& t, const char* name) {
    t.Struct(name, kLevelTypeName, level, [&] {
        // Pointers to the three members let one loop pair each with its name; the index must match
        // the order of kLevelModeNames.
        int32_t* modes[3] = {&level.levelModeA, &level.levelModeB, &level.levelModeC};
        for (int i = 0; i < 3; ++i) t.Field(kLevelModeNames[i], *modes[i]);
        for (int i = 0; i < 4; ++i) t.Bool(kLevelFlagNames[i], level.levelFlag[i]);
        t.Align();
    });
}

// The mask as its word array; up to two stored words land in it.
struct WordMask64Codec {
    static void Schema(SchemaTreeWriter* w, const WordMask64& v, const char* name, uint32_t) {
        WordMask64_SchemaNodes(w, &v, name);
    }
    static void Checked(CheckedFieldReader* r, WordMask64* v, const char* name) {
        // The view starts with both words, so the count handed to the reader is 2, and elements
        // read within that length go straight into the mask.
        LabeledArray<uint32_t> view = BorrowedView(v->words, 2);
        CheckedFieldReader_ReadArrayWith(
            r, name, kMaskTypeName, SchemaTypeName<uint32_t>(), 0, static_cast<int32_t>(view.count),
            [&](int32_t n) { WordArray_ResizeZeroFill(view, n); }, [&](int32_t i) { return view.data + i; },
            CheckedFieldReader_ReadDirect<4>);
        // Needed for the case where a longer array made the view take storage of its own.
        LabeledArray_FreeAndReset(view);
    }
    static void Read(BinaryStreamReader* r, WordMask64* v) { WordMask64_BinaryRead(r, v); }
    static void Write(BinaryStreamWriter* w, const WordMask64& v) {
        // Both words are written even when the high one is zero, so a mask written here has a
        // stored count of 2.
        BinaryStreamWriter_WritePlainArray<uint32_t>(w, std::span<const uint32_t>(v.words, 2));
    }
};

// Entries made by a resize are all zero; each is aligned after its masks.
const auto kMaskSetElement =
    MakeRecordElement<MaskSetEntry>(kMaskSetTypeName, 16, [](MaskSetEntry& e, auto& t) {
        // The transfer parameter is generic, so this one field list describes an entry to each
        // back end that walks the array. The order of the calls is the stored order.
        t.Field("entryId", e.entryId);
        for (int i = 0; i < 3; ++i) t.template With<WordMask64Codec>(kMaskNames[i], e.masks[i]);
        t.Align();
    });

template <class T>
void MaskSets_Transfer(LabeledArray<MaskSetEntry>& sets, T& t) {
    t.Array("maskSets", schema_type::kVector, LabeledArrayElements<MaskSetEntry>{sets}, kMaskSetElement);
}

}  // namespace

// ---- shared pieces: each a back end of the pieces above ------------------------------

void TypedObjectRef_SchemaNodes(SchemaTreeWriter* w, const TypedObjectRef* slot, const char* name) {
    // The cast is needed because one template serves both reading and writing and so takes a slot
    // it may change.
    SchemaTransfer t{w};
    TypedObjectRef_Transfer(*const_cast<TypedObjectRef*>(slot), t, name);
}

void ObjectRefVector_SchemaNodes(SchemaTreeWriter* w, const LabeledArray<int32_t>* array, const char* name,
                                 uint32_t flags) {
    SchemaTransfer t{w};
    ObjectRefVector_Transfer<kRefTypeA>(*const_cast<LabeledArray<int32_t>*>(array), t, name, flags);
}

void ObjectRefVector_CheckedField(CheckedFieldReader* r, LabeledArray<int32_t>& array, const char* name) {
    CheckedReadTransfer t{r};
    ObjectRefVector_Transfer<kRefTypeA>(array, t, name);
}

void ObjectRefVector_BinaryWrite(BinaryStreamWriter* w, const LabeledArray<int32_t>& array) {
    BinaryWriteTransfer t{w};
    ObjectRefVector_Transfer<kRefTypeA>(const_cast<LabeledArray<int32_t>&>(array), t, "");
}

void ObjectRefVector_BinaryRead(BinaryStreamReader* r, LabeledArray<int32_t>& array) {
    BinaryReadTransfer t{r};
    ObjectRefVector_Transfer<kRefTypeA>(array, t, "");
}

void ObjectRefVector_RemapTransfer(RemapContext* context, LabeledArray<int32_t>& array) {
    RemapTransfer t{context};
    ObjectRefVector_Transfer<kRefTypeA>(array, t, "");
}

void ObjectRefArray_ResizeZeroFill(LabeledArray<int32_t>& array, int64_t n) {
    // A negative n counts as zero and empties the array.
    const uint64_t count = n > 0 ? static_cast<uint64_t>(n) : 0;
    // Capacity must grow before the loop, which writes past the old count. Going from 2 elements
    // to 5 zeroes indices 2 to 4 and keeps 0 and 1; shrinking only lowers the count and keeps the
    // storage.
    if (count > array.Capacity()) LabeledArray_SetCapacity(array, count);
    for (uint64_t i = array.count; i < count; ++i) array.data[i] = 0;
    array.count = count;
}

void ObjectRef_SchemaNodesTypeA(SchemaTreeWriter* w, const int32_t* reference, const char* name) {
    SchemaTransfer t{w};
    // The suffix in the function name does not follow the constants above: TypeA declares
    // kRefTypeD and TypeB declares kRefTypeE. Check the constant, not the name, before reusing
    // either one.
    t.With<TypedRefCodec<kRefTypeD>>(name, *const_cast<int32_t*>(reference));
}

void ObjectRef_SchemaNodesTypeB(SchemaTreeWriter* w, const int32_t* reference, const char* name) {
    SchemaTransfer t{w};
    t.With<TypedRefCodec<kRefTypeE>>(name, *const_cast<int32_t*>(reference));
}

void ObjectRefField_RemapWithFlags(RemapContext* context, int32_t* reference, const char* name,
                                   uint32_t flags) {
    RemapTransfer t{context};
    // Selects the plain reference kind instead of TypedRefCodec, so no type name is involved, and
    // the caller's flags are passed on.
    t.FieldOf<ValueKind::ObjectRef>(name, *reference, flags);
}

void LevelRecord_SchemaTransfer(SchemaTreeWriter* w, const LevelRecord* record, const char* name) {
    SchemaTransfer t{w};
    LevelRecord_Transfer(*const_cast<LevelRecord*>(record), t, name);
}

void LevelRecord_BinaryRead(BinaryStreamReader* r, LevelRecord* record) {
    BinaryReadTransfer t{r};
    LevelRecord_Transfer(*record, t, "");
}

void WordArray_SchemaNodes(SchemaTreeWriter* w, const LabeledArray<uint32_t>* array) {
    // Gives the size node a value to describe; the real count of the array is not used here.
    static const int32_t kScratchCount = 0;
    Stream_BeginNode(w, kSchemaArrayFieldName, schema_type::kArray, array, 0);
    // This applies to whichever node is current, so it must follow the array's begin call and come
    // before the child nodes are added.
    SchemaTreeWriter_Current(w).arrayFlags |= kSchemaNodeIsArray;
    SchemaTree_ValueNode(w, kSchemaArraySizeName, kScratchCount);
    SchemaTree_PlainElement<uint32_t>(w);
    // Also set through the current node, so it has to stay ahead of the end call.
    SchemaTreeWriter_Current(w).byteSize = -1;
    Stream_EndNode(w);
}

void WordMask64_SchemaNodes(SchemaTreeWriter* w, const WordMask64* mask, const char* name) {
    LabeledArray<uint32_t> view = BorrowedView(const_cast<uint32_t*>(mask->words), 2);
    // Two levels are produced: a node with the mask's own type name, and inside it the generic
    // array node with its size and element.
    Stream_BeginNode(w, name, kMaskTypeName, mask, 0);
    WordArray_SchemaNodes(w, &view);
    Stream_EndNode(w);
    Stream_MarkAligned(w);
}

void WordArray_ResizeZeroFill(LabeledArray<uint32_t>& array, int64_t n) {
    // The same rule as for references. For a view borrowed from a mask it also decides where the
    // words land: a count that fits is filled in place, a larger one goes through
    // LabeledArray_SetCapacity.
    const uint64_t count = n > 0 ? static_cast<uint64_t>(n) : 0;
    if (count > array.Capacity()) LabeledArray_SetCapacity(array, count);
    for (uint64_t i = array.count; i < count; ++i) array.data[i] = 0;
    array.count = count;
}

void WordArray_BinaryRead(BinaryStreamReader* r, LabeledArray<uint32_t>& array) {
    BinaryStreamReader_ReadPlainArray<uint32_t>(
        r, [&](size_t n) { WordArray_ResizeZeroFill(array, static_cast<int64_t>(n)); },
        [&] { return array.data; });
}

void WordMask64_BinaryRead(BinaryStreamReader* r, WordMask64* mask) {
    // Up to two words land in the mask; a longer stored array is consumed into
    // storage of its own (the borrowed view copies on growth) and dropped, so
    // the mask keeps its value.
    LabeledArray<uint32_t> view = BorrowedView(mask->words, 2);
    // A shorter array replaces only the words it has. With the mask at {5, 9} and a single stored
    // word 7, the resize lowers the view's count to 1 and the mask ends as {7, 9}.
    WordArray_BinaryRead(r, view);
    LabeledArray_FreeAndReset(view);
}

void MaskSetVector_BinaryRead(BinaryStreamReader* r, LabeledArray<MaskSetEntry>& array) {
    BinaryReadTransfer t{r};
    MaskSets_Transfer(array, t);
}

// ---- the asset ---------------------------------------------------------------------

// The asset's fields in stored order. The two apply flags go through locals:
// a read value is applied through the setting's own rules.
template <class T>
void RenderSettingsAsset_Transfer(RenderSettingsAsset& a, T& t) {
    // This sequence is the stored format for every back end, so moving, adding or dropping a call
    // changes what is written and what existing data is read as.
    t.Version(kRenderSettingsAssetVersion);
    for (int slot : kRenderSettingsSlotOrder)
        TypedObjectRef_Transfer(a.modeRefs[slot], t, kModeRefNames[slot]);
    t.Field("defaultMode", a.defaultMode);
    // These two lists look alike in memory, but their schema type names differ, so the template
    // arguments must not be swapped.
    ObjectRefVector_Transfer<kRefTypeA>(a.objectList, t, "objectList");
    ObjectRefVector_Transfer<kRefTypeB>(a.extraList, t, "extraList");
    t.Field("indexA", a.indexA);
    t.template With<TypedRefCodec<kRefTypeC>>("refA", a.refA);
    t.template With<TypedRefCodec<kRefTypeD>>("refB", a.refB);
    t.Field("valueB", a.valueB);
    t.Field("vectorValue", a.vectorValue);
    for (int i = 0; i < 3; ++i) LevelRecord_Transfer(a.levels[i], t, kLevelNames[i]);
    MaskSets_Transfer(a.maskSets, t);
    // The local starts from the current value, which is what a writing back end then emits.
    uint8_t apply = a.flagApply;
    t.Bool("flagApply", apply);
    // Compiled only for back ends that read. A changed value notifies and runs the apply pass
    // right here, in the middle of the read: the fields above are loaded, while flagApply2, flagG
    // and everything after still hold their old values.
    if constexpr (T::kReads) RenderSettingsAsset_SetFlagApply(&a, apply);
    uint8_t apply2 = a.flagApply2;
    t.Bool("flagApply2", apply2);
    if constexpr (T::kReads) {
        // A change of this flag passes on flagApply, not its own value, so flagApply must be
        // settled first. If both go from 0 to 1, the pass runs twice with 1: once from the setter
        // above and once from here. An unchanged flag causes neither notification nor pass.
        if (apply2 != a.flagApply2) {
            a.flagApply2 = apply2;
            if (ChangeTrackingEnabled) ChangeNotify_Fire(&a);
            ClassInstances_ForEachApply(a.flagApply);
        }
    }
    // The two apply flags share one aligned group, while flagG, flagH and flagI are each aligned
    // on their own. Merging or splitting groups would shift the fields that follow.
    t.Align();
    t.Bool("flagG", a.flagG);
    t.Align();
    t.template With<TypedRefCodec<kRefTypeE>>("refC", a.refC);
    t.Field("modeC", a.modeC);
    t.Bool("flagH", a.flagH);
    t.Align();
    t.Bool("flagI", a.flagI);
    // The script-side switches, bitTable and notifiedValue have no call in this function, so
    // reading an asset leaves them as they were.
    t.Align();
}

void RenderSettingsAsset_SchemaTransfer(RenderSettingsAsset* a, SchemaTreeWriter* w) {
    SchemaTransfer t{w};
    RenderSettingsAsset_Transfer(*a, t);
}
void RenderSettingsAsset_BinaryRead(RenderSettingsAsset* a, BinaryStreamReader* r) {
    BinaryReadTransfer t{r};
    RenderSettingsAsset_Transfer(*a, t);
}
void RenderSettingsAsset_BinaryWrite(RenderSettingsAsset* a, BinaryStreamWriter* w) {
    BinaryWriteTransfer t{w};
    RenderSettingsAsset_Transfer(*a, t);
}
void RenderSettingsAsset_CheckedRead(RenderSettingsAsset* a, CheckedFieldReader* r) {
    CheckedReadTransfer t{r};
    RenderSettingsAsset_Transfer(*a, t);
}
void RenderSettingsAsset_RemapTransfer(RenderSettingsAsset* a, RemapContext* context) {
    // Here the shared field list is handed over as a template argument, and RemapTransfer_Run
    // takes the place of the local transfer object used by the other back ends.
    RemapTransfer_Run<RenderSettingsAsset, RenderSettingsAsset_Transfer>(a, context);
}

// The address of this variable is a template argument of Entries, so it needs to be a named object
// with static storage.
const char* g_renderSettingsAssetTypeName = kRenderSettingsAssetTypeName;

namespace {
using Entries = ClassTransferEntries<RenderSettingsAsset, &g_renderSettingsAssetTypeName,
                                     RenderSettingsAsset_SchemaTransfer, RenderSettingsAsset_CheckedRead,
                                     RenderSettingsAsset_BinaryRead, RenderSettingsAsset_BinaryWrite>;
}  // namespace

// The entries add no field handling here; they go through Entries to the back ends above, so a
// field change belongs in RenderSettingsAsset_Transfer alone.
void RenderSettingsAsset_SchemaEntry(RenderSettingsAsset* a, SchemaTreeWriter* w) { Entries::Schema(a, w); }
void RenderSettingsAsset_CheckedEntry(RenderSettingsAsset* a, CheckedFieldReader* r) {
    Entries::Checked(a, r);
}
void RenderSettingsAsset_BinaryReadEntry(RenderSettingsAsset* a, BinaryStreamReader* r) {
    Entries::BinaryRead(a, r);
}
void RenderSettingsAsset_BinaryWriteEntry(RenderSettingsAsset* a, BinaryStreamWriter* w) {
    Entries::BinaryWrite(a, w);
}

void RenderSettingsAsset_JsonWrite(RenderSettingsAsset& object, JsonWriteTransfer& t) {
    // The caller owns the transfer object, unlike the stream back ends, which wrap a reader or
    // writer themselves. A field added to the shared list appears in the JSON as well, under the
    // name given there.
    RenderSettingsAsset_Transfer(object, t);
}

}  // namespace orrery
