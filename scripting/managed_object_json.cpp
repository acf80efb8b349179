/*
 * Converts script objects to JSON and back by walking their classes' fields at run time. Writing
 * takes two steps: ManagedObjectJson_Write builds a tree in the context's pool, and
 * ManagedJson_WriteText turns a tree into text. Reading goes through
 * ManagedObjectJson_ParseAndFill, which parses the whole text first and then fills the object
 * field by field. TypeKinds sorts classes into the kinds both directions share, so a new FieldKind
 * needs a case in both Value methods. Where a limit or cycle stops it, writing leaves null or a
 * shorter array; reading stops at the first mismatch with an error.
 */
#include "scripting/managed_object_json.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include "core/strings/short_string.h"
#include "scripting/script_errors.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

// The kind fixes how a slot's bytes are read: Int8 is one signed byte, Char two unsigned ones,
// String, Array and Object a reference, and a Struct lies in the slot itself. A Skip field gets no
// member when writing and keeps its value when filling.
enum class FieldKind : uint8_t {
    Skip,
    Bool,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Char,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    String,
    Array,
    Object,
    Struct,
};

struct NamedKind {
    const char* name;
    FieldKind kind;
};
// Row order matters: classes_[i] in TypeKinds holds the class for row i here. IntPtr and UIntPtr
// have rows so that Of stops at Skip for them; without one they would go on to the struct or
// object test.
constexpr NamedKind kCoreTypes[] = {
    {"Boolean", FieldKind::Bool},   {"SByte", FieldKind::Int8},     {"Byte", FieldKind::UInt8},
    {"Int16", FieldKind::Int16},    {"UInt16", FieldKind::UInt16},  {"Char", FieldKind::Char},
    {"Int32", FieldKind::Int32},    {"UInt32", FieldKind::UInt32},  {"Int64", FieldKind::Int64},
    {"UInt64", FieldKind::UInt64},  {"Single", FieldKind::Single},  {"Double", FieldKind::Double},
    {"String", FieldKind::String},  {"IntPtr", FieldKind::Skip},    {"UIntPtr", FieldKind::Skip},
};
constexpr size_t kCoreTypeCount = sizeof(kCoreTypes) / sizeof(kCoreTypes[0]);

// The runtime's core classes, looked up once per conversion: a runtime may
// be replaced between calls, and a class named like a core type in another
// namespace must not pass for it.
class TypeKinds {
public:
    TypeKinds() {
        for (size_t i = 0; i < kCoreTypeCount; ++i)
            classes_[i] = g_scriptRuntime.ScriptRuntime_ClassFromName("mscorlib", "System", kCoreTypes[i].name);
        arrayBase_ = g_scriptRuntime.ScriptRuntime_ClassFromName("mscorlib", "System", "Array");
    }

    FieldKind Of(ScriptClass* type) const {
        // Must come before the loop: if a lookup left null in classes_, a null type would match
        // that entry and get its kind.
        if (type == nullptr) return FieldKind::Skip;
        for (size_t i = 0; i < kCoreTypeCount; ++i) {
            if (classes_[i] == type) return kCoreTypes[i].kind;
        }
        if (ScriptRuntimeApi_TypeElementClass(type) != nullptr) return FieldKind::Array;
        // Arrays of more rank: no JSON form.
        if (arrayBase_ != nullptr && g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(type, arrayBase_))
            return FieldKind::Skip;
        return ScriptRuntimeApi_ClassTest(type) != 0 ? FieldKind::Struct : FieldKind::Object;
    }

private:
    ScriptClass* classes_[kCoreTypeCount]{};
    ScriptClass* arrayBase_ = nullptr;
};

template <class T>
T Load(const char* slot) {
    T value;
    std::memcpy(&value, slot, sizeof value);
    return value;
}

template <class T>
void StoreValue(char* slot, T value) {
    std::memcpy(slot, &value, sizeof value);
}

