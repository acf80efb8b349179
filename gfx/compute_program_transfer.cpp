/*
 * Walks the two GPU program objects field by field, one template per object serving reading and
 * writing alike, with the back end T deciding the direction. The order of the calls is the order
 * of the stored fields. Steps that only a load needs sit behind T::kReads and are compiled out
 * elsewhere.
 */
#include "gfx/compute_program_transfer.h"

#include "gfx/keyword_selection_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"

namespace orrery {
namespace {

template <class T>
void Params_Field(T& t, std::map<int32_t, ProgramParam>& params) {
    MapRecords_Field(t, "params", "ProgramParam", params, [](int32_t& nameId, ProgramParam& p, auto& r) {
        r.Field("nameId", nameId);
        r.Field("kind", p.kind);
        r.Field("elementCount", p.elementCount);
        PlainArray_Field(r, "bytes", p.bytes);
        // The byte array can have any length, so the padding comes after it and the next record
        // starts aligned.
        r.Align();
    }, 16);
}

}  // namespace

template <class T>
void ComputeProgram_Transfer(ComputeProgram& c, T& t) {
    t.Version(kComputeProgramVersion);
    // Of a kernel's 192 bytes only the 24 named ones (4 + 12 + 4 + 4) are stored, not the 168
    // reserved.
    RecordArray_Field(t, "kernels", "ComputeKernel", c.kernels, [](ComputeKernel& k, auto& r) {
        r.Field("nameId", k.nameId);
        FixedPlainArray_Field(r, "groupSizes", k.groupSizes);
        r.Field("supported", k.supported);
        r.Field("variantFound", k.variantFound);
    }, 28);
    // Kernels and states pair up by index: a load that finds 3 kernels but 1 state ends with 3
    // states, the last two empty, and surplus states are dropped.
    RecordArray_Field(t, "kernelStates", "ComputeKernelState", c.kernelStates, [](ComputeKernelState& s, auto& r) {
        MapRecords_Field(r, "textures", "ComputeTextureBinding", s.textures,
                         [](int32_t& nameId, ComputeTextureBinding& b, auto& e) {
                             e.Field("nameId", nameId);
                             e.template FieldOf<ValueKind::ObjectRef>("texture", b.textureId);
                             e.Field("dimension", b.dimension);
                             e.Field("mip", b.mip);
                             e.Bool("flag", b.flag);
                             e.Align();
                         }, 20);
    });
    // One state per kernel, whatever the stream held.
    if constexpr (T::kReads) c.kernelStates.resize(c.kernels.count);
    Params_Field(t, c.params);
    KeywordSelection_Field(t, c.keywords, c.enabledKeywords);
}

template <class T>
void DispatchProgram_Transfer(DispatchProgram& c, T& t) {
    t.Version(kDispatchProgramVersion);
    t.template With<StringFieldCodec>("passName", c.passName);
    KeywordSelection_Field(t, c.keywords, c.enabledKeywords);
    Params_Field(t, c.params);
    MapRecords_Field(t, "objects", "ProgramObject", c.objects, [](int32_t& nameId, EngineObject*& object, auto& r) {
        r.Field("nameId", nameId);
        PointerRef_Field(r, "object", object);
    }, 8);
    // A bound object that no longer resolves is not kept bound.
    if constexpr (T::kReads) std::erase_if(c.objects, [](const auto& entry) { return entry.second == nullptr; });
    MapRecords_Field(t, "textures", "DispatchTexture", c.textures,
                     [](int32_t& nameId, DispatchTextureRecord& d, auto& r) {
                         r.Field("nameId", nameId);
                         // The record holds the id unsigned, so it passes through a signed local;
                         // copying it back keeps an id that the back end read or remapped.
                         auto texture = static_cast<int32_t>(d.texture);
                         r.template FieldOf<ValueKind::ObjectRef>("texture", texture);
                         d.texture = static_cast<uint32_t>(texture);
                         r.Field("dimension", d.dimension);
                         r.Bool("flag", d.flag);
                         r.Align();
                     }, 16);
    // The name id is stored once, as the map key, and the lambda leaves the record's own copy
    // alone, so a load fills it from the key.
    if constexpr (T::kReads)
        for (auto& [nameId, record] : c.textures) record.nameId = nameId;
}

ORRERY_INSTANTIATE_TRANSFER(ComputeProgram, ComputeProgram_Transfer);
ORRERY_INSTANTIATE_TRANSFER(DispatchProgram, DispatchProgram_Transfer);

}  // namespace orrery
