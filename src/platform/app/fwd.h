// Forward declarations of app services (app/), for headers that only name them.
#pragma once

namespace engine {

class AppServices;
class Settings;
class Web;
class WebClient;
struct WebRequest;
struct WebResponse;
class UrlOpener;

}  // namespace engine
