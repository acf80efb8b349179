// The stand-in managed runtime: a small garbage-collected object model that
// fills ScriptRuntimeApi and GcWriteBarrier the way an embedded runtime would.
// Objects carry a 16-byte header {class, runtime word}; strings are UTF-16;
// arrays keep their length at 24 and elements from 32. A raised script error
// unwinds as a C++ exception that the runtime catches where it called the
// binding entry point, so the raising routine never returns.
//
// The runtime is strict so that callers' mistakes show:
// - Roots are handles, registered roots, statics, the runtime's call frames,
//   reference fields of live objects, and slots on the runtime thread's stack
//   in live frames that were stored through GcWriteBarrier and still hold
//   what was stored. A managed pointer kept anywhere else across an
//   allocation is not seen by the collector.
// - With ORRERY_GC_STRESS set (not "0") in the environment, or
//   SetCollectBeforeEveryAllocation(true), every managed allocation collects
//   first, so such a pointer dies at the next allocation.
// - Collected objects are not handed back to the allocator at once: they are
//   filled with kCollectedFill and, under AddressSanitizer, poisoned, so a
//   use after collection reads garbage or stops with a report.
// - Handles are {index, generation}; a stale, forged or never-issued handle
//   resolves to null without touching memory it does not own.
//
// One runtime is installed at a time; it belongs to the thread that runs
// scripts. Nothing in the engine includes this header: the engine reaches the
// runtime only through scripting/script_runtime_api.h.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "scripting/binding_table.h"
#include "scripting/managed_arrays.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/script_errors.h"
#include "scripting/live_object_set.h"
#include "scripting/runtime/managed_handle_pool.h"
#include "scripting/script_runtime_api.h"

// Whether this build poisons collected objects with AddressSanitizer (the
// fill pattern is written either way).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORRERY_RUNTIME_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ORRERY_RUNTIME_ASAN)
#define ORRERY_RUNTIME_ASAN 1
#endif

namespace orrery {

// Tags the first word of every runtime entity, so a handle word handed back by
// the engine can be told apart from garbage.
enum class ScriptEntityKind : uint32_t { Class = 0x53434C53, Field = 0x5346444C, Method = 0x534D5448 };

enum class ScriptTypeKind : uint8_t { Reference, Value, String, Array };

struct ScriptField {
    ScriptEntityKind entity = ScriptEntityKind::Field;
    std::string name;
    ScriptClass* parent = nullptr;  // declaring class
    ScriptClass* type = nullptr;
    // Instance: from the object start (from the value start in a value type);
    // static: into the class's static block.
    uint32_t offset = 0;
    bool isStatic = false;
};

struct ScriptMethod {
    ScriptEntityKind entity = ScriptEntityKind::Method;
    std::string name;
    ScriptClass* klass = nullptr;
    ScriptMethodCallback callback = nullptr;
};

struct ScriptClass {
    ScriptEntityKind entity = ScriptEntityKind::Class;
    std::string image;
    std::string nameSpace;
    std::string name;
    ScriptClass* parent = nullptr;
    ScriptTypeKind kind = ScriptTypeKind::Reference;
    // Reference types: bytes of an instance including the header. Value types:
    // bytes of the raw value (its size as an array element or field).
    uint32_t instanceSize = kScriptObjectHeaderSize;
    uint32_t valueAlignment = 8;
    ScriptClass* elementClass = nullptr;  // array classes
    uint32_t rank = 0;
    std::vector<std::unique_ptr<ScriptField>> fields;
    std::vector<std::unique_ptr<ScriptMethod>> methods;
    std::vector<uint64_t> statics;                            // static block, 8-byte words
    std::unordered_map<uint32_t, ScriptClass*> arrayClasses;  // by rank

