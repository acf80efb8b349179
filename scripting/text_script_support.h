// What the font-face entry points share: managed array views wrapped as
// borrowed arrays, text arguments that keep a null string apart from an
// empty one, and the table line of an entry point that is its engine call.
#pragma once

#include <cstdint>

#include "core/containers/labeled_array.h"
#include "scripting/binding_table.h"
#include "scripting/entry_point_shapes.h"
#include "scripting/managed_arrays.h"

// A table line for an entry point that forwards to the engine operation of
// the same name with its arguments unchanged.
#define ORRERY_TEXT_FORWARD(function) \
    ::orrery::Binding(#function, &::orrery::ScriptForwarder<&::orrery::function>::Call)
// The same for one that gives a null address a meaning at the indices listed.
#define ORRERY_TEXT_FORWARD_NULL_ADDRESS(function, ...)                                  \
    ::orrery::Binding(#function, &::orrery::ScriptForwarder<&::orrery::function>::Call, \
                      ::orrery::NullAddress<__VA_ARGS__>{})

namespace orrery {

// A script's array view as a borrowed array (never freed by the entry point).
// A missing view, null data or a negative length is an empty array.
template <class T>
LabeledArray<T> TextScript_WrapView(const ScriptArraySpan* view) {
    LabeledArray<T> array;
    LabeledArray_Init(array, kBindingTempLabel);
    if (view == nullptr || view->data == nullptr || view->count <= 0) return array;
    array.data = static_cast<T*>(view->data);
    array.count = static_cast<uint64_t>(view->count);
    array.capacityWord = array.count * 2 + 1;
    return array;
}

// A text argument for the font module's loaders: a view without units is a
// null text, anything else its UTF-8 text (freed when the argument goes).
class TextScriptArg {
public:
    explicit TextScriptArg(const ScriptStringView* view) : present_(ScriptText_HasData(view)), arg_(view) {}
    const char* get() const { return present_ ? arg_.c_str() : nullptr; }

private:
    bool present_;
    ScriptTextArg arg_;
};

// An in/out array of the script bound for one call over the managed
// storage with its per-size binding (Update), sized to the count (negative:
// 0; more than the bound length grows the storage), written back with the
// array write-back protocol on WriteBack and its owned storage freed when
// it goes. A missing record binds an empty array and is never written.
template <class T, void (*Update)(BindingArray<T>*, void*, int32_t, int32_t)>
class TextScriptArray {
public:
    TextScriptArray(ScriptArrayRecord* record, int32_t count) : record_(record) {
        Update(&binding_, record != nullptr ? record->data : nullptr, record != nullptr ? record->length : 0,
               count > 0 ? count : 0);
    }
    ~TextScriptArray() { BindingArray_ReleaseWritten(binding_.array, binding_.written); }
    TextScriptArray(const TextScriptArray&) = delete;
    TextScriptArray& operator=(const TextScriptArray&) = delete;

    LabeledArray<T>* get() { return &binding_.array; }
    void WriteBack() {
        if (record_ != nullptr) BindingArray_EndWrite(&binding_.array, record_, 0);
    }

private:
    ScriptArrayRecord* record_;
    BindingArray<T> binding_{};
};

// A count passed by pointer: a missing one is 0.
inline int32_t TextScript_Count(const int32_t* count) { return count != nullptr ? *count : 0; }
inline void TextScript_SetCount(int32_t* count, uint64_t value) {
    if (count != nullptr) *count = static_cast<int32_t>(value);
}

}  // namespace orrery
