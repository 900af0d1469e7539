#pragma once
// A secret store in memory for tests: what the windows keep in the desktop's keyring lands
// here, where a test can look. It can also play a desktop without a keyring.

#include <map>
#include <utility>

#include "services/settings/secret_store.h"

namespace quintaro::testing_support {

class MemorySecretStore : public TSecretStore {
 public:
  explicit MemorySecretStore(bool available = true) : available_(available) {}

  bool Available() override { return available_; }
  std::optional<QString> Lookup(const QString& service, const QString& account) override {
    Check();
    const auto found = secrets_.find({service, account});
    if (found == secrets_.end()) return std::nullopt;
    return found->second;
  }
  void Store(const QString& service, const QString& account, const QString& secret, const QString&) override {
    Check();
    secrets_[{service, account}] = secret;
  }
  void Clear(const QString& service, const QString& account) override {
    Check();
    secrets_.erase({service, account});
  }

  const std::map<std::pair<QString, QString>, QString>& Secrets() const { return secrets_; }

 private:
  void Check() const {
    if (!available_) throw TSecretStoreError("no keyring");
  }

  bool available_;
  std::map<std::pair<QString, QString>, QString> secrets_;
};

}  // namespace quintaro::testing_support
