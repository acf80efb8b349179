/*
 * Runs a small managed runtime inside the process: classes and fields are plain records, objects
 * are zeroed blocks tracked by address, and a mark-and-sweep collector frees what no root reaches.
 * The constructor defines the built-in classes, then fills the global function table, whose
 * entries reach the one installed instance through g_current. Call runs native bindings, roots
 * their object arguments and turns a ScriptUnwind thrown by Raise into an exception in the result.
 * Collected blocks are filled and quarantined before the allocator gets them back. Where
 * objectsMutex_ and barrierMutex_ are both held, objectsMutex_ is taken first.
 */
#include "scripting/runtime/script_runtime.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <tuple>

#include "core/memory/memory_label.h"
#include "objects/identity/held_objects.h"
#include "scripting/binding_table.h"
#include "scripting/native_object_wrapper.h"
#include "scripting/runtime_service.h"
#include "scripting/utf16_text.h"
#include "services/names/entry_points.h"
#include "services/logging/log_report.h"

#if defined(ORRERY_RUNTIME_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace orrery {
namespace {

// The single installed runtime. The constructor sets it before it defines any class, since the
// table entries and Barrier reach the instance through it, and the destructor clears it last.
StandInRuntime* g_current = nullptr;

constexpr size_t kStringLengthOffset = 16;
// Characters follow the 4-byte length directly: 16 + 4 = 20. StringLengthWord and StringChars are
// built on these two offsets, and NewString sizes its block from this one.
constexpr size_t kStringCharsOffset = 20;
// Bit 0 of runtimeWord, set only while Collect runs. Arrays keep their element count in bits 32 to
// 63 of the same word, so marking leaves the count intact.
constexpr uint64_t kMarkBit = 1;
// Largest object the stand-in hands out; a request above it is raised as an
// out-of-memory error, as a real runtime would.
constexpr size_t kMaxObjectBytes = size_t{1} << 31;
// Bytes of collected objects held back from the allocator, so that a use
// after collection meets the fill pattern (or the poison) rather than a new
// object. Beyond it the oldest go back first.
constexpr size_t kQuarantineBytes = size_t{64} << 20;

void Poison(void* memory, size_t bytes) {
    // The fill goes first: once the region is poisoned, AddressSanitizer would report this memset.
    std::memset(memory, StandInRuntime::kCollectedFill, bytes);
#if defined(ORRERY_RUNTIME_ASAN)
    __asan_poison_memory_region(memory, bytes);
#endif
}

// Lifts what Poison set. The eviction loop in Release, ServiceFlush and the destructor each call
// it before std::free. Without AddressSanitizer the body is empty, hence the maybe_unused
// parameters.
void Unpoison([[maybe_unused]] void* memory, [[maybe_unused]] size_t bytes) {
#if defined(ORRERY_RUNTIME_ASAN)
    __asan_unpoison_memory_region(memory, bytes);
#endif
}

// A stack slot whose variable went out of scope is poisoned under
// AddressSanitizer; such a slot is dead and must not be read.
bool SlotReadable([[maybe_unused]] const void* slot) {
#if defined(ORRERY_RUNTIME_ASAN)
    // __asan_region_is_poisoned returns the first poisoned address in the range, or null when the
    // whole pointer-sized slot may be read.
    return __asan_region_is_poisoned(const_cast<void*>(slot), sizeof(void*)) == nullptr;
#else
    return true;
#endif
}

// The exception classes the runtime defines, each under its proper base
// (listed before it). The bridge may ask for any of them by name.
struct ExceptionClassDef {
    const char* name;
    const char* base;
};
// The constructor walks this table from the top and looks up each base with FindClass. A base
// placed after its subclass would come back null, and the subclass would be defined without a
// parent, outside the Exception chain.
constexpr ExceptionClassDef kExceptionClasses[] = {
    {"SystemException", "Exception"},
    {"ArgumentException", "SystemException"},
    {"ArgumentNullException", "ArgumentException"},
    {"ArgumentOutOfRangeException", "ArgumentException"},
    {"ArithmeticException", "SystemException"},
    {"OverflowException", "ArithmeticException"},
    {"IndexOutOfRangeException", "SystemException"},
    {"InvalidOperationException", "SystemException"},
    {"NullReferenceException", "SystemException"},
    {"OutOfMemoryException", "SystemException"},
    {"MemberAccessException", "SystemException"},
    {"MissingMemberException", "MemberAccessException"},
    {"MissingMethodException", "MissingMemberException"},
    {"TypeLoadException", "SystemException"},
    {"NotSupportedException", "SystemException"},
};

// Works only for powers of two, as the mask clears the low bits. AlignUp(17, 8) is (17 + 7) & ~7 =
// 24; a value already aligned, such as 24, stays 24.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

int32_t& StringLengthWord(const ScriptObject* string) {
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(const_cast<ScriptObject*>(string)) +
                                       kStringLengthOffset);
}
char16_t* StringChars(const ScriptObject* string) {
    return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(const_cast<ScriptObject*>(string)) +
                                       kStringCharsOffset);
}

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequences. False on the first fault.
bool DecodeUtf8Strict(std::string_view bytes, std::u16string& out) {
    out.clear();
    // One input byte yields at most one UTF-16 unit (a four-byte sequence gives a surrogate pair,
    // two units), so this reserve covers the whole result.
    out.reserve(bytes.size());
    size_t i = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    while (i < n) {
        const uint32_t lead = p[i];
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
            ++i;
            continue;
        }
        size_t extra;
        uint32_t cp;
        // Smallest code point that needs this sequence length. The bytes C1 BF decode to 0x7F,
        // below the two-byte minimum of 0x80, so the overlong form is refused once it is decoded.
        uint32_t minimum;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // The sequence needs the lead byte plus extra more. With two bytes left and extra = 2, the
        // test 2 <= 2 refuses it, so p[i + k] below does not read past the end.
        if (n - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const uint32_t b = p[i + k];
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp > 0xFFFF) {
            // Splits the code point into a surrogate pair. U+1F600 becomes 0xF600; its upper bits
            // are 0x3D, giving 0xD83D, and its lower ten are 0x200, giving 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += extra + 1;
    }
    return true;
}

// Lenient UTF-8 for the runtime's own texts: a faulty byte becomes U+FFFD.
std::u16string DecodeUtf8Lenient(std::string_view bytes) {
    std::u16string out;
    std::u16string piece;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t len = 1;
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if ((lead & 0xE0) == 0xC0)
            len = 2;
        else if ((lead & 0xF0) == 0xE0)
            len = 3;
        else if ((lead & 0xF8) == 0xF0)
            len = 4;
        // A sequence cut off by the end of the text is tried with the bytes that remain; the
        // strict decoder refuses it and the loop replaces one byte.
        len = std::min(len, bytes.size() - i);
        if (DecodeUtf8Strict(bytes.substr(i, len), piece)) {
            out += piece;
            i += len;
        } else {
            // Only one byte is skipped, so decoding picks up again at the next possible lead. E2
            // 82 41 gives U+FFFD for E2, U+FFFD for the stray 82, then the letter A.
            out.push_back(u'\uFFFD');
            ++i;
        }
    }
    return out;
}

// Encodes one code point without checking it; StringUtf8 joins or replaces surrogates before it
// calls. U+20AC takes the three-byte branch: 0xE0 | 0x02, 0x80 | 0x02 and 0x80 | 0x2C, which is E2
// 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The table the runtime fills. Each entry forwards to the installed runtime.

struct StandInRuntimeTable {
    // Dereferences g_current unchecked, so the entries may run only while a runtime is installed.
    static StandInRuntime& R() { return *g_current; }

