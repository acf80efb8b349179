/*
 * Answers scripts' questions about keys, buttons, named inputs and the pointer from the shared
 * InputState and two input backends. Most entries call RequireInput first, because the code after
 * it dereferences the state without a test of its own. Keys, buttons and code names are each
 * checked, turned into one code and tested against the state's bit sets by TestCode. Named inputs
 * take a separate path: their lookups only fill an error pair, and NamedValueQuery raises it once
 * the marshalled name has been released.
 */
#include "bindings/display/input_bindings.h"

#include "scripting/script_vectors.h"
#include "bindings/display/chained_component_bindings.h"

#include <string>

#include "core/containers/labeled_array_ranges.h"
#include "core/strings/short_string_buffer.h"
#include "display/input_state.h"
#include "scripting/managed_strings.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace script {
namespace {

// Selects the bit sets a query reads: WentDown uses codeBitsB, WentUp uses codeBitsC, and Down
// uses codeBitsA together with codeBitsB.
enum class Test { Down, WentDown, WentUp };

// Raises unless input is available and its state exists. Callers go on to use InputState_Get()
// unchecked, so this has to run before they touch it.
void RequireInput() {
    if (Input_Available() && InputState_Get() != nullptr) return;
    ScriptError error{};
    Script_MakeExceptionFromMessage(&error, InputUnavailableMessage);
    FatalError(&error);
}

bool TestCode(Test test, int32_t code) {
    const InputState* state = InputState_Get();
    switch (test) {
    case Test::Down:
        // A code set in codeBitsB alone still counts as down, so on the same bits WentDown never
        // answers true while Down answers false.
        return InputCode_Test(state->codeBitsA, code) || InputCode_Test(state->codeBitsB, code);
    case Test::WentDown:
        return InputCode_Test(state->codeBitsB, code);
    case Test::WentUp:
        return InputCode_Test(state->codeBitsC, code);
    }
    return false;
}

template <Test T>
bool KeyQuery(int32_t code) {
    RequireInput();
    // Code 0 is answered false without an error; it must be tested before the range check, which
    // starts at 1 and would raise for it. -1 and anything above kInputMaxKeyCode do raise.
    if (code == 0) return false;
    if (code < 1 || code > kInputMaxKeyCode) {
        ScriptError error{};
        Script_MakeArgumentError(&error, kInputCodeError, code);
        FatalError(&error);
    }
    return TestCode(T, code);
}

// Buttons share the bit sets with the keys: button 0 is tested as kInputFirstButtonCode and button
// 2 as kInputFirstButtonCode + 2. A button equal to kInputButtonCount is already out of range.
template <Test T>
bool ButtonQuery(int32_t button) {
    RequireInput();
    if (button < 0 || button >= kInputButtonCount) {
        ScriptError error{};
        Script_MakeArgumentError(&error, kInputButtonError, button);
        FatalError(&error);
    }
    return TestCode(T, kInputFirstButtonCode + button);
}

// The full form: the name marshalled, looked up, destroyed, then the error
// raised when there is one.
template <Test T>
bool NamedQuery(ScriptStringView* name) {
    RequireInput();
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, name);
    ScriptStringArg_Marshal(&arg);
    // The name is copied out because the error message below still needs its text after the
    // marshalled string is destroyed.
    const std::string text(ShortString_CStr(arg.text), ShortString_Size(arg.text));
    ShortString_Destroy(arg.text);
    const int32_t code = Input_CodeForName(text);
    if (code < 0) {
        ScriptError error{};
        Script_MakeArgumentError(&error, kInputNameError, text.c_str());
        FatalError(&error);
    }
    return TestCode(T, code);
}

