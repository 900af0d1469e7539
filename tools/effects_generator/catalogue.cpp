/*
 * Builds the list of effect pictures once and pairs each file name with a function that draws it.
 * Nothing is drawn while the list is built; the work happens when a caller invokes make with a
 * size. The drawing itself is left to the picture families, which get their settings and seed from
 * here.
 */
#include "tools/effects_generator/catalogue.h"

#include "tools/effects_generator/families.h"
#include "tools/effects_generator/random.h"

namespace quintaro::effects {

const std::vector<FlashColour>& FlashColours() {
  static const std::vector<FlashColour> colours = {
      {"violet", 0.62, 0.22, 1.0}, {"orange", 1.0, 0.42, 0.05}, {"green", 0.2, 1.0, 0.22},
      {"red", 1.0, 0.1, 0.07},     {"yellow", 1.0, 0.84, 0.1},  {"blue", 0.1, 0.36, 1.0},
  };
  return colours;
}

FlashPosition FlashPositionOf(int position) {
  // Where the engine puts each flare on the result.
  const FlashAnchor anchor = FlashAnchorOf(position);
  return {anchor.x, anchor.y};
}

namespace {

// Numbers 1 to 7 are scratches, 8 to 16 dust and 17 to 50 light leaks. The bounds must agree with
// the variants a family accepts: MakeDust, for one, clamps its variant to 8..16.
std::vector<EffectsPicture> BuildCatalogue() {
  std::vector<EffectsPicture> pictures;
  for (int n = 1; n <= 50; ++n) {
    const std::string name = "scratchdustdirt" + std::to_string(n) + ".jpg";
    // The seed comes from the file name, so adding or moving entries leaves the seeds of the other
    // pictures alone.
    const std::uint64_t seed = SeedOf(name);
    if (n <= 7)
      pictures.push_back({name, [n, seed](int w, int h) { return MakeScratches(n, w, h, seed); }});
    else if (n <= 16)
      pictures.push_back({name, [n, seed](int w, int h) { return MakeDust(n, w, h, seed); }});
    else
      pictures.push_back({name, [n, seed](int w, int h) { return MakeLightLeak(n, w, h, seed); }});
  }
  for (const FlashColour& colour : FlashColours()) {
    for (int p = 1; p <= kFlashPositions; ++p) {
      // One shape per position, so every colour at a position draws the same flare.
      const std::uint64_t seed = SeedOf("flash" + std::to_string(p));
      const FlashPosition at = FlashPositionOf(p);
      // Captured by value below, since the stored function outlives this loop's variables.
      const Tint tint{colour.r, colour.g, colour.b};
      pictures.push_back({std::string(colour.name) + std::to_string(p) + ".JPG",
                          [tint, at, seed](int w, int h) { return MakeFlash(tint, at.x, at.y, w, h, seed); }});
    }
  }
  pictures.push_back({"film.jpg", [](int w, int h) { return MakeFilmBorder(w, h, SeedOf("film.jpg")); }});
  pictures.push_back({"quatro.jpg", [](int w, int h) { return MakeQuatroFrame(w, h, SeedOf("quatro.jpg")); }});
  pictures.push_back({"grain.jpg", [](int w, int h) { return MakeGrainTile(w, h, SeedOf("grain.jpg")); }});
  return pictures;
}

}  // namespace

const std::vector<EffectsPicture>& EffectsCatalogue() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<EffectsPicture> pictures = BuildCatalogue();
  return pictures;
}

}  // namespace quintaro::effects
