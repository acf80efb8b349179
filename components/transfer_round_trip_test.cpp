// The round-trip suite over the component classes.
#include "serialize/transfer/transfer_round_trip_suite.h"

#include <cstring>
#include <new>

#include "components/named_device_blob.h"
#include "components/sprite_atlas_transfer.h"
#include "components/reference_holders.h"
#include "gfx/device_blob_store.h"
#include "components/two_vector_flag_component.h"
#include "render/probes/environment_probe.h"
#include "render/probes/environment_probe_transfer.h"
#include "components/frustum_projector.h"
#include "components/gate_box.h"
#include "components/light_component.h"
#include "components/material_projection.h"
#include "components/probe_grid_volume.h"
#include "core/memory/memory_label.h"
#include "serialize/transfer/base_component_transfer.h"

namespace orrery {
namespace {

// Objects are created and released under this one label; the two must agree.
constexpr uint16_t kLabel = 304;

using testing::ExpectSameMembers;
using testing::RoundTripPlacedObject;
using testing::RoundTripTransfers;
// The schema and checked read of these components are the class body: the
// class root is opened around them, as the class-level entries do.
using testing::RoundTripTransfersInRoot;

// Takes the arrays by reference, so sizeof covers the whole array and both must have the same
// length. The comparison is by bits: equal NaNs match, while 0 and -0 do not.
template <size_t N>
void ExpectSame(const float (&a)[N], const float (&b)[N]) {
    EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0);
}

// A string literal cannot be a template argument itself, so the root's name is passed through a
// named constant.
constexpr const char* kLightName = kLightComponentTypeName;

// The light keeps most of its data in a settings block behind a pointer. Fill and ExpectEqual go
// straight through that pointer, so a created light must already have its block.
struct LightRoundTrip
    : RoundTripTransfersInRoot<kLightName, LightComponent_SchemaTransfer, LightComponent_CheckedRead,
                               LightComponent_BinaryRead, LightComponent_BinaryWrite,
                               LightComponent_RemapTransfer> {
    using Object = LightComponent;
    static Object* Create() { return LightComponent_Create(kLabel); }
    static void Destroy(Object* o) { RoundTripPlacedObject<LightComponent, kLabel>::Destroy(o); }
    static void Fill(Object& c) {
        c.enabled = 0;
        c.linkedObject = 31;
        LightSettings& s = *c.settings;
        s.type = 1;
        // Gives colour 0.25 to 1, the shadow parameters 1.5 to 4.5 and the output values -2 to -5.
        // The ranges differ, so arrays read in the wrong order do not match, and the numbers are
        // exact in a float.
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
        // Sixteen rising values from 1 to 8.5, so an element out of place is seen.
        for (int i = 0; i < 16; ++i) s.shadow.cullingMatrix[i] = static_cast<float>(i) * 0.5f + 1.0f;
        s.shadow.cullingEnabled = 1;
        s.linkedTexture = 44;
        s.proxyEnabled = 1;
        s.outputRecord = LightOutputRecord{3, 4, 2, 1, 1};
        s.auxValue = 9;
        // Has more significant bits than a float can hold and does not fit in 16 bits, so a detour
        // through either would alter it.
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
        // Fill does not set owner, so this checks that the trip leaves the two lights agreeing on
        // it.
        ExpectSameMembers(a, b, &Object::enabled, &Object::owner, &Object::linkedObject);
        const LightSettings& x = *a.settings;
        const LightSettings& y = *b.settings;
        ExpectSameMembers(x, y, &LightSettings::type, &LightSettings::colour, &LightSettings::intensity,
                          &LightSettings::range, &LightSettings::spotAngle, &LightSettings::innerSpotAngle,
                          &LightSettings::shapeExtent);
        // The shadow values sit in a nested struct, which a pointer to a LightSettings member
        // cannot reach into, so they are compared one at a time. The same goes for the output
        // record below.
        EXPECT_EQ(x.shadow.shadowType, y.shadow.shadowType);
        EXPECT_EQ(x.shadow.resolution, y.shadow.resolution);
        EXPECT_EQ(x.shadow.customResolution, y.shadow.customResolution);
        ExpectSame(x.shadow.shadowParam, y.shadow.shadowParam);
        ExpectSame(x.shadow.cullingMatrix, y.shadow.cullingMatrix);
        EXPECT_EQ(x.shadow.cullingEnabled, y.shadow.cullingEnabled);
        ExpectSameMembers(x, y, &LightSettings::linkedTexture, &LightSettings::proxyEnabled);
        EXPECT_EQ(x.outputRecord.first, y.outputRecord.first);
        EXPECT_EQ(x.outputRecord.second, y.outputRecord.second);
        EXPECT_EQ(x.outputRecord.mode, y.outputRecord.mode);
        EXPECT_EQ(x.outputRecord.modeB, y.outputRecord.modeB);
        EXPECT_EQ(x.outputRecord.valid, y.outputRecord.valid);
        ExpectSameMembers(x, y, &LightSettings::auxValue, &LightSettings::auxIndex, &LightSettings::auxMode,
                          &LightSettings::updateMode, &LightSettings::auxValue2, &LightSettings::areaSize,
                          &LightSettings::extraFactor, &LightSettings::colourTemperature,
                          &LightSettings::useColourTemperature, &LightSettings::outputValues,
                          &LightSettings::outputValid, &LightSettings::outputFlagA,
                          &LightSettings::outputFlagB, &LightSettings::extraMode,
                          &LightSettings::extraFactor2, &LightSettings::extraFlag);
    }
    static constexpr size_t kTrailingPadding = 3;  // flagF ends the stream
    // Version 7 had neither the inner angle nor the pair, and a fixed floatB.
    static constexpr int16_t kOlderVersion = 7;
    // Here the filled light is what was stored and the other one is the result of reading it as
    // version 7. Equality is not expected throughout: fields that version lacked must get their
    // replacement values, while the ones it had must come through.
    static void ExpectUpgraded(const Object& filled, const Object& read) {
        const LightSettings& x = *filled.settings;
        const LightSettings& y = *read.settings;
        // The filled light has an inner angle of 21 and a spot angle of 40. The derived angle must
        // lie between 0 and 40 and must not be 21, which would mean that the stored value had been
        // read after all.
        EXPECT_NE(y.innerSpotAngle, x.innerSpotAngle);  // derived from the angle instead
        EXPECT_GT(y.innerSpotAngle, 0.0f);
        EXPECT_LT(y.innerSpotAngle, x.spotAngle);
        EXPECT_EQ(y.shapeExtent[0], 0.0f);  // no stored pair angle: left as it was
        // Fill stored 14 with the flag on, so 6570 with the flag off can come only from the read
        // of old data.
        EXPECT_EQ(y.colourTemperature, 6570.0f);
        EXPECT_EQ(y.useColourTemperature, 0);
        // Fields from both ends of the settings must still match, which shows that the skipped
        // fields did not shift the rest.
        ExpectSameMembers(y, x, &LightSettings::intensity, &LightSettings::extraFactor2);
    }
};

constexpr const char* kEnvironmentProbeName = kEnvironmentProbeTypeName;

// Creation and destruction come from RoundTripPlacedObject, so just the values and the comparison
// are written here. The remap transfer is passed as a pointer to the instantiated template.
struct EnvironmentProbeRoundTrip
    : RoundTripPlacedObject<EnvironmentProbe, kLabel>,
      RoundTripTransfersInRoot<kEnvironmentProbeName, EnvironmentProbe_TransferSchema,
                               EnvironmentProbe_TransferChecked, EnvironmentProbe_TransferBinaryRead,
                               EnvironmentProbe_TransferBinaryWrite,
                               &RemapTransfer_Run<EnvironmentProbe, &EnvironmentProbe_Transfer<RemapTransfer>>> {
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
            // The size runs 1, 2, 3 and the offset -1, -2, -3, so mixing up the two vectors or
            // their axes is noticed.
            p.boxSize[i] = 1.0f + static_cast<float>(i);
            p.boxOffset[i] = -1.0f - static_cast<float>(i);
        }
        p.nearClip = 0.5f;
        p.farClip = 50.0f;
        p.shadowDistance = 8.0f;
        // The four bytes are all different, so a change in byte order cannot go unseen.
        p.cullingMask = 0x12345678u;
        p.clearMode = 9;
        for (int i = 0; i < 4; ++i) p.backgroundColor[i] = 0.125f * static_cast<float>(i + 1);
        p.bakedTexture = 21;
        p.customTexture = 22;
        p.intensity = 2.5f;
        p.blendDistance = 3.5f;
        // The flags are mixed, off, on, on, off, so reading them as one constant value fails the
        // comparison.
        p.hdr = false;
        p.boxProjection = true;
        p.reservedFlag = true;
        p.captureCullingOption = false;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSameMembers(a, b, &Object::enabled, &Object::captureType, &Object::mode, &Object::refreshMode,
                          &Object::timeSlicingMode, &Object::resolution, &Object::reservedInt,
                          &Object::importance, &Object::boxSize, &Object::boxOffset, &Object::nearClip,
                          &Object::farClip, &Object::shadowDistance, &Object::cullingMask, &Object::clearMode,
                          &Object::backgroundColor, &Object::bakedTexture, &Object::customTexture,
                          &Object::intensity, &Object::blendDistance, &Object::hdr, &Object::boxProjection,
                          &Object::reservedFlag, &Object::captureCullingOption);
    }
    static constexpr size_t kTrailingPadding = 0;  // two references end it
    // Version 1 kept the intensity in linear space.
    static constexpr int16_t kOlderVersion = 1;
    // The stored 2.5 has to change, because the read converts it. The exact result is not pinned
    // down here. The blend distance and the baked texture show that the neighbouring fields are
    // read as they stand.
    static void ExpectUpgraded(const Object& filled, const Object& read) {
        EXPECT_NE(read.intensity, filled.intensity);
        ExpectSameMembers(read, filled, &Object::blendDistance, &Object::bakedTexture);
    }
};

