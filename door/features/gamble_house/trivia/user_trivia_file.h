#pragma once
// Appends to USERTRIV.DAT, which the doors of every node share.
#include <string_view>

namespace minutary {

// Appends `group` (one question's eight lines) to USERTRIV.DAT in `doorDir`, creating it when missing,
// as one write under an exclusive lock of the whole file, so that the lines of two nodes saving at
// once never mix. A failure throws the error trap's Failure naming USERTRIV.DAT.
void AppendUserTrivia(std::string_view doorDir, std::string_view group);

}  // namespace minutary
