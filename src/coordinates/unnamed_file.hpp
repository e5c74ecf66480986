// An unnamed temporary file: nothing to clean up, whatever ends the process.
#pragma once

namespace phipsi {

// Open for reading and writing, in $TMPDIR, else /tmp; it disappears when
// its descriptor is closed. -1 with errno set when none can be made.
int open_unnamed_file();

}  // namespace phipsi
