/*
 * Exercises the Windows-style calls of the platform layer: text conversions between code page,
 * UTF-8 and UTF-16, BSTR and VARIANT ownership, COM initialization, module paths and message
 * boxes. The text and BSTR tests work on local data alone. The COM depth and the installed user
 * interface outlive a test, so the COM test measures from the depth it finds, and the message box
 * test requires that no interface is installed and removes its own at the end.
 */
#include <gtest/gtest.h>

#include "common/scripted_ui.h"
#include "platform/win/windows.h"

namespace {

TEST(Text, AnsiRoundTripsEveryByte) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += char(c);
  EXPECT_EQ(Win::WideToAnsi(Win::AnsiToWide(all)), all);
  // The detour through UTF-8 must bring back all 255 bytes too, so even a byte to which
  // Windows-1252 assigns no character, such as 0x81, needs a mapping of its own.
  EXPECT_EQ(Win::Utf8ToAnsi(Win::AnsiToUtf8(all)), all);
}

TEST(Text, KnownCharacters) {
  EXPECT_EQ(Win::AnsiToWide("\xB0"), u"\u00B0");
  // Windows-1252 has the euro sign at 0x80, where Latin-1 has a control character, so this line
  // tells the two apart; 0xB0 is the degree sign in both.
  EXPECT_EQ(Win::AnsiToWide("\x80"), u"\u20AC");
  EXPECT_EQ(Win::AnsiToUtf8("25 \xB0"
                            "C"),
            "25 \xC2\xB0"
            "C");
  EXPECT_EQ(Win::WideToAnsi(u"\u4E2D"), "?");            // not in the code page
  EXPECT_EQ(Win::Utf8ToWide("\xF0\x9F\x98\x80"), u"\U0001F600");
}

TEST(Text, MalformedUtf8StaysInBounds) {
  // Three cut sequences, a byte that UTF-8 does not use, an overlong slash and an encoded
  // surrogate. How many U+FFFD come out is left open.
  for (const char* bad : {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xFF", "\xC0\xAF", "\xED\xA0\x80"}) {
    const std::u16string w = Win::Utf8ToWide(bad);
    EXPECT_FALSE(w.empty()) << bad;
    for (char16_t c : w) EXPECT_EQ(c, u'\uFFFD');
  }
}

TEST(Text, FileNamesKeepEveryByte) {
  // Any byte string, UTF-8 or not, comes back as it was.
  std::string all;
  for (int c = 1; c < 256; ++c) all += char(c);
  const struct {
    const char* name;
    std::string bytes;
    // A byte outside valid UTF-8 becomes 0xDC00 plus its value: 0xFC gives 0xDCFC. ED B2 80 would
    // decode to U+DC80, which stands for the byte 0x80 on the way back, so its three bytes are
    // escaped one by one. An empty text here skips the check of the wide form.
    std::u16string wide;
  } cases[] = {
      {"ASCII", "/home/u/Lfa.db", u"/home/u/Lfa.db"},
      {"UTF-8", "/d/M\xC3\xBCller.db", u"/d/M\u00FCller.db"},
      {"UTF-8, not in the code page", "\xC5\x81\xC3\xB3" "d\xC5\xBA.db", u"\u0141\u00F3d\u017A.db"},
      {"four-byte character", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"Latin-1 bytes", "M\xFCller.db", u"M\xDCFCller.db"},
      {"cut sequence at the end", "a\xC3", u"a\xDCC3"},
      {"encoded surrogate", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},
      {"real U+FFFD", "\xEF\xBF\xBD", u"\uFFFD"},
      {"every byte", all, u""},
  };
  for (const auto& c : cases) {
    const std::u16string wide = Win::FileNameToWide(c.bytes);
    if (!c.wide.empty()) {
      EXPECT_EQ(wide, c.wide) << c.name;
    }
    EXPECT_EQ(Win::WideToFileName(wide), c.bytes) << c.name;
  }
  // Wide text from elsewhere (a prompt's answer) reaches the file system as UTF-8.
  EXPECT_EQ(Win::WideToFileName(u"\u0141\u00F3d\u017A.db"), "\xC5\x81\xC3\xB3"
                                                             "d\xC5\xBA.db");
  EXPECT_EQ(Win::WideToFileName(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone high surrogate
}

TEST(Text, WindowsConversionCalls) {
  WCHAR wide[8];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, nullptr, 0), 3);
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"ab");
  char narrow[8];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, 8, nullptr, nullptr), 3);
  EXPECT_STREQ(narrow, "ab");
  // Three bytes do not fit into two, and the call reports 0 instead of a shortened length.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, 2, nullptr, nullptr), 0);
}

TEST(OleAuto, BstrAndVariant) {
  BSTR s = SysAllocString(u"data");
  EXPECT_EQ(SysStringLen(s), 4u);
  EXPECT_EQ(s[4], 0);
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_BSTR;
  a.bstrVal = s;
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  // The copy has a string of its own, so clearing both variants frees each string once. The first
  // variant took over s, which is why s is not freed directly.
  EXPECT_NE(b.bstrVal, a.bstrVal);
  EXPECT_EQ(std::u16string(b.bstrVal), u"data");
  VariantClear(&a);
  VariantClear(&b);
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(Com, InitializeCountsAndTaskMemory) {
  const int depth = Win::ComInitializeDepth();
  // S_FALSE still counts as an initialization, which is why two CoUninitialize calls follow.
  EXPECT_EQ(CoInitialize(nullptr), depth == 0 ? S_OK : S_FALSE);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(Win::ComInitializeDepth(), depth);
  CoUninitialize();  // one too many does not go negative
  EXPECT_GE(Win::ComInitializeDepth(), 0);

  void* p = CoTaskMemAlloc(8);
  p = CoTaskMemRealloc(p, 4096);
  ASSERT_NE(p, nullptr);
  CoTaskMemFree(p);
}

TEST(Module, ExecutablePathAndLoading) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  ASSERT_GT(n, 0u);
  EXPECT_NE(std::string(path).find("test_platform_win"), std::string::npos);
  char small[5];
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, 5), 4u);
  EXPECT_EQ(LoadLibraryA("/nonexistent/none.so"), nullptr);

  HMODULE self = Win::ModuleOfAddress(reinterpret_cast<const void*>(&SysAllocString));
  ASSERT_NE(self, nullptr);
  ASSERT_GT(GetModuleFileNameA(self, path, MAX_PATH), 0u);
  EXPECT_NE(std::string(path).find("libpyxwin"), std::string::npos);
}

TEST(Ui, DefaultAnswersAndInstalledInterface) {
  ASSERT_EQ(Win::GetUserInterface(), nullptr);
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_OK), IDOK);
  // The second button of a Yes/No box is No.
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO), IDYES);
  EXPECT_EQ(GetActiveWindow(), nullptr);

  PyxTest::ScriptedUi ui;  // installs itself
  ui.answers = {IDYES};
  ui.active = reinterpret_cast<HWND>(0x10);
  EXPECT_EQ(MessageBoxA(nullptr, "hello", "c", MB_ICONERROR), IDYES);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "hello");
  EXPECT_EQ(ui.boxes[0].style, MB_ICONERROR);
  EXPECT_EQ(GetActiveWindow(), reinterpret_cast<HWND>(0x10));
  // The call hands back the interface it replaces, and it runs while the local ui still exists.
  EXPECT_EQ(Win::SetUserInterface(nullptr), &ui);
}

}  // namespace
