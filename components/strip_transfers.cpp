/*
 * Describes the stored fields of the two strip renderers once, as templates that run for each
 * transfer back end, so the order of the calls is the stored order and changing it changes the
 * format. Both forms share Style_Field. Reading back ends first make a shared block unique and
 * then fill it, which keeps other holders of that block unchanged.
 */
#include "components/strip_transfers.h"

#include "gfx/renderer_component_transfer.h"
#include "serialize/transfer/field_list_transfer.h"
#include "serialize/json/json_transfer.h"
#include "services/logging/log_report.h"

namespace orrery {
namespace {

template <class T>
void Style_Field(T& t, StripStyle*& style) {
    // Has to come before the reference below is taken, since the call may replace the pointer.
    if constexpr (T::kReads) style = SharedBlock320_MakeUnique(style);
    StripStyle& s = *style;
    t.Struct("style", "StripStyle", s, [&] {
        t.Field("curveScale", s.curveScale);
        FloatCurve_Field(t, "curve", s.curve);
        ColorGradient_Field(t, "gradient", s.gradient);
        t.Field("settings", s.settings);
        t.Field("pair", s.pair);
        t.Field("setting5", s.setting5);
        t.Bool("flag", s.flag);
        // The flag takes one byte; aligning here puts what follows the style back on its boundary.
        t.Align();
    });
}

}  // namespace

template <class T>
void RingStrip_Transfer(RingStrip& c, T& t) {
    // The renderer's own references are never remapped (see its transfer).
    if constexpr (T::kBackEnd != TransferBackEnd::Remap) RendererComponent_Transfer(c, t);
    t.Version(kStripFormVersion);
    if constexpr (T::kReads) RingPointBlock_MakeUnique(&c.ring);
    // A ring record is a vector followed by its reserved values, which are stored too.
    RecordArray_Field(t, "ring", "RingPoint", c.ring->items, [](RingPoint& p, auto& e) {
        Vector3_Transfer(p, e);
        FixedPlainArray_Field(e, "reserved", p.reserved);
    });
    t.Field("ringWordA", c.ringWordA);
    t.Field("ringStart", c.ringStart);
    t.Field("pointCount", c.pointCount);
    t.Field("ringWordB", c.ringWordB);
    Style_Field(t, c.style);
    t.Field("ringFloatA", c.ringFloatA);
    t.Field("ringFloatB", c.ringFloatB);
    t.Bool("ringFlagA", c.ringFlagA);
    t.Bool("ringFlagB", c.ringFlagB);
    t.Bool("ringFlagC", c.ringFlagC);
    t.Align();
    if constexpr (T::kReads) {
        // The drawn points are a run of the ring: a run past its records
        // would be read out of bounds.
        const auto capacity = static_cast<int64_t>(c.ring->items.count);
        // With 8 records, start 6 and count 4 pass, since a run may wrap round the end of the
        // ring; start 8 or count 9 does not. An empty ring admits just a count of 0.
        if (c.pointCount < 0 || c.ringStart < 0 || c.pointCount > capacity ||
            (capacity > 0 && c.ringStart >= capacity)) {
            LogReport_Simple("Stored ring strip points past its ring; it reads with no points", __FILE__, __LINE__);
            c.pointCount = 0;
            c.ringStart = 0;
        }
        // Set on every read, even after the reset above, because what was derived from the old
        // points no longer holds.
        c.ringDirty = 1;
    }
}

template <class T>
void PointStrip_Transfer(PointStrip& c, T& t) {
    // The renderer's own references are never remapped (see its transfer).
    if constexpr (T::kBackEnd != TransferBackEnd::Remap) RendererComponent_Transfer(c, t);
    t.Version(kStripFormVersion);
    t.Bool("pointFlagA", c.pointFlagA);
    t.Bool("pointFlagB", c.pointFlagB);
    t.Bool("pointFlagC", c.pointFlagC);
    t.Align();
    Style_Field(t, c.style);
    // The list is made unique before its items are touched, for the same reason as the style.
    if constexpr (T::kReads) SharedArrayBlock_MakeUnique(&c.list);
    RecordArray_Field(t, "points", "Vector3f", c.list->items, [](Vector3f& v, auto& e) { Vector3_Transfer(v, e); });
}

ORRERY_INSTANTIATE_TRANSFER(RingStrip, RingStrip_Transfer);
ORRERY_INSTANTIATE_TRANSFER(PointStrip, PointStrip_Transfer);

}  // namespace orrery