    bool IsReference() const { return kind != ScriptTypeKind::Value; }
    uint32_t SlotSize() const {
        return IsReference() ? static_cast<uint32_t>(kScriptReferenceSize) : instanceSize;
    }
};

struct ScriptObject {
    ScriptClass* klass;
    // Runtime word: bit 0 marks during a collection; arrays keep the element
    // count of their storage in the high 32 bits.
    uint64_t runtimeWord;
};
static_assert(sizeof(ScriptObject) == kScriptObjectHeaderSize);

struct ScriptContext {
    uint32_t id;
};

// Thrown by a raise and caught where the runtime called native code. Not a
// std::exception, so engine code that catches those cannot swallow it.
struct ScriptUnwind {
    ScriptObject* exception;
};

// An entry point bound for calls by name (StandInRuntime::BindCall).
struct ScriptCallSite {
    const BindingEntry* entry = nullptr;
};

template <class R>
struct ScriptCallResult {
    R value{};
    ScriptObject* exception = nullptr;
};
template <>
struct ScriptCallResult<void> {
    ScriptObject* exception = nullptr;
};

class StandInRuntime {
public:
    // Builds the built-in classes and installs the runtime into the global
    // table, the write barrier and the built-in class table.
    StandInRuntime();
    ~StandInRuntime();
    StandInRuntime(const StandInRuntime&) = delete;
    StandInRuntime& operator=(const StandInRuntime&) = delete;

    static StandInRuntime* Current();
    // The configuration of a runtime that leaves out every optional entry
    // (the option query and apply, and both optional actions).
    void LeaveOutOptionalEntries();

    // Classes.
    ScriptClass* DefineClass(std::string_view image, std::string_view nameSpace, std::string_view name,
                             ScriptClass* parent);
    ScriptClass* DefineValueType(std::string_view image, std::string_view nameSpace, std::string_view name,
                                 uint32_t size, uint32_t alignment);
    ScriptField* AddField(ScriptClass* klass, std::string_view name, ScriptClass* type);
    ScriptField* AddStaticField(ScriptClass* klass, std::string_view name, ScriptClass* type);
    // A field of a value type at a fixed offset into its value, so that the
    // collector traces the references a value type holds wherever it lives.
    ScriptField* AddFieldAt(ScriptClass* valueType, std::string_view name, ScriptClass* type,
                            uint32_t offset);
    ScriptMethod* AddMethod(ScriptClass* klass, std::string_view name, ScriptMethodCallback callback);
    ScriptMethod* FindMethod(ScriptClass* klass, std::string_view name) const;
    ScriptField* FindField(ScriptClass* klass, std::string_view name) const;
    ScriptClass* FindClass(const char* image, const char* nameSpace, const char* name) const;
    ScriptClass* ArrayClassOf(ScriptClass* element, uint32_t rank = 1);
    static bool IsSubclassOf(const ScriptClass* klass, const ScriptClass* parent);

    ScriptClass* objectClass() const { return objectClass_; }
    ScriptClass* stringClass() const { return stringClass_; }
    ScriptClass* int32Class() const { return int32Class_; }
    ScriptClass* int16Class() const { return int16Class_; }
    ScriptClass* byteClass() const { return byteClass_; }
    ScriptClass* singleClass() const { return singleClass_; }
    ScriptClass* int64Class() const { return int64Class_; }
    ScriptClass* intPtrClass() const { return intPtrClass_; }
    ScriptClass* exceptionClass() const { return exceptionClass_; }
    ScriptClass* typeClass() const { return typeClass_; }
    ScriptClass* listClass() const { return listClass_; }
    ScriptClass* engineObjectClass() const { return engineObjectClass_; }

    // Objects, strings, arrays.
    ScriptObject* NewObject(ScriptClass* klass);
    ScriptObject* NewString(std::u16string_view text);
    // Null when the bytes are not well-formed UTF-8 (as the runtime refuses them).
    ScriptObject* NewStringFromUtf8(std::string_view bytes);
    ScriptObject* EmptyString() const { return emptyString_; }
    ScriptObject* NewArray(ScriptClass* elementClass, uint32_t length);
    ScriptObject* NewArrayRank(ScriptClass* elementClass, std::initializer_list<uint32_t> lengths);
    static bool IsString(const ScriptObject* object);
    // Strict UTF-8 (RFC 3629) to UTF-16; false on the first fault.
    static bool DecodeUtf8(std::string_view bytes, std::u16string& out);
    static std::u16string_view StringView(const ScriptObject* string);
    static std::string StringUtf8(const ScriptObject* string);  // lone surrogates become U+FFFD
    static uint32_t ArrayCapacity(const ScriptObject* array);
    // The class must be one of the runtime's exception classes; any other name
    // is logged and answered with a System.TypeLoadException naming it.
    ScriptObject* NewException(std::string_view nameSpace, std::string_view name, std::string_view message);
    // Message text of an exception (UTF-8), empty for null.
    static std::string ExceptionMessage(const ScriptObject* exception);
    static std::string ClassName(const ScriptClass* klass);  // "Namespace.Name"

