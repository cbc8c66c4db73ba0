#pragma once
// The raw body of a fetch that asked for bytes.

#include <cstdint>
#include <vector>

#include "engine/Assets.h"

class ByteArrayAsset : public Asset {
public:
    std::vector<std::uint8_t> bytes;
};