    static void* HandleFromObject(uintptr_t handleWord) {
        // The word is looked up among the known entity addresses and is not dereferenced, so any
        // integer may be passed; one that names no class, field or method gives null.
        void* entity = reinterpret_cast<void*>(handleWord);
        return R().IsEntity(entity) ? entity : nullptr;
    }
    static ScriptObject* NewStringCStr(const char* text) {
        // A null text makes an empty string, and malformed bytes are replaced rather than refused,
        // so bad input still yields a string here.
        return R().NewString(
            DecodeUtf8Lenient(text == nullptr ? std::string_view{} : std::string_view{text}));
    }
    static ScriptObject* NewStringUtf8(ScriptContext*, const char* text, int32_t byteLength) {
        // Unlike NewStringCStr, this entry reports bad input: a null text, a negative length and
        // malformed UTF-8 each give null. The length is in bytes and no terminator is looked for,
        // so embedded zero bytes are kept.
        if (text == nullptr || byteLength < 0) return nullptr;
        return R().NewStringFromUtf8(std::string_view(text, static_cast<size_t>(byteLength)));
    }
    static ScriptObject* EmptyString(ScriptContext*) { return R().emptyString_; }
    static const char16_t* StringChars(ScriptObject* string) {
        // The pointer leads into the object itself, so it is good only while the string stays
        // reachable.
        return StandInRuntime::IsString(string) ? StandInRuntime::StringView(string).data() : nullptr;
    }
    static int32_t StringLength(ScriptObject* string) {
        return StandInRuntime::IsString(string)
                   ? static_cast<int32_t>(StandInRuntime::StringView(string).size())
                   : 0;
    }
    static ScriptContext* CurrentContext() {
        ++R().contextRequests_;
        return &R().context_;
    }
    static ScriptClass* HandleClass(void* handle) {
        if (!R().IsEntity(handle)) return nullptr;
        // Reads the kind from the start of the entity, which holds only while ScriptClass,
        // ScriptField and ScriptMethod each begin with their ScriptEntityKind. IsEntity has to
        // pass first, because the handle may be an arbitrary word.
        switch (*static_cast<const ScriptEntityKind*>(handle)) {
            case ScriptEntityKind::Class:
                return R().typeClass_;
            case ScriptEntityKind::Field:
                return R().fieldInfoClass_;
            case ScriptEntityKind::Method:
                return R().methodInfoClass_;
        }
        return nullptr;
    }
    static void* ObjectToNative(ScriptObject* object) {
        if (object == nullptr) return nullptr;
        ScriptClass* k = object->klass;
        // Objects of these three reflection classes carry an entity pointer in their first field,
        // written by ReflectionObject. In an object of another class the word there means
        // something else, so the answer is null.
        if (k != R().typeClass_ && k != R().fieldInfoClass_ && k != R().methodInfoClass_) return nullptr;
        return *static_cast<void**>(ScriptObject_FirstField(object));
    }
    static ScriptObject* HandleObject(ScriptContext*, void* handle, ScriptClass*) {
        return R().IsEntity(handle) ? R().ReflectionObject(handle) : nullptr;
    }
    static ScriptObject* NewArray(ScriptContext*, ScriptClass* elementClass, uint32_t length) {
        return R().NewArray(elementClass, length);
    }
    static ScriptObject* NewArray2D(ScriptContext*, ScriptClass* elementClass, uint32_t a, uint32_t b) {
        // Both lengths go into one flat block of a * b elements. The array class records the rank;
        // the separate lengths are not stored.
        return R().NewArrayRank(elementClass, {a, b});
    }
    static ScriptObject* NewArray3D(ScriptContext*, ScriptClass* elementClass, uint32_t a, uint32_t b,
                                    uint32_t c) {
        return R().NewArrayRank(elementClass, {a, b, c});
    }
    static uint32_t ArrayCapacity(ScriptObject* array) { return StandInRuntime::ArrayCapacity(array); }
    static ScriptClass* ArrayElementClass(ScriptObject* array) {
        if (array == nullptr || array->klass->kind != ScriptTypeKind::Array) return nullptr;
        return array->klass->elementClass;
    }
    static uint32_t ArrayElementSize(ScriptObject* array) {
        ScriptClass* element = ArrayElementClass(array);
        return element == nullptr ? 0 : element->SlotSize();
    }
    static ScriptObject* NewObject(ScriptContext*, ScriptClass* klass) { return R().NewObject(klass); }
    static ScriptClass* ObjectClass(ScriptObject* object) {
        return object == nullptr ? nullptr : object->klass;
    }
    static bool ClassIsSubclassOf(ScriptClass* klass, ScriptClass* parent) {
        return StandInRuntime::IsSubclassOf(klass, parent);
    }
    static ScriptClass* ClassFromName(const char* image, const char* nameSpace, const char* name) {
        return R().FindClass(image, nameSpace, name);
    }
    static ScriptField* FindField(ScriptClass* klass, const char* name) {
        return name == nullptr ? nullptr : R().FindField(klass, name);
    }
    static uint32_t FieldOffset(ScriptField* field) { return field->offset; }
    static ScriptClass* FieldParent(ScriptField* field) { return field->parent; }
    static ScriptClass* MethodClass(ScriptMethod* method) { return method->klass; }
    static ScriptObject* FieldObject(ScriptContext*, ScriptClass*, ScriptField* field) {
        return R().ReflectionObject(field);
    }
    static ScriptObject* MethodObject(ScriptContext*, ScriptMethod* method, ScriptClass*) {
        return R().ReflectionObject(method);
    }
    static ScriptObject* Invoke(ScriptMethod* method, ScriptObject* target, void** arguments,
                                ScriptObject** exceptionSlot) {
        return R().Invoke(method, target, arguments, exceptionSlot);
    }
    // The second argument is ignored. Collect marks every entry of handles_, so each handle holds
    // its object strongly.
    static ManagedHandle NewHandle(ScriptObject* object, int32_t) { return R().NewHandle(object); }
    static ScriptObject* HandleTarget(ManagedHandle handle) { return R().HandleTarget(handle); }
    static void FreeHandle(ManagedHandle handle) { R().FreeHandle(handle); }
    // One domain: a runtime handle is valid while its slot is live.
    static int32_t HandleIsValidInDomain(ManagedHandle handle) {
        // A slot's address has bit 0 clear and counts as not valid here, although HandleTarget can
        // read through one.
        if ((handle & 1) == 0) return 0;
        const std::optional<ManagedHandleId> id = ManagedHandleId_Unpack(handle);
        return id && R().handlePool_.IsValid(*id) ? 1 : 0;
    }
    static void RegisterInternalCall(const char* name, void* entryPoint) {
        R().RegisterInternalCall(name, entryPoint);
    }
    static ScriptObject* ArgumentNullException(const char* parameterName) {
        std::string message = "Value cannot be null.";
        if (parameterName != nullptr && *parameterName != '\0') {
            message += " (Parameter '";
            message += parameterName;
            message += "')";
        }
        return R().NewException("System", "ArgumentNullException", message);
    }
    static ScriptObject* NewException(const char* nameSpace, const char* name, const char* message) {
        return R().NewException(nameSpace == nullptr ? "System" : nameSpace,
                                name == nullptr ? "Exception" : name, message == nullptr ? "" : message);
    }
    static void RaiseException(ScriptObject* exception) { R().Raise(exception); }
    static ScriptClass* TypeFromValue(uintptr_t value) {
        void* entity = reinterpret_cast<void*>(value);
        return R().IsEntity(entity) && *static_cast<ScriptEntityKind*>(entity) == ScriptEntityKind::Class
                   ? static_cast<ScriptClass*>(entity)
                   : nullptr;
    }
    // The heap census: the live objects of each class, in namespace and name order.
    static std::vector<RuntimeServiceEntry> Census() {
        // Keyed by class address, an order that can change from run to run; the sort below makes
        // the result follow the names instead.
        std::map<ScriptClass*, RuntimeServiceEntry> byClass;
        std::lock_guard lock(R().objectsMutex_);
        for (const auto& [object, bytes] : R().objects_) {
            // The zero entry is inserted only for the first object of a class; later objects get
            // the existing entry back. The bytes added are the block sizes kept in objects_,
            // already rounded up to 16.
            RuntimeServiceEntry& entry = byClass.try_emplace(object->klass, RuntimeServiceEntry{object->klass, 0, 0})
                                             .first->second;
            ++entry.count;
            entry.bytes += static_cast<uint32_t>(bytes);
        }
        std::vector<RuntimeServiceEntry> entries;
        for (const auto& [klass, entry] : byClass) entries.push_back(entry);
        std::sort(entries.begin(), entries.end(), [](const RuntimeServiceEntry& a, const RuntimeServiceEntry& b) {
            return std::tie(a.type->nameSpace, a.type->name) < std::tie(b.type->nameSpace, b.type->name);
        });
        return entries;
    }
    static void ServiceEnumerate(void (*visit)(int32_t value)) {
        // Census has released objectsMutex_ by the time visit runs, so the callback may allocate
        // or collect.
        for (const RuntimeServiceEntry& entry : Census()) visit(static_cast<int32_t>(entry.count));
    }
    static void ServiceReset() { R().Collect(); }
    static void ServiceFlush() {
        StandInRuntime& runtime = R();
        for (auto& [object, bytes] : runtime.quarantine_) {
            Unpoison(object, bytes);
            std::free(object);
        }
        runtime.quarantine_.clear();
        runtime.quarantineBytes_ = 0;
    }
    static RuntimeServiceEntry ServiceCurrent() {
        ScriptClass* last = nullptr;
        {
            // The lock ends with this block because Census takes objectsMutex_ itself. The class
            // may have no live objects left by then, or none may have been allocated; the empty
            // entry after the loop is the answer in that case.
            std::lock_guard lock(R().objectsMutex_);
            last = R().lastAllocatedClass_;
        }
        for (const RuntimeServiceEntry& entry : Census())
            if (entry.type == last) return entry;
        return RuntimeServiceEntry{};
    }
    static void ServiceList(LabeledArray<RuntimeServiceEntry>* out) {
        for (const RuntimeServiceEntry& entry : Census()) LabeledArray_PushBack(*out, entry);
    }
    static RuntimeService* Service() {
        // A function-local static, so each caller gets the same pointer and it stays good after
        // the runtime is gone.
        static RuntimeService service{&ServiceEnumerate, &ServiceReset, &ServiceFlush, &ServiceCurrent, &ServiceList};
        return &service;
    }
    static uint32_t ClassInstanceSize(ScriptClass* klass) {
        if (klass == nullptr) return static_cast<uint32_t>(kScriptObjectHeaderSize);
        // instanceSize includes the header for reference classes but is the bare value's size for
        // value types, so the header is added for those: Int32 gives 4 plus
        // kScriptObjectHeaderSize.
        return klass->IsReference() ? klass->instanceSize
                                    : klass->instanceSize + static_cast<uint32_t>(kScriptObjectHeaderSize);
    }
    static ScriptMethod* MethodFromHandle(uintptr_t value) {
        void* entity = reinterpret_cast<void*>(value);
        return R().IsEntity(entity) && *static_cast<ScriptEntityKind*>(entity) == ScriptEntityKind::Method
                   ? static_cast<ScriptMethod*>(entity)
                   : nullptr;
    }
    static ScriptMethod* ClassFindMethod(ScriptClass* klass, const char* name) {
        return klass == nullptr || name == nullptr ? nullptr : R().FindMethod(klass, name);
    }
    static const char* TypeName(ScriptClass* type) { return type == nullptr ? "" : type->name.c_str(); }
    static int32_t ClassIsValueType(ScriptClass* klass) { return klass != nullptr && !klass->IsReference() ? 1 : 0; }
    // Reference 0, value 1, string 2, array 3; a null type reads as a reference.
    static int32_t TypeKind(ScriptClass* type) { return type == nullptr ? 0 : static_cast<int32_t>(type->kind); }
    // Answers the text's length plus the value (the class record's value is
    // added too), and keeps the record's text for the caller to read.
    static int32_t CallWithText(ScriptObject*, int32_t value, const ScriptTextCallRecord* record) {
        R().lastCallText_ = record != nullptr && record->text != nullptr ? record->text : "";
        // With value 10, a text of length 5 and a classValue of 3 the answer is 18; a null record
        // gives back 10.
        return record == nullptr ? value
                                 : value + static_cast<int32_t>(record->length) + record->classValue;
    }
    static uint32_t TypeSlotSize(ScriptClass* type) {
        return type == nullptr ? static_cast<uint32_t>(kScriptReferenceSize) : type->SlotSize();
    }
    static const char* MethodName(ScriptMethod* method) {
        return method == nullptr ? "" : method->name.c_str();
    }
    // A field handle is checked as the type and method handles are: a word
    // that names no field of this runtime has no name.
    static const char* FieldName(ScriptField* field) {
        return R().IsEntity(field) && *reinterpret_cast<ScriptEntityKind*>(field) == ScriptEntityKind::Field
                   ? field->name.c_str()
                   : "";
    }
    // Instance fields of the chain, the root base's first; the iterator is
    // the field handed out last.
    static ScriptField* ClassNextField(ScriptClass* klass, void** iterator) {
        // The chain is rebuilt on each call and the place found again by comparing field
        // addresses, so the iterator needs no cleanup. For a base with fields a and b and a
        // subclass with c, four calls give a, b, c and null. The iterator is then left on c, so
        // further calls keep returning null. An address that matches no field also gives null.
        std::vector<ScriptClass*> chain;
        for (ScriptClass* k = klass; k != nullptr; k = k->parent) chain.push_back(k);
        bool passed = *iterator == nullptr;
        for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
            for (const auto& field : (*k)->fields) {
                if (field->isStatic) continue;
                if (passed) {
                    *iterator = field.get();
                    return field.get();
                }
                // Becomes true at the field handed out last, so the next instance field visited is
                // returned, even when it belongs to the next class down the chain.
                passed = field.get() == *iterator;
            }
        }
        return nullptr;
    }
    static ScriptClass* FieldType(ScriptField* field) { return field == nullptr ? nullptr : field->type; }
    static ScriptClass* TypeElementClass(ScriptClass* type) {
        // Arrays of higher rank answer null here, whereas ArrayElementClass gives the element
        // class for any rank.
        return type->kind == ScriptTypeKind::Array && type->rank == 1 ? type->elementClass : nullptr;
    }
    static int64_t BytesAfter(const void* address) { return R().BytesAfter(address); }
    static void ApplyIntOption(int32_t value) { R().option_ = value; }
    static int32_t QueryOption() { return R().option_; }
};