constexpr const char* kFrustumProjectorName = kFrustumProjectorTypeName;

// Passes no remap function, so the default of the base template applies, unlike for the probe
// above.
struct FrustumProjectorRoundTrip
    : RoundTripPlacedObject<FrustumProjector, kLabel>,
      RoundTripTransfersInRoot<kFrustumProjectorName, FrustumProjector_SchemaTransfer,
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
        // Sets the lowest and the highest bit, so losing either end of the mask shows.
        p.ignoreLayers = 0x80000001u;
        p.material = 17;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSameMembers(a, b, &Object::enabled, &Object::nearClip, &Object::farClip, &Object::fieldOfView,
                          &Object::aspectRatio, &Object::orthographic, &Object::orthographicSize,
                          &Object::ignoreLayers, &Object::material);
    }
    static constexpr size_t kTrailingPadding = 0;
};

// The words stand in another order than in the C++ type, ProbeGridVolume. This text names the root
// node that is opened around the body, so renaming the type does not call for changing it.
const char* const kProbeVolumeGridName = "ProbeVolumeGrid";

struct ProbeGridVolumeRoundTrip
    : RoundTripPlacedObject<ProbeGridVolume, kLabel>,
      RoundTripTransfersInRoot<kProbeVolumeGridName, ProbeGridVolume_SchemaTransfer,
                               ProbeGridVolume_CheckedRead, ProbeGridVolume_BinaryRead,
                               ProbeGridVolume_BinaryWrite> {
    using Object = ProbeGridVolume;
    static void Fill(Object& g) {
        g.enabled = 0;
        g.boundsMode = 2;
        g.resolutionMode = 1;
        g.refreshMode = 3;
        g.renderMode = 4;
        // A value above 1 shows that the field travels as a number: a read that turned it into a
        // plain yes or no would return 1 and fail.
        g.preferHalfFormat = 5;
        g.customGridResolution[0] = 6;
        g.customGridResolution[1] = 7;
        g.customGridResolution[2] = 8;
        g.density = 0.75f;
        // The size runs 2, 3, 4 and the centre -3, -4, -5, with no value in common.
        for (int i = 0; i < 3; ++i) {
            g.customSize[i] = 2.0f + static_cast<float>(i);
            g.customCenter[i] = -3.0f - static_cast<float>(i);
        }
        g.samplePlacement = 9;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSameMembers(a, b, &Object::enabled, &Object::boundsMode, &Object::resolutionMode,
                          &Object::refreshMode, &Object::renderMode, &Object::preferHalfFormat);
        EXPECT_EQ(a.customGridResolution[0], b.customGridResolution[0]);
        EXPECT_EQ(a.customGridResolution[1], b.customGridResolution[1]);
        EXPECT_EQ(a.customGridResolution[2], b.customGridResolution[2]);
        ExpectSameMembers(a, b, &Object::density, &Object::customSize, &Object::customCenter,
                          &Object::samplePlacement);
    }
    static constexpr size_t kTrailingPadding = 0;
};

