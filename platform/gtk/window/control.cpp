/*
 * Keeps a ControlState beside a GTK widget and turns the widget's signals into the program's mouse
 * and click handlers. StateOf makes the state on first use and attaches it to the widget, so
 * several Control objects on one widget share it and the signals are connected once. A click
 * reaches onClick either directly, from a button release inside the control, or through PostClick,
 * which menu items and accessible actions use and which runs the handler later. Colour and font
 * are style providers on the widget's own context, replaced when they are set again.
 */
#include "platform/control.h"

#include "platform/gtk/window/control_handlers.h"
#include "platform/gtk/glib_handles.h"
#include "platform/gtk/window/label_text.h"
#include "platform/gtk/loop/posted_calls.h"
#include "platform/gtk/window/posted_click.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace platform {
namespace {

// What a control keeps beside its widget: its colour, cursor and event handlers. Freed with the
// widget.
struct ControlState {
  // Set by SetColor; until then the colour below means nothing and Color() asks the widget's style
  // instead.
  bool hasColor = false;
  TColor color = clBlack;
  gtk::GObjectPtr<GtkCssProvider> colorStyle;
  gtk::GObjectPtr<GtkCssProvider> fontStyle;
  TCursor cursor = crDefault;
  // A left press began here and the pointer has not left since; a release counts as a click just
  // while this holds.
  bool leftPressed = false;
  std::function<void()> onClick;
  std::function<void(TMouseButton)> onMouseDown;
  std::function<void()> onMouseMove;
  std::function<void()> onMouseEnter;
  std::function<void()> onMouseLeave;
  gtk::PostedCalls posted;  // last, so gone first: no posted click outlives the handlers
};

constexpr char kStateKey[] = "quelvo-control-state";

const char* CursorName(TCursor cursor) {
  switch (cursor) {
    case crSizeNS: return "ns-resize";
    case crSizeWE: return "ew-resize";
    case crHelp: return "help";
    case crDefault: break;
  }
  return "default";
}

void ApplyCursor(GtkWidget* widget, TCursor cursor) {
  GdkWindow* window = gtk_widget_get_window(widget);
  // Before the widget is realized there is no window to carry the cursor; the realize handler in
  // StateOf applies it then. A widget without a window of its own would change the cursor of its
  // parent's window, so it is left alone.
  if (window == nullptr || !gtk_widget_get_has_window(widget)) return;
  gtk::GObjectPtr<GdkCursor> shape(gdk_cursor_new_from_name(gtk_widget_get_display(widget), CursorName(cursor)));
  gdk_window_set_cursor(window, shape.get());
}

// Further buttons, such as a mouse's back and forward ones, give no value, and the press handler
// lets their events travel on.
std::optional<TMouseButton> ButtonOf(const GdkEventButton* event) {
  switch (event->button) {
    case GDK_BUTTON_PRIMARY: return mbLeft;
    case GDK_BUTTON_SECONDARY: return mbRight;
    case GDK_BUTTON_MIDDLE: return mbMiddle;
    default: return std::nullopt;
  }
}

// GTK sends the release to the widget that was pressed even when the pointer has moved off it, so
// the position must be tested. The far edges are outside: in a control 80 wide, x = 79.5 is inside
// and x = 80 is not.
bool PointerInside(GtkWidget* widget, const GdkEventButton* event) {
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  return event->x >= 0 && event->y >= 0 && event->x < area.width && event->y < area.height;
}

// Even a plain read such as Cursor() creates the state and connects the signals. The state keeps
// one address for as long as the widget has it, which lets the handlers below take it as their
// data.
ControlState& StateOf(GtkWidget* widget) {
  if (auto* state = static_cast<ControlState*>(g_object_get_data(G_OBJECT(widget), kStateKey))) return *state;
  auto owned = std::make_unique<ControlState>();
  ControlState* state = owned.get();
  g_object_set_data_full(G_OBJECT(widget), kStateKey, owned.release(),
                         +[](gpointer data) { delete static_cast<ControlState*>(data); });

  // The item's command is posted, however it was chosen (pointer, keyboard or an assistive
  // tool's action): the menu's own loop and the call that chose it return first.
  if (GTK_IS_MENU_ITEM(widget)) {
    g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem* item, gpointer) {
                       gtk::PostClick(GTK_WIDGET(item));
                     }),
                     nullptr);
    // A menu item gets none of the mouse signals below, so press, motion and crossing handlers set
    // on one do not run.
    return *state;
  }

  // A widget's window reports just the events in its mask, and many widgets do not ask for these
  // by default.
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                    GDK_LEAVE_NOTIFY_MASK | GDK_POINTER_MOTION_MASK);
  g_signal_connect(widget, "realize", G_CALLBACK(+[](GtkWidget* self, gpointer data) {
                     ApplyCursor(self, static_cast<ControlState*>(data)->cursor);
                   }),
                   state);
  g_signal_connect(widget, "button-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventButton* event, gpointer data) -> gboolean {
                     auto* self = static_cast<ControlState*>(data);
                     // For a double click GTK sends an extra event after the second ordinary
                     // press. It is swallowed here, so two quick clicks give two calls of
                     // onMouseDown and not three.
                     if (event->type != GDK_BUTTON_PRESS) return TRUE;
                     const auto button = ButtonOf(event);
                     if (!button) return FALSE;
                     // Noted before the handler is called, so that whatever the handler does to
                     // the flag, such as releasing the handlers, is not overwritten afterwards.
                     if (*button == mbLeft) self->leftPressed = true;
                     if (self->onMouseDown) self->onMouseDown(*button);
                     return TRUE;
                   }),
                   state);
  g_signal_connect(widget, "button-release-event",
                   G_CALLBACK(+[](GtkWidget* widget, GdkEventButton* event, gpointer data) -> gboolean {
                     auto* self = static_cast<ControlState*>(data);
                     if (event->button != GDK_BUTTON_PRIMARY || !self->leftPressed) return FALSE;
                     // The press is used up before the position is tested, so a release outside
                     // the control ends it without a click.
                     self->leftPressed = false;
                     if (PointerInside(widget, event) && self->onClick) self->onClick();
                     return TRUE;
                   }),
                   state);
  g_signal_connect(widget, "motion-notify-event", G_CALLBACK(+[](GtkWidget*, GdkEventMotion*, gpointer data) -> gboolean {
                     auto* self = static_cast<ControlState*>(data);
                     if (self->onMouseMove) self->onMouseMove();
                     // Motion is reported but not consumed, so the widget's own handling and its
                     // parents still see it.
                     return FALSE;
                   }),
                   state);
  // Crossings into and out of the control's own children are no entry or exit.
  g_signal_connect(widget, "enter-notify-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventCrossing* event, gpointer data) -> gboolean {
                     auto* self = static_cast<ControlState*>(data);
                     if (event->detail != GDK_NOTIFY_INFERIOR && self->onMouseEnter) self->onMouseEnter();
                     return FALSE;
                   }),
                   state);
  g_signal_connect(widget, "leave-notify-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventCrossing* event, gpointer data) -> gboolean {
                     auto* self = static_cast<ControlState*>(data);
                     if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
                     // Leaving gives up the press: going out with the button held, coming back and
                     // releasing is no click.
                     self->leftPressed = false;
                     if (self->onMouseLeave) self->onMouseLeave();
                     return FALSE;
                   }),
                   state);
  return *state;
}

}  // namespace

