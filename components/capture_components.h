// Small components of the capture group: a restricted object reference, a
// view fitted to the screen, and a four-float value. Script thread.
#pragma once

#include <cstdint>

#include "core/strings/short_string.h"
#include "image/image_pixels.h"
#include "objects/entities/component.h"
#include "objects/identity/change_notification.h"

namespace orrery {

// Only objects of this class family may be the reference's target:
// components, not entities or assets.
extern ClassIndexRange g_objectRefTargetClassRange;

class ObjectRefComponent : public BaseComponent {
public:
    explicit ObjectRefComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    int32_t target = 0;  // instance id, 0 for none
};
ClassRecord* ObjectRefComponent_Class();

// The view a ViewComponent embeds: its pixel rectangle.
class ComponentView {
public:
    virtual ~ComponentView() = default;
    virtual void SetPixelRect(int32_t x, int32_t y, int32_t width, int32_t height) {
        rect[0] = x;
        rect[1] = y;
        rect[2] = width;
        rect[3] = height;
    }

    int32_t rect[4] = {};
};

class ViewComponent : public BaseComponent {
public:
    explicit ViewComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    ComponentView view;
};
ClassRecord* ViewComponent_Class();

class Vector4Component : public BaseComponent {
public:
    explicit Vector4Component(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    float value[4] = {};
};
ClassRecord* Vector4Component_Class();

// Captures read the bytes of a colour target of the graphics device's
// current bind (the device's ReadTargetBytes): as stored, in the target's
// texture format, row after row. The mode is the caller's and changes
// nothing of what is read.
inline constexpr MemoryLabel kCaptureRecordLabel = 12;
inline constexpr MemoryLabel kCapturePixelLabel = 12;

// A new record of colour target `target` (0 first), with pixels of its own
// (label kCapturePixelLabel); null without a device, for a target that keeps
// no bytes to read, or when the bytes would pass 2^31. The caller frees the
// pixels (ImagePixels_Free) and the record (label kCaptureRecordLabel).
LabeledImage* CaptureImage(int32_t target, int32_t mode);
// Writes colour target 0 as a PNG file at the path, each pixel enlarged to
// factor × factor (factor ≥ 1). Only targets of 8-bit unsigned normalised
// channels (one to four) are written; any other target, a missing one, a
// size past 2^31 bytes or a failed write is logged and writes nothing.
void CaptureFile(const ShortString* path, int32_t factor, int32_t mode);

}  // namespace orrery
