/*
 * Walks a multi-module component field by field through a transfer object T, so that one set of
 * templates serves reading, writing and remapping alike. Control starts in
 * MultiModuleComponent_Transfer, which handles the component base and the version, then goes down
 * through the main block, the settings and the five lists to small helpers for module values,
 * quads and id lists. The order of the calls is the stored order, and reader and writer agree on
 * it because both run the same code. Derived values and caches are refreshed or cleared on the
 * passes that change what they came from; T::kReads and T::kBackEnd select those steps at compile
 * time.
 */
#include "components/multi_module_transfer.h"

#include <algorithm>

#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

// A module value's mode and constants; the derived flag is made again.
template <class T>
void ModuleValue_Transfer(ModuleValue32& v, T& t) {
    t.Field("mode", v.mode);
    // Pads after the mode so that the two constants start aligned. A quad has its Align at the end
    // instead, because its mode comes last.
    t.Align();
    t.Field("first", v.first);
    t.Field("second", v.second);
    // Has to stay after the fields, since the flag is derived from the values just read. A pass
    // that does not read has changed neither mode nor constants, so it leaves the flag as it is.
    if constexpr (T::kReads) ModuleValue_RefreshDerivedFlag(&v);
}

// Puts the value in a nested struct of its own, so its "mode", "first" and "second" are named
// within that struct and not beside the fields of the block that holds it.
template <class T>
void Value_Field(T& t, const char* name, ModuleValue32& v) {
    t.Struct(name, "ModuleValue", v, [&] { ModuleValue_Transfer(v, t); });
}

// N comes from the array's type. Changing an array's length in the component therefore changes how
// many values are transferred with no edit here, and data stored with the old length no longer
// fits.
template <class T, size_t N>
void Values_Field(T& t, const char* name, ModuleValue32 (&values)[N]) {
    FixedRecordArray_Field(t, name, "ModuleValue", values, [](ModuleValue32& v, auto& e) { ModuleValue_Transfer(v, e); });
}

// The two halves are passed as their inner v, so the types that wrap them add no level to the
// stored form.
template <class T>
void ModuleValueQuad_Transfer(ModuleValueQuad& q, T& t) {
    t.Field("quadA", q.quadA.v);
    t.Field("quadB", q.quadB.v);
    t.Field("mode", q.mode);
    t.Align();
}

template <class T>
void Quad_Field(T& t, const char* name, ModuleValueQuad& q) {
    t.Struct(name, "ModuleValueQuad", q, [&] { ModuleValueQuad_Transfer(q, t); });
}

// The lists keep instance ids in unsigned words; they are stored as the
// signed ids they are.
struct IdListElements {
    // Held by reference: the adapter is a short-lived view, and resizing or writing through it, or
    // through a copy of it, changes the component's own list.
    ModuleObjectIdList& list;
    size_t Count() const { return list.count; }
    void Resize(size_t n) { TransferArray_Resize(list, static_cast<int32_t>(n)); }
    // Gives access to the stored word itself, not a converted copy, so an id that is read or
    // remapped lands in the list. Viewing an unsigned word as the signed type of the same width is
    // allowed by the aliasing rules and keeps its bits.
    int32_t& At(size_t i) { return reinterpret_cast<int32_t&>(list.data[i]); }
};

template <class T>
void Ids_Field(T& t, const char* name, ModuleObjectIdList& ids) {
    ReferenceElements_Field(t, name, IdListElements{ids});
}

// The numbered blocks all begin with this. The flag is a single byte, so the Align brings the
// position back to a boundary before the block's first real field.
template <class T>
void Enabled_Field(T& t, uint8_t& enabled) {
    t.Bool("enabled", enabled);
    t.Align();
}

