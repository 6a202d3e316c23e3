# Sourced by the benchmarks of a large TIME.DAT. read_in_whole FILE...: each file comes to the page
# cache the way a board's file does after a boot, read in whole (its cached pages dropped first). A
# file just copied or written record by record sits in smaller pages than one read in, which costs a
# mapped scan up to three times the page faults: the figures would depend on how a file was made.
read_in_whole() {
  local file
  for file in "$@"; do
    sync "$file"
    dd if="$file" iflag=nocache count=0 status=none # drops its cached pages
    cat "$file" >/dev/null
  done
}
