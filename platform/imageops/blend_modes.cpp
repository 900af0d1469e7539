#include "platform/imageops/blend_modes.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/log.h"
#include "platform/numeric.h"

namespace quintaro {

namespace {

double Normal(double, double u) { return u; }
double Add(double b, double u) { return std::min(255.0, b + u); }
double Subtract(double b, double u) { return std::max(0.0, b - u); }
double Multiply(double b, double u) { return b * u / 255.0; }
double Xor(double b, double u) { return static_cast<double>(static_cast<int>(b) ^ static_cast<int>(u)); }
double Screen(double b, double u) { return 255.0 - (255.0 - b) * (255.0 - u) / 255.0; }
double Exclusion(double b, double u) { return b + u - 2.0 * b * u / 255.0; }
double Overlay(double b, double u) {
  return b < 128.0 ? 2.0 * b * u / 255.0 : 255.0 - 2.0 * (255.0 - b) * (255.0 - u) / 255.0;
}
double HardLight(double b, double u) {
  return u < 128.0 ? 2.0 * b * u / 255.0 : 255.0 - 2.0 * (255.0 - b) * (255.0 - u) / 255.0;
}
double SoftLight(double b, double u) { return (255.0 - 2.0 * u) * b * b / 65025.0 + 2.0 * b * u / 255.0; }
double ColorEdge(double b, double u) {
  if (b <= 0.0) return 0.0;
  if (u >= 255.0) return 255.0;
  return std::min(255.0, 255.0 * b / (255.0 - u));
}
double ColorBurn(double b, double u) {
  if (b >= 255.0) return 255.0;
  if (u <= 0.0) return 0.0;
  return std::max(0.0, 255.0 - 255.0 * (255.0 - b) / u);
}
double Reflect(double b, double u) { return u >= 255.0 ? 255.0 : std::min(255.0, b * b / (255.0 - u)); }
double Glow(double b, double u) { return b >= 255.0 ? 255.0 : std::min(255.0, u * u / (255.0 - b)); }

// Whole-pixel modes, triples in R, G, B order.
template <int kChannel>
void TakeChannel(const double below[3], const double above[3], double out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = c == kChannel ? above[c] : below[c];
}

double Lum(const double c[3]) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

void ClipColor(double c[3]) {
  const double l = Lum(c);
  const double n = std::min({c[0], c[1], c[2]});
  const double x = std::max({c[0], c[1], c[2]});
  if (n < 0.0)
    for (int i = 0; i < 3; ++i) c[i] = l + (c[i] - l) * l / (l - n);
  if (x > 255.0)
    for (int i = 0; i < 3; ++i) c[i] = l + (c[i] - l) * (255.0 - l) / (x - l);
}

void SetLum(const double in[3], double l, double out[3]) {
  const double d = l - Lum(in);
  for (int i = 0; i < 3; ++i) out[i] = in[i] + d;
  ClipColor(out);
}

double Sat(const double c[3]) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }

void SetSat(const double in[3], double s, double out[3]) {
  std::array<int, 3> order{0, 1, 2};  // indices of min, mid, max
  std::sort(order.begin(), order.end(), [&](int a, int b) { return in[a] < in[b]; });
  const double lo = in[order[0]], mid = in[order[1]], hi = in[order[2]];
  if (hi > lo) {
    out[order[1]] = (mid - lo) * s / (hi - lo);
    out[order[2]] = s;
  } else {
    out[order[1]] = out[order[2]] = 0.0;
  }
  out[order[0]] = 0.0;
}

void Hue(const double below[3], const double above[3], double out[3]) {
  double t[3];
  SetSat(above, Sat(below), t);
  SetLum(t, Lum(below), out);
}
void Saturation(const double below[3], const double above[3], double out[3]) {
  double t[3];
  SetSat(below, Sat(above), t);
  SetLum(t, Lum(below), out);
}
void Color(const double below[3], const double above[3], double out[3]) { SetLum(above, Lum(below), out); }
void Luminosity(const double below[3], const double above[3], double out[3]) { SetLum(below, Lum(above), out); }

constexpr std::array<BlendModeEntry, 21> kModes{{
    {BlendMode::Normal, "normal", Normal, nullptr},
    {BlendMode::Add, "add", Add, nullptr},
    {BlendMode::Subtract, "subtract", Subtract, nullptr},
    {BlendMode::Multiply, "multiply", Multiply, nullptr},
    {BlendMode::Xor, "xor", Xor, nullptr},
    {BlendMode::Screen, "screen", Screen, nullptr},
    {BlendMode::Exclusion, "exclusion", Exclusion, nullptr},
    {BlendMode::Overlay, "overlay", Overlay, nullptr},
    {BlendMode::HardLight, "hard light", HardLight, nullptr},
    {BlendMode::SoftLight, "soft light", SoftLight, nullptr},
    {BlendMode::ColorEdge, "colour edge", ColorEdge, nullptr},
    {BlendMode::ColorBurn, "colour burn", ColorBurn, nullptr},
    {BlendMode::Reflect, "reflect", Reflect, nullptr},
    {BlendMode::Glow, "glow", Glow, nullptr},
    {BlendMode::Red, "red", nullptr, TakeChannel<0>},
    {BlendMode::Green, "green", nullptr, TakeChannel<1>},
    {BlendMode::Blue, "blue", nullptr, TakeChannel<2>},
    {BlendMode::Hue, "hue", nullptr, Hue},
    {BlendMode::Saturation, "saturation", nullptr, Saturation},
    {BlendMode::Color, "colour", nullptr, Color},
    {BlendMode::Luminosity, "luminosity", nullptr, Luminosity},
}};

const BlendModeEntry* Find(int code) {
  for (const BlendModeEntry& e : kModes)
    if (e.Code() == code) return &e;
  return nullptr;
}

// Below this many channel values a table costs more than it saves.
constexpr std::size_t kTableWorthValues = std::size_t{1} << 17;

}  // namespace

