#include "components/grid/grid_transfers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "gfx/renderer_component_transfer.h"
#include "serialize/transfer/base_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

template <class T>
void Ref_Field(T& t, const char* name, InstanceIdRef& ref) {
    t.template FieldOf<ValueKind::ObjectRef>(name, ref.instanceId);
}

}  // namespace

template <class T>
void CellLayout_Transfer(CellLayout& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.Field("cellSize", c.cellSize);
    t.Field("cellGap", c.cellGap);
    t.Field("layoutMode", c.layoutMode);
    t.Field("ownBlock", c.ownBlock.m);
    t.Field("vectorC", c.vectorC);
    t.Field("mode", c.mode);
    if constexpr (T::kReads) {
        CellVector4 derived;
        c.derived = *CellLayout_DeriveFromBlock(&c.ownBlock, &derived);
        c.Apply();
    }
}

template <class T>
void CellGridSettingsComponent_Transfer(CellGridSettingsComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.Field("cellCounts", c.cellCounts);
    t.Field("scale", c.scale);
    FixedPlainArray_Field(t, "settings", c.settings);
}

template <class T>
void CellShapeComponent_Transfer(CellShapeComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.Field("sides", c.sides);
    t.Field("roundness", c.roundness);
    t.Bool("flag", c.flag);
    t.Bool("extraContent", c.extraContent);
    t.Align();
    if constexpr (T::kReads) {
        ShapeRecord_Invalidate(&c.outline);
        ShapeRecord_Invalidate(&c.fill);
    }
}

// The key set as its keys in ascending order, so that equal sets write the
// same bytes; a read makes the set anew from them.
template <class T>
void GridAreaKeys_Field(T& t, DenseHashSetU32& set) {
    std::vector<uint32_t> keys;
    if constexpr (!T::kReads) {
        for (const DenseSetBucket<uint32_t>& bucket : set) keys.push_back(bucket.key);
        std::sort(keys.begin(), keys.end());
    }
    PlainArray_Field(t, "keys", keys);
    if constexpr (T::kReads) {
        set = DenseHashSetU32();
        DenseHashSetU32_InsertRange(set, keys.data(), keys.data() + keys.size());
    }
}

template <class T>
void GridAreaComponent_Transfer(GridAreaComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    Ref_Field(t, "data", c.data);
    t.Field("settingA", c.settingA);
    t.Field("lowerLevel", c.lowerLevel);
    t.Field("upperLevel", c.upperLevel);
    t.Field("settingB", c.settingB);
    t.Field("settingE", c.settingE);
    t.Field("settingF", c.settingF);
    t.Field("settingG", c.settingG);
    t.Field("settingH", c.settingH);
    t.Field("settingD", c.settingD);
    t.Field("settingC", c.settingC);
    t.Field("integer1", c.integer1);
    t.Bool("flag1", c.flag1);
    t.Bool("flag2", c.flag2);
    t.Align();
    t.Field("queryLimit", c.queryLimit);
    t.Bool("flag3", c.flag3);
    t.Bool("broadcast", c.broadcast);
    t.Bool("flag4", c.flag4);
    t.Align();
    t.Field("integer2", c.integer2);
    t.Field("managerSetting", c.managerSetting);
    t.Field("integer3", c.integer3);
    t.Bool("ignoreProfile", c.ignoreProfile);
    t.Align();
    Ref_Field(t, "reference", c.reference);
    t.Field("vector1", c.vector1);
    t.Field("vector2", c.vector2);
    FixedPlainArray_Field(t, "indexPair", c.indexPair);
    t.Bool("flag5", c.flag5);
    t.Bool("managerFlag", c.managerFlag);
    t.Align();
    t.Field("spread", c.spread);
    FixedRecordArray_Field(t, "neighbours", "ref", c.neighbours,
                           [](InstanceIdRef& r, auto& e) { Ref_Field(e, "instance", r); });
    t.Bool("enabledView", c.enabledView);
    t.Align();
    // The shared settings: whether the area holds a block, then its values
    // (the defaults when it holds none).
    uint8_t hasSharedSettings = c.sharedBlock != nullptr ? 1 : 0;
    SharedSettingsValues shared{};
    if (c.sharedBlock != nullptr) shared = c.sharedBlock->settings;
    t.Bool("hasSharedSettings", hasSharedSettings);
    t.Align();
    FixedPlainArray_Field(t, "sharedSettings", shared.values);
    if constexpr (T::kReads) GridArea_StoreSharedSettings(&c, hasSharedSettings != 0 ? &shared : nullptr);
    GridAreaKeys_Field(t, c.keys);
}

