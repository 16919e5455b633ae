/*
 * Creates a key pair and a certificate signed with that same key, then carries both into Qt's
 * types as PEM text held in memory. OpenSSL results pass through one check that throws on failure,
 * and owning pointers release whatever was built up to then. The order matters: names, dates, key
 * and extensions have to be set before signing, because the signature covers them.
 */
#include "self_signed_certificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace orbilume::tools {

namespace {

// Ties an OpenSSL object to its free function through the deleter's type, so no function pointer
// has to be stored or passed along.
template<typename T, void (*Free)(T *)>
using OsslPtr = std::unique_ptr<T, decltype([](T *p) { Free(p); })>;

void check(bool ok, const char *what)
{
    if (!ok) {
        throw std::runtime_error(std::string("stand-in certificate: ") + what + " failed");
    }
}

// The data pointer refers to the BIO's own buffer. QByteArray copies the bytes, so the result
// outlives the BIO.
QByteArray readBio(BIO *bio)
{
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(length));
}

void addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    OsslPtr<X509_EXTENSION, X509_EXTENSION_free> extension(
        X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    check(extension != nullptr, "X509V3_EXT_conf_nid");
    // The certificate takes a copy, so the local pointer still frees its own extension. Position
    // -1 appends.
    check(X509_add_ext(certificate, extension.get(), -1) == 1, "X509_add_ext");
}

} // namespace

SelfSignedCertificate makeSelfSignedCertificate(const QHostAddress &address)
{
    OsslPtr<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EVP_EC_gen");

    OsslPtr<X509, X509_free> certificate(X509_new());
    check(certificate != nullptr, "X509_new");
    // Versions count from zero: 2 means X.509 version 3, the one that allows extensions.
    check(X509_set_version(certificate.get(), 2) == 1, "X509_set_version");

    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "RAND_bytes");
    // Clearing the top bit keeps the encoded number within 16 bytes: 0xff becomes 0x7f, while a
    // set bit would need a leading zero byte.
    serial[0] &= 0x7f;
    OsslPtr<BIGNUM, BN_free> serialNumber(BN_bin2bn(serial, sizeof serial, nullptr));
    check(serialNumber != nullptr
              && BN_to_ASN1_INTEGER(serialNumber.get(), X509_get_serialNumber(certificate.get())),
          "serial number");

    // Starting a day back lets a client whose clock runs somewhat behind accept the certificate.
    check(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -24L * 3600) != nullptr,
          "notBefore");
    check(X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 365L * 24 * 3600) != nullptr,
          "notAfter");
    check(X509_set_pubkey(certificate.get(), key.get()) == 1, "X509_set_pubkey");

    // This name belongs to the certificate and is edited in place; it must not be freed. The
    // issuer is copied from it, so the entry has to be added first.
    X509_NAME *name = X509_get_subject_name(certificate.get());
    const auto commonName = reinterpret_cast<const unsigned char *>("orbilume-gateway-stand-in");
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, commonName, -1, -1, 0) == 1,
          "subject name");
    check(X509_set_issuer_name(certificate.get(), name) == 1, "issuer name");

    const QByteArray altName = "IP:" + address.toString().toLatin1();
    addExtension(certificate.get(), NID_subject_alt_name, altName.constData());
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:FALSE");

    // Returns the signature's size on success, hence the comparison with zero instead of one.
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "X509_sign");

    OsslPtr<BIO, BIO_free_all> certificateBio(BIO_new(BIO_s_mem()));
    OsslPtr<BIO, BIO_free_all> keyBio(BIO_new(BIO_s_mem()));
    check(certificateBio && keyBio, "BIO_new");
    check(PEM_write_bio_X509(certificateBio.get(), certificate.get()) == 1, "PEM_write_bio_X509");
    // No cipher is given, so the key is written unencrypted and Qt can load it without a
    // passphrase.
    check(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr)
              == 1,
          "PEM_write_bio_PrivateKey");

    SelfSignedCertificate result{QSslCertificate(readBio(certificateBio.get()), QSsl::Pem),
                                 QSslKey(readBio(keyBio.get()), QSsl::Ec, QSsl::Pem)};
    // Qt reports unreadable PEM through null objects, not through exceptions.
    check(!result.certificate.isNull() && !result.key.isNull(), "loading into Qt");
    return result;
}

} // namespace orbilume::tools
