// The round-trip suite over the component classes.
#include "serialize/transfer_round_trip_suite.h"

#include <cstring>
#include <new>

#include "components/named_device_blob.h"
#include "components/reference_holders.h"
#include "gfx/device_blob_store.h"
#include "components/two_vector_flag_component.h"
#include "render/probes/environment_probe.h"
#include "render/probes/environment_probe_transfer.h"
#include "components/frustum_projector.h"
#include "components/gate_box.h"
#include "components/light_component.h"
#include "components/probe_grid_volume.h"
#include "core/memory/memory_label.h"
#include "serialize/base_component_transfer.h"

namespace orrery {
namespace {

constexpr uint16_t kLabel = 304;

// A component whose schema and checked read are the class body: the class
// root is opened around them here, as the class-level entries do.
template <class Object, const char* const& TypeName, void (*SchemaBody)(Object*, SchemaTreeWriter*),
          void (*CheckedBody)(Object*, CheckedFieldReader*), void (*ReadBody)(Object*, BinaryStreamReader*),
          void (*WriteBody)(Object*, BinaryStreamWriter*)>
struct ComponentEntries {
    static void Schema(Object* o, SchemaTreeWriter* w) {
        SchemaTree_ClassRoot(w, TypeName, o, [&] { SchemaBody(o, w); });
    }
    static void Checked(Object* o, CheckedFieldReader* r) {
        CheckedFieldReader_ClassRoot(r, TypeName, o, [&] { CheckedBody(o, r); });
    }
    static void Read(Object* o, BinaryStreamReader* r) { ReadBody(o, r); }
    static void Write(Object* o, BinaryStreamWriter* w) { WriteBody(o, w); }
};

template <class Object>
struct PlacedObject {
    static Object* Create() {
        return new (MemoryLabel_Allocate(sizeof(Object), alignof(Object), kLabel, __FILE__, __LINE__))
            Object(kLabel);
    }
    static void Destroy(Object* o) {
        o->~Object();
        MemoryLabel_Release(o, kLabel, __FILE__, __LINE__);
    }
};

template <size_t N>
void ExpectSame(const float (&a)[N], const float (&b)[N]) {
    EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0);
}

constexpr const char* kLightName = kLightComponentTypeName;

struct LightRoundTrip
    : ComponentEntries<LightComponent, kLightName, LightComponent_SchemaTransfer, LightComponent_CheckedRead,
                       LightComponent_BinaryRead, LightComponent_BinaryWrite> {
    using Object = LightComponent;
    static Object* Create() { return LightComponent_Create(kLabel); }
    static void Destroy(Object* o) { PlacedObject<LightComponent>::Destroy(o); }
    static void Fill(Object& c) {
        c.enabled = 0;
        c.linkedObject = 31;
        LightSettings& s = *c.settings;
        s.type = 1;
        for (int i = 0; i < 4; ++i) {
            s.colour[i] = 0.25f * static_cast<float>(i + 1);
            s.shadow.shadowParam[i] = 1.5f + static_cast<float>(i);
            s.outputValues[i] = -2.0f - static_cast<float>(i);
        }
        s.intensity = 3.0f;
        s.range = 12.0f;
        s.spotAngle = 40.0f;
        s.innerSpotAngle = 21.0f;
        s.shapeExtent[0] = 5.0f;
        s.shapeExtent[1] = 6.0f;
        s.shadow.shadowType = 2;
        s.shadow.resolution = 7;
        s.shadow.customResolution = -8;
        for (int i = 0; i < 16; ++i) s.shadow.cullingMatrix[i] = static_cast<float>(i) * 0.5f + 1.0f;
        s.shadow.cullingEnabled = 1;
        s.linkedTexture = 44;
        s.proxyEnabled = 1;
        s.outputRecord = LightOutputRecord{3, 4, 2, 1, 1};
        s.auxValue = 9;
        s.auxIndex = 0xF0F0F0F0u;
        s.auxMode = 10;
        s.updateMode = 11;
        s.auxValue2 = 12;
        s.areaSize[0] = 2.0f;
        s.areaSize[1] = 3.0f;
        s.extraFactor = 13.0f;
        s.colourTemperature = 14.0f;
        s.useColourTemperature = 1;
        s.outputValid = 1;
        s.outputFlagA = 1;
        s.outputFlagB = 1;
        s.extraMode = 15;
        s.extraFactor2 = 16.0f;
        s.extraFlag = 1;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.owner, b.owner);
        EXPECT_EQ(a.linkedObject, b.linkedObject);
        const LightSettings& x = *a.settings;
        const LightSettings& y = *b.settings;
        EXPECT_EQ(x.type, y.type);
        ExpectSame(x.colour, y.colour);
        EXPECT_EQ(x.intensity, y.intensity);
        EXPECT_EQ(x.range, y.range);
        EXPECT_EQ(x.spotAngle, y.spotAngle);
        EXPECT_EQ(x.innerSpotAngle, y.innerSpotAngle);
        ExpectSame(x.shapeExtent, y.shapeExtent);
        EXPECT_EQ(x.shadow.shadowType, y.shadow.shadowType);
        EXPECT_EQ(x.shadow.resolution, y.shadow.resolution);
        EXPECT_EQ(x.shadow.customResolution, y.shadow.customResolution);
        ExpectSame(x.shadow.shadowParam, y.shadow.shadowParam);
        ExpectSame(x.shadow.cullingMatrix, y.shadow.cullingMatrix);
        EXPECT_EQ(x.shadow.cullingEnabled, y.shadow.cullingEnabled);
        EXPECT_EQ(x.linkedTexture, y.linkedTexture);
        EXPECT_EQ(x.proxyEnabled, y.proxyEnabled);
        EXPECT_EQ(x.outputRecord.first, y.outputRecord.first);
        EXPECT_EQ(x.outputRecord.second, y.outputRecord.second);
        EXPECT_EQ(x.outputRecord.mode, y.outputRecord.mode);
        EXPECT_EQ(x.outputRecord.modeB, y.outputRecord.modeB);
        EXPECT_EQ(x.outputRecord.valid, y.outputRecord.valid);
        EXPECT_EQ(x.auxValue, y.auxValue);
        EXPECT_EQ(x.auxIndex, y.auxIndex);
        EXPECT_EQ(x.auxMode, y.auxMode);
        EXPECT_EQ(x.updateMode, y.updateMode);
        EXPECT_EQ(x.auxValue2, y.auxValue2);
        ExpectSame(x.areaSize, y.areaSize);
        EXPECT_EQ(x.extraFactor, y.extraFactor);
        EXPECT_EQ(x.colourTemperature, y.colourTemperature);
        EXPECT_EQ(x.useColourTemperature, y.useColourTemperature);
        ExpectSame(x.outputValues, y.outputValues);
        EXPECT_EQ(x.outputValid, y.outputValid);
        EXPECT_EQ(x.outputFlagA, y.outputFlagA);
        EXPECT_EQ(x.outputFlagB, y.outputFlagB);
        EXPECT_EQ(x.extraMode, y.extraMode);
        EXPECT_EQ(x.extraFactor2, y.extraFactor2);
        EXPECT_EQ(x.extraFlag, y.extraFlag);
    }
    static constexpr size_t kTrailingPadding = 3;  // flagF ends the stream
    // Version 7 had neither the inner angle nor the pair, and a fixed floatB.
    static constexpr int16_t kOlderVersion = 7;
    static void ExpectUpgraded(const Object& filled, const Object& read) {
        const LightSettings& x = *filled.settings;
        const LightSettings& y = *read.settings;
        EXPECT_NE(y.innerSpotAngle, x.innerSpotAngle);  // derived from the angle instead
        EXPECT_GT(y.innerSpotAngle, 0.0f);
        EXPECT_LT(y.innerSpotAngle, x.spotAngle);
        EXPECT_EQ(y.shapeExtent[0], 0.0f);  // no stored pair angle: left as it was
        EXPECT_EQ(y.colourTemperature, 6570.0f);
        EXPECT_EQ(y.useColourTemperature, 0);
        EXPECT_EQ(y.intensity, x.intensity);
        EXPECT_EQ(y.extraFactor2, x.extraFactor2);
    }
};

