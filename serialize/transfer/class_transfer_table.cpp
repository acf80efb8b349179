#include "serialize/transfer/class_transfer_table.h"

#include <unordered_map>

namespace orrery {
namespace {

std::unordered_map<const ClassRecord*, const CloneTransferEntries*>& Table() {
    static std::unordered_map<const ClassRecord*, const CloneTransferEntries*> table;
    return table;
}

}  // namespace

void ClassTransferTable_Register(const ClassRecord* record, const CloneTransferEntries* entries) {
    if (record != nullptr && entries != nullptr) Table()[record] = entries;
}

void ClassTransferTable_Unregister(const ClassRecord* record) { Table().erase(record); }

const CloneTransferEntries* ClassTransferTable_Find(const ClassRecord* record) {
    auto found = Table().find(record);
    return found != Table().end() ? found->second : nullptr;
}

std::vector<const ClassRecord*> ClassTransferTable_Records() {
    std::vector<const ClassRecord*> records;
    records.reserve(Table().size());
    for (const auto& [record, entries] : Table()) records.push_back(record);
    return records;
}

void ClassTransferTable_Install() { CloneTransfer_InstallHooks({ClassTransferTable_Find}); }

}  // namespace orrery
