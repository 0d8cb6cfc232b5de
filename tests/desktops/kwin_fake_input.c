/* Presses keys and moves the pointer on a KWin Wayland desktop through KWin's own fake-input
 * protocol (org_kde_kwin_fake_input), so that the events reach windows as input from the
 * compositor's seat, the way a physical device's would.
 *
 * Reads one command a line on standard input and answers each with one line on standard output,
 * "ok" once the compositor has handled it (after a round trip) or "error <reason>":
 *   motion X Y        pointer to the absolute screen position X, Y (pixels, may be fractional)
 *   rmotion DX DY     pointer moved by DX, DY
 *   button CODE 1|0   pointer button pressed (1) or released (0); CODE is the evdev code (BTN_LEFT 272)
 *   key CODE 1|0      keyboard key pressed (1) or released (0); CODE is the evdev key code
 *   axis AXIS VALUE   scroll: AXIS 0 vertical, 1 horizontal
 *   sync              nothing but the round trip
 * Prints "ready" once it is authenticated with the compositor; ends at the end of its input.
 * Needs a compositor that offers the protocol to it (KWin with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1,
 * or a desktop entry that names the interface in X-KDE-Wayland-Interfaces). */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

enum { kFakeInputVersion = 4 };

struct fake_input_client {
    struct wl_display *display;
    struct wl_registry *registry;
    struct org_kde_kwin_fake_input *fake_input;
    uint32_t version;
};

static void on_global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                      uint32_t version)
{
    struct fake_input_client *client = data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0 || client->fake_input != NULL)
        return;
    client->version = version < kFakeInputVersion ? version : kFakeInputVersion;
    client->fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, client->version);
}

static void on_global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static void answer(int ok, const char *reason)
{
    if (ok)
        puts("ok");
    else
        printf("error %s\n", reason);
    fflush(stdout);
}

/* Carries out one command line; returns 0 when the connection to the compositor is lost. */
static int run_command(struct fake_input_client *client, const char *line)
{
    char verb[16];
    double x = 0;
    double y = 0;
    unsigned code = 0;
    unsigned state = 0;
    int fields = sscanf(line, "%15s", verb);
    if (fields != 1) {
        answer(0, "empty line");
        return 1;
    }
    if (strcmp(verb, "motion") == 0 && sscanf(line, "%*s %lf %lf", &x, &y) == 2) {
        if (client->version < 3) {
            answer(0, "the compositor offers no absolute motion");
            return 1;
        }
        org_kde_kwin_fake_input_pointer_motion_absolute(client->fake_input, wl_fixed_from_double(x),
                                                        wl_fixed_from_double(y));
    } else if (strcmp(verb, "rmotion") == 0 && sscanf(line, "%*s %lf %lf", &x, &y) == 2) {
        org_kde_kwin_fake_input_pointer_motion(client->fake_input, wl_fixed_from_double(x), wl_fixed_from_double(y));
    } else if (strcmp(verb, "button") == 0 && sscanf(line, "%*s %u %u", &code, &state) == 2) {
        org_kde_kwin_fake_input_button(client->fake_input, code, state ? 1 : 0);
    } else if (strcmp(verb, "key") == 0 && sscanf(line, "%*s %u %u", &code, &state) == 2) {
        if (client->version < 4) {
            answer(0, "the compositor offers no keyboard keys");
            return 1;
        }
        org_kde_kwin_fake_input_keyboard_key(client->fake_input, code, state ? 1 : 0);
    } else if (strcmp(verb, "axis") == 0 && sscanf(line, "%*s %u %lf", &code, &x) == 2) {
        org_kde_kwin_fake_input_axis(client->fake_input, code, wl_fixed_from_double(x));
    } else if (strcmp(verb, "sync") != 0) {
        answer(0, "unknown command");
        return 1;
    }
    if (wl_display_roundtrip(client->display) < 0) {
        answer(0, "lost the compositor");
        return 0;
    }
    answer(1, NULL);
    return 1;
}

int main(void)
{
    struct fake_input_client client = {0};
    client.display = wl_display_connect(NULL);
    if (client.display == NULL) {
        puts("error cannot connect to the Wayland display");
        return 1;
    }
    client.registry = wl_display_get_registry(client.display);
    wl_registry_add_listener(client.registry, &registry_listener, &client);
    if (wl_display_roundtrip(client.display) < 0 || client.fake_input == NULL) {
        puts("error the compositor offers no org_kde_kwin_fake_input");
        wl_display_disconnect(client.display);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(client.fake_input, "quelvo tests", "input for the desktop tests");
    if (wl_display_roundtrip(client.display) < 0) {
        puts("error the compositor refused the fake input");
        wl_display_disconnect(client.display);
        return 1;
    }
    puts("ready");
    fflush(stdout);

    char line[256];
    int connected = 1;
    while (connected && fgets(line, sizeof line, stdin) != NULL)
        connected = run_command(&client, line);

    org_kde_kwin_fake_input_destroy(client.fake_input);
    wl_registry_destroy(client.registry);
    wl_display_disconnect(client.display);
    return connected ? 0 : 1;
}
