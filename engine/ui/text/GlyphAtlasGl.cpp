#include "engine/ui/text/TextEngine.h"

bool UploadGlyphAtlas(GlyphAtlas&, unsigned int&, std::uint64_t&) { return false; }
