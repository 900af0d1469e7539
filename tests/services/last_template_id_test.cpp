/*
 * Checks when the newest template number counts as new against the stored text of the last one
 * seen.
 */
#include <gtest/gtest.h>

#include "services/templates/last_template_id.h"

namespace quintaro {
namespace {

TEST(LastTemplateId, ATemplateIsNewWhenNoNumberOrASmallerOneWasSeen) {
  struct Case {
    const char* seen;
    int newest;
    bool lit;
  };
  // An equal number is not new; 99999999999 overflows a 32-bit int yet still counts as larger,
  // unlike "x".
  for (const Case c : {Case{"", 57, true}, Case{"40", 57, true}, Case{"57", 57, false}, Case{"60", 57, false},
                       Case{"x", 57, true}, Case{"99999999999", 57, false}}) {
    EXPECT_EQ(IsNewerThanLastTemplateID(QString::fromUtf8(c.seen), c.newest), c.lit) << c.seen;
  }
}

}  // namespace
}  // namespace quintaro
