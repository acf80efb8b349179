#include "components/components_module.h"

#include <gtest/gtest.h>

#include <string>

#include "components/frustum_projector.h"
#include "services/type_field_alias.h"

namespace orrery {
namespace {

std::string OlderName(const char* current) {
    const char* older = TypeFieldAlias_Older(kFrustumProjectorTypeName, current, 0);
    return older != nullptr ? older : "";
}

TEST(ComponentsModule, InstallRegistersTheOlderFieldNamesAndUninstallRemovesThem) {
    Components_Uninstall();
    EXPECT_EQ(OlderName("orthographic"), "");
    ASSERT_TRUE(Components_Install());
    ASSERT_TRUE(Components_Install());  // a second install keeps one pair
    EXPECT_EQ(OlderName("orthographic"), kFrustumProjectorOldOrthographicName);
    EXPECT_EQ(OlderName("orthographicSize"), kFrustumProjectorOldOrthographicSizeName);
    EXPECT_EQ(TypeFieldAlias_Older(kFrustumProjectorTypeName, "orthographic", 1), nullptr);
    Components_Uninstall();
    Components_Uninstall();
    EXPECT_EQ(OlderName("orthographic"), "");
    EXPECT_EQ(OlderName("orthographicSize"), "");
    Components_Install();  // as the other tests of this binary expect
}

}  // namespace
}  // namespace orrery
