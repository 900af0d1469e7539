#include "services/sidecars/brush_mask_carry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/brush_masks.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/resample.h"
#include "services/files/file_operations.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/sidecar_names.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The frames are compared on a grid of the working picture of at most this many pixels a
// side; each pixel of the grid carries its own position through the geometry, in 12 bits
// an axis.
constexpr int kLongestGridSide = 2048;
// The geometry resamples by nearest pixel: on a grid as coarse as the frame, two frames of
// one picture (through the lens, say) show it shifted by different fractions of a pixel, and
// a mask carried between them gets ragged edges. The mapping runs on a grid up to this many
// times finer (within the bound above), whose result is then brought back to the frame's size.
constexpr int kFinerGrid = 4;

// A picture whose every pixel holds its position (x + 1, y + 1) packed into its 24 bits;
// 0 is the black the geometry adds where it shows no picture.
Bitmap PositionPicture(int width, int height) {
  Bitmap picture(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = static_cast<std::uint32_t>(x + 1) | (static_cast<std::uint32_t>(y + 1) << 12);
      row[3 * x] = static_cast<std::uint8_t>(v & 0xFF);
      row[3 * x + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
      row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
    }
  }
  return picture;
}

// The grid position a pixel of a frame shows, or -1 where it shows none.
int PositionAt(const Bitmap& frame, int x, int y, int gridWidth, int gridHeight) {
  const std::uint8_t* p = frame.Row(y) + 3 * x;
  const std::uint32_t v = p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
  const int gx = static_cast<int>(v & 0xFFF) - 1, gy = static_cast<int>(v >> 12) - 1;
  if (gx < 0 || gy < 0 || gx >= gridWidth || gy >= gridHeight) return -1;
  return gy * gridWidth + gx;
}

fs::path SourceOf(const fs::path& workingFile, const TEditGeometry& geometry) {
  return CurrentSourceFileName(workingFile, PreparedCopyNeeded(workingFile, geometry));
}

bool IsFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

PictureSize WorkingPictureSize(const fs::path& workingFile) {
  const fs::path sidecarSource = SidecarSourceFileName(workingFile);
  return ReadPictureSize(IsFile(sidecarSource) ? sidecarSource : workingFile);
}

}  // namespace

TMaskCarry::TMaskCarry(int workingWidth, int workingHeight, int exifAngle, const TEditGeometry& before,
                       const TEditGeometry& after)
    : workingWidth_(workingWidth), workingHeight_(workingHeight), exifAngle_(exifAngle), before_(before), after_(after) {}

void TMaskCarry::Prepare(int maskLongestSide) {
  preparedFor_ = maskLongestSide;
  oldFrame_ = newFrame_ = Bitmap();
  // The grid: the working picture at the mask's resolution, within the bound.
  const double longest = std::max(workingWidth_, workingHeight_);
  const double wanted = std::clamp<double>(2.0 * maskLongestSide, 16.0, kLongestGridSide);
  const double scale = std::min(1.0, wanted / longest);
  const int frameGridWidth = std::max(1, static_cast<int>(std::lround(workingWidth_ * scale)));
  const int frameGridHeight = std::max(1, static_cast<int>(std::lround(workingHeight_ * scale)));
  // The size the carried mask gets: the new frame's on that grid.
  const Bitmap sized =
      MakePreparedBitmap(Bitmap(frameGridWidth, frameGridHeight, PixelFormat::Gray8), after_, exifAngle_);
  if (sized.Empty()) return;
  sizedWidth_ = sized.Width();
  sizedHeight_ = sized.Height();
  const int finer = std::clamp(kLongestGridSide / std::max(frameGridWidth, frameGridHeight), 1, kFinerGrid);
  gridWidth_ = frameGridWidth * finer;
  gridHeight_ = frameGridHeight * finer;
  const Bitmap grid = PositionPicture(gridWidth_, gridHeight_);
  Bitmap oldFrame = MakePreparedBitmap(grid, before_, exifAngle_);
  Bitmap newFrame = MakePreparedBitmap(grid, after_, exifAngle_);
  if (oldFrame.Empty() || newFrame.Empty()) return;
  oldFrame_ = std::move(oldFrame);
  newFrame_ = std::move(newFrame);
}