// The named inputs: the lookup fills the error pair for an unknown name and
// answers a neutral value then.
int32_t FindNamedInput(const ShortString& name, ScriptError* error) {
    const std::string text(ShortString_CStr(name), ShortString_Size(name));
    const int32_t index = Input_NamedInputIndex(text);
    // The error is filled here but not raised, so the callers can still release their strings.
    // They must test the index before using it, as a negative one would read before the start of
    // namedValues.
    if (index < 0) Script_MakeArgumentError(error, kInputNamedValueError, text.c_str());
    return index;
}
float NamedValue(const ShortString& name, ScriptError* error) {
    const int32_t index = FindNamedInput(name, error);
    return index >= 0 ? InputState_Get()->namedValues[index] : 0.0f;
}
float NamedValueRaw(const ShortString& name, ScriptError* error) {
    const int32_t index = FindNamedInput(name, error);
    return index >= 0 ? Input_NamedInputRaw(index) : 0.0f;
}
bool NamedInputDown(const ShortString& name, ScriptError* error) {
    const int32_t index = FindNamedInput(name, error);
    const InputState* state = InputState_Get();
    // The same rule as Test::Down: a hit in either bit set will do.
    return index >= 0 && (Input_NamedInputTest(index, state->codeBitsA) || Input_NamedInputTest(index, state->codeBitsB));
}
bool NamedInputWentDown(const ShortString& name, ScriptError* error) {
    const int32_t index = FindNamedInput(name, error);
    return index >= 0 && Input_NamedInputTest(index, InputState_Get()->codeBitsB);
}
// Works on its own copy of the name, which may outlive the caller's.
bool NamedInputWentUp(const ShortString& name, ScriptError* error) {
    ShortString copy;
    ShortString_FromBuffer(&copy, {ShortString_CStr(name), ShortString_Size(name)}, kMemoryLabelTemp);
    const int32_t index = FindNamedInput(copy, error);
    ShortString_Destroy(copy);
    return index >= 0 && Input_NamedInputTest(index, InputState_Get()->codeBitsC);
}

// The full form: the name marshalled, the lookup made with a zeroed error
// pair, the name destroyed, then the pair raised when either word is set.
template <class R, R (*Lookup)(const ShortString&, ScriptError*)>
R NamedValueQuery(ScriptStringView* name, ScriptError* error) {
    ScriptStringArg arg;
    ScriptStringArg_Init(&arg, name);
    ScriptStringArg_Marshal(&arg);
    *error = ScriptError{};
    const R result = Lookup(arg.text, error);
    ShortString_Destroy(arg.text);
    if (error->exception != nullptr || error->detail != 0) FatalError(error);
    return result;
}
// The short form scripts call: its own error pair, then the full form.
template <class R, R (*Lookup)(const ShortString&, ScriptError*)>
R NamedValueEntry(ScriptStringView* name) {
    // Checked before the name is marshalled, since the lookups read the state without a test.
    RequireInput();
    ScriptError error{};
    return NamedValueQuery<R, Lookup>(name, &error);
}

ScriptObject* Input_GetNameList() {
    RequireInput();
    LabeledArray<ShortString> names;
    LabeledArray_Init(names, kMemoryLabelTemp);
    LabeledArray<ShortString> found;
    LabeledArray_Init(found, kMemoryLabelTemp);
    // Names are first collected in found, then inserted at the end of names, which is the array
    // converted to managed strings; both are destroyed only after the conversion has read them.
    for (int32_t i = 0; i < Input_NameCount(); ++i) {
        const std::string_view name = Input_NameAt(i);
        ShortString* s = LabeledArray_EmplaceBack(found);
        ShortString_FromBuffer(s, {name.data(), name.size()}, kMemoryLabelTemp);
    }
    LabeledArray_InsertRange40(names, names.end(), found.begin(), found.end());
    ScriptObject* result = nullptr;
    StringArrayToManaged(&result, &names);
    OwningArray_Destroy(found);
    OwningArray_Destroy(names);
    return result;
}

PointerSnapshot Input_GetPointerSnapshot() {
    RequireInput();
    // The prefix selects the engine's function; the bare name would call this one again.
    return orrery::Input_GetPointerSnapshot();
}

void Input_GetPointerRecord(int32_t index, PointerSnapshot* out) {
    RequireInput();
    // Valid indices run from 0 to the backend count less one: with a count of 2, index 1 is read
    // and index 2 raises.
    if (index < 0 || index >= orrery::Input_GetBackendCount()) {
        ScriptError error{};
        Script_MakeArgumentError(&error, kInputRecordError, index);
        FatalError(&error);
    }
    // Backend A takes precedence; backend B's entries are read only when A is absent.
    const LabeledArray<PointerEntry>& entries =
        Input_BackendA() != nullptr ? Input_BackendA()->entries : Input_BackendB()->entries;
    const PointerEntry& e = entries.data[index];
    // The grid position is converted to float, and the last two members are filled with zero
    // rather than from the entry.
    if (out != nullptr)
        *out = PointerSnapshot{static_cast<float>(e.gridX), static_cast<float>(e.gridY), e.realA, e.realB, e.stateA,
                               e.realC, e.realD, e.counter, 0.0f, 0.0f};
}