// Fills g_scriptRuntime entry by entry, then the other globals the engine reads: the live-object
// set, the write barrier and the service accessor. The constructor calls it near its end, once the
// classes and builtins_ that the entries depend on are in place.
void StandInRuntime::InstallTable() {
    using T = StandInRuntimeTable;
    ScriptRuntimeApi& api = g_scriptRuntime;
    api.ScriptRuntime_HandleFromObject = &T::HandleFromObject;
    api.ScriptRuntime_NewStringCStr = &T::NewStringCStr;
    api.ScriptRuntime_NewStringUtf8 = &T::NewStringUtf8;
    api.ScriptRuntime_EmptyString = &T::EmptyString;
    api.ScriptRuntime_StringChars = &T::StringChars;
    api.ScriptRuntime_StringLength = &T::StringLength;
    api.ScriptRuntime_CurrentContext = &T::CurrentContext;
    api.ScriptRuntime_HandleClass = &T::HandleClass;
    api.ScriptRuntime_ObjectToNative = &T::ObjectToNative;
    api.ScriptRuntime_HandleObject = &T::HandleObject;
    api.ScriptRuntime_NewArray = &T::NewArray;
    api.ScriptRuntime_NewArray2D = &T::NewArray2D;
    api.ScriptRuntime_NewArray3D = &T::NewArray3D;
    api.ScriptRuntime_ArrayCapacity = &T::ArrayCapacity;
    api.ScriptRuntime_ArrayElementClass = &T::ArrayElementClass;
    api.ScriptRuntime_ArrayElementSize = &T::ArrayElementSize;
    api.ScriptRuntime_NewObject = &T::NewObject;
    api.ScriptRuntime_ObjectClass = &T::ObjectClass;
    api.ScriptRuntime_ClassIsSubclassOf = &T::ClassIsSubclassOf;
    api.ScriptRuntime_ClassFromName = &T::ClassFromName;
    api.ScriptRuntime_FindField = &T::FindField;
    api.ScriptRuntime_FieldOffset = &T::FieldOffset;
    api.ScriptRuntime_FieldParent = &T::FieldParent;
    api.ScriptRuntime_MethodClass = &T::MethodClass;
    api.ScriptRuntime_FieldObject = &T::FieldObject;
    api.ScriptRuntime_MethodObject = &T::MethodObject;
    api.ScriptRuntime_Invoke = &T::Invoke;
    api.ScriptRuntime_NewHandle = &T::NewHandle;
    api.ScriptRuntime_HandleTarget = &T::HandleTarget;
    api.ScriptRuntime_FreeHandle = &T::FreeHandle;
    api.ScriptRuntime_HandleIsValidInDomain = &T::HandleIsValidInDomain;
    api.ScriptRuntime_RegisterInternalCall = &T::RegisterInternalCall;
    api.ScriptRuntime_ArgumentNullException = &T::ArgumentNullException;
    api.ScriptRuntime_NewException = &T::NewException;
    api.ScriptRuntime_RaiseException = &T::RaiseException;
    api.ScriptRuntime_TypeFromValue = &T::TypeFromValue;
    api.ScriptRuntime_MethodFromHandle = &T::MethodFromHandle;
    api.ScriptRuntime_ClassInstanceSize = &T::ClassInstanceSize;
    api.ScriptRuntime_ClassFindMethod = &T::ClassFindMethod;
    api.ScriptRuntime_TypeName = &T::TypeName;
    api.ScriptRuntime_ClassIsValueType = &T::ClassIsValueType;
    api.ScriptRuntime_TypeKind = &T::TypeKind;
    api.ScriptRuntime_TypeSlotSize = &T::TypeSlotSize;
    api.ScriptRuntime_CallWithText = &T::CallWithText;
    api.ScriptRuntime_MethodName = &T::MethodName;
    api.ScriptRuntime_FieldName = &T::FieldName;
    api.ScriptRuntime_ClassNextField = &T::ClassNextField;
    api.ScriptRuntime_FieldType = &T::FieldType;
    api.ScriptRuntime_TypeElementClass = &T::TypeElementClass;
    api.ScriptRuntime_BytesAfter = &T::BytesAfter;
    // Liveness is the published set's answer, which the call path probes in
    // place; the set is published before the table names it.
    g_scriptLiveObjects = &g_current->live_;
    api.ScriptRuntime_IsLiveObject = &ScriptLiveObjects_Contains;
    api.ScriptRuntime_ApplyIntOption = &T::ApplyIntOption;
    api.ScriptRuntime_QueryOption = &T::QueryOption;
    // The two optional actions are left out: the engine must cope without them.
    api.ScriptRuntime_OptionalActionA = nullptr;
    api.ScriptRuntime_OptionalActionB = nullptr;
    // Reference stores made through this pointer reach Barrier, which is how stack slots become
    // roots. The destructor sets it back to null.
    GcWriteBarrier = &StandInRuntime::Barrier;
    g_runtimeServiceAccessor = &T::Service;
    g_runtimeServiceState = kRuntimeServiceReady;
}

// Call this after construction, since InstallTable sets the two option entries that are cleared
// here. The two action entries are already null by then and stay so. The next runtime to be
// constructed fills the option entries in again.
void StandInRuntime::LeaveOutOptionalEntries() {
    g_scriptRuntime.ScriptRuntime_ApplyIntOption = nullptr;
    g_scriptRuntime.ScriptRuntime_QueryOption = nullptr;
    g_scriptRuntime.ScriptRuntime_OptionalActionA = nullptr;
    g_scriptRuntime.ScriptRuntime_OptionalActionB = nullptr;
}

// ---------------------------------------------------------------------------