std::span<const BlendModeEntry> BlendModes() { return kModes; }

bool IsKnownBlendCode(int code) { return Find(code) != nullptr; }

const BlendModeEntry& BlendModeForCode(int code) {
  if (const BlendModeEntry* e = Find(code)) return *e;
  LogOnce("blend code " + std::to_string(code),
          "Unknown blend code " + std::to_string(code) + ": blended as normal");
  return kModes[0];
}

LayerBlender::LayerBlender(int blendCode, int transparency, PixelFormat format, std::size_t pixels)
    : mode_(&BlendModeForCode(blendCode)), transparency_(std::clamp(transparency, 0, 255)), format_(format) {
  if (mode_->channel != nullptr && pixels * BytesPerPixel(format) >= kTableWorthValues) {
    opaque_.resize(256 * 256);
    for (int b = 0; b < 256; ++b)
      for (int u = 0; u < 256; ++u) opaque_[b * 256 + u] = MergeChannel(b, u, 255);
  }
}

std::uint8_t LayerBlender::MergeChannel(int below, int above, int alpha) const {
  const double a = MergeWeight(alpha, transparency_);
  return ToByteRange(below * (1.0 - a) + mode_->channel(below, above) * a);
}

void LayerBlender::MergePixel(const std::uint8_t* above, int alpha, std::uint8_t* below) const {
  const double a = MergeWeight(alpha, transparency_);
  if (format_ == PixelFormat::Gray8) {
    const double b[3] = {double(below[0]), double(below[0]), double(below[0])};
    const double u[3] = {double(above[0]), double(above[0]), double(above[0])};
    double m[3];
    mode_->pixel(b, u, m);
    std::uint8_t o[3];
    for (int c = 0; c < 3; ++c) o[c] = ToByteRange(b[c] * (1.0 - a) + m[c] * a);
    below[0] = GreyOf(o[0], o[1], o[2]);
    return;
  }
  // Bytes are blue, green, red; the modes take R, G, B.
  const double b[3] = {double(below[2]), double(below[1]), double(below[0])};
  const double u[3] = {double(above[2]), double(above[1]), double(above[0])};
  double m[3];
  mode_->pixel(b, u, m);
  for (int c = 0; c < 3; ++c) below[2 - c] = ToByteRange(b[c] * (1.0 - a) + m[c] * a);
}

void LayerBlender::BlendRow(const std::uint8_t* above, const std::uint8_t* alpha, std::uint8_t* below,
                            int count) const {
  if (transparency_ == 0 || count <= 0) return;
  const int channels = BytesPerPixel(format_);
  if (mode_->pixel != nullptr) {
    for (int x = 0; x < count; ++x) {
      const int al = alpha ? alpha[x] : 255;
      if (al != 0) MergePixel(above + x * channels, al, below + x * channels);
    }
    return;
  }
  if (!opaque_.empty()) {
    const std::uint8_t* table = opaque_.data();
    if (alpha == nullptr) {
      const std::size_t n = static_cast<std::size_t>(count) * channels;
      for (std::size_t i = 0; i < n; ++i) below[i] = table[below[i] * 256 + above[i]];
      return;
    }
    for (int x = 0; x < count; ++x) {
      const int al = alpha[x];
      if (al == 0) continue;
      for (int c = 0; c < channels; ++c) {
        std::uint8_t& d = below[x * channels + c];
        const int u = above[x * channels + c];
        d = al == 255 ? table[d * 256 + u] : MergeChannel(d, u, al);
      }
    }
    return;
  }
  for (int x = 0; x < count; ++x) {
    const int al = alpha ? alpha[x] : 255;
    if (al == 0) continue;
    for (int c = 0; c < channels; ++c) {
      std::uint8_t& d = below[x * channels + c];
      d = MergeChannel(d, above[x * channels + c], al);
    }
  }
}

}  // namespace quintaro