constexpr const char* kEnvironmentProbeName = kEnvironmentProbeTypeName;

struct EnvironmentProbeRoundTrip
    : PlacedObject<EnvironmentProbe>,
      ComponentEntries<EnvironmentProbe, kEnvironmentProbeName, EnvironmentProbe_TransferSchema,
                       EnvironmentProbe_TransferChecked, EnvironmentProbe_TransferBinaryRead,
                       EnvironmentProbe_TransferBinaryWrite> {
    using Object = EnvironmentProbe;
    static void Fill(Object& p) {
        p.enabled = 0;
        p.captureType = 1;
        p.mode = 2;
        p.refreshMode = 3;
        p.timeSlicingMode = 4;
        p.resolution = 5;
        p.reservedInt = 6;
        p.importance = 7;
        for (int i = 0; i < 3; ++i) {
            p.boxSize[i] = 1.0f + static_cast<float>(i);
            p.boxOffset[i] = -1.0f - static_cast<float>(i);
        }
        p.nearClip = 0.5f;
        p.farClip = 50.0f;
        p.shadowDistance = 8.0f;
        p.cullingMask = 0x12345678u;
        p.clearMode = 9;
        for (int i = 0; i < 4; ++i) p.backgroundColor[i] = 0.125f * static_cast<float>(i + 1);
        p.bakedTexture = 21;
        p.customTexture = 22;
        p.intensity = 2.5f;
        p.blendDistance = 3.5f;
        p.hdr = false;
        p.boxProjection = true;
        p.reservedFlag = true;
        p.captureCullingOption = false;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.captureType, b.captureType);
        EXPECT_EQ(a.mode, b.mode);
        EXPECT_EQ(a.refreshMode, b.refreshMode);
        EXPECT_EQ(a.timeSlicingMode, b.timeSlicingMode);
        EXPECT_EQ(a.resolution, b.resolution);
        EXPECT_EQ(a.reservedInt, b.reservedInt);
        EXPECT_EQ(a.importance, b.importance);
        ExpectSame(a.boxSize, b.boxSize);
        ExpectSame(a.boxOffset, b.boxOffset);
        EXPECT_EQ(a.nearClip, b.nearClip);
        EXPECT_EQ(a.farClip, b.farClip);
        EXPECT_EQ(a.shadowDistance, b.shadowDistance);
        EXPECT_EQ(a.cullingMask, b.cullingMask);
        EXPECT_EQ(a.clearMode, b.clearMode);
        ExpectSame(a.backgroundColor, b.backgroundColor);
        EXPECT_EQ(a.bakedTexture, b.bakedTexture);
        EXPECT_EQ(a.customTexture, b.customTexture);
        EXPECT_EQ(a.intensity, b.intensity);
        EXPECT_EQ(a.blendDistance, b.blendDistance);
        EXPECT_EQ(a.hdr, b.hdr);
        EXPECT_EQ(a.boxProjection, b.boxProjection);
        EXPECT_EQ(a.reservedFlag, b.reservedFlag);
        EXPECT_EQ(a.captureCullingOption, b.captureCullingOption);
    }
    static constexpr size_t kTrailingPadding = 0;  // two references end it
    // Version 1 kept the intensity in linear space.
    static constexpr int16_t kOlderVersion = 1;
    static void ExpectUpgraded(const Object& filled, const Object& read) {
        EXPECT_NE(read.intensity, filled.intensity);
        EXPECT_EQ(read.blendDistance, filled.blendDistance);
        EXPECT_EQ(read.bakedTexture, filled.bakedTexture);
    }
};

