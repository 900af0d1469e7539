/*
 * Checks the rules for template names, then a store that keeps one template per file in a folder.
 * The name tests need no store. The others share a fixture with a fresh folder, fill it directly
 * or through the store, and compare what the store lists, loads, renames, deletes or exports with
 * what lies on disk. Contrast is the mark that tells one saved record from another.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/params_record.h"
#include "engine/record_file.h"
#include "platform/atomic_file.h"
#include "services/templates/template_names.h"
#include "services/templates/template_store.h"
#include "test_folders.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

TLomoProcessorParamsV2 RecordWithContrast(int contrast) {
  TLomoProcessorParamsV2 r = NeutralParams();
  r.Contrast = contrast;
  return r;
}

class TemplateStore : public ::testing::Test {
 protected:
  // store_ is built before this body runs, so the store is handed a path that does not exist yet;
  // the folder is there before the first call on it.
  TemplateStore() { fs::create_directory(folder_); }
  fs::path In(const std::string& name) const { return folder_ / name; }
  // Writes past the store, so a test can place names and contents that AddTemplate would refuse,
  // such as ".hidden" or an empty file.
  void Put(const std::string& name, const std::string& bytes) { WriteFileAtomically(In(name), bytes); }
  int ContrastOf(const std::string& name) const { return store_.LoadTemplate(name).Contrast; }

  TempFolder root_;
  // Members are initialised in the order they are declared: root_ has to come before folder_, and
  // folder_ before store_.
  fs::path folder_ = root_ / "templates";
  TempFolder outside_;
  TTemplateStore store_{folder_};
};

// Names arrive in three ways. An import takes the name from the file name, a reduced name loses
// what is not allowed and keeps the rest, and a typed name is refused rather than altered.
TEST(TemplateNames, TypedImportedAndReducedNames) {
  struct Imported {
    const char* file;
    const char* name;  // nullptr: refused
  };
  // The name is what follows the first "____", without the extension: "x____y____z.qtp" gives
  // "y____z". If nothing follows the separator the import is refused.
  for (const Imported& c : {Imported{"/in/17____Warm evening.qtp", "Warm evening"}, Imported{"Warm.qtp", "Warm"},
                            Imported{"x____y____z.qtp", "y____z"}, Imported{"a____.qtp", nullptr},
                            Imported{"____.qtp", nullptr}, Imported{".qtp", nullptr}}) {
    SCOPED_TRACE(c.file);
    if (c.name) {
      EXPECT_EQ(ImportedTemplateName(c.file), c.name);
    } else {
      EXPECT_THROW(ImportedTemplateName(c.file), TTemplateNameRefused);
    }
  }

  EXPECT_EQ(ReducedTemplateName("../x"), "x");
  // The C1 control U+0085 is two bytes in UTF-8, C2 85, and both have to go.
  EXPECT_EQ(ReducedTemplateName("a\x7F\xC2\x85z"), "az");  // DEL and a C1 control
  // Format characters that would make a name show as another: a right-to-left override
  // ("gpj.exe" shown as "exe.jpg"), an isolate, a zero-width space, a byte-order mark, a
  // soft hyphen go; a name of nothing else is refused, and so is a typed one holding one.
  EXPECT_EQ(ReducedTemplateName("Sepia \u202Egpj.exe"), "Sepia gpj.exe");
  EXPECT_EQ(ReducedTemplateName("\u2067a\u2069\u200Bb\uFEFFc\u00ADd\u200Fé"), "abcdé");
  EXPECT_THROW(ReducedTemplateName("\u202E\u202D\u061C"), TTemplateNameRefused);
  EXPECT_EQ(ReducedTemplateName("\xE2\x80"), "\xE2\x80");  // a cut character is no format character
  // Cut on a character boundary: "z" and 114 two-byte characters make 229 bytes; the next
  // character would end past the limit and goes whole.
  std::string accents = "z";
  // Gives 1 + 130 * 2 = 261 bytes, well past the limit.
  for (int i = 0; i < 130; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(ReducedTemplateName(accents), accents.substr(0, 229));
  EXPECT_EQ(ReducedTemplateName(std::string(300, 'w')), std::string(kMaxTemplateNameBytes, 'w'));

  // The last entry is one byte too long; the same name at exactly the limit passes below.
  for (const std::string& refused : {std::string("a/b"), std::string(".x"), std::string(""), std::string(".."),
                                     std::string("line\nbreak"), std::string("a\u202Eb"),
                                     std::string(kMaxTemplateNameBytes + 1, 'n')}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(CheckTypedTemplateName(refused), TTemplateNameRefused);
  }
  EXPECT_NO_THROW(CheckTypedTemplateName("winter.bw"));
  EXPECT_NO_THROW(CheckTypedTemplateName(std::string(kMaxTemplateNameBytes, 'n')));
  // Four underscores separate parts in an imported file name, but are ordinary characters in a
  // typed one.
  EXPECT_NO_THROW(CheckTypedTemplateName("Ciepły wieczór ____ 2"));

  EXPECT_TRUE(IsWriteTemporaryName(".Sepia.tmp-4711-0"));
  EXPECT_FALSE(IsWriteTemporaryName(".Sepia.tmp-x"));
  EXPECT_FALSE(IsWriteTemporaryName("Sepia.tmp-1-2"));
}

TEST_F(TemplateStore, ListsEveryRegularFileButNoFoldersOrWritesInProgress) {
  Put("Sepia", SerializeRecords(std::vector{NeutralParams()}));
  Put("winter.bw", "");
  Put("apple", "");
  Put(".hidden", "");
  Put(".Sepia.tmp-123-4", "");
  fs::create_directory(In("folder"));
  // The order ignores case: by bytes "Sepia" would come before "apple". A dot file is listed
  // although such a name cannot be typed.
  EXPECT_EQ(store_.List(), (std::vector<std::string>{".hidden", "apple", "Sepia", "winter.bw"}));
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(TTemplateStore(outside_.path() / "missing").List().empty());
}

TEST_F(TemplateStore, LoadReadsTheFirstRecordOfEitherSize) {
  const TLomoProcessorParamsV2 first = RecordWithContrast(12);
  Put("two", SerializeRecords(std::vector{first, RecordWithContrast(99)}));
  EXPECT_EQ(store_.LoadTemplate("two"), first);

  // An old record: converted, the fill record's spare fields kept.
  std::string old(kRecordSizeV1, '\0');
  const std::int32_t contrast = -40;
  // The old record is zero except for the four bytes at offset 8, which must come back as
  // Contrast.
  std::memcpy(old.data() + 8, &contrast, 4);
  Put("old", old + old);
  TLomoProcessorParamsV2 fill{};
  // A value other than zero shows that the field came from fill and not from the zeroed record.
  fill.Param7 = 77;
  const TLomoProcessorParamsV2 converted = store_.LoadTemplate("old", fill);
  EXPECT_EQ(converted.Contrast, -40);
  EXPECT_EQ(converted.TonalCurvePoints, IdentityCurve());
  EXPECT_EQ(converted.Param7, 77);

  struct Bad {
    const char* name;
    const char* message;
  };
  Put("empty", "");
  // 1000 bytes fit neither record size.
  Put("odd", std::string(1000, '\0'));
  fs::create_directory(In("folder"));
  // An empty name, a path out of the folder and a directory are reported just like a missing file.
  // The other message is for a file that is there but holds no valid record.
  for (const Bad& b : {Bad{"missing", "Template file doesn't exist."}, Bad{"", "Template file doesn't exist."},
                       Bad{"../two", "Template file doesn't exist."}, Bad{"folder", "Template file doesn't exist."},
                       Bad{"empty", "Not a template file."}, Bad{"odd", "Not a template file."}}) {
    SCOPED_TRACE(b.name);
    try {
      store_.LoadTemplate(b.name);
      // Marks the test as failed without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const TTemplateError& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
  // A 0-byte file is listed although it never applies.
  const std::vector<std::string> listed = store_.List();
  EXPECT_NE(std::find(listed.begin(), listed.end(), "empty"), listed.end());
}

// The blocks build on each other: "Sepia" with contrast 2 and the file "winter.bw" are carried
// into the rename and delete steps.
TEST_F(TemplateStore, AddUpdateRenameDelete) {
  store_.AddTemplate("Sepia", RecordWithContrast(1));
  store_.AddTemplate("Sepia", RecordWithContrast(2));  // replaces
  EXPECT_EQ(ContrastOf("Sepia"), 2);
  // The size of a single record, so replacing did not append.
  EXPECT_EQ(fs::file_size(In("Sepia")), 1080u);
  EXPECT_THROW(store_.AddTemplate("../x", RecordWithContrast(3)), TTemplateNameRefused);
  EXPECT_THROW(store_.AddTemplate(".x", RecordWithContrast(3)), TTemplateNameRefused);
  EXPECT_FALSE(fs::exists(root_ / "x"));
  const std::string longest(kMaxTemplateNameBytes, 'n');
  store_.AddTemplate(longest, RecordWithContrast(4));
  store_.AddTemplate(longest, RecordWithContrast(4));  // writing over it goes through a longer name
  EXPECT_TRUE(store_.DeleteTemplate(longest));

  // Update writes the selected file itself, dots and all.
  Put("winter.bw", SerializeRecords(std::vector{RecordWithContrast(5)}));
  store_.UpdateTemplate("winter.bw", RecordWithContrast(6));
  EXPECT_EQ(ContrastOf("winter.bw"), 6);
  // This file would exist if ".bw" had been taken for an extension and dropped.
  EXPECT_FALSE(fs::exists(In("winter")));

  // A rename never replaces another template.
  EXPECT_FALSE(store_.RenameTemplate("winter.bw", "Sepia"));
  EXPECT_EQ(ContrastOf("winter.bw"), 6);
  EXPECT_EQ(ContrastOf("Sepia"), 2);
  EXPECT_TRUE(store_.RenameTemplate("winter.bw", "Winter"));
  // Where the file system ignores case, the new name already seems to exist because it is the same
  // file; the rename must still go through.
  EXPECT_TRUE(store_.RenameTemplate("Winter", "winter"));  // case only
  EXPECT_EQ(store_.List(), (std::vector<std::string>{"Sepia", "winter"}));
  EXPECT_EQ(ContrastOf("winter"), 6);
  EXPECT_THROW(store_.RenameTemplate("winter", "a/b"), TTemplateNameRefused);
  // A missing source gives false, whereas a bad new name throws.
  EXPECT_FALSE(store_.RenameTemplate("gone", "here"));

  EXPECT_TRUE(store_.DeleteTemplate("winter"));
  EXPECT_FALSE(store_.DeleteTemplate("winter"));
  fs::create_directory(In("folder"));
  EXPECT_FALSE(store_.DeleteTemplate("folder"));
  EXPECT_TRUE(fs::is_directory(In("folder")));
  EXPECT_EQ(store_.List(), std::vector<std::string>{"Sepia"});
}

TEST_F(TemplateStore, ExportWritesTheConfirmedFile) {
  store_.AddTemplate("Sepia", RecordWithContrast(8));
  const std::string bytes = ReadWholeFile(In("Sepia"));
  struct Case {
    const char* chosen;
    const char* written;
  };
  // ".qtp" is added unless the chosen name already ends in it, in either case; "a.qtp.txt" ends in
  // ".txt" and so gets it. The returned path is the one really written.
  for (const Case& c : {Case{"Sepia.qtp", "Sepia.qtp"}, Case{"Sepia", "Sepia.qtp"}, Case{"Old.QTP", "Old.QTP"},
                        Case{"a.qtp.txt", "a.qtp.txt.qtp"}}) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(store_.ExportTemplate("Sepia", outside_.path() / c.chosen), outside_.path() / c.written);
    EXPECT_EQ(ReadWholeFile(outside_.path() / c.written), bytes);
  }
  EXPECT_FALSE(fs::exists(outside_.path() / "Sepia.qtp.qtp"));
  EXPECT_THROW(store_.ExportTemplate("missing", outside_.path() / "m.qtp"), TTemplateError);
}

}  // namespace
}  // namespace quintaro