StandInRuntime::StandInRuntime() {
    if (g_current != nullptr) std::abort();  // one runtime at a time
    g_current = this;
    collectBeforeEveryAllocation_ = StressRequestedByEnvironment();

    // The creating thread is the one that runs scripts; its stack holds the
    // barriered slots that act as roots.
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* low = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
            stackLow_ = static_cast<const char*>(low);
            // One past the last byte, as pthread_attr_getstack reports the lowest address and the
            // size. The bounds are used as a half-open range everywhere below.
            stackHigh_ = stackLow_ + size;
        }
        pthread_attr_destroy(&attributes);
    }

    // The order of these definitions matters: DefineValueType takes valueTypeClass_ as the parent,
    // ArrayClassOf takes arrayBaseClass_, and AddField needs the field's type to exist with its
    // kind and size already set.
    objectClass_ = DefineClass("mscorlib", "System", "Object", nullptr);
    valueTypeClass_ = DefineClass("mscorlib", "System", "ValueType", objectClass_);
    stringClass_ = DefineClass("mscorlib", "System", "String", objectClass_);
    stringClass_->kind = ScriptTypeKind::String;
    arrayBaseClass_ = DefineClass("mscorlib", "System", "Array", objectClass_);
    int32Class_ = DefineValueType("mscorlib", "System", "Int32", 4, 4);
    int16Class_ = DefineValueType("mscorlib", "System", "Int16", 2, 2);
    byteClass_ = DefineValueType("mscorlib", "System", "Byte", 1, 1);
    singleClass_ = DefineValueType("mscorlib", "System", "Single", 4, 4);
    int64Class_ = DefineValueType("mscorlib", "System", "Int64", 8, 8);
    intPtrClass_ = DefineValueType("mscorlib", "System", "IntPtr", 8, 8);
    DefineValueType("mscorlib", "System", "Double", 8, 8);
    DefineValueType("mscorlib", "System", "Boolean", 1, 1);
    DefineValueType("mscorlib", "System", "Char", 2, 2);
    DefineValueType("mscorlib", "System", "UInt16", 2, 2);

    exceptionClass_ = DefineClass("mscorlib", "System", "Exception", objectClass_);
    // Added before any subclass is defined, because DefineClass copies the parent's instanceSize
    // at that moment. The classes from kExceptionClasses thus share one offset for _message, which
    // NewException and ExceptionMessage rely on.
    exceptionMessage_ = AddField(exceptionClass_, "_message", stringClass_);
    for (const ExceptionClassDef& def : kExceptionClasses) {
        DefineClass("mscorlib", "System", def.name, FindClass("mscorlib", "System", def.base));
    }

    typeClass_ = DefineClass("mscorlib", "System", "Type", objectClass_);
    AddField(typeClass_, "_impl", intPtrClass_);
    fieldInfoClass_ = DefineClass("mscorlib", "System.Reflection", "FieldInfo", objectClass_);
    AddField(fieldInfoClass_, "_handle", intPtrClass_);
    // The runtime field again, where the bridge reads a field object's field.
    AddField(fieldInfoClass_, "_field", intPtrClass_);
    methodInfoClass_ = DefineClass("mscorlib", "System.Reflection", "MethodInfo", objectClass_);
    AddField(methodInfoClass_, "_handle", intPtrClass_);

    // List layout read by the engine: items at 16, size at 24, version at 28.
    listClass_ = DefineClass("mscorlib", "System.Collections.Generic", "List`1", objectClass_);
    AddField(listClass_, "_items", ArrayClassOf(objectClass_));
    AddField(listClass_, "_size", int32Class_);
    AddField(listClass_, "_version", int32Class_);

    // Wrappers of engine objects keep the native pointer in their first field.
    engineObjectClass_ = DefineClass("Orrery", "Orrery", "Object", objectClass_);
    AddField(engineObjectClass_, "m_CachedPtr", intPtrClass_);
    // The engine's value types whose arrays the bindings create.
    DefineValueType("Orrery", "Orrery", "Vector2", 8, 4);

    // Made once, after stringClass_ exists. The EmptyString entry hands out this one object, and
    // Collect marks it on each run.
    emptyString_ = NewString(u"");

    builtins_.objectClass = objectClass_;
    builtins_.stringClass = stringClass_;
    builtins_.int32Class = int32Class_;
    builtins_.singleClass = singleClass_;
    builtins_.byteClass = byteClass_;
    builtins_.engineObjectClass = engineObjectClass_;
    builtins_.commandBufferClass = DefineClass("Orrery", "Orrery.Rendering", "CommandBuffer", objectClass_);
    AddField(builtins_.commandBufferClass, "m_Ptr", intPtrClass_);
    // Points at a member of this runtime, so it is good only for the runtime's lifetime; the
    // destructor resets it.
    ScriptBuiltinClasses = &builtins_;
    InstallTable();
    // Tables registered before the runtime existed are bound now.
    BindingTable_AttachRuntime();
}

StandInRuntime::~StandInRuntime() {
    // Live blocks were not poisoned, so they go straight to std::free; the quarantined ones below
    // need Unpoison first. From here on no object pointer obtained from this runtime may be
    // followed.
    for (auto& [object, bytes] : objects_) std::free(object);
    objects_.clear();
    for (auto& [object, bytes] : quarantine_) {
        Unpoison(object, bytes);
        std::free(object);
    }
    quarantine_.clear();
    // The table loses its entries before g_current is cleared, because the entries forward through
    // that pointer.
    g_scriptRuntime = ScriptRuntimeApi{};
    g_scriptLiveObjects = nullptr;
    WrapperClassMemo_Forget();
    g_runtimeServiceAccessor = nullptr;
    g_runtimeServiceState = kRuntimeServiceShutDown;
    GcWriteBarrier = nullptr;
    ScriptBuiltinClasses = nullptr;
    g_current = nullptr;
}

StandInRuntime* StandInRuntime::Current() { return g_current; }

bool StandInRuntime::StressRequestedByEnvironment() {
    const char* value = std::getenv("ORRERY_GC_STRESS");
    // Unset, empty and exactly 0 mean off. Other values turn stress on, even 00 or false.
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

ScriptClass* StandInRuntime::NewClass(std::string_view image, std::string_view nameSpace,
                                      std::string_view name) {
    auto klass = std::make_unique<ScriptClass>();
    klass->image = image;
    klass->nameSpace = nameSpace;
    klass->name = name;
    ScriptClass* raw = klass.get();
    // Registering the address in entities_ is what lets HandleFromObject and TypeFromValue accept
    // it. The record is owned through a unique_ptr, so raw stays valid when classes_ grows.
    entities_.insert(raw);
    classesByName_[raw->name].push_back(raw);
    classes_.push_back(std::move(klass));
    return raw;
}

ScriptClass* StandInRuntime::DefineClass(std::string_view image, std::string_view nameSpace,
                                         std::string_view name, ScriptClass* parent) {
    ScriptClass* klass = NewClass(image, nameSpace, name);
    klass->parent = parent;
    // A subclass starts where its parent ends, using the parent's size as it is now. Add a
    // parent's instance fields before deriving from it, or a later field and the subclass's own
    // fields would claim the same offsets.
    klass->instanceSize =
        parent != nullptr ? parent->instanceSize : static_cast<uint32_t>(kScriptObjectHeaderSize);
    return klass;
}

ScriptClass* StandInRuntime::DefineValueType(std::string_view image, std::string_view nameSpace,
                                             std::string_view name, uint32_t size, uint32_t alignment) {
    ScriptClass* klass = NewClass(image, nameSpace, name);
    klass->parent = valueTypeClass_;
    klass->kind = ScriptTypeKind::Value;
    // No header is included: this is the size of the bare value as it lies in a field or an array
    // slot.
    klass->instanceSize = size;
    klass->valueAlignment = alignment;
    return klass;
}

ScriptField* StandInRuntime::AttachField(ScriptClass* klass, std::string_view name, ScriptClass* type,
                                         bool isStatic, uint32_t offset) {
    auto field = std::make_unique<ScriptField>();
    field->name = name;
    field->parent = klass;
    field->type = type;
    field->isStatic = isStatic;
    field->offset = offset;
    ScriptField* raw = field.get();
    entities_.insert(raw);
    klass->fields.push_back(std::move(field));
    return raw;
}

ScriptField* StandInRuntime::AddField(ScriptClass* klass, std::string_view name, ScriptClass* type) {
    const uint32_t alignment = type->IsReference() ? 8 : type->valueAlignment;
    // Fields are laid out in the order of the calls, each at the next offset that suits its
    // alignment. With 17 bytes used, a reference lands at 24 and instanceSize becomes 32; an Int32
    // would land at 20 and make it 24. Objects already allocated keep their old size, so fields
    // belong before the first NewObject.
    const auto offset = static_cast<uint32_t>(AlignUp(klass->instanceSize, alignment));
    klass->instanceSize = offset + type->SlotSize();
    return AttachField(klass, name, type, false, offset);
}

ScriptField* StandInRuntime::AddStaticField(ScriptClass* klass, std::string_view name, ScriptClass* type) {
    const auto offset = static_cast<uint32_t>(klass->statics.size() * 8);
    // Statics live in 8-byte words and each field starts on a fresh one: 4 bytes take (4 + 7) / 8
    // = 1 word, 12 bytes take 2. The resize can move the storage, so an address from StaticSlot is
    // good only until the next static field is added to the class.
    klass->statics.resize(klass->statics.size() + (type->SlotSize() + 7) / 8, 0);
    return AttachField(klass, name, type, true, offset);
}

ScriptField* StandInRuntime::AddFieldAt(ScriptClass* valueType, std::string_view name, ScriptClass* type,
                                        uint32_t offset) {
    // A field outside the value would have the collector read past it.
    if (valueType->kind != ScriptTypeKind::Value || offset + type->SlotSize() > valueType->instanceSize)
        std::abort();
    return AttachField(valueType, name, type, false, offset);
}

void* StandInRuntime::StaticSlot(const ScriptField* field) {
    return reinterpret_cast<char*>(field->parent->statics.data()) + field->offset;
}

ScriptMethod* StandInRuntime::AddMethod(ScriptClass* klass, std::string_view name,
                                        ScriptMethodCallback callback) {
    auto method = std::make_unique<ScriptMethod>();
    method->name = name;
    method->klass = klass;
    method->callback = callback;
    ScriptMethod* raw = method.get();
    entities_.insert(raw);
    klass->methods.push_back(std::move(method));
    return raw;
}

ScriptMethod* StandInRuntime::FindMethod(ScriptClass* klass, std::string_view name) const {
    // Looks in the class first and then in its parents, so a subclass's method hides one of the
    // same name above it. Parameters play no part: the first match by name is returned.
    for (ScriptClass* k = klass; k != nullptr; k = k->parent) {
        for (auto& method : k->methods) {
            if (method->name == name) return method.get();
        }
    }
    return nullptr;
}

ScriptField* StandInRuntime::FindField(ScriptClass* klass, std::string_view name) const {
    // Finds static and instance fields alike, the nearest class first. A caller has to look at
    // isStatic before using the offset, which counts from the statics storage in one case and from
    // the object in the other.
    for (ScriptClass* k = klass; k != nullptr; k = k->parent) {
        for (auto& field : k->fields) {
            if (field->name == name) return field.get();
        }
    }
    return nullptr;
}

ScriptClass* StandInRuntime::FindClass(const char* image, const char* nameSpace, const char* name) const {
    if (name == nullptr) return nullptr;
    const auto named = classesByName_.find(name);
    if (named == classesByName_.end()) return nullptr;
    // A null namespace matches any, and so does a null or empty image; ExceptionClassNamed uses
    // the latter. If several classes fit, the one defined first is returned.
    for (ScriptClass* klass : named->second) {
        // Array classes share this name index but are reached through ArrayClassOf, so a lookup by
        // name passes over them.
        if (klass->kind == ScriptTypeKind::Array) continue;
        if (nameSpace != nullptr && klass->nameSpace != nameSpace) continue;
        if (image != nullptr && *image != '\0' && klass->image != image) continue;
        return klass;
    }
    return nullptr;
}

ScriptClass* StandInRuntime::ArrayClassOf(ScriptClass* element, uint32_t rank) {
    // There is one class per element and rank, cached on the element, so array classes can be
    // compared by pointer. Int32 with rank 2 is named Int32[,]. The rank must be at least 1, as
    // rank - 1 counts the commas.
    auto found = element->arrayClasses.find(rank);
    if (found != element->arrayClasses.end()) return found->second;
    std::string name = element->name + "[";
    name.append(rank - 1, ',');
    name += "]";
    ScriptClass* klass = NewClass(element->image, element->nameSpace, name);
    klass->parent = arrayBaseClass_;
    klass->kind = ScriptTypeKind::Array;
    klass->elementClass = element;
    klass->rank = rank;
    klass->instanceSize = static_cast<uint32_t>(kScriptArrayDataOffset);
    element->arrayClasses.emplace(rank, klass);
    return klass;
}

bool StandInRuntime::IsSubclassOf(const ScriptClass* klass, const ScriptClass* parent) {
    if (parent == nullptr) return false;
    // A class counts as a subclass of itself, which is what lets ExceptionClassNamed accept
    // System.Exception.
    for (const ScriptClass* k = klass; k != nullptr; k = k->parent) {
        if (k == parent) return true;
    }
    return false;
}

bool StandInRuntime::IsEntity(const void* pointer) const { return entities_.count(pointer) != 0; }

// ---------------------------------------------------------------------------

ScriptObject* StandInRuntime::Allocate(ScriptClass* klass, size_t bytes) {
    // Raise throws, so nothing below runs for an oversized request. Building the exception comes
    // back into Allocate, but with small sizes that pass this check.
    if (bytes > kMaxObjectBytes)
        Raise(NewException("System", "OutOfMemoryException", "Array dimensions exceeded supported range."));
    // Collects before the new block exists, so the sweep cannot take it. Objects a caller needs
    // after an allocation must already be reachable from a root, such as FrameRoots, a handle or a
    // barriered stack slot. Testing collecting_ keeps one collection from starting another.
    if (collectBeforeEveryAllocation_ && !collecting_) Collect();
    // aligned_alloc wants a size that is a multiple of the alignment. The rounded size is also
    // what objects_ records: a 30-byte request becomes 32.
    const size_t size = AlignUp(std::max(bytes, sizeof(ScriptObject)), 16);
    auto* object = static_cast<ScriptObject*>(std::aligned_alloc(16, size));
    if (object == nullptr) Raise(NewException("System", "OutOfMemoryException", "Out of memory."));
    // Zeroed memory reads as null references, so the collector can visit the object before its
    // creator has filled it.
    std::memset(object, 0, size);
    object->klass = klass;
    {
        std::lock_guard lock(objectsMutex_);
        // The map and the live set change under one lock, so a collection finds the object in both
        // or in neither.
        objects_.emplace(object, size);
        live_.Insert(object);
        lastAllocatedClass_ = klass;
    }
    return object;
}

ScriptObject* StandInRuntime::NewObject(ScriptClass* klass) {
    // Arrays, strings and value types are refused with null, since instanceSize alone does not
    // give the size of their blocks.
    if (klass == nullptr || klass->kind != ScriptTypeKind::Reference) return nullptr;
    return Allocate(klass, klass->instanceSize);
}

ScriptObject* StandInRuntime::NewString(std::u16string_view text) {
    // Two bytes per unit plus one unit for the terminator: three characters need 20 + 8 = 28
    // bytes, rounded up to 32. The terminator itself comes from Allocate's zero fill.
    ScriptObject* string = Allocate(stringClass_, kStringCharsOffset + 2 * (text.size() + 1));
    StringLengthWord(string) = static_cast<int32_t>(text.size());
    std::memcpy(StringChars(string), text.data(), 2 * text.size());
    return string;
}

ScriptObject* StandInRuntime::NewStringFromUtf8(std::string_view bytes) {
    std::u16string units;
    // Malformed input gives null and raises nothing, so the caller has to test the result.
    if (!DecodeUtf8Strict(bytes, units)) return nullptr;
    return NewString(units);
}

ScriptObject* StandInRuntime::NewArray(ScriptClass* elementClass, uint32_t length) {
    return NewArrayRank(elementClass, {length});
}

ScriptObject* StandInRuntime::NewArrayRank(ScriptClass* elementClass,
                                           std::initializer_list<uint32_t> lengths) {
    if (elementClass == nullptr) return nullptr;
    uint64_t count = 1;
    for (uint32_t length : lengths) {
        count *= length;
        // Tested after each factor, so count stays below 2^31 before the next multiplication and
        // the 64-bit product cannot overflow. 65536 by 32768 is 2^31, one above the limit, and
        // raises. A count that passes can still be too many bytes, which Allocate refuses.
        if (count > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            Raise(NewException("System", "OverflowException", "Array dimensions exceeded supported range."));
        }
    }
    ScriptClass* klass = ArrayClassOf(elementClass, static_cast<uint32_t>(lengths.size()));
    const uint64_t bytes = kScriptArrayDataOffset + count * elementClass->SlotSize();
    ScriptObject* array = Allocate(klass, static_cast<size_t>(bytes));
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(array) + kScriptArrayLengthOffset) =
        static_cast<int32_t>(count);
    // The count is held twice: in the length field written above and in the high half of
    // runtimeWord, which is the one ArrayCapacity and the collector's walk read.
    array->runtimeWord |= count << 32;
    return array;
}

