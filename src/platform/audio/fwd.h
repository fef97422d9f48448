// Forward declarations of sound (audio/), for headers that only name them.
#pragma once

namespace engine {

class AudioSystem;
class AudioBackend;
class AudioClip;
class AudioSource;

}  // namespace engine