    template <class T>
    static T& Field(ScriptObject* object, const ScriptField* field) {
        return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + field->offset);
    }
    template <class T>
    static T& Element(ScriptObject* array, size_t index) {
        return reinterpret_cast<T*>(ScriptArray_Data(array))[index];
    }
    void* StaticSlot(const ScriptField* field);

    // Reflection objects (their first field holds the entity as a handle word).
    ScriptObject* ReflectionObject(void* entity);

    // Internal calls: binding entry points by name.
    void RegisterInternalCall(const char* name, void* entryPoint);
    // Registered internal calls first, then the engine's export table.
    void* FindInternalCall(const char* name) const;

    // An entry point bound once by name, as a runtime binds an internal call
    // where a script first calls it: its registered table line. Null for a
    // name without one, or with another function bound under it.
    ScriptCallSite BindCall(const char* name) const;

    // Calls an entry point the way managed code does, resolved by name, with
    // the script error (if any) caught here and handed to the caller. The
    // arguments are the script's values: a managed wrapper (or null) for an
    // engine-object parameter, which the call path resolves as CallByName
    // does. A test that holds a native engine object passes the object
    // itself and the call goes through the object's wrapper, as a script's
    // would. A name the binding tables do not know but the runtime does (a
    // call registered directly) is called through the argument types given.
    template <class R, class... Args>
    ScriptCallResult<R> CallInternal(const char* name, Args... arguments) {
        const ScriptCallSite site = BindCall(name);
        if (site.entry != nullptr)
            return CallThroughSite<R>(site, std::index_sequence_for<Args...>{}, arguments...);
        ScriptCallResult<R> result;
        void* entry = FindInternalCall(name);
        if (entry == nullptr) {
            result.exception = NewException("System", "MissingMethodException", name);
            return result;
        }
        FrameRoots frame(*this, {ToRoot(arguments)...});
        try {
            if constexpr (std::is_void_v<R>) {
                reinterpret_cast<void (*)(Args...)>(entry)(arguments...);
            } else {
                result.value = reinterpret_cast<R (*)(Args...)>(entry)(arguments...);
            }
        } catch (const ScriptUnwind& unwind) {
            result.exception = Caught(unwind);
        }
        return result;
    }

    // The same call for a caller that knows only the name: the entry point's
    // registered signature decides how each word is passed (BindingSignature).
    // An engine-object word is the script's object, a managed wrapper or
    // null; the entry point receives its native object, null for a null
    // wrapper or a destroyed object, except that a missing target (the first
    // argument, when it is an engine object the entry point requires, or a
    // null record address) is a NullReferenceException before the entry
    // point runs, and a null record or out address in a later argument an
    // ArgumentNullException, unless the line lets that address be null. A name without a
    // registered table line, or with another function bound under it, is a
    // MissingMethodException; a count of words or a result size that does
    // not match the signature, an ArgumentException. The result is copied to
    // `result` when the call returned.
    ScriptCallResult<void> CallByName(const char* name, std::span<const uint64_t> arguments, void* result,
                                      size_t resultSize);
    // The same through a bound call site (not null).
    ScriptCallResult<void> Call(ScriptCallSite site, std::span<const uint64_t> arguments, void* result,
                                size_t resultSize);
    // The ArgumentException of words or a result size the entry point does not take.
    ScriptObject* SignatureMismatch(const BindingEntry& entry);
    // The message of the null-reference error of a missing target.
    static std::string MissingTargetMessage(const char* name, BindingCallStatus status);
    static std::string MissingTargetMessage(const BindingEntry& entry, BindingCallStatus status,
                                            std::span<const uint64_t> arguments);
    // The message of the argument-null error of a null record or out
    // address the entry point does not take, naming the first such argument.
    static std::string NullArgumentMessage(const BindingEntry& entry, std::span<const uint64_t> arguments);
    // The message of the range error of a count past its array, naming the
    // count and the address it counts.
    std::string CountPastArrayMessage(const BindingEntry& entry, std::span<const uint64_t> arguments);

    // What the runtime does after a call with the results the engine handed
    // back: a string result view becomes a managed string (its buffer freed),
    // and an array parameter's out record gives the array the caller sees.
    ScriptObject* TakeStringResult(ScriptStringView* view);
    ScriptObject* ReceiveArray(ScriptObject* array, ScriptClass* elementClass, BindingArrayOut* out);