constexpr const char* kFrustumProjectorName = kFrustumProjectorTypeName;

struct FrustumProjectorRoundTrip
    : PlacedObject<FrustumProjector>,
      ComponentEntries<FrustumProjector, kFrustumProjectorName, FrustumProjector_SchemaTransfer,
                       FrustumProjector_CheckedRead, FrustumProjector_BinaryRead,
                       FrustumProjector_BinaryWrite> {
    using Object = FrustumProjector;
    static void Fill(Object& p) {
        p.enabled = 0;
        p.nearClip = 0.5f;
        p.farClip = 70.0f;
        p.fieldOfView = 45.0f;
        p.aspectRatio = 1.5f;
        p.orthographic = 1;
        p.orthographicSize = 4.0f;
        p.ignoreLayers = 0x80000001u;
        p.material = 17;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.nearClip, b.nearClip);
        EXPECT_EQ(a.farClip, b.farClip);
        EXPECT_EQ(a.fieldOfView, b.fieldOfView);
        EXPECT_EQ(a.aspectRatio, b.aspectRatio);
        EXPECT_EQ(a.orthographic, b.orthographic);
        EXPECT_EQ(a.orthographicSize, b.orthographicSize);
        EXPECT_EQ(a.ignoreLayers, b.ignoreLayers);
        EXPECT_EQ(a.material, b.material);
    }
    static constexpr size_t kTrailingPadding = 0;
};

