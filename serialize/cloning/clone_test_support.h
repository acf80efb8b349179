// A fixture for cloning tests over entities: fresh identity tables, the
// entity class numbered 1 under a root range of 16, and every object made
// through Make destroyed (newest first) at the end, together with whatever
// the test remembered in made_.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "objects/entities/entity_hierarchy.h"
#include "objects/identity/instance_id_map.h"
#include "objects/types/object_factory.h"
#include "serialize/loader.h"
#include "serialize/cloning/object_cloning.h"

namespace orrery::testing {

class CloneWorldTest : public ::testing::Test {
protected:
    // The copies' entries lookup the test gives, cleared again afterwards.
    ScopedHooks<CloneTransferHooks> cloneTransfer{g_cloneTransferHooks, CloneTransferHooks{}};
    ScopedHooks<EntityHierarchyAccess> entityHierarchy{g_entityHierarchy, EntityHierarchyAccess{}};
    ScopedHooks<TransformParentHooks> transformParent{g_transformParentEntity, TransformParentHooks{}};
    void SetUp() override {
        IdentityTables_Init();
        InstanceIdCounter = 0;
        Loader_Reset();
        root_ = const_cast<ClassRecord*>(RootClassDescriptor_Get());
        savedRoot_ = *root_;
        savedEntity_ = *GameEntity_Class();
        root_->descendantCount = 16;
        GameEntity_Class()->classIndex = 1;
        GameEntity_Class()->descendantCount = 1;
        GameEntity_Class()->factory = ObjectFactory_ForClass<GameEntity>;
        TagListTable_Create();
    }
    void TearDown() override {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (EngineObject* o = ResolveInstanceId(&*it)) Object_Destroy(o);
        made_.clear();
        TagListTable_Destroy();
        TransformClassRange = {0, 0};
        *GameEntity_Class() = savedEntity_;
        *root_ = savedRoot_;
        IdentityTables_Shutdown();
        Loader_Reset();
    }

    template <class T>
    T* Make() {
        auto* o = static_cast<T*>(ObjectFactory_ForClass<T>(58, 0));
        Object_RegisterNewInstance(o);
        made_.push_back(o->instanceId);
        return o;
    }

    std::vector<int32_t> made_;
    ClassRecord* root_ = nullptr;
    ClassRecord savedRoot_{};
    ClassRecord savedEntity_{};
};

}  // namespace orrery::testing