    ScriptObject* Invoke(ScriptMethod* method, ScriptObject* target, void** arguments,
                         ScriptObject** exceptionSlot);
    [[noreturn]] void Raise(ScriptObject* exception);

    // Handles and roots. HandleTarget answers a runtime handle only while it is
    // live and of its slot's generation; a word without bit 0 only when it
    // points at a slot the collector sees (a registered root, a barriered stack
    // slot in a live frame, a static, a reference field of a live object) that
    // holds null or a live object. Everything else is null.
    ManagedHandle NewHandle(ScriptObject* object);
    ScriptObject* HandleTarget(ManagedHandle handle) const;
    void FreeHandle(ManagedHandle handle);
    void AddRoot(ScriptObject** slot);
    void RemoveRoot(ScriptObject** slot);
    // Keeps the object alive for the runtime's lifetime, as a local of the
    // managed caller would while it runs; returns it. For tests that play the
    // managed side.
    ScriptObject* Keep(ScriptObject* object);
    // The elements of a new kept array holding `count` values of T (as its
    // bytes), each a copy of `fill`, or the values given: the storage of a
    // script's array, which is what a record the runtime makes over an array
    // names. For tests that play the managed side.
    template <class T>
    std::span<T> KeepElements(size_t count, const T& fill = T{}) {
        static_assert(std::is_trivially_copyable_v<T>, "array elements are plain values");
        ScriptObject* array = Keep(NewArray(byteClass_, static_cast<uint32_t>(count * sizeof(T))));
        T* data = reinterpret_cast<T*>(ScriptArray_Data(array));
        for (size_t i = 0; i < count; ++i) std::memcpy(static_cast<void*>(data + i), &fill, sizeof(T));
        return {data, count};
    }
    // The same storage rooted only while the holder lives, for a run that
    // makes one array after another. The elements end where the array's
    // block ends, so that a sanitizer sees a byte past them as past the
    // block.
    template <class T>
    class ScopedElements {
    public:
        ScopedElements(StandInRuntime& runtime, size_t count)
            : runtime_(runtime),
              bytes_(count * sizeof(T)),
              array_(runtime.NewArray(runtime.byteClass(), static_cast<uint32_t>(TailBytes(bytes_)))) {
            runtime_.AddRoot(&array_);
        }
        ~ScopedElements() { runtime_.RemoveRoot(&array_); }
        ScopedElements(const ScopedElements&) = delete;
        ScopedElements& operator=(const ScopedElements&) = delete;
        T* data() const { return reinterpret_cast<T*>(ScriptArray_Data(array_) + (TailBytes(bytes_) - bytes_)); }

    private:
        // The array's length in bytes that fills its block: blocks are
        // whole multiples of 16 bytes.
        static size_t TailBytes(size_t bytes) { return ((kScriptArrayDataOffset + bytes + 15) & ~size_t{15}) - kScriptArrayDataOffset; }
        StandInRuntime& runtime_;
        size_t bytes_;
        ScriptObject* array_;
    };
    template <class T>
    std::span<T> KeepElements(std::initializer_list<T> values) {
        std::span<T> elements = KeepElements<T>(values.size());
        std::copy(values.begin(), values.end(), elements.begin());
        return elements;
    }

    // Collector: marks from handles, statics, registered roots, kept objects,
    // the runtime's call frames, barriered stack slots in live frames and the
    // runtime's own objects; poisons the rest. Returns the count collected.
    size_t Collect();
    size_t LiveObjectCount() const;
    // Any thread, without a lock: asked of every object a script passes.
    bool IsLive(const ScriptObject* object) const { return live_.Contains(object); }
    // Bytes from the address to the end of the live object holding it, or
    // to the top of the script thread's stack for an address in its live
    // frames (a script's locals); -1 for any other (ScriptRuntime_BytesAfter).
    int64_t BytesAfter(const void* address) const;

    // Collect before every managed allocation. Starts as the environment says
    // (ORRERY_GC_STRESS); tests may switch it.
    void SetCollectBeforeEveryAllocation(bool on) { collectBeforeEveryAllocation_ = on; }
    bool CollectsBeforeEveryAllocation() const { return collectBeforeEveryAllocation_; }
    static bool StressRequestedByEnvironment();
    // Byte pattern of a collected object's memory.
    static constexpr unsigned char kCollectedFill = 0xDB;
    // True when the object's memory is that of a collected object (poisoned
    // under AddressSanitizer, the fill pattern otherwise). Reads nothing that a
    // sanitizer would object to.
    bool ReadsAsCollected(const ScriptObject* object) const;

