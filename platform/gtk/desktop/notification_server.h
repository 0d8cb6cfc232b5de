#pragma once

// The desktop's notification server (org.freedesktop.Notifications), as libnotify reaches it.

namespace platform::gtk {

// Whether a notification server runs on the session bus, or the bus can start one. Asked first,
// so that a desktop without one is known at once instead of after the bus's time-out.
bool NotificationServerAvailable();

// Sets libnotify up once, with the application title as the name the notifications come from.
void InitializeNotifications();

// What the server says it can do: read markup in the body; offer actions (a click on the
// notification invokes its "default" action).
bool ServerReadsMarkup();
bool ServerOffersActions();

}  // namespace platform::gtk
