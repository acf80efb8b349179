// The machinery that expands the device's call list (device_calls.inl): each
// entry's arguments are (type, name) pairs, turned here into a parameter
// list, an argument list, record fields and dump fields.
#pragma once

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
#define ORRERY_DC_PARAM(type, name) type name
#define ORRERY_DC_ARG(type, name) name
#define ORRERY_DC_FIELD(type, name) std::remove_cvref_t<type> name{};
#define ORRERY_DC_DUMP(type, name) f(#name, name);

// "int32_t eye, const DeviceViewport& viewport"; "eye, viewport".
#define ORRERY_DC_PARAMS(...) ORRERY_DC_MAP(ORRERY_DC_PARAM, ORRERY_DC_COMMA, __VA_ARGS__)
#define ORRERY_DC_ARGS(...) ORRERY_DC_MAP(ORRERY_DC_ARG, ORRERY_DC_COMMA, __VA_ARGS__)
