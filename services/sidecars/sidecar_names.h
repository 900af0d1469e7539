#pragma once
// Where a picture's edit state lives. The editor and the headless renderer work on the
// picture's working file: the picture itself, or for a camera RAW or OpenEXR file its
// working JPEG in the sidecar folder "Quintaro" beside it. Every other sidecar file is
// named after the working file and lies in the working file's own sidecar folder, so a RAW
// picture's history sits in Quintaro/Quintaro.

#include <filesystem>

namespace quintaro {

// True for camera RAW and OpenEXR files, which are edited through a working JPEG.
bool NeedsWorkingJpeg(const std::filesystem::path& picture);
// The picture itself, or its working JPEG (TFileOperations::JpgFileName, which creates
// the sidecar folder beside the picture).
std::filesystem::path WorkingFileOf(const std::filesystem::path& picture);

// "<folder of the working file>/Quintaro".
std::filesystem::path SidecarFolderOf(const std::filesystem::path& workingFile);

// Edit history (parameter records) and geometry text: "<name.ext>.qvh", "<name.ext>.qvc".
std::filesystem::path HistoryFileName(const std::filesystem::path& workingFile);
std::filesystem::path GeometryFileName(const std::filesystem::path& workingFile);

// The prepared copy (turned, corrected and cropped): "<name>_rotated<.ext>", and its
// description "<name>_rotated<.ext>.nfo".
std::filesystem::path PreparedCopyFileName(const std::filesystem::path& workingFile);
std::filesystem::path PreparedDescriptionFileName(const std::filesystem::path& workingFile);

// The screen-sized copy of the working file: "ro_<name.ext>" (JPEG data whatever the
// extension) and "<name.ext>.ro".
std::filesystem::path ScreenCopyFileName(const std::filesystem::path& workingFile);
std::filesystem::path ScreenCopyDescriptionFileName(const std::filesystem::path& workingFile);

// The screen-sized prepared copy: "rrc_<name>_rotated<.ext>" and "<name>_rotated<.ext>.rrc".
std::filesystem::path ScreenPreparedCopyFileName(const std::filesystem::path& workingFile);
std::filesystem::path ScreenPreparedDescriptionFileName(const std::filesystem::path& workingFile);

// A file of the working file's name in its sidecar folder: when it exists the prepared
// copy and the engines start from it instead of the working file.
std::filesystem::path SidecarSourceFileName(const std::filesystem::path& workingFile);

// Makes the sidecar folder of the working file; throws std::runtime_error with the
// translated "Quintaro can't be created." when it cannot be made (a file stands there,
// no permission).
void MakeSidecarFolder(const std::filesystem::path& workingFile);

}  // namespace quintaro