struct GateBoxRoundTrip : RoundTripTransfers<GateBox_SchemaTransfer, GateBox_CheckedRead, GateBox_BinaryRead,
                                             GateBox_BinaryWrite> {
    using Object = GateBox;
    // The cast is not checked at run time; it holds because this factory makes a GateBox. The
    // other factories below that need a cast rely on the same thing.
    static Object* Create() { return static_cast<GateBox*>(GateBox_Create(kLabel, 0)); }
    static void Destroy(Object* g) { RoundTripPlacedObject<GateBox, kLabel>::Destroy(g); }
    static void Fill(Object& g) {
        g.isOpen = false;
        // Fills the centre with 4, 5, 6 and the size with 0.5, 1.5, 2.5, so the two cannot be
        // exchanged unnoticed.
        for (int i = 0; i < 3; ++i) {
            g.center[i] = 4.0f + static_cast<float>(i);
            g.size[i] = 0.5f + static_cast<float>(i);
        }
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSameMembers(a, b, &Object::isOpen, &Object::center, &Object::size);
    }
    static constexpr size_t kTrailingPadding = 0;
};

// Two vectors of the same shape lie side by side in this component, so Fill gives them opposite
// signs to expose an exchange.
struct TwoVectorFlagRoundTrip
    : RoundTripTransfers<TwoVectorFlagComponent_TransferSchema, TwoVectorFlagComponent_TransferChecked,
                         TwoVectorFlagComponent_TransferRead, TwoVectorFlagComponent_TransferWrite> {
    using Object = TwoVectorFlagComponent;
    static Object* Create() { return static_cast<Object*>(TwoVectorFlagComponent_Create(kLabel, 0)); }
    static void Destroy(Object* c) { RoundTripPlacedObject<TwoVectorFlagComponent, kLabel>::Destroy(c); }
    static void Fill(Object& c) {
        for (int i = 0; i < 3; ++i) {
            c.vector1[i] = 7.0f + static_cast<float>(i);
            c.vector2[i] = -1.0f - static_cast<float>(i);
        }
        c.flag = 0;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSameMembers(a, b, &Object::vector1, &Object::vector2, &Object::flag);
    }
    // The flag is stored last and takes one byte, and three more bring the stream to a multiple of
    // four.
    static constexpr size_t kTrailingPadding = 3;
};

