#pragma once

#include "cd/disc_toc.h"

#include <cstdint>

// The 32-bit disc identity, computed from the table of contents alone so that every backend
// names a disc alike: disc records and other players' title files depend on it.
uint32_t DiscIdentity(const DiscToc& toc);
