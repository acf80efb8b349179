#include "simulation/external/external_simulation_standin.h"

namespace orrery {
namespace {
ExternalSimStandIn* installed = nullptr;
}  // namespace

ExternalSimStandIn::ExternalSimStandIn() : previous_(ExternalDispatchFn) {
    installed = this;
    ExternalDispatchFn = &ExternalSimStandIn::Dispatch;
}

ExternalSimStandIn::~ExternalSimStandIn() {
    ExternalDispatchFn = previous_;
    installed = nullptr;
}

void ExternalSimStandIn::SetAnswerBytes(DispatchCommandId command, const void* bytes, size_t size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    answers_[command].assign(first, first + size);
}

void ExternalSimStandIn::SetHandler(DispatchCommandId command,
                                    std::function<void(uint64_t, const SimAddress*, void*)> handler) {
    handlers_[command] = std::move(handler);
}

std::vector<ExternalSimCall> ExternalSimStandIn::CallsOf(DispatchCommandId command) const {
    std::vector<ExternalSimCall> result;
    for (const ExternalSimCall& call : calls_) {
        if (call.command == command) result.push_back(call);
    }
    return result;
}

void ExternalSimStandIn::Dispatch(uint64_t target, const SimAddress* address, DispatchCommandId command,
                                  void* payload) {
    ExternalSimStandIn& self = *installed;
    ExternalSimCall call{target, *address, command, {}};
    const uint32_t size = DispatchCommand_PayloadSize(command);
    if (payload != nullptr && size != 0) {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        call.payload.assign(bytes, bytes + size);
    }
    self.calls_.push_back(std::move(call));
    if (auto handler = self.handlers_.find(command); handler != self.handlers_.end()) {
        handler->second(target, address, payload);
        return;
    }
    if (auto answer = self.answers_.find(command); answer != self.answers_.end() && payload != nullptr) {
        std::memcpy(payload, answer->second.data(), answer->second.size());
    }
}

}  // namespace orrery
