/*
 * Turns one typed line into a new user record: an empty line returns before the database is
 * touched, and any other is put in upper case and fitted to the width of the name field.
 */
#include "sysop/lists/add_user.h"

#include "common/text/text_fields.h"
#include "sysop/terminal/sysop_input.h"
#include "sysop/terminal/sysop_output.h"

namespace minutary {

void RunAddUser(SysopSession& s) {
  s.messageLine = "Enter the user's name ***EXACTLY*** like in the Wildcat! database.";
  SysopPrintLine(s);
  s.messageLine = "It is assumed that the added user is not in the Minutary database.";
  SysopPrintLine(s);
  s.messageLine = "[Enter Alone to Abort] >";
  SysopGetLine(s);
  if (s.answer.empty()) return;
  s.currentFileName = kUserDatabaseFileName;
  s.userDatabase->CreateUserRecord(FixedText(UpperAscii(s.answer), kUserNameWidth), "UNKNOWN");
  s.messageLine = "User is added.....";
  SysopPrintLine(s);
  SysopPressEnter(s);
}

}  // namespace minutary
