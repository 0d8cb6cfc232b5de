// The least a program can do to show a page with WebKitGTK: the yardstick the player's start-up,
// memory and rest are measured against, and the bare window of the rendering measurements. One
// undecorated window of the player's size, one web view on its own web context and profile
// folder, the page's title copied to the window's title. Without options the engine keeps its
// default settings: nothing else.
//   usage: quelvo_reference_browser [OPTION...] (URL | --scene=SCENE) PROFILE_FOLDER [CERTIFICATE.pem HOST]
//     --acceleration=POLICY  on-demand | always | never   (hardware acceleration; the engine's own by default)
//     --cache-model=MODEL    web-browser | document-browser | document-viewer   (the engine's own by default)
//     --scene=SCENE          static | animation | scroll: a page of this program's, instead of URL
//     --feature=NAME=0|1     turns one of the engine's features (webkit_settings_get_all_features) off
//                            or on, e.g. UseDamagingInformationForCompositing=1; may be repeated
// The certificate, when given, is accepted for HOST, as the player's loopback builds accept the
// demo site's. Prints "loaded policy=N" (the acceleration policy in force, by its number) each
// time a page has loaded.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A long list to scroll through.
std::string ScrollScene() {
  std::string page = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>larga</title>
<style>body{background:#111;color:#ddd;font-family:sans-serif;margin:0;padding:1.5em}
.row{border-bottom:1px solid #333;padding:.6em 0}</style></head><body><h1>Quelvo Player</h1>)";
  for (int row = 1; row <= 600; ++row)
    page += "<div class=\"row\">Pista " + std::to_string(row) +
            ": una línea de texto de la lista, con <b>negrita</b> y <a href=\"#\">un enlace</a>.</div>";
  return page + "</body></html>";
}

std::optional<std::string> SceneNamed(std::string_view name) {
  if (name == "static") return kStaticScene;
  if (name == "animation") return kAnimationScene;
  if (name == "scroll") return ScrollScene();
  return std::nullopt;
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

// "NAME=0" or "NAME=1": the engine's feature of that identifier, turned off or on in `settings`.
bool SetFeature(WebKitSettings* settings, std::string_view assignment) {
  const auto equals = assignment.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string identifier(assignment.substr(0, equals));
  const std::string_view value = assignment.substr(equals + 1);
  if (value != "0" && value != "1") return false;
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool found = false;
  for (gsize index = 0; index < webkit_feature_list_get_length(features) && !found; ++index) {
    WebKitFeature* feature = webkit_feature_list_get(features, index);
    if (identifier == webkit_feature_get_identifier(feature)) {
      webkit_settings_set_feature_enabled(settings, feature, value == "1");
      found = true;
    }
  }
  webkit_feature_list_unref(features);
  return found;
}

int Usage(const char* problem) {
  std::fprintf(stderr,
               "%s\nusage: quelvo_reference_browser [--acceleration=on-demand|always|never] "
               "[--cache-model=web-browser|document-browser|document-viewer] [--feature=NAME=0|1]... "
               "(URL | --scene=static|animation|scroll) PROFILE_FOLDER [CERTIFICATE.pem HOST]\n",
               problem);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  g_autofree gchar* accelerationName = nullptr;
  g_autofree gchar* cacheModelName = nullptr;
  g_autofree gchar* sceneName = nullptr;
  g_auto(GStrv) featureAssignments = nullptr;
  const GOptionEntry options[] = {
      {"acceleration", 0, 0, G_OPTION_ARG_STRING, &accelerationName, "Hardware acceleration policy", "POLICY"},
      {"cache-model", 0, 0, G_OPTION_ARG_STRING, &cacheModelName, "The web context's cache model", "MODEL"},
      {"scene", 0, 0, G_OPTION_ARG_STRING, &sceneName, "A page of this program's, instead of URL", "SCENE"},
      {"feature", 0, 0, G_OPTION_ARG_STRING_ARRAY, &featureAssignments, "One of the engine's features off or on",
       "NAME=0|1"},
      {}};
  g_autoptr(GError) error = nullptr;
  if (!gtk_init_with_args(&argc, &argv, "(URL | --scene=SCENE) PROFILE_FOLDER [CERTIFICATE.pem HOST]", options,
                          nullptr, &error))
    return Usage(error != nullptr ? error->message : "no display");

  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  std::optional<std::string> scene;
  std::string url;
  if (sceneName != nullptr) {
    scene = SceneNamed(sceneName);
    if (!scene) return Usage("unknown scene");
  } else if (!arguments.empty()) {
    url = arguments.front();
    arguments.erase(arguments.begin());
  }
  if (url.empty() && !scene) return Usage("no page");
  if (arguments.size() != 1 && arguments.size() != 3) return Usage("wrong number of arguments");
  const auto policy = accelerationName != nullptr ? PolicyNamed(accelerationName) : std::nullopt;
  const auto cacheModel = cacheModelName != nullptr ? CacheModelNamed(cacheModelName) : std::nullopt;
  if ((accelerationName != nullptr && !policy) || (cacheModelName != nullptr && !cacheModel))
    return Usage("unknown acceleration policy or cache model");

  const std::string profile(arguments[0]);
  g_autoptr(WebKitWebsiteDataManager) data = webkit_website_data_manager_new(
      "base-data-directory", profile.c_str(), "base-cache-directory", profile.c_str(), nullptr);
  g_autoptr(WebKitWebContext) context = webkit_web_context_new_with_website_data_manager(data);
  if (cacheModel) webkit_web_context_set_cache_model(context, *cacheModel);
  if (arguments.size() == 3) {
    const std::string certificateFile(arguments[1]), host(arguments[2]);
    g_autoptr(GTlsCertificate) certificate = g_tls_certificate_new_from_file(certificateFile.c_str(), &error);
    if (certificate == nullptr) return Usage(error->message);
    webkit_web_context_allow_tls_certificate_for_host(context, certificate, host.c_str());
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 1378, 806);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  if (policy) webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view), *policy);
  for (gchar** assignment = featureAssignments; assignment != nullptr && *assignment != nullptr; ++assignment)
    if (!SetFeature(webkit_web_view_get_settings(view), *assignment)) return Usage("unknown feature or value");
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* page, GParamSpec*, gpointer shown) {
                     const char* title = webkit_web_view_get_title(page);
                     if (title != nullptr && *title != '\0') gtk_window_set_title(GTK_WINDOW(shown), title);
                   }),
                   window);
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* page, WebKitLoadEvent event, gpointer) {
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     std::printf("loaded policy=%d\n",
                                 webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(page)));
                     std::fflush(stdout);
                   }),
                   nullptr);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  if (scene)
    webkit_web_view_load_html(view, scene->c_str(), "https://localhost/");
  else
    webkit_web_view_load_uri(view, url.c_str());
  gtk_widget_show_all(window);

  gtk_main();
  return 0;
}