    // Write-barrier record, for tests. Engine threads other than the
    // runtime's store through the barrier too, so the log is read as a copy.
    struct BarrierStore {
        ScriptObject* owner;
        void* slot;
        ScriptObject* value;
    };
    std::vector<BarrierStore> BarrierLog() const;
    void ClearBarrierLog();
    void SetBarrierRecording(bool on);
    // Reference slots of live managed objects and statics whose value did not
    // arrive through the barrier: each one is a store the collector may miss.
    std::vector<void*> UnbarrieredReferenceSlots() const;
    uint32_t ContextRequests() const { return contextRequests_; }

    int32_t option() const { return option_; }
    // The text of the last call with a text record.
    const std::string& lastCallText() const { return lastCallText_; }

    // The exception in flight stays rooted from the raise until the runtime
    // catches it: destructors that run on the way out may allocate. Code that
    // catches a raised error itself, outside a call the runtime made, hands it
    // back here, or it stays rooted for the runtime's whole life.
    ScriptObject* Caught(const ScriptUnwind& unwind);

private:
    struct FrameRoots {
        FrameRoots(StandInRuntime& runtime, std::initializer_list<ScriptObject*> roots);
        ~FrameRoots();
        StandInRuntime& runtime;
        size_t mark;
    };
    template <class T>
    static ScriptObject* ToRoot(T value) {
        if constexpr (std::is_same_v<T, ScriptObject*>) {
            return value;
        } else {
            return nullptr;
        }
    }

    // The word a script's call passes for one argument of the given kind.
    template <class T>
    uint64_t ToWord(BindingArgKind kind, const T& value) {
        if constexpr (std::is_same_v<T, ScriptObject*> || std::is_same_v<T, std::nullptr_t>) {
            return reinterpret_cast<uintptr_t>(static_cast<ScriptObject*>(value));
        } else if constexpr (binding_detail::IsEngineObjectPointer<T>()) {
            // A native object the test holds: the script's object for it.
            if (kind != BindingArgKind::EngineObject) return reinterpret_cast<uintptr_t>(value);
            ScriptObject* wrapper = nullptr;
            NativeToManagedObject(&wrapper,
                                  const_cast<EngineObject*>(static_cast<const EngineObject*>(value)));
            return reinterpret_cast<uintptr_t>(wrapper);
        } else if constexpr (std::is_pointer_v<T>) {
            return reinterpret_cast<uintptr_t>(value);
        } else if constexpr (std::is_same_v<T, float>) {
            return std::bit_cast<uint32_t>(value);
        } else if constexpr (std::is_same_v<T, double>) {
            return std::bit_cast<uint64_t>(value);
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<uint64_t>(static_cast<int64_t>(static_cast<std::underlying_type_t<T>>(value)));
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<uint64_t>(static_cast<int64_t>(value));
        } else {
            // A record passed by value travels as its address.
            return reinterpret_cast<uintptr_t>(&value);
        }
    }
    template <class R, size_t... I, class... Args>
    ScriptCallResult<R> CallThroughSite(ScriptCallSite site, std::index_sequence<I...>,
                                        const Args&... arguments) {
        const BindingSignature& signature = *site.entry->signature;
        ScriptCallResult<R> result;
        if (signature.argumentCount != sizeof...(Args)) {
            result.exception = SignatureMismatch(*site.entry);
            return result;
        }
        const uint64_t words[sizeof...(Args) + 1] = {ToWord(signature.kinds[I], arguments)..., 0};
        // The result as the entry point returns it, then as much of it as R holds.
        std::vector<unsigned char> returned(signature.resultSize);
        const ScriptCallResult<void> called =
            Call(site, std::span<const uint64_t>(words, sizeof...(Args)),
                 returned.empty() ? nullptr : returned.data(), signature.resultSize);
        result.exception = called.exception;
        if constexpr (!std::is_void_v<R>) {
            static_assert(std::is_trivially_copyable_v<R>, "a call returns a plain value");
            if (called.exception == nullptr && !returned.empty())
                std::memcpy(&result.value, returned.data(), std::min(sizeof(R), returned.size()));
        }
        return result;
    }