// Elements the array really holds: its length word, within its storage.
uint32_t ArrayLength(ScriptObject* array) {
    // A length word of 10 with room for 6 gives 6, and a negative word gives 0, so a loop bounded
    // by the result stays within the storage.
    const int32_t length = ScriptArray_RawLength(array);
    if (length <= 0) return 0;
    const uint32_t capacity = g_scriptRuntime.ScriptRuntime_ArrayCapacity(array);
    return static_cast<uint32_t>(length) < capacity ? static_cast<uint32_t>(length) : capacity;
}

// A field's name as the runtime gives it ("" for none).
const char* NameOf(ScriptField* field) {
    const char* name = ScriptRuntimeApi_FieldName(field);
    return name != nullptr ? name : "";
}

// ---------------------------------------------------------------------------
// Object to tree.

class TreeWriter {
public:
    explicit TreeWriter(ManagedJsonContext& context) : context_(context) {}

    // The object itself is on the path: a field naming it again is a cycle.
    void Root(ScriptObject* object, char* base, ScriptClass* klass) {
        path_.push_back(object);
        Fields(base, klass, context_.root, 0);
        path_.pop_back();
    }

private:
    // base is where the runtime's field offsets count from: the object's start for a class, the
    // value's own first byte for a struct.
    void Fields(char* base, ScriptClass* klass, ManagedJsonValue& into, int depth) {
        void* iterator = nullptr;
        while (ScriptField* field = ScriptRuntimeApi_ClassNextField(klass, &iterator)) {
            ScriptClass* type = ScriptRuntimeApi_FieldType(field);
            const FieldKind kind = kinds_.Of(type);
            if (kind == FieldKind::Skip) continue;
            ManagedJsonValue value;
            Value(base + g_scriptRuntime.ScriptRuntime_FieldOffset(field), type, kind, value, depth + 1);
            const char* name = NameOf(field);
            // The key is copied into the pool, so the tree does not depend on the runtime keeping
            // the name. AddMember then moves key and value, leaving both null.
            ManagedJsonValue key(name, static_cast<rapidjson::SizeType>(std::strlen(name)), context_.pool);
            into.AddMember(key, value, context_.pool);
        }
    }

    void Value(char* slot, ScriptClass* type, FieldKind kind, ManagedJsonValue& out, int depth) {
        // Past either limit the member still appears, with a null value. depth is 1 for the root's
        // own fields and grows by one for each struct, object or array in between. The count
        // covers the whole conversion, not one object.
        if (++values_ > kManagedJsonMaxValues || depth > kManagedJsonMaxDepth) return;  // stays null
        switch (kind) {
        case FieldKind::Bool: out.SetBool(Load<uint8_t>(slot) != 0); return;
        case FieldKind::Int8: out.SetInt(Load<int8_t>(slot)); return;
        case FieldKind::UInt8: out.SetUint(Load<uint8_t>(slot)); return;
        case FieldKind::Int16: out.SetInt(Load<int16_t>(slot)); return;
        case FieldKind::UInt16:
        case FieldKind::Char: out.SetUint(Load<uint16_t>(slot)); return;
        case FieldKind::Int32: out.SetInt(Load<int32_t>(slot)); return;
        case FieldKind::UInt32: out.SetUint(Load<uint32_t>(slot)); return;
        case FieldKind::Int64: out.SetInt64(Load<int64_t>(slot)); return;
        case FieldKind::UInt64: out.SetUint64(Load<uint64_t>(slot)); return;
        case FieldKind::Single: Number(Load<float>(slot), out); return;
        case FieldKind::Double: Number(Load<double>(slot), out); return;
        case FieldKind::Struct:
            out.SetObject();
            Fields(slot, type, out, depth);
            return;
        case FieldKind::String:
        case FieldKind::Array:
        case FieldKind::Object: Reference(Load<ScriptObject*>(slot), out, depth); return;
        case FieldKind::Skip: return;
        }
    }

    // JSON has no NaN or infinity, so these stay null, and ObjectFiller reads null as NaN: an
    // infinity comes back as NaN. A single is widened first, so 0.1f is written as
    // 0.10000000149011612.
    static void Number(double value, ManagedJsonValue& out) {
        if (std::isfinite(value)) out.SetDouble(value);
    }

