// The test programs' main: the tests run in a home of the program's own (private_home.h).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "private_home.h"

int main(int argc, char** argv) {
  const quintaro::testing_support::PrivateHome home;
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
