/*
 * Describes the stored fields of face settings once, as a template over the transfer type, with
 * one helper shared by the three pair lists.
 */
#include "text/face_settings_transfer.h"

#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "serialize/transfer/transfer.h"

namespace orrery {
namespace {

// The callback runs on a single pair and names its two fields, so the lists share one element
// form.
template <class T>
void Pairs_Field(T& t, const char* name, LabeledArray<IntPair>& pairs) {
    RecordArray_Field(t, name, "IntPair", pairs, [](IntPair& p, auto& e) {
        e.Field("first", p.first);
        e.Field("second", p.second);
    });
}

}  // namespace

template <class T>
void FaceSettings_Transfer(FaceSettings& s, T& t) {
    t.Version(kFaceSettingsVersion);
    Pairs_Field(t, "pairsA", s.pairsA);
    Pairs_Field(t, "pairsB", s.pairsB);
    Pairs_Field(t, "pairsC", s.pairsC);
    t.Field("int0", s.int0);
    t.Bool("flag", s.flag);
    // Pads after the one-byte flag, ahead of the four-byte value that follows.
    t.Align();
    t.Field("value", s.value);
    t.Field("int1", s.int1);
    FaceInfoRecord& i = s.info;
    t.Struct("info", "FaceInfo", i, [&] {
        t.Field("faceIndex", i.faceIndex);
        t.Field("familyName", i.familyName);
        t.Field("styleName", i.styleName);
        t.Field("pointSize", i.pointSize);
        t.Field("scale", i.scale);
        t.Field("glyphCount", i.glyphCount);
        FixedPlainArray_Field(t, "metrics", i.metrics);
    });
}

// The template's body is visible only in this source file, so it has to be instantiated here.
ORRERY_INSTANTIATE_TRANSFER(FaceSettings, FaceSettings_Transfer);

}  // namespace orrery
