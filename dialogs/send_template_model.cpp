/*
 * Keeps the choices of the sharing dialog free of widgets: which picture, whose credits, which
 * keywords. The sample number stays within 1..kSampleCount and the credits list has exactly that
 * many entries, so the current sample always has an entry. Changing the sample or the kind of
 * picture replaces the current credits; Result copies everything into the returned record.
 */
#include "dialogs/send_template_model.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// A credits file is a few lines; anything far larger is not one.
constexpr qint64 kMaxCreditsBytes = 64 * 1024;

}  // namespace

std::vector<TSampleCredit> ReadSampleCredits(const fs::path& sampleFolder) {
  // One empty entry per sample up front, so the early return and skipped lines still leave a full
  // list.
  std::vector<TSampleCredit> credits(kSampleCount);
  QFile file(QString::fromStdString((sampleFolder / kSampleCreditsFileName).string()));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCreditsBytes) return credits;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1Char('#'))) continue;
    const QStringList parts = line.split(QLatin1Char('\t'));
    bool isNumber = false;
    // value() gives an empty string for a missing column, so a blank line fails as a number and is
    // skipped.
    const int number = parts.value(0).trimmed().toInt(&isNumber);
    if (!isNumber || number < 1 || number > kSampleCount) continue;
    // A line "7", name, link fills index 6. A repeated number overwrites the earlier line, and
    // trimming also drops the "\r" of Windows line ends.
    credits[static_cast<std::size_t>(number - 1)] = {parts.value(1).trimmed(), parts.value(2).trimmed()};
  }
  return credits;
}

int RandomStartSample(std::mt19937& random) {
  return std::uniform_int_distribution<int>(1, kSampleCount - 1)(random);
}

// A start of 0 becomes 1 and 99 becomes 30; a credits list of another length is cut or padded with
// empty entries.
TSendTemplateModel::TSendTemplateModel(fs::path sampleFolder, std::vector<TSampleCredit> credits,
                                       fs::path imageFileName, int startSample)
    : sample_folder_(std::move(sampleFolder)),
      credits_(std::move(credits)),
      image_(std::move(imageFileName)),
      sample_(std::clamp(startSample, 1, kSampleCount)) {
  credits_.resize(kSampleCount);
  ShowSampleCredits();
}

void TSendTemplateModel::Prior() {
  sample_ = sample_ <= 1 ? kSampleCount : sample_ - 1;
  ShowSampleCredits();
}

void TSendTemplateModel::Next() {
  sample_ = sample_ >= kSampleCount ? 1 : sample_ + 1;
  ShowSampleCredits();
}

void TSendTemplateModel::SetUseSample(bool useSample) {
  // Without this, choosing the photograph again would wipe the credits typed for it. A real switch
  // does drop them.
  if (useSample == use_sample_) return;
  use_sample_ = useSample;
  if (use_sample_) {
    ShowSampleCredits();
  } else {
    photographer_.clear();
    photo_link_.clear();
  }
}

fs::path TSendTemplateModel::SampleFile(int number) const {
  return sample_folder_ / (std::to_string(number) + ".jpg");
}

void TSendTemplateModel::ShowSampleCredits() {
  const TSampleCredit& credit = credits_[static_cast<std::size_t>(sample_ - 1)];
  photographer_ = credit.photographer;
  photo_link_ = credit.link;
}

void TSendTemplateModel::ToggleKeyword(int index) {
  // at() throws std::out_of_range for a bad index, negative ones included.
  bool& checked = keywords_.at(static_cast<std::size_t>(index));
  checked = !checked;
}

// Follows the table's order, not that of the clicks: "warm" checked before "color" still gives
// "color, warm".
QString TSendTemplateModel::Keywords() const {
  QStringList checked;
  for (std::size_t i = 0; i < kTemplateKeywords.size(); ++i)
    if (keywords_[i]) checked << QString::fromLatin1(kTemplateKeywords[i]);
  return checked.join(QStringLiteral(", "));
}

TTemplateSendingData TSendTemplateModel::Result(bool sent, const QString& user, const QString& password) const {
  TTemplateSendingData data;
  data.AllowImageSend = !use_sample_;
  data.AllowTemplateSend = sent;
  // User, password and file name stay empty unless sent; keywords and credits are filled in either
  // way.
  if (sent) {
    data.User = user;
    data.Password = password;
    data.FileName = QString::fromStdString(PictureFile().string());
  }
  data.Keywords = Keywords();
  data.Photographer = photographer_;
  data.PhotoLink = photo_link_;
  return data;
}

}  // namespace quintaro
