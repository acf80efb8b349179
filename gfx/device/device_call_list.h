// The machinery that expands the device's call list (device_calls.inl): each
// entry's arguments are (type, name) pairs, turned here into a parameter
// list, an argument list, record fields and dump fields.
#pragma once

#include <cstdint>
#include <type_traits>

#define ORRERY_DC_CAT_(a, b) a##b
#define ORRERY_DC_CAT(a, b) ORRERY_DC_CAT_(a, b)
#define ORRERY_DC_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, n, ...) n
#define ORRERY_DC_COUNT(...) \
    ORRERY_DC_COUNT_(__VA_ARGS__ __VA_OPT__(, ) 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)

// M applied to each pair, S() between two results.
#define ORRERY_DC_MAP(M, S, ...) ORRERY_DC_CAT(ORRERY_DC_MAP_, ORRERY_DC_COUNT(__VA_ARGS__))(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_0(M, S, ...)
#define ORRERY_DC_MAP_1(M, S, a) M a
#define ORRERY_DC_MAP_2(M, S, a, ...) M a S() ORRERY_DC_MAP_1(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_3(M, S, a, ...) M a S() ORRERY_DC_MAP_2(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_4(M, S, a, ...) M a S() ORRERY_DC_MAP_3(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_5(M, S, a, ...) M a S() ORRERY_DC_MAP_4(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_6(M, S, a, ...) M a S() ORRERY_DC_MAP_5(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_7(M, S, a, ...) M a S() ORRERY_DC_MAP_6(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_8(M, S, a, ...) M a S() ORRERY_DC_MAP_7(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_9(M, S, a, ...) M a S() ORRERY_DC_MAP_8(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_10(M, S, a, ...) M a S() ORRERY_DC_MAP_9(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_11(M, S, a, ...) M a S() ORRERY_DC_MAP_10(M, S, __VA_ARGS__)
#define ORRERY_DC_MAP_12(M, S, a, ...) M a S() ORRERY_DC_MAP_11(M, S, __VA_ARGS__)

