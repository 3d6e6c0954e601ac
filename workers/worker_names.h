// The workers' names, as debuggers, stop reports, errors and the lab's lanes
// show them: "Reader#0" to "Reader#9", and "Writer" (the lab's further
// writers are "Writer#1" and "Writer#2").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rwdemo {

[[nodiscard]] inline std::string ReaderName(std::int32_t AIndex) {
  return "Reader#" + std::to_string(AIndex);
}

inline constexpr std::string_view kWriterName = "Writer";

[[nodiscard]] inline std::string WriterName(std::int32_t AIndex) {
  return AIndex == 0 ? std::string(kWriterName)
                     : std::string(kWriterName) + "#" + std::to_string(AIndex);
}

}  // namespace rwdemo
