#pragma once
// One sign-in in the user's browser: the authorization code flow with PKCE (S256), the
// redirect received on a random port of this computer's loopback address. The state is
// checked; the listener closes after one callback or five minutes. The tokens go to
// `granted`; a refused or broken sign-in goes to `failed` with a message for the user.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

#include "services/photo_services/oauth_tokens.h"

class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;
class QTimer;

namespace quintaro {

struct TOAuthEndpoints {
  QUrl authorize;
  QUrl token;
  QString clientId;
  QString scope;
};

// A PKCE verifier (43 or more URL-safe characters) and its S256 challenge.
QString NewCodeVerifier();
QString CodeChallenge(const QString& verifier);

class TBrowserSignIn : public QObject {
  Q_OBJECT
 public:
  struct Calls {
    std::function<void(const QUrl&)> openBrowser;
    std::function<void(const TOAuthTokens&)> granted;
    std::function<void(const QString&)> failed;
    std::function<QDateTime()> clock;
  };
  // Starts at once: the browser is asked to open the service's sign-in page.
  TBrowserSignIn(const TOAuthEndpoints& endpoints, Calls calls, QObject* parent = nullptr);
  ~TBrowserSignIn() override;

  bool Finished() const { return finished_; }

 private:
  void Received(const QVariantMap& data);
  void Granted();
  void Fail(const QString& message);
  void Finish();

  Calls calls_;
  QString verifier_;
  QOAuth2AuthorizationCodeFlow* flow_ = nullptr;
  QOAuthHttpServerReplyHandler* listener_ = nullptr;
  QTimer* deadline_ = nullptr;
  bool callbackSeen_ = false;
  bool finished_ = false;
};

}  // namespace quintaro
