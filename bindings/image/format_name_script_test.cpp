/*
 * Checks the names scripts receive for format codes by both routes, releasing each returned buffer
 * along the way.
 */
#include "bindings/image/format_name_script.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory/memory_label.h"
#include "scripting/utf16_text.h"

namespace orrery {
namespace {

std::u16string TakeText(ScriptStringView& view) {
    std::u16string text(view.data, static_cast<size_t>(view.length));
    // The shared empty text is not a buffer of the caller's, so it must not be released.
    if (view.data != EmptyUtf16Text)
        MemoryLabel_Release(const_cast<char16_t*>(view.data), kMemoryLabelTemp, __FILE__, __LINE__);
    // Cleared so the next query starts from an empty view.
    view = {nullptr, 0};
    return text;
}

TEST(FormatQueries, NamesForScriptsAreUtf16) {
    ScriptStringView view{};
    FormatCode_NameForScript(8, &view);
    EXPECT_EQ(TakeText(view), u"RGBA8");
    FormatCode_NameForScript(-1, &view);  // entry 0's name
    EXPECT_EQ(TakeText(view), std::u16string(u"Unknown"));
    FormatCode_NameViaService(52, &view);
    EXPECT_EQ(TakeText(view), u"52");
}

}  // namespace
}  // namespace orrery
