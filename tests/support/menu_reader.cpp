#include "menu_reader.h"

#include "synthesized_input.h"
#include "toplevel_windows.h"

#include <unistd.h>

#include <cstdio>

namespace {

const char* ChoiceName(MenuChoice how) {
  switch (how) {
    case MenuChoice::Action: return "action";
    case MenuChoice::Pointer: return "pointer";
    case MenuChoice::Keyboard: break;
  }
  return "keyboard";
}

}  // namespace

MenuReader::MenuReader() : MenuReader("", MenuChoice::Action) {}

// On Wayland a menu only read is closed here, in the event loop, once the reader is done with it.
MenuReader::MenuReader(const std::string& item, MenuChoice how)
    : closesInLoop_(synthesized_input::OnWayland() && item.empty()),
      reading_(
          PythonToolCommand(QUELVO_READ_MENU_SCRIPT,
                            (closesInLoop_ ? "--leave-open " : "") +
                                (item.empty() ? "" : "--choose '" + item + "' " + ChoiceName(how) + " ") +
                                std::to_string(getpid()) + " 30"),
          [this](const std::string& line) {
            log_ += line + "\n";
            if (line == "chosen")
              chosen_ = true;
            else if (line.rfind("menu:", 0) == 0)
              std::sscanf(line.c_str() + 5, "%d,%d,%d,%d", &left_, &top_, &width_, &height_);
            else if (line == "-")
              items_.push_back(line);
            else if (line.rfind("item:", 0) == 0)
              items_.push_back(line.substr(5));
          },
          [this](bool read) {
            // An idle source, not g_main_context_invoke: that may run the call right here, off the event loop.
            if (closesInLoop_ && read)
              closing_ = g_idle_add(+[](gpointer data) -> gboolean {
                auto* self = static_cast<MenuReader*>(data);
                self->closing_ = 0;
                self->TakeOffShadows();
                synthesized_input::EscapeFromMenus();
                return G_SOURCE_REMOVE;
              }, this);
          }) {}

MenuReader::~MenuReader() {
  reading_.Finish();
  if (closing_ != 0) g_source_remove(closing_);
}

// GTK 3 on Wayland reports a pop-up's place as that of its surface with the shadow around the
// menu, while the compositor puts the menu itself where it was asked to: the menu shows its
// shadow's width further up and left than reported.
void MenuReader::TakeOffShadows() {
  for (GtkWindow* window : ToplevelWindows()) {
    GtkWidget* menu = gtk_bin_get_child(GTK_BIN(window));
    if (!gtk_widget_get_mapped(GTK_WIDGET(window)) || menu == nullptr || !GTK_IS_MENU(menu)) continue;
    GtkAllocation inWindow;
    gtk_widget_get_allocation(menu, &inWindow);
    left_ -= inWindow.x;
    top_ -= inWindow.y;
    break;
  }
}
