/*
 * Runs the update signer as a child process and checks its files with the updater's own functions.
 * The one test follows a release: make a key, announce a build, sign a picture, then try bad
 * input. The steps share one folder and one key file, so their order matters: the key must exist
 * before anything is signed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QByteArray>

#include <filesystem>
#include <string>

#include "platform/atomic_file.h"
#include "platform/process_runner.h"
#include "services/updater/update_signature.h"
#include "services/updater/version_file.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

ProcessResult Signer(std::vector<std::string> arguments) {
  ProcessOptions options;
  options.program = QUINTARO_UPDATE_SIGNER;
  options.arguments = std::move(arguments);
  return RunChildProcess(options);
}

QByteArray Bytes(const fs::path& file) { return QByteArray::fromStdString(ReadWholeFile(file)); }

// What the release step signs, the program accepts with the printed key.
TEST(UpdateSigner, ReleaseFilesVerifyWithThePrintedKey) {
  TempFolder folder;
  const fs::path keyFile = folder / "maker.pem";
  const ProcessResult made = Signer({"keygen", keyFile.string()});
  ASSERT_TRUE(made.Succeeded()) << made.standardError;
  struct stat info {};
  ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
  // The mask drops the file type bits; what is left must be read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The key is the first line of the output; with no line break, find gives npos and substr passes
  // the whole text.
  const std::optional<TVerificationKey> key =
      ParseVerificationKey(made.standardOutput.substr(0, made.standardOutput.find('\n')));
  ASSERT_TRUE(key) << made.standardOutput;
  EXPECT_EQ(Signer({"public-key", keyFile.string()}).standardOutput, made.standardOutput);
  EXPECT_FALSE(Signer({"keygen", keyFile.string()}).Succeeded()) << "an existing key is kept";

  const fs::path build = folder / "QuintaroBrisk", version = folder / "CurrentBriskVer.htm";
  WriteFileAtomically(build, "the new build");
  ASSERT_TRUE(Signer({"announce", keyFile.string(), "285", build.string(), version.string()}).Succeeded());
  const QByteArray versionFile = Bytes(version);
  EXPECT_TRUE(VerifySignature(versionFile, Bytes(version.string() + ".sig"), *key));
  const TAnnouncement announcement = ParseAnnouncement(versionFile);
  EXPECT_EQ(announcement.build, 285);
  // The signature covers the version file, and the hash inside it ties the signed text to the
  // bytes of the build.
  EXPECT_EQ(announcement.sha256, Sha256OfFile(build));

  const fs::path picture = folder / "SliderRulerShort.bmp";
  WriteFileAtomically(picture, "BM picture bytes");
  ASSERT_TRUE(Signer({"sign", keyFile.string(), picture.string()}).Succeeded());
  EXPECT_TRUE(VerifySignature(Bytes(picture), Bytes(picture.string() + ".sig"), *key));

  // 65536 is one more than 16 bits can hold; the others are negative, not a number and empty.
  for (const char* badBuild : {"65536", "-1", "abc", ""})
    EXPECT_FALSE(Signer({"announce", keyFile.string(), badBuild, build.string(), version.string()}).Succeeded())
        << badBuild;
  EXPECT_EQ(Signer({}).exitCode, 2);
}

}  // namespace
}  // namespace quintaro
