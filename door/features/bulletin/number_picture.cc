#include "door/features/bulletin/number_picture.h"

#include <cmath>
#include <cstdio>

namespace minutary {

std::string FormatPicture(double value, int width, int decimals) {
  // Halves round up (away from zero), as the board's number pictures always have; printf's
  // "%.*f" would round an exact half such as 0.25 to the even neighbour.
  double scale = std::pow(10.0, decimals);
  double scaled = std::round(std::fabs(value) * scale);
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.*f", decimals, scaled / scale);
  std::string plain = digits;
  size_t point = plain.find('.');
  std::string whole = plain.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : plain.substr(point);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  bool negative = value < 0 && plain.find_first_not_of("0.") != std::string::npos;
  std::string text = (negative ? "-" : "") + grouped + fraction;
  if (static_cast<int>(text.size()) > width) return "%" + text;
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

}  // namespace minutary
