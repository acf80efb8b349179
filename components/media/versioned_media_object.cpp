#include "components/media/versioned_media_object.h"

namespace orrery {
namespace {
uint64_t g_mediaReferenceValue = 0;
}  // namespace

VersionedMediaObject::~VersionedMediaObject() {
    HeldObject_Leave(this);
    if (backend != nullptr) MediaPlayerBackend_DestroyAndFree(backend, __FILE__, __LINE__);
}

uint64_t* VersionedMediaObject::QueryReference(uint64_t* area) {
    *area = static_cast<uint64_t>(static_cast<uint32_t>(clipReference));
    return area;
}

uint64_t* ReferenceValue_Get() { return &g_mediaReferenceValue; }

void VersionedMediaObject_AttachBackend(VersionedMediaObject* object, MediaPlayerBackend* backend, bool loop) {
    if (object->backend != nullptr && object->backend != backend)
        MediaPlayerBackend_DestroyAndFree(object->backend, __FILE__, __LINE__);
    object->backend = backend;
    object->loop = loop;
    if (backend != nullptr) backend->SetLooping(loop);
}

}  // namespace orrery
