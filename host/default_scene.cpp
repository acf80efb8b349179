#include "host/default_scene.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace orrery {
namespace {

// The managed boundary as the entry points see it: managed objects are
// opaque, strings arrive as UTF-16 views, vectors as three floats.
using Managed = void*;
struct TextView {
    const char16_t* data;
    int32_t length;
};
struct Vec3 {
    float x, y, z;
};
// A clip's playing state as the playback entry points take it: the fields
// in the library's order, the range 0 .. 2 seconds and clamped (mode 1).
struct PlaybackRecord {
    float weight = 1.0f, wrappedTime = 0.0f;
    double time = 0.0;
    int32_t extraTag = 0;
    float speed = 1.0f, speedCopy = 1.0f, stopTime = 2.0f;
    uint32_t flags = 0;
    int32_t loopCount = 0;
    uint32_t dirtyBits = 0;
    int32_t wrapMode = 1;
    float rangeStart = 0.0f, rangeEnd = 2.0f;
    const void* clip = nullptr;
    const char* name = nullptr;
};
static_assert(offsetof(PlaybackRecord, time) == 8 && offsetof(PlaybackRecord, rangeStart) == 48);
// A managed byte array argument: its elements and length.
struct ByteView {
    const void* data;
    int32_t length;
};

// An error an entry point raised, as the runtime handed it back.
struct RaisedError {
    std::string text;
};

// The entry points the scene uses, called by name through the runtime's call
// path: one word per argument, the result copied back, and an error the entry
// point raises handed back as a value, so nothing unwinds through the table.
class EntryPoints {
public:
    explicit EntryPoints(const OrreryScriptHost& host) : host_(host) {}

    static constexpr const char* kNames[] = {
        "GameEntity_CreateWithName", "GameEntity_AddComponent", "GameEntity_GetComponent",
        "GameEntity_GetTransform",   "Component_GetOwner",      "Object_Instantiate",
        "Object_DestroyDelayed",     "Transform_SetParent",     "Transform_SetLocalPosition",
        "Transform_GetPosition",     "Transform_GetChildCount", "Transform_GetChild",
        "Transform_GetRotation",     "Transform_GetSiblingIndex",
        "GameEntity_FirstRangeComponentIdDirect", "Object_DestroyImmediate", "InstanceId_IsLoaded",
        "ScriptObject_ToJsonText",
        "Orrery.GlobalSettings::set_text", "Orrery.GlobalSettings::get_text",
        "Orrery.GlobalSettings::SetMetadata", "Orrery.GlobalSettings::GetMetadata",
        "SettingsProfile_SelectProfile", "SettingsProfile_GetCurrentIndex", "SettingsProfile_SetI5",
        "SettingsProfile_GetI5", "Sprite_CreateQuick", "Sprite_GetPixelsPerUnit",
        "FaceService_LoadFaceFromBytes", "FaceService_GetFaceCount", "FaceService_GetGlyphIndex",
        "FaceService_UnloadAllFaces", "Playback_SetSpeed", "Playback_GetSpeed", "Playback_SetNormalizedTime",
        "Playback_GetNormalizedTime",
    };

    void createWithName(Managed self, const TextView* name) {
        Call<void>("GameEntity_CreateWithName", Word(self), Word(name));
    }
    Managed addComponent(Managed entity, Managed type) {
        return Call<Managed>("GameEntity_AddComponent", Word(entity), Word(type));
    }
    Managed getComponent(Managed entity, Managed type) {
        return Call<Managed>("GameEntity_GetComponent", Word(entity), Word(type));
    }
    Managed getTransform(Managed entity) { return Call<Managed>("GameEntity_GetTransform", Word(entity)); }
    Managed getOwner(Managed component) { return Call<Managed>("Component_GetOwner", Word(component)); }
    Managed instantiate(Managed original) { return Call<Managed>("Object_Instantiate", Word(original)); }
    void destroyDelayed(Managed object, float seconds) {
        uint32_t bits;
        std::memcpy(&bits, &seconds, sizeof bits);
        Call<void>("Object_DestroyDelayed", Word(object), uint64_t{bits});
    }
    void setParent(Managed transform, Managed parent, bool keepWorld) {
        Call<void>("Transform_SetParent", Word(transform), Word(parent), uint64_t{keepWorld});
    }
    void setLocalPosition(Managed transform, const Vec3* value) {
        Call<void>("Transform_SetLocalPosition", Word(transform), Word(value));
    }
    void getPosition(Managed transform, Vec3* out) {
        Call<void>("Transform_GetPosition", Word(transform), Word(out));
    }
    int32_t childCount(Managed transform) {
        return Call<int32_t>("Transform_GetChildCount", Word(transform));
    }
    Managed child(Managed transform, int32_t index) {
        return Call<Managed>("Transform_GetChild", Word(transform), static_cast<uint64_t>(int64_t{index}));
    }
    void getRotation(Managed transform, float out[4]) {
        Call<void>("Transform_GetRotation", Word(transform), Word(out));
    }
    int32_t siblingIndex(Managed transform) {
        return Call<int32_t>("Transform_GetSiblingIndex", Word(transform));
    }
    int32_t transformId(Managed entity) {
        int32_t id = 0;
        Call<void>("GameEntity_FirstRangeComponentIdDirect", Word(entity), Word(&id));
        return id;
    }
    void destroyImmediate(Managed object) { Call<void>("Object_DestroyImmediate", Word(object)); }
    bool isLoaded(const int32_t* id) { return Call<bool>("InstanceId_IsLoaded", Word(id)); }
    Managed toJsonText(Managed object, bool pretty) {
        return Call<Managed>("ScriptObject_ToJsonText", Word(object), uint64_t{pretty});
    }

