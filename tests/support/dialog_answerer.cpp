#include "dialog_answerer.h"

#include <unistd.h>

DialogAnswerer::DialogAnswerer(const std::string& button) : DialogAnswerer(button, getpid()) {}

DialogAnswerer::DialogAnswerer(const std::string& button, int pid)
    : answering_(PythonToolCommand(QUELVO_ANSWER_DIALOG_SCRIPT, std::to_string(pid) + " '" + button + "' 60"),
                 [this](const std::string& text) {
                   log_ += text + "\n";
                   if (text.rfind("title:", 0) == 0) title_ = text.substr(6);
                   if (text.rfind("text:", 0) == 0) texts_.push_back(text.substr(5));
                 }) {}
