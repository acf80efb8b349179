/*
 * Keeps a global service whose entries are addressed by handle, together with its settings, list
 * sorting and size requests. Operations on an entry first resolve its handle, and a bad handle
 * ends them without touching an object. Size changes take a longer way: they are queued on the
 * graphics device and reach the service in a callback that writes renderSizes. The global pointers
 * are null until creation and again after destruction.
 */
#include "render/gated_service.h"

#include <algorithm>
#include <cstring>

#include "gfx/device/graphics_device.h"
#include "gfx/render_settings.h"

namespace orrery {

GatedService* g_gatedService = nullptr;
GlobalSettingsObject* g_globalSettingsObject = nullptr;
uint8_t g_gatedServiceSuppressRenderCallback = 0;
uint32_t g_gatedServiceEventId = kGatedServiceDefaultEventId;

namespace {

constexpr MemoryLabel kGatedServiceLabel = 77;
GlobalSettingsObject g_defaultGlobalSettings;

// The graphics features and capability bytes the render side needs before
// it takes a size setting.
constexpr uint64_t kRenderCommandFeatures = (uint64_t{1} << 10) | (uint64_t{1} << 14);

// Both feature bits must be set, hence the comparison with the whole mask; a plain nonzero test
// would pass with one of them.
bool RenderConditionsHold() {
    const CapabilityRecord& caps = g_capabilityRecord;
    return g_gatedServiceSuppressRenderCallback == 0 &&
           (caps.graphicsFeatures & kRenderCommandFeatures) == kRenderCommandFeatures &&
           caps.supportsMultisampling != 0 && caps.depthTextures != 0 && caps.volumeTextures != 0;
}

bool ByListOrder(const GatedServiceListElement& a, const GatedServiceListElement& b) { return a.first < b.first; }

}  // namespace

// The arrays are initialised with their label before the first push, and the handle checks rely on
// entry 0 being in place.
GatedService::GatedService() {
    LabeledArray_Init(entries, kGatedServiceLabel);
    LabeledArray_Init(list1, kGatedServiceLabel);
    LabeledArray_Init(list2, kGatedServiceLabel);
    // Entry 0 is the one no handle names.
    LabeledArray_PushBack(entries, GatedServiceEntry{nullptr, 0, {0, 0, 0}});
    ShortString_InitWithLabel(name, kGatedServiceLabel);
    ShortString_Assign(name, "GatedService", 12);
}

GatedService::~GatedService() {
    ShortString_Destroy(name);
    LabeledArray_FreeAndReset(list2);
    LabeledArray_FreeAndReset(list1);
    LabeledArray_FreeAndReset(entries);
}

void GatedService::SetIdentifierValue(const LabeledArray<uint8_t>& id, uint64_t value) {
    // The copy is capped at the size of the identifier, so a longer id is cut off.
    std::memcpy(identifier, id.data, std::min<uint64_t>(id.count, sizeof(identifier)));
    identifierValue = value;
}

// Writes the same identifier as SetIdentifierValue but leaves the integer value alone.
void GatedService::SetIdentifierFloat(const LabeledArray<uint8_t>& id, float value) {
    std::memcpy(identifier, id.data, std::min<uint64_t>(id.count, sizeof(identifier)));
    identifierFloat = value;
}

bool GatedService::DescribeForGlobals(uint64_t handle, GatedEntryDescription* out) {
    if (handle == 0 || handle >= entries.count || entries.data[handle].inUse == 0) return false;
    const GatedServiceEntryObject* object = entries.data[handle].object;
    out->value = static_cast<int32_t>(handle);
    out->layerCount = 1;
    // An entry in use without an object is still described, with a width of 0, whereas
    // GatedService_EntryInUse turns it down.
    out->layerValues[0] = object != nullptr ? object->Width() : 0;
    return true;
}

// The returned pointer goes into the array's storage, so it should not be kept across a push that
// may move the entries.
GatedServiceEntry* GatedService_EntryInUse(GatedService* service, uint64_t handle) {
    if (handle == 0 || handle >= service->entries.count) return nullptr;
    GatedServiceEntry* entry = &service->entries.data[handle];
    return entry->inUse != 0 && entry->object != nullptr ? entry : nullptr;
}

void GatedService_DescribeEntry(GatedService* service, GatedServiceDescriptor* out, uint64_t handle) {
    const GatedServiceEntry* entry = GatedService_EntryInUse(service, handle);
    // The descriptor is left as it was when the handle names nothing, so the caller has to preset
    // it to notice.
    if (entry == nullptr) return;
    out->id = static_cast<int64_t>(handle);
    ShortString_AssignCString(out->text1, entry->object->Label());
    ShortString_AssignCString(out->text2, entry->object->Category());
    out->value = entry->object->Value();
    out->object = entry->object->Owner();
}

const char* GatedService_ApplyToEntry(GatedService* service, uint64_t handle, uint64_t value, int32_t y, int32_t z,
                                      int32_t mode) {
    GatedServiceEntry* entry = GatedService_EntryInUse(service, handle);
    if (entry == nullptr) return "There is no entry in use under the handle";
    // Success is a null result; a failure returns a literal text that the caller must not free.
    if (!entry->object->Apply(mode, value, y, z)) return "The entry refused the operation";
    return nullptr;
}

void GatedService_CreateGlobal() {
    // A second call keeps the existing service but still puts the settings back to their defaults.
    if (g_gatedService == nullptr) g_gatedService = new GatedService();
    g_globalSettingsObject = &g_defaultGlobalSettings;
    g_defaultGlobalSettings = GlobalSettingsObject{};
}

void GatedService_DestroyGlobal() {
    delete g_gatedService;
    g_gatedService = nullptr;
    g_globalSettingsObject = nullptr;
}

bool GatedService_IsAvailable() {
    return g_gatedService != nullptr && g_gatedService->IsServiceAvailable() && g_globalSettingsObject != nullptr &&
           g_globalSettingsObject->serviceEnabled != 0;
}

void GatedService_SetFlag1(GatedService* service, bool flag) { service->flag1 = flag ? 1 : 0; }

void GatedService_GetName(GatedService* service, ShortString* out) {
    ShortString_Assign(*out, ShortString_CStr(service->name), ShortString_Size(service->name));
}

bool GatedService_IsConfigurable(const GatedService* service) { return service->configurable != 0; }

const LabeledArray<GatedServiceListElement>* GatedService_PrepareList(
    LabeledArray<GatedServiceListElement>* result, const LabeledArray<GatedServiceListElement>* view) {
    LabeledArray_AssignRange(*result, view->begin(), view->end());
    // Elements with equal first values keep the order they had in the view, which itself stays
    // unsorted.
    std::stable_sort(result->begin(), result->end(), ByListOrder);
    return result;
}

void GatedService_ApplySettings(GatedService* service) { ++service->applyCount; }

bool GatedService_Request(GatedService* service, uint64_t a, uint64_t b, int32_t c) {
    // A negative c is turned away before the identifier value changes; otherwise 6 and 3 store 5.
    if (c < 0) return false;
    service->identifierValue = a ^ b;
    return true;
}

uint64_t GatedService_Submit(GatedService* service, const GatedServiceSubmitRecord* record) {
    uint64_t sum = 0;
    // The cast makes negative values count as large unsigned ones: -1 adds 4294967295, not -1.
    for (int32_t value : record->values) sum += static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) sum += static_cast<uint32_t>(record->lead[i]) + static_cast<uint32_t>(record->trail[i]);
    service->lastSubmitResult = sum;
    return sum;
}