const char* const kProbeVolumeGridName = "ProbeVolumeGrid";

struct ProbeGridVolumeRoundTrip
    : PlacedObject<ProbeGridVolume>,
      ComponentEntries<ProbeGridVolume, kProbeVolumeGridName, ProbeGridVolume_SchemaTransfer,
                       ProbeGridVolume_CheckedRead, ProbeGridVolume_BinaryRead, ProbeGridVolume_BinaryWrite> {
    using Object = ProbeGridVolume;
    static void Fill(Object& g) {
        g.enabled = 0;
        g.boundsMode = 2;
        g.resolutionMode = 1;
        g.refreshMode = 3;
        g.renderMode = 4;
        g.preferHalfFormat = 5;
        g.customGridResolution[0] = 6;
        g.customGridResolution[1] = 7;
        g.customGridResolution[2] = 8;
        g.density = 0.75f;
        for (int i = 0; i < 3; ++i) {
            g.customSize[i] = 2.0f + static_cast<float>(i);
            g.customCenter[i] = -3.0f - static_cast<float>(i);
        }
        g.samplePlacement = 9;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.boundsMode, b.boundsMode);
        EXPECT_EQ(a.resolutionMode, b.resolutionMode);
        EXPECT_EQ(a.refreshMode, b.refreshMode);
        EXPECT_EQ(a.renderMode, b.renderMode);
        EXPECT_EQ(a.preferHalfFormat, b.preferHalfFormat);
        EXPECT_EQ(a.customGridResolution[0], b.customGridResolution[0]);
        EXPECT_EQ(a.customGridResolution[1], b.customGridResolution[1]);
        EXPECT_EQ(a.customGridResolution[2], b.customGridResolution[2]);
        EXPECT_EQ(a.density, b.density);
        ExpectSame(a.customSize, b.customSize);
        ExpectSame(a.customCenter, b.customCenter);
        EXPECT_EQ(a.samplePlacement, b.samplePlacement);
    }
    static constexpr size_t kTrailingPadding = 0;
};

struct GateBoxRoundTrip {
    using Object = GateBox;
    static Object* Create() { return static_cast<GateBox*>(GateBox_Create(kLabel, 0)); }
    static void Destroy(Object* g) { PlacedObject<GateBox>::Destroy(g); }
    static void Fill(Object& g) {
        g.isOpen = false;
        for (int i = 0; i < 3; ++i) {
            g.center[i] = 4.0f + static_cast<float>(i);
            g.size[i] = 0.5f + static_cast<float>(i);
        }
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(a.isOpen, b.isOpen);
        ExpectSame(a.center, b.center);
        ExpectSame(a.size, b.size);
    }
    static void Schema(Object* g, SchemaTreeWriter* w) { GateBox_SchemaTransfer(g, w); }
    static void Checked(Object* g, CheckedFieldReader* r) { GateBox_CheckedRead(g, r); }
    static void Read(Object* g, BinaryStreamReader* r) { GateBox_BinaryRead(g, r); }
    static void Write(Object* g, BinaryStreamWriter* w) { GateBox_BinaryWrite(g, w); }
    static constexpr size_t kTrailingPadding = 0;
};

