// Error-box texts, the agreement text's hand-out to RichEdit, the hyperlink's geometry and
// the bounded path joins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/core/hyperlink_layout.h"
#include "installer/core/install_system.h"
#include "installer/core/paths.h"
#include "installer/core/texts.h"

namespace {

// The code stands as the low 16 bits read as a signed number.
TEST(DamagedMessage, ShowsTheCodeAsSigned16Bits) {
  const std::string tail =
      "] This application appears to be damaged. Please download a new installer and try again.\n";
  // 63515 is 65536 - 2021, so it shows the same as -2021. 0x1FFFF loses its upper bits and leaves
  // 0xFFFF, which is -1; 0x8000 is the lowest signed 16-bit number.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {-2021, "-2021"}, {63515, "-2021"}, {-1, "-1"}, {0x1FFFF, "-1"}, {5, "5"}, {0x8000, "-32768"}};
  for (const auto& [code, shown] : cases) {
    char text[kMessageBytes];
    FormatDamagedMessage(text, code);
    EXPECT_EQ(text, "[" + shown + tail) << code;
  }
}

TEST(ComponentsFolderMessage, ShowsTheFailingResult) {
  char text[kMessageBytes];
  FormatComponentsFolderMessage(text, -5551);
  EXPECT_STREQ(text,
               "[-5551] The QuickTime components folder could not be determined. Please reinstall QuickTime and "
               "try again.\n");
}

TEST(DeleteFailureMessage, NamesTheFileAndIsCutToFit) {
  char text[128];
  FormatDeleteFailureMessage(text, sizeof(text), "C:\\QT\\NacreVideo Reader.qtx", "Access denied.");
  EXPECT_STREQ(text, "C:\\QT\\NacreVideo Reader.qtx could not be removed:\nAccess denied.");
  // Room for 15 characters and the terminator: the 6 of "C:\QT\" and the first 9 of the file name.
  char small[16];
  FormatDeleteFailureMessage(small, sizeof(small), "C:\\QT\\NacreVideo Reader.qtx", "Access denied.");
  EXPECT_STREQ(small, "C:\\QT\\NacreVide");
}

// The agreement's size is checked before its block is allocated.
TEST(AgreementBlock, SizeIsCheckedBeforeAllocation) {
  // Zero stands for a refused size. An accepted size gets three more bytes, so 1 gives 4.
  EXPECT_EQ(AgreementBlockBytes(0), 0u);
  EXPECT_EQ(AgreementBlockBytes(1), 4u);
  EXPECT_EQ(AgreementBlockBytes(kAgreementBytesMax), kAgreementBytesMax + 3);
  EXPECT_EQ(AgreementBlockBytes(kAgreementBytesMax + 1), 0u);
  EXPECT_EQ(AgreementBlockBytes(0xFFFFFFFFu), 0u);             // an unknown size
  // Cut to 32 bits, this size would pass as 5 and yield a block of 8 bytes for a far larger text.
  EXPECT_EQ(AgreementBlockBytes((uint64_t(1) << 32) + 5), 0u);  // not cut to 5 bytes
}

// Calls again until nothing is given, as a reader of the stream would, and records the closing 0
// too. The chunk must not exceed the 64 bytes of the buffer.
std::string HandOutAll(const char* block, int32_t chunk, std::vector<uint32_t>* sizes) {
  AgreementText text = StartAgreementText(block);
  std::string out;
  unsigned char buffer[64];
  for (;;) {
    uint32_t given = HandOutAgreementText(&text, buffer, chunk);
    sizes->push_back(given);
    if (given == 0) break;
    out.append(reinterpret_cast<const char*>(buffer), given);
  }
  return out;
}

TEST(AgreementText, EndsAtTheFirstZeroByte) {
  // The visible part has 13 characters, handed out as 5, 5 and 3; the text after the zero byte
  // must never appear.
  const char block[] = "{\\rtf1 Hello}\0{\\rtf1 hidden}";
  std::vector<uint32_t> sizes;
  EXPECT_EQ(HandOutAll(block, 5, &sizes), "{\\rtf1 Hello}");
  EXPECT_EQ(sizes, (std::vector<uint32_t>{5, 5, 3, 0}));
}

TEST(AgreementText, GivesAtMostWhatIsWanted) {
  std::vector<uint32_t> sizes;
  EXPECT_EQ(HandOutAll("short", 64, &sizes), "short");
  EXPECT_EQ(sizes, (std::vector<uint32_t>{5, 0}));
  AgreementText text = StartAgreementText("text");
  unsigned char buffer[4];
  EXPECT_EQ(HandOutAgreementText(&text, buffer, 0), 0u);
  EXPECT_EQ(HandOutAgreementText(&text, buffer, -4), 0u);
  // Requests for zero or fewer bytes use up nothing, so the whole text is still to come.
  EXPECT_EQ(text.remaining, 4u);
}

// Hyperlink geometry -----------------------------------------------------------------------

TEST(HyperlinkTextRect, PlacesTheTextByStyle) {
  struct Case {
    uint32_t style;
    int32_t clientRight, width, expectedLeft;
  };
  // The left edge is the free space, halved when centred: (100 - 103) / 2 gives -1 and (100 - 41)
  // / 2 gives 29. Text wider than the control is not held at 0 but starts left of it, as 100 - 130
  // = -30 shows.
  const Case cases[] = {
      {0, 100, 40, 0},                                                // left
      {kHyperlinkStyleRight, 100, 40, 60},                            // right
      {kHyperlinkStyleCenter, 100, 40, 30},                           // centred
      {kHyperlinkStyleCenter, 100, 103, -1},                          // truncation toward zero, not -2
      {kHyperlinkStyleCenter | kHyperlinkStyleRight, 100, 41, 29},    // centring wins
      {kHyperlinkStyleRight, 100, 130, -30},
  };
  for (const Case& c : cases) {
    ControlRect rect = HyperlinkTextRect(c.style, c.clientRight, c.width, 13);
    EXPECT_EQ(rect.left, c.expectedLeft) << c.style << " " << c.width;
    EXPECT_EQ(rect.right, c.expectedLeft + c.width);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, 13);
  }
}

