/*
 * Runs a script in another process that looks for the dialog and presses the button, and sorts the
 * lines it prints by prefix into the members that the accessors return.
 */
#include "dialog_answerer.h"

#include "program_under_test.h"

#include <chrono>

#include <unistd.h>

DialogAnswerer::DialogAnswerer(const std::string& button) : DialogAnswerer(button, getpid()) {}

DialogAnswerer::DialogAnswerer(const std::string& button, int pid, const std::string& tick)
    : answering_(PythonToolCommand(QUELVO_ANSWER_DIALOG_SCRIPT,
                                   std::to_string(pid) + " '" + button + "' 60" + (tick.empty() ? "" : " '" + tick + "'")),
                 [this](const std::string& text) {
                   log_ += text + "\n";
                   // The prefix is cut off by its length: "title:Save" leaves "Save". A later
                   // title replaces the earlier one, while texts and buttons accumulate.
                   if (text.rfind("title:", 0) == 0) title_ = text.substr(6);
                   if (text.rfind("text:", 0) == 0) texts_.push_back(text.substr(5));
                   if (text.rfind("button:", 0) == 0) buttons_.push_back(text.substr(7));
                   if (text.rfind("description:", 0) == 0) description_ = text.substr(12);
                 }) {}

bool Answered(DialogAnswerer& answerer) {
  return ProgramUnderTest::RunUntil([&] { return answerer.Done(); }, std::chrono::seconds(90)) && answerer.Finish();
}
