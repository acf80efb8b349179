/*
 * Runs a table of bindings through the setter and checks the stored fields and the number of log
 * messages. The fixture diverts log reports into its own list for as long as it lives, then puts
 * the earlier handler back.
 */
#include "render/state/texture_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/logging/log_report.h"
#include "services/names/property_names.h"

namespace orrery {
namespace {

class TextureBindingTest : public ::testing::Test {
protected:
    TextureBindingTest() { previous = LogReport_SetHandler(&Capture, this); }
    ~TextureBindingTest() override { LogReport_SetHandler(previous.handler, previous.user); }
    static void Capture(const LogRecord& record, void* user) {
        // The string made here copies the text, because the setter's message buffer is gone once
        // it returns.
        static_cast<TextureBindingTest*>(user)->messages.push_back(record.message);
    }
    LogHandlerSlot previous;
    std::vector<std::string> messages;
};

TEST_F(TextureBindingTest, MismatchIsLoggedOnceAndStillBound) {
    int32_t property;
    InitGlobalFromLiteral(&property, "_ShadowMap");
    struct Case {
        int32_t required, texture, dimension, flag;
        size_t logs;
        int32_t storedFlag;
    };
    const Case cases[] = {
        {2, 0, 0, 1, 0, 1},   // nothing bound: never logged
        {1, 77, 4, 0, 0, 0},  // any dimension accepted
        {2, 77, 2, 2, 0, 0},  // match; flag other than 1 stores 0
        {2, 77, 4, 1, 1, 1},  // mismatch: logged, still stored
        {4, 0, 2, 1, 1, 1},   // built-in texture id 0 with a dimension still checks
    };
    for (const Case& c : cases) {
        // The list is shared by all cases, so it is emptied to make each count belong to one call.
        messages.clear();
        // The -1 values differ from what the cases store, so a field the setter failed to write
        // would show.
        TextureBinding binding{-1, -1, c.required, -1, -1};
        TargetModePair_SetChecked(&binding, c.texture, c.dimension, 9, c.flag, &property);
        EXPECT_EQ(messages.size(), c.logs) << c.required << " " << c.dimension;
        EXPECT_EQ(binding.textureId, c.texture);
        EXPECT_EQ(binding.dimension, c.dimension);
        // The demanded dimension belongs to the owner, so the setter must leave it alone.
        EXPECT_EQ(binding.requiredDimension, c.required);
        EXPECT_EQ(binding.value, 9);
        EXPECT_EQ(binding.flag, c.storedFlag);
        if (!messages.empty()) {
            EXPECT_NE(messages[0].find("_ShadowMap"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace orrery
