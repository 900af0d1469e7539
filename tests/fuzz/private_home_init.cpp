// libFuzzer's start hook (replay_main.cpp calls it too): the target runs in a home of its
// own, so nothing it writes reaches the user's files.

#include "private_home.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const quintaro::testing_support::PrivateHome home;
  return 0;
}