struct TwoVectorFlagRoundTrip {
    using Object = TwoVectorFlagComponent;
    static Object* Create() { return static_cast<Object*>(TwoVectorFlagComponent_Create(kLabel, 0)); }
    static void Destroy(Object* c) { PlacedObject<TwoVectorFlagComponent>::Destroy(c); }
    static void Fill(Object& c) {
        for (int i = 0; i < 3; ++i) {
            c.vector1[i] = 7.0f + static_cast<float>(i);
            c.vector2[i] = -1.0f - static_cast<float>(i);
        }
        c.flag = 0;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSame(a.vector1, b.vector1);
        ExpectSame(a.vector2, b.vector2);
        EXPECT_EQ(a.flag, b.flag);
    }
    static void Schema(Object* c, SchemaTreeWriter* w) { TwoVectorFlagComponent_TransferSchema(c, w); }
    static void Checked(Object* c, CheckedFieldReader* r) { TwoVectorFlagComponent_TransferChecked(c, r); }
    static void Read(Object* c, BinaryStreamReader* r) { TwoVectorFlagComponent_TransferRead(c, r); }
    static void Write(Object* c, BinaryStreamWriter* w) { TwoVectorFlagComponent_TransferWrite(c, w); }
    static constexpr size_t kTrailingPadding = 3;
};

struct ObjectReferenceSetRoundTrip {
    using Object = ObjectReferenceSet;
    static Object* Create() { return static_cast<Object*>(ObjectReferenceSet_Create(kLabel, 0)); }
    static void Destroy(Object* s) { PlacedObject<ObjectReferenceSet>::Destroy(s); }
    static void Fill(Object& s) {
        for (int i = 0; i < 4; ++i) s.area[i] = 0.5f + static_cast<float>(i);
        s.target = -6;
        LabeledArray_PushBack(s.primaryList, -8);
        LabeledArray_PushBack(s.primaryList, -10);
        LabeledArray_PushBack(s.secondaryList, -12);
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSame(a.area, b.area);
        EXPECT_EQ(a.target, b.target);
        ASSERT_EQ(a.primaryList.count, b.primaryList.count);
        for (uint64_t i = 0; i < a.primaryList.count; ++i) EXPECT_EQ(a.primaryList[i], b.primaryList[i]);
        ASSERT_EQ(a.secondaryList.count, b.secondaryList.count);
        for (uint64_t i = 0; i < a.secondaryList.count; ++i)
            EXPECT_EQ(a.secondaryList[i], b.secondaryList[i]);
    }
    static void Schema(Object* s, SchemaTreeWriter* w) { ObjectReferenceSet_SchemaTransfer(s, w); }
    static void Checked(Object* s, CheckedFieldReader* r) { ObjectReferenceSet_CheckedReadTransfer(s, r); }
    static void Read(Object* s, BinaryStreamReader* r) { ObjectReferenceSet_BinaryReadTransfer(s, r); }
    static void Write(Object* s, BinaryStreamWriter* w) { ObjectReferenceSet_BinaryWriteTransfer(s, w); }
    static constexpr size_t kTrailingPadding = 0;
    // Version-1 data keeps what the current fields hold.
    static constexpr int16_t kOlderVersion = 1;
    static void ExpectUpgraded(const Object& filled, const Object& read) { ExpectEqual(filled, read); }
};

struct SingleReferenceRoundTrip {
    using Object = SingleReferenceComponent;
    static Object* Create() { return static_cast<Object*>(SingleReferenceComponent_Create(kLabel, 0)); }
    static void Destroy(Object* c) { PlacedObject<SingleReferenceComponent>::Destroy(c); }
    static void Fill(Object& c) {
        c.enabled = 0;
        c.source = -14;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.source, b.source);
    }
    static void Schema(Object* c, SchemaTreeWriter* w) { SingleReferenceComponent_SchemaTransfer(c, w); }
    static void Checked(Object* c, CheckedFieldReader* r) {
        SingleReferenceComponent_CheckedReadTransfer(c, r);
    }
    static void Read(Object* c, BinaryStreamReader* r) { SingleReferenceComponent_BinaryReadTransfer(c, r); }
    static void Write(Object* c, BinaryStreamWriter* w) {
        SingleReferenceComponent_BinaryWriteTransfer(c, w);
    }
    static constexpr size_t kTrailingPadding = 0;
};

