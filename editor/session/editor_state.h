#pragma once
// The main window's fields that several features share (the picture, the working record,
// the flags of the preview loop and of closing). Plain data owned by the window and lent to
// the models it wires together; touched on the UI thread only.

#include <filesystem>

#include "engine/params_record.h"
#include "services/sidecars/edit_geometry.h"

namespace quintaro {

struct TEditorState {
  // The working file of the picture being edited (the working JPEG of a RAW or OpenEXR
  // source); empty while no picture is loaded.
  std::filesystem::path sFileName;
  // The source file when sFileName is its working JPEG.
  std::filesystem::path FileNameBeforeChangeingToJPG;

  // The picture's geometry outside the record (turns, straightening, lens, perspective,
  // crop), and whether the engines read its prepared copy.
  TEditGeometry Geometry;
  bool PreparedCopyNeeded = false;

  TLomoProcessorParamsV2 LomoProcessorParams{};
  // The candidate undo entry: the record as the last change left it.
  TLomoProcessorParamsV2 ParamsToSaveToUndoHistory{};
  // The record of the reset controls, taken once at creation.
  TLomoProcessorParamsV2 ZeroParams{};

  // False until the window is first shown: the preview workers do nothing before.
  bool CanStartEffects = false;
  bool EffectsAppliedQuickly = false;
  // The preview worker is busy (set and cleared on the UI thread).
  bool ThreadRunning = false;
  // Set by the close button (and the end of the session); never cleared.
  bool GoingToClose = false;
  bool PhotoZoomedIn = false;
  bool WaitingForFullSizeRAW = false;
  bool RefreshOutputImage = true;
  bool ShowBurnedMode = false;
  // The controls are being filled from a record: their changes start no preview run.
  bool bControlPanelBeingUpdated = false;
  // The mouse is over the curves editor (the keys and the reset leave it alone then).
  bool MouseOverCurves = false;

  bool PictureLoaded() const { return !sFileName.empty(); }
  // The file the user opened: the RAW or OpenEXR source of a working JPEG, else the picture.
  const std::filesystem::path& OpenedFile() const {
    return FileNameBeforeChangeingToJPG.empty() ? sFileName : FileNameBeforeChangeingToJPG;
  }
};

}  // namespace quintaro
