// The translation unit that holds the Vorbis decoder. It is built with
// optimisation in every configuration (a debug build would otherwise take
// seconds over a minute of music) and without the project's warnings, which
// are not ours to mend there.
#include <stb_vorbis.h>
