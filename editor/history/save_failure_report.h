#pragma once
// The files that keep the editing as it goes, the undo history beside the picture and the
// preset slots, are written at every edit. A write that fails (a full disk) loses nothing,
// but the user would believe the edit kept: the information line says so, naming the file
// and the reason, once, and not again at every following edit until a write of that file
// has succeeded. Touched on the UI thread only.

#include <QString>

#include <string>

namespace quintaro {

enum class TKeptFile { History, Presets };

inline constexpr const char* kHistoryNotSavedText = "The edit history could not be saved:";
inline constexpr const char* kPresetsNotSavedText = "The presets could not be saved:";

class TSaveFailureReport {
 public:
  // The translated line for the information line, or an empty text when this file's failure
  // is shown already. `reason` names the file and what went wrong.
  QString Failed(TKeptFile file, const std::string& reason);
  void Succeeded(TKeptFile file);

 private:
  bool shown_[2] = {false, false};
};

}  // namespace quintaro