    // A referenced object is written as what it is, not as what the field
    // declares: an object field may hold a string, an array or a boxed value.
    void Reference(ScriptObject* object, ManagedJsonValue& out, int depth) {
        if (object == nullptr) return;
        ScriptClass* actual = ScriptRuntimeApi_ObjectClass(object);
        const FieldKind kind = kinds_.Of(actual);
        char* base = reinterpret_cast<char*>(object);
        if (kind == FieldKind::String) {
            ShortString text;
            Utf16ToShortString(&text, g_scriptRuntime.ScriptRuntime_StringChars(object),
                               g_scriptRuntime.ScriptRuntime_StringLength(object));
            // The overload with the pool copies the characters, so text can be destroyed right
            // after.
            out.SetString(ShortString_CStr(text), static_cast<rapidjson::SizeType>(ShortString_Size(text)),
                          context_.pool);
            ShortString_Destroy(text);
            return;
        }
        if (kind != FieldKind::Array && kind != FieldKind::Object) {
            // A boxed value: its value follows the header.
            --values_;
            // The field or element holding the box was counted when its own Value call began, so
            // the count is taken back before this second call for the same slot; depth stays the
            // same too. A boxed IntPtr arrives here as Skip and stays null.
            Value(base + kScriptObjectHeaderSize, actual, kind, out, depth);
            return;
        }
        // Just the objects now being written are compared, so an object that two fields share is
        // written at both places, while one that leads back to itself becomes null. If A.next is B
        // and B.next is A, writing A gives {"next":{"next":null}}.
        for (ScriptObject* ancestor : path_) {
            if (ancestor == object) return;  // a cycle
        }
        path_.push_back(object);
        if (kind == FieldKind::Object) {
            out.SetObject();
            Fields(base, actual, out, depth);
        } else {
            out.SetArray();
            ScriptClass* element = g_scriptRuntime.ScriptRuntime_ArrayElementClass(object);
            const FieldKind elementKind = kinds_.Of(element);
            const uint32_t stride = g_scriptRuntime.ScriptRuntime_ArrayElementSize(object);
            // An array whose elements have no JSON form is still written, as [].
            const uint32_t length = elementKind == FieldKind::Skip || stride == 0 ? 0 : ArrayLength(object);
            // Once the value limit is reached the array ends, so it comes out shorter instead of
            // padded with nulls.
            for (uint32_t i = 0; i < length && values_ < kManagedJsonMaxValues; ++i) {
                ManagedJsonValue item;
                Value(ScriptArray_Data(object) + size_t{stride} * i, element, elementKind, item, depth + 1);
                out.PushBack(item, context_.pool);
            }
        }
        path_.pop_back();
    }

    ManagedJsonContext& context_;
    TypeKinds kinds_;
    std::vector<ScriptObject*> path_;
    size_t values_ = 0;
};

// ---------------------------------------------------------------------------
// Tree to text.

// The writers' output: bytes appended to a labelled array.
struct LabeledByteStream {
    using Ch = char;
    LabeledArray<char>* out;
    void Put(char c) { LabeledArray_PushBack(*out, c); }
    void Flush() {}
};

using CompactWriter = rapidjson::Writer<LabeledByteStream, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator>;
using IndentingWriter =
    rapidjson::PrettyWriter<LabeledByteStream, rapidjson::UTF8<>, rapidjson::UTF8<>, JsonAllocator>;

// Levels that fit the level stack's first bytes (a level is the writer's own record).
struct JsonNestingLevel : CompactWriter {
    // Level is a protected type of the writer, so its size can only be taken inside a class
    // derived from it.
    static constexpr size_t kBytes = sizeof(CompactWriter::Level);
};
// The writers take this as a starting capacity and not as a limit: deeper trees make the level
// stack grow through stackAllocator.
constexpr size_t kLevelDepth = kManagedJsonLevelStackBytes / JsonNestingLevel::kBytes;

// ---------------------------------------------------------------------------
// Text to object.

using ParseDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, ManagedJsonPool, JsonAllocator>;
// Iterative: nesting depth costs heap, not stack. Text that is not UTF-8 is refused.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// Writes parsed values straight into object memory. A false return has already put its message in
// error_ and stops the whole fill; fields set before it keep their new values.
class ObjectFiller {
public:
    ObjectFiller(ScriptClass* root, ScriptError* error) : rootClass_(root), error_(error) {}

