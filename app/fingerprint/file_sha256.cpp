/*
 * Has the platform hash a file and turns its outcome into one FileSHA256: a digest fills only
 * Digest, a read failure fills only Error, and no file leaves both empty.
 */
#include "app/fingerprint/file_sha256.h"

#include "app/fingerprint/digest_text.h"
#include "platform/file_digest.h"

#include <type_traits>
#include <variant>

namespace {

std::string ErrorMessage(const platform::FileReadFailure& failure, std::string_view shownName) {
  const char* doing = failure.step == platform::FileReadFailure::Step::kOpen ? "abrir" : "leer";
  const std::string name = shownName.empty() ? failure.path : std::string(shownName);
  return std::string("No se puede ") + doing + " el archivo \"" + name + "\": " + failure.reason;
}

}  // namespace

FileSHA256 GetFileSHA256(const std::string& FileName, std::string_view shownName) {
  return std::visit(
      [shownName](const auto& outcome) -> FileSHA256 {
        using Outcome = std::decay_t<decltype(outcome)>;
        if constexpr (std::is_same_v<Outcome, platform::NoFileAtPath>) {
          return {};
        } else if constexpr (std::is_same_v<Outcome, platform::FileReadFailure>) {
          return {{}, ErrorMessage(outcome, shownName)};
        } else {
          // Takes whatever outcome type is left, so a new one needs its own branch above unless
          // DigestText can accept it.
          return {DigestText(outcome), {}};
        }
      },
      platform::HashFileSha256(FileName));
}