void gtk::ReleaseControlHandlers(GtkWidget* widget) {
  // Looked up directly and not through StateOf, which would create a state and connect signals on
  // a widget that was never a control.
  auto* state = static_cast<ControlState*>(g_object_get_data(G_OBJECT(widget), kStateKey));
  if (state == nullptr) return;
  // Waiting clicks go first. The signals stay connected, but with the handlers empty they find
  // nothing to call, and handlers set later work again.
  state->posted.Clear();
  state->leftPressed = false;
  state->onClick = nullptr;
  state->onMouseDown = nullptr;
  state->onMouseMove = nullptr;
  state->onMouseEnter = nullptr;
  state->onMouseLeave = nullptr;
}

// The handler is looked up when the posted call runs, not when it is posted: one set in between is
// the one that runs, and none runs if it was cleared. The reference to the state holds because the
// queue is part of that state.
void gtk::PostClick(GtkWidget* widget) {
  ControlState& state = StateOf(widget);
  state.posted.Post([&state] {
    // A copy: the handler may replace itself or do away with the control.
    if (const std::function<void()> handler = state.onClick) handler();
  });
}

bool Control::Visible() const { return gtk_widget_get_visible(widget_); }

void Control::SetVisible(bool visible) { gtk_widget_set_visible(widget_, visible); }

bool Control::IsShowing() const { return gtk_widget_is_visible(widget_) && gtk_widget_get_mapped(widget_); }

