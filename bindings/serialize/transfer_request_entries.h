// Script entry points of transfer requests and their data handlers. Setters
// answer 0x1F once the request has left its configurable state; the limit
// setter, the start and the handler creators raise script exceptions.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"
#include "serialize/json/transfer_request.h"

namespace orrery {

// Answers Ok or the not-configurable status, and a refused call leaves the request as it was. The
// setters down to SetWord follow the same pattern.
int32_t TransferRequest_SetMethodCode(TransferRequest* request, int32_t code);
int32_t TransferRequest_SetCustomMethod(TransferRequest* request, const ScriptStringView* text);
int32_t TransferRequest_SetAddress(TransferRequest* request, const ScriptStringView* text);
// For callers that already hold a native string. Passing the request's own address is allowed.
int32_t TransferRequest_SetAddressNative(TransferRequest* request, const ShortString* text);
int32_t TransferRequest_SetHeader(TransferRequest* request, const ScriptStringView* name,
                                  const ScriptStringView* value);
// The request takes its own reference, so the caller keeps the one it had. Null removes the
// current handler.
int32_t TransferRequest_SetReceiver(TransferRequest* request, ReceiverHandler* handler);
int32_t TransferRequest_SetSender(TransferRequest* request, DataHandler* handler);
int32_t TransferRequest_SetThirdHandler(TransferRequest* request, ThirdHandler* handler);
int32_t TransferRequest_SetValue64(TransferRequest* request, int32_t value);
int32_t TransferRequest_SetFlagA(TransferRequest* request, uint8_t value);
int32_t TransferRequest_SetFlagC(TransferRequest* request, uint8_t value);
int32_t TransferRequest_SetWord(TransferRequest* request, uint32_t value);

// Works in any state and so has no status to answer.
void TransferRequest_SetFlagB(TransferRequest* request, uint8_t value);
bool TransferRequest_GetFlagA(const TransferRequest* request);
bool TransferRequest_GetFlagB(const TransferRequest* request);
bool TransferRequest_GetFlagC(const TransferRequest* request);
uint32_t TransferRequest_GetWord(const TransferRequest* request);
bool TransferRequest_IsConfigurable(const TransferRequest* request);
bool TransferRequest_IsRunning(const TransferRequest* request);
// Answers 0 until the request reaches state 3, 4 or 5.
int32_t TransferRequest_GetResult(const TransferRequest* request);
// Code of the last entry, or 0 when there are none.
int64_t TransferRequest_GetLastEntryCode(const TransferRequest* request);
int64_t TransferRequest_ForwardCall(TransferRequest* request);
void TransferRequest_GetCustomMethod(const TransferRequest* request, ScriptStringView* out);
void TransferRequest_GetHeader(const TransferRequest* request, const ScriptStringView* name,
                               ScriptStringView* out);
// Gives a null text until an answer is available; GetHeader reads the request's own headers
// instead.
void TransferRequest_GetAnswerHeader(const TransferRequest* request, const ScriptStringView* name,
                                     ScriptStringView* out);
ScriptObject* TransferRequest_GetAnswerHeaderNames(const TransferRequest* request);
void TransferResult_GetText(int32_t code, ScriptStringView* out);
void TransferResult_GetTextB(int32_t code, ScriptStringView* out);
// The last release shuts the request down and frees it, so the pointer must not be used
// afterwards.
void TransferRequest_Release(TransferRequest* request);

// The caller owns a reference to the returned operation. Null is possible without an exception, so
// check for it.
TransferOperation* TransferRequest_Begin(TransferRequest* request);
// Accepts up to 128 and raises above that or below the request's floor. Negative values become -1.
void TransferRequest_SetLimit(TransferRequest* request, int32_t limit);

// The wrapper may be null, in which case no handle is made. Null bytes need a length of 0.
DataHandler* DataHandler_CreateFromBytes(ScriptObject* wrapper, const uint8_t* bytes, int32_t length);
FileHandler* FileHandler_Create(ScriptObject* wrapper, const ScriptStringView* path);
void DataHandler_GetText(const DataHandler* handler, ScriptStringView* out);
void DataHandler_SetText(DataHandler* handler, const ScriptStringView* text);
// Takes either kind of handler. The caller gives up its reference here.
void DataHandler_Dispose(DataHandler* handler);

// Adds the entry names to the array without clearing it first.
void ShortStringArray_AppendNames(const LabeledArray<HeaderEntry>& list, LabeledArray<ShortString>& names);

// The registration table, under the entry points' own names.
BindingTable TransferRequestEntries_Bindings();

}  // namespace orrery