    // Walks the class's fields, not the text's members: a member without a matching field is
    // ignored, and a field the text does not mention keeps its value. With {"a":1,"a":2} the first
    // a counts.
    bool Fields(char* base, ScriptClass* klass, const ManagedJsonValue& object, int depth) {
        void* iterator = nullptr;
        while (ScriptField* field = ScriptRuntimeApi_ClassNextField(klass, &iterator)) {
            const char* name = NameOf(field);
            const auto member =
                object.FindMember(ManagedJsonValue(rapidjson::StringRef(name, std::strlen(name))));
            if (member == object.MemberEnd()) continue;
            ScriptClass* type = ScriptRuntimeApi_FieldType(field);
            const FieldKind kind = kinds_.Of(type);
            if (kind == FieldKind::Skip) continue;
            if (!Value(base + g_scriptRuntime.ScriptRuntime_FieldOffset(field), type, kind, member->value, name,
                       depth + 1))
                return false;
        }
        return true;
    }

private:
    bool Fail(const char* member, const char* expected) {
        Script_MakeArgumentError(error_, "JSON member '%s' of %s: expected %s", member,
                                 ScriptRuntimeApi_TypeName(rootClass_), expected);
        return false;
    }

    template <class T>
    bool Integer(char* slot, const ManagedJsonValue& value, const char* member) {
        // RapidJSON takes 7 as an integer but 7.0 as a double, so a number written with a fraction
        // falls through to the last Fail.
        if (value.IsInt64()) {
            const int64_t v = value.GetInt64();
            // The upper bound is compared unsigned because the maximum of uint64_t does not fit
            // int64_t; v > 0 keeps negatives out of that cast. For UInt8, 300 fails against 255
            // and -1 against the minimum 0.
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return Fail(member, "an integer within the field's range");
            StoreValue(slot, static_cast<T>(v));
            return true;
        }
        // 9223372036854775808 lands here: a UInt64 field stores it, and the other integer kinds
        // fail because their maximum is smaller.
        if (value.IsUint64()) {  // above INT64_MAX
            if (value.GetUint64() > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                return Fail(member, "an integer within the field's range");
            StoreValue(slot, static_cast<T>(value.GetUint64()));
            return true;
        }
        return Fail(member, "an integer");
    }

    bool Value(char* slot, ScriptClass* type, FieldKind kind, const ManagedJsonValue& value, const char* member,
               int depth) {
        // Parsing is iterative, but filling recurses through Fields, Array and Object, so this
        // bound is what limits the native stack used. Text that is too deep is an error here,
        // where TreeWriter writes null.
        if (depth > kManagedJsonMaxDepth) {
            Script_MakeArgumentError(error_, "JSON text for %s nests deeper than %d levels",
                                     ScriptRuntimeApi_TypeName(rootClass_), kManagedJsonMaxDepth);
            return false;
        }
        switch (kind) {
        case FieldKind::Bool:
            if (!value.IsBool()) return Fail(member, "true or false");
            StoreValue<uint8_t>(slot, value.GetBool() ? 1 : 0);
            return true;
        case FieldKind::Int8: return Integer<int8_t>(slot, value, member);
        case FieldKind::UInt8: return Integer<uint8_t>(slot, value, member);
        case FieldKind::Int16: return Integer<int16_t>(slot, value, member);
        case FieldKind::UInt16:
        case FieldKind::Char: return Integer<uint16_t>(slot, value, member);
        case FieldKind::Int32: return Integer<int32_t>(slot, value, member);
        case FieldKind::UInt32: return Integer<uint32_t>(slot, value, member);
        case FieldKind::Int64: return Integer<int64_t>(slot, value, member);
        case FieldKind::UInt64: return Integer<uint64_t>(slot, value, member);
        case FieldKind::Single:
        case FieldKind::Double: {
            // null stands for NaN, the counterpart of TreeWriter::Number. Whole numbers are
            // accepted as well, so 3 fills a double with 3.0.
            double number = std::numeric_limits<double>::quiet_NaN();
            if (value.IsNumber()) {
                number = value.GetDouble();
            } else if (!value.IsNull()) {
                return Fail(member, "a number");
            }
            if (kind == FieldKind::Double) {
                StoreValue(slot, number);
                return true;
            }
            // The check comes before the cast, since converting a double beyond float's range is
            // undefined. 1e39 fails; NaN compares false and passes on to the field.
            if (std::fabs(number) > std::numeric_limits<float>::max())
                return Fail(member, "a number within the range of a single");
            StoreValue(slot, static_cast<float>(number));
            return true;
        }
        case FieldKind::Struct:
            if (!value.IsObject()) return Fail(member, "an object");
            return Fields(slot, type, value, depth);
        case FieldKind::String: return String(slot, value, member);
        case FieldKind::Array: return Array(slot, type, value, member, depth);
        case FieldKind::Object: return Object(slot, type, value, member, depth);
        case FieldKind::Skip: return true;
        }
        return true;
    }

    bool String(char* slot, const ManagedJsonValue& value, const char* member) {
        if (value.IsNull()) {
            ScriptSlot_Store(slot, nullptr);
            return true;
        }
        if (!value.IsString()) return Fail(member, "a string");
        ScriptObject* string = ScriptRuntimeApi_NewStringUtf8(
            ScriptRuntimeApi_CurrentContext(), value.GetString(), static_cast<int32_t>(value.GetStringLength()));
        if (string == nullptr) return Fail(member, "text the runtime accepts");
        ScriptSlot_Store(slot, string);
        return true;
    }

    bool Array(char* slot, ScriptClass* type, const ManagedJsonValue& value, const char* member, int depth) {
        if (value.IsNull()) {
            ScriptSlot_Store(slot, nullptr);
            return true;
        }
        if (!value.IsArray()) return Fail(member, "an array");
        ScriptClass* element = ScriptRuntimeApi_TypeElementClass(type);
        const FieldKind elementKind = kinds_.Of(element);
        // A new array of the text's length replaces the old one, unlike Object, which refills what
        // is there. With [1,2] a field that held five elements ends with two.
        ScriptObject* array = ScriptRuntimeApi_NewArray(ScriptRuntimeApi_CurrentContext(), element, value.Size());
        if (array == nullptr) return Fail(member, "an array the runtime can create");
        // Held by the field being filled from here on.
        ScriptSlot_Store(slot, array);
        if (elementKind == FieldKind::Skip) return true;
        const uint32_t stride = g_scriptRuntime.ScriptRuntime_ArrayElementSize(array);
        if (stride == 0) return true;
        for (rapidjson::SizeType i = 0; i < value.Size() && i < ArrayLength(array); ++i) {
            if (!Value(ScriptArray_Data(array) + size_t{stride} * i, element, elementKind, value[i], member,
                       depth + 1))
                return false;
        }
        return true;
    }

    bool Object(char* slot, ScriptClass* type, const ManagedJsonValue& value, const char* member, int depth) {
        if (value.IsNull()) {
            ScriptSlot_Store(slot, nullptr);
            return true;
        }
        if (!value.IsObject()) return Fail(member, "an object");
        // An object already in the field is kept and refilled, so its fields missing from the text
        // keep their values and other references to it see the change. A null, string, array or
        // boxed value gives way to a new object of the declared type.
        ScriptObject* target = Load<ScriptObject*>(slot);
        if (target == nullptr || kinds_.Of(ScriptRuntimeApi_ObjectClass(target)) != FieldKind::Object) {
            target = ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), type);
            if (target == nullptr) return Fail(member, "an object of a class the runtime can create");
            ScriptSlot_Store(slot, target);
        }
        return Fields(reinterpret_cast<char*>(target), ScriptRuntimeApi_ObjectClass(target), value, depth);
    }

    ScriptClass* rootClass_;
    ScriptError* error_;
    TypeKinds kinds_;
};

}  // namespace

