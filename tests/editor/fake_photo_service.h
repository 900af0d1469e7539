/*
 * Answers the photo service calls from public fields that the test sets beforehand, and notes
 * sign-ins and uploads with the threads they ran on. Signing in takes two steps: DoAuth only notes
 * the request, and the tokens become valid when the test calls FinishBrowserSignIn.
 */
#pragma once
// A photo service in memory for the editor's tests.

#include <QString>

#include <thread>
#include <utility>
#include <vector>

#include "services/photo_services/photo_service.h"

namespace quintaro::testing_support {

// A photo service in memory: its tokens, albums and drive folders, and what was sent to it.
class FakePhotoService : public TPhotoService {
 public:
  bool configured = true;
  bool tokensValid = false;
  bool refreshWorks = false;
  bool uploadRefused = false;
  int signIns = 0;
  // No lock guards these fields, so read them only once the thread that writes them has finished
  // or handed over.
  std::thread::id signInThread, uploadThread;
  std::vector<TDriveFolder> folders{{"d", "Documents"}, {"p", "Pictures"}, {"u", "Public"}};
  std::vector<std::pair<QString, QString>> uploads;  // folder id, file
  std::vector<TPhotoAlbum> albums;
  QString userName = QStringLiteral("Ann");

  bool Configured() const override { return configured; }
  QString Name() const override { return QStringLiteral("OneDrive"); }
  void LoadTokens() override {}
  bool TestTokens() override { return tokensValid; }
  // Assigns and returns in one step: a refused refresh also clears tokensValid, so a later
  // TestTokens fails as well.
  bool RefreshAccess() override { return tokensValid = refreshWorks; }
  void DoAuth() override {
    ++signIns;
    signInThread = std::this_thread::get_id();
  }
  // The browser sign-in brings its tokens.
  void FinishBrowserSignIn() {
    // Set before SignedIn, so that whatever it sets off already finds valid tokens.
    tokensValid = true;
    SignedIn();
  }
  void SaveTokens() override {}
  void ClearTokens() override { tokensValid = false; }
  QString GetUserInfo() override { return userName; }
  std::vector<TPhotoAlbum> GetAlbums() override { return albums; }
  TPhotoAlbum CreateAlbum(const QString&) override { return {}; }
  void UploadPhoto(const TPhotoAlbum&, const QString&, const QString&, const QString&, double, double) override {}
  void PostImage(const QString&, const QString&, const TPhotoAlbum&) override {}
  void AddPhotoToSet(const QString&, const QString&, const QString&) override {}
  std::vector<TDriveFolder> GetDriveInfo() override { return folders; }
  void Upload(const TDriveFolder& folder, const QString& fileName) override {
    // Noted before the refusal, so the thread is known even when the upload throws; uploads then
    // stays as it was.
    uploadThread = std::this_thread::get_id();
    if (uploadRefused) throw TPhotoServiceError("OneDrive: the upload was refused (HTTP 413)");
    uploads.emplace_back(folder.id, fileName);
  }
};

}  // namespace quintaro::testing_support
