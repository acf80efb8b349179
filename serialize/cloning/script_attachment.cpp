#include "serialize/cloning/script_attachment.h"

namespace orrery {
namespace {

int32_t NoCounterpart(ScriptAttachment*) { return kScriptAttachmentNone; }

// Without a managed runtime only the class is remembered; the counterpart is
// made when the bridge is installed and asked again.
void RememberClass(ScriptAttachment* attachment, void*, const void* scriptClass, int32_t) {
    attachment->scriptClass = scriptClass;
    attachment->id = 0;
}

void NoCopy(ScriptAttachment* attachment, void*, const int32_t*, int32_t) { attachment->id = 0; }

}  // namespace

ORRERY_HOOK_SLOT(ScriptAttachmentOps, g_scriptAttachmentService, ScriptAttachment,
                 ORRERY_HOOK_FIELD(ScriptAttachmentOps, check),
                 ORRERY_HOOK_FIELD(ScriptAttachmentOps, createFor),
                 ORRERY_HOOK_FIELD(ScriptAttachmentOps, copyFor))

ScriptAttachmentOps ScriptAttachment_NoRuntimeOps() { return {NoCounterpart, RememberClass, NoCopy}; }

// The checks stay: serialize-only tests copy objects without the module.
int32_t ScriptAttachment_Check(ScriptAttachment* attachment) {
    return attachment != nullptr && g_scriptAttachmentService->check != nullptr
               ? g_scriptAttachmentService->check(attachment)
               : kScriptAttachmentNone;
}

void ScriptAttachment_CreateFor(ScriptAttachment* attachment, void* object, const void* scriptClass,
                                int32_t flags) {
    if (attachment != nullptr && g_scriptAttachmentService->createFor != nullptr)
        g_scriptAttachmentService->createFor(attachment, object, scriptClass, flags);
}

void ScriptAttachment_CopyFor(ScriptAttachment* attachment, void* object, const int32_t* sourceId,
                              int32_t flags) {
    if (attachment != nullptr && g_scriptAttachmentService->copyFor != nullptr)
        g_scriptAttachmentService->copyFor(attachment, object, sourceId, flags);
}

}  // namespace orrery