bool StandInRuntime::DecodeUtf8(std::string_view bytes, std::u16string& out) {
    return DecodeUtf8Strict(bytes, out);
}

bool StandInRuntime::IsString(const ScriptObject* object) {
    return object != nullptr && object->klass->kind == ScriptTypeKind::String;
}

std::u16string_view StandInRuntime::StringView(const ScriptObject* string) {
    return {StringChars(string), static_cast<size_t>(StringLengthWord(string))};
}

std::string StandInRuntime::StringUtf8(const ScriptObject* string) {
    std::string out;
    if (!IsString(string)) return out;
    std::u16string_view units = StringView(string);
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t cp = units[i];
        // A high surrogate followed by a low one is a single code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600. A surrogate without its partner becomes U+FFFD, so the
        // output stays valid UTF-8.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

uint32_t StandInRuntime::ArrayCapacity(const ScriptObject* array) {
    if (array == nullptr || array->klass->kind != ScriptTypeKind::Array) return 0;
    return static_cast<uint32_t>(array->runtimeWord >> 32);
}

ScriptClass* StandInRuntime::ExceptionClassNamed(std::string_view nameSpace, std::string_view name) const {
    const std::string ns(nameSpace);
    const std::string n(name);
    ScriptClass* klass = FindClass(nullptr, ns.c_str(), n.c_str());
    return klass != nullptr && IsSubclassOf(klass, exceptionClass_) ? klass : nullptr;
}

ScriptObject* StandInRuntime::NewException(std::string_view nameSpace, std::string_view name,
                                           std::string_view message) {
    ScriptClass* klass = ExceptionClassNamed(nameSpace, name);
    std::string text(message);
    if (klass == nullptr) {
        // Making the class up would give it a base of our guessing, and a catch
        // by base would then take or miss it by accident. The caller asked for a
        // class this runtime does not have: say so.
        std::string full(nameSpace);
        if (!full.empty()) full += '.';
        full += name;
        const std::string report = "The managed runtime has no exception class '" + full + "'.";
        LogReport_Simple(report.c_str(), __FILE__, __LINE__);
        // This class has to stay in kExceptionClasses. Unknown names all end up here, and without
        // it klass would be null and NewObject would return no object to hold the message.
        klass = ExceptionClassNamed("System", "TypeLoadException");
        text = "Could not load type '" + full + "' from assembly 'mscorlib'.";
    }
    ScriptObject* exception = NewObject(klass);
    // The NewString below may collect, and so far only a local variable holds the new exception,
    // so it is rooted until the function returns.
    FrameRoots keep(*this, {exception});
    ScriptObject* messageString = NewString(DecodeUtf8Lenient(text));
    // Stored through the barrier: with recording on, UnbarrieredReferenceSlots would report a
    // plain assignment here.
    Store(&Field<ScriptObject*>(exception, exceptionMessage_), messageString);
    return exception;
}

std::string StandInRuntime::ExceptionMessage(const ScriptObject* exception) {
    // The offset of _message comes from the installed runtime, so without one the text cannot be
    // found and the result is empty.
    if (exception == nullptr || g_current == nullptr) return {};
    return StringUtf8(
        Field<ScriptObject*>(const_cast<ScriptObject*>(exception), g_current->exceptionMessage_));
}

std::string StandInRuntime::ClassName(const ScriptClass* klass) {
    if (klass == nullptr) return {};
    return klass->nameSpace.empty() ? klass->name : klass->nameSpace + "." + klass->name;
}

ScriptObject* StandInRuntime::ReflectionObject(void* entity) {
    // Each entity has one reflection object, so a repeated request gives the same reference.
    // Collect marks every object in the map, which keeps them alive as long as the runtime.
    // ObjectToNative reads back the pointer stored below.
    auto found = reflectionObjects_.find(entity);
    if (found != reflectionObjects_.end()) return found->second;
    ScriptClass* klass = StandInRuntimeTable::HandleClass(entity);
    ScriptObject* object = NewObject(klass);
    *static_cast<void**>(ScriptObject_FirstField(object)) = entity;
    // Of the three classes only FieldInfo has a second pointer field; for the other two this write
    // would go past their declared fields.
    if (klass == fieldInfoClass_) {
        *reinterpret_cast<void**>(static_cast<char*>(ScriptObject_FirstField(object)) +
                                  kScriptReferenceSize) = entity;
    }
    reflectionObjects_.emplace(entity, object);
    return object;
}

// ---------------------------------------------------------------------------

void StandInRuntime::RegisterInternalCall(const char* name, void* entryPoint) {
    if (name == nullptr) return;
    internalCalls_[name] = entryPoint;
}

void* StandInRuntime::FindInternalCall(const char* name) const {
    if (name == nullptr) return nullptr;
    auto found = internalCalls_.find(name);
    // A name in internalCalls_ wins over EntryPoints_Find. If it was registered with a null entry
    // point, that null is the answer and the second lookup does not happen.
    if (found != internalCalls_.end()) return found->second;
    return EntryPoints_Find(name);
}

ScriptCallSite StandInRuntime::BindCall(const char* name) const {
    const BindingEntry* entry = BindingTable_FindRegistered(name);
    // The signature describes entry->function. If the name has been registered again with another
    // function, FindInternalCall gives a different address and the site comes back empty, so the
    // signature is not applied to that other function.
    if (entry == nullptr || entry->signature == nullptr || FindInternalCall(name) != entry->function) return {};
    return {entry};
}

ScriptCallResult<void> StandInRuntime::CallByName(const char* name, std::span<const uint64_t> arguments,
                                                  void* result, size_t resultSize) {
    const ScriptCallSite site = BindCall(name);
    // Call dereferences site.entry without a test, so whoever uses BindCall has to catch an empty
    // site first, as is done here.
    if (site.entry == nullptr) {
        ScriptCallResult<void> outcome;
        outcome.exception = NewException("System", "MissingMethodException", name != nullptr ? name : "");
        return outcome;
    }
    return Call(site, arguments, result, resultSize);
}

ScriptCallResult<void> StandInRuntime::Call(ScriptCallSite site, std::span<const uint64_t> arguments, void* result,
                                            size_t resultSize) {
    ScriptCallResult<void> outcome;
    const BindingEntry& entry = *site.entry;
    const BindingSignature& signature = *entry.signature;
    // Arguments are raw 64-bit words, so their number can be checked here but not their types. The
    // result size is compared only when the caller gives a place for the result; a null result
    // means it is not wanted.
    if (arguments.size() != signature.argumentCount ||
        (result != nullptr && resultSize != signature.resultSize)) [[unlikely]] {
        outcome.exception = SignatureMismatch(entry);
        return outcome;
    }
    // Managed arguments (and the wrappers that stand for engine objects) live
    // in the caller's frame for the call's length.
    FrameRoots frame(*this, {});
    // The arguments are pushed straight onto frameRoots_. The destructor of frame cuts the list
    // back to its length from before the loop, so they all go when Call ends, even if something
    // throws.
    for (uint32_t i = 0; i < signature.argumentCount; ++i) {
        const BindingArgKind kind = signature.kinds[i];
        if ((kind == BindingArgKind::ManagedObject || kind == BindingArgKind::EngineObject) && arguments[i] != 0)
            frameRoots_.push_back(reinterpret_cast<ScriptObject*>(static_cast<uintptr_t>(arguments[i])));
    }
    // Starts as Called so that, when the binding throws, the status tests below leave the caught
    // exception in place.
    BindingCallStatus status = BindingCallStatus::Called;
    try {
        status = signature.call(entry.function, arguments.data(), result);
    } catch (const ScriptUnwind& unwind) {
        outcome.exception = Caught(unwind);
    }
    if (status == BindingCallStatus::ArgumentNull) [[unlikely]]
        outcome.exception =
            NewException("System", "ArgumentNullException", NullArgumentMessage(entry, arguments));
    else if (status == BindingCallStatus::CountPastArray) [[unlikely]]
        outcome.exception =
            NewException("System", "ArgumentOutOfRangeException", CountPastArrayMessage(entry, arguments));
    else if (status != BindingCallStatus::Called) [[unlikely]]
        outcome.exception = NewException("System", "NullReferenceException", MissingTargetMessage(entry, status, arguments));
    return outcome;
}

std::string StandInRuntime::NullArgumentMessage(const BindingEntry& entry,
                                                std::span<const uint64_t> arguments) {
    const BindingSignature& signature = *entry.signature;
    // Finds the first null argument of kind Pointer whose bit in addressMayBeNull is clear; index
    // 0 is not looked at. With bit 2 set, a null at index 2 is passed over. A match at index 3 is
    // reported as parameter 4.
    uint32_t index = 1;
    while (index < signature.argumentCount &&
           !(signature.kinds[index] == BindingArgKind::Pointer && arguments[index] == 0 &&
             ((signature.addressMayBeNull >> index) & 1) == 0))
        ++index;
    // Counted from 1, as a script's reader counts parameters.
    return "Value cannot be null. (Parameter " + std::to_string(index + 1) + " of " + entry.name + ")";
}

std::string StandInRuntime::CountPastArrayMessage(const BindingEntry& entry,
                                                  std::span<const uint64_t> arguments) {
    const BindingCountedAddresses& counted = *entry.signature->counted;
    uint32_t pair = 0;
    // Stops at the first pair that does not fit. The last pair is taken without a test, as the
    // call has already reported that some count is too large. BytesAfter gives -1 where the room
    // is unknown, and such a pair is passed over. With 10 bytes of room and 4-byte elements, 10 /
    // 4 = 2 fit, so a count of 3 stops the loop.
    while (pair + 1 < counted.size) {
        const int64_t room =
            BytesAfter(reinterpret_cast<const void*>(static_cast<uintptr_t>(arguments[counted.address[pair]])));
        const uint64_t count = arguments[counted.count[pair]];
        if (room >= 0 && count > static_cast<uint64_t>(room) / counted.elementBytes[pair]) break;
        ++pair;
    }
    // Counted from 1, as a script's reader counts parameters.
    return "The count is past the end of the array it counts. (Parameter " +
           std::to_string(counted.count[pair] + 1) + " of " + entry.name + ", counting parameter " +
           std::to_string(counted.address[pair] + 1) + ")";
}

ScriptObject* StandInRuntime::SignatureMismatch(const BindingEntry& entry) {
    const BindingSignature& signature = *entry.signature;
    const std::string message = std::string(entry.name) + " takes " + std::to_string(signature.argumentCount) +
                                " arguments and returns " + std::to_string(signature.resultSize) + " bytes";
    return NewException("System", "ArgumentException", message);
}

std::string StandInRuntime::MissingTargetMessage(const BindingEntry& entry, BindingCallStatus status,
                                                 std::span<const uint64_t> arguments) {
    // A held object refused: the first address that names a live object of
    // another kind than its argument's, and that kind.
    const BindingSignature& signature = *entry.signature;
    // With TargetNull the loop does not run, as there is no object to describe. An argument is
    // passed over when it has no expected kind, is null, or is live as that kind. The first one
    // left decides: if HeldObjects_KindOf can name it, the detailed text is returned, otherwise
    // the overload below writes the plain one.
    for (uint32_t i = 0; status != BindingCallStatus::TargetNull && i < signature.argumentCount; ++i) {
        const HeldKind* expected = signature.heldKinds[i];
        const void* address = reinterpret_cast<const void*>(static_cast<uintptr_t>(arguments[i]));
        if (expected == nullptr || address == nullptr || HeldObjects_IsLive(address, expected)) continue;
        const HeldKind* got = HeldObjects_KindOf(address);
        if (got == nullptr) break;  // destroyed, or never one: the plain message
        const std::string which = i == 0 ? "the target of " : "an object passed to ";
        return std::string(kNullReferenceMessage) + " (" + which + entry.name + " is to be a " + expected->name +
               ", not a " + got->name + ")";
    }
    return MissingTargetMessage(entry.name, status);
}

std::string StandInRuntime::MissingTargetMessage(const char* name, BindingCallStatus status) {
    // ArgumentDestroyed concerns an object passed along. Every other status is told of the target,
    // and all of them except TargetDestroyed read as a null target.
    if (status == BindingCallStatus::ArgumentDestroyed)
        return std::string(kNullReferenceMessage) + " (an object passed to " + name + " has been destroyed)";
    return std::string(kNullReferenceMessage) + " (the target of " + name +
           (status == BindingCallStatus::TargetDestroyed ? " has been destroyed)" : " is null)");
}

ScriptObject* StandInRuntime::TakeStringResult(ScriptStringView* view) {
    if (view->data == nullptr) return nullptr;
    ScriptObject* string =
        NewString(std::u16string_view(view->data, static_cast<size_t>(std::max(view->length, 0))));
    // The characters have been copied into the managed string by now, so the buffer can go;
    // EmptyUtf16Text is the one buffer not released here. Clearing the view afterwards makes a
    // second call return null instead of releasing the same buffer again.
    if (view->data != EmptyUtf16Text) {
        MemoryLabel_Release(const_cast<char16_t*>(view->data), kMemoryLabelTemp, __FILE__, __LINE__);
    }
    *view = {nullptr, 0};
    return string;
}

ScriptObject* StandInRuntime::ReceiveArray(ScriptObject* array, ScriptClass* elementClass,
                                           BindingArrayOut* out) {
    // The caller's array may be the source of the copy below; the new array's
    // allocation must not take it.
    FrameRoots keep(*this, {array});
    const size_t elementSize = elementClass->SlotSize();
    const auto fresh = [&](const void* source) {
        ScriptObject* result = NewArray(elementClass, static_cast<uint32_t>(out->length));
        if (out->length > 0)
            std::memcpy(ScriptArray_Data(result), source, elementSize * static_cast<size_t>(out->length));
        return result;
    };
    switch (out->status) {
        case kBindingArrayEmpty:
            return NewArray(elementClass, 0);
        case kBindingArrayCopied:
            return fresh(out->data);
        case kBindingArrayNative:
            return fresh(out->data);
        case kBindingArrayAdopted: {
            auto* blob = static_cast<LabeledBlob*>(out->data);
            ScriptObject* result = fresh(blob->data);
            // Released only after fresh has copied the elements, because the copy reads from
            // blob->data.
            LabeledBlob_Release(blob);
            return result;
        }
        default:
            return array;  // copied in place
    }
}

ScriptObject* StandInRuntime::Invoke(ScriptMethod* method, ScriptObject* target, void** arguments,
                                     ScriptObject** exceptionSlot) {
    // Cleared first, so a slot that is still null afterwards means the call ended without an
    // exception. The return value alone cannot tell, since a callback may itself return null.
    if (exceptionSlot != nullptr) Store(exceptionSlot, nullptr);
    if (method == nullptr || method->callback == nullptr) {
        if (exceptionSlot != nullptr) {
            Store(exceptionSlot, NewException("System", "MissingMethodException", "The method has no body."));
        }
        return nullptr;
    }
    // Roots the target while the callback runs, as the callback may allocate. Objects passed in
    // arguments are not rooted here and have to be reachable in some other way.
    FrameRoots frame(*this, {target});
    try {
        return method->callback(target, arguments);
    } catch (const ScriptUnwind& unwind) {
        ScriptObject* exception = Caught(unwind);
        if (exceptionSlot != nullptr) Store(exceptionSlot, exception);
        return nullptr;
    }
}

void StandInRuntime::Raise(ScriptObject* exception) {
    if (exception == nullptr)
        exception = NewException("System", "NullReferenceException", std::string(kNullReferenceMessage) + ".");
    // During the C++ unwind only the thrown value points to the exception, where the collector
    // does not look; unwinding_ keeps it marked until Caught takes it out. Raise does not return,
    // and Allocate and NewArrayRank depend on that.
    unwinding_.push_back(exception);
    throw ScriptUnwind{exception};
}

ScriptObject* StandInRuntime::Caught(const ScriptUnwind& unwind) {
    // Searches from the newest entry and removes just one, as raises can nest.
    // std::next(found).base() turns the reverse iterator into the forward iterator of the same
    // element. The exception is then no longer held by unwinding_, so the caller has to make it
    // reachable before the next collection.
    auto found = std::find(unwinding_.rbegin(), unwinding_.rend(), unwind.exception);
    if (found != unwinding_.rend()) unwinding_.erase(std::next(found).base());
    return unwind.exception;
}

// ---------------------------------------------------------------------------

ManagedHandle StandInRuntime::NewHandle(ScriptObject* object) {
    const std::optional<ManagedHandleId> id = handlePool_.Allocate();
    // 0 cannot be a packed handle, since those have bit 0 set, so it can stand for failure.
    if (!id) return 0;
    // handles_ runs parallel to the pool's slots: one index names the slot there and the object
    // here. Collect marks handles_ without asking the pool, so FreeHandle has to clear the entry
    // or the object would stay alive.
    if (id->index >= handles_.size()) handles_.resize(id->index + 1, nullptr);
    handles_[id->index] = object;
    return ManagedHandleId_Pack(*id);
}

ScriptObject* StandInRuntime::HandleTarget(ManagedHandle handle) const {
    if (handle == 0) return nullptr;
    // Two kinds of word arrive here. A packed handle has bit 0 set; the address of a slot is a
    // multiple of the pointer alignment and has it clear.
    if ((handle & 1) != 0) {
        const std::optional<ManagedHandleId> id = ManagedHandleId_Unpack(handle);
        if (!id || !handlePool_.IsValid(*id)) return nullptr;
        return handles_[id->index];
    }
    // A pointer to a slot: read only slots the collector itself reads, and
    // answer only what it would keep.
    const void* slot = reinterpret_cast<const void*>(handle);
    if ((handle & (alignof(ScriptObject*) - 1)) != 0 || !IsCollectorSlot(slot, __builtin_frame_address(0))) {
        return nullptr;
    }
    ScriptObject* target = *static_cast<ScriptObject* const*>(slot);
    return target == nullptr || IsLive(target) ? target : nullptr;
}

void StandInRuntime::FreeHandle(ManagedHandle handle) {
    const std::optional<ManagedHandleId> id = ManagedHandleId_Unpack(handle);
    if (!id || !handlePool_.Free(*id)) return;  // stale, forged or a slot pointer
    handles_[id->index] = nullptr;
}

// Registers the slot and not the object: Collect reads it afresh each time, so later changes are
// followed. The slot has to stay readable until RemoveRoot. Keep, by contrast, holds one given
// object.
void StandInRuntime::AddRoot(ScriptObject** slot) { roots_.push_back(slot); }

ScriptObject* StandInRuntime::Keep(ScriptObject* object) {
    if (object != nullptr) kept_.push_back(object);
    return object;
}

void StandInRuntime::RemoveRoot(ScriptObject** slot) {
    // Takes out one registration, so a slot added twice needs two calls. A slot that was not
    // registered is ignored.
    auto found = std::find(roots_.begin(), roots_.end(), slot);
    if (found != roots_.end()) roots_.erase(found);
}

StandInRuntime::FrameRoots::FrameRoots(StandInRuntime& r, std::initializer_list<ScriptObject*> roots)
    : runtime(r), mark(r.frameRoots_.size()) {
    for (ScriptObject* root : roots) {
        if (root != nullptr) runtime.frameRoots_.push_back(root);
    }
}

// Cuts the list back to its length at construction, dropping whatever was pushed since. FrameRoots
// therefore have to end in the reverse order of their creation, as scoped locals do.
StandInRuntime::FrameRoots::~FrameRoots() { runtime.frameRoots_.resize(mark); }

// ---------------------------------------------------------------------------

void StandInRuntime::Barrier(ScriptObject* owner, void* slot, ScriptObject* value) {
    *static_cast<ScriptObject**>(slot) = value;
    StandInRuntime* runtime = g_current;
    // The store above has been made in any case; only the bookkeeping below needs a runtime.
    if (runtime == nullptr) return;
    const char* address = static_cast<const char*>(slot);
    std::lock_guard lock(runtime->barrierMutex_);
    // The value is kept beside the slot so that Collect can tell a slot still holding it from
    // stack memory reused since. A null is recorded too and replaces the earlier value. Slots
    // inside objects need no entry here, as the collector finds them through their classes.
    if (address >= runtime->stackLow_ && address < runtime->stackHigh_) runtime->stackSlots_[slot] = value;
    if (!runtime->recordBarrier_) return;
    runtime->barrierLog_.push_back({owner, slot, value});
    // ClearBarrierLog empties the log but not this map, which UnbarrieredReferenceSlots compares
    // with the slots' contents.
    runtime->lastStore_[slot] = value;
}

std::vector<StandInRuntime::BarrierStore> StandInRuntime::BarrierLog() const {
    std::lock_guard lock(barrierMutex_);
    // Returned as a copy made under the lock, so a caller can go through it while stores continue.
    return barrierLog_;
}

void StandInRuntime::SetBarrierRecording(bool on) {
    std::lock_guard lock(barrierMutex_);
    recordBarrier_ = on;
}

void StandInRuntime::Store(ScriptObject** slot, ScriptObject* value) { Barrier(nullptr, slot, value); }

void StandInRuntime::ClearBarrierLog() {
    std::lock_guard lock(barrierMutex_);
    barrierLog_.clear();
}

bool StandInRuntime::HoldsReferences(const ScriptClass* valueType) {
    // Looks into nested value types as well; Int32 and its like have no fields and answer false.
    // ForEachReferenceSlot uses the answer to skip an array of plain values whole, without
    // visiting its elements.
    for (const auto& field : valueType->fields) {
        if (field->isStatic) continue;
        if (field->type->IsReference() || HoldsReferences(field->type)) return true;
    }
    return false;
}

void StandInRuntime::ForEachValueReferenceSlot(char* value, const ScriptClass* valueType, const auto& visit) {
    // Offsets count from the start of the value, since a value inside a field or an array has no
    // header. The recursion passes on the address of the nested value, so the offsets add up.
    for (const auto& field : valueType->fields) {
        if (field->isStatic) continue;
        if (field->type->IsReference()) {
            visit(reinterpret_cast<ScriptObject**>(value + field->offset));
        } else {
            ForEachValueReferenceSlot(value + field->offset, field->type, visit);
        }
    }
}

void StandInRuntime::ForEachReferenceSlot(ScriptObject* object, const auto& visit) const {
    ScriptClass* klass = object->klass;
    if (klass->kind == ScriptTypeKind::Array) {
        const ScriptClass* element = klass->elementClass;
        // This is the total number of elements, so arrays of rank 2 and 3 are walked as one flat
        // run.
        const uint32_t count = ArrayCapacity(object);
        if (element->IsReference()) {
            for (uint32_t i = 0; i < count; ++i) visit(ScriptArray_ReferenceSlot(object, i));
        } else if (HoldsReferences(element)) {
            for (uint32_t i = 0; i < count; ++i) {
                ForEachValueReferenceSlot(ScriptArray_Data(object) + size_t{i} * element->SlotSize(), element,
                                          visit);
            }
        }
        return;
    }
    // Each class lists only the fields it adds itself, so the walk climbs through the parents.
    // Leaving them out would let the collector free objects that only an inherited field holds.
    for (ScriptClass* k = klass; k != nullptr; k = k->parent) {
        for (const auto& field : k->fields) {
            if (field->isStatic) continue;
            char* at = reinterpret_cast<char*>(object) + field->offset;
            if (field->type->IsReference()) {
                visit(reinterpret_cast<ScriptObject**>(at));
            } else {
                ForEachValueReferenceSlot(at, field->type, visit);
            }
        }
    }
}

void StandInRuntime::ForEachStaticReferenceSlot(const auto& visit) const {
    for (const auto& klass : classes_) {
        for (const auto& field : klass->fields) {
            if (!field->isStatic) continue;
            char* at = reinterpret_cast<char*>(klass->statics.data()) + field->offset;
            if (field->type->IsReference()) {
                visit(reinterpret_cast<ScriptObject**>(at));
            } else {
                ForEachValueReferenceSlot(at, field->type, visit);
            }
        }
    }
}

std::vector<void*> StandInRuntime::UnbarrieredReferenceSlots() const {
    std::vector<void*> missed;
    // Taken before barrierMutex_, as Collect does. Taking the two in the other order on another
    // thread could deadlock.
    std::lock_guard objectsLock(objectsMutex_);
    std::lock_guard lock(barrierMutex_);
    auto check = [&](ScriptObject** slot) {
        if (*slot == nullptr) return;
        auto found = lastStore_.find(slot);
        // A slot is reported when no store was recorded for it, or when its content differs from
        // the last one recorded. For a meaningful answer, recording has to be on before the first
        // of the stores under test.
        if (found == lastStore_.end() || found->second != *slot) missed.push_back(slot);
    };
    for (const auto& [object, bytes] : objects_) ForEachReferenceSlot(object, check);
    ForEachStaticReferenceSlot(check);
    return missed;
}

size_t StandInRuntime::LiveObjectCount() const {
    std::lock_guard lock(objectsMutex_);
    return objects_.size();
}

int64_t StandInRuntime::BytesAfter(const void* address) const {
    const auto* byte = static_cast<const unsigned char*>(address);
    std::lock_guard lock(objectsMutex_);
    // Gives the first object past the address, so the one before it is the only one that can
    // contain the address. This relies on objects_ being ordered by address.
    auto after = objects_.upper_bound(reinterpret_cast<ScriptObject*>(const_cast<unsigned char*>(byte)));
    if (after == objects_.begin()) return StackBytesAfter(byte);
    const auto& [object, size] = *std::prev(after);
    const auto* start = reinterpret_cast<const unsigned char*>(object);
    const unsigned char* end = start + size;
    // An array ends at its last element, not at the block's padding.
    if (object->klass != nullptr && object->klass->kind == ScriptTypeKind::Array && object->klass->rank == 1 &&
        object->klass->elementClass != nullptr)
        end = start + kScriptArrayDataOffset +
              uint64_t(std::max(ScriptArray_RawLength(object), 0)) * object->klass->elementClass->SlotSize();
    // For an Int32 array of three and the address of element 1, the end lies 12 bytes into the
    // data and the address 4, so 8 is returned. An address in the padding after the last element
    // falls through to the stack test.
    if (byte >= start && byte < end) return end - byte;
    return StackBytesAfter(byte);
}

// A script's locals (a value it passes by address, a buffer it allocates
// on its stack) live on the running script thread's stack, above the frame
// that asks: memory the runtime owns up to the stack's top.
int64_t StandInRuntime::StackBytesAfter(const void* address) const {
    const char* byte = static_cast<const char*>(address);
    const char* frame = static_cast<const char*>(__builtin_frame_address(0));
    // The frame is that of the asking thread. On any thread but the script thread it lies outside
    // these bounds, and the answer is -1, as it is for an address below the frame.
    const bool onScriptThread = frame >= stackLow_ && frame < stackHigh_;
    return onScriptThread && byte >= frame && byte < stackHigh_ ? stackHigh_ - byte : -1;
}

bool StandInRuntime::ReadsAsCollected(const ScriptObject* object) const {
    if (object == nullptr || IsLive(object)) return false;
    // Answers only for blocks still in quarantine. After eviction the address may belong to a new
    // allocation, so the answer is false.
    for (const auto& [collected, bytes] : quarantine_) {
        if (collected != object) continue;
#if defined(ORRERY_RUNTIME_ASAN)
        // Reading the fill pattern would itself be reported under AddressSanitizer, so the poison
        // is tested instead.
        return __asan_address_is_poisoned(object) != 0;
#else
        const auto* memory = reinterpret_cast<const unsigned char*>(object);
        return std::all_of(memory, memory + sizeof(ScriptObject),
                           [](unsigned char b) { return b == kCollectedFill; });
#endif
    }
    return false;
}

// Frames at or above `frame` (the stack grows down) are live.
bool StandInRuntime::OnLiveStack(const void* slot, const void* frame) const {
    const char* address = static_cast<const char*>(slot);
    // The slot's whole width has to lie inside the stack, hence sizeof(void*) in the upper test.
    return address >= static_cast<const char*>(frame) && address >= stackLow_ &&
           address + sizeof(void*) <= stackHigh_;
}

bool StandInRuntime::IsStaticReferenceSlot(const void* slot) const {
    bool found = false;
    ForEachStaticReferenceSlot([&](ScriptObject** candidate) { found = found || candidate == slot; });
    return found;
}

bool StandInRuntime::IsObjectReferenceSlot(const void* slot) const {
    std::lock_guard lock(objectsMutex_);
    auto it = objects_.upper_bound(static_cast<ScriptObject*>(const_cast<void*>(slot)));
    if (it == objects_.begin()) return false;
    --it;
    const char* start = reinterpret_cast<const char*>(it->first);
    if (static_cast<const char*>(slot) >= start + it->second) return false;
    bool found = false;
    // Being inside an object is not enough: the address has to be one of its reference slots. A
    // pointer to an Int32 field or into a string's characters gives false.
    ForEachReferenceSlot(it->first, [&](ScriptObject** candidate) { found = found || candidate == slot; });
    return found;
}

bool StandInRuntime::IsCollectorSlot(const void* slot, const void* frame) const {
    if (std::find(roots_.begin(), roots_.end(), slot) != roots_.end()) return true;
    {
        std::lock_guard lock(barrierMutex_);
        auto tracked = stackSlots_.find(const_cast<void*>(slot));
        // A tracked stack slot is decided here and goes no further. It has to lie in a live frame,
        // be readable and still hold the value last stored through the barrier, the same
        // conditions under which Collect marks from it.
        if (tracked != stackSlots_.end()) {
            return OnLiveStack(slot, frame) && SlotReadable(slot) &&
                   *static_cast<ScriptObject* const*>(slot) == tracked->second;
        }
    }
    return IsStaticReferenceSlot(slot) || IsObjectReferenceSlot(slot);
}

void StandInRuntime::Release(ScriptObject* object, size_t bytes) {
    // Collect has already taken the object out of objects_ and live_, so its contents can be
    // overwritten now.
    Poison(object, bytes);
    quarantine_.emplace_back(object, bytes);
    quarantineBytes_ += bytes;
    // Evicts the oldest blocks once the total passes 64 MiB. The size test keeps the newest block
    // in quarantine even when it is larger than the limit by itself.
    while (quarantineBytes_ > kQuarantineBytes && quarantine_.size() > 1) {
        auto [oldest, oldestBytes] = quarantine_.front();
        quarantine_.pop_front();
        quarantineBytes_ -= oldestBytes;
        Unpoison(oldest, oldestBytes);
        std::free(oldest);
    }
}

size_t StandInRuntime::Collect() {
    collecting_ = true;
    const void* frame = __builtin_frame_address(0);
    // Marked objects whose slots are still to be visited. With a list instead of recursion, a long
    // chain of objects does not use up the stack.
    std::vector<ScriptObject*> pending;
    // No object comes or goes while the collector marks and sweeps: other
    // threads allocate and ask about addresses while the runtime's thread
    // collects.
    std::lock_guard objectsLock(objectsMutex_);
    auto mark = [&](ScriptObject* object) {
        // IsLive keeps the collector from following a pointer that no longer names an object. The
        // mark bit test ends cycles and puts each object on the list only once.
        if (object == nullptr || !IsLive(object) || (object->runtimeWord & kMarkBit) != 0) return;
        object->runtimeWord |= kMarkBit;
        pending.push_back(object);
    };
    for (ScriptObject* handle : handles_) mark(handle);
    for (ScriptObject** root : roots_) mark(*root);
    for (ScriptObject* kept : kept_) mark(kept);
    for (ScriptObject* exception : unwinding_) mark(exception);
    for (ScriptObject* root : frameRoots_) mark(root);
    // Barriered stack slots: those below this frame belong to frames that have
    // returned; those whose variable has left its scope, or that were written
    // since without the barrier, hold nothing the collector may trust.
    {
        std::lock_guard lock(barrierMutex_);
        for (auto it = stackSlots_.begin(); it != stackSlots_.end();) {
            if (!OnLiveStack(it->first, frame)) {
                // The frame has returned, so the entry is dropped; a later frame using the same
                // address adds its own through Barrier. A slot that only misses the value test
                // below stays in the map.
                it = stackSlots_.erase(it);
                continue;
            }
            ScriptObject* const* slot = static_cast<ScriptObject* const*>(it->first);
            if (SlotReadable(slot) && *slot == it->second) mark(*slot);
            ++it;
        }
    }
    for (auto& [entity, object] : reflectionObjects_) mark(object);
    mark(emptyString_);
    ForEachStaticReferenceSlot([&](ScriptObject** slot) { mark(*slot); });
    while (!pending.empty()) {
        ScriptObject* object = pending.back();
        pending.pop_back();
        ForEachReferenceSlot(object, [&](ScriptObject** slot) { mark(*slot); });
    }
    size_t freed = 0;
    for (auto it = objects_.begin(); it != objects_.end();) {
        auto [object, bytes] = *it;
        if ((object->runtimeWord & kMarkBit) != 0) {
            // Survivors leave the sweep with the bit clear. Left set, it would make the next
            // collection take them for already visited and skip what they refer to.
            object->runtimeWord &= ~kMarkBit;
            ++it;
            continue;
        }
        {
            std::lock_guard lock(barrierMutex_);
            // Runs before Release, because finding the slots reads the object's class and, for an
            // array, its count, both of which the fill overwrites. Dropping the records keeps a
            // later object at the same address from inheriting them.
            ForEachReferenceSlot(object, [&](ScriptObject** slot) { lastStore_.erase(slot); });
        }
        it = objects_.erase(it);
        live_.Erase(object);
        Release(object, bytes);
        ++freed;
    }
    collecting_ = false;
    return freed;
}

}  // namespace orrery
