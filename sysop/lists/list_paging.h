#pragma once
// The paging of the sysop program's lists: a counter of lines since the last page break and the
// prompt that either stops the list or starts a new screen.
#include "sysop/sysop_session.h"

namespace minutary {

class ListPager {
 public:
  // Pages when the counter exceeds `pageLines`.
  explicit ListPager(int pageLines) : pageLines_(pageLines) {}

  // Counts one listed line; past the page shows "Press [Any Key] to continue or [E] and Enter to
  // exit >> ". Returns false when the sysop chose E (either case): the list stops.
  bool LineListed(SysopSession& s);

 private:
  int pageLines_;
  int counter_ = 0;
};

}  // namespace minutary