struct ForwardedTransferRoundTrip {
    using Object = ForwardedTransferClass;
    static Object* Create() { return static_cast<Object*>(ForwardedTransferClass_Create(kLabel, 0)); }
    static void Destroy(Object* o) { PlacedObject<ForwardedTransferClass>::Destroy(o); }
    static void Fill(Object& o) { o.value = {1.5f, -2.0f, 1e30f}; }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(a.value.x, b.value.x);
        EXPECT_EQ(a.value.y, b.value.y);
        EXPECT_EQ(a.value.z, b.value.z);
    }
    static void Schema(Object* o, SchemaTreeWriter* w) { ForwardedTransferClass_SchemaTransfer(o, w); }
    static void Checked(Object* o, CheckedFieldReader* r) {
        ForwardedTransferClass_CheckedReadTransfer(o, r);
    }
    static void Read(Object* o, BinaryStreamReader* r) { ForwardedTransferClass_BinaryReadTransfer(o, r); }
    static void Write(Object* o, BinaryStreamWriter* w) { ForwardedTransferClass_BinaryWriteTransfer(o, w); }
    static constexpr size_t kTrailingPadding = 0;
};

struct NamedDeviceBlobRoundTrip {
    using Object = NamedDeviceBlob;
    static Object* Create() { return static_cast<Object*>(NamedDeviceBlob_Create(kLabel, 0)); }
    static void Destroy(Object* b) {
        NamedDeviceBlob_ReleaseBlob(b);
        PlacedObject<NamedDeviceBlob>::Destroy(b);
    }
    static void Fill(Object& b) {
        RefString_Assign(&b.name, "blob", 4, kLabel);
        const uint8_t bytes[5] = {9, 8, 7, 6, 5};
        b.deviceBlob = DeviceBlobStore_Create(DeviceBlobStore_Global(), bytes, sizeof(bytes));
        LabeledArray_PushBack(b.records, BlobRecord{1, 2, 3, 4, {5, 6, 7, 8}});
    }
    static std::vector<uint8_t> Bytes(const Object& b) {
        const uint8_t* data = DeviceBlobStore_Data(DeviceBlobStore_Global(), b.deviceBlob);
        return data ? std::vector<uint8_t>(
                          data, data + DeviceBlobStore_Size(DeviceBlobStore_Global(), b.deviceBlob))
                    : std::vector<uint8_t>{};
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_STREQ(a.name.chars ? a.name.chars : "", b.name.chars ? b.name.chars : "");
        EXPECT_EQ(Bytes(a), Bytes(b));
        ASSERT_EQ(a.records.count, b.records.count);
        for (uint64_t i = 0; i < a.records.count; ++i)
            EXPECT_EQ(std::memcmp(&a.records[i], &b.records[i], sizeof(BlobRecord)), 0);
    }
    static void Schema(Object* b, SchemaTreeWriter* w) { NamedDeviceBlob_TransferSchema(b, w); }
    // In apply mode: otherwise a checked read keeps the device copy it has.
    static void Checked(Object* b, CheckedFieldReader* r) {
        r->flags |= kStreamFlagApplyToDevice;
        NamedDeviceBlob_TransferCheckedRead(b, r);
    }
    static void Read(Object* b, BinaryStreamReader* r) { NamedDeviceBlob_TransferBinaryRead(b, r); }
    static void Write(Object* b, BinaryStreamWriter* w) { NamedDeviceBlob_TransferBinaryWrite(b, w); }
    static constexpr size_t kTrailingPadding = 0;
};

using ComponentClasses =
    ::testing::Types<LightRoundTrip, EnvironmentProbeRoundTrip, FrustumProjectorRoundTrip,
                     ProbeGridVolumeRoundTrip, GateBoxRoundTrip, TwoVectorFlagRoundTrip,
                     ObjectReferenceSetRoundTrip, SingleReferenceRoundTrip, NamedDeviceBlobRoundTrip,
                     ForwardedTransferRoundTrip>;

}  // namespace
}  // namespace orrery

namespace orrery::testing {
INSTANTIATE_TYPED_TEST_SUITE_P(Components, TransferRoundTrip, ComponentClasses);
}  // namespace orrery::testing
