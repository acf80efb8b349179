// Untrusted peripheral state: random descriptors, value blocks (offsets
// anywhere, byte sizes shorter than what the offsets claim) and names reach
// every read by name. Whatever the bytes, a read touches nothing outside
// the value block and writes nothing beyond its out area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/peripheral_registry.h"
#include "display/peripheral_test_support.h"

using namespace orrery;

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    std::string Text() {
        const size_t n = Byte() % 6;
        std::string text;
        for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + Byte() % 4));
        return text;
    }
};

constexpr uint64_t kId = 77;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input{data, size};
    std::vector<peripheral_test::Feature> features;
    const size_t count = input.Byte() % 8;
    for (size_t i = 0; i < count; ++i) {
        peripheral_test::Feature feature;
        feature.name = input.Text();
        feature.kind = input.Byte() % 7;
        feature.current.resize(input.Byte() % 20, input.Byte());
        feature.snapshot.resize(input.Byte() % 20, input.Byte());
        features.push_back(feature);
    }
    peripheral_test::TestProvider provider(kId, features);
    PeripheralState& state = provider.state();
    // Values sized apart from their descriptors and blocks cut short.
    for (FeatureDescriptor& descriptor : state.descriptors) descriptor.valueSize = input.Byte() % 32;
    state.current.byteSize = state.current.byteSize > 0 ? input.Byte() % (state.current.byteSize + 1) : 0;
    state.snapshot.byteSize = state.snapshot.byteSize > 0 ? input.Byte() % (state.snapshot.byteSize + 1) : 0;
    state.SnapshotKey = input.Byte() % 3;
    provider.fillSetsKey = (input.Byte() & 1) != 0;
    provider.fillStatus = input.Byte() % 2;

    while (input.at < input.size) {
        const std::string text = input.Text();
        ShortString name;
        ShortString_ConstructFromBuffer(name, text.data(), text.size(), 1);
        const ShortString* which = (input.Byte() & 7) == 0 ? nullptr : &name;
        const uint64_t key = input.Byte() % 3;
        // Out areas exactly as large as each read may write.
        uint8_t flag;
        float two[2], three[3];
        uint32_t word;
        uint8_t any[12];
        FeatureHandle handle;
        const uint8_t* value = nullptr;
        uint32_t bytes = 0;
        switch (input.Byte() % 16) {
            case 0: PeripheralFeature_ReadBool(kId, which, &flag); break;
            case 1: PeripheralFeature_ReadWithReaderA(kId, which, &word); break;
            case 2: PeripheralFeature_ReadWithReaderB(kId, which, three); break;
            case 3: PeripheralFeature_ReadFloat2(kId, which, two); break;
            case 4: PeripheralFeature_ReadFloat3(kId, which, three); break;
            case 5: PeripheralFeature_ReadDelegated(kId, which, &word); break;
            case 6:
                if (PeripheralFeature_FindBytes(kId, which, &value, &bytes)) {
                    // Every byte found is read: a span past the stored value
                    // shows up under the address checker.
                    const std::vector<uint8_t> copy(value, value + bytes);
                    volatile uint8_t sink = 0;
                    for (const uint8_t b : copy) sink = sink ^ b;
                }
                break;
            case 7: PeripheralFeature_ReadSnapshotBool(kId, which, key, &flag); break;
            case 8: PeripheralFeature_ReadSnapshotWord32(kId, which, key, &word); break;
            case 9: PeripheralFeature_ReadSnapshotScalar32(kId, which, key, &word); break;
            case 10: PeripheralFeature_ReadSnapshotFloat2(kId, which, key, two); break;
            case 11: PeripheralFeature_ReadSnapshotDelegatedA(kId, which, key, any); break;
            case 12: PeripheralFeature_ReadSnapshotDelegatedB(kId, which, key, two); break;
            case 13: PeripheralFeature_FindHandle(kId, which, &handle); break;
            default: Peripheral_Exists(kId); break;
        }
        ShortString_Destroy(name);
    }
    return 0;
}
