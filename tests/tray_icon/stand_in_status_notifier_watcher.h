#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

// A StatusNotifierItem's properties as a panel reads them off the bus.
struct StatusNotifierItemProperties {
  struct Pixmap {
    int width = 0;
    int height = 0;
    std::size_t bytes = 0;
  };
  std::string category;
  std::string id;
  std::string title;
  std::string status;
  std::string toolTipTitle;
  bool itemIsMenu = true;
  std::string menu;  // the object path of the item's menu; "" when the item has no Menu property
  std::vector<Pixmap> pixmaps;
};

// The desktop's StatusNotifierWatcher as a panel of Plasma or a Wayland desktop runs it, written for
// the tests: it owns org.kde.StatusNotifierWatcher on the session bus, on a connection of its own,
// for as long as it lives, and takes the items that register. It answers from the default main
// context: the test runs the event loop while it waits for the watcher.
class StandInStatusNotifierWatcher {
 public:
  StandInStatusNotifierWatcher();
  ~StandInStatusNotifierWatcher();
  StandInStatusNotifierWatcher(const StandInStatusNotifierWatcher&) = delete;
  StandInStatusNotifierWatcher& operator=(const StandInStatusNotifierWatcher&) = delete;

  // The bus names of the items registered so far, oldest first.
  const std::vector<std::string>& Items() const { return items_; }
  // Whether an item's bus name still has an owner.
  bool OnTheBus(const std::string& item) const;

  // Reads the item's properties (all at once, as panels do); runs the event loop until answered.
  StatusNotifierItemProperties Read(const std::string& item);
  // Calls a method of the item with these arguments (floating, taken); runs the event loop until
  // answered. The D-Bus error's message, or empty when the item answered without one.
  std::string Call(const std::string& item, const char* method, GVariant* arguments);
  // The names of the signals the items sent, oldest first.
  const std::vector<std::string>& Signals() const { return signals_; }

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
  std::vector<std::string> items_;
  std::vector<std::string> signals_;
};
