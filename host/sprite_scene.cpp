/*
 * Builds a scene of sprites, a light and one or two cameras by calling script entry points by
 * name, then runs it frame by frame and checks what was drawn. SpriteScene_Run passes its work as
 * a lambda to HostScene_Run, which brackets it with HostScene_Start and HostScene_Stop. Building
 * goes through a small call helper that keeps the first error and lets later calls proceed, so the
 * builder stops at missing objects and looks at the error string once more at the end. The engine
 * has to be initialised before the script runtime is attached.
 */
#include "host/sprite_scene.h"

#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

#include "host/frame_dump_file.h"

namespace orrery {
namespace {

// One word per argument, objects as their managed wrappers; a raised error
// is named in `error` and the call answers zero.
class Calls {
public:
    // Both the host and the error string are held, not copied, so they must outlive this object.
    // The string must start empty, since a message is stored only while it is.
    Calls(const OrreryScriptHost& host, std::string* error) : host_(host), error_(error) {}

    // The result buffer is passed with its size, so R has to match what the entry point returns: a
    // bool offers 1 byte, a pointer the full word.
    template <class R = void*>
    R Call(const char* name, std::initializer_list<uint64_t> arguments) {
        const std::vector<uint64_t> words(arguments);
        R result{};
        void* raised = host_.callEntryPoint(name, words.data(), words.size(), &result, sizeof result);
        // Only the first failure is kept; later ones are often just its consequences.
        if (raised != nullptr && error_->empty()) {
            std::string text(host_.exceptionText(raised, nullptr, 0), '\0');
            host_.exceptionText(raised, text.data(), text.size() + 1);
            *error_ = std::string(name) + " raised " + text;
        }
        // Whatever was written to the result before an error was raised is dropped.
        return raised != nullptr ? R{} : result;
    }
    // For entry points whose result is not wanted. The temporary vector lives until the end of the
    // full expression, so its data stays valid during the call.
    void Do(const char* name, std::initializer_list<uint64_t> arguments) {
        void* raised = host_.callEntryPoint(name, std::vector<uint64_t>(arguments).data(), arguments.size(),
                                            nullptr, 0);
        if (raised != nullptr && error_->empty()) *error_ = std::string(name) + " raised a script error";
    }
    // Only the address travels, so the pointed-to value must stay alive until the call returns.
    template <class T>
    static uint64_t Word(T* pointer) {
        return reinterpret_cast<uint64_t>(pointer);
    }
    // Puts the float's bit pattern in the low 32 bits with zeros above: 1.0f becomes 0x3F800000,
    // where a plain conversion would give 1.
    static uint64_t Bits(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    // The order matters: the object is allocated, then created with its name, and only then asked
    // for its transform.
    void* Entity(const char16_t* name, const float position[3]) {
        void* entity = host_.newObject("GameEntity");
        const OrreryStringView text{name, static_cast<int32_t>(std::char_traits<char16_t>::length(name))};
        Do("GameEntity_CreateWithName", {Word(entity), Word(&text)});
        Do("Transform_SetLocalPosition", {Word(Call("GameEntity_GetTransform", {Word(entity)})), Word(position)});
        return entity;
    }
    // Gives null when the call raised an error, which is what the builder tests for.
    void* Add(void* entity, const char* className) {
        return Call("GameEntity_AddComponent", {Word(entity), Word(host_.typeOf(className))});
    }

private:
    const OrreryScriptHost& host_;
    std::string* error_;
};

// A fixed step, independent of the clock: 60 frames advance the scene by one second.
constexpr double kFrameSeconds = 1.0 / 60.0;

}  // namespace

bool SpriteScene_Build(const OrreryScriptHost& host, int32_t sprites, int32_t cameras, std::string* error) {
    // A message left from earlier use would hide new ones and make the final check fail.
    error->clear();
    Calls c(host, error);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    if (cameras == 1) {
        if (c.Add(c.Entity(u"eye", origin), "Camera") == nullptr) {
            // A call can return null without raising anything; the general message covers that
            // case and leaves a more exact one in place.
            if (error->empty()) *error = "no camera could be added";
            return false;
        }
    }
    // Two eyes a little apart, each on its half of the display.
    const float eyes[kSpriteSceneCameras][3] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    // Each row is x, y, width and height as fractions of the display: the second starts at the
    // middle and spans the remaining half.
    const float halves[kSpriteSceneCameras][4] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 0.5f, 1.0f}};
    // The camera count is matched exactly, so this loop runs for two cameras and is skipped after
    // the single-camera branch.
    for (int32_t i = 0; cameras == kSpriteSceneCameras && i < kSpriteSceneCameras; ++i) {
        void* camera = c.Add(c.Entity(i == 0 ? u"left eye" : u"right eye", eyes[i]), "Camera");
        if (camera == nullptr) {
            if (error->empty()) *error = "no camera could be added";
            return false;
        }
        c.Do("Camera_SetNormalizedViewport", {Calls::Word(camera), Calls::Word(halves[i])});
        // The order is passed as a float, so the right eye sends the bits of 1.0f and not the
        // integer 1.
        c.Do("Camera_SetOrderValue", {Calls::Word(camera), Calls::Bits(static_cast<float>(i))});
    }
    void* sun = c.Add(c.Entity(u"sun", origin), "LightComponent");
    if (sun == nullptr) {
        if (error->empty()) *error = "no light could be added";
        return false;
    }
    c.Do("LightLike_SetKind", {Calls::Word(sun), uint64_t{1}});
    c.Do("LightLike_SetShadowKind", {Calls::Word(sun), uint64_t{1}});
    const float rect[4] = {0, 0, 64, 64}, pivot[2] = {0.5f, 0.5f};
    // One sprite is made here and shared by all the renderers added below.
    void* sprite = c.Call("Sprite_CreateQuick", {Calls::Word(rect), Calls::Word(pivot), Calls::Bits(64.0f), 0});
    const float corners[4][2] = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
    // The two triangles share the edge between corners 1 and 2 and wind the same way.
    const uint16_t triangles[6] = {0, 1, 2, 1, 3, 2};
    const struct {
        const void* data;
        int32_t count;
    } vertices{corners, 4}, indices{triangles, 6};
    if (sprite == nullptr ||
        !c.Call<bool>("Sprite_ReplaceGeometry", {Calls::Word(sprite), Calls::Word(&vertices), Calls::Word(&indices)})) {
        if (error->empty()) *error = "the sprite could not be made";
        return false;
    }
    // The fixed seed repeats the same layout on each run with the same standard library, which
    // keeps runs comparable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-50.0f, 50.0f), ahead(5.0f, 500.0f);
    for (int32_t i = 0; i < sprites; ++i) {
        // Indices 0, 10, 20 and so on go behind the cameras, which sit at z = 0: 25 sprites put 3
        // behind, and a single sprite is behind too.
        const float z = i % 10 == 0 ? -ahead(random) : ahead(random);
        // Braced initialisers are evaluated left to right, so the random draws keep a fixed order:
        // z, then x, then y.
        const float at[3] = {across(random), across(random), z};
        void* renderer = c.Add(c.Entity(u"tile", at), "SpriteDrawComponent");
        if (renderer == nullptr) {
            if (error->empty()) *error = "no sprite renderer could be added";
            return false;
        }
        c.Do("SpriteDraw_SetSprite", {Calls::Word(renderer), Calls::Word(sprite)});
    }
    // Setters called through Do return nothing, so an error raised by one of them shows up only
    // here.
    return error->empty();
}