template <class T>
void GridScatterResource_Transfer(GridScatterResource& c, T& t) {
    t.Version(kGridFormVersion);
    t.Field("variantCount", c.variantCount);
    t.Field("variantLimit", c.variantLimit);
}

template <class T>
void LayerRangeRenderer_Transfer(LayerRangeRenderer& c, T& t) {
    // The renderer's own references are never remapped (see its transfer).
    if constexpr (T::kBackEnd != TransferBackEnd::Remap) RendererComponent_Transfer(c, t);
    t.Version(kGridFormVersion);
    Ref_Field(t, "source", c.source);
    t.Field("threshold", c.threshold);
    t.Bool("customRange", c.customRange);
    t.Align();
    t.Field("integerSetting", c.integerSetting);
    t.Field("mode", c.mode);
    t.Field("frontOrder", c.frontOrder);
    t.Field("frontLayerIndex", c.frontLayerIndex);
    t.Field("backOrder", c.backOrder);
    t.Field("backLayerIndex", c.backLayerIndex);
}

template <class T>
void PendingRequestComponent_Transfer(PendingRequestComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.Field("requestValue", c.requestValue);
    t.Bool("requestFlag", c.requestFlag);
    t.Align();
    Ref_Field(t, "requestObject", c.requestObject);
}

template <class T>
void TintComponent_Transfer(TintComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.Field("tint", c.tint);
}

template <class T>
void SurfaceLayer_Transfer(SurfaceLayer& c, T& t) {
    t.Version(kGridFormVersion);
    t.template FieldOf<ValueKind::ObjectRef>("objectA", c.objectAId);
    t.template FieldOf<ValueKind::ObjectRef>("objectB", c.objectBId);
    t.Field("v1", c.v1);
    t.Field("v2", c.v2);
    t.Field("c", c.c);
    t.Field("f", c.f);
    t.Field("d", c.d);
    t.Field("e", c.e);
    t.Field("g", c.g);
    t.Field("h", c.h);
    t.Field("i", c.i);
    t.Field("registryKind", c.registryKind);
}

template <class T>
void GridDataUserComponent_Transfer(GridDataUserComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    t.template FieldOf<ValueKind::ObjectRef>("reference", c.referenceId);
    t.Field("setting", c.setting);
}

template <class T>
void RegisteredRefComponent_Transfer(RegisteredRefComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    Ref_Field(t, "object", c.object);
    t.Field("kind", c.kind);
}