template <class T>
void MainBlock_Transfer(MultiModuleMainBlock& b, T& t) {
    Value_Field(t, "mainValue", b.mainValue);
    t.Field("wrapLength", b.wrapLength);
    t.Field("floatSetting", b.floatSetting);
    t.Field("componentInt", b.componentInt);
    // The five flags are written back to back with a single Align after the last one. An Align
    // between them would spread them out and move everything that follows.
    t.Bool("componentIntSet", b.componentIntSet);
    t.Bool("wrapAround", b.wrapAround);
    t.Bool("flagA", b.flagA);
    t.Bool("hierarchyFlag", b.hierarchyFlag);
    t.Bool("flagB", b.flagB);
    t.Align();
    t.Field("vectorSource", b.vectorSource);
    t.Field("modeA", b.modeA);
    t.Field("modeB", b.modeB);
    t.Field("modeC", b.modeC);
    t.Field("modeD", b.modeD);
    // Tagged as an object reference, not passed as a plain integer, so that a pass which remaps
    // ids can tell it from the mode words around it.
    t.template FieldOf<ValueKind::ObjectRef>("object", b.objectId);
    t.Field("modeE", b.modeE);
    t.Field("range", b.range);
}

// Unlike the numbered blocks, the main module stores no enabled flag; its first field is a module
// value.
template <class T>
void MainModule_Transfer(MainModuleBlock& b, T& t) {
    Value_Field(t, "valueA", b.valueA);
    Value_Field(t, "valueB", b.valueB);
    Quad_Field(t, "quad", b.quad);
    Values_Field(t, "valueC", b.valueC);
    Values_Field(t, "valueD", b.valueD);
    Value_Field(t, "valueE", b.valueE);
    t.Field("rate", b.rate);
    t.Field("choice", b.choice);
    t.Field("count", b.count);
    t.Field("storedVector", b.storedVector);
    t.Bool("flagA", b.flagA);
    t.Bool("flagB", b.flagB);
    t.Align();
}

template <class T>
void Block01_Transfer(ModuleBlock01& b, T& t) {
    Enabled_Field(t, b.enabled);
    Value_Field(t, "valueA", b.valueA);
    Value_Field(t, "valueB", b.valueB);
    t.Field("count", b.count);
    // A stored count is not taken as it stands: -1 becomes 0 and 1 << 30 becomes
    // kModuleElementCount, so code that walks the elements by count stays within the table. A
    // writing pass skips the clamp and stores the live count unchanged.
    if constexpr (T::kReads) b.count = std::clamp(b.count, 0, kModuleElementCount);
    // The whole table is transferred whatever count says. Entries past the count survive a round
    // trip too, and the position of the next block does not depend on count.
    FixedRecordArray_Field(t, "elements", "ModuleElement", b.elements, [](ModuleElement01& e, auto& r) {
        r.Field("e1", e.e1);
        Value_Field(r, "e2", e.e2);
        r.Field("e3", e.e3);
        r.Field("e4", e.e4);
        r.Field("e5", e.e5);
    });
}

// The calls do not follow the property numbers (14 is followed by 12 and then 35), so sorting them
// would change the stored form. The three caches are not stored. Reading and remapping can both
// change the ids they were resolved from, so both passes zero them, while other passes leave the
// live caches in place.
template <class T>
void Block02_Transfer(ModuleBlock02& b, T& t) {
    Enabled_Field(t, b.enabled);
    t.Field("property02", b.property02);
    t.Field("property07", b.property07);
    t.Field("property08", b.property08);
    t.Field("property09", b.property09);
    Value_Field(t, "property10", b.property10);
    t.Field("property13", b.property13);
    t.Field("property14", b.property14);
    t.Field("property12", b.property12);
    t.Field("property35", b.property35);
    t.Field("property15", b.property15);
    t.Field("property30", b.property30);
    t.Field("property31", b.property31);
    t.Field("property32", b.property32);
    Value_Field(t, "property33", b.property33);
    t.Field("property36", b.property36);
    t.Field("property37", b.property37);
    t.Field("property38", b.property38);
    t.Field("property16", b.property16);
    t.Field("property23", b.property23);
    t.Field("property25", b.property25);
    t.Bool("property22", b.property22);
    t.Bool("property24", b.property24);
    t.Align();
    t.Field("property26", b.property26);
    t.Field("property27", b.property27);
    Value_Field(t, "property28", b.property28);
    // Properties 17 to 21 and 39 hold object ids and carry the reference tag; 40 and 41 right
    // after them are plain fields. A new id field needs the tag as well, or a remap would pass
    // over it.
    t.template FieldOf<ValueKind::ObjectRef>("property17", b.property17);
    t.template FieldOf<ValueKind::ObjectRef>("property18", b.property18);
    t.template FieldOf<ValueKind::ObjectRef>("property19", b.property19);
    t.template FieldOf<ValueKind::ObjectRef>("property20", b.property20);
    t.template FieldOf<ValueKind::ObjectRef>("property21", b.property21);
    t.template FieldOf<ValueKind::ObjectRef>("property39", b.property39);
    t.Field("property40", b.property40);
    t.Field("property41", b.property41);
    t.Bool("property42", b.property42);
    t.Bool("property43", b.property43);
    t.Bool("property44", b.property44);
    t.Align();
    t.Field("property45", b.property45);
    t.Field("property03", b.property03);
    t.Field("property04", b.property04);
    t.Field("property05", b.property05);
    t.Bool("property06", b.property06);
    t.Align();
    // What the references resolved to is looked up again.
    if constexpr (T::kReads || T::kBackEnd == TransferBackEnd::Remap) b.cacheA = b.cacheB = b.cacheC = 0;
}

