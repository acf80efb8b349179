// Small components of the capture group: a restricted object reference, a
// view fitted to the screen, and a four-float value. Script thread.
#pragma once

#include <cstdint>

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

}  // namespace orrery
