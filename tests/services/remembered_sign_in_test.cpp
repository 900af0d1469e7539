/*
 * Checks where a remembered sign-in ends up: the address in the settings file, the password in a
 * secret store under the service and address. Writing and reading go through the same pair of
 * stores, and reading also moves a clear-text password out of the settings. The log is captured so
 * that tests can prove passwords stay out of it.
 */
#include <gtest/gtest.h>

#include "memory_secret_store.h"
#include "platform/log.h"
#include "services/settings/qv_settings.h"
#include "services/web/remembered_sign_in.h"
#include "test_folders.h"

namespace quintaro {
namespace {

using namespace testing_support;

const QString kService = kSharingSecretService;

class RememberedSignIn : public testing::Test {
 protected:
  void SetUp() override {
    SetLogSink([this](const std::string& line) { log_ += line + "\n"; });
  }
  // The sink holds a pointer to this fixture, so it is removed before log_ is destroyed.
  void TearDown() override { SetLogSink({}); }

  // Reads the raw value, so a value that is present but blank can be told from one that is absent.
  std::string ClearPasswordInFile() const {
    const auto value = settings_.Key().Read(kClearPasswordSetting);
    return value ? value->text : "<missing>";
  }

  // Must stay ahead of settings_: members are built in this order, and the TQVSettings constructor
  // already writes to the store.
  TempHome home_;
  TQVSettings settings_;
  MemorySecretStore secrets_;
  std::string log_;
};

TEST_F(RememberedSignIn, KeepsTheAddressInTheSettingsAndThePasswordOnlyInTheKeyring) {
  WriteRememberedSignIn(settings_, secrets_, true, "anna@example.org", "pa55");
  EXPECT_EQ(settings_.GetSetting(kRememberedEmailSetting), "anna@example.org");
  EXPECT_EQ(ClearPasswordInFile(), "<missing>");
  EXPECT_EQ(secrets_.Secrets().at({kService, "anna@example.org"}), "pa55");
  const TRememberedSignIn read = ReadRememberedSignIn(settings_, secrets_);
  EXPECT_EQ(read.email, "anna@example.org");
  EXPECT_EQ(read.password, "pa55");

  // Another address: the old one's password goes.
  WriteRememberedSignIn(settings_, secrets_, true, "bob@example.org", "b0b");
  // The size shows that anna's entry was removed; looking up bob's alone would not.
  EXPECT_EQ(secrets_.Secrets().size(), 1u);
  EXPECT_EQ(secrets_.Secrets().at({kService, "bob@example.org"}), "b0b");

  // Not remembered: both forgotten.
  WriteRememberedSignIn(settings_, secrets_, false, "bob@example.org", "b0b");
  EXPECT_EQ(settings_.GetSetting(kRememberedEmailSetting), "");
  EXPECT_TRUE(secrets_.Secrets().empty());
  EXPECT_EQ(log_.find("b0b"), std::string::npos);
}

TEST_F(RememberedSignIn, AClearTextPasswordInTheSettingsFileMovesIntoTheKeyring) {
  settings_.Key().WriteString(kRememberedEmailSetting, "anna@example.org");
  settings_.Key().WriteString(kClearPasswordSetting, "old-clear");
  // The read itself does the move, filing the password under the address stored beside it.
  const TRememberedSignIn read = ReadRememberedSignIn(settings_, secrets_);
  EXPECT_EQ(read.password, "old-clear");
  EXPECT_EQ(ClearPasswordInFile(), "");
  EXPECT_EQ(secrets_.Secrets().at({kService, "anna@example.org"}), "old-clear");
}

TEST_F(RememberedSignIn, WithoutAKeyringThePasswordIsNeitherKeptNorLeftInTheFile) {
  MemorySecretStore none(false);
  settings_.Key().WriteString(kClearPasswordSetting, "old-clear");
  const TRememberedSignIn read = ReadRememberedSignIn(settings_, none);
  EXPECT_EQ(read.password, "old-clear");  // shown this once, typed again next time
  EXPECT_EQ(ClearPasswordInFile(), "");
  WriteRememberedSignIn(settings_, none, true, "anna@example.org", "new");
  EXPECT_EQ(settings_.GetSetting(kRememberedEmailSetting), "anna@example.org");
  EXPECT_EQ(ClearPasswordInFile(), "");
  EXPECT_EQ(log_.find("old-clear"), std::string::npos);
  EXPECT_EQ(log_.find("new"), std::string::npos);
}

TEST(DesktopSecretStore, WithoutASessionBusItIsNotAvailable) {
  TempFolder runtime;
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  // With no bus address set, D-Bus clients look for a socket in the runtime folder, so that has to
  // point to an empty one too.
  ScopedEnv dir("XDG_RUNTIME_DIR", runtime.path().string());
  const std::unique_ptr<TSecretStore> store = DesktopSecretStore();
  EXPECT_FALSE(store->Available());
  EXPECT_THROW(store->Lookup("s", "a"), TSecretStoreError);
}

}  // namespace
}  // namespace quintaro