// Returns null after reporting the reason on err. It does not undo a successful initialise;
// HostScene_Run calls HostScene_Stop in either case.
const OrreryScriptHost* HostScene_Start(const OrreryExportTable& table, std::FILE* err) {
    const int status = table.initialise(nullptr);
    if (status != ORRERY_OK) {
        std::fprintf(err, "orrery-host: the engine failed to start (status %d)\n", status);
        return nullptr;
    }
    const OrreryScriptHost* host = table.attachScriptRuntime();
    if (host == nullptr || host->tableSize < sizeof(OrreryScriptHost)) {
        std::fprintf(err, "orrery-host: the engine has no managed runtime to attach\n");
        return nullptr;
    }
    return host;
}

// Also runs after a failed start, so "shut down" is printed then as well.
void HostScene_Stop(const OrreryExportTable& table, std::FILE* out) {
    table.shutdown();
    std::fputs("shut down\n", out);
}

// The lambda captures by reference, which holds because HostScene_Run calls it before returning.
int SpriteScene_Run(const OrreryExportTable& table, const HostOptions& options, std::FILE* out, std::FILE* err) {
    return HostScene_Run(table, out, err, [&](const OrreryScriptHost& host) {
        std::string error;
        if (!SpriteScene_Build(host, options.sprites, kSpriteSceneCameras, &error)) {
            std::fprintf(err, "orrery-host: the sprites scene could not be built: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(out, "sprites scene: %d sprites, %d cameras side by side, one shadow-casting light\n",
                     options.sprites, kSpriteSceneCameras);
        const int frames = options.frames != 0 ? options.frames : kDefaultSceneFrames;
        // Frames 1 and 2 are not compared with a predecessor; frame 3 is the first, held against
        // the bytes of frame 2.
        uint64_t lastBytes = 0;
        for (int frame = 1; frame <= frames; ++frame) {
            table.runFrame(kFrameSeconds);
            OrreryFrameStats stats{};
            // The size is filled in before the call, and the rest starts at zero, so a field the
            // call leaves alone reads as 0.
            stats.size = sizeof stats;
            table.lastFrameStats(&stats);
            std::fprintf(out, "frame %d: %d cameras rendered, %d draw calls, %llu bytes of draw records\n", frame,
                         stats.camerasRendered, stats.drawCalls,
                         static_cast<unsigned long long>(stats.drawRecordBytes));
            // Nothing moves: once the first frame has grown the draws'
            // memory, every frame builds what the one before built.
            if (stats.camerasRendered != kSpriteSceneCameras || stats.drawRecordBytes == 0 ||
                (frame > 2 && stats.drawRecordBytes != lastBytes)) {
                std::fprintf(err, "orrery-host: frame %d drew what the scene does not hold\n", frame);
                return 1;
            }
            lastBytes = stats.drawRecordBytes;
            // Frames count from 1, so a dumpFrame of 0 matches none and writes nothing. The dump
            // comes after the checks, so a frame that fails them is not written; a failed write
            // ends the run with 1.
            if (frame == options.dumpFrame && !FrameDumpFile_Write(table, stats.deviceFrame, options.dumpPath, err))
                return 1;
        }
        return 0;
    });
}

}  // namespace orrery