// Does nothing when neither backend exists; the counter itself belongs to the shared state, not to
// a backend.
void Input_ResetCounter() {
    RequireInput();
    if (Input_BackendA() != nullptr || Input_BackendB() != nullptr) InputState_Get()->counter = 0;
}
bool Input_HasBackendA() {
    RequireInput();
    return Input_BackendA() != nullptr;
}
int32_t Input_QueryBackendA() {
    RequireInput();
    const InputBackendA* backend = Input_BackendA();
    // The query is a function pointer kept together with the argument it is called with; the
    // answer is 0 when the backend or the function is absent.
    return backend != nullptr && backend->query != nullptr ? backend->query(backend->queryObject) : 0;
}
int32_t Input_GetBackendCount() {
    RequireInput();
    return orrery::Input_GetBackendCount();
}
// A nonzero lockedFlag hides enabledFlag: a locked backend reads as disabled whatever the flag
// holds, and Input_SetBackendAEnabled then leaves the flag as it was.
bool Input_IsBackendAEnabled() {
    RequireInput();
    const InputBackendA* backend = Input_BackendA();
    return backend != nullptr && backend->lockedFlag == 0 && backend->enabledFlag != 0;
}
void Input_SetBackendAEnabled(bool enabled) {
    RequireInput();
    InputBackendA* backend = Input_BackendA();
    if (backend != nullptr && backend->lockedFlag == 0) backend->enabledFlag = enabled ? 1 : 0;
}
bool Input_IsTouchCapable() {
    RequireInput();
    return orrery::Input_IsTouchCapable();
}
// Does not go through RequireInput, as it has to answer true in a state where RequireInput would
// raise.
bool Input_IsModeRestricted() { return !Input_Available(); }
void Input_Unsupported() {
    ScriptError error{};
    // The message goes in as the argument of %s, so a percent sign inside it is not taken as a
    // format.
    Script_MakeArgumentError(&error, "%s", kInputUnsupportedError);
    FatalError(&error);
}

struct Vector2 {
    float x, y;
};
Vector2 Input_GetPointValue() {
    RequireInput();
    return {InputState_Get()->pointValue[0], InputState_Get()->pointValue[1]};
}
void Input_SetPointValue(const Vector2* value) {
    RequireInput();
    // A null value leaves the stored point unchanged instead of zeroing it.
    if (value == nullptr) return;
    InputState_Get()->pointValue[0] = value->x;
    InputState_Get()->pointValue[1] = value->y;
}
template <uint8_t InputState::*Field>
bool GetSetting() {
    RequireInput();
    return InputState_Get()->*Field != 0;
}
// Stores exactly 1 or 0, while GetSetting takes any nonzero byte as true; the two are instantiated
// for the same three members.
template <uint8_t InputState::*Field>
void SetSetting(bool value) {
    RequireInput();
    InputState_Get()->*Field = value ? 1 : 0;
}
int32_t Input_GetSettingD() {
    RequireInput();
    return InputState_Get()->settingD;
}
void Input_SetSettingD(int32_t value) {
    RequireInput();
    InputState_Get()->settingD = value;
}

struct InputRecord32 {
    float values[8];
};
// Built once, whichever thread asks first.
InputRecord32 Input_GetDefaultRecord() {
    // Starts from all zeros and then sets the first three values, giving 1, 1, 1, 0, 0, 0, 0, 0;
    // each caller receives a copy.
    static const InputRecord32 kDefault = [] {
        InputRecord32 record{};
        record.values[0] = 1.0f;
        record.values[1] = 1.0f;
        record.values[2] = 1.0f;
        return record;
    }();
    return kDefault;
}
InputRecord32 Input_GetZeroRecord() { return InputRecord32{}; }

