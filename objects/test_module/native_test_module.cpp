// A native module for the native function table's tests: it resolves an
// engine function by name when loaded and exports functions of its own.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
using Resolver = void* (*)(const char* name);
int (*g_double)(int) = nullptr;
int g_loads = 0;
}  // namespace

EXPORT void OrreryNativeModule_Load(Resolver resolve) {
    g_double = reinterpret_cast<int (*)(int)>(resolve("Orrery.Test::Double"));
    ++g_loads;
}

EXPORT int NativeTest_Quadruple(int value) { return g_double != nullptr ? g_double(g_double(value)) : -1; }

EXPORT int NativeTest_LoadCount() { return g_loads; }

// The native implementation of the managed method Thing.Run.
EXPORT int Thing_Run(int value) { return value + 1; }
