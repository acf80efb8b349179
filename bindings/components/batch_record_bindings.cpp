/*
 * Runs script batches over arrays of records and assigns script text to text targets. The three
 * batch entry points share RunBatch, which checks the pointers and the count, then hands each
 * index to a small lambda that calls OperationA or OperationB on the record's object. Failures
 * travel back in one ScriptError that is raised after the loop, so records handled before the
 * failing one keep their effect. The text entry points convert the script string and pass a view
 * of it to the target.
 */
#include "bindings/components/batch_record_bindings.h"

#include "scripting/entry_point_shapes.h"
#include "scripting/script_errors.h"

namespace orrery {
namespace {

// These descriptors tell the null-reference error which argument was null.
const ScriptArgDescriptor kRecords = {"records", nullptr, nullptr, nullptr};
const ScriptArgDescriptor kSum = {"sum", nullptr, nullptr, nullptr};
const ScriptArgDescriptor kValues = {"values", nullptr, nullptr, nullptr};

// The pointer check: a null pointer fills the null-reference error.
bool Refused(const void* pointer, const ScriptArgDescriptor* what, ScriptError* error) {
    // True means refused, which lets the caller chain checks with ||: the first null pointer ends
    // the chain and its error is not overwritten by a second one.
    if (pointer != nullptr) return false;
    Script_MakeNullReferenceError(error, what);
    return true;
}

void RefuseNegative(const BatchRecord* record, int32_t index, ScriptError* error) {
    // The cast makes the argument match %lld whatever integer type the amount has. Record 3 with
    // amount -5 reads "Record 3 holds a negative amount (-5)".
    Script_MakeArgumentError(error, "Record %d holds a negative amount (%lld)", index,
                             static_cast<long long>(record->amount));
}

// The checks in order, then the records until the first error; the error is
// raised once the loop is over.
template <class Second, class Operation>
void RunBatch(const BatchRecord* records, const Second* second, const ScriptArgDescriptor* secondWhat, int32_t count,
              Operation&& operation) {
    ScriptError error{};
    // Pointers are tested before the count, so a null array with a count of 0 is reported as a
    // null reference and not as an empty batch.
    if (Refused(records, &kRecords, &error) || Refused(second, secondWhat, &error)) {
        Script_RaiseIfPending(error);
        return;
    }
    if (count == 0) {
        Script_MakeArgumentError(&error, "A batch needs at least one record");
    } else {
        for (int32_t i = 0; i < count; ++i) {
            // Each record is checked just before its own operation, not in a pass beforehand. If
            // record 2 has no object, records 0 and 1 are already applied and record 3 is never
            // looked at.
            if (records[i].object == nullptr) {
                Script_MakeArgumentError(&error, "Record %d has no object", i);
                break;
            }
            operation(i, &error);
            // Stopping here keeps the first error; a later record could otherwise replace it.
            if (ScriptError_IsPending(error)) break;
        }
    }
    Script_RaiseIfPending(error);
}

}  // namespace

void BatchRecord_OperationA(void* object, const BatchRecord* record, int64_t* sum, int32_t index, ScriptError* error) {
    // The sum grows only after the target has accepted the record, and it starts from whatever the
    // caller left in it. Amounts 5, 7 and -1 add 12 to the sum and then fill the error.
    if (!BatchRecordTarget_Add(static_cast<BatchRecordTarget*>(object), record, 1, 0, index)) {
        RefuseNegative(record, index, error);
        return;
    }
    *sum += record->amount;
}

void BatchRecord_OperationB(void* object, const BatchRecord* record, int32_t value, int64_t extra, ScriptError* error) {
    auto* target = static_cast<BatchRecordTarget*>(object);
    // This operation gets no batch index, so the number passed on and shown in the error comes
    // from the target's records field, not from the position in the batch.
    if (!BatchRecordTarget_Add(target, record, value, extra, target->records)) RefuseNegative(record, target->records, error);
}

namespace script {

void BatchRecord_RunA(BatchRecord* records, int64_t* sum, int32_t count) {
    RunBatch(records, sum, &kSum, count, [&](int32_t i, ScriptError* error) {
        BatchRecord_OperationA(records[i].object, &records[i], sum, i, error);
    });
}
void BatchRecord_RunB(BatchRecord* records, const int32_t* values, int32_t count) {
    // The arrays run in parallel: values[i] belongs to records[i], so values needs at least count
    // entries. The extra amount is fixed at 0, which makes this the same as RunC with extra 0.
    RunBatch(records, values, &kValues, count, [&](int32_t i, ScriptError* error) {
        BatchRecord_OperationB(records[i].object, &records[i], values[i], 0, error);
    });
}
void BatchRecord_RunC(BatchRecord* records, const int32_t* values, int32_t count, int64_t extra) {
    RunBatch(records, values, &kValues, count, [&](int32_t i, ScriptError* error) {
        BatchRecord_OperationB(records[i].object, &records[i], values[i], extra, error);
    });
}

void TextTarget_SetText(uint64_t first, TextTarget* target, ScriptStringView* text) {
    ScriptTextArg arg(text);
    // The view points into arg, so arg has to stay in scope until the assignment has returned.
    const TextView view{arg.c_str(), arg.size()};
    TextTarget_Assign(first, target, &view);
}
// The material is the call's object, though it comes second.
void TextTarget_SetMaterialText(uint64_t first, Material* material, ScriptStringView* text) {
    // The check comes before the text is converted and before the block lookup below, whose result
    // is dereferenced straight away.
    Script_RequireObject(material, "material");
    ScriptTextArg arg(text);
    const TextView view{arg.c_str(), arg.size()};
    TextTarget_Assign(first, &MaterialLike_GetBlock(material, 3)->textTarget, &view);
}

}  // namespace script

namespace {
const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(BatchRecord_RunA, 0, 1),
    ORRERY_SCRIPT_ENTRY_NULL_ADDRESS(BatchRecord_RunB, 1),
    ORRERY_SCRIPT_ENTRY(BatchRecord_RunC),
    ORRERY_SCRIPT_ENTRY(TextTarget_SetText),
    ORRERY_SCRIPT_ENTRY(TextTarget_SetMaterialText),
};
}  // namespace

BindingTable BatchRecordBindings_Bindings() { return kBindings; }
void BatchRecordBindings_RegisterBindings() { BindingTable_Register(kBindings); }

}  // namespace orrery
