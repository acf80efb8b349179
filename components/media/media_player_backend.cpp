/*
 * Plays an in-memory stream description in which a frame number is the position and the playback
 * time is worked out from it and the frame rate. Play, Pause and Stop keep the playing and paused
 * flags and the state word in step, while a seek moves only the frame. The free functions work
 * through the virtual operations, or cast to the stream type where no operation fits. A back end
 * is built in storage its maker allocates and is destroyed together with that storage.
 */
#include "components/media/media_player_backend.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace orrery {

void MediaHandle_Release(ManagedHandle handle) {
    if (handle != 0 && g_scriptRuntime.ScriptRuntime_FreeHandle != nullptr) ScriptRuntimeApi_FreeHandle(handle);
}

MediaPlayerBackend::~MediaPlayerBackend() {
    HeldObject_Leave(this);
    // After MediaPlayerBackend_Finish the handle is 0, so a destructor that then runs on a job has
    // nothing to free in the script runtime.
    MediaHandle_Release(managedCallbackTarget);
}

double StreamMediaPlayerBackend::PlaybackTime() {
    return stream.frameRate > 0 ? static_cast<double>(currentFrame) / stream.frameRate : 0.0;
}

void StreamMediaPlayerBackend::Play() {
    playing = 1;
    paused = 0;
    state.state = 1;
}
void StreamMediaPlayerBackend::Pause() {
    // Pausing an idle player does nothing. A paused one keeps playing at 1, so IsPlaying and
    // IsPaused both answer true until Play or Stop.
    if (!playing) return;
    paused = 1;
    state.state = 2;
}
void StreamMediaPlayerBackend::Stop() {
    playing = 0;
    paused = 0;
    state.state = 0;
}

namespace {
// Tracks past the stream's or the description's end answer zeros.
MediaTrackDescription* Track(StreamMediaPlayerBackend* backend, uint16_t track) {
    // The stream may claim more tracks than the array holds: with trackCount 6, track 4 passes the
    // first test and only the second keeps it from reading past the four entries.
    return track < backend->stream.trackCount && track < kMediaStreamTrackLimit ? &backend->tracks[track] : nullptr;
}
}  // namespace

ShortString* StreamMediaPlayerBackend::TrackText(ShortString* area, uint16_t track) {
    ShortString_InitDefault(*area);
    if (Track(this, track) != nullptr) ShortString_Format(*area, "Track %u", static_cast<unsigned>(track) + 1);
    return area;
}
uint16_t StreamMediaPlayerBackend::TrackChannels(uint16_t track) {
    const MediaTrackDescription* t = Track(this, track);
    return t != nullptr ? t->channels : 0;
}
uint32_t StreamMediaPlayerBackend::TrackSampleRate(uint16_t track) {
    const MediaTrackDescription* t = Track(this, track);
    return t != nullptr ? t->sampleRate : 0;
}
float StreamMediaPlayerBackend::TrackVolume(uint16_t track) {
    const MediaTrackDescription* t = Track(this, track);
    return t != nullptr ? t->volume : 0.0f;
}
void StreamMediaPlayerBackend::SetTrackVolume(uint16_t track, float volume) {
    if (MediaTrackDescription* t = Track(this, track)) t->volume = volume;
}
bool StreamMediaPlayerBackend::TrackMuted(uint16_t track) {
    const MediaTrackDescription* t = Track(this, track);
    return t != nullptr && t->muted != 0;
}
void StreamMediaPlayerBackend::SetTrackMuted(uint16_t track, bool value) {
    if (MediaTrackDescription* t = Track(this, track)) t->muted = value;
}

namespace {
// The last frame of the stream, 0 for a stream without a usable length.
int64_t LastFrame(const MediaStreamDescription& stream) {
    // Frames count from 0, so 10 seconds at 30 per second give 300 frames and 299 as the last. The
    // negated test below also turns NaN into 0, and the cut-off at 9.0e18 keeps the cast inside
    // int64_t, whose largest value is about 9.22e18.
    const double frames = static_cast<double>(stream.length) * stream.frameRate;
    if (!(frames >= 1.0)) return 0;
    return frames >= 9.0e18 ? INT64_MAX : static_cast<int64_t>(frames) - 1;
}
}  // namespace