struct ObjectReferenceSetRoundTrip
    : RoundTripTransfers<ObjectReferenceSet_SchemaTransfer, ObjectReferenceSet_CheckedReadTransfer,
                         ObjectReferenceSet_BinaryReadTransfer, ObjectReferenceSet_BinaryWriteTransfer,
                         RemapTransfer_Run<ObjectReferenceSet, ObjectReferenceSet_Transfer>> {
    using Object = ObjectReferenceSet;
    static Object* Create() { return static_cast<Object*>(ObjectReferenceSet_Create(kLabel, 0)); }
    static void Destroy(Object* s) { RoundTripPlacedObject<ObjectReferenceSet, kLabel>::Destroy(s); }
    // The ids are distinct, and the lists differ in length, two entries against one. Exchanging
    // the lists therefore already fails on the count.
    static void Fill(Object& s) {
        for (int i = 0; i < 4; ++i) s.area[i] = 0.5f + static_cast<float>(i);
        s.target = -6;
        LabeledArray_PushBack(s.primaryList, -8);
        LabeledArray_PushBack(s.primaryList, -10);
        LabeledArray_PushBack(s.secondaryList, -12);
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSameMembers(a, b, &Object::area, &Object::target);
        // The count is asserted before the loop, which indexes both lists by the length of the
        // first.
        ASSERT_EQ(a.primaryList.count, b.primaryList.count);
        for (uint64_t i = 0; i < a.primaryList.count; ++i) EXPECT_EQ(a.primaryList[i], b.primaryList[i]);
        ASSERT_EQ(a.secondaryList.count, b.secondaryList.count);
        for (uint64_t i = 0; i < a.secondaryList.count; ++i)
            EXPECT_EQ(a.secondaryList[i], b.secondaryList[i]);
    }
    static constexpr size_t kTrailingPadding = 0;
    // Version-1 data keeps what the current fields hold.
    static constexpr int16_t kOlderVersion = 1;
    // Nothing is lost or derived when version 1 is read, so the full comparison applies. A field
    // added later that version 1 lacks would need a check of its own here.
    static void ExpectUpgraded(const Object& filled, const Object& read) { ExpectEqual(filled, read); }
};

