#include "publisher/pages.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/base/cp437.h"
#include "window/screen.h"

namespace lf::publisher {

namespace {

bool KeptInPageName(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

std::string Escaped(unsigned char c) {
  char hex[4];
  std::snprintf(hex, sizeof hex, "_%02X", c);
  return hex;
}

// Text for HTML: text and attribute values alike.
std::string Html(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// CP437 bytes as the glyphs the viewer shows for them (code 0 a blank).
std::string Glyphs(std::string_view cp437) {
  return Html(platform::Cp437ToUtf8(cp437));
}

std::string Colour(std::uint8_t fore, std::uint8_t back) {
  return "lf-f" + std::to_string(fore & 15) + " lf-b" + std::to_string(back & 15);
}

// A row of the frame's window: runs of border glyphs (hidden from screen
// readers, which read the text and the links), text and links.
class Row {
 public:
  explicit Row(std::string colour) : html_("<div class=\"lf-row " + colour + "\">") {}
  // Border glyphs, in the border's colours when the row is not all border.
  // The blanks of a border of style 0 are no-break spaces, which an HTML
  // checker does not take for an empty element.
  void Border(std::string_view cp437, const std::string& colour = "") {
    if (cp437.empty()) return;
    std::string glyphs;
    for (char c : cp437) glyphs += c == ' ' ? std::string("\u00A0") : Glyphs(std::string(1, c));
    html_ += "<span" + (colour.empty() ? std::string() : " class=\"" + colour + "\"") +
             " aria-hidden=\"true\">" + glyphs + "</span>";
  }
  void Raw(const std::string& html) { html_ += html; }
  std::string Done() { return html_ + "</div>\n"; }

 private:
  std::string html_;
};

// The cell where a border text of `length` cells starts on a line of
// `width`, centred as the viewer centres its titles (an odd surplus cell on
// the right), never left of the second cell.
int CentredStart(int width, int length) {
  return std::max((width - length) / 2 + 1, 2);
}

// A top or bottom border line with a text centred in it, the text's markup
// given apart from its cells.
std::string BorderLine(const std::string& colour, std::uint8_t left, std::uint8_t filler,
                       std::uint8_t right, int width, int length, const std::string& text_html) {
  Row row(colour);
  std::string before(1, static_cast<char>(left));
  std::string after;
  if (length > 0 && length <= width - 2) {
    const int start = CentredStart(width, length);
    before += std::string(static_cast<std::size_t>(start - 2), static_cast<char>(filler));
    after = std::string(static_cast<std::size_t>(width - 1 - (start + length - 1)),
                        static_cast<char>(filler));
    row.Border(before);
    row.Raw(text_html);
  } else {
    before +=
        std::string(static_cast<std::size_t>(std::max(width - 2, 0)), static_cast<char>(filler));
    row.Border(before);
  }
  after += static_cast<char>(right);
  row.Border(after);
  return row.Done();
}

// The frame's text lines as the viewer draws them: each line padded to the
// frame's width, every button's text written over its cells in the
// button's colours.
std::string TextRows(const Hypertext& hypertext, const Frame& frame, const std::string& border,
                     const std::string& border_colour) {
  std::size_t width = static_cast<std::size_t>(frame.Width);
  for (const std::string& line : frame.lines) width = std::max(width, line.size());
  for (const Button& button : frame.buttons) {
    width = std::max(width, static_cast<std::size_t>(button.Column) - 1 + button.Target.size());
  }
  const format::WindowColors& c = frame.Colors;
  const std::string text_colour = Colour(c.TextFore, c.TextBack);
  const std::string button_colour = Colour(c.ButtonFore, c.ButtonBack);
  std::string html;
  for (std::size_t n = 0; n < frame.lines.size(); ++n) {
    std::string cells = frame.lines[n];
    cells.resize(width, ' ');
    std::vector<int> owner(width, -1);  // the button each cell shows, or -1
    for (std::size_t k = 0; k < frame.buttons.size(); ++k) {
      const Button& button = frame.buttons[k];
      if (static_cast<std::size_t>(button.Line) != n + 1) continue;
      for (std::size_t i = 0; i < button.Target.size(); ++i) {
        cells[button.Column - 1 + i] = button.Target[i];
        owner[button.Column - 1 + i] = static_cast<int>(k);
      }
    }
    Row row(text_colour);
    row.Border(border.substr(7, 1), border_colour);
    std::string text = " ";
    for (std::size_t i = 0; i < width;) {
      std::size_t end = i + 1;
      while (end < width && owner[end] == owner[i] &&
             (owner[i] < 0 || static_cast<int>(end) != frame.buttons[owner[i]].Column - 1)) {
        ++end;
      }
      const std::string glyphs = Glyphs(std::string_view(cells).substr(i, end - i));
      if (owner[i] < 0) {
        text += glyphs;
      } else {
        const Frame* target = hypertext.FrameAt(frame.buttons[owner[i]].TargetRecord);
        const bool first = target == &hypertext.frames.front();
        text += "<a class=\"" + button_colour + "\" href=\"" + PageName(target->Tag, first) +
                "\">" + glyphs + "</a>";
      }
      i = end;
    }
    row.Raw(text + " ");
    row.Border(border.substr(3, 1), border_colour);
    html += row.Done();
  }
  return html;
}

std::string Head(const Site& site, const std::string& title, const std::string& frame_tag) {
  return "<!DOCTYPE html>\n<html lang=\"" + Html(site.lang) +
         "\">\n<head>\n"
         "<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" +
         Html(title) +
         "</title>\n"
         "<link rel=\"icon\" href=\"data:,\">\n"
         "<link rel=\"stylesheet\" href=\"lanternfolio.css\">\n"
         "<link rel=\"stylesheet\" href=\"lfstatic.css\">\n"
         "<link rel=\"preload\" href=\"lfview.wasm.gz\" as=\"fetch\" crossorigin>\n"
         "<link rel=\"preload\" href=\"lfview.js.gz\" as=\"fetch\" crossorigin>\n"
         "<noscript><style>#lanternfolio { display: none; } body { overflow: auto; }</style>"
         "</noscript>\n"
         "<script src=\"lanternfolio.js\" defer></script>\n"
         "</head>\n"
         "<body data-lf-frame=\"" +
         Html(frame_tag) + "\" data-lf-database=\"" + Html(site.database) + "\" data-lf-index=\"" +
         Html(site.index) + "\" data-lf-size=\"" + std::to_string(site.database_size) +
         "\" data-lf-piece=\"" + std::to_string(kPieceSize) + "\">\n<main id=\"lf-static\">\n";
}

// The viewer's part of the page, which its script fills.
std::string Tail(const Site& site) {
  return "</main>\n<div id=\"lanternfolio\" data-database=\"" + Html(site.database) +
         "\" data-index=\"" + Html(site.index) +
         "\" data-state=\"loading\">\n"
         "<div id=\"screen\" aria-label=\"Lanternfolio\"></div>\n"
         "<div id=\"status\" role=\"status\"><output id=\"message\"></output>"
         "<button id=\"again\" type=\"button\" hidden>Start again</button></div>\n"
         "</div>\n</body>\n</html>\n";
}

}  // namespace

std::string PageName(std::string_view tag, bool first) {
  if (first) return "index.html";
  std::string name;
  for (char c : tag) {
    const auto byte = static_cast<unsigned char>(c);
    name += KeptInPageName(byte) ? std::string(1, c) : Escaped(byte);
  }
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  if (lower == "index") name = Escaped(static_cast<unsigned char>(name[0])) + name.substr(1);
  return name + ".html";
}

std::string StaticPage(const Hypertext& hypertext, const Frame& frame, const Site& site) {
  const bool first = &frame == &hypertext.frames.front();
  const std::string border(window::BorderString(frame.BorderStyle).view());
  const format::WindowColors& c = frame.Colors;
  const std::string border_colour = Colour(c.BorderFore, c.BorderBack);
  int width = frame.Width;
  for (const std::string& line : frame.lines) {
    width = std::max(width, static_cast<int>(line.size()));
  }
  for (const Button& button : frame.buttons) {
    width = std::max(width, button.Column - 1 + static_cast<int>(button.Target.size()));
  }
  width += 4;  // the borders and the blank either side of the text

  std::string html = Head(site, frame.Tag.empty() ? site.Title : platform::Cp437ToUtf8(frame.Tag),
                          platform::Cp437ToUtf8(frame.Tag));
  html += "<div class=\"lf-frame\" style=\"--lf-cols: " + std::to_string(width) + "\">\n";
  const int title_length = frame.Tag.empty() ? 0 : static_cast<int>(frame.Tag.size()) + 2;
  html += BorderLine(border_colour, border[0], border[1], border[2], width, title_length,
                     "<h1> " + Glyphs(frame.Tag) + " </h1>");
  html += TextRows(hypertext, frame, border, border_colour);
  const std::string back = " First frame ";
  html += BorderLine(border_colour, border[6], border[5], border[4], width,
                     first ? 0 : static_cast<int>(back.size()),
                     "<a href=\"index.html\">" + back + "</a>");
  html += "</div>\n";
  return html + Tail(site);
}

std::string EmptyPage(const Site& site) {
  return Head(site, site.Title, "") + "<p>This hypertext holds no frame.</p>\n" + Tail(site);
}

}  // namespace lf::publisher
