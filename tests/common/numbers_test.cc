/*
 * Pins how numbers become text, how text becomes numbers, and how fractions are rounded to whole
 * numbers. Reading is lenient and gives 0 where no number starts, but a value outside -32768 to
 * 32767 is never cut to fit: ToInt16 throws a Failure and TypedInt16 returns an empty optional.
 * The tests share no state, so their order does not matter.
 */
#include "common/text/numbers.h"

#include <gtest/gtest.h>

#include "common/errors/failure.h"

namespace minutary {
namespace {

TEST(NumberText, BlankForZeroAndPositiveMinusForNegative) {
  EXPECT_EQ(NumberText(125), " 125");
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(NumberText(-32768), "-32768");
}

TEST(RealText, SevenSignificantDigitsNoPointForWholeValues) {
  // 1234567 fits in seven digits and stays whole; 12345678 has eight, so it is rounded to 1.234568
  // with an exponent.
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, " 0"},
      {15.0f, " 15"},
      {-2.0f, "-2"},
      {1.5f, " 1.5"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {0.1f, " .1"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 1.234568E+07"},
      {2451545.0f, " 2451545"},
      {33.33333f, " 33.33333"},
  };
  for (const Case& c : cases) EXPECT_EQ(RealText(c.value), c.text) << c.value;
}

TEST(ParseNumber, LenientReading) {
  // Reading stops at the first character that cannot go on: "22:30" gives 22, and "7E" gives 7 as
  // no exponent digits follow.
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {" 125", 125}, {"125abc", 125}, {"  -3", -3}, {"", 0},    {"abc", 0}, {"-", 0},      {"12.5", 12.5},
      {".5", 0.5},   {"1E3", 1000},   {"7E", 7},    {"3 4", 3}, {"+8", 8},  {"22:30", 22}, {"0030", 30},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(ToInt16(2.5), 2);
  EXPECT_EQ(ToInt16(3.5), 4);
  EXPECT_EQ(ToInt16(-2.5), -2);
  EXPECT_EQ(ToInt16(2.6), 3);
  // Rounds down, not towards zero, which would give -1.
  EXPECT_EQ(WholePart(-1.5), -2);
  EXPECT_EQ(WholePart(1.9), 1);
}

TEST(Rounding, ComputedValueTooLargeIsOverflowNotWrapped) {
  EXPECT_EQ(ToInt16(32767), 32767);
  EXPECT_EQ(ToInt16(-32768), -32768);
  try {
    ToInt16(32768);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.number(), kErrorOverflow);
  }
  EXPECT_THROW(ToInt16(32767.5), Failure);  // rounds to 32768
}

TEST(Rounding, TypedAmountTooLargeIsRefused) {
  EXPECT_EQ(TypedInt16("100"), 100);
  EXPECT_EQ(TypedInt16("-32768"), -32768);
  EXPECT_EQ(TypedInt16("40000"), std::nullopt);
  EXPECT_EQ(TypedInt16("1E9"), std::nullopt);
  EXPECT_EQ(TypedInt16("X"), 0);
}

}  // namespace
}  // namespace minutary