struct SingleReferenceRoundTrip
    : RoundTripTransfers<
          SingleReferenceComponent_SchemaTransfer, SingleReferenceComponent_CheckedReadTransfer,
          SingleReferenceComponent_BinaryReadTransfer, SingleReferenceComponent_BinaryWriteTransfer,
          RemapTransfer_Run<SingleReferenceComponent, SingleReferenceComponent_Transfer>> {
    using Object = SingleReferenceComponent;
    static Object* Create() { return static_cast<Object*>(SingleReferenceComponent_Create(kLabel, 0)); }
    static void Destroy(Object* c) { RoundTripPlacedObject<SingleReferenceComponent, kLabel>::Destroy(c); }
    // The id is negative and the enabled byte is 0, so the reference must keep its sign and the
    // switch must really be read to match.
    static void Fill(Object& c) {
        c.enabled = 0;
        c.source = -14;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSameMembers(a, b, &Object::enabled, &Object::source);
    }
    static constexpr size_t kTrailingPadding = 0;
};

struct ForwardedTransferRoundTrip
    : RoundTripTransfers<ForwardedTransferClass_SchemaTransfer, ForwardedTransferClass_CheckedReadTransfer,
                         ForwardedTransferClass_BinaryReadTransfer,
                         ForwardedTransferClass_BinaryWriteTransfer> {
    using Object = ForwardedTransferClass;
    static Object* Create() { return static_cast<Object*>(ForwardedTransferClass_Create(kLabel, 0)); }
    static void Destroy(Object* o) { RoundTripPlacedObject<ForwardedTransferClass, kLabel>::Destroy(o); }
    // Covers a fraction, a negative number and a magnitude far beyond any 32-bit integer.
    // Comparing with == is right here, because the values are stored and not recomputed.
    static void Fill(Object& o) { o.value = {1.5f, -2.0f, 1e30f}; }
    static void ExpectEqual(const Object& a, const Object& b) {
        EXPECT_EQ(a.value.x, b.value.x);
        EXPECT_EQ(a.value.y, b.value.y);
        EXPECT_EQ(a.value.z, b.value.z);
    }
    static constexpr size_t kTrailingPadding = 0;
};

// The component holds just a handle; the blob's bytes live in the global device blob store.
// Filling, comparing and destroying therefore have to go through that store as well.
struct NamedDeviceBlobRoundTrip
    : RoundTripTransfers<NamedDeviceBlob_TransferSchema, NamedDeviceBlob_TransferCheckedRead,
                         NamedDeviceBlob_TransferBinaryRead, NamedDeviceBlob_TransferBinaryWrite,
                         NamedDeviceBlob_TransferRemap> {
    using Object = NamedDeviceBlob;
    static Object* Create() { return static_cast<Object*>(NamedDeviceBlob_Create(kLabel, 0)); }
    // The blob is released first, while the object still holds its handle. Destroying the object
    // first would leave nothing to find the blob by.
    static void Destroy(Object* b) {
        NamedDeviceBlob_ReleaseBlob(b);
        RoundTripPlacedObject<NamedDeviceBlob, kLabel>::Destroy(b);
    }
    static void Fill(Object& b) {
        RefString_Assign(&b.name, "blob", 4, kLabel);
        // Five bytes is not a multiple of four, so the fields after the blob are read correctly
        // only if its padding is handled.
        const uint8_t bytes[5] = {9, 8, 7, 6, 5};
        // Overwrites the handle without releasing an earlier one, so Fill expects an object that
        // has no blob yet.
        b.deviceBlob = DeviceBlobStore_Create(DeviceBlobStore_Global(), bytes, sizeof(bytes));
        LabeledArray_PushBack(b.records, BlobRecord{1, 2, 3, 4, {5, 6, 7, 8}});
    }
    // Fetches the contents behind the handle as a copy. A handle without data gives an empty
    // vector, so two objects that both lack a blob compare equal.
    static std::vector<uint8_t> Bytes(const Object& b) {
        const uint8_t* data = DeviceBlobStore_Data(DeviceBlobStore_Global(), b.deviceBlob);
        return data ? std::vector<uint8_t>(
                          data, data + DeviceBlobStore_Size(DeviceBlobStore_Global(), b.deviceBlob))
                    : std::vector<uint8_t>{};
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        // A null name counts as the empty text, because an unset name and an empty one mean the
        // same here, and EXPECT_STREQ would tell them apart.
        EXPECT_STREQ(a.name.chars ? a.name.chars : "", b.name.chars ? b.name.chars : "");
        // Compares contents and not handles, since each object may have a blob of its own in the
        // store.
        EXPECT_EQ(Bytes(a), Bytes(b));
        ASSERT_EQ(a.records.count, b.records.count);
        // Records are compared as raw bytes, and Fill gives their eight numbers the values 1 to 8,
        // so a swapped pair is caught.
        for (uint64_t i = 0; i < a.records.count; ++i)
            EXPECT_EQ(std::memcmp(&a.records[i], &b.records[i], sizeof(BlobRecord)), 0);
    }
    // In apply mode: otherwise a checked read keeps the device copy it has.
    static void Checked(Object* b, CheckedFieldReader* r) {
        // Added to the flags the reader was opened with, not put in their place, and set before
        // the read begins.
        r->flags |= kStreamFlagApplyToDevice;
        NamedDeviceBlob_TransferCheckedRead(b, r);
    }
    static constexpr size_t kTrailingPadding = 0;
};

