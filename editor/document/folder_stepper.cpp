/*
 * Each step moves the folder list, queues one preview and restarts the timer; the timer's tick or
 * OpenWaitingStep then hands the file over for opening. Preview and opening both ask the list for
 * its current name when they run, so several quick steps end in one opening of the last file.
 */
#include "editor/document/folder_stepper.h"

#include <exception>
#include <stdexcept>

#include "platform/log.h"

namespace quintaro {

TFolderStepper::TFolderStepper(TFilesInAFolderList& list, TUiTimer& loadDelay, TFolderStepperPorts ports)
    : list_(list), load_delay_(loadDelay), ports_(std::move(ports)) {
  load_delay_.SetInterval(kLoadNextDelay);
  load_delay_.SetOnTimer([this] { LoadDelayTick(); });
}

void TFolderStepper::Step(bool next) {
  if (ports_.StepBlocked && ports_.StepBlocked()) return;
  try {
    if (next) list_.GetNextFileName();
    else list_.GetPriorFileName();
  } catch (const std::out_of_range&) {
    return;  // no folder list yet
  }
  // The step came with Ctrl held, even when its press went to another window.
  ctrl_down_ = true;
  preview_failed_ = false;
  if (!preview_queued_) {
    preview_queued_ = true;
    if (ports_.QueuePreview) ports_.QueuePreview();
  }
  load_delay_.Stop();
  load_delay_.Start();
}

void TFolderStepper::ShowQueuedPreview() {
  if (!preview_queued_) return;
  preview_queued_ = false;
  try {
    const TQuickPreviewChoice choice = ChooseQuickPreview(list_.GetFileName());
    if (ports_.ShowQuickPreview) ports_.ShowQuickPreview(choice);
  } catch (const std::exception& failure) {
    // A picture that cannot be read is not opened either.
    load_delay_.Stop();
    preview_failed_ = true;
    LogLine(failure.what());
  }
}

void TFolderStepper::OpenWaitingStep() {
  if (!LoadPending()) return;
  // Cleared first, or LoadWaitingStep would return at once.
  ctrl_down_ = false;
  LoadWaitingStep(true);
}

void TFolderStepper::LoadWaitingStep(bool now) {
  // Returns before Stop, so the wait is not ended while Ctrl is held.
  if (ctrl_down_) return;
  load_delay_.Stop();
  // A preview still queued is shown now, since its failure must cancel this opening; the queued
  // call later finds the flag cleared and does nothing.
  ShowQueuedPreview();
  if (preview_failed_) return;
  std::filesystem::path file;
  try {
    file = list_.GetFileName();
  } catch (const std::out_of_range&) {
    return;
  }
  if (now && ports_.LoadFileNow)
    ports_.LoadFileNow(file);
  else if (ports_.LoadFile)
    ports_.LoadFile(file);
}

}  // namespace quintaro
