/*
 * Registers the text module's two script classes and prepares its lookup containers and face job
 * on install; uninstall drains and releases the module's state before it unregisters the same
 * classes.
 */
#include "serialize/json/json_transfer.h"
#include "text/face_settings_transfer.h"
#include "text/font_object_transfer.h"
#include "text/text_module.h"

#include "text/face_service.h"
#include "text/face_settings.h"
#include "text/glyph_render.h"
#include "text/layout_tables.h"
#include "text/text_layout.h"

namespace orrery {

std::span<const EngineClass> Text_Classes() {
    // Static storage keeps the returned span valid after the call, and install and uninstall both
    // pass this one array.
    static const EngineClass kClasses[] = {
        {FontObject_Class(), ORRERY_STORED_CLASS_ENTRIES(FontObject, FontObject_Transfer)},
        {FaceSettings_Class(), ORRERY_STORED_CLASS_ENTRIES(FaceSettings, FaceSettings_Transfer)},
    };
    return kClasses;
}

bool Text_Install() {
    EngineClasses_Register(Text_Classes());
    LookupContainers_A();
    LookupContainers_B();
    FaceService_SetJob(0, 0.0f);
    return true;
}

void Text_Uninstall() {
    FaceService_RetainTarget(nullptr);
    TextLayout_DrainTemporaries();
    FaceService_ReleaseSharedFontObject();
    FaceService_ReleaseGenerationSettings();
    FaceService_Shutdown();
    EngineClasses_Unregister(Text_Classes());
}

}  // namespace orrery