// root starts as an empty object because AddMember needs one, so a context that nothing is written
// to gives {}.
ManagedJsonContext::ManagedJsonContext(MemoryLabel contextLabel)
    : label(contextLabel), pool(kManagedJsonChunkSize), root(rapidjson::kObjectType) {}

// The members are the fields of klass, while objects reached through them are listed by their own
// class. Members are added to context.root, so a second call on the same context extends the first
// result.
void ManagedObjectJson_Write(ManagedJsonContext& context, ScriptObject* object, ScriptClass* klass, uint32_t) {
    if (object == nullptr || klass == nullptr) return;
    char* base = reinterpret_cast<char*>(object);
    // A boxed value's fields count from its value.
    if (ScriptRuntimeApi_ClassTest(klass) != 0) base += kScriptObjectHeaderSize;
    TreeWriter(context).Root(object, base, klass);
}

// Appends to out without clearing it or adding a terminating zero. The stream and stackAllocator
// are declared before the writer because it refers to both.
void ManagedJson_WriteText(const ManagedJsonValue& value, bool pretty, LabeledArray<char>& out) {
    LabeledByteStream stream{&out};
    JsonAllocator stackAllocator;
    if (pretty) {
        IndentingWriter writer(stream, &stackAllocator, kLevelDepth);
        writer.SetIndent(' ', kManagedJsonIndent);
        value.Accept(writer);
    } else {
        CompactWriter writer(stream, &stackAllocator, kLevelDepth);
        value.Accept(writer);
    }
}