namespace {

using CellKey = std::tuple<int32_t, int32_t, int32_t>;

// Per-cell values of the layers, keyed (layer, y, x), in key order.
template <class T, class V, class Less>
void CellValues_Field(T& t, const char* name, std::map<CellKey, V, Less>& map) {
    MapRecords_Field(t, name, "GridCellValue", map, [](CellKey& key, V& value, auto& r) {
        r.Field("layer", std::get<0>(key));
        r.Field("y", std::get<1>(key));
        r.Field("x", std::get<2>(key));
        r.Field("value", value);
    }, 16);
}

// The script-visible block of a scatter prototype; its cached lists and
// extents are made again.
struct StoredScatterPrototype {
    int32_t objectAId, objectBId;
    float vectorC[4];
    int32_t n1;
    float f1, f2, f3;
    float colourA[4];
    float colourB[4];
    int32_t n2, n3, n4, n5;
    float f4, f5, f6;
};
static_assert(sizeof(StoredScatterPrototype) == offsetof(ScatterPrototype, f6) + sizeof(float));

template <class T>
void ScatterPrototype_Transfer(StoredScatterPrototype& p, T& t) {
    t.template FieldOf<ValueKind::ObjectRef>("objectA", p.objectAId);
    t.template FieldOf<ValueKind::ObjectRef>("objectB", p.objectBId);
    t.Field("vectorC", p.vectorC);
    t.Field("n1", p.n1);
    t.Field("f1", p.f1);
    t.Field("f2", p.f2);
    t.Field("f3", p.f3);
    t.Field("colourA", p.colourA);
    t.Field("colourB", p.colourB);
    t.Field("n2", p.n2);
    t.Field("n3", p.n3);
    t.Field("n4", p.n4);
    t.Field("n5", p.n5);
    t.Field("f4", p.f4);
    t.Field("f5", p.f5);
    t.Field("f6", p.f6);
}

void ReplaceScatterPrototypes(GridScatter& scatter, const std::vector<StoredScatterPrototype>& stored) {
    std::vector<ScatterPrototype> records(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        ScatterPrototype_InitDefault(&records[i]);
        std::memcpy(static_cast<void*>(&records[i]), &stored[i], sizeof stored[i]);
    }
    GridScatter_AssignPrototypes(&scatter.prototypes, records.data(), records.data() + records.size());
    for (ScatterPrototype& record : records) ScatterPrototype_Destroy(&record);
}

uint64_t SampleCount(int32_t resolution) {
    return resolution > 0 ? static_cast<uint64_t>(resolution) * static_cast<uint64_t>(resolution) : 0;
}

// What a read leaves for the run to remake: tiles for the weight resolution
// (the weights kept), patches for the patch count, a height grid whose
// samples fill its resolution and a mask that covers its cells or none.
void GridData_Wake(GridData& c, std::map<CellKey, float>&& weights) {
    GridLayers_Operation1(&c.layers, c.layers.weightResolution);
    c.layers.weights = std::move(weights);
    GridScatter& scatter = c.scatter;
    // The patches are made here, before anything checks the count: a stored
    // count past the largest grid side the data object keeps (its weight
    // resolution limit) would ask for gigabytes, so it reads as none.
    if (scatter.patchCount < 0 || scatter.patchCount > kGridWeightResolutionLimit) scatter.patchCount = 0;
    GridScatter_ClearPatches(&scatter.patches);
    GridScatter_ResizePatches(&scatter.patches, int64_t{scatter.patchCount} * scatter.patchCount);
    GridScatter_Refresh(&scatter);
    GridScatter_Rebuild(&scatter);
    GridInstances_RefreshPrototypes(&c.instances);
    GridHeights& h = c.heights;
    if (h.resolution < 0 || h.samples.count != SampleCount(h.resolution)) {
        GridHeights_Operation2(&h, kGridDataDefaultResolution);
        return;
    }
    const int32_t cells = h.resolution > 1 ? h.resolution - 1 : 0;
    if (h.cellMask.count != SampleCount(cells)) h.cellMask.count = 0;
    GridHeights_Recompute(&h);
}

}  // namespace