template <class T>
void Block03_Transfer(ModuleBlock03& b, T& t) {
    Enabled_Field(t, b.enabled);
    t.Field("property02", b.property02);
    t.Field("property03", b.property03);
    t.Field("property19", b.property19);
    t.Bool("property20", b.property20);
    t.Bool("property21", b.property21);
    t.Bool("property22", b.property22);
    t.Align();
    Value_Field(t, "property04", b.property04);
    Value_Field(t, "property06", b.property06);
    Value_Field(t, "property08", b.property08);
    t.Field("property10", b.property10);
    t.Field("property11", b.property11);
    t.Field("property17", b.property17);
    // A lone flag gets its own Align when a wider field follows it. The same pattern comes back
    // for properties 29 and 18, so these flags cannot be gathered into one run without moving the
    // stored fields.
    t.Bool("property13", b.property13);
    t.Align();
    t.Field("property14", b.property14);
    t.Bool("property29", b.property29);
    t.Align();
    t.Field("property12", b.property12);
    t.Field("property15", b.property15);
    t.Field("property16", b.property16);
    t.Bool("property18", b.property18);
    t.Align();
    Ids_Field(t, "values", b.values);
}

template <class T>
void Block04_Transfer(ModuleBlock04& b, T& t) {
    Enabled_Field(t, b.enabled);
    t.Field("property02", b.property02);
    t.Field("property03", b.property03);
    t.Field("property04", b.property04);
    t.Field("property05", b.property05);
    t.Field("property06", b.property06);
    t.Field("property07", b.property07);
    Ids_Field(t, "values", b.values);
}

template <class T>
void Block04B_Transfer(ModuleBlock04B& b, T& t) {
    Enabled_Field(t, b.enabled);
    // The list is resizable, unlike the fixed element table of block 01, so its length is part of
    // the data. Each record's object id is tagged as a reference in its own right. The "template"
    // keyword is needed because the type of e depends on the lambda's parameter.
    RecordArray_Field(t, "records", "ModuleObjectRecord", b.records, [](ModuleObjectRecord& r, auto& e) {
        e.template FieldOf<ValueKind::ObjectRef>("object", r.objectId);
        e.Field("a", r.a);
        e.Field("b", r.b);
        e.Field("c", r.c);
    });
}

template <class T>
void Block05_Transfer(ModuleBlock05& b, T& t) {
    Enabled_Field(t, b.enabled);
    t.Field("property02", b.property02);
    t.Field("property03", b.property03);
    t.Field("property04", b.property04);
    Value_Field(t, "property09", b.property09);
    Value_Field(t, "property11", b.property11);
    t.Field("property17", b.property17);
    t.Field("property05", b.property05);
    t.Field("property06", b.property06);
    t.Field("property07", b.property07);
    t.Field("property14", b.property14);
    t.Field("property13", b.property13);
    t.Field("property15", b.property15);
    t.Field("property08", b.property08);
    Ids_Field(t, "objects", b.objects);
}

template <class T>
void Block06_Transfer(ModuleBlock06& b, T& t) {
    Enabled_Field(t, b.enabled);
    Value_Field(t, "property02", b.property02);
    Value_Field(t, "property03", b.property03);
    Value_Field(t, "property04", b.property04);
    Value_Field(t, "property08", b.property08);
    Value_Field(t, "property09", b.property09);
    Value_Field(t, "property10", b.property10);
    Value_Field(t, "property14", b.property14);
    Value_Field(t, "property15", b.property15);
    Value_Field(t, "property16", b.property16);
    Value_Field(t, "property20", b.property20);
    Value_Field(t, "property22", b.property22);
    t.Bool("property24", b.property24);
    t.Align();
}

