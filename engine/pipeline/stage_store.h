#pragma once
// The pictures the pipeline keeps between applications, one entry for each picture a stage
// or a fast path starts from: the image after each of the five stages, and the fast paths'
// images of everything but their own group. Each entry carries its state and the recipe
// of its picture (engine/lomo_processor.h, WorkingImageRecipe) where the picture has one.
//
// After a new prepared image the stage pictures are that image, but none is copied then:
// an entry waits and takes the prepared image's pixels when it is first read, and most are
// written by the next application before anything reads them (a new preparation runs every
// stage). An entry that waits for a prepared image that has since been rebuilt without a
// reset (a render without caching) no longer fits: the next application runs every stage.
// A part engine's first application keeps only the last stage's picture (engine/pipeline/
// apply_effects.cpp): a change that needs an earlier one runs the stages from the first.
// A stage that left its picture as it found it keeps no copy: its entry reads the picture
// before it, until either of them is written.

#include <array>
#include <cstdint>
#include <string>

#include "platform/bitmap.h"

namespace quintaro {

// What each stage and fast path reads: the picture after everything before it.
enum class StageInput {
  AfterSharpAndClean,   // the brushes stage starts from it
  AfterBrushes,         // the colours stage
  AfterColours,         // the basics stage
  AfterBasics,          // the general effects stage
  AfterGeneralEffects,  // the layer and the frame (the last stage's picture)
  AllButSharpAndClean,  // the sharp-and-clean fast path
  AllButTones,          // the tones fast path
  AllButSharpenLightenDarken,  // the brushes fast path
};
inline constexpr int kStageInputCount = 8;

class StageStore {
 public:
  // The five stage pictures become the prepared image (filled when first read); the
  // picture after the sharp-and-clean stage takes `afterSharpAndCleanRecipe`.
  void ResetToPrepared(std::string afterSharpAndCleanRecipe);
  // The prepared image was built again: the fast paths' pictures are dropped, and stage
  // pictures still waiting for the earlier prepared image no longer fit.
  void PreparedImageRebuilt();
  // A fast path's picture is dropped: it is not read until written again (its memory is kept
  // for then).
  void Drop(StageInput input) { entries_[Index(input)].state = State::Empty; }
  void DropFastPaths();
  // A stage picture is not kept for the prepared image it was made from: the stages before
  // it run again when it is needed (it still fits, as nothing else was prepared since).
  void DropStage(StageInput input) { entries_[Index(input)].state = State::Dropped; }

  // The stage before the picture `input` left it as the picture before that stage: the entry
  // reads that one. False (and nothing changes) for the first stage's picture or when the
  // picture before is not ready.
  bool ShareEarlier(StageInput input);

  // The picture was written since the last reset or drop, or waits for the prepared image.
  bool Ready(StageInput input) const {
    const int at = Resolved(Index(input));
    const State state = entries_[at].state;
    return state == State::Written || state == State::WaitsForPrepared;
  }
  // Every stage picture is the prepared image or was written at its size.
  bool StagesFit(const Bitmap& prepared) const;

  // The picture to read; one that waits is first filled from `prepared`. std::logic_error for
  // a picture that is not ready.
  const Bitmap& Read(StageInput input, const Bitmap& prepared);
  // The picture to write in full; it holds its own picture from now on.
  Bitmap& Write(StageInput input);

  // The recipe of the entry's picture; empty when the picture has none that tells it.
  const std::string& Recipe(StageInput input) const { return entries_[Index(input)].recipe; }
  void SetRecipe(StageInput input, std::string recipe) {
    entries_[Index(input)].recipe = std::move(recipe);
  }

  // How many pictures were filled from the prepared image when read (each one copy).
  int FilledOnRead() const { return filled_on_read_; }

 private:
  enum class State { Empty, WaitsForPrepared, Written, Dropped, SameAsEarlier };
  struct Entry {
    Bitmap picture;
    State state = State::Empty;
    std::string recipe;
  };
  static constexpr int Index(StageInput input) { return static_cast<int>(input); }
  // The entry whose picture entry `at` reads (itself unless it shares an earlier one).
  int Resolved(int at) const {
    while (entries_[at].state == State::SameAsEarlier) --at;
    return at;
  }

  std::array<Entry, kStageInputCount> entries_;
  int filled_on_read_ = 0;
};

}  // namespace quintaro
