// Installed into GNOME Shell 43 through org.gnome.Shell.Eval by tests/desktops/gnome_shell.py:
// functions that read the shell's own state (windows, panel, message tray, media section) and
// drive its seat through virtual input devices. They live in global.__quelvo, so that the devices
// and the record of notifications last across calls. Every function returns plain JSON data.
(() => {
    const { Clutter, GLib, Meta, Shell } = imports.gi;
    const Main = imports.ui.main;
    const VERSION = 5;
    if (global.__quelvo?.version === VERSION)
        return VERSION;

    const q = { version: VERSION };
    const rect = r => ({ x: r.x, y: r.y, w: r.width, h: r.height });

    function actorRect(actor) {
        const [x, y] = actor.get_transformed_position();
        const [w, h] = actor.get_transformed_size();
        return { x: Math.round(x), y: Math.round(y), w: Math.round(w), h: Math.round(h) };
    }

    // Visible to a user: mapped (it and every parent shown, on the stage) and not faded out.
    function actorShown(actor) {
        return !!actor && actor.is_mapped() && actor.get_paint_opacity() > 0;
    }

    // Is actor a drawn above actor b? Compared where their lines of parents meet on the stage.
    function stackedAbove(a, b) {
        const line = actor => {
            const parents = [];
            for (let p = actor; p; p = p.get_parent())
                parents.unshift(p);
            return parents;
        };
        const la = line(a), lb = line(b);
        let i = 0;
        while (i < la.length && i < lb.length && la[i] === lb[i])
            i++;
        if (i === 0 || i >= la.length || i >= lb.length)
            return i >= lb.length && i < la.length; // a inside b: drawn over it
        const children = la[i - 1].get_children();
        return children.indexOf(la[i]) > children.indexOf(lb[i]);
    }

    const NORMAL_TYPES = [Meta.WindowType.NORMAL];
    const TOPLEVEL_TYPES = [Meta.WindowType.NORMAL, Meta.WindowType.DIALOG, Meta.WindowType.MODAL_DIALOG,
        Meta.WindowType.UTILITY, Meta.WindowType.SPLASHSCREEN];

    function describeWindow(w) {
        const frame = w.get_frame_rect();
        const client = w.frame_rect_to_client_rect(frame);
        const app = Shell.WindowTracker.get_default().get_window_app(w);
        return {
            id: w.get_id(),
            title: w.get_title(),
            app_id: w.get_wm_class() || w.get_gtk_application_id() || w.get_sandboxed_app_id() || '',
            wm_class_instance: w.get_wm_class_instance(),
            gtk_application_id: w.get_gtk_application_id(),
            sandboxed_app_id: w.get_sandboxed_app_id(),
            shell_app_id: app ? app.get_id() : null,
            pid: w.get_pid(),
            type: Meta.WindowType[w.get_window_type()] ?? w.get_window_type(),
            frame: rect(frame),
            client: rect(client),
            buffer: rect(w.get_buffer_rect()),
            server_decorated: client.width !== frame.width || client.height !== frame.height,
            fullscreen: w.is_fullscreen(),
            maximized: w.get_maximized() === Meta.MaximizeFlags.BOTH,
            minimized: w.minimized,
            active: global.display.focus_window === w,
            above: w.is_above(),
            xwayland: w.get_client_type() === Meta.WindowClientType.X11,
            monitor: w.get_monitor(),
            shown: actorShown(w.get_compositor_private()),
        };
    }

    function findWindow(id) {
        return global.get_window_actors().map(a => a.meta_window).find(w => w.get_id() === id) ?? null;
    }

    q.windows = allTypes => global.get_window_actors()
        .map(a => a.meta_window)
        .filter(w => !w.is_override_redirect() &&
            (allTypes ? TOPLEVEL_TYPES : NORMAL_TYPES).includes(w.get_window_type()))
        .map(describeWindow);

    q.activate = id => {
        const w = findWindow(id);
        if (!w)
            return false;
        Main.activateWindow(w, global.get_current_time());
        return true;
    };

    q.desktop = () => ({
        overview: Main.overview.visible,
        modal: Main.modalCount,
        pointer: global.get_pointer().slice(0, 2),
        primary_in_fullscreen: Main.layoutManager.primaryMonitor.inFullscreen,
        screen: { w: global.screen_width, h: global.screen_height },
        focus_window: global.display.focus_window?.get_id() ?? null,
    });

    // Input: virtual devices of the shell's own seat, so that the shell routes the events as it
    // routes a real keyboard's and mouse's (its key bindings first, then the focused window).
    function devices() {
        const seat = Clutter.get_default_backend().get_default_seat();
        q.keyboard ??= seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
        q.pointer ??= seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
        return q;
    }
    const now = () => GLib.get_monotonic_time();

    // keys: key symbol names ("Alt_L", "F4"); pressed in order, released in reverse.
    q.keys = (names, press = true, release = true) => {
        const keyvals = names.map(n => {
            const v = Clutter[`KEY_${n}`];
            if (v === undefined)
                throw new Error(`unknown key ${n}`);
            return v;
        });
        const { keyboard } = devices();
        if (press)
            keyvals.forEach(v => keyboard.notify_keyval(now(), v, Clutter.KeyState.PRESSED));
        if (release)
            keyvals.slice().reverse().forEach(v => keyboard.notify_keyval(now(), v, Clutter.KeyState.RELEASED));
        return true;
    };
    q.pointerMove = (x, y) => {
        devices().pointer.notify_absolute_motion(now(), x, y);
        return true;
    };
    q.button = (button, pressed) => {
        devices().pointer.notify_button(now(), button,
            pressed ? Clutter.ButtonState.PRESSED : Clutter.ButtonState.RELEASED);
        return true;
    };
    q.releaseDevices = () => {
        delete q.keyboard;
        delete q.pointer;
        return true;
    };

    // The panel's status area as the AppIndicator extension fills it: one button per
    // StatusNotifierItem it took (IndicatorStatusIcon) and per XEmbed tray icon (IndicatorStatusTrayIcon).
    q.trayItems = () => Object.entries(Main.panel.statusArea)
        .filter(([key, button]) => button && (key.startsWith('appindicator-') ||
            button.constructor.name.includes('TrayIcon')))
        .map(([key, button]) => {
            const indicator = button._indicator;
            const icon = button.icon ?? button._icon;
            const item = {
                key,
                kind: indicator ? 'StatusNotifierItem' : 'XEmbed',
                shown: actorShown(button) && actorShown(icon) && icon.width > 0,
                rect: actorRect(button),
                menu_items: button.menu?.numMenuItems ?? 0,
            };
            if (indicator) {
                Object.assign(item, {
                    id: indicator.id ?? null,
                    title: indicator.title ?? null,
                    accessible_name: indicator.accessibleName ?? null,
                    status: indicator.status ?? null,
                    ready: !!indicator.isReady,
                    menu_path: indicator.menuPath ?? null,
                    bus_name: indicator.busName,
                    unique_id: indicator.uniqueId,
                    has_icon: !!icon?.gicon,
                });
            } else {
                Object.assign(item, { id: button.uniqueId ?? key, title: button.uniqueId ?? key });
            }
            return item;
        });

    // Notifications: every one the message tray received since the probe was installed, with
    // whether it came up as a banner, and those in the tray now (the date menu's list).
    q.record = [];
    let serial = 0;
    function note(notification) {
        let entry = q.record.find(e => e.notification === notification);
        if (!entry) {
            entry = { serial: ++serial, notification, banners: 0, banner_in_fullscreen: false };
            q.record.push(entry);
        }
        return entry;
    }
    function trackSource(source) {
        source.connect('notification-added', (_s, n) => {
            const entry = note(n);
            entry.seen = describeNotification(n);
            n.connect('updated', () => (entry.seen = describeNotification(n)));
            n.connect('destroy', () => (entry.destroyed = true));
        });
    }
    Main.messageTray.getSources().forEach(trackSource);
    Main.messageTray.connect('source-added', (_tray, source) => trackSource(source));
    Main.messageTray._bannerBin.connect('actor-added', () => {
        const n = Main.messageTray._notification;
        if (!n)
            return;
        const entry = note(n);
        entry.banners++;
        entry.banner_in_fullscreen ||= Main.layoutManager.primaryMonitor.inFullscreen;
    });

    function describeNotification(n) {
        return {
            app_name: n.source?.title ?? '',
            summary: n.title ?? '',
            body: n.bannerBodyText ?? '',
            urgency: n.urgency,
            transient: n.isTransient,
            resident: n.resident,
        };
    }

    q.notifications = () => {
        const inTray = new Set();
        Main.messageTray.getSources().forEach(s => s.notifications.forEach(n => inTray.add(n)));
        const listed = new Set(Main.panel.statusArea.dateMenu._messageList._notificationSection._messages
            .map(m => m.notification));
        const queued = new Set(Main.messageTray._notificationQueue);
        return q.record.map(e => Object.assign(e.destroyed && e.seen ? e.seen : describeNotification(e.notification), {
            serial: e.serial,
            banners: e.banners,
            banner_in_fullscreen: e.banner_in_fullscreen,
            in_tray: inTray.has(e.notification) && !e.destroyed,
            in_message_list: listed.has(e.notification),
            queued_for_banner: queued.has(e.notification),
            banner_now: Main.messageTray._notification === e.notification && !!Main.messageTray._banner,
        }));
    };

    // Like a user who clears the date menu's list: every notification goes, banners with them.
    q.clearNotifications = () => {
        Main.messageTray.getSources().forEach(s => s.destroy());
        return Main.messageTray._banner === null;
    };

    const BANNER_STATES = ['hidden', 'showing', 'shown', 'hiding']; // messageTray.js State

    // The banner on screen now (the shell shows one at a time), and where it is against a window.
    q.popups = windowId => {
        const tray = Main.messageTray;
        const banner = tray._banner;
        if (!banner || !tray._notification)
            return [];
        const popup = Object.assign(describeNotification(tray._notification), {
            rect: actorRect(tray._bannerBin),
            // Shown: in place (not sliding in or out) and drawn.
            shown: tray._notificationState === BANNER_STATES.indexOf('shown') && tray.visible && actorShown(banner),
            expanded: !!banner.expanded,
            state: BANNER_STATES[tray._notificationState] ?? tray._notificationState,
            // Collapsed, the banner shows the body on one line, its line breaks made spaces and
            // the rest cut off; expanded, the body as sent, wrapped, at most six lines of it.
            body_lines: banner.expanded && banner._expandedLabel
                ? Math.min(banner._expandedLabel.clutter_text.get_layout().get_line_count(),
                    banner._bodyStack.layout_manager._expandLines)
                : banner.bodyLabel.clutter_text.get_layout().get_line_count(),
            body_ellipsized: !banner.expanded && banner.bodyLabel.clutter_text.get_layout().is_ellipsized(),
        });
        if (windowId !== null && windowId !== undefined) {
            const w = findWindow(windowId);
            popup.above_window = w ? stackedAbove(banner, w.get_compositor_private()) : null;
            if (w) {
                const f = w.get_frame_rect();
                const r = popup.rect;
                popup.overlaps_window = r.x < f.x + f.width && f.x < r.x + r.w &&
                    r.y < f.y + f.height && f.y < r.y + r.h;
            }
        }
        return [popup];
    };

    // The date menu's media section: the MPRIS players the shell shows (those that can play).
    q.mediaPlayers = () => {
        const section = Main.panel.statusArea.dateMenu._messageList._mediaSection;
        const shown = new Set(section._messages.map(m => m._player));
        return [...section._players.entries()].map(([busName, player]) => ({
            bus_name: busName,
            identity: player._mprisProxy?.get_cached_property('Identity')?.unpack() ?? null,
            desktop_entry: player._mprisProxy?.get_cached_property('DesktopEntry')?.unpack() ?? null,
            title: player.trackTitle,
            artist: (player.trackArtists ?? []).join(', '),
            status: player.status ?? null,
            shown: shown.has(player),
        }));
    };

    // The play/pause button of a player in the date menu's media section, as a click on it does.
    q.mediaPlayPause = busName => {
        const player = Main.panel.statusArea.dateMenu._messageList._mediaSection._players.get(busName);
        if (!player) return false;
        player.playPause();
        return true;
    };

    // The devices are made at once: a seat takes a new device in on its input thread, and events
    // sent before it has done so can be lost.
    devices();

    global.__quelvo = q;
    return VERSION;
})();
