#include <gtest/gtest.h>

#include "components/frustum_projector.h"
#include "library/export_table.h"
#include "services/type_field_alias.h"

namespace orrery {
namespace {

const char* ProjectorOlderName() {
    return TypeFieldAlias_Older(kFrustumProjectorTypeName, "orthographic", 0);
}

// Start-up through the export table, as the host runs it, installs the
// modules; shutdown uninstalls them.
TEST(ModuleStartup, ExportTableStartupInstallsTheComponentsModule) {
    const OrreryExportTable* table = orrery_GetExportTable();
    table->shutdown();
    EXPECT_EQ(ProjectorOlderName(), nullptr);
    ASSERT_EQ(table->initialise(), ORRERY_OK);
    ASSERT_NE(ProjectorOlderName(), nullptr);
    EXPECT_STREQ(ProjectorOlderName(), kFrustumProjectorOldOrthographicName);
    table->shutdown();
    table->shutdown();
    EXPECT_EQ(ProjectorOlderName(), nullptr);
}

}  // namespace
}  // namespace orrery
