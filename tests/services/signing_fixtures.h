#pragma once
// Keys the update tests make for themselves with OpenSSL: an Ed25519 signing key (the
// maker's stand-in) and a self-signed certificate for the fake update host on 127.0.0.1.

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>

#include <memory>

#include "services/updater/update_signature.h"

struct evp_pkey_st;

namespace quintaro::testing_support {

class SigningKey {
 public:
  SigningKey();
  ~SigningKey();
  TVerificationKey PublicKey() const;
  QByteArray Sign(const QByteArray& data) const;

 private:
  evp_pkey_st* key_;
};

struct HostCertificate {
  QSslCertificate certificate;
  QSslKey privateKey;
};

// For "127.0.0.1" and "localhost", valid from an hour ago for a day.
HostCertificate MakeHostCertificate();

}  // namespace quintaro::testing_support
