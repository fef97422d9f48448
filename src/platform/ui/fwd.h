// Forward declarations of the UI (ui/), for headers that only name them.
#pragma once

namespace engine {

class UiSystem;
class Canvas;
class Widget;
class Image;
class Button;
class Text;

}  // namespace engine
