#pragma once

#include "child_output.h"

#include <string>
#include <vector>

// Answers the next dialog of this process (or of the process `pid`) by pressing one of its buttons
// through the accessibility bus, from another process, while the test's event loop keeps running.
class DialogAnswerer {
 public:
  explicit DialogAnswerer(const std::string& button);
  // With `tick`, the dialog's check box of that name is ticked first.
  DialogAnswerer(const std::string& button, int pid, const std::string& tick = "");
  // An answerer still looking for its dialog gives up: a test that failed before its dialog came
  // does not wait for the answerer's time limit.
  ~DialogAnswerer() { answering_.Stop(); }
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  // The answering process has ended.
  bool Done() const { return answering_.Done(); }
  // Waits for the answering process to end. True when it pressed the button.
  bool Finish() { return answering_.Finish(); }
  const std::string& Title() const { return title_; }
  // The dialog's texts, one line each.
  const std::vector<std::string>& Texts() const { return texts_; }
  // Its buttons' names, in order, and its description (one line).
  const std::vector<std::string>& Buttons() const { return buttons_; }
  const std::string& Description() const { return description_; }
  const std::string& Log() const { return log_; }

 private:
  std::string title_;
  std::vector<std::string> texts_;
  std::vector<std::string> buttons_;
  std::string description_;
  std::string log_;
  CommandInBackground answering_;  // last: it ends before what it fills in
};

// Runs the program's event loop while `answerer` looks for its dialog (90 s at most); true once it
// has pressed its button.
bool Answered(DialogAnswerer& answerer);
