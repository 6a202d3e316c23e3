/*
 * Appends the text in `group` to the trivia file in `doorDir` through the locked append.
 */
#include "door/features/user_trivia_file.h"

#include "common/files/dos_files.h"
#include "door/config/user_trivia.h"

namespace minutary {

void AppendUserTrivia(std::string_view doorDir, std::string_view group) {
  AppendToFileLocked(JoinPath(doorDir, kUserTriviaFileName), group, kUserTriviaFileName);
}

}  // namespace minutary
