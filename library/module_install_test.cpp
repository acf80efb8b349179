// Start-up through the export table, as the host runs it, installs the hooks
// and registries of each module; shutdown clears them, and may run twice.
#include <gtest/gtest.h>

#include "library/export_table.h"
#include "math/renderer_type_table.h"
#include "math/tetra_mesh_build.h"
#include "objects/draw_order_group.h"
#include "objects/entity_hierarchy.h"
#include "objects/loader_queries.h"
#include "objects/named_container.h"
#include "objects/probe_data_build.h"
#include "serialize/class_transfer_table.h"
#include "serialize/loader.h"
#include "serialize/object_cloning.h"

namespace orrery {
namespace {

class ModuleInstallTest : public ::testing::Test {
 protected:
  const OrreryExportTable* table = orrery_GetExportTable();
  void TearDown() override { table->shutdown(); }
};

TEST_F(ModuleInstallTest, StartupSetsEveryModuleHookAndShutdownClearsThem) {
  ASSERT_EQ(table->initialise(), ORRERY_OK);
  // serialize: the loader answers object identity; cloning finds the entries.
  EXPECT_EQ(LoaderQueries_Get(), Loader_Queries());
  EXPECT_EQ(CloneTransferEntries_For, &ClassTransferTable_Find);
  EXPECT_NE(ClassTransferTable_Find(DrawOrderGroup_GetClass()), nullptr);
  EXPECT_NE(ClassTransferTable_Find(NamedContainer_Class()), nullptr);
  // math: the transforms behind the entity hierarchy, the tetrahedral builder.
  EXPECT_NE(EntityHierarchy.childCount, nullptr);
  EXPECT_NE(EntityHierarchy.setParent, nullptr);
  EXPECT_EQ(TetraMesh_GetBuilder(), &TetraMesh_BuildCombinedSet);
  EXPECT_NE(TransformComponent_Node, nullptr);

  for (int i = 0; i < 2; ++i) {
    table->shutdown();
    EXPECT_EQ(LoaderQueries_Get(), nullptr);
    EXPECT_EQ(CloneTransferEntries_For, nullptr);
    EXPECT_EQ(ClassTransferTable_Find(DrawOrderGroup_GetClass()), nullptr);
    EXPECT_EQ(ClassTransferTable_Find(NamedContainer_Class()), nullptr);
    EXPECT_EQ(EntityHierarchy.childCount, nullptr);
    EXPECT_EQ(TetraMesh_GetBuilder(), nullptr);
    EXPECT_EQ(TransformComponent_Node, nullptr);
  }

  // A second start-up installs them again.
  ASSERT_EQ(table->initialise(), ORRERY_OK);
  EXPECT_EQ(LoaderQueries_Get(), Loader_Queries());
  EXPECT_EQ(TetraMesh_GetBuilder(), &TetraMesh_BuildCombinedSet);
}

}  // namespace
}  // namespace orrery