TEST(HyperlinkHit, MousePointsAreSigned16BitsAndRectsHalfOpen) {
  // The low half, 0xFFFF, is x and the high half, 0xFFFE, is y. Signs matter because a captured
  // mouse can report points left of or above the control.
  ControlPoint point = PointFromMouseParam(0xFFFEFFFFu);
  EXPECT_EQ(point.x, -1);
  EXPECT_EQ(point.y, -2);
  ControlRect text{10, 0, 50, 13};
  EXPECT_TRUE(RectContains(text, {10, 0}));
  EXPECT_TRUE(RectContains(text, {49, 12}));
  EXPECT_FALSE(RectContains(text, {50, 5}));  // right of the text: nothing happens
  EXPECT_FALSE(RectContains(text, {20, 13}));
  EXPECT_FALSE(RectContains(text, PointFromMouseParam(0x0005FFFFu)));  // x = -1
}

// Paths -------------------------------------------------------------------------------------

TEST(JoinPath, FitsExactlyOrRefuses) {
  char out[kPathBytes];
  // Nine more characters make kPathBytes - 1 and leave one byte for the terminator; a tenth would
  // take that byte.
  std::string folder(kPathBytes - 10, 'f');
  EXPECT_TRUE(JoinPath(out, sizeof(out), {folder, "123456789"}));
  EXPECT_EQ(std::string(out), folder + "123456789");
  EXPECT_FALSE(JoinPath(out, sizeof(out), {folder, "1234567890"}));
  // A refused join leaves an empty string, not a shortened path that could name another file.
  EXPECT_STREQ(out, "");
  // PathFits must draw the line at the same length as JoinPath, terminator included.
  EXPECT_TRUE(PathFits(kPathBytes, folder, "123456789"));
  EXPECT_FALSE(PathFits(kPathBytes, folder, "1234567890"));
}

TEST(FolderOfPath, KeepsTheLastBackslash) {
  char out[kPathBytes];
  EXPECT_TRUE(FolderOfPath(out, sizeof(out), "C:\\Downloads\\Install NacreVideo Reader.exe"));
  EXPECT_STREQ(out, "C:\\Downloads\\");
  // Without a backslash there is no folder to return, and the earlier result is cleared.
  EXPECT_FALSE(FolderOfPath(out, sizeof(out), "installer.exe"));
  EXPECT_STREQ(out, "");
  // "C:\Downloads\" needs 14 bytes with its terminator; the folder is refused, not cut to 8.
  char small[8];
  EXPECT_FALSE(FolderOfPath(small, sizeof(small), "C:\\Downloads\\x.exe"));
}

}  // namespace