template <class T>
void GridData_Transfer(GridData& c, T& t) {
    t.Version(kGridFormVersion);
    GridLayers& layers = c.layers;
    ReferenceArray_Field(t, "layerObjects", layers.layerObjects);
    t.Field("weightResolution", layers.weightResolution);
    t.Field("secondResolution", layers.secondResolution);
    RecordArray_Field(t, "layerDescs", "LayerDesc", layers.descs, [](LayerDesc& d, auto& r) {
        r.template FieldOf<ValueKind::ObjectRef>("objectA", d.objectAId);
        r.template FieldOf<ValueKind::ObjectRef>("objectB", d.objectBId);
        r.Field("tiling", d.tiling);
        FixedPlainArray_Field(r, "values", d.values);
        r.Field("floatValue", d.floatValue);
    });
    std::map<CellKey, float> weights = layers.weights;
    CellValues_Field(t, "weights", weights);

    RecordArray_Field(t, "instancePrototypes", "InstancePrototype", c.instances.prototypes,
                      [](InstancePrototype& p, auto& r) {
                          r.template FieldOf<ValueKind::ObjectRef>("prototype", p.prototypeId);
                          r.Field("floatParameter", p.floatParameter);
                          r.Field("intParameter", p.intParameter);
                      });
    RecordArray_Field(t, "placedInstances", "PlacedInstance", c.instances.instances, [](PlacedInstance& p, auto& r) {
        r.Field("position", p.position);
        FixedPlainArray_Field(r, "values", p.values);
        r.Field("prototypeIndex", p.prototypeIndex);
        r.Field("value", p.value);
    });

    GridScatter& scatter = c.scatter;
    t.Field("patchCount", scatter.patchCount);
    t.Field("resolutionPerPatch", scatter.resolutionPerPatch);
    t.Field("mode", scatter.mode);
    t.Field("tint", scatter.tint);
    t.Field("settings", scatter.settings);
    std::vector<StoredScatterPrototype> prototypes(scatter.prototypes.count);
    for (size_t i = 0; i < prototypes.size(); ++i)
        std::memcpy(&prototypes[i], &scatter.prototypes.data[i], sizeof prototypes[i]);
    RecordArray_Field(t, "scatterPrototypes", "ScatterPrototype", prototypes,
                      [](StoredScatterPrototype& p, auto& r) { ScatterPrototype_Transfer(p, r); },
                      sizeof(StoredScatterPrototype));
    CellValues_Field(t, "scatterValues", scatter.values);

    GridHeights& h = c.heights;
    PlainArray_Field(t, "baseValues", h.baseValues);
    PlainArray_Field(t, "editedValues", h.editedValues);
    PlainArray_Field(t, "basePairValues", h.basePairValues);
    PlainArray_Field(t, "editedPairValues", h.editedPairValues);
    PlainArray_Field(t, "cellMask", h.cellMask);
    t.Bool("optionEnabled", h.optionEnabled);
    t.Align();
    t.Field("resolution", h.resolution);
    t.Field("blockQueryParameter", h.blockQueryParameter);
    Vector3_Field(t, "spacing", h.spacing);
    PlainArray_Field(t, "samples", h.samples);
    Vector3_Field(t, "dataVector", c.dataVector);

    if constexpr (T::kReads) {
        ReplaceScatterPrototypes(scatter, prototypes);
        GridData_Wake(c, std::move(weights));
    } else if constexpr (T::kBackEnd == TransferBackEnd::Remap) {
        for (size_t i = 0; i < prototypes.size(); ++i) {
            scatter.prototypes.data[i].objectAId = prototypes[i].objectAId;
            scatter.prototypes.data[i].objectBId = prototypes[i].objectBId;
        }
    }
}

namespace {

struct StoredAnimation {
    CellPosition position{};
    std::vector<int32_t> frames;
    float speed = 0.0f;
    uint32_t flags = 0;
    double startTime = 0.0;
    float timeOffset = 0.0f;
    int32_t value = 0;
};

template <class T>
void Position_Transfer(CellPosition& p, T& t) {
    t.Field("x", p.x);
    t.Field("y", p.y);
    t.Field("z", p.z);
}

template <class T>
void Position_Field(T& t, const char* name, CellPosition& p) {
    t.Struct(name, "CellPosition", p, [&] { Position_Transfer(p, t); });
}

template <class T>
void ObjectUses_Field(T& t, const char* name, LabeledArray<CellObjectUse>& list) {
    RecordArray_Field(t, name, "CellObjectUse", list, [](CellObjectUse& u, auto& r) {
        r.Field("useCount", u.useCount);
        r.template FieldOf<ValueKind::ObjectRef>("object", u.instanceId);
    });
}

void ReplaceAnimations(CellGridComponent& c, const std::vector<StoredAnimation>& stored) {
    for (auto& [position, animation] : c.animations) LabeledArray_FreeAndReset(animation.frames);
    c.animations.clear();
    for (const StoredAnimation& s : stored) {
        auto [it, inserted] = c.animations.try_emplace(s.position);
        CellAnimation& a = it->second;
        if (inserted)
            LabeledArray_Init(a.frames, c.firstObjects.label);
        LabeledArray_AssignRange(a.frames, s.frames.data(), s.frames.data() + s.frames.size());
        a.speed = s.speed;
        a.flags = s.flags;
        a.startTime = s.startTime;
        a.timeOffset = s.timeOffset;
        a.value = s.value;
    }
}

}  // namespace

