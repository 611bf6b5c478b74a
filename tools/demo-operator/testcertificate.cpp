/*
 * Builds a P-256 key and an X.509 certificate in memory, signs the one with the other and hands
 * both to an httplib TLS server, with nothing written to disk.
 */
#include "testcertificate.h"

#include <httplib.h>

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
#include <openssl/evp.h>
#include <openssl/x509.h>
#endif

std::unique_ptr<httplib::Server> makeSelfSignedServer(const char *host)
{
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
    if (!key || !certificate)
        return nullptr;
    // Versions count from zero, so 2 means X.509 v3.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Starting a minute back keeps a client whose clock runs slightly behind from finding the
    // certificate not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 60 * 60);
    // The name still belongs to the certificate, so it is not freed here.
    X509_NAME *name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(host), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key.get());
    // Signing comes last because the signature covers the fields set above; 0 means it failed.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0)
        return nullptr;
    // The server takes references of its own.
    auto server = std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
    if (!server->is_valid())
        return nullptr;
    return server;
#else
    (void)host;
    return nullptr;
#endif
}
