// What the script layer's one-line accessors and forwarders reach: a few
// engine globals, an object kind whose operations scripts call by number,
// the byte flags of small records, and the engine routines some bindings
// hand their arguments to unchanged. The routines keep their last call in
// g_engineForwardLog, which is how the frame (and a test) sees what a script
// asked. Main thread.
#pragma once

#include <cstdint>

#include "objects/identity/change_notification.h"
#include "objects/identity/engine_object.h"

namespace orrery {

// The engine counter scripts read (null: none, read as 0).
extern const uint32_t* g_engineGlobalCounter;
extern uint8_t g_engineGlobalFlag;
// A positive scale; scripts may only replace it with another positive value.
extern float g_engineGlobalFloat;

// The class range scripts' own objects take first (empty until the runtime
// registers its classes).
extern ClassIndexRange g_firstScriptClassRange;
bool Object_IsInScriptClassRange(const EngineObject* object);

// An engine object whose operations scripts call by their numbers; this
// base records each call and answers what it was given to answer.
class ForwardedObject : public EngineObject {
public:
    explicit ForwardedObject(uint16_t label) : EngineObject(label) {}
    const ClassRecord* ClassDescriptor() const override;
    virtual bool Operation0();
    virtual void Operation2(uint64_t a, uint64_t b);
    virtual void Operation3(uint64_t a, uint64_t b);
    virtual void Operation4(uint64_t a, uint64_t b);
    virtual void Operation6(uint64_t a, uint64_t b);
    virtual void Operation7(bool on);
    virtual void Operation9(uint64_t a, uint64_t b);
    virtual void Operation11(uint64_t a, uint64_t b);
    virtual intptr_t* Operation21(intptr_t* out);
    virtual intptr_t* Operation22(intptr_t* out, int64_t index);

    int32_t lastOperation = -1;
    uint64_t lastArguments[2] = {};
    bool answer0 = false;
    intptr_t answer21 = 0;
};
ClassRecord* ForwardedObject_Class();

// Small records' byte flags.
struct ByteFlagRecord {
    uint8_t flag;
};
struct ComponentFlagBytes {
    uint8_t flagA;
    uint8_t flagB;
    uint8_t flagC;
    uint8_t dirty;
};

struct EngineForwardLog {
    int32_t routine = 0;  // which routine was called last
    uint64_t words[5] = {};
    void* pointer = nullptr;
    void* object = nullptr;  // what the routine worked on
};
extern EngineForwardLog g_engineForwardLog;

// The object the selecting routines work on (null: none).
ForwardedObject* EngineForward_Target();
ForwardedObject* EngineForward_SetTarget(ForwardedObject* target);
void EngineForward_Select(int32_t variant, ForwardedObject* object, int32_t a, void* p, bool d);
void EngineForward_SelectSibling(int32_t variant, ForwardedObject* object, int32_t c);
void EngineForward_WithGlobal(void* global, void* p);
void EngineForward_Ids(int32_t first, uint64_t b, uint64_t c, uint64_t d, int32_t fifth);
void EngineForward_Managed(void* managed);
void EngineForward_Plain(int32_t routine, uint64_t a, uint64_t b);
// The pair call scripts make with their two objects as instance ids
// (routine 13: words {id A, id B, e, g, second}, pointer the managed
// reference, object the object); answers whether both ids name an object.
struct InstanceIdRef;
bool ObjectPair_Process(EngineObject* object, void* second, const InstanceIdRef* a, const InstanceIdRef* b,
                        int32_t e, void* f, int32_t g);
// The engine object the forward-with-global routine is handed.
void* EngineForward_GlobalObject();

}  // namespace orrery
