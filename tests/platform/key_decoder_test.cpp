// The terminal input decoder: escape strings in, DOS key bytes and mouse
// states out, with time given explicitly.
#include "platform/screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lf::platform;

namespace {

// Everything decoded, keys as bytes and mouse reports as "m<buttons>,x,y",
// with ",w<steps>" for a turn of the wheel.
std::vector<std::string> Drain(KeyDecoder& decoder) {
  std::vector<std::string> out;
  // PopInput takes entries off the queue, so a second drain of the same decoder returns only what
  // was decoded since the first.
  while (decoder.HasInput()) {
    DecodedInput in = decoder.PopInput();
    if (in.kind == DecodedInput::Kind::kMouse) {
      out.push_back("m" + std::to_string(in.mouse.buttons) + "," + std::to_string(in.mouse.x) +
                    "," + std::to_string(in.mouse.y) +
                    (in.mouse.wheel != 0 ? ",w" + std::to_string(in.mouse.wheel) : ""));
    } else {
      // One decoded key becomes one entry, its bytes joined by spaces: an extended key reads "0
      // 72", while the same two bytes sent as separate keys would give two entries, "0" and "72".
      std::string key;
      for (int i = 0; i < in.length; ++i) {
        if (!key.empty()) key += ' ';
        key += std::to_string(in.bytes[i]);
      }
      out.push_back(key);
    }
  }
  return out;
}

// Bytes that arrive together, then enough quiet for anything pending.
std::vector<std::string> Decode(const std::string& bytes) {
  // A fresh decoder for each call keeps held buttons and half-read sequences from leaking out of
  // one table row into the next.
  KeyDecoder decoder;
  decoder.Feed(bytes, 1000);
  // The full delay has to pass here, since an unfinished sequence still yields nothing one
  // millisecond earlier. Without this step the rows ending in a lone Esc or "Esc [" would come
  // back empty.
  decoder.Expire(1000 + kEscapeDelayMs);
  return Drain(decoder);
}

// One table row, used for keys and mouse reports alike. An empty keys list means the bytes must
// produce no input whatever.
struct KeyCase {
  const char* name;
  // A std::string rather than a char pointer, so that a row can hold a NUL byte; a literal
  // starting with NUL would convert to an empty string.
  std::string bytes;
  std::vector<std::string> keys;
};

TEST(KeyDecoderTest, TerminalKeysBecomeDosKeys) {
  // Where a hex escape is followed by a letter that is also a hex digit, the literal is split in
  // two, because "\x80a" would be read as one escape. The rows for broken input also check what
  // follows it: after "\x1b[99~" the z still arrives as 122, and a control byte inside a sequence
  // ends it and counts as a key itself, giving 13 and then 113.
  const KeyCase cases[] = {
      {"letter", "a", {"97"}},
      {"Enter", "\r", {"13"}},
      {"Tab", "\t", {"9"}},
      {"Backspace as DEL", "\x7f", {"8"}},
      {"Backspace as BS", "\b", {"8"}},
      {"Ctrl-A", "\x01", {"1"}},
      {"Ctrl-Space is the extended NUL", std::string(1, '\0'), {"0 3"}},
      {"Up", "\x1b[A", {"0 72"}},
      {"Down", "\x1b[B", {"0 80"}},
      {"Right", "\x1b[C", {"0 77"}},
      {"Left", "\x1b[D", {"0 75"}},
      {"Up in application mode", "\x1bOA", {"0 72"}},
      {"Home", "\x1b[H", {"0 71"}},
      {"End", "\x1b[F", {"0 79"}},
      {"Home as 1~", "\x1b[1~", {"0 71"}},
      {"Home as 7~", "\x1b[7~", {"0 71"}},
      {"End as 4~", "\x1b[4~", {"0 79"}},
      {"End in application mode", "\x1bOF", {"0 79"}},
      {"Ins", "\x1b[2~", {"0 82"}},
      {"Del", "\x1b[3~", {"0 83"}},
      {"PgUp", "\x1b[5~", {"0 73"}},
      {"PgDn", "\x1b[6~", {"0 81"}},
      {"F1", "\x1bOP", {"0 59"}},
      {"F4", "\x1bOS", {"0 62"}},
      {"F1 as 11~", "\x1b[11~", {"0 59"}},
      {"F5", "\x1b[15~", {"0 63"}},
      {"F6", "\x1b[17~", {"0 64"}},
      {"F10", "\x1b[21~", {"0 68"}},
      {"F11", "\x1b[23~", {"0 133"}},
      {"F1 on the Linux console", "\x1b[[A", {"0 59"}},
      {"F5 on the Linux console", "\x1b[[E", {"0 63"}},
      {"Shift-Tab", "\x1b[Z", {"0 15"}},
      {"modifier dropped", "\x1b[1;5C", {"0 77"}},
      {"modified Del", "\x1b[3;2~", {"0 83"}},
      {"keypad Enter", "\x1bOM", {"13"}},
      {"keypad digit", "\x1bOq", {"49"}},
      {"several keys at once", "a\x1b[Ab", {"97", "0 72", "98"}},
      {"lone Esc", "\x1b", {"27"}},
      {"Esc Esc", "\x1b\x1b", {"27", "27"}},
      {"Esc then a letter (Alt)", "\x1bx", {"27", "120"}},
      {"Esc then [ typed", "\x1b[", {"27", "91"}},
      {"unknown sequence ignored", "\x1b[99~z", {"122"}},
      {"private reply ignored", "\x1b[?1;2c", {}},
      {"focus report ignored", "\x1b[I", {}},
      {"cut-off sequence dropped", "\x1b[1;", {}},
      {"overlong sequence dropped", "\x1b[" + std::string(60, '1') + "~x", {"120"}},
      {"control byte breaks a sequence", "\x1b[1\rq", {"13", "113"}},
      {"UTF-8 e acute", "\xc3\xa9", {"130"}},
      {"UTF-8 box drawing", "\xe2\x95\x94", {"201"}},
      {"UTF-8 smiley", "\xe2\x98\xba", {"1"}},
      {"UTF-8 pound", "\xc2\xa3", {"156"}},
      {"UTF-8 without CP437", "\xe2\x82\xac", {}},
      {"UTF-8 four bytes without CP437", "\xf0\x9f\x98\x80", {}},
      {"overlong UTF-8 rejected", "\xc0\xa0", {}},
      {"stray continuation ignored",
       "\x80"
       "a",
       {"97"}},
      {"cut UTF-8 dropped",
       "\xc3"
       "a",
       {"97"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
}

// Reports count character cells from 1, while the driver state counts pixels from 0 at 8 to a
// cell: column 10, row 5 becomes (10-1)*8 = 72 and (5-1)*8 = 32. Positions are held to the 80 by
// 25 screen, so the largest are 79*8 = 632 and 24*8 = 192.
TEST(KeyDecoderTest, MouseReportsBecomeTheDriverState) {
  // X10 reports send each value as one byte with 32 added, so "!" (33) is column 1 and gives 0.
  // Byte 0xE0 must be taken as unsigned: 224-32 = column 192, which is clamped to 632. The urxvt
  // form adds 32 to the button alone, so "32;3;2" is the left button at 16,8. Buttons add up over
  // reports: left gives 1, right on top of it gives 3, and letting go of the left leaves 2.
  const KeyCase cases[] = {
      {"SGR left press", "\x1b[<0;1;1M", {"m1,0,0"}},
      {"SGR left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {"m1,72,32", "m0,72,32"}},
      {"SGR right", "\x1b[<2;80;25M", {"m2,632,192"}},
      {"SGR both held", "\x1b[<0;2;2M\x1b[<2;2;2M", {"m1,8,8", "m3,8,8"}},
      {"SGR one of both released",
       "\x1b[<0;2;2M\x1b[<2;2;2M\x1b[<0;2;2m",
       {"m1,8,8", "m3,8,8", "m2,8,8"}},
      {"SGR middle kept as bit 4", "\x1b[<1;3;3M", {"m4,16,16"}},
      {"SGR motion keeps buttons", "\x1b[<0;1;1M\x1b[<32;5;1M", {"m1,0,0", "m1,32,0"}},
      {"SGR motion without button clears", "\x1b[<0;1;1M\x1b[<35;5;1M", {"m1,0,0", "m0,32,0"}},

      {"SGR past the screen is clamped", "\x1b[<35;200;60M", {"m0,632,192"}},
      {"SGR with modifier bits", "\x1b[<16;1;1M", {"m1,0,0"}},
      {"X10 left press", "\x1b[M !!", {"m1,0,0"}},
      {"X10 right press", std::string("\x1b[M\"") + char(32 + 10) + char(32 + 5), {"m2,72,32"}},
      {"X10 release", "\x1b[M !!\x1b[M#!!", {"m1,0,0", "m0,0,0"}},
      {"X10 high column byte", std::string("\x1b[M ") + char(0xE0) + "!", {"m1,632,0"}},
      {"urxvt report", "\x1b[32;3;2M", {"m1,16,8"}},
      {"mouse between keys", "a\x1b[<0;1;1Mb", {"97", "m1,0,0", "98"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
}

TEST(KeyDecoderTest, WheelTurnsAreStepsBesideTheButtons) {
  // Code 64 is a step up (-1) and 65 a step down (1). Modifier bits are dropped first: 84 is
  // 64+16+4 and still means up. X10 and urxvt add their 32, so up arrives as 96, which is the
  // backquote character. The buttons held before the turn must come through unchanged.
  const KeyCase cases[] = {
      {"SGR up", "\x1b[<64;3;4M", {"m0,16,24,w-1"}},
      {"SGR down", "\x1b[<65;3;4M", {"m0,16,24,w1"}},
      {"SGR up with Shift and Ctrl", "\x1b[<84;1;1M", {"m0,0,0,w-1"}},
      {"SGR down while the left button is held",
       "\x1b[<0;1;1M\x1b[<65;1;1M",
       {"m1,0,0", "m1,0,0,w1"}},
      {"SGR sideways is no step", "\x1b[<66;1;1M\x1b[<67;1;1M", {"m0,0,0", "m0,0,0"}},
      {"SGR release of the wheel is no step", "\x1b[<64;1;1m", {"m0,0,0"}},
      {"SGR buttons 8 and up are nothing", "\x1b[<128;1;1M\x1b[<129;1;1M", {"m0,0,0", "m0,0,0"}},
      {"X10 up", "\x1b[M`!!", {"m0,0,0,w-1"}},
      {"X10 down", std::string("\x1b[Ma") + char(32 + 10) + char(32 + 5), {"m0,72,32,w1"}},
      {"urxvt up and down", "\x1b[96;2;2M\x1b[97;2;2M", {"m0,8,8,w-1", "m0,8,8,w1"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes), c.keys);
  }
  KeyDecoder decoder;
  decoder.Feed("\x1b[<65;1;1M", 0);
  // The step travels only in the queued report. If it stayed in the state, every later look at the
  // mouse would see the wheel turn again.
  EXPECT_EQ(decoder.Mouse().wheel, 0);  // a turn is no state
}

TEST(KeyDecoderTest, LoneEscIsDecidedByTime) {
  KeyDecoder decoder;
  decoder.Feed(0x1b, 100);
  EXPECT_FALSE(decoder.HasInput());
  EXPECT_EQ(decoder.MsUntilDeadline(100), kEscapeDelayMs);
  // The time left is counted from the arrival of the Esc at 100, not from the moment of asking.
  EXPECT_EQ(decoder.MsUntilDeadline(110), kEscapeDelayMs - 10);
  decoder.Expire(100 + kEscapeDelayMs - 1);
  EXPECT_FALSE(decoder.HasInput());  // the rest may still come
  decoder.Expire(100 + kEscapeDelayMs);
  EXPECT_EQ(Drain(decoder), std::vector<std::string>{"27"});
  // With nothing pending there is no deadline, shown as -1 so that it differs from 0, a deadline
  // already reached.
  EXPECT_EQ(decoder.MsUntilDeadline(200), -1);
}

TEST(KeyDecoderTest, SequenceArrivingInPiecesWithinTheDelayIsOneKey) {
  KeyDecoder decoder;
  decoder.Feed(0x1b, 100);
  decoder.Feed('[', 100 + kEscapeDelayMs - 1);
  // This byte comes later than one whole delay after the Esc, so a delay counted from the first
  // byte alone would have split the sequence.
  decoder.Feed('2', 100 + 2 * kEscapeDelayMs - 2);  // the delay runs from each byte
  decoder.Feed('~', 100 + 3 * kEscapeDelayMs - 3);
  EXPECT_EQ(Drain(decoder), std::vector<std::string>{"0 82"});
}

TEST(KeyDecoderTest, ByteAfterTheDelayStartsAfresh) {
  // Esc typed, then "[A" typed by hand later: three keys, not an arrow.
  KeyDecoder decoder;
  decoder.Feed(0x1b, 100);
  // No Expire is called in between: Feed itself must settle the pending Esc from the new time
  // before it looks at the bytes. A gap of exactly the delay already counts as too late.
  decoder.Feed("[A", 100 + kEscapeDelayMs);
  EXPECT_EQ(Drain(decoder), (std::vector<std::string>{"27", "91", "65"}));
}

TEST(KeyDecoderTest, ResetForgetsEverything) {
  KeyDecoder decoder;
  // This leaves all kinds of state behind at once: a queued mouse report and key, a held button at
  // 64,64, and an Esc still waiting for its delay.
  decoder.Feed("\x1b[<0;9;9Ma\x1b", 0);
  decoder.Reset();
  EXPECT_FALSE(decoder.HasInput());
  EXPECT_EQ(decoder.MsUntilDeadline(0), -1);
  EXPECT_EQ(decoder.Mouse().buttons, 0);
  EXPECT_EQ(decoder.Mouse().x, 0);
}

}  // namespace