template <class T>
void Block07_Transfer(ModuleBlock07& b, T& t) {
    Enabled_Field(t, b.enabled);
    Value_Field(t, "property02", b.property02);
    Value_Field(t, "property04", b.property04);
    Value_Field(t, "property06", b.property06);
    Value_Field(t, "property08", b.property08);
    Value_Field(t, "property13", b.property13);
    // Four flags run straight into property10 without an Align, as do the four in block 19 and the
    // eight in block 20. The runs that do end in an Align have a length that is not a multiple of
    // four. Adding or removing a flag here therefore means looking at the padding again.
    t.Bool("property12", b.property12);
    t.Bool("property11", b.property11);
    t.Bool("property15", b.property15);
    t.Bool("property16", b.property16);
    t.Field("property10", b.property10);
}

template <class T>
void Block08_Transfer(ModuleBlock08& b, T& t) {
    Enabled_Field(t, b.enabled);
    t.Field("property02", b.property02);
    Value_Field(t, "property03", b.property03);
}

template <class T>
void Block09_Transfer(ModuleBlock09& b, T& t) {
    Enabled_Field(t, b.enabled);
    Value_Field(t, "property02", b.property02);
    t.Field("property04", b.property04);
}

template <class T>
void Block10_Transfer(ModuleBlock10& b, T& t) {
    Enabled_Field(t, b.enabled);
    Value_Field(t, "property02", b.property02);
    Value_Field(t, "property03", b.property03);
    Value_Field(t, "property04", b.property04);
    t.Bool("property08", b.property08);
    t.Bool("property09", b.property09);
    t.Align();
}

// Blocks 11 and 12 share their head, as blocks 13 to 16 share theirs.
template <class T, class Block>
void QuadBlock_Transfer(Block& b, T& t) {
    Enabled_Field(t, b.enabled);
    Quad_Field(t, "property02", b.property02);
    // Compiled in only for a block type that has property03. The check can fail quietly because
    // b's type is a template parameter; for a type without the member the statement is dropped and
    // nothing is stored in its place.
    if constexpr (requires { b.property03; }) t.Field("property03", b.property03);
}

// Blocks 13 to 16 all pass through here, so a field added or moved changes the stored form of four
// blocks at once. One that belongs to some of them only needs a check like the one on property09.
template <class T, class Block>
void ValueGroupBlock_Transfer(Block& b, T& t) {
    Enabled_Field(t, b.enabled);
    Value_Field(t, "property02", b.property02);
    Value_Field(t, "property04", b.property04);
    Value_Field(t, "property06", b.property06);
    if constexpr (requires { b.property09; }) t.Field("property09", b.property09);
    t.Bool("property08", b.property08);
    t.Align();
}

template <class T>
void Block17_Transfer(ModuleBlock17& b, T& t) {
    Enabled_Field(t, b.enabled);
    Value_Field(t, "property03", b.property03);
    t.Field("filterMode", b.filterMode);
    t.Field("layerMask", b.layerMask);
    // These ids go through the reference path, so a remap reaches them, while the layer mask above
    // is an ordinary word and stays as it is.
    Ids_Field(t, "filterIds", b.filterIds);
}

template <class T>
void Block18_Transfer(ModuleBlock18& b, T& t) {
    Enabled_Field(t, b.enabled);
    Value_Field(t, "property03", b.property03);
    Value_Field(t, "property05", b.property05);
    Value_Field(t, "property07", b.property07);
    t.Field("property09", b.property09);
    t.Bool("property02", b.property02);
    t.Bool("property10", b.property10);
    t.Align();
    t.Field("property11", b.property11);
    t.Field("property12", b.property12);
    t.Field("property13", b.property13);
    t.Field("property14", b.property14);
    Value_Field(t, "property15", b.property15);
    Value_Field(t, "property18", b.property18);
    Value_Field(t, "property20", b.property20);
    Value_Field(t, "property22", b.property22);
    t.Bool("property17", b.property17);
    t.Align();
    Value_Field(t, "property24", b.property24);
    Value_Field(t, "property25", b.property25);
    Value_Field(t, "property26", b.property26);
}

