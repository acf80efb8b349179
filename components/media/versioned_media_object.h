// VersionedMediaObject: a media object a script holds through a versioned
// handle (scripting/versioned_handle.h) rather than a pointer, so a handle
// kept past the object's release is refused instead of followed. It plays a
// clip through its own back end. Script thread only.
#pragma once

#include <cstdint>

#include "components/media/media_clip.h"
#include "components/media/media_player_backend.h"

namespace orrery {

inline constexpr HeldKind kVersionedMediaObjectHeld{"versioned media object"};

class VersionedMediaObject {
public:
    static constexpr const HeldKind& kHeldByScripts = kVersionedMediaObjectHeld;
    VersionedMediaObject() { HeldObject_Enter(this); }
    virtual ~VersionedMediaObject();
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    // The object's reference key, written to area: the clip it plays, as
    // its instance id widened to 64 bits.
    virtual uint64_t* QueryReference(uint64_t* area);

    int32_t clipReference = 0;
    uint8_t loop = 0;
    double value1 = 0;
    double value2 = 0;
    double clipLength = 0;  // the clip's length when the reference was last set
    MediaPlayerBackend* backend = nullptr;  // owned
};

// The reference key the objects are compared with (0 until set).
uint64_t* ReferenceValue_Get();

// Gives the object the back end (the object owns it from then on, and an
// earlier one is destroyed) and its loop flag.
void VersionedMediaObject_AttachBackend(VersionedMediaObject* object, MediaPlayerBackend* backend, bool loop);

}  // namespace orrery