// Has the same kind of fields as the frustum projector, but its material is remapped, so a remap
// transfer is passed as well.
struct MaterialProjectionRoundTrip
    : RoundTripPlacedObject<MaterialProjectionComponent, kLabel>,
      RoundTripTransfers<MaterialProjection_SchemaTransfer, MaterialProjection_CheckedReadTransfer,
                         MaterialProjection_ReadTransfer, MaterialProjection_WriteTransfer,
                         &RemapTransfer_Run<MaterialProjectionComponent,
                                            &MaterialProjection_Transfer<RemapTransfer>>> {
    using Object = MaterialProjectionComponent;
    static void Fill(Object& c) {
        c.enabled = 0;
        c.nearDistance = 0.5f;
        c.farDistance = 40.0f;
        c.fieldOfView = 35.0f;
        c.aspectRatio = 1.25f;
        c.orthographic = 1;
        c.orthographicSize = 3.0f;
        // Sets separate groups of bits with gaps between them, so a shifted or cut mask does not
        // match.
        c.ignoredLayerMask = 0x00F0000Fu;
        // A negative id, as generated ids are, must keep its sign when stored.
        c.materialId = -18;
    }
    static void ExpectEqual(const Object& a, const Object& b) {
        ExpectSameMembers(a, b, &Object::enabled, &Object::nearDistance, &Object::farDistance,
                          &Object::fieldOfView, &Object::aspectRatio, &Object::orthographic,
                          &Object::orthographicSize, &Object::ignoredLayerMask, &Object::materialId);
    }
    static constexpr size_t kTrailingPadding = 0;  // the material reference ends it
};

// Defines SpriteAtlasRoundTrip, the name used in the type list below, so removing this line breaks
// that list.
ORRERY_PATTERN_ROUND_TRIP(SpriteAtlas, kLabel);

using ComponentClasses =
    ::testing::Types<LightRoundTrip, EnvironmentProbeRoundTrip, FrustumProjectorRoundTrip,
                     ProbeGridVolumeRoundTrip, GateBoxRoundTrip, TwoVectorFlagRoundTrip,
                     ObjectReferenceSetRoundTrip, SingleReferenceRoundTrip, NamedDeviceBlobRoundTrip,
                     ForwardedTransferRoundTrip, MaterialProjectionRoundTrip, SpriteAtlasRoundTrip>;

}  // namespace
}  // namespace orrery

namespace orrery::testing {
// Runs the suite's tests for each type in ComponentClasses. A new round-trip struct has to be
// added to that list; without it the struct compiles but is not tested. The prefix has to differ
// from that of other instantiations of the same suite.
INSTANTIATE_TYPED_TEST_SUITE_P(Components, TransferRoundTrip, ComponentClasses);
}  // namespace orrery::testing
