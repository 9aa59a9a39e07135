/*
 * Provides the listener's key and self-signed certificate, creating them when they are not both on
 * disk. Ensure builds key and certificate in memory through OpenSSL, signs, and only then writes
 * the two files with WritePem. Most failed steps end in Check, which throws, and the smart
 * pointers then release the key and the certificate.
 */
#include "TlsCertificate.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace cb::backend {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("[TlsCertificate] ") + what);
}

// The certificate is given as both issuer and subject, which suits a self-signed one. The "hash"
// identifier is computed from the public key, so the key must be set before this is called for it.
void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "The certificate extension could not be made");
    const int added = X509_add_ext(cert, extension, -1);
    // X509_add_ext stores a copy, so the extension is freed here whether or not adding worked, and
    // before Check can throw.
    X509_EXTENSION_free(extension);
    Check(added == 1, "The certificate extension could not be added");
}

// Writes with the given mode from the start (no moment in which the key is readable by others).
void WritePem(const std::filesystem::path& path, mode_t mode, const std::function<int(FILE*)>& write) {
    // The content goes to a neighbouring file that is renamed into place at the end, so the final
    // path never shows a half-written PEM.
    const std::filesystem::path temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    Check(fd >= 0, "A certificate file could not be created");
    FILE* file = ::fdopen(fd, "w");
    if (!file) {
        ::close(fd);
        throw std::runtime_error("[TlsCertificate] A certificate file could not be opened");
    }
    const bool written = write(file) == 1;
    // Flushing empties the C buffer into the descriptor and fsync pushes it to disk. Both come
    // before the rename and before fclose, which closes fd as well.
    const bool flushed = std::fflush(file) == 0 && ::fsync(fd) == 0;
    std::fclose(file);
    Check(written && flushed, "A certificate file could not be written");
    std::filesystem::rename(temporary, path);
}

}  // namespace

TlsFiles TlsCertificate::Ensure(const std::filesystem::path& dataDir) {
    const std::filesystem::path folder = dataDir / "tls";
    TlsFiles files{folder / "cert.pem", folder / "key.pem"};
    // Presence alone decides on reuse; neither file is opened here.
    if (std::filesystem::exists(files.Certificate) && std::filesystem::exists(files.Key)) return files;
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);

    KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    Check(key != nullptr, "The key could not be made");
    CertPtr cert(X509_new(), &X509_free);
    Check(cert != nullptr, "The certificate could not be made");
    // The field counts from zero, so 2 means X.509 version 3, which extensions require.
    Check(X509_set_version(cert.get(), 2) == 1, "The certificate version could not be set");
    unsigned char serial[16];
    Check(RAND_bytes(serial, sizeof serial) == 1, "No random serial");
    // Clears the top bit so the 128-bit number stays positive as a signed ASN.1 integer: a first
    // byte of 0xff becomes 0x7f.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    Check(number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get())) != nullptr, "No serial");
    BN_free(number);
    // Starts an hour in the past to tolerate clocks that run slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // 825 days, which is 71,280,000 seconds from now.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 825L * 24 * 3600);
    Check(X509_set_pubkey(cert.get(), key.get()) == 1, "The public key could not be set");
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("cardbattle-server (development)"), -1, -1, 0);
    // Issuer equals subject in a self-signed certificate. The name is copied, so its entries must
    // be complete by now.
    Check(X509_set_issuer_name(cert.get(), name) == 1, "The issuer could not be set");
    AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost");
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    // The signature covers all fields and extensions, so nothing may be changed after it.
    Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "The certificate could not be signed");

    // The key goes first: if a first run stops between the two writes, the certificate is missing
    // and the next start makes both again.
    WritePem(files.Key, 0600, [&](FILE* file) { return PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    WritePem(files.Certificate, 0644, [&](FILE* file) { return PEM_write_X509(file, cert.get()); });
    return files;
}

}  // namespace cb::backend