bool GatedService_QueueRenderCommand(GatedService* service, int32_t value, uint8_t selector) {
    // The conditions come before the device lookup, and false means that nothing was queued.
    if (!RenderConditionsHold()) return false;
    GraphicsDevice* device = GetGraphicsDevice();
    if (device == nullptr) return false;
    GatedServiceRenderCommand command{service, value, selector, {0, 0, 0}};
    GraphicsDevice_QueueRenderCallback(device, &GatedService_RenderCallback, static_cast<int32_t>(g_gatedServiceEventId),
                                       &command, static_cast<int32_t>(sizeof command));
    return true;
}

void GatedService_RenderCallback(int32_t, void* data) {
    if (data == nullptr) return;
    GatedServiceRenderCommand command;
    // Copying the bytes out means data need not be aligned for the command type.
    std::memcpy(&command, data, sizeof command);
    // The selector indexes renderSizes, so values of 2 and above are dropped without a write.
    if (command.service != nullptr && command.selector < 2) command.service->renderSizes[command.selector] = command.value;
}

int32_t GatedService_ReadSizeSetting(GatedService* service, int which) {
    RecursiveMutex_Lock(&service->mutex, 200);
    // The value is copied under the lock and returned after it is released; any which other than 0
    // reads the second setting.
    const int32_t value = which == 0 ? service->sizeSetting1 : service->sizeSetting2;
    RecursiveMutex_Unlock(&service->mutex);
    return value;
}

}  // namespace orrery