    void setSettingsText(const TextView* text) { Call<void>("Orrery.GlobalSettings::set_text", Word(text)); }
    void getSettingsText(TextView* result) { Call<void>("Orrery.GlobalSettings::get_text", Word(result)); }
    void setMetadata(const TextView* key, const TextView* value) {
        Call<void>("Orrery.GlobalSettings::SetMetadata", Word(key), Word(value));
    }
    void getMetadata(const TextView* key, TextView* result) {
        Call<void>("Orrery.GlobalSettings::GetMetadata", Word(key), Word(result));
    }
    void selectProfile(int32_t index) {
        Call<void>("SettingsProfile_SelectProfile", static_cast<uint64_t>(int64_t{index}), uint64_t{0});
    }
    int32_t currentProfile() { return Call<int32_t>("SettingsProfile_GetCurrentIndex"); }
    void setProfileI5(int32_t value) {
        Call<void>("SettingsProfile_SetI5", static_cast<uint64_t>(static_cast<uint32_t>(value)));
    }
    int32_t profileI5() { return Call<int32_t>("SettingsProfile_GetI5"); }
    Managed createSprite(const float rect[4], const float pivot[2], float pixelsPerUnit) {
        uint32_t bits;
        std::memcpy(&bits, &pixelsPerUnit, sizeof bits);
        return Call<Managed>("Sprite_CreateQuick", Word(rect), Word(pivot), uint64_t{bits}, uint64_t{0});
    }
    float pixelsPerUnit(Managed sprite) { return Call<float>("Sprite_GetPixelsPerUnit", Word(Native(sprite))); }

    int32_t loadFaceFromBytes(const ByteView* bytes) {
        return Call<int32_t>("FaceService_LoadFaceFromBytes", Word(bytes));
    }
    int32_t faceCount() { return Call<int32_t>("FaceService_GetFaceCount"); }
    uint32_t glyphIndex(uint32_t code) { return Call<uint32_t>("FaceService_GetGlyphIndex", uint64_t{code}); }
    int32_t unloadAllFaces() { return Call<int32_t>("FaceService_UnloadAllFaces"); }
    void setSpeed(PlaybackRecord* state, float speed) { Call<void>("Playback_SetSpeed", Word(state), Bits(speed)); }
    float speed(PlaybackRecord* state) { return Call<float>("Playback_GetSpeed", Word(state)); }
    void setNormalizedTime(PlaybackRecord* state, float n) {
        Call<void>("Playback_SetNormalizedTime", Word(state), Bits(n));
    }
    float normalizedTime(PlaybackRecord* state) { return Call<float>("Playback_GetNormalizedTime", Word(state)); }

private:
    static uint64_t Word(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }
    static uint64_t Bits(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    // Methods on an engine object take the native object, which a managed
    // wrapper keeps in its first field, after the 16-byte object header.
    static void* Native(Managed wrapper) {
        void* native = nullptr;
        std::memcpy(&native, static_cast<const char*>(wrapper) + 16, sizeof native);
        return native;
    }

    template <class R, class... Words>
    R Call(const char* name, Words... words) {
        const uint64_t arguments[] = {words...};
        R* result = nullptr;
        [[maybe_unused]] std::conditional_t<std::is_void_v<R>, int, R> value{};
        if constexpr (!std::is_void_v<R>) result = &value;
        void* raised = host_.callEntryPoint(name, arguments, sizeof...(Words), result,
                                            std::is_void_v<R> ? 0 : sizeof(value));
        if (raised != nullptr) {
            char text[512];
            host_.exceptionText(raised, text, sizeof text);
            throw RaisedError{std::string(name) + ": " + text};
        }
        if constexpr (!std::is_void_v<R>) return value;
    }

    const OrreryScriptHost& host_;
};

// The font the scene opens (fonts-dejavu-core).
constexpr char kSceneFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<uint8_t> ReadFile(const char* path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    return bytes;
}

// The names of EntryPoints::kNames the library does not answer.
std::string FindAll(const OrreryExportTable& table) {
    std::string missing;
    for (const char* name : EntryPoints::kNames) {
        if (table.findEntryPoint(name) == nullptr) missing += std::string(missing.empty() ? "" : ", ") + name;
    }
    return missing;
}

constexpr char kComponentClass[] = "DrawOrderGroup";
constexpr char kCopySuffix[] = " (Copy)";  // the engine names every copy's root so

class Scene {
public:
    Scene(const OrreryScriptHost& host, EntryPoints& e) : host_(host), e_(e) {}

