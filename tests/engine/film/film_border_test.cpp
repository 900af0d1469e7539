#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/film/film_border.h"
#include "engine/film/film_test_support.h"
#include "engine/film/overlay_pictures.h"
#include "platform/quarter_turn.h"
#include "tools/effects_generator/families.h"

namespace quintaro {
namespace {

using film_test::EffectsFolder;
using film_test::Flat;
using film_test::GeometryOf;
using film_test::LogCatcher;

// A strip like the film picture, 300 x 200: dark rebates 27 high above and below, holes 8
// along and 12 across every 25 (light, so they are easy to find; none cut by the ends), a
// dark frame gap at each end, a light frame between, and a light edge marking in the bottom
// rebate that must not be cut in two.
constexpr int kRebate = 27, kHoleAlong = 8, kHoleAcross = 12, kPitch = 25, kGap = 6;
Bitmap StripPicture() {
  Bitmap strip = Flat(300, 200, 255, 255, 255);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const int fromEdge = std::min(y, 199 - y);
      const bool hole = fromEdge >= 9 && fromEdge < 9 + kHoleAcross && x % kPitch >= 9 && x % kPitch < 9 + kHoleAlong;
      const bool marking = y >= 196 && x >= 100 && x < 140;
      const bool dark = fromEdge < kRebate ? !hole && !marking : x < kGap || x >= 300 - kGap;
      if (dark) std::fill_n(strip.Row(y) + 3 * x, 3, 20);
    }
  return strip;
}

bool Light(const Bitmap& b, int x, int y) { return b.Row(y)[3 * x + 1] > 128; }

struct LightRun {
  int start, length;
};

// The light runs along a line of `count` pixels from (x0, y0) in steps of (dx, dy).
std::vector<LightRun> LightRuns(const Bitmap& b, int x0, int y0, int dx, int dy, int count) {
  std::vector<LightRun> runs;
  for (int i = 0; i < count; ++i) {
    if (!Light(b, x0 + i * dx, y0 + i * dy)) continue;
    if (!runs.empty() && runs.back().start + runs.back().length == i)
      ++runs.back().length;
    else
      runs.push_back({i, 1});
  }
  return runs;
}

class FilmBorder : public testing::Test {
 protected:
  EffectsFolder folder_;
  OverlayPictures pictures_{folder_.path()};
  LogCatcher log_;
};

TEST_F(FilmBorder, ThePitchIsReadFromTheRebates) {
  EXPECT_NEAR(FilmHolePitch(StripPicture()), kPitch, 0.05);
  // The border of the effects folder: 4.75 mm on a frame of 24 mm, 73 % of its height.
  const Bitmap drawn = effects::MakeFilmBorder(900, 600, 11);
  EXPECT_NEAR(FilmHolePitch(drawn), 4.75 * 0.73 * 600 / 24, 0.2);
  EXPECT_NEAR(FilmHolePitch(QuarterTurn(drawn, 90)), 4.75 * 0.73 * 600 / 24, 0.2);
  // Nothing repeats: no pitch.
  EXPECT_EQ(FilmHolePitch(Flat(300, 200, 30, 30, 30)), 0.0);
}

// On every shape the four sides of the frame show, and each long side carries a row of
// whole holes of one shape at one spacing: the holes the picture has at the result's scale.
TEST_F(FilmBorder, EveryShapeKeepsFourSidesAndWholeHoles) {
  folder_.Put(kFilmPictureName, StripPicture());
  struct Shape {
    const char* name;
    int width, height;
  };
  for (const Shape shape : {Shape{"3:2", 300, 200}, Shape{"4:3", 267, 200}, Shape{"1:1", 200, 200},
                            Shape{"3:4", 200, 267}, Shape{"16:9", 356, 200}, Shape{"3:1", 600, 200},
                            Shape{"1:6", 200, 1200}, Shape{"small 4:3", 80, 60}}) {
    SCOPED_TRACE(shape.name);
    const int w = shape.width, h = shape.height;
    Bitmap image = Flat(w, h, 255, 255, 255);
    ASSERT_TRUE(ApplyFilm(image, pictures_, GeometryOf(w, h)));
    const bool alongX = w >= h;
    const int length = alongX ? w : h, side = alongX ? h : w;
    const double scale = side / 200.0;
    // A pixel at (along a, across c).
    auto line = [&](int a0, int c0, bool alongLine, int count) {
      return alongX ? LightRuns(image, a0, c0, alongLine, !alongLine, count)
                    : LightRuns(image, c0, a0, !alongLine, alongLine, count);
    };
    // Four sides: the frame around the middle reaches from rebate to rebate and from gap to gap.
    auto runThrough = [](const std::vector<LightRun>& runs, int i) {
      const auto r = std::find_if(runs.begin(), runs.end(), [&](const LightRun& run) {
        return run.start <= i && i < run.start + run.length;
      });
      return r == runs.end() ? LightRun{0, 0} : *r;
    };
    const LightRun across = runThrough(line(length / 2, 0, false, side), side / 2);
    EXPECT_NEAR(across.start, kRebate * scale, 1.5);
    EXPECT_NEAR(across.length, side - 2 * kRebate * scale, 3);
    const LightRun frame = runThrough(line(0, side / 2, true, length), length / 2);
    EXPECT_NEAR(frame.start, kGap * scale, 1.5);
    EXPECT_NEAR(length - frame.start - frame.length, kGap * scale, 1.5);

    // Each long side: the holes along the middle of their row, then each one across.
    const int holeMiddle = static_cast<int>(std::lround((9 + kHoleAcross / 2.0) * scale));
    for (const int c : {holeMiddle, side - 1 - holeMiddle}) {
      SCOPED_TRACE(c);
      const std::vector<LightRun> holes = line(0, c, true, length);
      ASSERT_GE(holes.size(), 3u);
      EXPECT_NEAR(static_cast<double>(holes.size()), length / (kPitch * scale), 1.5);
      EXPECT_GE(holes.front().start, 1);  // none cut by the ends
      EXPECT_LE(holes.back().start + holes.back().length, length - 1);
      for (std::size_t i = 0; i < holes.size(); ++i) {
        EXPECT_NEAR(holes[i].length, kHoleAlong * scale, 1.5) << "hole " << i;
        if (i > 0) {
          EXPECT_NEAR(holes[i].start - holes[i - 1].start, kPitch * scale, 1.5) << "hole " << i;
        }
        // Across: the light run through the hole's middle.
        const LightRun hole = runThrough(line(holes[i].start + holes[i].length / 2, 0, false, side), c);
        EXPECT_NEAR(hole.length, kHoleAcross * scale, 1.5) << "hole " << i;
      }
    }
  }
}

// The edge marking is a plain run of light in the bottom rebate: taken out whole or kept
// whole where whole pitches are taken out or repeated, never cut in two.
TEST_F(FilmBorder, PitchesAreTakenOutOrRepeatedWhereTheFilmIsPlain) {
  folder_.Put(kFilmPictureName, StripPicture());
  for (const int w : {200, 267, 356, 600}) {
    Bitmap image = Flat(w, 200, 255, 255, 255);
    ASSERT_TRUE(ApplyFilm(image, pictures_, GeometryOf(w, 200)));
    const std::vector<LightRun> marks = LightRuns(image, 0, 198, 1, 0, w);
    EXPECT_LE(marks.size(), 1u) << w;
    for (const LightRun& m : marks) EXPECT_NEAR(m.length, 40, 2) << w;
  }
}

// The drawn border on shapes it was not drawn for: between the first and the last hole of
// each side (the ends may cut one, as a strip of film does) every hole is black, as long and
// as far from the next as the others, and taller across the strip than long.
TEST_F(FilmBorder, TheDrawnBorderKeepsItsHolesOnEveryShape) {
  folder_.Put(kFilmPictureName, effects::MakeFilmBorder(900, 600, 11));
  for (const auto& [w, h] : {std::pair{400, 300}, std::pair{300, 300}, std::pair{533, 300}, std::pair{150, 900}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    Bitmap image = Flat(w, h, 255, 255, 255);
    ASSERT_TRUE(ApplyFilm(image, pictures_, GeometryOf(w, h)));
    const bool alongX = w >= h;
    const int length = alongX ? w : h, side = alongX ? h : w;
    auto black = [&](int along, int across) {
      const std::uint8_t* p = alongX ? image.Row(across) + 3 * along : image.Row(along) + 3 * across;
      return std::max({p[0], p[1], p[2]}) < 10;
    };
    const double mm = 0.73 * side / 24;
    for (const int c : {static_cast<int>(side * 0.0735), side - 1 - static_cast<int>(side * 0.0735)}) {
      std::vector<LightRun> holes;
      for (int a = 0; a < length; ++a) {
        if (!black(a, c)) continue;
        if (!holes.empty() && holes.back().start + holes.back().length == a)
          ++holes.back().length;
        else
          holes.push_back({a, 1});
      }
      ASSERT_GE(holes.size(), 5u) << c;
      // Measured at a dark threshold, a hole's soft edges fall outside it: compare the holes
      // with each other, and their spacing with the pitch.
      auto acrossOf = [&](const LightRun& hole) {
        int across = 0;
        for (int k = 0; k < side / 4; ++k) across += black(hole.start + hole.length / 2, c < side / 2 ? k : side - 1 - k);
        return across;
      };
      const int along0 = holes[1].length, across0 = acrossOf(holes[1]);
      EXPECT_GT(across0, 1.25 * along0) << c;
      // The scale is trimmed by less than half a pitch over the length, so whole pitches fill it.
      const int pitch0 = holes[2].start - holes[1].start;
      EXPECT_NEAR(pitch0, 4.75 * mm, 0.08 * 4.75 * mm) << c;
      for (std::size_t i = 1; i + 1 < holes.size(); ++i) {
        EXPECT_NEAR(holes[i].length, along0, 1) << c << " hole " << i;
        EXPECT_NEAR(acrossOf(holes[i]), across0, 1) << c << " hole " << i;
        if (i >= 2) {
          EXPECT_NEAR(holes[i].start - holes[i - 1].start, pitch0, 1) << c << " hole " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quintaro
