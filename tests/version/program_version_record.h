#pragma once

#include <cstdint>
#include <vector>

// The record the build generated for the program (resources/version-record.bin).
std::vector<std::uint8_t> ReadProgramVersionRecord();

inline constexpr char kProgramCopyright[] = "Copyright © 2021-2026 Tarnwell. Todos los derechos reservados.";
