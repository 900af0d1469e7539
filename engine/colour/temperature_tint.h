#pragma once
// Temperature and tint: shift a colour towards warm or cold and towards magenta or green while
// keeping R + G + B (so brightness stays), except where a channel is clamped.

#include <array>
#include <cstdint>

namespace quintaro {

// Shares of a Temperature/Tint pair, prepared once per pair.
struct TTemperatureAndTintPrefs {
  double TempR = 0, TempG = 0, TempB = 0;
  double TempOriginalPart = 1;
  double TempPart = 0;
  double TintR = 0, TintG = 0, TintB = 0;
  double TintOriginalPart = 1;
  double TintPart = 0;
  float OriginalPart = 1;
  float NewPartR = 0, NewPartG = 0, NewPartB = 0;
};

TTemperatureAndTintPrefs MakeTemperatureAndTintPrefs(int temperature, int tint);

// Which channel takes what keeps the sum: the one with the single smallest new part; None
// when no part is smaller than both others (temperature and tint 0 among them), which leaves
// every pixel as it is.
enum class TemperatureAndTintBalance { None, BlueLast, GreenLast, RedLast };
TemperatureAndTintBalance ChooseTemperatureAndTintBalance(const TTemperatureAndTintPrefs& prefs);

// The balancing routines, in place.
void TemperatureAndTintBlueLast(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                                const TTemperatureAndTintPrefs& prefs);
void TemperatureAndTintGreenLast(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                                 const TTemperatureAndTintPrefs& prefs);
void TemperatureAndTintRedLast(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                               const TTemperatureAndTintPrefs& prefs);

// The routine the prefs choose (the white-balance picker calls this on a picked colour).
void RGBTemperatureAndTintChange2(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                                  const TTemperatureAndTintPrefs& prefs);
void RGBTemperatureAndTintChange(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                                 int temperature, int tint);

// The older one-effect forms, each with its own formula.
void RGBTemperatureChange(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, int temperature);
void RGBTintChange(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, int tint);

// The balancing over rows of pixels (bytes blue, green, red), with the products of the mix
// prepared once: the same bytes as the routine chosen by the prefs, pixel by pixel.
class TemperatureAndTintRows {
 public:
  explicit TemperatureAndTintRows(const TTemperatureAndTintPrefs& prefs);
  bool Identity() const { return balance_ == TemperatureAndTintBalance::None; }
  void Apply(std::uint8_t* bgr, int count) const;

 private:
  TemperatureAndTintBalance balance_;
  double k_ = 1;
  std::array<double, 256> own_{};       // x * OriginalPart
  std::array<double, 766> sumR_{}, sumG_{}, sumB_{};  // S * NewPart of each channel
};

}  // namespace quintaro