    Managed NewEntity(const char* name, Vec3 position, Managed parent) {
        const std::string ascii(name);
        const std::u16string text(ascii.begin(), ascii.end());
        const TextView view{text.data(), static_cast<int32_t>(text.size())};
        Managed entity = host_.newObject("GameEntity");
        e_.createWithName(entity, &view);
        Managed transform = e_.getTransform(entity);
        e_.setLocalPosition(transform, &position);
        if (parent != nullptr) e_.setParent(transform, e_.getTransform(parent), false);
        ++entities;
        return entity;
    }

    void AddComponent(Managed entity) {
        if (e_.addComponent(entity, host_.typeOf(kComponentClass)) != nullptr) ++components;
    }

    std::string Json(Managed object) {
        Managed text = e_.toJsonText(object, false);
        std::string out(host_.stringText(text, nullptr, 0), '\0');
        host_.stringText(text, out.data(), out.size() + 1);
        return out;
    }

    // The text a call left in a result view ("<null>" for none).
    std::string TakeText(TextView* result) {
        Managed string = host_.takeTextResult(result);
        if (string == nullptr) return "<null>";
        std::string out(host_.stringText(string, nullptr, 0), '\0');
        host_.stringText(string, out.data(), out.size() + 1);
        return out;
    }

    Vec3 World(Managed entity) {
        Vec3 p{};
        e_.getPosition(e_.getTransform(entity), &p);
        return p;
    }

    // The stored state of an entity subtree as text, one line per object: the
    // entity's JSON and world position, its component's JSON, then its
    // children in order. `rootName` stands in for the root entity's name.
    std::string SubtreeText(Managed entity, const std::string& rootName, int depth = 0) {
        std::string json = Json(entity);
        if (depth == 0) {
            const std::string field = "\"name\":\"" + rootName + "\"";
            const size_t at = json.find(field);
            if (at != std::string::npos) json.replace(at, field.size(), "\"name\":\"<root>\"");
        }
        const Vec3 p = World(entity);
        char position[96];
        std::snprintf(position, sizeof position, " at (%g, %g, %g)", p.x, p.y, p.z);
        const std::string indent(static_cast<size_t>(depth) * 2, ' ');
        std::string text = indent + json + position + "\n";
        ++objects;
        if (Managed component = e_.getComponent(entity, host_.typeOf(kComponentClass))) {
            text += indent + "  " + Json(component) + "\n";
            ++objects;
        }
        Managed transform = e_.getTransform(entity);
        for (int32_t i = 0, n = e_.childCount(transform); i < n; ++i)
            text += SubtreeText(e_.getOwner(e_.child(transform, i)), rootName, depth + 1);
        return text;
    }

