#pragma once
// Numbers in fixed-width pictures such as "###,###" or "##,###.#": right-aligned, a comma between
// groups of three digits, rounded to the picture's decimals. A number too wide for its picture is
// written in full after a "%".
#include <string>

namespace minutary {

std::string FormatPicture(double value, int width, int decimals);

}  // namespace minutary
