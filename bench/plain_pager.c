/* bench-plain-pager: the baseline of the all-users list's cost per page. Prints the same page PAGES
 * times on standard output, waiting for one key on standard input after each, as the list does.
 *   bench-plain-pager PAGE-FILE PAGES */
#include <stdio.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: bench-plain-pager PAGE-FILE PAGES\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (in == NULL) return 2;
  static char page[1 << 16];
  const size_t size = fread(page, 1, sizeof page, in);
  fclose(in);
  const long pages = atol(argv[2]);
  /* Keys one at a time and unechoed, as the sysop program reads them. */
  struct termios mode;
  if (tcgetattr(0, &mode) == 0) {
    mode.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    tcsetattr(0, TCSANOW, &mode);
  }
  for (long i = 0; i < pages; ++i) {
    for (size_t done = 0; done < size;) {
      const ssize_t n = write(1, page + done, size - done);
      if (n <= 0) return 1;
      done += (size_t)n;
    }
    char key;
    if (read(0, &key, 1) != 1) return 1;
  }
  return 0;
}