TColor Control::Color() const {
  const ControlState& state = StateOf(widget_);
  if (state.hasColor) return state.color;
  GdkRGBA* rgba = nullptr;
  GtkStyleContext* style = gtk_widget_get_style_context(widget_);
  // The style hands over a copy of the colour for the widget's present state, such as hovered or
  // insensitive, so the answer can change with it. The copy is freed below.
  gtk_style_context_get(style, gtk_style_context_get_state(style), GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &rgba, nullptr);
  if (rgba == nullptr) return clBlack;
  // GTK's channels run from 0 to 1; adding 0.5 before the cut rounds to the nearest step, so 0.5
  // gives 127.5 + 0.5 = 128.
  const TColor color = RGBColor(static_cast<std::uint8_t>(rgba->red * 255 + 0.5),
                                static_cast<std::uint8_t>(rgba->green * 255 + 0.5),
                                static_cast<std::uint8_t>(rgba->blue * 255 + 0.5));
  gdk_rgba_free(rgba);
  return color;
}

void Control::SetColor(TColor color) {
  ControlState& state = StateOf(widget_);
  GtkStyleContext* style = gtk_widget_get_style_context(widget_);
  // The old provider is taken off first; otherwise one more would pile up on the widget with each
  // change of colour.
  if (state.colorStyle) gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(state.colorStyle.get()));
  char css[64];
  // A TColor has red in its lowest byte and CSS writes red first, so the bytes are turned round:
  // 0x112233 becomes #332211.
  std::snprintf(css, sizeof css, "* { background-color: #%02X%02X%02X; }", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  state.colorStyle = gtk::AdoptObject(gtk_css_provider_new());
  gtk_css_provider_load_from_data(state.colorStyle.get(), css, -1, nullptr);
  // Above the program's style sheet, which sits at the application priority.
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(state.colorStyle.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  state.hasColor = true;
  // Just the three colour bytes are kept, matching what the style sheet was given.
  state.color = color & 0xFFFFFF;
}

TCursor Control::Cursor() const { return StateOf(widget_).cursor; }

void Control::SetCursor(TCursor cursor) {
  ControlState& state = StateOf(widget_);
  // A new state starts with crDefault, so setting that on a fresh control does nothing and the
  // widget keeps the cursor it has.
  if (state.cursor == cursor) return;
  state.cursor = cursor;
  ApplyCursor(widget_, cursor);
}

std::string Control::Hint() const {
  gtk::GCharPtr hint(gtk_widget_get_tooltip_text(widget_));
  // GTK gives null for a widget without a tooltip, which reads as an empty hint.
  return hint ? hint.get() : "";
}

void Control::SetHint(std::string_view hint) {
  const std::string text(hint);
  gtk_widget_set_tooltip_text(widget_, text.c_str());
  // The tooltip is also the name screen readers speak, so both change together.
  atk_object_set_name(gtk_widget_get_accessible(widget_), text.c_str());
}

void Control::SetOnClick(std::function<void()> handler) { StateOf(widget_).onClick = std::move(handler); }

void Control::SetOnMouseDown(std::function<void(TMouseButton)> handler) {
  StateOf(widget_).onMouseDown = std::move(handler);
}

void Control::SetOnMouseMove(std::function<void()> handler) { StateOf(widget_).onMouseMove = std::move(handler); }

void Control::SetOnMouseEnter(std::function<void()> handler) { StateOf(widget_).onMouseEnter = std::move(handler); }

void Control::SetOnMouseLeave(std::function<void()> handler) { StateOf(widget_).onMouseLeave = std::move(handler); }

std::string Label::Caption() const {
  GtkLabel* text = gtk::LabelText(widget_);
  // Empty when LabelText finds no text widget in this control.
  return text != nullptr ? gtk_label_get_text(text) : "";
}

void Label::SetFont(std::string_view face, int points) {
  ControlState& state = StateOf(widget_);
  GtkStyleContext* style = gtk_widget_get_style_context(widget_);
  // The font has a provider apart from the colour's, so that replacing one leaves the other in
  // force.
  if (state.fontStyle) gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(state.fontStyle.get()));
  const std::string css = "* { font-family: \"" + std::string(face) + "\"; font-size: " + std::to_string(points) + "pt; }";
  state.fontStyle = gtk::AdoptObject(gtk_css_provider_new());
  gtk_css_provider_load_from_data(state.fontStyle.get(), css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(state.fontStyle.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

void Label::SetCaption(std::string_view caption) {
  // The view need not end in a null byte, which GTK requires, hence the copy. Without a text
  // widget the call does nothing.
  if (GtkLabel* text = gtk::LabelText(widget_)) gtk_label_set_text(text, std::string(caption).c_str());
}

}  // namespace platform
