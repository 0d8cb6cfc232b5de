#pragma once

namespace demo_site {

// The paths the maker's site serves and the player relies on.
inline constexpr char kHomePath[] = "/";
inline constexpr char kPlayerPagePath[] = "/QuelvoPlayerFinal/QuelvoPlayer.html";
inline constexpr char kUpdateVersionPath[] = "/QuelvoPlayerFinal/AutoUpdateQuelvoPlayer.txt";
inline constexpr char kSampleDownloadPath[] = "/QuelvoPlayerFinal/descargas/ejemplo.txt";
inline constexpr char kContactFormPath[] = "/contact-form-7-id128-titleformulario-de-contacto-1tarnwell/";

}  // namespace demo_site