    static void InstallTable();
    static void Barrier(ScriptObject* owner, void* slot, ScriptObject* value);
    void Store(ScriptObject** slot, ScriptObject* value);
    ScriptObject* Allocate(ScriptClass* klass, size_t bytes);
    ScriptClass* NewClass(std::string_view image, std::string_view nameSpace, std::string_view name);
    ScriptField* AttachField(ScriptClass* klass, std::string_view name, ScriptClass* type, bool isStatic,
                             uint32_t offset);
    void ForEachReferenceSlot(ScriptObject* object, const auto& visit) const;
    static void ForEachValueReferenceSlot(char* value, const ScriptClass* valueType, const auto& visit);
    static bool HoldsReferences(const ScriptClass* valueType);
    void ForEachStaticReferenceSlot(const auto& visit) const;
    bool IsEntity(const void* pointer) const;
    bool OnLiveStack(const void* slot, const void* frame) const;
    int64_t StackBytesAfter(const void* address) const;
    bool IsStaticReferenceSlot(const void* slot) const;
    bool IsObjectReferenceSlot(const void* slot) const;
    bool IsCollectorSlot(const void* slot, const void* frame) const;
    ScriptClass* ExceptionClassNamed(std::string_view nameSpace, std::string_view name) const;
    void Release(ScriptObject* object, size_t bytes);

    friend struct StandInRuntimeTable;

    std::vector<std::unique_ptr<ScriptClass>> classes_;
    // The classes of each name, in definition order: bindings look classes up
    // by name on every checked argument.
    std::unordered_map<std::string, std::vector<ScriptClass*>> classesByName_;
    std::unordered_set<const void*> entities_;
    // Live objects by address, with their allocated size, so a slot address can
    // be traced to the object holding it. Engine threads allocate too, and ask
    // about addresses while others do: the map is read and written under
    // objectsMutex_, and the same addresses are kept in live_, which answers
    // whether an address is a live object without the lock.
    mutable std::mutex objectsMutex_;
    std::map<ScriptObject*, size_t> objects_;
    LiveObjectSet live_;
    // Collected objects kept filled and poisoned until the quarantine is full.
    std::deque<std::pair<ScriptObject*, size_t>> quarantine_;
    size_t quarantineBytes_ = 0;
    std::unordered_map<void*, ScriptObject*> reflectionObjects_;
    std::unordered_map<std::string, void*> internalCalls_;
    ManagedHandlePool handlePool_;
    std::vector<ScriptObject*> handles_;  // by handle index; null when free
    std::vector<ScriptObject**> roots_;
    std::vector<ScriptObject*> kept_;
    std::vector<ScriptObject*> unwinding_;
    // Barriered slots on the runtime thread's stack, with the value stored.
    std::unordered_map<void*, ScriptObject*> stackSlots_;
    const char* stackLow_ = nullptr;
    const char* stackHigh_ = nullptr;
    bool collectBeforeEveryAllocation_ = false;
    bool collecting_ = false;
    ScriptClass* lastAllocatedClass_ = nullptr;  // for the heap census's current entry; under objectsMutex_
    std::vector<ScriptObject*> frameRoots_;
    // The barrier's records (the log, the last store per slot and the stack
    // slots): any thread may store through the barrier.
    mutable std::mutex barrierMutex_;
    std::vector<BarrierStore> barrierLog_;
    std::unordered_map<void*, ScriptObject*> lastStore_;
    bool recordBarrier_ = true;
    uint32_t contextRequests_ = 0;
    int32_t option_ = 0;
    std::string lastCallText_;
    ScriptContext context_{1};
    ScriptBuiltinClassTable builtins_{};

    ScriptClass* objectClass_ = nullptr;
    ScriptClass* valueTypeClass_ = nullptr;
    ScriptClass* stringClass_ = nullptr;
    ScriptClass* arrayBaseClass_ = nullptr;
    ScriptClass* int32Class_ = nullptr;
    ScriptClass* int16Class_ = nullptr;
    ScriptClass* byteClass_ = nullptr;
    ScriptClass* singleClass_ = nullptr;
    ScriptClass* int64Class_ = nullptr;
    ScriptClass* intPtrClass_ = nullptr;
    ScriptClass* exceptionClass_ = nullptr;
    ScriptClass* typeClass_ = nullptr;
    ScriptClass* fieldInfoClass_ = nullptr;
    ScriptClass* methodInfoClass_ = nullptr;
    ScriptClass* listClass_ = nullptr;
    ScriptClass* engineObjectClass_ = nullptr;
    ScriptField* exceptionMessage_ = nullptr;
    ScriptObject* emptyString_ = nullptr;
};

}  // namespace orrery
