#pragma once

#include <cstdint>

// The proportional set size (PSS, bytes) of this process and every process it started, the
// browser engine's web and network processes among them: each shared page counted once across
// the tree.
std::uint64_t ProcessTreePss();
