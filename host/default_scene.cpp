#include "host/default_scene.h"

#include <cstdint>
#include <string>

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

struct EntryPoints {
    void (*createWithName)(Managed self, const TextView* name);
    Managed (*addComponent)(Managed entity, Managed type);
    Managed (*getComponent)(Managed entity, Managed type);
    Managed (*getTransform)(Managed entity);
    Managed (*getOwner)(Managed component);
    Managed (*instantiate)(Managed original);
    void (*destroyDelayed)(Managed object, float seconds);
    void (*setParent)(Managed transform, Managed parent, bool keepWorld);
    void (*setLocalPosition)(Managed transform, const Vec3* value);
    void (*getPosition)(Managed transform, Vec3* out);
    int32_t (*childCount)(Managed transform);
    Managed (*child)(Managed transform, int32_t index);
    Managed (*toJsonText)(Managed object, bool pretty);
};

// Each entry point by its registered name into its slot of EntryPoints;
// returns the names that were not found.
std::string FindAll(const OrreryExportTable& table, EntryPoints& e) {
    struct Lookup {
        const char* name;
        void** slot;  // function pointers and object pointers share a size here
    };
    const Lookup lookups[] = {
        {"GameEntity_CreateWithName", reinterpret_cast<void**>(&e.createWithName)},
        {"GameEntity_AddComponent", reinterpret_cast<void**>(&e.addComponent)},
        {"GameEntity_GetComponent", reinterpret_cast<void**>(&e.getComponent)},
        {"GameEntity_GetTransform", reinterpret_cast<void**>(&e.getTransform)},
        {"Component_GetOwner", reinterpret_cast<void**>(&e.getOwner)},
        {"Object_Instantiate", reinterpret_cast<void**>(&e.instantiate)},
        {"Object_DestroyDelayed", reinterpret_cast<void**>(&e.destroyDelayed)},
        {"Transform_SetParent", reinterpret_cast<void**>(&e.setParent)},
        {"Transform_SetLocalPosition", reinterpret_cast<void**>(&e.setLocalPosition)},
        {"Transform_GetPosition", reinterpret_cast<void**>(&e.getPosition)},
        {"Transform_GetChildCount", reinterpret_cast<void**>(&e.childCount)},
        {"Transform_GetChild", reinterpret_cast<void**>(&e.child)},
        {"ScriptObject_ToJsonText", reinterpret_cast<void**>(&e.toJsonText)},
    };
    static_assert(sizeof(void*) == sizeof(void (*)()));
    std::string missing;
    for (const Lookup& lookup : lookups) {
        *lookup.slot = table.findEntryPoint(lookup.name);
        if (*lookup.slot == nullptr) missing += std::string(missing.empty() ? "" : ", ") + lookup.name;
    }
    return missing;
}

constexpr char kComponentClass[] = "DrawOrderGroup";
constexpr char kCopySuffix[] = " (Copy)";  // the engine names every copy's root so

class Scene {
public:
    Scene(const OrreryScriptHost& host, const EntryPoints& e) : host_(host), e_(e) {}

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
    const EntryPoints& e_;
};

int RunScene(const OrreryExportTable& table, const OrreryScriptHost& host, const EntryPoints& e,
             std::FILE* out, std::FILE* err) {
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
    EntryPoints e{};
    const std::string missing = FindAll(table, e);
    if (host == nullptr || host->tableSize < sizeof(OrreryScriptHost)) {
        std::fprintf(err, "orrery-host: the engine has no managed runtime to attach\n");
    } else if (!missing.empty()) {
        std::fprintf(err, "orrery-host: the engine lacks the entry points %s\n", missing.c_str());
    } else {
        try {
            result = RunScene(table, *host, e, out, err);
        } catch (...) {
            // A script error unwinds to the caller of the entry point that raised it.
            std::fprintf(err, "orrery-host: an entry point raised a script error\n");
            result = 1;
        }
    }
    table.shutdown();
    std::fputs("shut down\n", out);
    return result;
}

}  // namespace orrery