template <class T>
void Block19_Transfer(ModuleBlock19& b, T& t) {
    Enabled_Field(t, b.enabled);
    // The object reference comes ahead of property02 and property03 in the stored order, despite
    // its number.
    t.template FieldOf<ValueKind::ObjectRef>("property04", b.property04);
    t.Field("property02", b.property02);
    t.Bool("property03", b.property03);
    t.Bool("property05", b.property05);
    t.Bool("property06", b.property06);
    t.Bool("property07", b.property07);
    Value_Field(t, "property08", b.property08);
    Value_Field(t, "property10", b.property10);
    t.Field("property12", b.property12);
}

template <class T>
void Block20_Transfer(ModuleBlock20& b, T& t) {
    Enabled_Field(t, b.enabled);
    t.Field("property02", b.property02);
    t.Field("property03", b.property03);
    Value_Field(t, "property04", b.property04);
    t.Field("property06", b.property06);
    t.Field("property07", b.property07);
    t.Field("property08", b.property08);
    t.Field("property19", b.property19);
    t.Field("property20", b.property20);
    t.Bool("property09", b.property09);
    t.Bool("property10", b.property10);
    t.Bool("property11", b.property11);
    t.Bool("property12", b.property12);
    t.Bool("property13", b.property13);
    t.Bool("property18", b.property18);
    t.Bool("property21", b.property21);
    t.Bool("property22", b.property22);
    Quad_Field(t, "property14", b.property14);
    Value_Field(t, "property15", b.property15);
    Quad_Field(t, "property17", b.property17);
}

template <class T>
void Block21_Transfer(ModuleBlock21& b, T& t) {
    Enabled_Field(t, b.enabled);
    t.Field("firstPair", b.firstPair);
    t.Field("secondPair", b.secondPair);
    Values_Field(t, "values", b.values);
    // Calls ModuleValueQuad_Transfer directly and not Quad_Field, because the array helper is
    // already given the element's type name and opens each element itself.
    FixedRecordArray_Field(t, "quads", "ModuleValueQuad", b.quads,
                           [](ModuleValueQuad& q, auto& e) { ModuleValueQuad_Transfer(q, e); });
}

// Wraps a block's body in a named struct. The body is called with the block and the transfer,
// which lets one helper serve blocks of different types.
template <class T, class Block, class Body>
void Block_Field(T& t, const char* name, const char* typeName, Block& b, Body body) {
    t.Struct(name, typeName, b, [&] { body(b, t); });
}