// No motion sensor here: rest readings, the same on every platform.
ScriptFloat3 Input_GetAcceleration() { return ScriptFloat3{0.0f, 0.0f, 0.0f}; }
// Like the other fixed readings and records here, it does not call RequireInput, so it answers
// even when input is unavailable.
ScriptFloat3 Input_GetRotationRate() { return ScriptFloat3{0.0f, 0.0f, 0.0f}; }
// The identity rotation.
ScriptVector4 Input_GetAttitude() { return ScriptVector4{0.0f, 0.0f, 0.0f, 1.0f}; }

}  // namespace
}  // namespace script

namespace {

using namespace script;

const BindingEntry kBindings[] = {
    Binding("Input_IsCodeDown", &KeyQuery<Test::Down>),
    Binding("Input_CodeWentDown", &KeyQuery<Test::WentDown>),
    Binding("Input_CodeWentUp", &KeyQuery<Test::WentUp>),
    Binding("Input_IsButtonDown", &ButtonQuery<Test::Down>),
    Binding("Input_ButtonWentDown", &ButtonQuery<Test::WentDown>),
    Binding("Input_ButtonWentUp", &ButtonQuery<Test::WentUp>),
    Binding("Input_IsNamedCodeDown", &NamedQuery<Test::Down>),
    Binding("Input_NamedCodeWentDown", &NamedQuery<Test::WentDown>),
    Binding("Input_NamedCodeWentUp", &NamedQuery<Test::WentUp>),
    Binding("Input_GetNamedValue", &NamedValueEntry<float, &NamedValue>),
    Binding("Input_GetNamedValueRaw", &NamedValueEntry<float, &NamedValueRaw>),
    Binding("Input_IsNamedInputDown", &NamedValueEntry<bool, &NamedInputDown>),
    Binding("Input_NamedInputWentDown", &NamedValueEntry<bool, &NamedInputWentDown>),
    Binding("Input_NamedInputWentUp", &NamedValueEntry<bool, &NamedInputWentUp>),
    ORRERY_SCRIPT_ENTRY(Input_GetNameList),
    ORRERY_SCRIPT_ENTRY(Input_GetPointerSnapshot),
    ORRERY_SCRIPT_ENTRY(Input_GetPointerRecord),
    ORRERY_SCRIPT_ENTRY(Input_ResetCounter),
    ORRERY_SCRIPT_ENTRY(Input_HasBackendA),
    ORRERY_SCRIPT_ENTRY(Input_GetBackendCount),
    ORRERY_SCRIPT_ENTRY(Input_QueryBackendA),
    ORRERY_SCRIPT_ENTRY(Input_IsBackendAEnabled),
    ORRERY_SCRIPT_ENTRY(Input_SetBackendAEnabled),
    ORRERY_SCRIPT_ENTRY(Input_IsTouchCapable),
    ORRERY_SCRIPT_ENTRY(Input_IsModeRestricted),
    ORRERY_SCRIPT_ENTRY(Input_Unsupported),
    ORRERY_SCRIPT_ENTRY(Input_GetPointValue),
    ORRERY_SCRIPT_ENTRY(Input_SetPointValue),
    Binding("Input_GetSettingA", &GetSetting<&InputState::settingA>),
    Binding("Input_SetSettingA", &SetSetting<&InputState::settingA>),
    Binding("Input_GetSettingB", &GetSetting<&InputState::settingB>),
    Binding("Input_SetSettingB", &SetSetting<&InputState::settingB>),
    Binding("Input_GetSettingC", &GetSetting<&InputState::settingC>),
    Binding("Input_SetSettingC", &SetSetting<&InputState::settingC>),
    ORRERY_SCRIPT_ENTRY(Input_GetSettingD),
    ORRERY_SCRIPT_ENTRY(Input_SetSettingD),
    ORRERY_SCRIPT_ENTRY(Input_GetDefaultRecord),
    ORRERY_SCRIPT_ENTRY(Input_GetZeroRecord),
    ORRERY_SCRIPT_ENTRY(Input_GetAcceleration),
    ORRERY_SCRIPT_ENTRY(Input_GetRotationRate),
    ORRERY_SCRIPT_ENTRY(Input_GetAttitude),
};

}  // namespace

BindingTable InputBindings_Table() { return kBindings; }

void InputBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
