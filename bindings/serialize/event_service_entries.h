// Script entry points of the event service: argument conversion, the state
// and readiness guards, and the result codes. The work lies with the service
// (serialize/json/event_service.h). Every entry point answers as for an
// unusable service when none exists: requests 2, queries false, nothing done.
// Text arguments are ScriptStringViews; managed bools are bytes.
#pragma once

#include <cstdint>

#include "scripting/binding_table.h"
#include "scripting/script_runtime_api.h"
#include "serialize/json/event_record.h"

namespace orrery {

// Goes to the service with neither guard. Null texts arrive as empty ones, and a nonzero flag such
// as 5 arrives as true.
int32_t EventService_TextNumberRequest(const ScriptStringView* text1, double number,
                                       const ScriptStringView* text2, const ScriptStringView* text3,
                                       const ScriptStringView* text4, uint8_t flag);
// Builds a short-lived record for the name, has the service prepare it, then submits it with the
// number the preparation gave. A nonzero code from the state guard or from the preparation is
// returned at once and nothing is submitted.
int32_t EventService_SubmitNamed(const ScriptStringView* name);
int32_t EventService_SubmitRecord(EventRecord* record);
// Answers with a result code, not a bool: Ok when enabled, Unavailable when the name is switched
// off or not known.
int32_t EventService_IsNameEnabled(const ScriptStringView* name);
// Records an override for the name and also updates a live entry of that name.
int32_t EventService_SetNameEnabled(const ScriptStringView* name, uint8_t enabled);
int32_t EventService_KeyedRequest(const ScriptStringView* name, int32_t number,
                                  const ScriptStringView* qualifier);
int32_t EventService_KeyedFlagRequest(const ScriptStringView* name, uint8_t flag, int32_t number,
                                      const ScriptStringView* qualifier);
int32_t EventService_KeyedExtendedRequest(const ScriptStringView* name, int32_t valueA, int32_t number,
                                          const ScriptStringView* qualifier, int32_t valueB,
                                          const ScriptStringView* textA, const ScriptStringView* textB);
// Sends the names in array order and drops the separate results, so it returns 0 even when the
// service answers 9. Null elements go out as empty text.
int32_t EventService_KeyedExtendedRequestForEach(ScriptObject* names, int32_t valueA, int32_t number,
                                                 const ScriptStringView* qualifier, int32_t valueB,
                                                 const ScriptStringView* textA,
                                                 const ScriptStringView* textB);
int32_t EventService_KeyedObjectRequest(const ScriptStringView* name, ScriptObject* object, int32_t number,
                                        const ScriptStringView* qualifier);
int32_t EventService_KeyedObjectRequestDirect(const ScriptStringView* name, ScriptObject* object,
                                              int32_t number, const ScriptStringView* qualifier);
// Unavailable unless an entry with this name, number and qualifier exists; none is created.
int32_t EventService_SetEntryText(const ScriptStringView* name, const ScriptStringView* value, int32_t number,
                                  const ScriptStringView* qualifier);
int32_t EventService_SetEntryInt(const ScriptStringView* name, int32_t value, int32_t number,
                                 const ScriptStringView* qualifier);

bool EventService_Exists();
// Also returns 0 when pending text holds activation back, so ask EventService_GetActivated for the
// outcome.
int32_t EventService_Activate();
bool EventService_GetActivated();
void EventService_SetActivated(uint8_t value);
bool EventService_IsOverridden();
// The service is notified only when the overall override state changes, not merely the script's
// part.
void EventService_SetScriptOverride(uint8_t value);
bool EventService_IsConfigOverridden();
void EventService_SetPrimaryOption(uint8_t value);
bool EventService_IsPrimaryOptionActive();
void EventService_SetSecondaryOption(uint8_t value);
bool EventService_IsSecondaryOptionActive();
bool EventService_PostPending();
void EventService_GetSharedSettingText(ScriptStringView* out);

// The registration table, under the entry points' own names.
BindingTable EventService_Bindings();

}  // namespace orrery