#define ORRERY_DC_COMMA() ,
#define ORRERY_DC_NOTHING()
// M(c, x) for each name x, for the parts of one field.
#define ORRERY_DC_EACH(M, c, ...) \
    ORRERY_DC_CAT(ORRERY_DC_EACH_, ORRERY_DC_COUNT(__VA_ARGS__))(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_1(M, c, a) M(c, a)
#define ORRERY_DC_EACH_2(M, c, a, ...) M(c, a) ORRERY_DC_EACH_1(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_3(M, c, a, ...) M(c, a) ORRERY_DC_EACH_2(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_4(M, c, a, ...) M(c, a) ORRERY_DC_EACH_3(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_5(M, c, a, ...) M(c, a) ORRERY_DC_EACH_4(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_6(M, c, a, ...) M(c, a) ORRERY_DC_EACH_5(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_7(M, c, a, ...) M(c, a) ORRERY_DC_EACH_6(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_8(M, c, a, ...) M(c, a) ORRERY_DC_EACH_7(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_9(M, c, a, ...) M(c, a) ORRERY_DC_EACH_8(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_10(M, c, a, ...) M(c, a) ORRERY_DC_EACH_9(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_11(M, c, a, ...) M(c, a) ORRERY_DC_EACH_10(M, c, __VA_ARGS__)
#define ORRERY_DC_EACH_12(M, c, a, ...) M(c, a) ORRERY_DC_EACH_11(M, c, __VA_ARGS__)

// An argument is (type, name), or (type, name, optional) for a pointer the
// call accepts as null; any other null pointer is refused before the call
// reads it.
#define ORRERY_DC_PARAM(type, name, ...) type name
#define ORRERY_DC_ARG(type, name, ...) name
// A record's field is (type, name), a value-initialised member the dump
// shows under its name, or (type, name, how...) for one it shows otherwise:
//   hidden          not at all (an address that differs from run to run, a
//                   table kept for tests to read);
//   parts, a, b...  as its members a, b..., each under its own name;
//   each, label     element by element, each under the label;
//   size            as its element count.
#define ORRERY_DC_FIELD(type, name, ...) std::remove_cvref_t<type> name{};
#define ORRERY_DC_DUMP(type, name, ...) ORRERY_DC_SHOW(name, __VA_ARGS__)
#define ORRERY_DC_SHOW(name, how, ...) ORRERY_DC_SHOW_##how(name __VA_OPT__(, ) __VA_ARGS__)
#define ORRERY_DC_SHOW_(name) f(#name, name);
#define ORRERY_DC_SHOW_optional(name) ORRERY_DC_SHOW_(name)
#define ORRERY_DC_SHOW_hidden(name)
#define ORRERY_DC_SHOW_parts(name, ...) ORRERY_DC_EACH(ORRERY_DC_SHOW_PART, name, __VA_ARGS__)
#define ORRERY_DC_SHOW_PART(name, part) f(#part, name.part);
#define ORRERY_DC_SHOW_each(name, label) for (const auto& element : name) f(#label, element);
#define ORRERY_DC_SHOW_size(name) f(#name, static_cast<uint32_t>(name.size()));
#define ORRERY_DC_REQUIRE(type, name, ...) \
    if (missing == nullptr && DeviceArgument_IsMissing(name, false __VA_OPT__(|| true))) missing = #name;

// "int32_t eye, const DeviceViewport& viewport"; "eye, viewport".
#define ORRERY_DC_PARAMS(...) ORRERY_DC_MAP(ORRERY_DC_PARAM, ORRERY_DC_COMMA, __VA_ARGS__)
#define ORRERY_DC_ARGS(...) ORRERY_DC_MAP(ORRERY_DC_ARG, ORRERY_DC_COMMA, __VA_ARGS__)

namespace orrery {

// What may be open on a device while calls come in; each call of the list
// names the states it needs open, those it must not find open, and those it
// opens and closes.
inline constexpr uint8_t kDeviceOrderFrame = 1u << 0;
inline constexpr uint8_t kDeviceOrderPass = 1u << 1;       // a render pass
inline constexpr uint8_t kDeviceOrderLock = 1u << 2;       // a dynamic-vertex lock
inline constexpr uint8_t kDeviceOrderImmediate = 1u << 3;  // an immediate-mode primitive
struct DeviceCallOrder {
    uint8_t needs = 0;
    uint8_t forbids = 0;
    uint8_t opens = 0;  // when the call takes effect (a pass that began, a lock granted)
    uint8_t closes = 0;
};

// The order column of the call list.
namespace device_order {
inline constexpr uint8_t kAll = kDeviceOrderFrame | kDeviceOrderPass | kDeviceOrderLock | kDeviceOrderImmediate;
inline constexpr DeviceCallOrder Any{};
inline constexpr DeviceCallOrder BeginsFrame{0, kDeviceOrderFrame, kDeviceOrderFrame, 0};
inline constexpr DeviceCallOrder EndsFrame{kDeviceOrderFrame, kAll & ~kDeviceOrderFrame, 0, kDeviceOrderFrame};
inline constexpr DeviceCallOrder Draws{kDeviceOrderFrame, kDeviceOrderLock | kDeviceOrderImmediate, 0, 0};
inline constexpr DeviceCallOrder BeginsPass{0, kDeviceOrderPass, kDeviceOrderPass, 0};
inline constexpr DeviceCallOrder EndsPass{kDeviceOrderPass, 0, 0, kDeviceOrderPass};
inline constexpr DeviceCallOrder Locks{0, kDeviceOrderLock, kDeviceOrderLock, 0};
inline constexpr DeviceCallOrder Unlocks{kDeviceOrderLock, 0, 0, kDeviceOrderLock};
inline constexpr DeviceCallOrder BeginsImmediate{0, kDeviceOrderImmediate, kDeviceOrderImmediate, 0};
inline constexpr DeviceCallOrder InImmediate{kDeviceOrderImmediate, 0, 0, 0};
inline constexpr DeviceCallOrder EndsImmediate{kDeviceOrderImmediate, 0, 0, kDeviceOrderImmediate};
}  // namespace device_order

// Whether a pointer argument the call needs was given as null.
template <class T>
constexpr bool DeviceArgument_IsMissing(const T& value, bool optional) {
    if constexpr (std::is_pointer_v<T>)
        return !optional && value == nullptr;
    else
        return false;
}

// The answer of a refused call: the null or zero value of its result.
template <class R>
R DeviceCall_RefusedAnswer() {
    if constexpr (!std::is_void_v<R>) return R{};
}

// "a frame", "a render pass", ... for order messages.
inline const char* DeviceOrderState_Name(uint8_t state) {
    switch (state) {
        case kDeviceOrderFrame: return "a frame";
        case kDeviceOrderPass: return "a render pass";
        case kDeviceOrderLock: return "a dynamic-vertex lock";
        default: return "immediate mode";
    }
}

}  // namespace orrery
