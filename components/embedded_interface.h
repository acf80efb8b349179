// EmbeddedInterface: a polymorphic part of an engine object with operations
// of its own, six properties each read and written through its own pair of
// operations. The embedded-interface component (family A) and the
// embedded-interface host (class B) carry one each, at different positions.
// Script thread only.
#pragma once

#include <cstdint>

#include "objects/entities/component.h"
#include "objects/identity/change_notification.h"

namespace orrery {

class EmbeddedInterface {
public:
    virtual ~EmbeddedInterface() = default;
    virtual void Reserved1() {}
    virtual int32_t Kind() { return kind; }
    // The six getters, then the six setters, property by property.
    virtual float Intensity() { return values[0]; }
    virtual float Range() { return values[1]; }
    virtual float Blend() { return values[2]; }
    virtual float Scale() { return values[3]; }
    virtual float Offset() { return values[4]; }
    virtual float Weight() { return values[5]; }
    virtual void SetIntensity(float value) { values[0] = value; }
    virtual void SetRange(float value) { values[1] = value; }
    virtual void SetBlend(float value) { values[2] = value; }
    virtual void SetScale(float value) { values[3] = value; }
    virtual void SetOffset(float value) { values[4] = value; }
    virtual void SetWeight(float value) { values[5] = value; }

    int32_t kind = 0;
    float values[6] = {1, 1, 0, 1, 0, 1};
};

// Family A: components that carry the interface.
class EmbeddedInterfaceComponent : public BaseComponent {
public:
    explicit EmbeddedInterfaceComponent(uint16_t label) : BaseComponent(label) {}
    const ClassRecord* ClassDescriptor() const override;

    EmbeddedInterface interface;
};
ClassRecord* EmbeddedInterfaceComponent_Class();
extern ClassIndexRange g_embeddedInterfaceClassRange;

// Class B: an engine object with the interface after a header of its own.
class EmbeddedInterfaceHost : public EngineObject {
public:
    explicit EmbeddedInterfaceHost(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;

    int64_t header[2] = {};
    EmbeddedInterface interface;
};
ClassRecord* EmbeddedInterfaceHost_Class();

}  // namespace orrery