void StreamMediaPlayerBackend::SeekToFrame(int64_t frame, MediaSeekCallback callback, void* context) {
    if (!stream.canSeek) return;
    currentFrame = frame < 0 ? 0 : std::min(frame, LastFrame(stream));
    if (callback != nullptr) callback(context);
}
void StreamMediaPlayerBackend::SeekToTime(double time, MediaSeekCallback callback, void* context) {
    const double frame = time * stream.frameRate;
    // NaN and negative times land on the first frame, huge ones on the last.
    const int64_t target = !(frame > 0) ? 0 : frame >= 9.0e18 ? INT64_MAX : static_cast<int64_t>(frame);
    SeekToFrame(target, callback, context);
}

MediaPlayerBackend* MediaPlayerBackend_Construct(void* storage) { return new (storage) StreamMediaPlayerBackend(); }

void MediaPlayerBackend_DestroyAndFree(MediaPlayerBackend* backend, const char* file, int line) {
    // The storage comes from the labelled allocator and not from operator new, so the destructor
    // is called by hand and the memory is then released under its label.
    backend->~MediaPlayerBackend();
    MemoryLabel_Release(backend, kMemoryLabelMedia, file, line);
}

void MediaPlayerBackend_SetCallbackTarget(MediaPlayerBackend* backend, ScriptObject* target) {
    MediaHandle_Release(backend->managedCallbackTarget);
    backend->managedCallbackTarget = target != nullptr ? ScriptRuntimeApi_NewHandle(target, 0) : 0;
}

void MediaPlayerBackend_Finish(MediaPlayerBackend* backend) {
    backend->Stop();
    MediaPlayerBackend_SetCallbackTarget(backend, nullptr);
    // A seek that completes after this finds no callback to run.
    backend->completionCallback = nullptr;
    backend->callbackContext = nullptr;
}

void MediaPlayerBackend_Halt(MediaPlayerBackend* backend) {
    backend->Stop();
    backend->currentFrame = 0;
}

float MediaPlayerBackend_GetSpeed(MediaPlayerBackend* backend) {
    auto* stream = dynamic_cast<StreamMediaPlayerBackend*>(backend);
    return stream != nullptr ? stream->speed : 1.0f;
}
void MediaPlayerBackend_SetSpeed(MediaPlayerBackend* backend, float speed) { backend->SetPlaybackSpeed(speed); }

void MediaPlayerBackend_SetOutputSize(MediaPlayerBackend* backend, int32_t width, int32_t height,
                                      const void* /*options*/) {
    auto* stream = dynamic_cast<StreamMediaPlayerBackend*>(backend);
    // One negative side rejects both. Accepted values replace the stream's own size, which Width
    // and Height then answer.
    if (stream == nullptr || width < 0 || height < 0) return;
    stream->stream.width = width;
    stream->stream.height = height;
}

void MediaPlayerBackend_SetTrackFlags(MediaPlayerBackend* backend, uint16_t track, bool muted, bool enabled) {
    // Two settings fold into one flag, so a track that is disabled but not muted reads back as
    // muted.
    backend->SetTrackMuted(track, muted || !enabled);
}

void MediaPlayerBackend_OnSeekDone(void* context) {
    auto* backend = static_cast<MediaPlayerBackend*>(context);
    // Cleared first so that the callback already finds the player settled. The callback stays set
    // and runs again when the next seek completes here.
    if (MediaPlayerState* state = backend->State()) state->seekRequested = 0;
    if (backend->completionCallback != nullptr) backend->completionCallback(backend->callbackContext);
}

// Scripts learn of a finished seek from the state's flag; the managed target
// only has to stay reachable until then, which its handle sees to.
void MediaPlayerBackend_OnScriptSeekDone(void* /*managedTarget*/) {}

}  // namespace orrery
