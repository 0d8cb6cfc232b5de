#include "app/fingerprint/file_sha256.h"

#include "app/fingerprint/digest_text.h"
#include "platform/file_digest.h"

#include <type_traits>
#include <variant>

namespace {

std::string ErrorMessage(const platform::FileReadFailure& failure) {
  const char* doing = failure.step == platform::FileReadFailure::Step::kOpen ? "abrir" : "leer";
  return std::string("No se puede ") + doing + " el archivo \"" + failure.path + "\": " + failure.reason;
}

}  // namespace

FileSHA256 GetFileSHA256(const std::string& FileName) {
  return std::visit(
      [](const auto& outcome) -> FileSHA256 {
        using Outcome = std::decay_t<decltype(outcome)>;
        if constexpr (std::is_same_v<Outcome, platform::NoFileAtPath>) {
          return {};
        } else if constexpr (std::is_same_v<Outcome, platform::FileReadFailure>) {
          return {{}, ErrorMessage(outcome)};
        } else {
          return {DigestText(outcome), {}};
        }
      },
      platform::HashFileSha256(FileName));
}
