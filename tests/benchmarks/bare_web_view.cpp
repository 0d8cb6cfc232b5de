// A bare browser window for the rendering measurements: one undecorated GTK window of the main
// window's size with one WebKit view on a context and profile folder of its own, loading one
// scene, whose title it copies to the window. It prints "loaded policy=N" (the policy in force, by its number) once the scene has loaded and runs until SIGTERM, which also
// removes its profile folder.
//   usage: bare_web_view POLICY SCENE [CACHE_MODEL]
//     POLICY       default | on-demand | always | never   (hardware acceleration)
//     SCENE        static | animation | scroll
//     CACHE_MODEL  default | web-browser | document-browser | document-viewer

#include <gtk/gtk.h>
#include <glib-unix.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A full-height page with some text: what the web application shows when nothing moves.
constexpr char kStaticScene[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>quieta</title>
<style>html,body{height:100%;margin:0}body{background:#111;color:#ddd;font-family:sans-serif;padding:1.5em;
box-sizing:border-box}.panel{border:1px solid #444;background:#1c1c1c;padding:.5em 1em;margin:1em 0}</style></head>
<body><h1>Quelvo Player</h1><div class="panel"><p>Aplicación de demostración.</p></div>
<div class="panel" style="height:60%">Eventos</div></body></html>)";

// The same page with a spinner and a sliding bar: CSS animations that run for ever.
constexpr char kAnimationScene[] = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>animada</title>
<style>html,body{height:100%;margin:0}body{background:#111;color:#ddd;font-family:sans-serif;padding:1.5em;
box-sizing:border-box}.spinner{width:64px;height:64px;border:8px solid #444;border-top-color:#7ab8ff;
border-radius:50%;animation:spin 1s linear infinite}.bar{height:12px;width:30%;background:#7ab8ff;
animation:slide 2s ease-in-out infinite alternate}@keyframes spin{to{transform:rotate(360deg)}}
@keyframes slide{from{margin-left:0}to{margin-left:70%}}</style></head>
<body><h1>Quelvo Player</h1><div class="spinner"></div><p>Cargando…</p><div class="bar"></div></body></html>)";

std::string ScrollScene() {
  std::string page = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>larga</title>
<style>body{background:#111;color:#ddd;font-family:sans-serif;margin:0;padding:1.5em}
.row{border-bottom:1px solid #333;padding:.6em 0}</style></head><body><h1>Quelvo Player</h1>)";
  for (int row = 1; row <= 600; ++row)
    page += "<div class=\"row\">Pista " + std::to_string(row) +
            ": una línea de texto de la lista, con <b>negrita</b> y <a href=\"#\">un enlace</a>.</div>";
  return page + "</body></html>";
}

std::optional<WebKitHardwareAccelerationPolicy> PolicyNamed(std::string_view name) {
  if (name == "on-demand") return WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
  if (name == "always") return WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS;
  if (name == "never") return WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
  return std::nullopt;
}

std::optional<WebKitCacheModel> CacheModelNamed(std::string_view name) {
  if (name == "web-browser") return WEBKIT_CACHE_MODEL_WEB_BROWSER;
  if (name == "document-browser") return WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER;
  if (name == "document-viewer") return WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s POLICY SCENE [CACHE_MODEL]\n", argv[0]);
    return 2;
  }
  const std::string_view scene = argv[2];
  const std::string page = scene == "static"      ? kStaticScene
                           : scene == "animation" ? kAnimationScene
                           : scene == "scroll"    ? ScrollScene()
                                                  : "";
  if (page.empty()) return 2;
  gtk_init(&argc, &argv);

  char profile[] = "/tmp/bare-web-view-XXXXXX";
  if (mkdtemp(profile) == nullptr) return 1;
  g_autoptr(WebKitWebsiteDataManager) data =
      webkit_website_data_manager_new("base-data-directory", profile, "base-cache-directory", profile, nullptr);
  g_autoptr(WebKitWebContext) context = webkit_web_context_new_with_website_data_manager(data);
  if (argc > 3)
    if (auto model = CacheModelNamed(argv[3])) webkit_web_context_set_cache_model(context, *model);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 1378, 806);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_unix_signal_add(SIGTERM, +[](gpointer) -> gboolean {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }, nullptr);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
  if (auto policy = PolicyNamed(argv[1]))
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view), *policy);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* loaded, WebKitLoadEvent event, gpointer) {
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     std::printf("loaded policy=%d\n", webkit_settings_get_hardware_acceleration_policy(
                                                          webkit_web_view_get_settings(loaded)));
                     std::fflush(stdout);
                   }),
                   nullptr);
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* titled, GParamSpec*, gpointer shown) {
                     const char* title = webkit_web_view_get_title(titled);
                     gtk_window_set_title(GTK_WINDOW(shown), title != nullptr ? title : "");
                   }),
                   window);
  gtk_widget_show_all(window);

  webkit_web_view_load_html(view, page.c_str(), "https://localhost/");

  gtk_main();
  std::error_code ignored;
  std::filesystem::remove_all(profile, ignored);
  return 0;
}
