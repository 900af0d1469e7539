// The test programs' main: the tests run in a home of the program's own (private_home.h).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "private_home.h"

int main(int argc, char** argv) {
  // A death test's child (a new run of this program) ends without returning here: it
  // stays in the home of the test that started it, which removes it.
  bool deathTestChild = false;
  for (int i = 1; i < argc; ++i)
    deathTestChild |= std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test");
  std::unique_ptr<quintaro::testing_support::PrivateHome> home;
  if (!deathTestChild) home = std::make_unique<quintaro::testing_support::PrivateHome>();
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
