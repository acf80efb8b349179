// Test fixture for a grid data object's entry points as scripts call them:
// the object made and registered as the engine makes one, and destroyed at
// the end. Test-only.
#pragma once

#include "components/grid/grid_data.h"
#include "core/memory/memory_label.h"
#include "library/script_call_test_support.h"
#include "objects/identity/object_lifetime.h"

namespace orrery {

class GridDataCallTest : public ScriptCallTest {
protected:
    void SetUp() override {
        ScriptCallTest::SetUp();
        void* memory = MemoryLabel_Allocate(sizeof(GridData), 8, kGridDataLabel, __FILE__, __LINE__);
        data = GridData_Construct(memory, kGridDataLabel);
        Object_RegisterNewInstance(data);
    }
    void TearDown() override {
        if (data != nullptr) Object_DestroyNow(data);
        ScriptCallTest::TearDown();
    }

    GridData* data = nullptr;
};

}  // namespace orrery
