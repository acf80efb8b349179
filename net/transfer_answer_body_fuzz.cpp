// Transfer answer bodies: one exchange on a transfer handle against a server
// on the loopback interface whose answer is built from the input. Byte 0
// picks the framing: 0 the rest sent as it is (malformed heads, cut bodies,
// lengths that disagree with what follows), 1 the rest as the body of an
// answer with its length, 2 the rest as a chunked body, each chunk's size
// taken from one byte (0 ends it early). The body the exchange gathers
// never reaches past its buffer; a well-framed answer's body arrives whole
// and unchanged; every body is freed with its label.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/loopback_http_server.h"
#include "net/transfer_library.h"

using namespace orrery;

namespace {

std::string Chunked(const uint8_t* data, size_t size, std::string& body) {
    std::string raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    size_t at = 0;
    while (at < size) {
        const size_t wanted = data[at++];
        if (wanted == 0) break;
        const size_t length = std::min(wanted, size - at);
        char line[16];
        std::snprintf(line, sizeof line, "%zx\r\n", length);
        raw += line;
        raw.append(reinterpret_cast<const char*>(data + at), length);
        body.append(reinterpret_cast<const char*>(data + at), length);
        raw += "\r\n";
        at += length;
    }
    return raw + "0\r\n\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static http_test::LoopbackHttpServer* server = new http_test::LoopbackHttpServer();
    static TransferHandle handle = nullptr;
    if (size == 0) return 0;
    if (handle == nullptr) {
        handle = TransferLibrary_CreateHandle();
        if (handle == nullptr || TransferLibrary_SetUrl(handle, server->Url("/answer").c_str()) != 0) std::abort();
    }
    const uint8_t framing = data[0] % 3;
    std::string expected;
    std::string raw;
    if (framing == 0) {
        raw.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    } else if (framing == 1) {
        expected.assign(reinterpret_cast<const char*>(data + 1), size - 1);
        raw = http_test::LoopbackHttpServer::Response(200, "OK", expected);
    } else {
        raw = Chunked(data + 1, size - 1, expected);
    }
    server->Answer("/answer", raw);
    TransferBody body;
    const int32_t code = TransferLibrary_Exchange(handle, "ask", 3, nullptr, 0, &body);
    if (body.size > body.capacity || (body.size != 0 && body.data == nullptr)) std::abort();
    if (framing != 0) {
        if (code != 0 || body.size != expected.size() ||
            (body.size != 0 && std::memcmp(body.data, expected.data(), body.size) != 0))
            std::abort();
    }
    TransferBody_Free(&body);
    if (body.data != nullptr || body.size != 0) std::abort();
    return 0;
}
