// What the text between a button's two marks says.
//
// `\Topics\` shows "Topics" and leads to the frame Topics.  `\the list
// above|Topics\` shows "the list above" and leads to the same frame: the
// tag follows the last "|".  When the whole text between the marks is
// itself a defined tag, it keeps that meaning, so sources written before
// named buttons read as they always did.  An empty shown text shows the tag.
#pragma once

#include <string_view>

namespace lf::compiler {

struct ButtonText {
  std::string_view shown;  // what the frame shows, and the ButtonEntry's Target
  std::string_view Tag;    // the frame it leads to
  // shown is not Tag: a database holding such a button is written with
  // kNamedButtonVersion.
  bool named;
};

// The meaning of a button's text, `whole_is_tag` telling whether the whole
// text is a defined tag.
ButtonText SplitButtonText(std::string_view text, bool whole_is_tag);

// True when the text may be a named button: it holds a "|".
inline bool MayBeNamed(std::string_view text) {
  // A button's text is short: a plain walk beats a call to search it.
  for (char c : text) {
    if (c == '|') return true;
  }
  return false;
}

}  // namespace lf::compiler