Bitmap TMaskCarry::Carry(const Bitmap& mask) {
  if (mask.Empty() || workingWidth_ < 1 || workingHeight_ < 1) return Bitmap();
  const int longestSide = std::max(mask.Width(), mask.Height());
  if (longestSide != preparedFor_) Prepare(longestSide);
  if (oldFrame_.Empty()) return Bitmap();
  const Bitmap& oldFrame = oldFrame_;
  const Bitmap& newFrame = newFrame_;
  const int gridWidth = gridWidth_, gridHeight = gridHeight_;

  // The mask over the old frame, then onto the grid where the old frame shows it.
  const Bitmap grey = mask.IsGray() ? mask : ToGray(mask);
  const Bitmap old = Resample(grey, oldFrame.Width(), oldFrame.Height(), ResampleFilter::Linear);
  const std::size_t cells = static_cast<std::size_t>(gridWidth) * gridHeight;
  std::vector<std::uint16_t> sum(cells, 0);
  std::vector<std::uint8_t> hits(cells, 0), value(cells, 0);
  for (int y = 0; y < oldFrame.Height(); ++y)
    for (int x = 0; x < oldFrame.Width(); ++x) {
      const int at = PositionAt(oldFrame, x, y, gridWidth, gridHeight);
      if (at < 0 || hits[at] == 255) continue;
      sum[at] = static_cast<std::uint16_t>(sum[at] + old.Row(y)[x]);
      ++hits[at];
    }
  for (std::size_t i = 0; i < cells; ++i)
    if (hits[i] > 0) value[i] = static_cast<std::uint8_t>((sum[i] + hits[i] / 2) / hits[i]);
  // A turned frame shows some grid spots twice and some not at all: a spot it missed inside
  // what it showed takes its shown neighbours' mean.
  std::vector<std::uint8_t> filled = value;
  for (int y = 0; y < gridHeight; ++y)
    for (int x = 0; x < gridWidth; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * gridWidth + x;
      if (hits[at] > 0) continue;
      int total = 0, count = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= gridWidth || ny >= gridHeight) continue;
          const std::size_t n = static_cast<std::size_t>(ny) * gridWidth + nx;
          if (hits[n] > 0) total += value[n], ++count;
        }
      if (count >= 3) filled[at] = static_cast<std::uint8_t>((total + count / 2) / count);
    }

  // The new frame reads the grid.
  Bitmap carried(newFrame.Width(), newFrame.Height(), PixelFormat::Gray8);
  for (int y = 0; y < newFrame.Height(); ++y)
    for (int x = 0; x < newFrame.Width(); ++x) {
      const int at = PositionAt(newFrame, x, y, gridWidth, gridHeight);
      carried.Row(y)[x] = at < 0 ? 0 : filled[static_cast<std::size_t>(at)];
    }
  if (carried.Width() == sizedWidth_ && carried.Height() == sizedHeight_) return carried;
  return Resample(carried, sizedWidth_, sizedHeight_, ResampleFilter::Linear);
}

Bitmap CarryMask(const Bitmap& mask, int workingWidth, int workingHeight, int exifAngle, const TEditGeometry& before,
                 const TEditGeometry& after) {
  return TMaskCarry(workingWidth, workingHeight, exifAngle, before, after).Carry(mask);
}

void CarryBrushMasks(const fs::path& workingFile, const TEditGeometry& before, const TEditGeometry& after) {
  if (before == after) return;
  const fs::path from = SourceOf(workingFile, before), to = SourceOf(workingFile, after);
  std::vector<Brush> painted;
  for (const BrushDescription& d : kBrushes)
    if (IsFile(BrushMaskFileName(from, d.brush))) painted.push_back(d.brush);
  if (painted.empty()) return;
  const PictureSize size = WorkingPictureSize(workingFile);
  const int exif = TFileOperations::GetRotationAngleFromExifData(workingFile);
  TMaskCarry carry(size.width, size.height, exif, before, after);
  for (const Brush brush : painted) {
    Bitmap mask;
    try {
      mask = LoadImageFile(BrushMaskFileName(from, brush));
    } catch (const std::exception& e) {
      LogLine("Brush mask " + BrushMaskFileName(from, brush).string() + " can't be read: " + e.what());
      continue;
    }
    const Bitmap carried = carry.Carry(mask);
    if (carried.Empty()) continue;
    MakeSidecarFolder(workingFile);
    SaveBrushMaskFile(carried, BrushMaskFileName(to, brush));
  }
  // Masks of the old name would be taken for painting on the working file.
  if (from != to)
    for (const Brush brush : painted) {
      std::error_code ec;
      fs::remove(BrushMaskFileName(from, brush), ec);
    }
}

void AdoptMasksPaintedBeforeGeometry(const fs::path& workingFile, const TEditGeometry& geometry) {
  const fs::path to = SourceOf(workingFile, geometry);
  const fs::path from = SourceOf(workingFile, TEditGeometry{});
  if (to == from) return;
  const int exif = TFileOperations::GetRotationAngleFromExifData(workingFile);
  // Painted on the working file as the engines read it: no prepared copy was needed then.
  if (PreparedCopyNeeded(workingFile, exif, TEditGeometry{})) return;
  std::vector<Brush> adopted;
  for (const BrushDescription& d : kBrushes)
    if (IsFile(BrushMaskFileName(from, d.brush)) && !IsFile(BrushMaskFileName(to, d.brush))) adopted.push_back(d.brush);
  if (adopted.empty()) return;
  const PictureSize size = WorkingPictureSize(workingFile);
  TMaskCarry carry(size.width, size.height, exif, {}, geometry);
  for (const Brush brush : adopted) {
    try {
      const Bitmap carried = carry.Carry(LoadImageFile(BrushMaskFileName(from, brush)));
      if (!carried.Empty()) SaveBrushMaskFile(carried, BrushMaskFileName(to, brush));
    } catch (const std::exception& e) {
      LogLine("Brush mask " + BrushMaskFileName(from, brush).string() + " can't be carried: " + e.what());
    }
  }
}

}  // namespace quintaro
