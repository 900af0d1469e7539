#pragma once
// One ExifTool kept running ("-stay_open True -@ -") so that a metadata read costs no
// start of Perl and ExifTool's modules. Commands go to its standard input one argument a
// line, each ended by "-execute<N>"; its answer ends with "{ready<N>}" on standard output
// and, through -echo4, with the command's exit status on standard error. N starts at a
// random number, so a picture's metadata cannot fake the end of an answer. A tool that
// died is started again with the next command; one that does not answer in time is
// stopped. Commands are served one at a time, from any thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/process_runner.h"
#include "services/exiftool/exiftool_metadata.h"

namespace quintaro {

class TExifToolSession {
 public:
  struct Reply {
    std::string output;  // standard output, without the closing "{ready<N>}" line
    std::string errors;  // standard error of this command
    int status = 0;      // ExifTool's exit status for it (0: fine, 1: an error, 2: -if failed)
  };

  // `program` empty: the ExifTool the settings name, looked up at every start.
  explicit TExifToolSession(std::filesystem::path program = {});
  // Close().
  ~TExifToolSession();
  TExifToolSession(const TExifToolSession&) = delete;
  TExifToolSession& operator=(const TExifToolSession&) = delete;

  // Runs one command (`arguments` as on a command line, none holding a line break) and
  // returns its answer. Throws std::invalid_argument for an argument with a line break (it
  // would split into two), and ProcessFailure when ExifTool cannot be started, ends, or
  // does not answer within `limit` (it is stopped then).
  Reply Execute(const std::vector<std::string>& arguments, std::chrono::milliseconds limit);

  // Asks ExifTool to end and waits a moment, then stops it. The next command starts it again.
  void Close();

  // How many times ExifTool was started (for tests).
  std::uint64_t Starts() const;

 private:
  struct Channel;
  void StartLocked(const std::filesystem::path& program);
  // Ends the running ExifTool: asked to end first when `politely`, else killed at once.
  void StopLocked(bool politely);

  std::filesystem::path program_;
  mutable std::mutex mutex_;
  std::shared_ptr<Channel> channel_;
  std::unique_ptr<ChildProcess> child_;
  std::filesystem::path running_;  // the program child_ runs
  std::uint64_t next_ = 0;
  std::uint64_t starts_ = 0;
};

// An argument that can go through ExifTool's argument file as one line.
bool FitsArgumentLine(const std::string& argument);

// ReadMetadataWithExifTool through the kept ExifTool: the same tags for the same picture,
// failures alike (ProcessFailure). A file name that cannot be passed as one line is read by
// a plain run instead.
TMetadataMap ReadMetadataKeptOpen(TExifToolSession& session, const std::filesystem::path& picture);

}  // namespace quintaro
