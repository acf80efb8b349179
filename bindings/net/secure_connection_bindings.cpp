#include "bindings/net/secure_connection_bindings.h"

#include <cstdint>

#include "scripting/entry_point_shapes.h"
#include "net/secure_connection.h"
#include "net/tls_session.h"
#include "scripting/entry_point_shapes.h"

namespace orrery {
namespace script {
namespace {

// The connection operations guard a null handle and a handle without state
// themselves; the entry points hand the arguments on unchanged.
inline constexpr auto& SecureStreamSettings_Init = Forward<&orrery::SecureStreamSettings_Init>;
// A connection is a client's (0) or a server's (1); any other role would be
// stored and later taken for a client's, so it is refused.
SecureConnection* SecureConnection_Create(int32_t role, uint64_t userValue) {
    if (role != kTlsRoleClient && role != kTlsRoleServer)
        Script_RaiseArgumentError("The role %d passed as 'role' is neither a client's (0) nor a server's (1)", role);
    return orrery::SecureConnection_Create(role, userValue);
}
inline constexpr auto& SecureConnection_Destroy = Forward<&orrery::SecureConnection_Destroy>;
inline constexpr auto& SecureConnection_Send = Forward<&orrery::SecureConnection_Send>;
inline constexpr auto& SecureConnection_Receive = Forward<&orrery::SecureConnection_Receive>;
inline constexpr auto& SecureConnection_GetErrorState = Forward<&orrery::SecureConnection_GetErrorState>;
inline constexpr auto& SecureConnection_PushValue = Forward<&orrery::SecureConnection_PushValue>;
inline constexpr auto& SecureConnection_GetValue = Forward<&orrery::SecureConnection_GetValue>;
inline constexpr auto& SecureConnection_GetValueCount = Forward<&orrery::SecureConnection_GetValueCount>;
inline constexpr auto& SecureConnection_IsRole1 = Forward<&orrery::SecureConnection_IsRole1>;
void SecureConnection_Reset(SecureConnection* connection) { orrery::SecureConnection_Reset(connection, 0, 0); }
inline constexpr auto& SecureConnection_GetEndpointFieldA = Forward<&orrery::SecureConnection_GetEndpointFieldA>;
inline constexpr auto& SecureConnection_GetEndpointFieldB = Forward<&orrery::SecureConnection_GetEndpointFieldB>;
inline constexpr auto& SecureConnection_GetEndpointFieldC = Forward<&orrery::SecureConnection_GetEndpointFieldC>;

}  // namespace
}  // namespace script

namespace {

const BindingEntry kBindings[] = {
    ORRERY_SCRIPT_ENTRY(SecureConnection_Send),
    ORRERY_SCRIPT_ENTRY(SecureConnection_Receive),
    ORRERY_SCRIPT_ENTRY(SecureConnection_GetErrorState),
    ORRERY_SCRIPT_ENTRY(SecureConnection_PushValue),
    ORRERY_SCRIPT_ENTRY(SecureConnection_GetValue),
    ORRERY_SCRIPT_ENTRY(SecureConnection_GetValueCount),
    ORRERY_SCRIPT_ENTRY(SecureConnection_IsRole1),
    ORRERY_SCRIPT_ENTRY(SecureConnection_Reset),
    ORRERY_SCRIPT_ENTRY(SecureConnection_GetEndpointFieldA),
    ORRERY_SCRIPT_ENTRY(SecureConnection_GetEndpointFieldB),
    ORRERY_SCRIPT_ENTRY(SecureConnection_GetEndpointFieldC),
    ORRERY_SCRIPT_ENTRY(SecureConnection_Create),
    ORRERY_SCRIPT_ENTRY(SecureConnection_Destroy),
    ORRERY_SCRIPT_ENTRY(SecureStreamSettings_Init),
};

}  // namespace

BindingTable SecureConnectionBindings_Table() { return kBindings; }

void SecureConnectionBindings_Register() { BindingTable_Register(kBindings); }

}  // namespace orrery
