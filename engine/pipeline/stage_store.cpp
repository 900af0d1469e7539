/*
 * Moves cached pictures between states so that pixels are copied only when something reads them. A
 * reset merely marks the stage entries as waiting; the first read fills one from the prepared
 * image, and a write hands out the entry's own picture to be overwritten. An entry can also share
 * the one before it, so reads follow that chain while writes break it.
 */
#include "engine/pipeline/stage_store.h"

#include <stdexcept>

#include "engine/copy_pixels.h"

namespace quintaro {

namespace {

constexpr StageInput kStagePictures[] = {StageInput::AfterSharpAndClean, StageInput::AfterBrushes,
                                         StageInput::AfterColours, StageInput::AfterBasics,
                                         StageInput::AfterGeneralEffects};
constexpr StageInput kFastPathPictures[] = {StageInput::AllButSharpAndClean, StageInput::AllButTones,
                                            StageInput::AllButSharpenLightenDarken};

}  // namespace

// The fast paths' entries are left as they are; `DropFastPaths` deals with those.
void StageStore::ResetToPrepared(std::string afterSharpAndCleanRecipe) {
  for (StageInput input : kStagePictures) entries_[Index(input)].state = State::WaitsForPrepared;
  // The sharp-and-clean picture is named again when stage 1 runs.
  SetRecipe(StageInput::AfterSharpAndClean, std::move(afterSharpAndCleanRecipe));
}

void StageStore::PreparedImageRebuilt() {
  DropFastPaths();
  // A written picture keeps its pixels and its size, which the next application compares.
  for (StageInput input : kStagePictures)
    if (Entry& entry = entries_[Index(input)]; entry.state == State::WaitsForPrepared || entry.state == State::Dropped)
      entry.state = State::Empty;
}

void StageStore::DropFastPaths() {
  for (StageInput input : kFastPathPictures) Drop(input);
}

bool StageStore::StagesFit(const Bitmap& prepared) const {
  for (StageInput input : kStagePictures) {
    const Entry& entry = entries_[Index(input)];
    // These states have no picture of their own to measure. A sharing entry is covered by the
    // earlier entry it reads, which this loop checks in its own turn.
    if (entry.state == State::WaitsForPrepared || entry.state == State::Dropped ||
        entry.state == State::SameAsEarlier)
      continue;
    if (entry.state == State::Empty || entry.picture.Width() != prepared.Width() ||
        entry.picture.Height() != prepared.Height() || entry.picture.Format() != prepared.Format())
      return false;
  }
  return true;
}

bool StageStore::ShareEarlier(StageInput input) {
  const int at = Index(input);
  // Only indexes 1 to 4 can share. The first has nothing before it, and index 5 is a fast path's
  // picture, which merely follows the last stage in the enum.
  const bool stagePicture = at > Index(StageInput::AfterSharpAndClean) && at <= Index(StageInput::AfterGeneralEffects);
  if (!stagePicture || !Ready(static_cast<StageInput>(at - 1))) return false;
  entries_[at].state = State::SameAsEarlier;
  return true;
}

const Bitmap& StageStore::Read(StageInput input, const Bitmap& prepared) {
  // A shared entry leads to the one that holds the pixels: if AfterColours shares a waiting
  // AfterBrushes, the fill lands in AfterBrushes, serves both and counts once.
  Entry& entry = entries_[Resolved(Index(input))];
  if (entry.state == State::WaitsForPrepared) {
    CopyPixelsInto(entry.picture, prepared);
    entry.state = State::Written;
    ++filled_on_read_;
  }
  if (entry.state != State::Written) throw std::logic_error("A stage picture was read that is not kept");
  return entry.picture;
}

Bitmap& StageStore::Write(StageInput input) {
  const int at = Index(input);
  Entry& entry = entries_[at];
  // Resetting only the next entry is enough. If entries 2 and 3 both share entry 1, writing 1
  // empties 2, and 3 then resolves to the empty 2 and is not ready either.
  entry.state = State::Written;
  // A later stage's picture that read this one is not this new picture.
  if (at + 1 < kStageInputCount && entries_[at + 1].state == State::SameAsEarlier)
    entries_[at + 1].state = State::Empty;
  return entry.picture;
}

}  // namespace quintaro
