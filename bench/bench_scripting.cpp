// Text crossing the runtime boundary: UTF-8 to UTF-16 and back over 1 MB of
// mixed text, beside the standard library's codecvt conversion. Each pair runs
// the same operation on the same text in one binary.
#include <benchmark/benchmark.h>

#include <codecvt>
#include <locale>
#include <string>

#include "core/memory_label.h"
#include "core/short_string.h"
#include "scripting/utf16_text.h"

namespace {

using namespace orrery;

// ASCII words, Latin accents, Greek, CJK and emoji, repeated to 1 MB.
const std::string& MixedUtf8() {
  static const std::string text = [] {
    const std::string piece =
        "The quick brown fox, caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e, \xCE\xB1\xCE\xB2\xCE\xB3 "
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80\xF0\x9F\x9A\x80 jumps over 42 lazy dogs.\n";
    std::string out;
    while (out.size() + piece.size() <= (1u << 20)) out += piece;
    return out;
  }();
  return text;
}

const std::u16string& MixedUtf16() {
  static const std::u16string text = [] {
    ScriptStringView view{};
    Utf16Buffer_FromUtf8(&view, MixedUtf8().data(), MixedUtf8().size());
    std::u16string out(view.data, view.data + view.length);
    MemoryLabel_Release(const_cast<char16_t*>(view.data), kMemoryLabelTemp, __FILE__, __LINE__);
    return out;
  }();
  return text;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
using StdConverter = std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t>;
#pragma GCC diagnostic pop

struct OrreryText {
  static size_t Utf8ToUtf16(const std::string& in) {
    ScriptStringView view{};
    Utf16Buffer_FromUtf8(&view, in.data(), in.size());
    const auto units = static_cast<size_t>(view.length);
    MemoryLabel_Release(const_cast<char16_t*>(view.data), kMemoryLabelTemp, __FILE__, __LINE__);
    return units;
  }
  static size_t Utf16ToUtf8(const std::u16string& in) {
    ShortString out;
    Utf16ToShortString(&out, in.data(), static_cast<int32_t>(in.size()));
    const size_t bytes = ShortString_Size(out);
    ShortString_Destroy(out);
    return bytes;
  }
};

struct StdCodecvtText {
  static size_t Utf8ToUtf16(const std::string& in) {
    StdConverter converter;
    return converter.from_bytes(in).size();
  }
  static size_t Utf16ToUtf8(const std::u16string& in) {
    StdConverter converter;
    return converter.to_bytes(in).size();
  }
};

template <class Text>
void Utf8ToUtf16(benchmark::State& state) {
  const std::string& in = MixedUtf8();
  for (auto _ : state) benchmark::DoNotOptimize(Text::Utf8ToUtf16(in));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

template <class Text>
void Utf16ToUtf8(benchmark::State& state) {
  const std::u16string& in = MixedUtf16();
  for (auto _ : state) benchmark::DoNotOptimize(Text::Utf16ToUtf8(in));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size() * 2));
}

void BM_Utf16Buffer_Utf8ToUtf16(benchmark::State& state) { Utf8ToUtf16<OrreryText>(state); }
void BM_StdCodecvt_Utf8ToUtf16(benchmark::State& state) { Utf8ToUtf16<StdCodecvtText>(state); }
void BM_Utf16ToShortString_Utf16ToUtf8(benchmark::State& state) { Utf16ToUtf8<OrreryText>(state); }
void BM_StdCodecvt_Utf16ToUtf8(benchmark::State& state) { Utf16ToUtf8<StdCodecvtText>(state); }

BENCHMARK(BM_Utf16Buffer_Utf8ToUtf16);
BENCHMARK(BM_StdCodecvt_Utf8ToUtf16);
BENCHMARK(BM_Utf16ToShortString_Utf16ToUtf8);
BENCHMARK(BM_StdCodecvt_Utf16ToUtf8);

}  // namespace