    int entities = 0;
    int components = 0;
    int objects = 0;  // objects SubtreeText walked

private:
    const OrreryScriptHost& host_;
    EntryPoints& e_;
};

int RunScene(const OrreryExportTable& table, const OrreryScriptHost& host, EntryPoints& e, std::FILE* out,
             std::FILE* err) {
    Scene scene(host, e);
    // A small hierarchy: root > arm > hand, and a lamp beside the arm.
    Managed root = scene.NewEntity("root", {1, 0, 0}, nullptr);
    Managed arm = scene.NewEntity("arm", {0, 2, 0}, root);
    Managed hand = scene.NewEntity("hand", {0, 0, 3}, arm);
    scene.NewEntity("lamp", {-1, 0, 0}, root);
    scene.AddComponent(root);
    scene.AddComponent(arm);
    scene.AddComponent(hand);
    const Vec3 handAt = scene.World(hand);
    std::fprintf(out, "entities created: %d (root > arm > hand, root > lamp), components: %d %s\n",
                 scene.entities, scene.components, kComponentClass);
    std::fprintf(out, "hand world position: (%g, %g, %g)\n", handAt.x, handAt.y, handAt.z);
    if (handAt.x != 1 || handAt.y != 2 || handAt.z != 3) {
        std::fprintf(err, "orrery-host: the hand is not where its parents put it\n");
        return 1;
    }

    // Nothing in the hierarchy turns: the hand keeps the identity rotation,
    // the only child of the arm.
    float handRotation[4] = {0, 0, 0, 0};
    Managed handTransform = e.getTransform(hand);
    e.getRotation(handTransform, handRotation);
    const int32_t handSibling = e.siblingIndex(handTransform);
    std::fprintf(out, "hand world rotation: (%g, %g, %g, %g), sibling index %d\n", handRotation[0],
                 handRotation[1], handRotation[2], handRotation[3], handSibling);
    if (handRotation[3] != 1 || handSibling != 0) {
        std::fprintf(err, "orrery-host: the hand turned or moved among its siblings\n");
        return 1;
    }

    // A copy of the arm with everything below it.
    Managed armCopy = e.instantiate(arm);
    Managed armCopyTransform = armCopy != nullptr ? e.getTransform(armCopy) : nullptr;
    const int32_t copiedChildren = armCopyTransform != nullptr ? e.childCount(armCopyTransform) : -1;
    std::fprintf(out, "cloned: arm with %d child, as a root of its own\n", copiedChildren);
    if (copiedChildren != 1) {
        std::fprintf(err, "orrery-host: the copy of the arm lost its child\n");
        return 1;
    }

    // Save: the scene's stored state as JSON text; the copy pass writes every
    // object of the scene to a binary stream and reads it back into new
    // objects, which are then written as JSON text again and compared.
    scene.objects = 0;
    const std::string saved = scene.SubtreeText(root, "root");
    const int savedObjects = scene.objects;
    Managed reloaded = e.instantiate(root);
    scene.objects = 0;
    const std::string again =
        reloaded != nullptr ? scene.SubtreeText(reloaded, std::string("root") + kCopySuffix) : "";
    std::fprintf(out, "saved: %d objects to a binary stream and %zu bytes of JSON text\n", savedObjects,
                 saved.size());
    const bool equal = saved == again && scene.objects == savedObjects;
    std::fprintf(out, "reloaded equal: %s (%d objects)\n", equal ? "yes" : "no", scene.objects);
    if (!equal) {
        std::fprintf(err, "orrery-host: the reloaded scene differs:\n%s---\n%s", saved.c_str(),
                     again.c_str());
        return 1;
    }

    // A scratch entity goes at once, its transform with it.
    Managed scratch = scene.NewEntity("scratch", Vec3{0, 0, 0}, nullptr);
    const int32_t scratchTransformId = e.transformId(scratch);
    const bool loadedBefore = e.isLoaded(&scratchTransformId);
    e.destroyImmediate(scratch);
    const bool loadedAfter = e.isLoaded(&scratchTransformId);
    std::fprintf(out, "destroyed at once: scratch entity, its transform's id resolves: %s\n",
                 loadedAfter ? "yes" : "no");
    if (!loadedBefore || loadedAfter) {
        std::fprintf(err, "orrery-host: the scratch entity's transform outlived its destruction\n");
        return 1;
    }

    // Frames: the copies go after a delay, through the timed callback queue.
    e.destroyDelayed(armCopy, 0.05f);
    e.destroyDelayed(reloaded, 0.1f);
    constexpr int kFrames = 8;
    int callbacks = 0;
    for (int frame = 0; frame < kFrames; ++frame) callbacks += table.runFrame(1.0 / 60.0);
    std::fprintf(out, "update passes: %d frames, timed callbacks run: %d\n", kFrames, callbacks);
    if (callbacks != 2) {
        std::fprintf(err, "orrery-host: expected the two delayed destructions to run\n");
        return 1;
    }

    // The engine's settings record, through its entry points.
    const std::u16string text = u"default scene", key = u"scene", value = u"root > arm > hand";
    const TextView textView{text.data(), static_cast<int32_t>(text.size())};
    const TextView keyView{key.data(), static_cast<int32_t>(key.size())};
    const TextView valueView{value.data(), static_cast<int32_t>(value.size())};
    e.setSettingsText(&textView);
    e.setMetadata(&keyView, &valueView);
    TextView result{};
    e.getSettingsText(&result);
    const std::string settingsText = scene.TakeText(&result);
    e.getMetadata(&keyView, &result);
    const std::string metadata = scene.TakeText(&result);
    std::fprintf(out, "settings: text '%s', metadata scene = '%s'\n", settingsText.c_str(), metadata.c_str());
    if (settingsText != "default scene" || metadata != "root > arm > hand") {
        std::fprintf(err, "orrery-host: the settings record did not keep what was set\n");
        return 1;
    }

    // A settings profile selected, and one of its clamped fields read back.
    e.selectProfile(1);
    e.setProfileI5(3);
    const int32_t profile = e.currentProfile();
    const int32_t i5 = e.profileI5();
    std::fprintf(out, "settings profile: %d, I5 set to 3 reads %d\n", profile, i5);
    if (profile != 1 || i5 != 2) {
        std::fprintf(err, "orrery-host: the settings profile did not take the selection and the clamp\n");
        return 1;
    }

    // A sprite made without a texture, its pixels per unit read back.
    const float spriteRect[4] = {0, 0, 64, 32}, spritePivot[2] = {0.5f, 0.5f};
    Managed sprite = e.createSprite(spriteRect, spritePivot, 64.0f);
    const float spritePixelsPerUnit = sprite != nullptr ? e.pixelsPerUnit(sprite) : 0.0f;
    std::fprintf(out, "sprite: 64 x 32 made, pixels per unit %g\n", spritePixelsPerUnit);
    if (spritePixelsPerUnit != 64.0f) {
        std::fprintf(err, "orrery-host: the sprite did not keep its pixels per unit\n");
        return 1;
    }
    e.destroyImmediate(sprite);

    // A clip's playing state turned round and moved to three quarters of its range.
    PlaybackRecord playback;
    e.setSpeed(&playback, -0.5f);
    e.setNormalizedTime(&playback, 0.75f);
    const float playbackSpeed = e.speed(&playback), playbackTime = e.normalizedTime(&playback);
    std::fprintf(out, "playback: speed %g, normalised time %g\n", playbackSpeed, playbackTime);
    if (playbackSpeed != -0.5f || playbackTime != 0.75f) {
        std::fprintf(err, "orrery-host: the playback state did not keep its speed and time\n");
        return 1;
    }

    // A font face opened from the bytes of a font file.
    const std::vector<uint8_t> font = ReadFile(kSceneFontPath);
    if (font.empty()) {
        std::fprintf(out, "font: %s is not installed, no face opened\n", kSceneFontPath);
    } else {
        const ByteView bytes{font.data(), static_cast<int32_t>(font.size())};
        const int32_t opened = e.loadFaceFromBytes(&bytes);
        const int32_t faces = e.faceCount();
        const uint32_t glyphA = e.glyphIndex('A');
        e.unloadAllFaces();
        std::fprintf(out, "font: status %d, faces in the file %d, glyph of 'A' %u\n", opened, faces, glyphA);
        if (opened != 0 || faces < 1 || glyphA == 0) {
            std::fprintf(err, "orrery-host: the font face did not open or has no glyph for 'A'\n");
            return 1;
        }
    }

    // The scene itself goes the same way before shutdown.
    e.destroyDelayed(root, 0.0f);
    table.runFrame(1.0 / 60.0);
    return 0;
}

}  // namespace

int DefaultScene_Run(const OrreryExportTable& table, std::FILE* out, std::FILE* err) {
    const int status = table.initialise(nullptr);
    if (status != ORRERY_OK) {
        std::fprintf(err, "orrery-host: the engine failed to start (status %d)\n", status);
        return 1;
    }
    int result = 1;
    const OrreryScriptHost* host = table.attachScriptRuntime();
    const std::string missing = FindAll(table);
    if (host == nullptr || host->tableSize < sizeof(OrreryScriptHost)) {
        std::fprintf(err, "orrery-host: the engine has no managed runtime to attach\n");
    } else if (!missing.empty()) {
        std::fprintf(err, "orrery-host: the engine lacks the entry points %s\n", missing.c_str());
    } else {
        EntryPoints e(*host);
        try {
            result = RunScene(table, *host, e, out, err);
        } catch (const RaisedError& error) {
            std::fprintf(err, "orrery-host: an entry point raised a script error: %s\n", error.text.c_str());
            result = 1;
        }
    }
    table.shutdown();
    std::fputs("shut down\n", out);
    return result;
}

}  // namespace orrery
