/*
 * Splits a button's text at its last bar into views of the caller's text, which must therefore
 * outlive the result.
 */
#include "compiler/button_text.h"

namespace lf::compiler {

ButtonText SplitButtonText(std::string_view text, bool whole_is_tag) {
  const std::size_t bar = text.rfind('|');
  if (whole_is_tag || bar == std::string_view::npos) return {text, text, false};
  std::string_view shown = text.substr(0, bar);
  std::string_view tag = text.substr(bar + 1);
  if (shown.empty()) shown = tag;
  return {shown, tag, shown != tag};
}

}  // namespace lf::compiler