template <class T>
void CellGridComponent_Transfer(CellGridComponent& c, T& t) {
    Component_Transfer(c, t);
    t.Version(kGridFormVersion);
    std::vector<StoredAnimation> animations;
    for (const auto& [position, a] : c.animations)
        animations.push_back({position, std::vector<int32_t>(a.frames.begin(), a.frames.end()), a.speed, a.flags,
                              a.startTime, a.timeOffset, a.value});
    RecordArray_Field(t, "animations", "CellAnimation", animations, [](StoredAnimation& a, auto& r) {
        Position_Field(r, "position", a.position);
        PlainArray_Field(r, "frames", a.frames);
        r.Field("speed", a.speed);
        r.Field("flags", a.flags);
        r.Field("startTime", a.startTime);
        r.Field("timeOffset", a.timeOffset);
        r.Field("value", a.value);
    }, 40);
    if constexpr (T::kReads) ReplaceAnimations(c, animations);
    ObjectUses_Field(t, "firstObjects", c.firstObjects);
    ObjectUses_Field(t, "secondObjects", c.secondObjects);
    RecordArray_Field(t, "matrixPalette", "CellMatrixEntry", c.matrixPalette, [](CellMatrixEntry& e, auto& r) {
        r.Field("useCount", e.useCount);
        r.Field("value", e.value.m);
    });
    RecordArray_Field(t, "colourPalette", "CellColourEntry", c.colourPalette, [](CellColourEntry& e, auto& r) {
        r.Field("useCount", e.useCount);
        r.Field("value", e.value.rgba);
    });
    ObjectUses_Field(t, "thirdObjects", c.thirdObjects);
    t.Field("frameRate", c.frameRate);
    t.Field("colour", c.colour);
    Position_Field(t, "boundsOrigin", c.boundsOrigin);
    Position_Field(t, "boundsSize", c.boundsSize);
    MapRecords_Field(t, "placedObjects", "PlacedCellObject", c.placedObjects,
                     [](CellPosition& position, int32_t& id, auto& r) {
                         Position_Field(r, "position", position);
                         r.template FieldOf<ValueKind::ObjectRef>("object", id);
                     }, 16);
    ObjectUses_Field(t, "alternateObjects", c.alternateObjects);
    // A cell's change stamp counts changes of this run: a read starts it at 0.
    MapRecords_Field(t, "cells", "CellGridEntry", c.cells, [](CellPosition& position, CellGridEntry& e, auto& r) {
        Position_Field(r, "position", position);
        r.Field("objectIndex", e.objectIndex);
        r.Field("matrixIndex", e.matrixIndex);
        r.Field("colourIndex", e.colourIndex);
        r.Field("thirdIndex", e.thirdIndex);
        r.Align();
        r.Field("flags", e.flags);
        r.Field("altIndex", e.altIndex);
    }, 32);
}

ORRERY_INSTANTIATE_TRANSFER(CellLayout, CellLayout_Transfer);
ORRERY_INSTANTIATE_TRANSFER(CellGridSettingsComponent, CellGridSettingsComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(CellShapeComponent, CellShapeComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(GridAreaComponent, GridAreaComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(GridScatterResource, GridScatterResource_Transfer);
ORRERY_INSTANTIATE_TRANSFER(LayerRangeRenderer, LayerRangeRenderer_Transfer);
ORRERY_INSTANTIATE_TRANSFER(PendingRequestComponent, PendingRequestComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(TintComponent, TintComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(SurfaceLayer, SurfaceLayer_Transfer);
ORRERY_INSTANTIATE_TRANSFER(GridDataUserComponent, GridDataUserComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(RegisteredRefComponent, RegisteredRefComponent_Transfer);
ORRERY_INSTANTIATE_TRANSFER(GridData, GridData_Transfer);
ORRERY_INSTANTIATE_TRANSFER(CellGridComponent, CellGridComponent_Transfer);

}  // namespace orrery
