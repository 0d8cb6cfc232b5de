// The yardstick the player's start-up, memory and rest are measured against: the least a
// program can do to show a page with WebKitGTK. One undecorated window of the player's size,
// one web view on its own web context and profile folder with the engine's default settings,
// the page's title copied to the window's title. Nothing else.
//   usage: quelvo_reference_browser URL PROFILE_FOLDER [CERTIFICATE.pem HOST]
// The certificate, when given, is accepted for HOST, as the player's loopback builds accept
// the demo site's.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fputs("usage: quelvo_reference_browser URL PROFILE_FOLDER [CERTIFICATE.pem HOST]\n", stderr);
    return 2;
  }
  gtk_init(&argc, &argv);

  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", argv[2], "base-cache-directory", argv[2], nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  if (argc == 5) {
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_file(argv[3], &error);
    if (certificate == nullptr) {
      std::fprintf(stderr, "%s\n", error->message);
      return 2;
    }
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, argv[4]);
    g_object_unref(certificate);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 1378, 806);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new_with_context(context);
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* page, GParamSpec*, gpointer window) {
                     const char* title = webkit_web_view_get_title(page);
                     if (title != nullptr && *title != '\0') gtk_window_set_title(GTK_WINDOW(window), title);
                   }),
                   window);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);

  gtk_main();
  g_object_unref(context);
  g_object_unref(data);
  return 0;
}
