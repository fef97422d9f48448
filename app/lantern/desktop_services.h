// What a desktop run reaches that a headless one only records: the network,
// the system's link opener, and the ad stand-ins drawn on screen.
#pragma once

namespace engine {
class World;
}

// Plugs the real transports into `world`. Headless runs keep the engine's
// defaults (no network, links recorded), so their dumps stay repeatable.
void useDesktopServices(engine::World& world);
