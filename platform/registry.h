#pragma once
// Our stand-in for the current user's part of the Windows registry. A key
// "Software\Tarvolt\<Program>" (and any subkey of it) lives in one human-readable file
// per program, <config home>/Tarvolt/<Program>.conf, that keeps each value with its type:
//
//   [Software\Tarvolt\Quintaro]
//   "ExportSize"=dword:2
//   "LastFileOpened"="/home/me/Pictures/a.jpg"
//
// Key and value names compare without regard to case. Nothing is cached: every read
// parses the file; every write locks "<file>.lock" (flock), reads the file again,
// changes what it changes and renames a complete new file into place, so two programs,
// or two threads, writing at once never lose each other's values. Thread-safe.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quintaro {

// A settings file is a few kilobytes; a larger one is not read (and never replaced).
inline constexpr std::uintmax_t kMaxSettingsFileBytes = std::uintmax_t{4} << 20;

enum class RegistryValueType { Dword, String };

struct RegistryValue {
  RegistryValueType type = RegistryValueType::String;
  std::uint32_t dword = 0;
  std::string text;  // UTF-8

  static RegistryValue Dword(std::uint32_t value) { return {RegistryValueType::Dword, value, {}}; }
  static RegistryValue String(std::string value) {
    return {RegistryValueType::String, 0, std::move(value)};
  }
  bool operator==(const RegistryValue&) const = default;
};

class RegistryError : public std::runtime_error {
 public:
  enum class Kind { MissingValue, WrongType, WriteFailed };
  RegistryError(Kind kind, std::string valueName, const std::string& message)
      : std::runtime_error(message), kind_(kind), value_name_(std::move(valueName)) {}
  Kind kind() const { return kind_; }
  // The value (or, for a key that could not be created, the key) the error is about.
  const std::string& valueName() const { return value_name_; }

 private:
  Kind kind_;
  std::string value_name_;
};

// True when two key or value names are the same name (ASCII letters without regard to case).
bool SameRegistryName(std::string_view a, std::string_view b);

// The values of one key as read at one moment, in file order. Changes made through
// RegistryKey::Update are written back in one go.
class RegistryValues {
 public:
  const RegistryValue* Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  // Replaces value and type; a new name is added at the end.
  void Set(std::string_view name, RegistryValue value);
  std::vector<std::string> Names() const;

 private:
  friend class RegistryKey;
  struct Entry {
    std::string name;
    RegistryValue value;
    bool changed = false;
  };
  std::vector<Entry> entries_;
};

class RegistryKey {
 public:
  // The key `path` ("Software\Tarvolt\<Program>[\Subkey...]", any case, leading "\"
  // allowed) of the store under `configHome`. Touches nothing on disk. Throws
  // std::invalid_argument for a path outside "Software\Tarvolt\<Program>".
  explicit RegistryKey(std::string_view path);
  RegistryKey(const std::filesystem::path& configHome, std::string_view path);

  // Creates the folder, the file and the key when missing; throws RegistryError
  // (WriteFailed) when it cannot.
  void Create() const;
  bool Exists() const;

  // Missing when the key, the value or the file is missing or cannot be read.
  std::optional<RegistryValue> Read(std::string_view name) const;
  bool ValueExists(std::string_view name) const { return Read(name).has_value(); }
  // Throw RegistryError MissingValue or WrongType, naming the value.
  std::uint32_t ReadDword(std::string_view name) const;
  std::string ReadString(std::string_view name) const;
  std::vector<std::string> ValueNames() const;

  // Each creates the key when missing and replaces value and type; throws RegistryError
  // WriteFailed naming the value when the file cannot be written (the old file stays).
  void Write(std::string_view name, const RegistryValue& value) const;
  void WriteDword(std::string_view name, std::uint32_t value) const {
    Write(name, RegistryValue::Dword(value));
  }
  void WriteString(std::string_view name, std::string value) const {
    Write(name, RegistryValue::String(std::move(value)));
  }
  // Runs `change` on the values as they are now, under the writers' lock, and writes
  // what it set in one new file. Errors name the first value it sets. `change` may run
  // more than once and must only look at and set values.
  void Update(const std::function<void(RegistryValues&)>& change) const;

  // The file that holds the key: an existing one whose name differs only in case wins.
  std::filesystem::path FilePath() const;
  const std::string& Path() const { return path_; }

 private:
  std::filesystem::path folder_;  // <config home>/Tarvolt
  std::string file_name_;         // <Program>.conf
  std::string path_;              // "Software\Tarvolt\<Program>[\...]"
};

}  // namespace quintaro