// Returns the filled object, or null with the reason in error. Without a target a new object of
// klass is made; without klass the target's own class is used; with both, the target must pass the
// subclass test.
ScriptObject* ManagedObjectJson_ParseAndFill(const char* text, size_t length, ScriptObject* target,
                                             ScriptClass* klass, ScriptError* error) {
    ScriptObject* held = nullptr;
    ScriptSlot_Store(&held, target);
    if (klass == nullptr && held != nullptr) klass = ScriptRuntimeApi_ObjectClass(held);
    if (klass == nullptr) {
        Script_MakeArgumentError(error, "JSON text needs an object or a type to fill");
        return nullptr;
    }
    if (held != nullptr && !g_scriptRuntime.ScriptRuntime_ClassIsSubclassOf(ScriptRuntimeApi_ObjectClass(held), klass)) {
        Script_MakeArgumentError(error, "The object to fill from JSON text is not a %s",
                                 ScriptRuntimeApi_TypeName(klass));
        return nullptr;
    }

    // Declared before document, which allocates its values from this pool and so must be destroyed
    // first.
    ManagedJsonContext context(kMemoryLabelTemp);
    JsonAllocator stackAllocator;
    ParseDocument document(&context.pool, 1024, &stackAllocator);
    // Runs before the object is created or changed, so malformed text leaves the target as it was.
    // Null text is parsed as empty text, which RapidJSON refuses with an error.
    document.Parse<kParseFlags>(text != nullptr ? text : "", text != nullptr ? length : 0);
    if (document.HasParseError()) {
        Script_MakeArgumentError(error, "JSON text is not valid: %s (at byte %zu)",
                                 rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return nullptr;
    }
    if (!document.IsObject()) {
        Script_MakeArgumentError(error, "JSON text must be an object to fill a %s", ScriptRuntimeApi_TypeName(klass));
        return nullptr;
    }
    if (held == nullptr) {
        ScriptSlot_Store(&held, ScriptRuntimeApi_NewObject(ScriptRuntimeApi_CurrentContext(), klass));
        if (held == nullptr) {
            Script_MakeArgumentError(error, "JSON text cannot make an object of %s", ScriptRuntimeApi_TypeName(klass));
            return nullptr;
        }
    }
    // The object fills as what it is: a derived object's own fields too.
    ScriptClass* actual = ScriptRuntimeApi_ObjectClass(held);
    char* base = reinterpret_cast<char*>(held);
    if (ScriptRuntimeApi_ClassTest(actual) != 0) base += kScriptObjectHeaderSize;
    // Built with actual, so messages from the filler name the object's real class and not klass.
    ObjectFiller filler(actual, error);
    if (!filler.Fields(base, actual, document, 0)) return nullptr;
    return held;
}

}  // namespace orrery
