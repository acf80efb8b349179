// Test certificates made at run time and the settings of both ends of a
// session over an in-memory pipe, for tests and benchmarks: a CA, a server
// certificate it signs for "localhost", and the helpers that drive a
// client and a server through their handshake. Nothing here touches the
// network.
#pragma once

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/pk.h>
#include <mbedtls/x509_crt.h>

#include <cstring>
#include <string>

#include "net/tls_session.h"

namespace orrery::tls_test {

// PEM texts; each ends in the zero the parser counts.
struct Certificates {
    std::string caPem;
    std::string serverCertPem;
    std::string serverKeyPem;
};

namespace detail {

struct Random {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    Random() {
        mbedtls_entropy_init(&entropy);
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0);
    }
    ~Random() {
        mbedtls_ctr_drbg_free(&drbg);
        mbedtls_entropy_free(&entropy);
    }
};

struct Key {
    mbedtls_pk_context pk;
    explicit Key(Random& random) {
        mbedtls_pk_init(&pk);
        mbedtls_pk_setup(&pk, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY));
        mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(pk), mbedtls_ctr_drbg_random, &random.drbg);
    }
    ~Key() { mbedtls_pk_free(&pk); }
    std::string Pem() {
        unsigned char text[4096] = {};
        mbedtls_pk_write_key_pem(&pk, text, sizeof text);
        return std::string(reinterpret_cast<char*>(text), std::strlen(reinterpret_cast<char*>(text)) + 1);
    }
};

inline std::string WriteCertificate(Random& random, Key& subject, Key& issuer, const char* subjectName,
                                    const char* issuerName, bool isCa, int serialNumber) {
    mbedtls_x509write_cert writer;
    mbedtls_x509write_crt_init(&writer);
    mbedtls_x509write_crt_set_version(&writer, MBEDTLS_X509_CRT_VERSION_3);
    mbedtls_x509write_crt_set_md_alg(&writer, MBEDTLS_MD_SHA256);
    mbedtls_x509write_crt_set_subject_key(&writer, &subject.pk);
    mbedtls_x509write_crt_set_issuer_key(&writer, &issuer.pk);
    mbedtls_x509write_crt_set_subject_name(&writer, subjectName);
    mbedtls_x509write_crt_set_issuer_name(&writer, issuerName);
    mbedtls_mpi serial;
    mbedtls_mpi_init(&serial);
    mbedtls_mpi_lset(&serial, serialNumber);
    mbedtls_x509write_crt_set_serial(&writer, &serial);
    mbedtls_x509write_crt_set_validity(&writer, "20200101000000", "20991231235959");
    mbedtls_x509write_crt_set_basic_constraints(&writer, isCa ? 1 : 0, -1);
    unsigned char text[4096] = {};
    mbedtls_x509write_crt_pem(&writer, text, sizeof text, mbedtls_ctr_drbg_random, &random.drbg);
    mbedtls_mpi_free(&serial);
    mbedtls_x509write_crt_free(&writer);
    return std::string(reinterpret_cast<char*>(text), std::strlen(reinterpret_cast<char*>(text)) + 1);
}

}  // namespace detail

// A fresh CA and a server certificate for `serverName` signed by it.
inline Certificates MakeCertificates(const char* caName = "CN=Orrery Test CA",
                                     const char* serverName = "CN=localhost") {
    detail::Random random;
    detail::Key caKey(random);
    detail::Key serverKey(random);
    Certificates result;
    result.caPem = detail::WriteCertificate(random, caKey, caKey, caName, caName, true, 1);
    result.serverCertPem = detail::WriteCertificate(random, serverKey, caKey, serverName, caName, false, 2);
    result.serverKeyPem = serverKey.Pem();
    return result;
}

inline SecureStreamData DataOf(const std::string& text) { return SecureStreamData{text.data(), text.size()}; }

inline SecureStreamSettings ClientSettings(const std::string& trustedPem, const char* host = "localhost") {
    SecureStreamSettings settings;
    SecureStreamSettings_Init(&settings);
    settings.dataA = DataOf(trustedPem);
    if (host != nullptr) settings.dataD = SecureStreamData{host, std::strlen(host)};
    return settings;
}

inline SecureStreamSettings ServerSettings(const Certificates& certificates) {
    SecureStreamSettings settings;
    SecureStreamSettings_Init(&settings);
    settings.dataB = DataOf(certificates.serverCertPem);
    settings.dataC = DataOf(certificates.serverKeyPem);
    return settings;
}

// Steps both ends until both are established or one fails; the status of
// the client (the server's when only it failed).
inline uint32_t HandshakeBoth(SecureEndpoint* client, SecureEndpoint* server, int* libraryCode = nullptr) {
    for (int step = 0; step < 200; ++step) {
        int clientCode = 0;
        int serverCode = 0;
        const uint32_t c = SecureEndpoint_Handshake(client, &clientCode);
        const uint32_t s = SecureEndpoint_Handshake(server, &serverCode);
        if (c != kTlsStatus_Ok && c != kTlsStatus_WouldBlock) {
            if (libraryCode != nullptr) *libraryCode = clientCode;
            return c;
        }
        if (s != kTlsStatus_Ok && s != kTlsStatus_WouldBlock) {
            if (libraryCode != nullptr) *libraryCode = serverCode;
            return s;
        }
        if (c == kTlsStatus_Ok && s == kTlsStatus_Ok) return kTlsStatus_Ok;
    }
    return kTlsStatus_WouldBlock;
}

}  // namespace orrery::tls_test
