// Forward declarations of the headless stand-ins (backend/headless/), for headers that only name
// them.
#pragma once

namespace engine {

class FakeWebClient;
class RecordingAudioBackend;
class RecordingUrlOpener;

}  // namespace engine
