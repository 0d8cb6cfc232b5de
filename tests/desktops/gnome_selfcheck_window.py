#!/usr/bin/python3
"""The stand-in program of gnome_shell.py's self-check: what the player shows a desktop, in small.

An undecorated 1378x806 black GTK 3 window with the app id "quelvo-test" that moves when dragged
(as the player's own title bar does), prints every key it receives ("key NAME") and goes full
screen with F11 and back with Escape; three
StatusNotifierItems that differ only in their Menu property (a path, "/NO_DBUSMENU", none), to see
which of them the desktop's tray shows; and an MPRIS media player. Prints "ready" first.
"""
import sys

import gi

gi.require_version('Gdk', '3.0')
gi.require_version('Gtk', '3.0')
from gi.repository import Gdk, Gio, GLib, Gtk  # noqa: E402

ITEM_PROPERTIES = '''
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
'''
MENU_PROPERTY = '<property name="Menu" type="o" access="read"/>'

# id -> the Menu property's value (None: the item has no Menu property at all).
ITEMS = {
    'quelvo-selfcheck-menu': '/MenuBar',
    'quelvo-selfcheck-no-dbusmenu': '/NO_DBUSMENU',
    'quelvo-selfcheck-missing-menu': None,
}

MPRIS = '''<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/><method name="Quit"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Play"/><method name="Pause"/><method name="PlayPause"/><method name="Stop"/>
    <method name="Next"/><method name="Previous"/>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
  </interface>
</node>'''


def reply_nothing(_bus, _sender, path, _interface, method, parameters, invocation):
    """Every method does nothing; the call is printed ("call PATH METHOD ARGUMENTS")."""
    print(f'call {path} {method} {parameters.unpack()}', flush=True)
    invocation.return_value(None)


def export_items(bus):
    def item_property(_bus, _sender, path, _interface, name):
        item_id = path.rsplit('/', 1)[1].replace('_', '-')
        values = {
            'Category': GLib.Variant('s', 'ApplicationStatus'), 'Id': GLib.Variant('s', item_id),
            'Title': GLib.Variant('s', f'Título {item_id}'), 'Status': GLib.Variant('s', 'Active'),
            'IconName': GLib.Variant('s', 'audio-x-generic'), 'ItemIsMenu': GLib.Variant('b', False),
        }
        if name == 'Menu':
            return GLib.Variant('o', ITEMS[item_id])
        return values.get(name)

    for item_id, menu in ITEMS.items():
        xml = ('<node><interface name="org.kde.StatusNotifierItem">' + ITEM_PROPERTIES +
               (MENU_PROPERTY if menu else '') + '</interface></node>')
        info = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]
        path = '/quelvo/' + item_id.replace('-', '_')
        bus.register_object(path, info, reply_nothing, item_property, None)
        bus.call_sync('org.kde.StatusNotifierWatcher', '/StatusNotifierWatcher', 'org.kde.StatusNotifierWatcher',
                      'RegisterStatusNotifierItem', GLib.Variant('(s)', (path,)), None,
                      Gio.DBusCallFlags.NONE, 5000, None)


def export_player(bus):
    values = {
        'CanRaise': GLib.Variant('b', False), 'CanQuit': GLib.Variant('b', False),
        'HasTrackList': GLib.Variant('b', False), 'Identity': GLib.Variant('s', 'Quelvo selfcheck'),
        'SupportedUriSchemes': GLib.Variant('as', []), 'SupportedMimeTypes': GLib.Variant('as', []),
        'PlaybackStatus': GLib.Variant('s', 'Playing'),
        'Metadata': GLib.Variant('a{sv}', {
            'mpris:trackid': GLib.Variant('o', '/quelvo/track/1'),
            'xesam:title': GLib.Variant('s', 'Canción de prueba'),
            'xesam:artist': GLib.Variant('as', ['Artista de prueba'])}),
        'CanPlay': GLib.Variant('b', True), 'CanPause': GLib.Variant('b', True),
        'CanGoNext': GLib.Variant('b', False), 'CanGoPrevious': GLib.Variant('b', False),
        'CanControl': GLib.Variant('b', True), 'CanSeek': GLib.Variant('b', False),
    }
    for info in Gio.DBusNodeInfo.new_for_xml(MPRIS).interfaces:
        bus.register_object('/org/mpris/MediaPlayer2', info, reply_nothing,
                            lambda _b, _s, _p, _i, name: values.get(name), None)
    Gio.bus_own_name_on_connection(bus, 'org.mpris.MediaPlayer2.quelvo_selfcheck',
                                   Gio.BusNameOwnerFlags.NONE, None, None)


def main():
    GLib.set_prgname('quelvo-test')
    window = Gtk.Window(title='Quelvo self-check')
    window.set_decorated(False)
    window.set_default_size(1378, 806)
    css = Gtk.CssProvider()
    css.load_from_data(b'window { background: #000000; }')
    Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css, Gtk.STYLE_PROVIDER_PRIORITY_USER)
    window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)

    def pressed(_widget, event):
        print(f'button {event.button} at {int(event.x_root)},{int(event.y_root)}', flush=True)
        if event.button == 1:
            window.begin_move_drag(event.button, int(event.x_root), int(event.y_root), event.time)
        return True

    # F11 and Escape go full screen and back, as in the player.
    def key(_widget, event):
        name = Gdk.keyval_name(event.keyval)
        print(f'key {name} state={int(event.state)}', flush=True)
        if name == 'F11':
            window.fullscreen()
        elif name == 'Escape':
            window.unfullscreen()
        return True

    window.connect('button-press-event', pressed)
    window.connect('key-press-event', key)
    window.connect('destroy', Gtk.main_quit)
    window.show_all()

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    export_items(bus)
    export_player(bus)
    print('ready', flush=True)
    Gtk.main()


if __name__ == '__main__':
    sys.exit(main())
