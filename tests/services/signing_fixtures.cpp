/*
 * Makes throwaway keys through OpenSSL's C interface and hands them on as raw bytes and Qt types.
 * A SigningKey holds one Ed25519 key pair for its lifetime, so what Sign returns can be checked
 * with the bytes from PublicKey. MakeHostCertificate fills in an X.509 certificate, signs it with
 * its own P-256 key and passes both through PEM text, the form Qt reads them from.
 */
#include "signing_fixtures.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace quintaro::testing_support {

namespace {

QByteArray ToPem(int (*write)(BIO*, void*), void* object) {
  BIO* bio = BIO_new(BIO_s_mem());
  write(bio, object);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  // BIO_get_mem_data only points data at the BIO's own buffer, so the bytes are copied here,
  // before BIO_free releases them.
  QByteArray pem(data, static_cast<qsizetype>(size));
  BIO_free(bio);
  return pem;
}

}  // namespace

SigningKey::SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")) {
  if (!key_) throw std::runtime_error("no Ed25519 key");
}

SigningKey::~SigningKey() { EVP_PKEY_free(key_); }

TVerificationKey SigningKey::PublicKey() const {
  TVerificationKey raw{};
  std::size_t size = raw.size();
  EVP_PKEY_get_raw_public_key(key_, raw.data(), &size);
  return raw;
}

QByteArray SigningKey::Sign(const QByteArray& data) const {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  QByteArray signature(static_cast<qsizetype>(kSignatureSize), '\0');
  std::size_t size = kSignatureSize;
  // Ed25519 hashes the message itself, so the digest argument stays null and the whole message
  // goes through the one-shot EVP_DigestSign. size goes in as the room in the buffer.
  const bool signedOk =
      EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_) == 1 &&
      EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                     reinterpret_cast<const unsigned char*>(data.constData()),
                     static_cast<std::size_t>(data.size())) == 1;
  EVP_MD_CTX_free(context);
  if (!signedOk) throw std::runtime_error("signing failed");
  return signature;
}

HostCertificate MakeHostCertificate() {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  X509* certificate = X509_new();
  // Versions count from zero: 2 means X.509 v3, which the extension added below needs.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  // The issuer is the subject itself, which makes the certificate self-signed.
  X509_set_issuer_name(certificate, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name,
                                              "IP:127.0.0.1,DNS:localhost");
  X509_add_ext(certificate, names, -1);
  X509_EXTENSION_free(names);
  // Signing follows the last change, because the signature covers all the fields and the
  // extension.
  X509_sign(certificate, key, EVP_sha256());

  HostCertificate made;
  made.certificate = QSslCertificate(
      ToPem([](BIO* bio, void* x) { return PEM_write_bio_X509(bio, static_cast<X509*>(x)); },
            certificate));
  made.privateKey = QSslKey(
      ToPem(
          [](BIO* bio, void* k) {
            return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0,
                                            nullptr, nullptr);
          },
          key),
      QSsl::Ec);
  // The certificate keeps its own reference to the key, so both are released here.
  X509_free(certificate);
  EVP_PKEY_free(key);
  if (made.certificate.isNull() || made.privateKey.isNull())
    throw std::runtime_error("no host certificate");
  return made;
}

}  // namespace quintaro::testing_support