// The blocks are stored in this sequence, which is not numeric: 02 comes before 01, and 04B sits
// between 04 and 19. Moving a line changes the stored form. The bodies are wrapped in generic
// lambdas because the name of a function template cannot be passed as a deduced argument.
template <class T>
void Settings_Transfer(MultiModuleSettings& s, T& t) {
    Block_Field(t, "main", "MainModuleBlock", s.main, [](auto& b, auto& r) { MainModule_Transfer(b, r); });
    Block_Field(t, "block02", "ModuleBlock02", s.block02, [](auto& b, auto& r) { Block02_Transfer(b, r); });
    Block_Field(t, "block01", "ModuleBlock01", s.block01, [](auto& b, auto& r) { Block01_Transfer(b, r); });
    // Blocks that share a body still pass their own field name and type name, so the stored form
    // tells them apart.
    Block_Field(t, "block13", "ModuleBlock13", s.block13, [](auto& b, auto& r) { ValueGroupBlock_Transfer(b, r); });
    Block_Field(t, "block15", "ModuleBlock15", s.block15, [](auto& b, auto& r) { ValueGroupBlock_Transfer(b, r); });
    Block_Field(t, "block11", "ModuleBlock11", s.block11, [](auto& b, auto& r) { QuadBlock_Transfer(b, r); });
    Block_Field(t, "block05", "ModuleBlock05", s.block05, [](auto& b, auto& r) { Block05_Transfer(b, r); });
    Block_Field(t, "block06", "ModuleBlock06", s.block06, [](auto& b, auto& r) { Block06_Transfer(b, r); });
    Block_Field(t, "block08", "ModuleBlock08", s.block08, [](auto& b, auto& r) { Block08_Transfer(b, r); });
    Block_Field(t, "block10", "ModuleBlock10", s.block10, [](auto& b, auto& r) { Block10_Transfer(b, r); });
    Block_Field(t, "block17", "ModuleBlock17", s.block17, [](auto& b, auto& r) { Block17_Transfer(b, r); });
    Block_Field(t, "block09", "ModuleBlock09", s.block09, [](auto& b, auto& r) { Block09_Transfer(b, r); });
    Block_Field(t, "block07", "ModuleBlock07", s.block07, [](auto& b, auto& r) { Block07_Transfer(b, r); });
    Block_Field(t, "block18", "ModuleBlock18", s.block18, [](auto& b, auto& r) { Block18_Transfer(b, r); });
    Block_Field(t, "block14", "ModuleBlock14", s.block14, [](auto& b, auto& r) { ValueGroupBlock_Transfer(b, r); });
    Block_Field(t, "block16", "ModuleBlock16", s.block16, [](auto& b, auto& r) { ValueGroupBlock_Transfer(b, r); });
    Block_Field(t, "block12", "ModuleBlock12", s.block12, [](auto& b, auto& r) { QuadBlock_Transfer(b, r); });
    Block_Field(t, "block03", "ModuleBlock03", s.block03, [](auto& b, auto& r) { Block03_Transfer(b, r); });
    Block_Field(t, "block20", "ModuleBlock20", s.block20, [](auto& b, auto& r) { Block20_Transfer(b, r); });
    Block_Field(t, "block04", "ModuleBlock04", s.block04, [](auto& b, auto& r) { Block04_Transfer(b, r); });
    Block_Field(t, "block04B", "ModuleBlock04B", s.block04B, [](auto& b, auto& r) { Block04B_Transfer(b, r); });
    Block_Field(t, "block19", "ModuleBlock19", s.block19, [](auto& b, auto& r) { Block19_Transfer(b, r); });
    Block_Field(t, "block21", "ModuleBlock21", s.block21, [](auto& b, auto& r) { Block21_Transfer(b, r); });
}

template <class T>
void FiveLists_Transfer(ModuleFiveLists& l, T& t) {
    RecordArray_Field(t, "entries", "Record16", l.entries, [](Record16& r, auto& e) { FixedPlainArray_Field(e, "bytes", r.bytes); },
                      sizeof(Record16) + 4);
    // The three wide lists are stored under separate names, not as an array of lists, so a fourth
    // would need a line of its own.
    PlainArray_Field(t, "wideA", l.wide[0]);
    PlainArray_Field(t, "wideB", l.wide[1]);
    PlainArray_Field(t, "wideC", l.wide[2]);
    PlainArray_Field(t, "values", l.values);
    t.Field("valueA", l.valueA);
    t.Field("valueB", l.valueB);
}

}  // namespace

// Needs a component whose mainBlock, settings and elementStore are already allocated, since all
// three are dereferenced without a check and a read fills them in place. The runtime state is not
// touched, so a read leaves the target's own.
template <class T>
void MultiModuleComponent_Transfer(MultiModuleComponent& c, T& t) {
    Component_Transfer(c, t);
    // The version follows the base component's fields and comes before everything that belongs to
    // this type. Raise the constant when the layout below changes.
    t.Version(kMultiModuleComponentVersion);
    t.Struct("mainBlock", "MultiModuleMainBlock", *c.mainBlock, [&] { MainBlock_Transfer(*c.mainBlock, t); });
    t.Struct("settings", "MultiModuleSettings", *c.settings, [&] { Settings_Transfer(*c.settings, t); });
    // Only the five lists are taken from the element store.
    t.Struct("fiveLists", "ModuleFiveLists", c.elementStore->fiveLists,
             [&] { FiveLists_Transfer(c.elementStore->fiveLists, t); });
    t.Field("quadValues", c.quadValues);
    FixedPlainArray_Field(t, "byteListA", c.byteListA);
    FixedPlainArray_Field(t, "byteListB", c.byteListB);
    FixedPlainArray_Field(t, "record16", c.record16);
}

// The template body is visible in this source file alone, so callers that include just the header
// rely on the instantiations made here.
ORRERY_INSTANTIATE_TRANSFER(MultiModuleComponent, MultiModuleComponent_Transfer);

}  // namespace orrery
