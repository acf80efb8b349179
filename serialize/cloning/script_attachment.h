// ScriptAttachment: the link of an engine object to its managed script
// counterpart. Classes whose objects carry one register a handler under
// kScriptAttachmentClassKey in their class record's key list; the handler
// gives the attachment of an object. The serialize module installs the
// operations of a library without a managed bridge (only the class is
// remembered); before that an attachment counts as having no counterpart.
//
//   if (ScriptAttachment_Check(source) == kScriptAttachmentNone) ...
#pragma once

#include <cstdint>

#include "services/hooks/hook_registry.h"

namespace orrery {

inline constexpr int32_t kScriptAttachmentNone = -7;  // no managed counterpart
// Key of the attachment handler in a class record's key list.
inline constexpr uint64_t kScriptAttachmentClassKey = 0x5343524950544154ull;

struct ScriptAttachment {
    const void* scriptClass;  // the managed class the counterpart is made of
    int32_t id;               // 0: no counterpart yet
};

// The attachment of an object (the value stored under the class key).
using ScriptAttachmentHandler = ScriptAttachment* (*)(void* object);

struct ScriptAttachmentOps {
    int32_t (*check)(ScriptAttachment* attachment);
    // Makes a fresh counterpart of the class for the object.
    void (*createFor)(ScriptAttachment* attachment, void* object, const void* scriptClass, int32_t flags);
    // Makes the object's counterpart a copy of the counterpart with that id.
    void (*copyFor)(ScriptAttachment* attachment, void* object, const int32_t* sourceId, int32_t flags);
};
extern HookSlot<ScriptAttachmentOps> g_scriptAttachmentService;
void ScriptAttachment_InstallHooks(const ScriptAttachmentOps& hooks);
void ScriptAttachment_UninstallHooks();
// The operations without a managed runtime: no counterpart, the class kept
// for when one is asked again, a copy without one.
ScriptAttachmentOps ScriptAttachment_NoRuntimeOps();

// Status of the attachment; kScriptAttachmentNone when it has no counterpart.
int32_t ScriptAttachment_Check(ScriptAttachment* attachment);
void ScriptAttachment_CreateFor(ScriptAttachment* attachment, void* object, const void* scriptClass,
                                int32_t flags);
void ScriptAttachment_CopyFor(ScriptAttachment* attachment, void* object, const int32_t* sourceId,
                              int32_t flags);

}  // namespace orrery
