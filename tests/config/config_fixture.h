#pragma once
// A scratch directory for the configuration tests, removed with everything in it at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors/failure.h"
#include "tests/support/scratch_directory.h"

namespace minutary {

// Lines joined with `end` after each.
inline std::string JoinLines(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

// Expects `call` to throw the Failure with `number` naming `fileName`.
template <typename Call>
void ExpectFailure(Call call, int number, const std::string& fileName) {
  try {
    call();
    ADD_FAILURE() << "no failure; expected error " << number << " on " << fileName;
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), number) << failure.what();
    EXPECT_EQ(failure.fileName(), fileName) << failure.what();
  }
}

inline std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

}  // namespace minutary
