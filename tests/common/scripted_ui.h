// A user interface for tests. It installs itself for its lifetime (the one
// installed before comes back afterwards), records every message box and
// answers from a script, or with the box's default button once the script is
// used up; the data link prompt answers the scripted initialization strings,
// then cancel.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/win/ui.h"

namespace PyxTest {

class ScriptedUi : public Win::IUserInterface {
 public:
  struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
  };

  ScriptedUi() : m_previous(Win::SetUserInterface(this)) {}
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;
  ~ScriptedUi() override { Win::SetUserInterface(m_previous); }

  int MessageBox(HWND owner, const char* text, const char* caption, UINT style) override {
    boxes.push_back({owner, text ? text : "", caption ? caption : "", style});
    if (answers.empty()) return Win::DefaultMessageBoxAnswer(style);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool PromptDataLink(HWND, std::string& initString) override {
    if (prompts.empty()) return false;
    initString = prompts.front();
    prompts.pop_front();
    return true;
  }
  HWND GetActiveWindow() override { return active; }

  std::vector<Box> boxes;
  std::deque<int> answers;
  std::deque<std::string> prompts;
  HWND active = nullptr;  // what GetActiveWindow answers

 private:
  Win::IUserInterface* m_previous;
};

}  // namespace PyxTest
