/*
 * Appends a formatted question to the shared file by passing the whole group to one locked append.
 */
#include "door/features/gamble_house/trivia/user_trivia_file.h"

#include "common/files/dos_files.h"
#include "door/features/gamble_house/trivia/user_trivia.h"

namespace minutary {

void AppendUserTrivia(std::string_view doorDir, std::string_view group) {
  AppendToFileLocked(JoinPath(doorDir, kUserTriviaFileName), group, kUserTriviaFileName);
}

}  // namespace minutary
